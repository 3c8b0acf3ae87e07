#include "stock_cash/ui/stockcashwindows.h"

#include <QPointer>

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_Soquy.h"

namespace stock_cash {

void registerStockCashWindows(shell::CommandRegistry &registry, shell::FormHost &host, QWidget *mainWindow)
{
    QPointer<QWidget> owner(mainWindow);
    for (const auto &[key, kind] : {std::pair {"nb_thu", 0}, std::pair {"nb_chi", 1}}) {
        const int cashKind = kind;
        registry.add(QString::fromLatin1(key),
                     [&host, owner, cashKind](const shell::CommandContext &context) -> core::Status {
                         NB_ListThuChi::openList(host, owner.data(), context, cashKind);
                         return {};
                     });
    }
    registry.add(QStringLiteral("nb_quy"), [&host](const shell::CommandContext &context) -> core::Status {
        NB_Soquy::openSingle(host, context);
        return {};
    });
}

} // namespace stock_cash
