/*
 * Changes one month's pay sheet, in memory and in kvLuongThang, and refuses any write over a cell
 * that somebody else changed after it was read. A save runs in one transaction: it takes the
 * month's lock, looks for the draft key, reads the stored cells again and passes the changed rows
 * to a per-row writer that checks stamps. The sheet in memory takes over stored values only after
 * the commit. Copying the previous month and deleting the month work on the table directly.
 * Recalculation, copy-down and column clearing alter only the sheet and mark rows as changed for a
 * later save.
 */
#include <QList>
#include <utility>

#include <QHash>

#include "core/clock.h"
#include "core/config.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "core/lookups.h"
#include "core/rowguard.h"
#include "core/textcheck.h"
#include "core/utility.h"
#include "payroll/paysheet.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Ends the progress window whichever way a writer leaves.
struct ProgressEnd
{
    // Borrowed, and may be null when the caller wants no progress; it has to outlive this object.
    core::ProgressSink *sink;
    ~ProgressEnd()
    {
        if (sink)
            sink->progressEnd();
    }
};

const QString kTable = QStringLiteral("kvLuongThang");

// Writers of one month wait for each other, so that a save computes over what the one before it stored (SQLite's
// write lock, taken as the transaction begins, does the same).
core::Status lockPayMonth(core::Database &db, int thang, int nam)
{
    if (db.engine() != core::Engine::Postgres)
        return {};
    // Year times 100 plus month gives each month its own key: 3/2024 becomes 202403, and a month
    // never reaches 100 to spill into the year.
    return db.lock({{52113, QString::number(nam * 100 + thang)}});
}

// The kind of the pay sheet's saves in udeDraftSave.
const QString kDraftKind = QStringLiteral("luongthang");

// Whether an earlier save stored the draft.
core::Result<bool> draftStored(core::Database &db, const QString &draftKey)
{
    // COUNT(*) returns a row even for an unknown key, so "not stored" arrives as 0 and stays apart
    // from a failed query.
    auto found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave WHERE DraftKey = :key"),
                           {{QStringLiteral(":key"), draftKey}});
    if (!found.ok())
        return found.error();
    return found.value().toLongLong() > 0;
}

// A cell's row: an amount or note written, or the row gone, while the row is as the stamp says.
core::Result<bool> writeCell(core::Database &db, const core::RowKey &key, const QVariantMap &values, bool gone,
                             const core::RowStamp &read, const QString &by)
{
    // A removal wins over the values, which are then ignored. In all three branches a result of
    // false is no error of the database: it says the row was not as the stamp described, and
    // callers turn it into a refusal.
    if (gone)
        return core::deleteIfUnchanged(db, kTable, key, read);
    // A stamp without a row means the cell was empty when read, so the row is added only if it is
    // still absent.
    if (read.exists())
        return core::updateIfUnchanged(db, kTable, key, values, read, by);
    return core::insertIfAbsent(db, kTable, key, values, by);
}

// The refusal of a write that found its row changed: who changed it and when, as the row says now.
core::Error changedRefusal(core::Database &db, const QString &what, const core::RowKey &key)
{
    // When the current stamp cannot be read, an empty one takes its place, so the user still gets
    // the refusal instead of an unrelated read error.
    auto now = core::currentStamp(db, kTable, key);
    return core::changedSince(db, what, now.ok() ? now.value() : core::RowStamp {0, {}, {}});
}

} // namespace

// Month and year are joined without padding, so 3/2024 gives LOCKLUONG32024chkLock. Locks already
// set are found by this exact text; another format would make those months look open.
QString payLockKey(int thang, int nam)
{
    return QStringLiteral("LOCKLUONG%1%2chkLock").arg(thang).arg(nam);
}

// A month without a setting falls back to "0" and is open; "1", with blanks around it ignored, is
// the one value that locks. A failed read comes back as an error and must not be taken for an open
// month.
core::Result<bool> isPayMonthLocked(core::Database &db, int thang, int nam)
{
    core::Config config(db, QString());
    auto value = config.GetConfigShared(payLockKey(thang, nam), QStringLiteral("0"));
    if (!value.ok())
        return value.error();
    return value.value().trimmed() == QLatin1String("1");
}

