/*
 * Registers the commands that open the records windows. The handlers run later and hold the form
 * host by reference, so the host must outlive the registry's use of them.
 */
#include "records/ui/recordswindows.h"

#include "records/ui/udeFormat.h"
#include "records/ui/udeListLop.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

void registerRecordsWindows(shell::CommandRegistry &registry, shell::FormHost &host)
{
    // Five commands share one window; vChucNangOf() derives its mode from the command key, so a
    // key added here must be one it understands.
    registry.add({QStringLiteral("sys_data"), QStringLiteral("luong_dn"), QStringLiteral("nb_dm"),
                  QStringLiteral("dp_ma"), QStringLiteral("hp_kt")},
                 [&host](const shell::CommandContext &context) -> core::Status {
                     udeTieuThuc::open(host, shell::hostWindowOf(host), context, udeTieuThuc::vChucNangOf(context.key));
                     return {};
                 });
    registry.add(QStringLiteral("ql_loplist"), [&host](const shell::CommandContext &context) -> core::Status {
        udeListLop::open(host, context);
        return {};
    });
    registry.add(QStringLiteral("sys_format"), [&host](const shell::CommandContext &context) -> core::Status {
        udeFormat::open(host, context);
        return {};
    });
}

} // namespace records
