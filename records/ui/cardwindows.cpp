/*
 * Registers the commands for the discount list and the student cards, once the hooks they call are
 * known to be present. Two keys share the card handler, which turns the key into a source of
 * students, fetches their list and passes it to showCards with the date line. Each handler holds
 * its own copy of the hooks but only a reference to the host.
 */
#include "records/ui/cardwindows.h"

#include "core/database.h"
#include "core/recordfilter.h"
#include "records/ui/TheSVNew.h"
#include "records/ui/UdeListUuTien.h"
#include "shell/basket.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

QStringList CardWindowHooks::missing() const
{
    QStringList out;
    for (const QString &name : students.missing())
        out << QStringLiteral("students.") + name;
    if (!dateLine)
        out << QStringLiteral("dateLine");
    return out;
}

core::Status registerCardWindows(shell::CommandRegistry &registry, shell::FormHost &host, CardWindowHooks hooks)
{
    const core::Status complete = shell::requireHooks("CardWindowHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    registry.add(QStringLiteral("ql_uutien"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        UdeListUuTien::open(host, hooks.students, context);
        return {};
    });
    registry.add({QStringLiteral("ql_the"), QStringLiteral("clip_the")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     const bool basket = context.key == QLatin1String("clip_the");
                     // Built on each run, so the status checks in force at that moment apply, not
                     // those at registration.
                     const core::RecordCondition status =
                         core::GetDieuKienHoSoSV(host.database().dialect(), hooks.students.statusChecks(), QString());
                     // Only clip_the reads the basket; ql_the passes an empty code list. The unit
                     // code goes along in both cases.
                     const QStringList codes = basket ? *hooks.students.basket() : QStringList();
                     auto list = shell::GetMaHSList(host.database(), basket ? 4 : 1, QString(), codes,
                                                    shell::StudentCondition {status.sql, status.params},
                                                    context.unitCode);
                     if (!list.ok())
                         return list.error();
                     return showCards(host, list.value(), hooks.dateLine());
                 });
    return {};
}

} // namespace records
