#pragma once

#include <functional>
#include <optional>

#include <QDate>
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

// The place of the first item column on the sheet: six fixed columns come before it (a goods-issue line's tt).
constexpr int kFirstItemPlace = 7;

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

// One student of the sheet: the fixed columns, the quantity of each item (none: no row stored) and the note
// of the month.
struct ServiceRow
{
    QString mahs;
    QString shownCode;      // the student number for a class, the class name for a block or one student
    QString hoten;
    QDate ngaysinh;
    bool noitru = false;
    bool thuexe = false;
    QList<std::optional<double>> quantities;    // by item, as the sheet's items
    QString note;
};

// A services sheet as read: its items with their prices, one row per student and the versions of the rows read.
struct ServiceSheet
{
    QString table = QStringLiteral("kivThueXeThang");   // or kivDongPhucThang for the uniform sales per class
    QString nodeCode;
    QString nodeName;
    int thang = 0;
    int nam = 0;
    bool locked = false;
    QList<ServiceItem> items;
    QList<ServiceRow> rows;
    ServiceStamps stamps;
};

// A cell of a student row: the item's index, or kNoteItem for the note.
constexpr int kNoteItem = -1;
struct ServiceCell
{
    int row = 0;
    int item = 0;
};

// The quantity of a student's item (0 when none is stored).
double quantity(const ServiceSheet &sheet, int row, int item);
// The student's money for the month: quantity x price over the items, unrounded.
double rowTotal(const ServiceSheet &sheet, int row);
// The sum of an item's quantities over the students.
double itemTotal(const ServiceSheet &sheet, int item);
// The sum of the students' totals.
double sheetTotal(const ServiceSheet &sheet);
// The students who take the bus.
int busUsers(const ServiceSheet &sheet);
// The index of the item of that code (any case), -1 when the sheet has none.
int itemIndex(const ServiceSheet &sheet, const QString &ma);
// The row of the student, -1 when the sheet does not show the student.
int rowIndex(const ServiceSheet &sheet, const QString &mahs);
// How the user knows a cell: "<item> tháng <m>/<y> của <name>", or "Ghi chú tháng …" for the note.
QString cellName(const ServiceSheet &sheet, int row, int item);
// "Copy": the quantity of (row, item) given to every student below; returns the cells changed.
QList<ServiceCell> copyDown(ServiceSheet &sheet, int row, int item);

// What a load needs besides the sheet.
struct DichVuLoadArgs
{
    QString nodeCode;           // a block (5 characters) or a class (10)
    QString nodeName;
    QString studentCode;        // 12 characters: that student alone
    int thang = 0;
    int nam = 0;
    QString statusCondition;    // the record-status part of the student query, with its parameters
    core::Params statusParams;
    std::function<void(int done, int total)> progress;
    // The table of the quantities: kivThueXeThang, or kivDongPhucThang for the uniform sales per class.
    QString table = QStringLiteral("kivThueXeThang");
};

// What a load found.
struct DichVuLoadOutcome
{
    bool loaded = false;    // false: the node is not a block or class, or no month or year; the sheet is as before
    bool noNode = false;    // the node is not a block or class ("Chọn Ngành/Lớp")
    bool locked = false;    // the month lock: the sheet is read-only
};

// LoadDichVuThang: the node's students of the month in sheet (whose items are given), each with the quantities
// of the sheet's items and the shared note of the month, and the versions of the rows read.
core::Result<DichVuLoadOutcome> LoadDichVuThang(core::Database &db, ServiceSheet &sheet, const DichVuLoadArgs &args);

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

// Refuses (ErrorKind::Changed, naming the cell, who and when) when a quantity of an item of a student the sheet
// shows is no longer at the version in the sheet's stamps: changed, added or removed in the sheet's table on
// another workstation since the sheet read it. The node's rows of the month are read once; notes are not looked
// at. The refusal ends as `refused` says.
core::Status refuseChangedQuantities(core::Database &db, const ServiceSheet &sheet,
                                     core::Refused refused = core::Refused::Save);

// LuuO for a set of cells of student rows, in one transaction: an item cell writes its quantity and the item's
// price (the row is added when missing; 0 is kept as a row); the note cell writes the shared note row with
// SoLuong 0, an emptied note removes it. Each row is written only while its version is the one in the sheet's
// stamps, stamped with the staff code `by`; a row another workstation changed since refuses the whole write
// (ErrorKind::Changed, naming the cell, who and when). After the commit the stamps hold the new versions.
// Refused for a locked month and for a note the column cannot hold; cells outside the students are ignored.
core::Status LuuO(core::Database &db, ServiceSheet &sheet, const QList<ServiceCell> &cells, const QString &by,
                  const SheetLogLine &logLine = {});

// Deletes, in the caller's transaction, the rows of table that condition selects, each while its version is
// the one in the sheet's stamps; a row changed or added since refuses (ErrorKind::Changed, naming the cell of
// the sheet, who and when) and the caller's transaction undoes the rest. Returns the rows deleted.
core::Result<int> deleteSheetMonth(core::Database &db, const QString &table, const QString &condition,
                                   const core::Params &params, const ServiceSheet &sheet);

// "Xóa xuất kho tháng": deletes the kind's rows of the month for the node's students; notes stay. Refused
// without a node and for a locked month. In one transaction, each row while it is as the sheet read it:
// a row changed or added since refuses the whole delete and nothing is deleted.
core::Status XoaDichVuThang(core::Database &db, const QString &kind, const QString &nodeCode, int thang, int nam,
                            const ServiceSheet &sheet);

} // namespace fees
