#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"

namespace grid {
class SheetModel;
}

// The discount list (UdeListUuTien): per student of a class or major, one tick column per discount group for
// one term, saved into udemiengiam (one row per student and term).
namespace records::uutien {

enum Column : int { ColTT = 1, ColMa, ColHoten, ColNgaySinh, ColNoiSinh, ColDoiTuong, ColFirstGroup };

inline const QString kTotalRowKey = QStringLiteral("xxx");
constexpr int kTotalRowColor = 12632081;
constexpr int kNumberColor = 15329760;

// A discount group of the catalogue (kind "DO").
struct Group
{
    QString ma;
    QString ten;
};

// The groups: codes "DO…" longer than two characters, in Vietnamese order of their names.
core::Result<QList<Group>> loadGroups(core::Database &db);

// SetupGrid: the columns for the groups; amountBackColor is the user's appearance back colour (-1 none).
void SetupGrid(grid::SheetModel &grid, const QList<Group> &groups, int amountBackColor = -1);

int amountColumn(const grid::SheetModel &grid);
int noteColumn(const grid::SheetModel &grid);
bool isGroupColumn(const grid::SheetModel &grid, int col);
// A row of a student (the total row is none).
bool isStudentRow(const grid::SheetModel &grid, int row);

struct LoadArgs
{
    QString unitCode;        // a major (5 characters) or a class (10)
    QString unitName;
    int term = 1;
    QString statusCondition; // GetDieuKienHoSoSV: empty or ending in "and "
    core::Params statusParams;
    bool editRight = false;  // rights bit 2
    bool copyRight = false;  // rights bit 8
    std::function<void(int done, int total)> progress;
};

// The stamps of the term's rows as read, by student code; a student without a row of the term has none.
using TermStamps = QHash<QString, core::RowStamp>;

// LoadHoSo: false (and the caption "Chọn Ngành/Lớp", no rows) for a unit of four characters or fewer.
// stamps, when given, is filled with the stamps of the term's rows read.
core::Result<bool> LoadHoSo(core::Database &db, grid::SheetModel &grid, const LoadArgs &args,
                            TermStamps *stamps = nullptr);

// After an edit in a group column: every other column from the first group to the amount becomes "0".
void afterGroupEdit(grid::SheetModel &grid, int row, int col);

// Fill down ("copy") from the current cell: false when it is not in a group column of a student row.
// A row that receives a tick loses its other ticks and shows amount 0; one that receives no tick keeps them.
bool fillDown(grid::SheetModel &grid, int row, int col);
inline const char *const kFillDownRefusal = "xác định ô (cell) miễn giảm để Copy";

// GetDoiTuongDong: the key of the leftmost ticked group of the row, "" when none.
QString GetDoiTuongDong(const grid::SheetModel &grid, int row);

// SaveMienGiam: for each student row marked changed, the term's row written with the row's group and note, or
// deleted for a row without a group, while it is as read (`stamps`) and stamped with `by`. One transaction: a
// row changed, added or deleted since it was read fails the whole save with the refusal (kind Changed, naming
// the student, who and when), and on any failure nothing is written. Saved rows lose their mark and their
// stamps in `stamps` become the new ones.
core::Status SaveMienGiam(core::Database &db, grid::SheetModel &grid, int term, const QString &by,
                          TermStamps &stamps);

// ChuyenKyTruoc: each student's group of the previous term written into the term ("Tự động chuyển"), stamped
// with `by`, the term's row deleted for a student without one. Nothing for term 1. One transaction.
core::Status ChuyenKyTruoc(core::Database &db, const grid::SheetModel &grid, int term, const QString &by = {});

// The student codes for the basket: the ticked rows, or all rows; the total row never.
QStringList basketCodes(const grid::SheetModel &grid, bool all);

} // namespace records::uutien