// Unlocking writes "0" and leaves the setting in place, which the reader above treats like a
// missing one.
core::Status setPayMonthLocked(core::Database &db, int thang, int nam, bool locked)
{
    core::Config config(db, QString());
    return config.SaveConfigShared(payLockKey(thang, nam), locked ? QStringLiteral("1") : QStringLiteral("0"));
}

QString payLockedText(int thang, int nam)
{
    return s("Lương tháng %1/%2 đã khóa.").arg(thang).arg(nam);
}

QString payStoredBeforeText(int thang, int nam)
{
    return s("Lương tháng %1/%2 đã được lưu ở lần lưu trước, nên không lưu thêm lần nữa. Bảng lương được đọc lại.")
        .arg(thang)
        .arg(nam);
}

core::Status LuongThang::requireLoaded() const
{
    if (!m_sheet.loaded)
        return core::Error {0, s("Chưa đọc dữ liệu lương tháng")};
    return {};
}

// Gate in front of the methods that change the sheet or store it. A failed read of the lock
// refuses as well. The answer holds only for the moment it is read, which is why the save and the
// copy from the previous month ask inside their own transaction.
core::Status LuongThang::refuseWrite() const
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    // Read again: another workstation may have locked the month since the load.
    auto locked = isPayMonthLocked(m_db, m_thang, m_nam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, payLockedText(m_thang, m_nam)};
    return {};
}

// Computes every row again and marks all of them as changed, so the next save visits the whole
// sheet. That save still writes only typed cells and computed cells whose stored amount differs.
// Nothing reaches the database here, yet a locked month refuses the recalculation too.
core::Status LuongThang::TinhLai()
{
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    for (int row = 0; row < int(m_sheet.rows.size()); ++row) {
        compute(row, true, true);
        m_sheet.rows[size_t(row)].changed = true;
    }
    totals();
    return {};
}

QString LuongThang::cellName(int row, const QString &item) const
{
    const PayRow &r = m_sheet.rows[size_t(row)];
    const QString name = r.hoTen.trimmed();
    return s("Lương tháng %1/%2 của %3, khoản %4")
        .arg(m_thang)
        .arg(m_nam)
        .arg(name.isEmpty() ? r.mahs : name, item);
}

