/*
 * Loads a block's monthly fee levels into an editable sheet, totals them, saves the edits and
 * copies one block's year onto another. Loaddata fills the sheet and keeps beside it what the
 * database held, with row stamps; edits touch only the sheet's months, so Savedata can compare the
 * two and write just the differences. Savedata and Copydata both work in a transaction, taking the
 * lock of the block and year before they touch its levels. The two differ in conflicts: a save
 * refuses a level changed since the load, a copy writes over it.
 */
#include "fees/muchp.h"

#include <cmath>

#include <QHash>
#include <QSet>

#include "core/config.h"
#include "core/database.h"
#include "core/utility.h"
#include "fees/sharedrows.h"

namespace fees::muchp {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString levelKey(const QString &loai, int thang)
{
    // Gives for example "TOAN|3". Loaddata takes this key apart again at the last bar, so the
    // month has to stay the final part.
    return loai + QLatin1Char('|') + QString::number(thang);
}

// Reads the levels of a node and year by item and month, with their rows' stamps.
core::Result<QHash<QString, StoredLevel>> readLevels(core::Database &db, const QString &node, int nam)
{
    // The amount and month are read by position below (1 is mahocky, 2 is sotien), so the order of
    // the selected columns matters. Should two rows share item and month, the later one read
    // replaces the earlier.
    auto rows = db.query(QStringLiteral("SELECT loai, mahocky, sotien, ") + core::stampSelect()
                             + QStringLiteral(" FROM udeMucHP WHERE manganh = :node AND nam = :nam"),
                         {{QStringLiteral(":node"), node}, {QStringLiteral(":nam"), nam}});
    if (!rows.ok())
        return rows.error();
    QHash<QString, StoredLevel> levels;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        levels.insert(levelKey(r.text(i, QStringLiteral("loai")), r.value(i, 1).toInt()),
                      StoredLevel {r.value(i, 2).toDouble(), core::stampOf(r, i)});
    return levels;
}

// The rows of fee items ("TO" and at least one more character, as Loaddata lists them). The table of levels
// also holds the discount levels of the groups (loai a group code, mahedt a training system), left alone here.
QString feeItemCondition(const QString &column)
{
    // Both places take the same column name, which becomes part of the SQL text itself; values
    // belong in bound parameters instead. "TOAN" meets the condition, a bare "TO" does not.
    return QStringLiteral("substr(%1, 1, 2) = 'TO' AND length(%1) > 2").arg(column);
}

const QString kTable = QStringLiteral("udeMucHP");

core::RowKey levelRow(const QString &node, int nam, int thang, const QString &loai)
{
    // The four columns that identify a level, shared by saving and copying; mahocky holds the
    // month number.
    return {{QStringLiteral("manganh"), node},
            {QStringLiteral("nam"), nam},
            {QStringLiteral("mahocky"), thang},
            {QStringLiteral("loai"), loai}};
}

// The lock of one block's levels of a year: the table has no unique key that keeps two saves from adding one
// level twice.
core::Status lockLevels(core::Database &db, const QString &node, int nam)
{
    // The lock name joins table, block and year, so work on another block or another year does not
    // wait for this one. Callers take it after starting their transaction and before reading or
    // writing the levels.
    return fees::lockRows(db, kTable + QLatin1Char('|') + node + QLatin1Char('|') + QString::number(nam));
}

// "Định mức tháng 3/2026 của <block's name>, khoản <item>": a level as the user knows it.
QString levelName(core::Database &db, const QString &node, int nam, int thang, const QString &itemName)
{
    auto block = db.scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :c"),
                           {{QStringLiteral(":c"), node}});
    // A failed lookup or a blank name falls back to the node's code: the text only explains a
    // refusal and should not replace it with another error.
    const QString blockName = block.ok() && !block.value().toString().trimmed().isEmpty()
        ? block.value().toString().trimmed()
        : node;
    // The two names are filled in by one call, so a percent sign and digit inside the block's name
    // is not taken for the item's place.
    return s("Định mức tháng %1/%2 của %3, khoản %4").arg(thang).arg(nam).arg(blockName, itemName);
}

// Starts, steps and ends the progress bar when there is one.
class Progress
{
public:
    Progress(core::ProgressSink *sink, int maximum)
        : m_sink(sink)
        , m_maximum(maximum)
    {
        if (m_sink)
            m_sink->progressStart(m_maximum, QString());
    }
    // Ending in the destructor closes the bar on the early error returns too.
    ~Progress()
    {
        if (m_sink)
            m_sink->progressEnd();
    }
    // A copy would end the same bar a second time.
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void step()
    {
        // The count is capped at the maximum, so extra steps repeat the last position.
        if (m_sink)
            m_sink->progressStep(qMin(++m_value, m_maximum), m_maximum, QString());
    }

private:
    core::ProgressSink *m_sink;
    int m_maximum;
    int m_value = 0;
};

} // namespace

