/*
 * Binds the stock and cash command keys to functions that open the matching window in the host.
 * Registration only stores the lambdas; a window is opened when the registry later runs one, and
 * the command's context is passed on to it. They hold host by reference, so it has to stay alive
 * as long as they can run.
 */
#include "stock_cash/ui/stockcashwindows.h"

#include <array>
#include <memory>

#include <QPointer>

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/DP_HangNhap_BangKe.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/DP_listNhapXuat.h"

namespace stock_cash {

void registerStockCashWindows(shell::CommandRegistry &registry, shell::FormHost &host)
{
    for (const auto &[key, kind] : {std::pair {"nb_thu", CashKind::Receipt}, std::pair {"nb_chi", CashKind::Payment}}) {
        // C++17 does not let a lambda capture a structured binding directly, hence the plain copy,
        // which also outlives the loop's pair.
        const CashKind cashKind = kind;
        registry.add(QString::fromLatin1(key),
                     [&host, cashKind](const shell::CommandContext &context) -> core::Status {
                         NB_ListThuChi::openList(host, shell::hostWindowOf(host), context, cashKind);
                         return {};
                     });
    }
    registry.add(QStringLiteral("nb_quy"), [&host](const shell::CommandContext &context) -> core::Status {
        NB_Soquy::openSingle(host, context);
        return {};
    });
    // One open list of each kind per main window: a second command brings it forward.
    auto lists = std::make_shared<std::array<QPointer<DP_listNhapXuat>, 2>>();
    registry.add({QStringLiteral("dp_nhap"), QStringLiteral("dp_xuat")},
                 [&host, lists](const shell::CommandContext &context) -> core::Status {
                     // dp_xuat uses slot 1 and dp_nhap slot 0. The shared array keeps the slots
                     // between commands, and a QPointer turns null by itself once its window is
                     // destroyed.
                     DP_listNhapXuat::open(host, (*lists)[context.key == QStringLiteral("dp_xuat") ? 1 : 0], context);
                     return {};
                 });
    registry.add(QStringLiteral("dp_nxt"), [&host](const shell::CommandContext &context) -> core::Status {
        DP_NhapXuatTon::openSingle(host, context);
        return {};
    });
    registry.add(QStringLiteral("dp_ke"), [&host](const shell::CommandContext &context) -> core::Status {
        DP_HangNhap_BangKe::openSingle(host, context);
        return {};
    });
}

} // namespace stock_cash
