/*
 * Keeps command handlers in a hash by key and knows which keys the main dispatch recognises.
 * Subsystems fill the hash through add; CommandRouter looks a key up with find and runs the
 * handler it gets. The two fixed key lists stand apart from the hash: they tell what a key without
 * a handler means, a window not built yet or nothing at all.
 */
#include "shell/commandregistry.h"

#include <algorithm>

namespace shell {

core::Status requireHooks(const char *hooksName, const QStringList &missing)
{
    if (missing.isEmpty())
        return {};
    // One arg call fills both places in a single pass, so a percent sign in a name is not taken
    // for a place marker. With a and b missing, the text ends in "thiếu a, b".
    return core::Error {-1, QStringLiteral("Chưa nối đủ %1: thiếu %2")
                                .arg(QLatin1String(hooksName), missing.join(QStringLiteral(", ")))};
}

void CommandRegistry::add(const QString &key, CommandHandler handler)
{
    m_handlers.insert(key, std::move(handler));
}

// Each key gets its own copy of the handler; a handler shared by several keys can tell them apart
// by the context's key.
void CommandRegistry::add(std::initializer_list<QString> keys, const CommandHandler &handler)
{
    for (const QString &key : keys)
        m_handlers.insert(key, handler);
}

void CommandRegistry::remove(const QString &key)
{
    m_handlers.remove(key);
}

// The pointer aims into the hash and holds only until the next add or remove, so use it at once
// and do not store it.
const CommandHandler *CommandRegistry::find(const QString &key) const
{
    const auto it = m_handlers.constFind(key);
    return it == m_handlers.cend() ? nullptr : &it.value();
}

QStringList CommandRegistry::keys() const
{
    QStringList keys = m_handlers.keys();
    // QHash gives its keys in no fixed order, so sorting is what makes the result repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

const QStringList &CommandRegistry::dispatchKeys()
{
    static const QStringList keys {
        // payroll
        QStringLiteral("luong_tk"), QStringLiteral("luong_email"), QStringLiteral("luong_thang"),
        QStringLiteral("luong_congthuc"), QStringLiteral("luong_dn"),
        // monthly services, cards
        QStringLiteral("ql_xe"), QStringLiteral("ql_an"), QStringLiteral("ql_dplop"), QStringLiteral("ql_the"),
        QStringLiteral("clip_the"),
        // backup and help
        QStringLiteral("help_bk"), QStringLiteral("help_help"), QStringLiteral("dbzip"),
        QStringLiteral("help_about"), QStringLiteral("help_site"), QStringLiteral("help_panel"),
        QStringLiteral("help_find"),
        // fees
        QStringLiteral("ql_dmso"), QStringLiteral("sys_tt"), QStringLiteral("rep_TKHP"),
        QStringLiteral("ql_thang_thang"), QStringLiteral("ql_thang_nam"), QStringLiteral("ql_thang"),
        QStringLiteral("hp_kt"), QStringLiteral("sys_hocphi"), QStringLiteral("ql_hocphi"),
        QStringLiteral("ql_phieu"), QStringLiteral("ql_so"),
        // cash book and stock
        QStringLiteral("nb_dm"), QStringLiteral("nb_quy"), QStringLiteral("nb_thu"), QStringLiteral("nb_chi"),
        QStringLiteral("dp_nxt"), QStringLiteral("dp_ke"), QStringLiteral("dp_ma"), QStringLiteral("dp_nhap"),
        QStringLiteral("dp_xuat"),
        // records
        QStringLiteral("ql_canbo"), QStringLiteral("ql_doitac"), QStringLiteral("ql_loplist"),
        QStringLiteral("ql_uutien"), QStringLiteral("ql_sv"), QStringLiteral("xt_hs"),
        QStringLiteral("sys_data"), QStringLiteral("sys_format"),
        // administration
        QStringLiteral("sys_pass"), QStringLiteral("sys_exit"), QStringLiteral("sys_user"),
        QStringLiteral("sys_gd"), QStringLiteral("sys_gs"), QStringLiteral("sys_option"),
        // basket, windows
        QStringLiteral("toclipd"), QStringLiteral("toclipall"), QStringLiteral("closeform"),
        QStringLiteral("closewin"),
    };
    return keys;
}

bool CommandRegistry::isDispatchKey(const QString &key)
{
    // The comparison is case-sensitive: "rep_TKHP" is a dispatch key, "rep_tkhp" is not.
    return dispatchKeys().contains(key);
}

// None of these keys is in dispatchKeys, so DoMainMenu ends without a notice when one of them has
// no handler.
bool CommandRegistry::isNoOpKey(const QString &key)
{
    static const QStringList keys {
        QStringLiteral("sys_dp"), QStringLiteral("ql_hocphilop"), QStringLiteral("rep_tim"),
        QStringLiteral("rep_rpt"), QStringLiteral("rep_uutien"), QStringLiteral("nguoidung"),
    };
    return keys.contains(key);
}

} // namespace shell
