/*
 * Creates a BEFORE trigger that raises an error for matching rows, in the SQL dialect of the
 * connected engine, with the arguments put into the text as they are.
 */
#include "tests/shell/failtrigger.h"

#include "core/database.h"

namespace shell_test {

core::Status addFailingTrigger(core::Database &db, const QString &table, const QString &event, const QString &condition)
{
    // One name per table and event, so a second call for the same pair hits an existing name and
    // returns that error.
    const QString name = QStringLiteral("fail_") + table.toLower() + QLatin1Char('_') + event.toLower();
    if (db.engine() == core::Engine::Sqlite) {
        auto made = db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                                           "BEGIN SELECT RAISE(ABORT, 'test failure'); END")
                                .arg(name, event, table, condition));
        if (!made.ok())
            return made.error();
        return {};
    }
    // The function must exist before the trigger that calls it. A DELETE has no NEW row, and
    // returning null would silently skip it.
    auto function = db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                                           "IF %2 THEN RAISE EXCEPTION 'test failure'; END IF; "
                                           "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $f$")
                                .arg(name, condition));
    if (!function.ok())
        return function.error();
    auto trigger = db.exec(
        QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event, table));
    if (!trigger.ok())
        return trigger.error();
    return {};
}

} // namespace shell_test