QString chooseBlockText()
{
    return s("Chọn một Khoi trên cây tổ chức.");
}

QString chooseYearText()
{
    return QStringLiteral("Chon nam...");
}

bool isBlock(const QString &node)
{
    return node.size() == 5;
}

QString studentBlock(const QString &studentCode)
{
    // A code of any other length has no block, and the empty result is itself no block for
    // isBlock.
    return studentCode.size() == 12 ? studentCode.left(5) : QString();
}

StoredLevel LoadedLevels::stored(const QString &item, int thang) const
{
    // An unknown cell yields a default StoredLevel, amount 0 without a row's stamp, which
    // writeLevels takes as "no row was read".
    return m_cells.value(levelKey(item, thang));
}

void LoadedLevels::setStored(const QString &item, int thang, const StoredLevel &level)
{
    m_cells.insert(levelKey(item, thang), level);
}

double LoadedLevels::shownDefault(const QString &item, int thang) const
{
    return m_defaults.value(levelKey(item, thang));
}

void LoadedLevels::setShownDefault(const QString &item, int thang, double amount)
{
    m_defaults.insert(levelKey(item, thang), amount);
}

void LoadedLevels::clear()
{
    m_cells.clear();
    m_defaults.clear();
    m_names.clear();
}

int LevelSheet::itemOf(const QString &code) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        // Codes match without regard to case and the first match wins; -1 means none, which
        // amount, setAmount and prefillAmount accept as out of range.
        if (items[i].code.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

double LevelSheet::amount(int item, int thang) const
{
    // Months count from 1 while the array starts at 0. An empty month and a stored 0 both come
    // back as 0, so callers that must tell them apart look at months directly.
    if (item < 0 || size_t(item) >= months.size() || thang < 1 || thang > 12)
        return 0;
    return months[size_t(item)][size_t(thang - 1)].value_or(0);
}

void LevelSheet::setAmount(int item, int thang, std::optional<double> amount)
{
    // A position outside the sheet is ignored. The loaded levels stay untouched, since Savedata
    // finds the edit by comparing against them.
    if (item >= 0 && size_t(item) < months.size() && thang >= 1 && thang <= 12)
        months[size_t(item)][size_t(thang - 1)] = amount;
}

core::Status Loaddata(core::Database &db, LevelSheet &sheet, const QString &node, int nam)
{
    // Starts from an empty sheet so that no stamp or default of the previous block survives into
    // the next save.
    sheet = LevelSheet {};
    auto items = db.query(QStringLiteral("SELECT ma, ten, tenE, trongso FROM udeTieuthuc"
                                         " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                          + db.dialect().collateVi());
    if (!items.ok())
        return items.error();
    const core::QueryResult &r = items.value();
    for (int i = 0; i < r.size(); ++i) {
        LevelItem item;
        item.code = r.text(i, QStringLiteral("ma"));
        item.name = r.text(i, QStringLiteral("ten"));
        item.tenE = r.text(i, QStringLiteral("tenE")).trimmed();
        item.dailyMeal = item.code.compare(QLatin1String("TOAN"), Qt::CaseInsensitive) == 0;
        // The default amount is a whole number of đồng: halves go to the even neighbour.
        item.defaultAmount = double(qint64(std::nearbyint(r.value(i, QStringLiteral("trongso")).toDouble())));
        sheet.loaded.setItemName(item.code, item.name);
        sheet.items.push_back(std::move(item));
    }
    // One row of twelve empty months per item; the other functions index months by item position
    // and rely on the equal sizes.
    sheet.months.assign(sheet.items.size(), {});
    // Nodes above block level get the item list with empty months and no totals.
    if (node.size() <= 4)
        return {};

    auto levels = readLevels(db, node, nam);
    if (!levels.ok())
        return levels.error();
    for (auto it = levels.value().cbegin(); it != levels.value().cend(); ++it) {
        // Splitting at the last bar keeps an item code whole even if it contains a bar.
        const qsizetype bar = it.key().lastIndexOf(QLatin1Char('|'));
        sheet.loaded.setStored(it.key().left(bar), it.key().mid(bar + 1).toInt(), it.value());
    }
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const LevelItem &item = sheet.items[i];
        // Defaults appear only when the query found no row at all for the node and year, and then
        // in January alone. Each is remembered as shown, so that a save can tell an untouched
        // default from a typed amount.
        if (levels.value().isEmpty()) {
            if (item.defaultAmount != 0) {
                sheet.months[i][0] = item.defaultAmount;
                sheet.loaded.setShownDefault(item.code, 1, item.defaultAmount);
            }
            continue;
        }
        for (int m = 1; m <= 12; ++m) {
            const auto found = levels.value().constFind(levelKey(item.code, m));
            // A month without a row stays empty instead of becoming 0.
            if (found != levels.value().constEnd())
                sheet.months[i][size_t(m - 1)] = found.value().amount;
        }
    }
    sheet.withTotals = true;
    return {};
}

LevelTotals TinhTong(const LevelSheet &sheet)
{
    LevelTotals totals;
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const QString &tenE = sheet.items[i].tenE;
        for (int m = 0; m < 12; ++m) {
            const double value = sheet.months[i][size_t(m)].value_or(0);
            // An item marked "1" at 100000 and an unmarked one at 50000 give boarders 150000 and
            // semi-boarders 50000.
            if (tenE != QLatin1String("2"))
                totals.boarders[size_t(m)] += value;
            if (tenE != QLatin1String("1"))
                totals.semiBoarders[size_t(m)] += value;
        }
    }
    return totals;
}

std::optional<double> prefillAmount(const LevelSheet &sheet, int item, int thang)
{
    // January has no month before it in the sheet, so it gets no suggestion.
    if (item < 0 || size_t(item) >= sheet.items.size() || thang <= 1 || thang > 12)
        return std::nullopt;
    if (sheet.amount(item, thang) != 0)
        return std::nullopt;
    // Only the month directly before is consulted: with March at 200000 and April empty, April
    // starts at 200000, but May, following an empty April, starts at the item's default.
    if (const double before = sheet.amount(item, thang - 1); before != 0)
        return before;
    return sheet.items[size_t(item)].defaultAmount;
}

namespace {

// The cells of the item rows that differ from what was read, each written while its row is as read. A row
// changed meanwhile stops the writing: *changed names it.
core::Status writeLevels(core::Database &db, const LevelSheet &sheet, const QString &node, int nam, const QString &by,
                         core::ProgressSink *progress, std::optional<ChangedRow> &changed)
{
    const LoadedLevels &loaded = sheet.loaded;
    Progress bar(progress, int(sheet.items.size()));
    for (int row = 0; row < int(sheet.items.size()); ++row) {
        // Stepping before the checks lets skipped items count too, so the bar reaches its maximum.
        bar.step();
        const QString &item = sheet.items[size_t(row)].code;
        if (item.isEmpty())
            continue;
        for (int m = 1; m <= 12; ++m) {
            const double value = sheet.amount(row, m);
            const StoredLevel stored = loaded.stored(item, m);
            // Empty and 0 compare equal here, so an empty month that had no row costs no write.
            if (value == stored.amount)
                continue;
            const core::RowKey key = levelRow(node, nam, m, item);
            // Left without a value when the month is now 0 or empty, which asks for the row to go:
            // a stored 500000 that was cleared arrives here as value 0.
            std::optional<QVariantMap> wanted;
            if (value != 0)
                wanted = QVariantMap {{QStringLiteral("sotien"), value}};
            // A default shown and left as it was is stored only while the cell has no level: another
            // workstation's level stored there since stands.
            const bool untouchedDefault = value != 0 && value == loaded.shownDefault(item, m) && !stored.stamp.exists();
            // The stamp from the load goes along, and a false result means the row is no longer as
            // it was read.
            auto written = writeCellRow(db, kTable, key, wanted, stored.stamp, by);
            if (!written.ok())
                return written.error();
            if (!written.value() && untouchedDefault)
                continue;
            // Returns Ok although the writing stopped, so the caller has to look at changed before
            // committing. The untouched default is tested first, as it may give way without
            // refusing the save.
            if (!written.value()) {
                changed = ChangedRow {kTable, key, levelName(db, node, nam, m, loaded.itemName(item))};
                return {};
            }
        }
    }
    return {};
}

} // namespace

core::Status Savedata(core::Database &db, const LevelSheet &sheet, const QString &node, int nam, const QString &by,
                      core::ProgressSink *progress)
{
    if (!isBlock(node))
        return core::Error {0, chooseBlockText()};
    if (nam <= 0)
        return core::Error {0, chooseYearText()};
    // Declared outside the transaction's block because it is needed after that block has ended.
    std::optional<ChangedRow> changed;
    {
        core::Transaction transaction(db);
        if (!transaction.started().ok())
            return transaction.started();
        if (core::Status locked = lockLevels(db, node, nam); !locked.ok())
            return locked;
        core::Config config(db, QString());
        // Saved inside the same transaction, so the period mode and the levels take effect
        // together or not at all.
        core::Status mode = config.SaveConfigShared(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("2"));
        if (!mode.ok())
            return mode;
        if (core::Status written = writeLevels(db, sheet, node, nam, by, progress, changed); !written.ok())
            return written;
        // The commit is reached only when no row had changed; otherwise the block is left
        // uncommitted and the writes made before the conflict are dropped with it.
        if (!changed)
            return transaction.commit();
    }
    // Built once the transaction is over, from the row that stopped the save.
    return refusalOf(db, *changed);
}

QString copySource(const QString &node, int nam)
{
    // The year is padded to four digits because Copydata cuts off exactly four: "ABCDE" and 2026
    // give "ABCDE2026".
    return node + QStringLiteral("%1").arg(nam, 4, 10, QLatin1Char('0'));
}

core::Result<PasteOutcome> Copydata(core::Database &db, const QString &target, int nam, const QString &source,
                                    const QString &by, core::ProgressSink *progress)
{
    if (!isBlock(target))
        return core::Error {0, chooseBlockText()};
    if (nam <= 0)
        return core::Error {0, chooseYearText()};
    // Five characters of node and four of year make nine, the shortest source that can name a
    // block's levels.
    if (source.size() <= 8)
        return PasteOutcome::NoSource;
    const QString sourceNode = source.left(source.size() - 4);
    const int sourceYear = source.right(4).toInt();
    // Returning here spares rewriting each level with its own amount, which would count as a
    // change for windows that have it loaded.
    if (sourceNode == target && sourceYear == nam)
        return PasteOutcome::SameLevels;

    core::Transaction transaction(db);
    if (!transaction.started().ok())
        return transaction.started().error();
    if (core::Status locked = lockLevels(db, target, nam); !locked.ok())
        return locked.error();
    auto rows = db.query(QStringLiteral("SELECT mahocky, loai, sotien, mahedt FROM udeMucHP"
                                        " WHERE manganh = :node AND nam = :nam AND ")
                             + feeItemCondition(QStringLiteral("loai")) + QStringLiteral(" ORDER BY loai, mahocky"),
                         {{QStringLiteral(":node"), sourceNode}, {QStringLiteral(":nam"), sourceYear}});
    if (!rows.ok())
        return rows.error();
    // The target's levels the source lacks go; the others are written over in place, so that each counts its
    // write and a window that read the target's levels before notices.
    auto present = db.query(QStringLiteral("SELECT DISTINCT mahocky, loai FROM udeMucHP"
                                           " WHERE manganh = :node AND nam = :nam AND ")
                                + feeItemCondition(QStringLiteral("loai")),
                            {{QStringLiteral(":node"), target}, {QStringLiteral(":nam"), nam}});
    if (!present.ok())
        return present.error();
    const core::QueryResult &r = rows.value();
    QSet<QString> copied;
    // The source's item and month pairs decide which target rows stay. With TOAN in months 1 and 2
    // at the source and 2 and 3 at the target, month 3 is deleted, 2 written over and 1 added. A
    // source without fee levels therefore empties the target's.
    for (int i = 0; i < r.size(); ++i)
        copied.insert(levelKey(r.text(i, QStringLiteral("loai")), r.value(i, 0).toInt()));
    for (int i = 0; i < present.value().size(); ++i) {
        const QString loai = present.value().text(i, QStringLiteral("loai"));
        const int thang = present.value().value(i, 0).toInt();
        if (copied.contains(levelKey(loai, thang)))
            continue;
        // The item code comes from the filtered query above, so the groups' discount levels are
        // not reached by this delete.
        auto gone = db.exec(QStringLiteral("DELETE FROM udeMucHP WHERE manganh = :node AND nam = :nam"
                                           " AND mahocky = :thang AND loai = :loai"),
                            {{QStringLiteral(":node"), target},
                             {QStringLiteral(":nam"), nam},
                             {QStringLiteral(":thang"), thang},
                             {QStringLiteral(":loai"), loai}});
        if (!gone.ok())
            return gone.error();
    }
    Progress bar(progress, r.size());
    for (int i = 0; i < r.size(); ++i) {
        bar.step();
        const core::RowKey key = levelRow(target, nam, r.value(i, 0).toInt(), r.text(i, QStringLiteral("loai")));
        // No stamp from an earlier read is passed, so the copy replaces whatever amount the target
        // holds. mahedt is handed over as read, without conversion.
        core::Status put = putRow(db, kTable, key,
                                  {{QStringLiteral("sotien"), r.value(i, 2).toDouble()},
                                   {QStringLiteral("mahedt"), r.value(i, 3)}},
                                  by);
        if (!put.ok())
            return put.error();
    }
    core::Status committed = transaction.commit();
    // Pasted is reported only after the commit has succeeded.
    if (!committed.ok())
        return committed.error();
    return PasteOutcome::Pasted;
}

} // namespace fees::muchp
