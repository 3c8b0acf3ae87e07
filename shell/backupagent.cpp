/*
 * Carries a backup request through shared udeConfig rows, so the asking side and the agent meet
 * only in the database. The request row goes from "1" to "3" in claim, then to "2" or "0" in
 * runOnce, while resetStaleClaim turns an abandoned "3" into "0". runOnce is one complete round,
 * and its order matters because each step relies on the state the step before it left in the rows.
 */
#include "shell/backupagent.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"

namespace shell {

bool BackupRequestState::running() const
{
    // Text such as " 3 " or "3.0" counts as running too, while the SQL of claim and
    // resetStaleClaim matches the exact text '3'. Text that is no number gives false.
    bool number = false;
    const double value = request.trimmed().toDouble(&number);
    return number && value == 3;
}

core::Result<BackupRequestState> ReadBackupRequest(core::Database &db)
{
    core::Config config(db, QString());
    BackupRequestState state;
    auto accepts = config.GetConfigShared(backuprows::kAccepts, QStringLiteral("0"));
    if (!accepts.ok())
        return accepts.error();
    state.accepting = accepts.value() == QStringLiteral("1");
    auto request = config.GetConfigShared(backuprows::kRequest, QStringLiteral("0"));
    if (!request.ok())
        return request.error();
    state.request = request.value();
    auto last = config.GetConfigShared(backuprows::kLast, QStringLiteral("Chưa xác đinh"));
    if (!last.ok())
        return last.error();
    state.last = last.value();
    return state;
}

core::Status RequestServerBackup(core::Database &db, const QString &account)
{
    return core::Config(db, QString()).SaveConfigShared(backuprows::kRequest, QStringLiteral("1"), account);
}

BackupAgent::BackupAgent(core::Database &db, QString folder, BackupOptions options)
    : m_db(db)
    , m_folder(std::move(folder))
    , m_options(std::move(options))
{
}

core::Status BackupAgent::announce()
{
    return core::Config(m_db, QString()).SaveConfigShared(backuprows::kAccepts, QStringLiteral("1"));
}

namespace {

QString claimStamp(const QDateTime &when)
{
    // UTC, fixed width and largest unit first make text order equal time order: "T09:59:59" sorts
    // before "T10:00:00". resetStaleClaim compares these stamps as strings, so the format must
    // keep that property.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

core::Result<bool> BackupAgent::claim()
{
    // The claim and its time go together, so a "3" always has the time it was taken.
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started().error();
    // The test for '1' and the write of '3' are one statement, so the number of changed rows tells
    // who won: an agent that comes second finds no '1' and changes nothing.
    auto claimed = m_db.exec(QStringLiteral("UPDATE udeConfig SET VarValue = '3' "
                                            "WHERE lower(VarName) = lower(:k) AND VarValue = '1'"),
                             {{QStringLiteral("k"), backuprows::kRequest}});
    if (!claimed.ok())
        return claimed.error();
    if (claimed.value() != 1)
        return false;
    if (auto st = core::Config(m_db, QString()).SaveConfigShared(backuprows::kClaimed,
                                                                 claimStamp(core::now()));
        !st.ok())
        return st.error();
    if (auto st = tx.commit(); !st.ok())
        return st.error();
    return true;
}

core::Result<bool> BackupAgent::resetStaleClaim()
{
    // One statement: a claim renewed meanwhile by another agent carries a fresh time and stays.
    const QString cutoff = claimStamp(core::now().addSecs(-m_staleAfterSeconds));
    // NOT EXISTS also holds when the claim time row is missing, so a '3' without a time is reset
    // instead of blocking requests for good.
    auto reset = m_db.exec(QStringLiteral("UPDATE udeConfig SET VarValue = '0' "
                                          "WHERE lower(VarName) = lower(:k) AND VarValue = '3' AND NOT EXISTS ("
                                          "SELECT 1 FROM udeConfig c WHERE lower(c.VarName) = lower(:t)"
                                          " AND c.VarValue") + m_db.dialect().collateBinary()
                               + QStringLiteral(" >= :cutoff)"),
                           {{QStringLiteral("k"), backuprows::kRequest},
                            {QStringLiteral("t"), backuprows::kClaimed},
                            {QStringLiteral("cutoff"), cutoff}});
    if (!reset.ok())
        return reset.error();
    return reset.value() == 1;
}

core::Result<bool> BackupAgent::runOnce()
{
    m_lastError.clear();
    if (auto reset = resetStaleClaim(); !reset.ok())
        return reset.error();
    if (auto st = announce(); !st.ok())
        return st.error();
    auto claimed = claim();
    // Passes on both outcomes as they are: the error, or false when no request was taken.
    if (!claimed.ok() || !claimed.value())
        return claimed;

    core::Config config(m_db, QString());
    auto made = BackupDatabase(m_db, m_folder, false, m_options);
    // A failed copy is not an error of this call: the row is answered "0", the result is false,
    // and lastError tells it apart from a round without a request.
    if (!made.ok()) {
        m_lastError = made.error().message;
        if (auto st = config.SaveConfigShared(backuprows::kRequest, QStringLiteral("0")); !st.ok())
            return st.error();
        return false;
    }
    const QString when = core::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The time is saved before the "2", so whoever sees "2" finds the new time in place. If either
    // write fails the row stays "3" until resetStaleClaim frees it.
    if (auto st = config.SaveConfigShared(backuprows::kLast, when); !st.ok())
        return st.error();
    if (auto st = config.SaveConfigShared(backuprows::kRequest, QStringLiteral("2")); !st.ok())
        return st.error();
    return true;
}

} // namespace shell