// Writes one changed row inside the caller's transaction. The first loop merges the row: typed
// cells keep the sheet's amount, other input cells take what is stored now, and the formulas are
// then evaluated over the mix. The second loop writes typed cells and differing computed ones. If
// this user typed 500 in one item while another user stored 200 in a second, the formulas see 500
// and 200, and the second item is not written. The first conflict ends the row with an error.
core::Status LuongThang::saveRow(int row, const StoredCells &now)
{
    const PayRow &r = m_sheet.rows[size_t(row)];
    const QString &mahs = r.mahs;
    // Start rows are keyed by the staff number in upper case, so every lookup has to convert it
    // the same way.
    const StartRow start = m_start.value(mahs.toUpper());
    // An item without a start value counts as having started at 0, so a shown 0 there is no
    // typing.
    const auto startValue = [&start](size_t c) { return c < start.values.size() ? start.values[c] : 0.0; };
    const auto keyOf = [&](const QString &loai) -> core::RowKey {
        return {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), m_nam}, {QStringLiteral("thang"), m_thang},
                {QStringLiteral("loai"), loai}};
    };
    // The row as stored now, with the user's typing over it, computed again (column c = item c - 1).
    const size_t count = m_sheet.items.size();
    std::vector<double> values(count + 1, 0.0);
    std::vector<bool> typed(count, false);
    for (size_t c = 0; c < count; ++c) {
        const double shown = r.amount(int(c));
        if (m_sheet.isComputed(int(c))) {
            values[c + 1] = shown;
        } else if (shown != startValue(c)) {
            // Typed means different from the start amount, not merely touched: a cell set back to
            // its start amount takes the next branch and follows what is stored now.
            values[c + 1] = shown;
            typed[c] = true;
        } else {
            values[c + 1] = now.value(cellKey(mahs, m_sheet.items[c].code)).amount;
        }
    }
    // Has to wait until every input slot is filled, because a formula may read any column of the
    // merged row.
    evaluateRow(values, mahs, true);
    for (size_t c = 0; c < count; ++c) {
        const QString &loai = m_sheet.items[c].code;
        const QString key = cellKey(mahs, loai);
        core::RowStamp read;
        double target = values[c + 1];
        if (typed[c]) {
            // The stamp of the load, not the one just read: with the fresh stamp, another user's
            // change to this same cell would be overwritten without notice.
            read = m_stored.value(key).stamp;
        } else if (m_sheet.isComputed(int(c))) {
            // Stored as the sheet shows it; written only where the stored amount differs.
            target = core::generalNumber(target).toDouble();
            const StoredCell current = now.value(key);
            // Skips a computed cell that is already right: stored 1200 against 1200, or no row
            // against 0. A row that exists without an amount is still written. A stored 0 against
            // 0 is skipped too, and the cleanup of zero rows in SaveLuongThang removes it.
            if (current.stamp.exists() ? current.hasAmount && current.amount == target : target == 0)
                continue;
            // A computed amount follows from the inputs and may replace whatever is stored, so the
            // fresh stamp is the right one here.
            read = current.stamp;
        } else {
            // An input the user did not type belongs to whoever stored it, and its row is left
            // alone.
            continue;
        }
        const QVariantMap amount {{QStringLiteral("maBL"), m_sheet.templateCode}, {QStringLiteral("SoTien"), target}};
        // An amount of 0 is not stored as a row: the cell's row is removed instead.
        auto written = writeCell(m_db, keyOf(loai), amount, target == 0, read, m_user);
        if (!written.ok())
            return written.error();
        if (!written.value())
            return changedRefusal(m_db, cellName(row, m_sheet.items[c].caption), keyOf(loai));
    }
    // The note has a row of its own under payNoteKey and is checked against the stamp of the load,
    // like a typed amount. A note of blanks only removes that row.
    if (r.note != start.note) {
        auto written = writeCell(m_db, keyOf(payNoteKey()), {{QStringLiteral("Ghichu"), r.note}},
                                 r.note.trimmed().isEmpty(), m_stored.value(cellKey(mahs, payNoteKey())).stamp, m_user);
        if (!written.ok())
            return written.error();
        if (!written.value())
            return changedRefusal(m_db, cellName(row, s("Ghi chú")), keyOf(payNoteKey()));
    }
    return {};
}

// Remembers which cells the user typed, so that a retry of the same draft can be compared with
// what an earlier attempt stored. Keys add up over failed attempts on purpose. Suppose 500 was
// typed over 300 and stored, but the save reported an error; if the user then sets the cell back
// to 300, it no longer differs from its start, yet its key is still here and the stored 500 is
// reported.
void LuongThang::noteAttempt()
{
    for (const PayRow &r : m_sheet.rows) {
        if (!r.changed)
            continue;
        const StartRow start = m_start.value(r.mahs.toUpper());
        for (size_t c = 0; c < m_sheet.items.size(); ++c) {
            const double before = c < start.values.size() ? start.values[c] : 0.0;
            // Computed cells are left out, since they are no typing of the user and would only
            // repeat the differences of their inputs.
            if (!m_sheet.isComputed(int(c)) && r.amount(int(c)) != before)
                m_attempted.insert(cellKey(r.mahs, m_sheet.items[c].code));
        }
        if (r.note != start.note)
            m_attempted.insert(cellKey(r.mahs, payNoteKey()));
    }
}

// Lists the remembered cells whose stored content differs from the sheet, each with the stored and
// the shown value. All rows are searched, not just changed ones, because the remembered keys
// decide what counts.
core::DraftDifferences LuongThang::draftDifferences(const StoredCells &now) const
{
    core::DraftDifferences differences;
    for (const PayRow &r : m_sheet.rows) {
        const QString who = r.hoTen.trimmed().isEmpty() ? r.mahs : r.hoTen.trimmed();
        for (size_t c = 0; c < m_sheet.items.size(); ++c) {
            const QString key = cellKey(r.mahs, m_sheet.items[c].code);
            if (!m_attempted.contains(key))
                continue;
            const StoredCell stored = now.value(key);
            // No row and a row without an amount both count as 0, so a cell the user cleared
            // matches a row that the earlier save removed.
            const double storedAmount = stored.hasAmount ? stored.amount : 0.0;
            if (!core::sameMoney(storedAmount, r.amount(int(c))))
                differences.append({who + QStringLiteral(", ") + m_sheet.items[c].caption,
                                    core::formatNumber(storedAmount, payCashFormat()),
                                    core::formatNumber(r.amount(int(c)), payCashFormat())});
        }
        const QString noteKey = cellKey(r.mahs, payNoteKey());
        if (m_attempted.contains(noteKey))
            core::noteDifference(differences, who + s(", Ghi chú"), now.value(noteKey).note, r.note);
    }
    return differences;
}

