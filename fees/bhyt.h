#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace grid {
class SheetModel;
}

// The health insurance list (HP_BHYT): the students who paid an insurance item (an item of v_tieuthuc)
// between two dates, with what the registration needs.
namespace fees::bhyt {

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
core::Result<QList<BhytRow>> LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode);

// "Từ ngày <from> đến ngày <to>" (dd/MM/yyyy).
QString captionOf(const QDate &from, const QDate &to);

// SetupGridBHYT: the thirteen columns, read-only; copying with rights bit 8.
void SetupGridBHYT(grid::SheetModel &grid, bool copyRight);
// The rows into the grid, keyed by the student code; the caption is set by the caller.
void fillGrid(grid::SheetModel &grid, const QList<BhytRow> &rows, const std::function<void(int, int)> &progress = {});

} // namespace fees::bhyt
