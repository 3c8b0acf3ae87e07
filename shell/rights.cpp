/*
 * Decides whether a command, tool or grid action may run, by testing the bits of a rights word.
 * The free functions hold the bit tests and key lists and need no database; Rights adds the reads
 * from udeRights. checkCommand goes from the administrator-only test through the accountRight test
 * to GetRight, which also records the word that CurrentRights() returns.
 */
#include "shell/rights.h"

#include "core/database.h"
#include "core/identity.h"

namespace shell {

bool hasRights(int rights, int needed)
{
    // One matching bit is not enough: rights 10 meets needed 8, but fails needed 12 because 10 &
    // 12 is 8.
    return (rights & needed) == needed;
}

bool toolAllowed(int rights, int needed, bool isAdmin)
{
    return isAdmin || needed == 0 || hasRights(rights, needed);
}

bool buttonEnabled(int rights, int itemRight)
{
    return hasRights(rights, itemRight);
}

bool gridEditable(int rights)
{
    return (rights & RightBit::Edit) != 0;
}

bool gridCopyable(int rights)
{
    return (rights & RightBit::Print) != 0;
}

bool isAlwaysAllowed(const QString &key)
{
    static const QStringList fixed {
        QStringLiteral("help_bk"),   QStringLiteral("thongbao"),  QStringLiteral("nguoidung"),
        QStringLiteral("help_panel"), QStringLiteral("sys_pass"), QStringLiteral("sys_exit"),
        QStringLiteral("help_help"), QStringLiteral("help_site"), QStringLiteral("help_about"),
        // closing a window needs no right
        QStringLiteral("closeform"), QStringLiteral("closewin"),
    };
    // The prefix admits keys such as clipsel and clipselall without listing them. Both tests are
    // case-sensitive.
    return key.startsWith(QStringLiteral("clip")) || fixed.contains(key);
}

bool isAdminOnly(const QString &key)
{
    return key == QStringLiteral("sys_user");
}

int gridCommandNeeds(const QString &gridKey)
{
    // The grid menu greys these out and the command checks them again where it runs. Whatever takes the list
    // out of the window (export, statistics, templates) or writes a layout the list is printed or shown with
    // is "print and export" as much as printing is.
    static const QStringList printing {QStringLiteral("g_print"), QStringLiteral("g_clipboard"),
                                       QStringLiteral("g_excel"), QStringLiteral("g_tk"),
                                       QStringLiteral("g_mau"),   QStringLiteral("g_save"),
                                       QStringLiteral("g_rpt")};
    return printing.contains(gridKey) ? RightBit::Print : 0;
}

int rightsNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    // QChar::isDigit also accepts digits of other scripts; the range test keeps the scan to ASCII
    // ones.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    bool ok = false;
    // Only the scanned prefix is converted. A lone sign, a text without leading digits or a number
    // beyond 64 bits fails here and counts as no rights.
    const qlonglong value = t.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(value);
}

bool usesGrantedRights(const core::CurrentUser &user)
{
    // An accountRight of blanks alone counts as empty.
    return !user.accountRight.trimmed().isEmpty();
}

QString scopeUnitCode(const core::CurrentUser &user)
{
    return user.rightScope.size() == 3 ? user.rightScope : QString();
}

Rights::Rights(core::Database &db, const core::CurrentUser &user)
    : m_db(db)
    , m_user(user)
{
}

core::Result<int> Rights::rightsOf(core::Database &db, const QString &staffCode, const QString &key)
{
    auto rows = db.query(QStringLiteral("SELECT quyen FROM udeRights WHERE mahs = :mahs AND menukey = :key"),
                         {{QStringLiteral(":mahs"), staffCode}, {QStringLiteral(":key"), key}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return 0;
    return rightsNumber(rows.value().text(0, QStringLiteral("quyen")));
}

core::Result<int> Rights::rightsFor(const QString &key) const
{
    if (m_user.isAdmin)
        return kAdminRights;
    return rightsOf(m_db, m_user.staffCode, key);
}

core::Result<int> Rights::GetRight(const QString &key)
{
    // When the read fails, m_currentRights keeps the value of the last successful call.
    auto rights = rightsFor(key);
    if (!rights.ok())
        return rights;
    m_currentRights = rights.value();
    return rights;
}

core::Result<CommandAccess> Rights::checkCommand(const QString &key)
{
    CommandAccess access;
    if (isAdminOnly(key)) {
        // Disabling the tool is not enough: a shortcut or a stale pop-up still reaches the dispatch.
        access.allowed = m_user.isAdmin;
        access.rights = m_user.isAdmin ? kAdminRights : 0;
        return access;
    }
    const bool always = isAlwaysAllowed(key);
    if (!usesGrantedRights(m_user)) {
        access.allowed = always;
        // This returns before any query, so access.rights stays 0 and CurrentRights() keeps its
        // earlier value.
        return access;
    }
    // Always-allowed keys are read as well, so the caller gets their rights word; a failed read
    // therefore stops them too.
    auto rights = GetRight(key);
    if (!rights.ok())
        return rights.error();
    access.rights = rights.value();
    // An always-allowed key passes even when its word is 0; another key needs at least one bit,
    // whichever it is.
    access.allowed = always || access.rights != 0;
    return access;
}

} // namespace shell