// Makes the snapshot taken at the draft check the new starting point of the changed rows. Stamps
// and start amounts come from the snapshot, untouched inputs take its amounts, and typed cells
// keep what the sheet shows. With 500 stored and 300 typed, the start becomes 500, so the next
// save sees 300 as typing over a row whose stamp it knows. The rows stay marked as changed for
// that save.
void LuongThang::takeStoredAsLoaded()
{
    // The snapshot is kept only when there are differences. Going on without one would find no key
    // in it and drop the stamps of every changed row.
    if (m_differences.isEmpty())
        return;
    for (int row = 0; row < int(m_sheet.rows.size()); ++row) {
        PayRow &r = m_sheet.rows[size_t(row)];
        if (!r.changed)
            continue;
        StartRow &start = m_start[r.mahs.toUpper()];
        start.values.assign(m_sheet.items.size(), 0.0);
        // Runs one step past the last item; that extra step handles the note, which is stored as a
        // row beside the amounts.
        for (size_t c = 0; c <= m_sheet.items.size(); ++c) {
            const bool note = c == m_sheet.items.size();
            const QString key = cellKey(r.mahs, note ? payNoteKey() : m_sheet.items[c].code);
            const auto found = m_storedAtDraft.constFind(key);
            const bool stored = found != m_storedAtDraft.constEnd();
            if (stored)
                m_stored.insert(key, found.value());
            else
                m_stored.remove(key);
            const bool typed = m_attempted.contains(key);
            if (note) {
                start.note = stored ? found.value().note : QString();
                if (!typed)
                    r.note = start.note;
                continue;
            }
            // An absent amount stays apart from 0: the cell is left empty, while the start value
            // compared by later saves becomes 0.
            const std::optional<double> amount =
                stored && found.value().hasAmount ? std::optional<double>(found.value().amount) : std::nullopt;
            start.values[c] = amount.value_or(0.0);
            if (!typed && !m_sheet.isComputed(int(c)))
                r.amounts[c] = amount;
        }
        // Follows the loop over the cells because the computed columns depend on the inputs just
        // replaced.
        compute(row, true, false);
    }
    totals();
    // The three belong to one draft check and are dropped together, so a second call returns at
    // once.
    m_attempted.clear();
    m_differences.clear();
    m_storedAtDraft.clear();
}

