/*
 * Loads one month of tuition charges for a class or block into a ChargeSheet, lets rates be put
 * into it, and saves the marked cells back. loadChargeItems gives the columns and loadChargeSheet
 * fills levels, rows and cells against them, so the items must be in the sheet before the load.
 * Each charge and note keeps the row version it was read with, and saveChargeSheet hands that
 * version to the write, so that another workstation's change stops the save. The put functions
 * change only the sheet, once the month's lock has been checked; their result reaches the database
 * through saveChargeSheet.
 */
#include "fees/hocphithang.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/textcheck.h"
#include "core/utility.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "fees/schooldays.h"
#include "fees/sharedrows.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kCharges = QStringLiteral("udeHocPhiThang");
// The catalogue code of the boarders' daily meals.
const QString kDailyMealCode = QStringLiteral("TOAN");

// The four columns that identify one charge; a note has the same key with hpThangNoteKey() as its
// Loai. A save writes the row and reports it in a refusal under this one key.
core::RowKey chargeRow(const QString &mahs, int thang, int nam, const QString &loai)
{
    return {{QStringLiteral("MaHS"), mahs},
            {QStringLiteral("Thang"), thang},
            {QStringLiteral("Nam"), nam},
            {QStringLiteral("Loai"), loai}};
}

// The level of the item in the loaded month, as the user knows it.
QString levelName(core::Database &db, const ChargeSheet &sheet, const ChargeItem &item)
{
    // The name only words the message: when the read fails or the name is blank, the
    // five-character block code stands in, so the refusal can still be given.
    auto block = db.scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :c"),
                           {{QStringLiteral(":c"), sheet.node.left(5)}});
    const QString blockName = block.ok() && !block.value().toString().trimmed().isEmpty()
        ? block.value().toString().trimmed()
        : sheet.node.left(5);
    return s("Định mức tháng %1/%2 của %3, khoản %4")
        .arg(sheet.month)
        .arg(sheet.year)
        .arg(blockName, item.name.isEmpty() ? item.code : item.name);
}

// Reads the level's current stamp and compares its version with the one kept at load. The amount
// is not looked at, only the version.
core::Status checkLevel(core::Database &db, const ChargeSheet &sheet, const ChargeItem &item)
{
    const core::RowKey key = {{QStringLiteral("manganh"), sheet.node.left(5)},
                              {QStringLiteral("nam"), sheet.year},
                              {QStringLiteral("mahocky"), sheet.month},
                              {QStringLiteral("loai"), item.code}};
    auto now = core::currentStamp(db, QStringLiteral("udeMucHP"), key);
    if (!now.ok())
        return now.error();
    if (now.value().version != item.levelVersion)
        return core::changedSince(db, levelName(db, sheet, item), now.value());
    return {};
}

} // namespace

QString hpThangNoteKey()
{
    return QStringLiteral("GhiChu");
}

QString hpThangTotalCaption(int thang)
{
    return s("Tổng tiền Phải nộp (Tháng ") + QString::number(thang) + QStringLiteral(")");
}

