#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class ActivityLog;
}

namespace grid {
class SheetModel;
}

namespace fees {

// The monthly services sheet (TXe_Thang): per student and month the quantities of the items of one service
// kind, "TX" school bus, "AN" meals or "VU" uniforms, kept in kivThueXeThang (one row per item, student,
// year and month). The note row of a student and month (Loai "GhiChu") is shared by the three kinds.
namespace dichvu {

inline const QString kKindBus = QStringLiteral("TX");
inline const QString kKindMeal = QStringLiteral("AN");
inline const QString kKindUniform = QStringLiteral("VU");
inline const QString kNoteKey = QStringLiteral("GhiChu");
inline const QString kTotalRowKey = QStringLiteral("xxx");

// Fixed columns of the sheet; the item columns follow from ColFirstItem, then the total and the note.
enum Column : int { ColTT = 1, ColMa, ColHoten, ColNgaySinh, ColNoitru, ColThueXe, ColFirstItem };
constexpr int kPriceRow = 1;
constexpr int kFirstStudentRow = 2;

constexpr int kPriceRowColor = 8454016;
constexpr int kTotalRowColor = 12632081;
constexpr int kLockedTextColor = 255;
constexpr int kScannedCellColor = 16576;

// The mark of tenE that makes a "TO" item receive a kind's posting: "6" meals, "3" uniforms, "4" bus (and
// any other kind).
QString postingTenE(const QString &kind);

} // namespace dichvu

// One catalogue item of a service kind, a column of the sheet.
struct ServiceItem
{
    QString ma;
    QString ten;
    double price = 0;   // trongso for the bus and meals, the sale price MaDN for uniforms
};

// Items whose code begins with the kind and is longer than two characters, by stt then name.
core::Result<QList<ServiceItem>> loadServiceItems(core::Database &db, const QString &kind);

// Builds the columns (InitGrid): the fixed ones, one per item with its price in ColumnKind, "Tổng tiền" and
// "Ghi chú". Every row is removed.
void InitGrid(grid::SheetModel &grid, const QList<ServiceItem> &items);

// Positions of a built sheet.
int totalColumn(const grid::SheetModel &grid);     // "sotien"
int noteColumn(const grid::SheetModel &grid);      // "GhiChu", the last
bool isItemColumn(const grid::SheetModel &grid, int col);
bool isStudentRow(const grid::SheetModel &grid, int row);
// The last student row: the row before the total row (1 when the sheet shows no student).
int lastStudentRow(const grid::SheetModel &grid);

// The row versions of a loaded sheet's cells, by student and item (or the note key): as loaded, then as each
// write left them (-1: no row).
class ServiceStamps
{
public:
    qint64 version(const QString &mahs, const QString &loai) const;
    void setVersion(const QString &mahs, const QString &loai, qint64 version);
    void clear() { m_versions.clear(); }

private:
    QHash<QString, qint64> m_versions;
};

// What a load needs besides the grid.
struct DichVuLoadArgs
{
    QString nodeCode;           // a block (5 characters) or a class (10)
    QString nodeName;
    QString studentCode;        // 12 characters: that student alone
    int thang = 0;
    int nam = 0;
    bool editable = false;      // rights bit 2
    bool copyable = false;      // rights bit 8
    QString statusCondition;    // the record-status part of the student query, with its parameters
    core::Params statusParams;
    std::function<void(int done, int total)> progress;
    // The table of the quantities: kivThueXeThang, or kivDongPhucThang for the uniform sales per class.
    QString table = QStringLiteral("kivThueXeThang");
    // When given, the versions of the rows read.
    ServiceStamps *stamps = nullptr;
};

// What a load found.
struct DichVuLoadOutcome
{
    bool loaded = false;    // false: the node is not a block or class ("Chọn Ngành/Lớp"), or no month or year
    bool locked = false;    // the month lock: the sheet was made read-only
};

// LoadDichVuThang: the price row, one row per student (quantities, row total unrounded, the shared note of
// the month) and the total row "xxx" summing the student rows from the bus column to the total column.
// A locked month loads read-only with columns 1 to 4 in red.
core::Result<DichVuLoadOutcome> LoadDichVuThang(core::Database &db, grid::SheetModel &grid,
                                                const DichVuLoadArgs &args);

// After a value changed in (row, col): the row's total (quantity x price over the item columns) and the
// total row's sums of that column and of the total column.
void updateTotals(grid::SheetModel &grid, int row, int col);

// How the user knows a cell of a student row: "<item> tháng <m>/<y> của <name>", or "Ghi chú tháng …" for the note.
QString cellName(const grid::SheetModel &grid, int row, int col, int thang, int nam);

// One cell of a services sheet to be written: the row of its student and item (or the note key) in the month,
// the values it is to hold (none: no row), and the cell's name for a refusal.
struct SheetCellWrite
{
    QString mahs;
    QString loai;
    std::optional<QVariantMap> values;
    QString what;
};

// The activity-log line of a sheet's write: written in the write's transaction, so that a write whose line cannot
// be written is not done. No log or an empty line writes none.
struct SheetLogLine
{
    core::ActivityLog *log = nullptr;
    QString text;
};

// Writes the cells' rows of table in one transaction, each only while its version is the one in stamps (a row
// written earlier in the call at the version that write left), stamped with the staff code `by`. A row another
// workstation changed, added or removed since refuses the whole write (ErrorKind::Changed, naming the cell, who
// and when) and nothing is written. After the commit stamps hold the new versions. The log line, when given, is
// written in the same transaction.
core::Status writeSheetCells(core::Database &db, const QString &table, int thang, int nam,
                             const QList<SheetCellWrite> &cells, ServiceStamps &stamps, const QString &by,
                             const SheetLogLine &logLine = {});

// Refuses (ErrorKind::Changed, naming the cell, who and when) when a quantity that the sheet shows in an item
// column of a student row is no longer at the version in stamps: changed, added or removed in table on another
// workstation since the sheet read it. The node's rows of the month are read once; notes are not looked at.
// The refusal ends as `refused` says.
core::Status refuseChangedQuantities(core::Database &db, const QString &table, const grid::SheetModel &grid,
                                     const QString &nodeCode, int thang, int nam, const ServiceStamps &stamps,
                                     core::Refused refused = core::Refused::Save);

// LuuO for a set of cells of student rows, in one transaction: an item cell writes its quantity and the
// column's price (the row is added when missing; 0 is kept as a row); the note cell writes the shared note
// row with SoLuong 0, an emptied note removes it. Each row is written only while its version is the one in
// stamps, stamped with the staff code `by`; a row another workstation changed since refuses the whole write
// (ErrorKind::Changed, naming the cell, who and when). After the commit stamps hold the new versions. Refused
// for a locked month and for a note the column cannot hold; other cells are ignored.
core::Status LuuO(core::Database &db, const grid::SheetModel &grid, const QList<QPair<int, int>> &cells, int thang,
                  int nam, ServiceStamps &stamps, const QString &by, const SheetLogLine &logLine = {});

// Deletes, in the caller's transaction, the rows of table that condition selects, each while its version is
// the one in stamps (the sheet's as read); a row changed or added since refuses (ErrorKind::Changed, naming the
// cell of the sheet, who and when) and the caller's transaction undoes the rest. Returns the rows deleted.
core::Result<int> deleteSheetMonth(core::Database &db, const QString &table, const QString &condition,
                                   const core::Params &params, const grid::SheetModel &grid, int thang, int nam,
                                   const ServiceStamps &stamps);

// "Xóa xuất kho tháng": deletes the kind's rows of the month for the node's students; notes stay. Refused
// without a node and for a locked month. In one transaction, each row while it is as the sheet read it (stamps):
// a row changed or added since refuses the whole delete and nothing is deleted.
core::Status XoaDichVuThang(core::Database &db, const QString &kind, const QString &nodeCode, int thang, int nam,
                            const grid::SheetModel &grid, const ServiceStamps &stamps);

} // namespace fees