// Stores the changed rows in one transaction; every refusal leaves before the commit. A caller
// that retries passes the same draft key: if that key is already stored, nothing is written and
// success is returned with m_savedBefore set and any differences listed. Success alone therefore
// does not mean that this call wrote something. An empty key switches the draft handling off.
core::Status LuongThang::SaveLuongThang(core::ProgressSink *progress, const QString &draftKey)
{
    m_savedBefore = false;
    m_differences.clear();
    if (!m_sheet.loaded || m_sheet.rows.empty())
        return {};
    // A column that cannot be computed holds stale amounts: they are not stored as this month's.
    if (!m_formulas.faults().empty())
        return core::Error {0, columnFaultsText()};
    const int rows = int(m_sheet.rows.size());
    // The notes as typed are checked before anything is written; the row named is the staff member's number.
    const core::TextField noteField {s("Ghi chú"), 0, true};
    for (int row = 0; row < rows; ++row)
        if (m_sheet.rows[size_t(row)].changed)
            if (core::Status typed = core::CheckInputText(m_sheet.rows[size_t(row)].note, noteField, row + 1); !typed.ok())
                return typed;
    // Done ahead of the transaction, so the typing is remembered even if a later step fails or the
    // commit's answer is lost.
    if (!draftKey.isEmpty())
        noteAttempt();
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    if (core::Status locked = lockPayMonth(m_db, m_thang, m_nam); !locked.ok())
        return locked;
    // Looked up once the month's writers are in turn: a save of the draft still under way on the server is over.
    if (!draftKey.isEmpty()) {
        auto stored = draftStored(m_db, draftKey);
        if (!stored.ok())
            return stored.error();
        if (stored.value()) {
            // Nothing is written: the month holds the draft's earlier save, and what it holds otherwise than the
            // sheet's typing is for the user to choose.
            auto now = readStored(m_unit, m_thang, m_nam);
            if (!now.ok())
                return now.error();
            m_savedBefore = true;
            m_differences = draftDifferences(now.value());
            // The comparison above has to come first, because the map is moved from here.
            // takeStoredAsLoaded later relies on this copy.
            if (!m_differences.isEmpty())
                m_storedAtDraft = std::move(now.value());
            return {};
        }
    }
    // The lock is read inside the transaction that writes.
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    // Read after the month's lock is held, so the rows are merged with the last writer's amounts
    // and not with those of the load.
    auto now = readStored(m_unit, m_thang, m_nam);
    if (!now.ok())
        return now.error();
    // Created after the checks that may refuse, so no progressEnd is sent for a window that was
    // never started.
    ProgressEnd ending {progress};
    if (progress)
        progress->progressStart(rows, QString());
    for (int row = 0; row < rows; ++row) {
        // Unchanged rows are counted as well, because the total announced is the number of all
        // rows.
        if (progress)
            progress->progressStep(row + 1, rows, QString());
        if (!m_sheet.rows[size_t(row)].changed)
            continue;
        // One refused cell gives up the whole save, the rows written before it included.
        if (core::Status saved = saveRow(row, now.value()); !saved.ok())
            return saved;
    }
    // Zero amounts of the saved unit and month only; note rows keep SoTien NULL and stay.
    auto zero = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE nam = :n AND thang = :t AND SoTien = 0"
                                         " AND ")
                              + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                          core::withCodeRange({{QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}},
                                              u"unit", m_unit));
    if (!zero.ok())
        return zero.error();
    // What the saved rows hold now, read before another writer of the month can come in.
    auto stored = readStored(m_unit, m_thang, m_nam);
    if (!stored.ok())
        return stored.error();
    // The key is stored in the same transaction as the amounts. Written separately, it could claim
    // a save that never happened, or be missing after one that did.
    if (!draftKey.isEmpty()) {
        auto kept = m_db.exec(QStringLiteral("INSERT INTO udeDraftSave (DraftKey, Kind, DocRef, NguoiLuu, NgayLuu)"
                                             " VALUES (:key, :kind, :ref, :by, :at)"),
                              {{QStringLiteral(":key"), draftKey},
                               {QStringLiteral(":kind"), kDraftKind},
                               {QStringLiteral(":ref"), QStringLiteral("%1/%2/%3").arg(m_unit).arg(m_thang).arg(m_nam)},
                               {QStringLiteral(":by"), m_user},
                               {QStringLiteral(":at"), core::now()}});
        if (!kept.ok())
            return kept.error();
    }
    if (core::Status done = tx.commit(); !done.ok())
        return done;
    // Waits for the commit: until then the remembered typing is still needed to compare a retry.
    m_attempted.clear();

    // The saved rows hold what is stored (another user's amounts of the row included) and take its stamps; the
    // other rows keep the stamps of their load.
    for (int row = 0; row < rows; ++row) {
        PayRow &r = m_sheet.rows[size_t(row)];
        if (!r.changed)
            continue;
        for (size_t c = 0; c <= m_sheet.items.size(); ++c) {
            const bool note = c == m_sheet.items.size();
            const QString key = cellKey(r.mahs, note ? payNoteKey() : m_sheet.items[c].code);
            const auto found = stored.value().constFind(key);
            if (found == stored.value().constEnd())
                m_stored.remove(key);
            else
                m_stored.insert(key, found.value());
            if (note) {
                r.note = found == stored.value().constEnd() ? QString() : found.value().note;
            } else if (!m_sheet.items[c].cash) {
                // Items flagged as cash keep the sheet's amount and take only the stamp above. For
                // the others, a missing row empties an amount that is not 0, while a shown 0 stays
                // as it is.
                if (found != stored.value().constEnd())
                    r.amounts[c] = found.value().amount;
                else if (r.amount(int(c)) != 0)
                    r.amounts[c].reset();
            }
        }
        rememberRow(row);
        r.changed = false;
    }
    totals();
    return {};
}

