#include "records/ui/cardwindows.h"

#include "core/recordfilter.h"
#include "records/ui/TheSVNew.h"
#include "records/ui/UdeListUuTien.h"
#include "shell/basket.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

void registerCardWindows(shell::CommandRegistry &registry, shell::FormHost &host, CardWindowHooks hooks)
{
    registry.add(QStringLiteral("ql_uutien"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        UdeListUuTien::open(host, hooks.students, context);
        return {};
    });
    registry.add({QStringLiteral("ql_the"), QStringLiteral("clip_the")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     const bool basket = context.key == QLatin1String("clip_the");
                     const core::RecordCondition status = core::GetDieuKienHoSoSV(
                         hooks.students.statusChecks ? hooks.students.statusChecks() : core::StatusChecks {},
                         QString());
                     QStringList codes;
                     if (basket && hooks.students.basket) {
                         if (const QStringList *list = hooks.students.basket())
                             codes = *list;
                     }
                     auto list = shell::GetMaHSList(host.database(), basket ? 4 : 1, QString(), codes,
                                                    shell::StudentCondition {status.sql, status.params},
                                                    context.unitCode);
                     if (!list.ok())
                         return list.error();
                     return showCards(host, list.value(), hooks.dateLine ? hooks.dateLine() : QString());
                 });
}

} // namespace records
