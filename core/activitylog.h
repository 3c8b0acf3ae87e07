#pragma once

#include <QDateTime>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {

class Database;

// Writes the activity log udeGiamSat: one row per recorded action, stamped with the server's time as
// "dd/MM/yyyy HH:mm:ss", the logged-in account, "<computer>/Ver: <version>" and the IP address.
// Texts are Unicode as given (never converted again). Writing never yields to the event loop and never
// shows anything: a failure is returned to the caller, which goes on with the action being logged.
class ActivityLog
{
public:
    explicit ActivityLog(Database &db);

    void setAccount(const QString &account) { m_account = account; }
    const QString &account() const { return m_account; }
    // The computer column, "<computer name>/Ver: <version>".
    QString computerText() const;

    Status GhiGiamSat(const QString &noiDung);
    // The same with the time read before by lineTime(), e.g. ahead of a lock the line is written under.
    Status GhiGiamSat(const QString &noiDung, const QString &when);
    // The insert of that line, its values bound into params under their own names: for a caller that sends it
    // within a statement of its own on this log's connection (writesThrough).
    QString lineInsert(Params &params, const QString &noiDung, const QString &when) const;
    bool writesThrough(const Database &db) const { return &m_db == &db; }
    // A line's time: the server's, or the workstation's clock when the server gives none.
    QString lineTime();
    // The server's time as "dd/MM/yyyy HH:mm:ss"; the workstation's clock when the server gives none.
    Result<QString> GetServerTime();

    static QString formatTime(const QDateTime &t);
    // A button's or menu item's caption as a line names it: without its access-key mark ("&Lưu" -> "Lưu";
    // "&&" stands for a written "&").
    static QString caption(const QString &text);

private:
    Database &m_db;
    QString m_account;
    QString m_computer;
    QString m_ip;
};

} // namespace core