core::Result<std::vector<ChargeItem>> loadChargeItems(core::Database &db)
{
    // The length test leaves out the bare code: "TO" is skipped while "TOAN" passes. The order
    // read here becomes the column order of the sheet.
    auto items = db.query(QStringLiteral("SELECT ma, ten, tenE, an FROM udeTieuthuc"
                                         " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                          + db.dialect().collateVi());
    if (!items.ok())
        return items.error();
    const core::QueryResult &r = items.value();
    std::vector<ChargeItem> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i) {
        ChargeItem item;
        // The place is the item's index in the returned vector. The code lookup and the cells rely
        // on it, so reordering the vector without renumbering would put charges under the wrong
        // item.
        item.place = i;
        item.code = r.text(i, QStringLiteral("ma"));
        item.name = r.text(i, QStringLiteral("ten"));
        item.tenE = r.text(i, QStringLiteral("tenE"));
        item.audience = audienceOf(item.tenE);
        // An item is carried over when the column is 0; a null converts to 0 and so counts as
        // carried too.
        item.carried = r.value(i, QStringLiteral("an")).toInt() == 0;
        item.dailyMeal = item.code.compare(kDailyMealCode, Qt::CaseInsensitive) == 0;
        out.push_back(std::move(item));
    }
    return out;
}

core::Result<bool> loadChargeSheet(core::Database &db, const HPThangRequest &request, ChargeSheet &sheet,
                                   core::ProgressSink *progress)
{
    if (request.node.size() <= 4)
        return false;
    if (request.thang < 1 || request.thang > 12 || request.nam <= 0)
        return false;
    const QString major = request.node.left(5);
    const core::Params month = {{QStringLiteral(":t"), request.thang}, {QStringLiteral(":n"), request.nam}};

    // The sheet's items by code (upper case): every item's level is cleared first, so an item without a level
    // never keeps another month's.
    QHash<QString, int> itemOf;
    for (ChargeItem &item : sheet.items) {
        item.level.reset();
        item.levelVersion = -1;
        // Codes are put in upper case on both sides, so "Toan" in one table finds "TOAN" in
        // another. The value is the index into sheet.items.
        itemOf.insert(item.code.toUpper(), item.place);
    }
    core::Params rateParams = month;
    rateParams.insert(QStringLiteral(":g"), major);
    auto levels = db.query(QStringLiteral("SELECT loai, sotien, rowver FROM udeMucHP"
                                          " WHERE manganh = :g AND nam = :n AND mahocky = :t"),
                           rateParams);
    if (!levels.ok())
        return levels.error();
    for (int i = 0; i < levels.value().size(); ++i) {
        const auto at = itemOf.constFind(levels.value().text(i, QStringLiteral("loai")).toUpper());
        if (at == itemOf.constEnd())
            continue;
        ChargeItem &item = sheet.items[size_t(*at)];
        // Read by position in the SELECT: 1 is the amount, 2 the version. The optional keeps a
        // level of 0 apart from no level.
        item.level = levels.value().value(i, 1).toDouble();
        item.levelVersion = levels.value().value(i, 2).toLongLong();
    }
    auto days = GetSoNgayHoc(db, request.thang, request.nam);
    if (!days.ok())
        return days.error();
    auto locked = isMonthLocked(db, request.thang, request.nam);
    if (!locked.ok())
        return locked.error();
    auto students = loadNodeStudents(db, request.node, request.studentCode, request.condition,
                                     request.conditionParams);
    if (!students.ok())
        return students.error();

    const bool oneStudent = request.studentCode.size() == 12;
    const bool isClass = request.node.size() == 10;
    const size_t itemCount = sheet.items.size();
    QList<NodeStudent> &list = students.value();
    std::vector<ChargeRow> rows;
    rows.reserve(size_t(list.size()));
    QHash<QString, int> rowOf;   // mahs (upper case) -> row
    rowOf.reserve(list.size());
    if (progress && !list.isEmpty())
        progress->progressStart(int(list.size()), QString());
    int step = 0;
    for (NodeStudent &st : list) {
        // Reported before the row is built, because tenlop may be moved out of st below.
        if (progress)
            progress->progressStep(++step, int(list.size()), st.tenlop);
        ChargeRow row;
        row.student = std::move(st.mahs);
        // Only a class listed as a whole shows masv. A block shows tenlop, and so does a single
        // student picked by a 12-character code, even within a class node.
        row.shownCode = isClass && !oneStudent ? std::move(st.masv) : std::move(st.tenlop);
        row.name = std::move(st.hoten);
        row.born = st.ngaysinh;
        row.boarder = st.noitru;
        row.bus = st.thuexe;
        row.cells.resize(itemCount);
        // Taken before the push_back, so the current size is the index this row is about to get.
        rowOf.insert(row.student.toUpper(), int(rows.size()));
        rows.push_back(std::move(row));
    }
    if (progress)
        progress->progressEnd();

    // The month's charges and notes of the whole node in one read (a read per class costs a round trip each),
    // each row put in its student's cell as the driver hands it.
    core::Params nodeParams = month;
    // The range covers the node even when one student is asked for. The other students' rows then
    // miss rowOf and have their versions kept in otherVersions.
    core::bindCodeRange(nodeParams, u"node", request.node);
    const QString noteKey = hpThangNoteKey();
    QHash<QString, qint64> otherVersions;
    auto charges = db.forEachRow(
        QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu, rowver FROM udeHocPhiThang WHERE ")
            + core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" AND Nam = :n AND Thang = :t"),
        nodeParams,
        [&](const core::RowReader &r) {
            const QString mahs = r.text(0).toUpper();
            const QString loai = r.text(1);
            const auto row = rowOf.constFind(mahs);
            const bool note = loai == noteKey;
            const auto item = note ? itemOf.constEnd() : itemOf.constFind(loai.toUpper());
            // Rows the sheet does not show (another item, a student left out): the month's delete takes them as
            // read.
            if (row == rowOf.constEnd() || (!note && item == itemOf.constEnd())) {
                // The key is student, bar and item in upper case, such as "HS1|TOAN".
                // deleteChargeMonth builds the same key to look the version up, so the two must
                // change together.
                otherVersions.insert(mahs + QLatin1Char('|') + loai.toUpper(), r.value(4).toLongLong());
                return;
            }
            ChargeRow &shown = rows[size_t(*row)];
            if (note) {
                shown.note = r.text(3);
                shown.noteVersion = r.value(4).toLongLong();
                return;
            }
            ChargeCell &cell = shown.cells[size_t(*item)];
            cell.amount = r.value(2).toDouble();
            cell.shown = true;
            cell.version = r.value(4).toLongLong();
        },
        core::Database::Fetch::RowByRow);
    if (!charges.ok())
        return charges.error();

    // Rows, month and versions are replaced together, after the last read has succeeded, so a
    // failed read does not leave rows under another month's number.
    sheet.node = request.node;
    sheet.nodeName = request.nodeName;
    sheet.month = request.thang;
    sheet.year = request.nam;
    sheet.schoolDays = days.value();
    sheet.locked = locked.value();
    sheet.rows = std::move(rows);
    sheet.otherVersions = std::move(otherVersions);
    // With the list empty, a save compares no levels until an item is added to it again.
    sheet.rateItems.clear();
    return true;
}

