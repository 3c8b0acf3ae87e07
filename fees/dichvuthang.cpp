/*
 * Loads a node's service quantities and notes for one month into a ServiceSheet, totals them in
 * memory, and writes or deletes the rows behind them. A load records in sheet.stamps the version
 * of each row it read; saving, deleting and refuseChangedQuantities compare those versions with
 * the database and refuse on a difference. The sheet is therefore the shared state: its items must
 * be filled before LoadDichVuThang, and the load must come before LuuO or XoaDichVuThang. A save
 * runs from LuuO, which turns cells into SheetCellWrite entries, to writeSheetCells, which owns
 * the transaction and moves the stamps on only after the commit.
 */
#include "fees/dichvuthang.h"

#include <algorithm>

#include <QHash>

#include "core/activitylog.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/textcheck.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "fees/sharedrows.h"

namespace fees {

using namespace dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kServices = QStringLiteral("kivThueXeThang");

bool isStudent(const ServiceSheet &sheet, int row)
{
    return row >= 0 && row < sheet.rows.size();
}

// Both codes are put in upper case so that versions are found whatever the case of the codes; the
// bar keeps the two parts apart. For example "hs1" and "tx01" give "HS1|TX01".
QString stampKey(const QString &mahs, const QString &loai)
{
    return mahs.toUpper() + QLatin1Char('|') + loai.toUpper();
}

} // namespace

qint64 ServiceStamps::version(const QString &mahs, const QString &loai) const
{
    // -1 stands for a row that was not there when the sheet was read, so a row that has appeared
    // since then differs from it.
    return m_versions.value(stampKey(mahs, loai), -1);
}

void ServiceStamps::setVersion(const QString &mahs, const QString &loai, qint64 version)
{
    m_versions.insert(stampKey(mahs, loai), version);
}

QString dichvu::postingTenE(const QString &kind)
{
    if (kind == kKindMeal)
        return QStringLiteral("6");
    if (kind == kKindUniform)
        return QStringLiteral("3");
    return QStringLiteral("4");
}

core::Result<QList<ServiceItem>> loadServiceItems(core::Database &db, const QString &kind)
{
    // The length test leaves out a catalogue row whose code is just the kind itself, such as "TX".
    auto rows = db.query(QStringLiteral("SELECT ma, ten, trongso, MaDN FROM udeTieuthuc"
                                        " WHERE substr(ma, 1, 2) = :kind AND length(ma) > 2 ORDER BY stt, ten"),
                         {{QStringLiteral(":kind"), kind}});
    if (!rows.ok())
        return rows.error();
    QList<ServiceItem> items;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        ServiceItem item;
        item.ma = r.text(i, QStringLiteral("ma"));
        item.ten = r.text(i, QStringLiteral("ten"));
        // MaDN is read as text and parsed by numberValue, while trongso is taken directly as a
        // number.
        item.price = kind == kKindUniform ? core::numberValue(r.text(i, QStringLiteral("MaDN")))
                                          : r.value(i, QStringLiteral("trongso")).toDouble();
        items.append(item);
    }
    return items;
}

double quantity(const ServiceSheet &sheet, int row, int item)
{
    // The item is checked against the row's own quantity list, not sheet.items, so a row whose
    // list is shorter than the items reads as 0 instead of going out of range.
    if (!isStudent(sheet, row) || item < 0 || item >= sheet.rows.at(row).quantities.size())
        return 0;
    // An empty cell and a stored 0 give the same result here; code that must tell them apart has
    // to look at the optional itself.
    return sheet.rows.at(row).quantities.at(item).value_or(0);
}

double rowTotal(const ServiceSheet &sheet, int row)
{
    // Quantities 2 and empty at prices 10 and 5 give 2 x 10 + 0 x 5 = 20.
    double money = 0;
    for (int i = 0; i < sheet.items.size(); ++i)
        money += quantity(sheet, row, i) * sheet.items.at(i).price;
    return money;
}

