#include "records/ui/recordswindows.h"

#include <QPointer>
#include <QTreeWidget>

#include "records/ui/udeFormat.h"
#include "records/ui/udeListLop.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

void registerRecordsWindows(shell::CommandRegistry &registry, shell::FormHost &host, QWidget *mainWindow,
                            QTreeWidget *orgTree)
{
    QPointer<QWidget> owner(mainWindow);
    QPointer<QTreeWidget> tree(orgTree);
    registry.add({QStringLiteral("sys_data"), QStringLiteral("luong_dn"), QStringLiteral("nb_dm"),
                  QStringLiteral("dp_ma"), QStringLiteral("hp_kt")},
                 [&host, owner](const shell::CommandContext &context) -> core::Status {
                     udeTieuThuc::open(host, owner.data(), context, udeTieuThuc::vChucNangOf(context.key));
                     return {};
                 });
    registry.add(QStringLiteral("ql_loplist"), [&host, tree](const shell::CommandContext &context) -> core::Status {
        udeListLop::open(host, tree.data(), context);
        return {};
    });
    registry.add(QStringLiteral("sys_format"), [&host](const shell::CommandContext &context) -> core::Status {
        udeFormat::open(host, context);
        return {};
    });
}

} // namespace records
