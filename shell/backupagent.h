#pragma once

#include <QString>

#include "core/result.h"
#include "shell/backup.h"

namespace core {
class Database;
} // namespace core

namespace shell {

// The three shared udeConfig rows through which a workstation asks the backup agent for a backup.
namespace backuprows {
inline const QString kAccepts = QStringLiteral("NhanYeuCauBackup"); // "1": the agent takes requests
inline const QString kRequest = QStringLiteral("YeuCauBackup");     // "1" asked, "3" running, "2" done, "0" failed/idle
inline const QString kLast = QStringLiteral("backupGanNhat");       // time of the last backup, as text
inline const QString kClaimed = QStringLiteral("YeuCauBackupLuc");  // the agent's own: UTC time of the last claim
} // namespace backuprows

struct BackupRequestState
{
    bool accepting = false;     // "NhanYeuCauBackup" is "1"
    QString request;            // "YeuCauBackup", "0" when missing
    QString last;               // "backupGanNhat", "Chưa xác đinh" when missing
    bool running() const;       // request read as a number equals 3
};

core::Result<BackupRequestState> ReadBackupRequest(core::Database &db);
// Writes "YeuCauBackup" = "1" with the account as its caption.
core::Status RequestServerBackup(core::Database &db, const QString &account);

// The non-interactive backup mode run by a timer on the server: it keeps "NhanYeuCauBackup" at "1", claims a
// waiting request by one atomic update ("1" to "3", so two running agents never both take it), backs up
// into its folder and answers "2" with the time in "backupGanNhat", or "0" on failure. A claim older than the
// time limit was left by an interrupted round: the next round answers it "0", so the request can be made again.
class BackupAgent
{
public:
    static constexpr int kStaleClaimSeconds = 2 * 3600;

    BackupAgent(core::Database &db, QString folder, BackupOptions options = {});

    core::Status announce();             // "NhanYeuCauBackup" = "1"
    core::Result<bool> claim();          // true when this agent took the waiting request
    // "3" claimed longer ago than the limit (or with no claim time) becomes "0"; true when it was reset.
    core::Result<bool> resetStaleClaim();
    void setStaleAfter(int seconds) { m_staleAfterSeconds = seconds; }
    // reset a stale claim, announce, claim, and when claimed back up and answer. True when a backup was made.
    core::Result<bool> runOnce();
    const QString &lastError() const { return m_lastError; }

private:
    core::Database &m_db;
    QString m_folder;
    BackupOptions m_options;
    QString m_lastError;
    int m_staleAfterSeconds = kStaleClaimSeconds;
};

} // namespace shell