core::Status refuseWrite(core::Database &db, const ChargeSheet &sheet)
{
    if (!sheet.isLoaded())
        return {};
    return refuseIfLocked(db, sheet.month, sheet.year);
}

core::Status checkLevels(core::Database &db, const ChargeSheet &sheet, int item)
{
    if (!sheet.isLoaded())
        return {};
    for (const ChargeItem &it : sheet.items) {
        if (item >= 0 && it.place != item)
            continue;
        if (core::Status same = checkLevel(db, sheet, it); !same.ok())
            return same;
    }
    return {};
}

core::Result<ChargeCells> putLevels(core::Database &db, ChargeSheet &sheet, int item)
{
    if (!sheet.isLoaded())
        return ChargeCells {};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open.error();
    // The sheet is all that is handed on: the levels put in are those of the load, and none is
    // read again here. The save compares them for the items in rateItems.
    return applyLevels(sheet, item);
}

core::Result<ChargeCells> putDailyRate(core::Database &db, ChargeSheet &sheet, double schoolDays)
{
    if (!sheet.isLoaded())
        return ChargeCells {};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open.error();
    return applyDailyRate(sheet, schoolDays);
}

core::Result<ChargeCells> putCopyDown(core::Database &db, ChargeSheet &sheet, int row, int item)
{
    // Checked before the lock, so a missing cell gives the copy message even in a locked month. A
    // sheet without rows ends here too, as no row index is in range.
    if (row < 0 || size_t(row) >= sheet.rows.size() || item < 0 || size_t(item) >= sheet.items.size())
        return core::Error {0, s("xác định ô (cell) để Copy")};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open.error();
    return copyDown(sheet, row, item);
}