// Replaces the month's rows of the loaded staff with those of the month before. Amounts are copied
// as stored, without computing, and only for the items of the current sheet. A staff member
// without rows in the earlier month ends up with none. The sheet in memory and its stamps are not
// refreshed here, so they no longer describe the table after success.
core::Status LuongThang::ChuyenThangTruoc(core::ProgressSink *progress)
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    int prevThang = 0;
    int prevNam = 0;
    previousMonth(m_thang, m_nam, prevThang, prevNam);
    auto source = m_db.query(QStringLiteral("SELECT mahs, loai, SoTien, Ghichu FROM kvLuongThang"
                                            " WHERE nam = :n AND thang = :t AND ")
                                 + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                             core::withCodeRange({{QStringLiteral(":n"), prevNam}, {QStringLiteral(":t"), prevThang}},
                                                 u"unit", m_unit));
    if (!source.ok())
        return source.error();
    // Item first, staff number second, all in upper case; the lookup below has to join them in the
    // same order. Should two source rows share a key, the later one wins.
    QHash<QString, int> rowOf; // upper(loai + mahs) -> row of the source
    for (int i = 0; i < source.value().size(); ++i)
        rowOf.insert((source.value().text(i, QStringLiteral("loai")) + source.value().text(i, QStringLiteral("mahs"))).toUpper(), i);

    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    if (core::Status locked = lockPayMonth(m_db, m_thang, m_nam); !locked.ok())
        return locked;
    // A replaced row goes on counting its writes, so that a sheet that read it before notices.
    auto replaced = readStored(m_unit, m_thang, m_nam);
    if (!replaced.ok())
        return replaced.error();
    // The stamp's time: the server's on PostgreSQL.
    core::Params stamp;
    // Yields the SQL text for the time, which is joined into the statement; a parameter that text
    // needs is put into stamp and merged into each row's values.
    const QString at = core::stampTime(m_db, stamp, QStringLiteral(":at"));
    ProgressEnd ending {progress};
    const QStringList staff = loadedStaff();
    if (progress)
        progress->progressStart(int(staff.size()), QString());
    int step = 0;
    for (const QString &mahs : staff) {
        if (progress)
            progress->progressStep(++step, int(staff.size()), QString());
        // Clears every item of the person, also those the source month lacks. The versions needed
        // for the new rows were read before this, since they cannot be looked up afterwards.
        auto cleared = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE mahs = :m AND nam = :n AND thang = :t"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}});
        if (!cleared.ok())
            return cleared.error();
        for (size_t c = 0; c <= m_sheet.items.size(); ++c) {
            const bool note = c == m_sheet.items.size();
            const QString loai = note ? payNoteKey() : m_sheet.items[c].code;
            const auto found = rowOf.constFind((loai + mahs).toUpper());
            if (found == rowOf.constEnd())
                continue;
            const core::QueryResult &q = source.value();
            const core::RowStamp before = replaced.value().value(cellKey(mahs, loai)).stamp;
            // A row that stood at version 4 comes back as 5, so a sheet still holding 4 is
            // refused; restarting the count could bring an old number round again.
            const qint64 version = before.exists() ? before.version + 1 : core::addedVersion();
            // Typed nulls keep the two kinds of row apart: an amount row has no note, and the note
            // row has neither template nor amount. The template is the current sheet's, not the
            // one of the source month.
            core::Params values {{QStringLiteral(":ver"), version},
                                 {QStringLiteral(":by"), m_user},
                                 {QStringLiteral(":m"), mahs},
                                 {QStringLiteral(":n"), m_nam},
                                 {QStringLiteral(":t"), m_thang},
                                 {QStringLiteral(":l"), loai},
                                 {QStringLiteral(":bl"), note ? QVariant(QMetaType::fromType<QString>()) : QVariant(m_sheet.templateCode)},
                                 {QStringLiteral(":s"), note ? QVariant(QMetaType::fromType<double>()) : q.value(found.value(), QStringLiteral("SoTien"))},
                                 {QStringLiteral(":g"), note ? q.value(found.value(), QStringLiteral("Ghichu")) : QVariant(QMetaType::fromType<QString>())}};
            values.insert(stamp);
            auto added = m_db.exec(QStringLiteral("INSERT INTO kvLuongThang (mahs, nam, thang, loai, maBL, SoTien,"
                                                  " Ghichu, rowver, nguoisua, ngaysua)"
                                                  " VALUES (:m, :n, :t, :l, :bl, :s, :g, :ver, :by, ")
                                       + at + QLatin1Char(')'),
                                   values);
            if (!added.ok())
                return added.error();
        }
    }
    return tx.commit();
}

