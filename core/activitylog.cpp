/*
 * Writes activity log rows over one borrowed database connection, which must outlive the log
 * object. The computer name and IP address are taken once at construction, while the account is
 * whatever was last set when a row is built. Both ways of writing a line end in lineInsert, which
 * binds the values and returns the matching SQL.
 */
#include "core/activitylog.h"

#include "core/appinfo.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/machine.h"

namespace core {

ActivityLog::ActivityLog(Database &db)
    : m_db(db)
    , m_computer(GetTenMay())
    , m_ip(GetIPAddress())
{
}

QString ActivityLog::computerText() const
{
    return m_computer + QStringLiteral("/Ver: ") + AppVersion;
}

QString ActivityLog::formatTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

Result<QString> ActivityLog::GetServerTime()
{
    auto t = GetServerDate(m_db);
    if (!t.ok())
        return t.error();
    return formatTime(t.value());
}

QString ActivityLog::lineTime()
{
    auto t = GetServerDate(m_db);
    // A failed server read is not passed on, so the line still gets a time.
    return formatTime(t.ok() ? t.value() : core::now());
}

QString ActivityLog::caption(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A single mark is dropped, even at the end of the text. For a pair, ++i steps over the
        // second mark so that it cannot start another: "A && &B" gives "A & B".
        if (text.at(i) != QLatin1Char('&'))
            out += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            out += text.at(++i);
    }
    return out;
}

Status ActivityLog::GhiGiamSat(const QString &noiDung)
{
    return GhiGiamSat(noiDung, lineTime());
}

Status ActivityLog::GhiGiamSat(const QString &noiDung, const QString &when)
{
    Params params;
    const QString sql = lineInsert(params, noiDung, when);
    if (auto r = m_db.exec(sql, params); !r.ok())
        return r.error();
    return {};
}

QString ActivityLog::lineInsert(Params &params, const QString &noiDung, const QString &when) const
{
    // The log_ prefix keeps these names apart from the caller's own parameters in the same
    // statement.
    params.insert(QStringLiteral(":log_ngay"), when);
    params.insert(QStringLiteral(":log_noidung"), noiDung);
    params.insert(QStringLiteral(":log_nguoidung"), m_account);
    params.insert(QStringLiteral(":log_maytinh"), computerText());
    params.insert(QStringLiteral(":log_ip"), m_ip);
    return QStringLiteral("INSERT INTO udeGiamSat (ngay, NoiDung, Nguoidung, maytinh, IP) "
                          "VALUES (:log_ngay, :log_noidung, :log_nguoidung, :log_maytinh, :log_ip)");
}

} // namespace core
