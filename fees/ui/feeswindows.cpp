/*
 * Ties the command keys of the fee windows to the code that opens them. registerFeeWindows checks
 * the hooks first, then adds the handlers one after another. Each handler captures the host by
 * reference and, where its window takes hooks, a copy of its own, so the argument may go once
 * registration is done. A handler returns a default Status whatever happens in its window.
 */
#include "fees/ui/feeswindows.h"

#include "fees/quyenthu.h"
#include "fees/ui/HP_TKquyen.h"
#include "fees/ui/HP_Thang.h"
#include "fees/ui/HP_Thang_Nam.h"
#include "fees/ui/HP_Thang_Thang.h"
#include "fees/ui/HP_udeMucHP.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThongKeHP.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/TXe_Thang.h"
#include "fees/ui/udeThuHocPhi_tuychon.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace fees {

// An empty std::function tests as false, so this shows only that a target was assigned. An empty
// list means the hooks are complete.
QStringList FeeWindowHooks::missing() const
{
    QStringList out;
    if (!statusChecks)
        out << QStringLiteral("statusChecks");
    if (!addClipHS)
        out << QStringLiteral("addClipHS");
    if (!basket)
        out << QStringLiteral("basket");
    if (!showStatement)
        out << QStringLiteral("showStatement");
    return out;
}

// The hook is called unchecked, so pass hooks that missing() reports as complete.
void addToBasket(const FeeWindowHooks &hooks, const QStringList &codes)
{
    // The flag is true for the last index only: three codes give false, false, true. An empty list
    // makes no call, so nothing is refreshed either.
    for (qsizetype i = 0; i < codes.size(); ++i)
        hooks.addClipHS(codes.at(i), i + 1 == codes.size());
}

core::Status registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks)
{
    // Has to stay ahead of the first add, or a refusal would leave some keys registered.
    const core::Status complete = shell::requireHooks("FeeWindowHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    // Three keys share one handler; the context is the only argument to open that can differ
    // between them.
    registry.add({QStringLiteral("ql_xe"), QStringLiteral("ql_an"), QStringLiteral("ql_dplop")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     TXe_Thang::open(host, hooks, context);
                     return {};
                 });
    registry.add(QStringLiteral("sys_hocphi"), [&host](const shell::CommandContext &) -> core::Status {
        HP_udeMucHP::open(host, shell::hostWindowOf(host));
        return {};
    });
    registry.add(QStringLiteral("ql_dmso"), [&host](const shell::CommandContext &) -> core::Status {
        HP_udeQuyenThu::open(host, shell::hostWindowOf(host));
        return {};
    });
    // The key is a shared constant, not a literal. The result of choose is dropped on purpose, so
    // the returned Status says nothing about a choice.
    registry.add(quyenthu::kChooseBookKey, [&host](const shell::CommandContext &context) -> core::Status {
        (void)HP_udeQuyenThu::choose(host, shell::hostWindowOf(host), context.argument);
        return {};
    });
    registry.add(QStringLiteral("ql_thang"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_Thang::open(host, hooks, context);
        return {};
    });
    registry.add(QStringLiteral("ql_thang_nam"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_Thang_Nam::open(host, hooks, context);
        return {};
    });
    registry.add(QStringLiteral("ql_thang_thang"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_Thang_Thang::open(host, hooks, context);
        return {};
    });
    registry.add(QStringLiteral("ql_hocphi"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_udeThuHocPhi::openSingle(host, hooks, context);
        return {};
    });
    registry.add(QStringLiteral("sys_tt"), [&host](const shell::CommandContext &) -> core::Status {
        udeThuHocPhi_tuychon::open(host, shell::hostWindowOf(host));
        return {};
    });
    registry.add(QStringLiteral("ql_phieu"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_udeThuHocPhi_TK::openSingle(host, hooks, context);
        return {};
    });
    registry.add(QStringLiteral("ql_so"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_TKquyen::openSingle(host, hooks, context);
        return {};
    });
    // Takes the context but no hooks, unlike the other openSingle windows.
    registry.add(QStringLiteral("rep_TKHP"), [&host](const shell::CommandContext &context) -> core::Status {
        HP_udeThongKeHP::openSingle(host, context);
        return {};
    });
    return {};
}

} // namespace fees