// Deletes the unit's month only if each stored row is still at the version the sheet read. The
// lock is read directly rather than through refuseWrite, so that the refusal can speak of
// deleting.
core::Status LuongThang::XoaLuongThang()
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    auto locked = isPayMonthLocked(m_db, m_thang, m_nam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, s("Lương tháng này đã khóa. Không thể xóa được")};
    if (core::Status waited = lockPayMonth(m_db, m_thang, m_nam); !waited.ok())
        return waited;
    // Every row as the sheet read it: one changed or added since keeps the month.
    core::Lookups names(m_db);
    auto gone = core::deleteAsRead(
        m_db, kTable, QStringLiteral("mahs, loai"),
        QStringLiteral("nam = :n AND thang = :t AND ") + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
        core::withCodeRange({{QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}}, u"unit", m_unit),
        [this](const core::QueryResult &r, int i) {
            // Gives the version the sheet knows for the row; -1 marks a row it never read, such as
            // one added since the load.
            const auto read = m_stored.constFind(
                cellKey(r.text(i, QStringLiteral("mahs")), r.text(i, QStringLiteral("loai"))));
            return read == m_stored.constEnd() ? qint64(-1) : read->stamp.version;
        },
        [this, &names](const core::QueryResult &r, int i) -> QString {
            // Names are looked up in the database because the row in the way may belong to someone
            // the sheet does not show. Where a lookup finds no name, the bare code is used.
            const QString mahs = r.text(i, QStringLiteral("mahs"));
            const QString loai = r.text(i, QStringLiteral("loai"));
            const QString name = names.GetHoTenGV(mahs).trimmed();
            const QString item = loai.compare(payNoteKey(), Qt::CaseInsensitive) == 0 ? s("Ghi chú")
                                                                                       : names.GetTenTieuThuc(loai).trimmed();
            return s("Lương tháng %1/%2 của %3, khoản %4")
                .arg(m_thang)
                .arg(m_nam)
                .arg(name.isEmpty() ? mahs : name, item.isEmpty() ? loai : item);
        });
    if (!gone.ok())
        return gone.error();
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    // Emptied only once the deletion is committed; after a failure the stamps still match the rows
    // that remain.
    m_stored.clear();
    return {};
}

// Copies one cell into the same column of all rows below it. With five rows, copying from index 2
// fills 3 and 4; from the last row nothing changes.
core::Status LuongThang::CopyDown(int row, int item)
{
    if (!m_sheet.loaded || row < 0 || row >= int(m_sheet.rows.size()) || item < 0
        || item >= int(m_sheet.items.size()))
        return core::Error {0, s("xác định ô (cell) để Copy")};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    // An empty cell is copied as empty, so it clears the cells below and does not write 0 into
    // them.
    const std::optional<double> amount = m_sheet.rows[size_t(row)].amounts[size_t(item)];
    for (int r = row + 1; r < int(m_sheet.rows.size()); ++r) {
        m_sheet.rows[size_t(r)].amounts[size_t(item)] = amount;
        compute(r, true, true);
        m_sheet.rows[size_t(r)].changed = true;
    }
    totals();
    return {};
}

// Empties one column in memory; the table follows with the next save.
core::Status LuongThang::XoaCot(int item)
{
    if (item < 0 || item >= int(m_sheet.items.size()))
        return core::Error {0, s("Chọn một cột lương để xóa")};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    for (int r = 0; r < int(m_sheet.rows.size()); ++r) {
        PayRow &row = m_sheet.rows[size_t(r)];
        // A row already empty in this column is not marked as changed, which keeps it out of the
        // next save.
        if (!row.amounts[size_t(item)])
            continue;
        row.amounts[size_t(item)].reset();
        compute(r, true, true);
        row.changed = true;
    }
    totals();
    return {};
}

} // namespace payroll