// Checks the lock and the typed notes first, then compares levels, writes the school days and
// marked cells and removes empty rows in one transaction. The sheet is brought up to date only
// after the commit, so an earlier return leaves marks and versions as they were and the same input
// can be saved again.
core::Status saveChargeSheet(core::Database &db, ChargeSheet &sheet, double schoolDays, const QString &by,
                             core::ProgressSink *progress)
{
    if (sheet.rows.empty() || !sheet.isLoaded())
        return {};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open;
    const int rows = int(sheet.rows.size());
    // The typed notes first: nothing reaches the database that it cannot hold.
    for (int row = 0; row < rows; ++row) {
        const ChargeRow &r = sheet.rows[size_t(row)];
        if (!r.changed || !r.noteTyped)
            continue;
        if (core::Status typed = core::CheckInputText(r.note, {s("Ghi chú"), 0, true}, row + 1); !typed.ok())
            return typed;
    }
    struct Written
    {
        int row;
        int item;   // -1: the note
        qint64 version;
    };
    // New versions wait here until the commit has succeeded. Put into the sheet at once, they
    // would name writes that a rollback took back, and the next save would compare against
    // versions the database does not hold.
    std::vector<Written> written;
    std::optional<ChangedRow> changed;
    {
        core::Transaction tx(db);
        if (!tx.started().ok())
            return tx.started();
        // Ends the progress on each way out of the block, the early returns included. Declared
        // after tx, it is destroyed before it.
        struct ProgressEnd
        {
            core::ProgressSink *sink;
            ~ProgressEnd()
            {
                if (sink)
                    sink->progressEnd();
            }
        } ending {progress};
        if (progress)
            progress->progressStart(rows, QString());
        // Rates put into the sheet post the levels the load read: a level changed since refuses the save.
        for (const int item : std::as_const(sheet.rateItems)) {
            if (core::Status same = checkLevel(db, sheet, sheet.items.at(size_t(item))); !same.ok())
                return same;
        }
        // Saved even when no cell is marked, but inside the transaction, so a refused cell takes
        // it back. Halves go to even: 20.5 becomes 20 and 21.5 becomes 22.
        if (core::Status days = SaveSoNgayHoc(db, sheet.month, sheet.year, wholeNumber(schoolDays)); !days.ok())
            return days;
        const int itemCount = int(sheet.items.size());
        for (int row = 0; row < rows && !changed; ++row) {
            if (progress)
                progress->progressStep(row + 1, rows, QString());
            const ChargeRow &r = sheet.rows[size_t(row)];
            if (!r.changed)
                continue;
            // One turn more than there are items: with 3 items, turns 0 to 2 are the cells and
            // turn 3 is the note.
            for (int item = 0; item <= itemCount && !changed; ++item) {
                const bool note = item == itemCount;
                if (note ? !r.noteTyped : r.cells[size_t(item)].mark == CellMark::None)
                    continue;
                // Left empty, it says that no row is wanted: a cell set to 0 or a cleared note is
                // not stored as a value of its own.
                std::optional<QVariantMap> wanted;
                QString loai;
                qint64 version = -1;
                if (note) {
                    loai = hpThangNoteKey();
                    version = r.noteVersion;
                    if (!r.note.isEmpty())
                        wanted = QVariantMap {{QStringLiteral("SoTien"), 0.0}, {QStringLiteral("GhiChu"), r.note}};
                } else {
                    const ChargeCell &cell = r.cells[size_t(item)];
                    loai = sheet.items[size_t(item)].code;
                    version = cell.version;
                    if (cell.amount != 0)
                        wanted = QVariantMap {{QStringLiteral("SoTien"), cell.amount}};
                }
                const core::RowKey key = chargeRow(r.student, sheet.month, sheet.year, loai);
                // Three outcomes: an error, an empty value when the row is no longer as loaded, or
                // the version the row has after the write.
                auto done = writeCellRow(db, kCharges, key, wanted, core::RowStamp {version, {}, {}}, by);
                if (!done.ok())
                    return done.error();
                if (!done.value()) {
                    const QString name = r.name.trimmed();
                    // The first conflict ends both loops through changed, and the commit below is
                    // skipped.
                    changed = ChangedRow {kCharges, key,
                                          note ? s("Ghi chú tháng %1/%2 của %3").arg(sheet.month).arg(sheet.year).arg(name)
                                               : s("Học phí tháng %1/%2 của %3, khoản %4")
                                                     .arg(sheet.month)
                                                     .arg(sheet.year)
                                                     .arg(name, sheet.items[size_t(item)].name)};
                    break;
                }
                written.push_back({row, note ? -1 : item, *done.value()});
            }
        }
        if (!changed) {
            const core::Params note = {{QStringLiteral(":l"), hpThangNoteKey()}};
            // Notes are written with SoTien 0, so without the test on Loai this delete would take
            // them as well. Neither delete is limited to the loaded month or node.
            auto zero = db.exec(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai <> :l AND SoTien = 0"), note);
            if (!zero.ok())
                return zero.error();
            auto empty = db.exec(
                QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai = :l AND (GhiChu = '' OR GhiChu IS NULL)"), note);
            if (!empty.ok())
                return empty.error();
            if (core::Status done = tx.commit(); !done.ok())
                return done;
        }
    }
    // Reached after the transaction's scope has closed without a commit, so the refusal is made
    // once this save's own writes are gone.
    if (changed)
        return refusalOf(db, *changed);
    for (const Written &w : written) {
        ChargeRow &r = sheet.rows[size_t(w.row)];
        if (w.item < 0)
            r.noteVersion = w.version;
        else
            r.cells[size_t(w.item)].version = w.version;
    }
    sheet.schoolDays = wholeNumber(schoolDays);
    clearMarks(sheet);
    return {};
}

} // namespace fees