double itemTotal(const ServiceSheet &sheet, int item)
{
    double sum = 0;
    for (int row = 0; row < sheet.rows.size(); ++row)
        sum += quantity(sheet, row, item);
    return sum;
}

double sheetTotal(const ServiceSheet &sheet)
{
    double sum = 0;
    for (int row = 0; row < sheet.rows.size(); ++row)
        sum += rowTotal(sheet, row);
    return sum;
}

int busUsers(const ServiceSheet &sheet)
{
    return int(std::count_if(sheet.rows.cbegin(), sheet.rows.cend(), [](const ServiceRow &r) { return r.thuexe; }));
}

int itemIndex(const ServiceSheet &sheet, const QString &ma)
{
    for (int i = 0; i < sheet.items.size(); ++i) {
        if (sheet.items.at(i).ma.compare(ma, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int rowIndex(const ServiceSheet &sheet, const QString &mahs)
{
    for (int row = 0; row < sheet.rows.size(); ++row) {
        if (sheet.rows.at(row).mahs.compare(mahs, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QString cellName(const ServiceSheet &sheet, int row, int item)
{
    // A row outside the sheet gives an empty name rather than an error, as an unknown item does
    // below, so a text can be built for any pair of indexes.
    const QString name = isStudent(sheet, row) ? sheet.rows.at(row).hoten.trimmed() : QString();
    if (item == kNoteItem)
        return s("Ghi chú tháng %1/%2 của %3").arg(sheet.thang).arg(sheet.nam).arg(name);
    const QString what = item >= 0 && item < sheet.items.size() ? sheet.items.at(item).ten : QString();
    return s("%1 tháng %2/%3 của %4").arg(what).arg(sheet.thang).arg(sheet.nam).arg(name);
}

QList<ServiceCell> copyDown(ServiceSheet &sheet, int row, int item)
{
    QList<ServiceCell> cells;
    if (!isStudent(sheet, row) || item < 0 || item >= sheet.items.size())
        return cells;
    // An empty source cell is copied as empty, which clears the cells below; when LuuO saves those
    // cells, they are stored as 0.
    const std::optional<double> value = sheet.rows.at(row).quantities.value(item);
    for (int r = row + 1; r < sheet.rows.size(); ++r) {
        // This needs quantities to hold one entry per sheet item, as LoadDichVuThang builds it.
        sheet.rows[r].quantities[item] = value;
        // Every row below is reported, including one that already held the value: on five rows,
        // copying from row 2 returns rows 3 and 4. Only the sheet in memory changes; the caller
        // passes the cells on to be saved.
        cells.append({r, item});
    }
    return cells;
}

core::Result<DichVuLoadOutcome> LoadDichVuThang(core::Database &db, ServiceSheet &sheet, const DichVuLoadArgs &args)
{
    DichVuLoadOutcome outcome;
    if (args.nodeCode.size() <= 4) {
        outcome.noNode = true;
        return outcome;
    }
    // Returns with loaded and noNode both false, which is how a caller tells a bad month or year
    // from a missing node.
    if (args.thang < 1 || args.thang > 12 || args.nam <= 0)
        return outcome;
    auto locked = isMonthLocked(db, args.thang, args.nam);
    if (!locked.ok())
        return locked.error();
    auto students = loadNodeStudents(db, args.nodeCode, args.studentCode, args.statusCondition, args.statusParams);
    if (!students.ok())
        return students.error();
    // The month's quantities and notes of the node, looked up by student code and item.
    const QString table = args.table == QStringLiteral("kivDongPhucThang") ? args.table : kServices;
    // The table name is joined into the SQL because it cannot be bound as a parameter; only the
    // two fixed names can reach this point. The query does not filter by kind, so the stamps also
    // cover rows of items the sheet does not show, along with the shared note rows.
    auto rows = db.query(QStringLiteral("SELECT MaHS, Loai, SoLuong, GhiChu, rowver FROM ") + table
                             + QStringLiteral(" WHERE ") + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                             + QStringLiteral(" AND Nam = :nam AND Thang = :thang"),
                         core::withCodeRange({{QStringLiteral(":nam"), args.nam},
                                              {QStringLiteral(":thang"), args.thang}},
                                             u"node", args.nodeCode));
    if (!rows.ok())
        return rows.error();
    // The sheet is touched only from here on, after the lock, the students and the quantities have
    // all been read, so a failed read leaves the previous sheet whole.
    sheet.table = table;
    sheet.nodeCode = args.nodeCode;
    sheet.nodeName = args.nodeName;
    sheet.thang = args.thang;
    sheet.nam = args.nam;
    sheet.locked = locked.value();
    sheet.rows.clear();
    sheet.stamps.clear();
    QHash<QString, double> quantities;
    QHash<QString, QString> notes;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const QString mahs = r.text(i, QStringLiteral("MaHS"));
        const QString loai = r.text(i, QStringLiteral("Loai"));
        // Column 4 is rowver by its position in the SELECT above; a column added before it would
        // shift the index.
        sheet.stamps.setVersion(mahs, loai, r.value(i, 4).toLongLong());
        if (loai.compare(kNoteKey, Qt::CaseInsensitive) == 0)
            notes.insert(mahs, r.text(i, QStringLiteral("GhiChu")));
        else
            quantities.insert(mahs + loai.toUpper(), r.value(i, QStringLiteral("SoLuong")).toDouble());
    }

    const bool oneStudent = args.studentCode.size() == 12;
    // A student number is shown only when one class is listed; for a block, or for a single
    // student picked by a 12-character code, the class name is shown instead.
    const bool showNumber = args.nodeCode.size() == 10 && !oneStudent;
    const QList<NodeStudent> &list = students.value();
    for (int i = 0; i < list.size(); ++i) {
        const NodeStudent &st = list.at(i);
        // Progress counts from 1, so the last call reports done equal to total.
        if (args.progress)
            args.progress(i + 1, int(list.size()));
        ServiceRow row;
        row.mahs = st.mahs;
        row.shownCode = showNumber ? st.masv : st.tenlop;
        row.hoten = st.hoten;
        row.ngaysinh = st.ngaysinh;
        row.noitru = st.noitru;
        row.thuexe = st.thuexe;
        for (const ServiceItem &item : std::as_const(sheet.items)) {
            const auto found = quantities.constFind(st.mahs + item.ma.toUpper());
            // One entry is appended per item, found or not, so that an index into quantities is
            // also an index into sheet.items. A missing row stays nullopt instead of becoming 0.
            row.quantities.append(found == quantities.cend() ? std::nullopt : std::optional<double>(found.value()));
        }
        row.note = notes.value(st.mahs);
        sheet.rows.append(row);
    }
    outcome.loaded = true;
    outcome.locked = sheet.locked;
    return outcome;
}

// Applies the cells in order and stops at the first one whose row is no longer at the expected
// version. An empty list of cells still opens and commits a transaction, and writes the log line
// if one is given.
core::Status writeSheetCells(core::Database &db, const QString &table, int thang, int nam,
                             const QList<SheetCellWrite> &cells, ServiceStamps &stamps, const QString &by,
                             const SheetLogLine &logLine)
{
    struct Written
    {
        QString mahs;
        QString loai;
        qint64 version;
    };
    // New versions are gathered here and not put into stamps at once: if a later cell, the log or
    // the commit fails, the rows go back and stamps must still describe the old ones.
    QList<Written> written;
    std::optional<ChangedRow> changed;
    {
        core::Transaction tx(db);
        if (!tx.started().ok())
            return tx.started();
        for (const SheetCellWrite &cell : cells) {
            const core::RowKey key = {{QStringLiteral("Loai"), cell.loai},
                                      {QStringLiteral("MaHS"), cell.mahs},
                                      {QStringLiteral("Nam"), nam},
                                      {QStringLiteral("Thang"), thang}};
            // A row written earlier in this call is read at the version that write left.
            qint64 read = stamps.version(cell.mahs, cell.loai);
            // The scan runs to the end, so the latest write of a repeated cell wins. If a cell was
            // read at version 5 and its first write left 6, the second write expects 6; with 5 the
            // call would refuse its own change.
            for (const Written &w : std::as_const(written)) {
                if (stampKey(w.mahs, w.loai) == stampKey(cell.mahs, cell.loai))
                    read = w.version;
            }
            auto done = writeCellRow(db, table, key, cell.values, core::RowStamp {read, {}, {}}, by);
            if (!done.ok())
                return done.error();
            // A successful result without a value means that the row was not at the expected
            // version. This is kept apart from a database error, which returns directly above.
            if (!done.value()) {
                changed = ChangedRow {table, key, cell.what};
                break;
            }
            written.append({cell.mahs, cell.loai, *done.value()});
        }
        if (!changed) {
            // The log line goes in before the commit, so a failure to log returns early and leaves
            // the cells unwritten too.
            if (logLine.log && !logLine.text.isEmpty()) {
                if (core::Status logged = logLine.log->GhiGiamSat(logLine.text); !logged.ok())
                    return logged;
            }
            if (core::Status committed = tx.commit(); !committed.ok())
                return committed;
        }
    }
    // The refusal is built only after the block has ended the transaction, so its own query does
    // not run inside the abandoned write.
    if (changed)
        return refusalOf(db, *changed);
    // Reached only after a successful commit; for a cell written twice, the later entry overwrites
    // the earlier one.
    for (const Written &w : written)
        stamps.setVersion(w.mahs, w.loai, w.version);
    return {};
}

// Reads the stored stamps in one query, then walks the sheet by student and item, so the cell
// named is the first difference in sheet order.
core::Status refuseChangedQuantities(core::Database &db, const ServiceSheet &sheet, core::Refused refused)
{
    auto rows = db.query(QStringLiteral("SELECT MaHS, Loai, ") + core::stampSelect() + QStringLiteral(" FROM ")
                             + sheet.table + QStringLiteral(" WHERE ") + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                             + QStringLiteral(" AND Nam = :nam AND Thang = :thang"),
                         core::withCodeRange({{QStringLiteral(":nam"), sheet.nam}, {QStringLiteral(":thang"), sheet.thang}},
                                             u"node", sheet.nodeCode));
    if (!rows.ok())
        return rows.error();
    QHash<QString, core::RowStamp> now;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        now.insert(stampKey(r.text(i, QStringLiteral("MaHS")), r.text(i, QStringLiteral("Loai"))), core::stampOf(r, i));
    for (int row = 0; row < sheet.rows.size(); ++row) {
        const QString &mahs = sheet.rows.at(row).mahs;
        if (mahs.isEmpty())
            continue;
        for (int item = 0; item < sheet.items.size(); ++item) {
            const QString &loai = sheet.items.at(item).ma;
            // A row that is gone, or never existed, yields a default RowStamp. Its version has to
            // equal the -1 that the sheet's stamps give for an unread row, or every empty cell
            // would count as changed.
            const core::RowStamp stored = now.value(stampKey(mahs, loai));
            if (stored.version != sheet.stamps.version(mahs, loai))
                return core::changedSince(db, cellName(sheet, row, item), stored, refused);
        }
    }
    return {};
}

// Builds the complete list of writes first and hands it over in one call, so a note that fails its
// check returns before anything is written.
core::Status LuuO(core::Database &db, ServiceSheet &sheet, const QList<ServiceCell> &cells, const QString &by,
                  const SheetLogLine &logLine)
{
    if (const core::Status open = refuseIfLocked(db, sheet.thang, sheet.nam); !open.ok())
        return open;
    QList<SheetCellWrite> writes;
    for (const ServiceCell &cell : cells) {
        if (!isStudent(sheet, cell.row) || sheet.rows.at(cell.row).mahs.isEmpty())
            continue;
        const ServiceRow &row = sheet.rows.at(cell.row);
        if (cell.item == kNoteItem) {
            // The student's place on the sheet, after the price row, names the line of a refusal.
            if (core::Status typed = core::CheckInputText(row.note, {s("Ghi chú"), 250, true}, cell.row + 2);
                !typed.ok())
                return typed;
            // Left without a value for an empty note, which tells the write that the row is to be
            // absent.
            std::optional<QVariantMap> wanted;
            if (!row.note.isEmpty())
                wanted = QVariantMap {{QStringLiteral("SoLuong"), 0.0}, {QStringLiteral("GhiChu"), row.note}};
            writes.append({row.mahs, kNoteKey, wanted, cellName(sheet, cell.row, cell.item)});
        } else if (cell.item >= 0 && cell.item < sheet.items.size()) {
            // quantity() turns an empty cell into 0, so saving one creates a row with SoLuong 0.
            // The item's price as loaded is stored beside it.
            writes.append({row.mahs, sheet.items.at(cell.item).ma,
                           QVariantMap {{QStringLiteral("SoLuong"), quantity(sheet, cell.row, cell.item)},
                                        {QStringLiteral("DonGia"), sheet.items.at(cell.item).price}},
                           cellName(sheet, cell.row, cell.item)});
        }
    }
    // The stamps are compared with rows of kServices, so the sheet must have been loaded from that
    // table for its versions to match.
    return writeSheetCells(db, kServices, sheet.thang, sheet.nam, writes, sheet.stamps, by, logLine);
}

core::Result<int> deleteSheetMonth(core::Database &db, const QString &table, const QString &condition,
                                   const core::Params &params, const ServiceSheet &sheet)
{
    // Both callbacks read MaHS and Loai from the selected row, so those columns must stay in the
    // list. The first gives the version the sheet saw, the second the name for a refusal. A
    // selected row that the sheet never read has version -1 and so counts as added since.
    return core::deleteAsRead(
        db, table, QStringLiteral("MaHS, Loai"), condition, params,
        [&sheet](const core::QueryResult &r, int i) {
            return sheet.stamps.version(r.text(i, QStringLiteral("MaHS")), r.text(i, QStringLiteral("Loai")));
        },
        [&sheet](const core::QueryResult &r, int i) -> QString {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            const int row = rowIndex(sheet, mahs);
            const int item = loai.compare(kNoteKey, Qt::CaseInsensitive) == 0 ? kNoteItem : itemIndex(sheet, loai);
            if (row >= 0 && (item >= 0 || item == kNoteItem))
                return cellName(sheet, row, item);
            // A student the sheet does not show has no name to offer, so the text uses the stored
            // codes.
            return s("%1 tháng %2/%3 của %4").arg(loai).arg(sheet.thang).arg(sheet.nam).arg(mahs);
        });
}

core::Status XoaDichVuThang(core::Database &db, const QString &kind, const QString &nodeCode, int thang, int nam,
                            const ServiceSheet &sheet)
{
    if (nodeCode.size() <= 4)
        return core::Error {0, s("Chọn Ngành/Lớp")};
    if (const core::Status open = refuseIfLocked(db, thang, nam); !open.ok())
        return open;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Matching the first two characters of Loai spares the shared notes: their key "GhiChu" begins
    // with "Gh", which is none of the kinds "TX", "AN" or "VU".
    auto gone = deleteSheetMonth(db, kServices,
                                 QStringLiteral("substr(Loai, 1, 2) = :kind AND Thang = :thang AND Nam = :nam AND ")
                                     + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                                 core::withCodeRange({{QStringLiteral(":kind"), kind},
                                                      {QStringLiteral(":thang"), thang},
                                                      {QStringLiteral(":nam"), nam}},
                                                     u"node", nodeCode),
                                 sheet);
    // Returning without a commit gives up the transaction, including rows already deleted before
    // the refused one.
    if (!gone.ok())
        return gone.error();
    return tx.commit();
}

} // namespace fees
