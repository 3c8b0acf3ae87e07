#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

// The health insurance list (HP_BHYT): the students who paid an insurance item (an item of v_tieuthuc)
// between two dates, with what the registration needs.
namespace fees::bhyt {

// Columns of the list as the window shows it.
enum Column : int { ColTT = 1, ColMa, ColLop, ColHoten, ColNgayCT, ColLyDo, ColNgaySinh, ColNu, ColDiaChi, ColBenhVien,
                    ColTenBV, ColCMND, ColGhiChu };

struct BhytRow
{
    QString mahs;
    QString shownCode;   // the student number when that option is on, else mahs
    QString lop;         // class name
    QString hoten;
    QString ngayCT;      // dd/MM/yyyy
    QString lydothu;     // the fee item's name
    QString ngaysinh;    // dd/MM/yyyy
    QString nu;          // "x" for a female or unrecorded sex
    QString diaChi;
    QString benhvien;    // the hospital code without its "BV"
    QString tenBenhVien;
    QString cmnd;
};

// The payment lines dated from..to (both included) of the students whose code begins with unitCode, whose
// item is an insurance item; ordered by tenViet.
// Each row goes to row as the driver reads it, so that no list of the rows stands beside the one who lays them out;
// a failed read gives the error after the rows read before it.
core::Status LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode,
                      const std::function<void(BhytRow &&)> &row);
// The same read kept whole: a failed read gives the error and no rows.
core::Result<QList<BhytRow>> LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode);

// "Từ ngày <from> đến ngày <to>" (dd/MM/yyyy).
QString captionOf(const QDate &from, const QDate &to);

} // namespace fees::bhyt
