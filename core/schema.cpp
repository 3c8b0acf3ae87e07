/*
 * Brings a database's schema up to date by running numbered DDL steps in rising order and
 * recording each in tamivo_schema. applyMigrations compares the highest recorded version with the
 * last entry of allMigrations, then gives each later step a transaction of its own: take the lock,
 * check that the step is still undone, run its statements through runStatement, record the
 * version, commit. A step and its record thus commit together, and a run that stops on an error
 * keeps the steps committed before it, so the next run goes on from there.
 */
#include "core/schema.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/database.h"
#include "core/migrations/migrations.h"

namespace core {

namespace {

const QString kVersionTable = QStringLiteral("tamivo_schema");

// Runs one statement of a migration. A statement marked for the other engine is passed over with
// success, so that the migration goes on to its next one.
Status runStatement(Database &db, const QString &statement)
{
    QString sql = statement.trimmed();
    const bool lite = db.engine() == Engine::Sqlite;
    if (sql.startsWith(QStringLiteral("@sqlite "))) {
        if (!lite)
            return {};
        // 8 is the length of the marker with its space, as 4 is for "@pg " below: expandDdl gets
        // the bare DDL.
        sql = sql.mid(8);
    } else if (sql.startsWith(QStringLiteral("@pg "))) {
        if (lite)
            return {};
        sql = sql.mid(4);
    }
    auto r = db.exec(db.dialect().expandDdl(sql));
    // The message quotes the start of the statement without its marker and with its tokens
    // unexpanded, so that it can be searched for in the migration.
    if (!r.ok())
        return Error {r.error().code, r.error().message + QStringLiteral("\n") + sql.left(200)};
    return {};
}

} // namespace

const std::vector<Migration> &allMigrations()
{
    // Versions must rise down this table, as latestSchemaVersion takes the last entry for the
    // highest. Gaps are allowed, but a new step needs a number above the last: applyMigrations
    // passes over whatever is not above the recorded maximum, so a step 45 added now would not run
    // on a database at 48.
    static const std::vector<Migration> all = {
        {1, "foundation", &migrations::m001Foundation},
        {2, "records", &migrations::m002Records},
        {3, "fees", &migrations::m003Fees},
        {4, "metadata", &migrations::m004Metadata},
        {5, "fee setup", &migrations::m005FeeSetup},
        {6, "rooms and layouts", &migrations::m006RoomsLayouts},
        {9, "service posting", &migrations::m009ServicePosting},
        {10, "receipts", &migrations::m010Receipts},
        {12, "cash book code", &migrations::m012CashBookCode},
        {13, "list templates", &migrations::m013ListTemplates},
        {19, "saved lists", &migrations::m019SavedLists},
        {20, "debt view", &migrations::m020DebtView},
        {21, "invoice layouts", &migrations::m021InvoiceLayouts},
        {22, "partners", &migrations::m022Partners},
        {23, "cards and diplomas", &migrations::m023CardsDiplomas},
        {24, "stock", &migrations::m024Stock},
        {25, "cash vouchers", &migrations::m025CashVouchers},
        {28, "payroll", &migrations::m028Payroll},
        {29, "voucher numbers", &migrations::m029VoucherNumbers},
        {30, "list indexes", &migrations::m030ListIndexes},
        {31, "row versions", &migrations::m031RowVersions},
        {32, "receipt books", &migrations::m032ReceiptBooks},
        {33, "debt sums", &migrations::m033DebtSums},
        {34, "draft keys", &migrations::m034DraftKeys},
        {35, "cash person name", &migrations::m035CashPersonName},
        {36, "debt sums of the server", &migrations::m036DebtSumsPg},
        {37, "receipt line amounts", &migrations::m037ReceiptLineAmounts},
        {38, "cash book order", &migrations::m038CashBookOrder},
        {41, "stock balance sums", &migrations::m041StockBalanceSums},
        {42, "cashier names", &migrations::m042CashierNames},
        {43, "cash book reads", &migrations::m043CashBookReads},
        {44, "receipt year list", &migrations::m044ReceiptYearList},
        {47, "charges by month", &migrations::m047ChargesByMonth},
        {48, "cash by month", &migrations::m048CashByMonth},
    };
    return all;
}

int latestSchemaVersion()
{
    return allMigrations().back().version;
}

Result<int> schemaVersion(Database &db)
{
    // Read from the catalogue, never created here: a role with data rights alone must be able to ask.
    const QString exists = db.engine() == Engine::Sqlite
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'tamivo_schema'")
        : QStringLiteral("SELECT CASE WHEN to_regclass('tamivo_schema') IS NULL THEN 0 ELSE 1 END");
    auto found = db.scalar(exists);
    if (!found.ok())
        return found.error();
    // Answered before the next query, which would fail on a missing table.
    if (found.value().toInt() == 0)
        return 0;
    // The table may exist without rows, as when the very first migration failed; MAX is then NULL
    // and COALESCE makes it 0.
    auto v = db.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM tamivo_schema"));
    if (!v.ok())
        return v.error();
    return v.value().toInt();
}

Result<int> applyMigrations(Database &db)
{
    auto current = schemaVersion(db);
    if (!current.ok())
        return current.error();
    // Greater than covers a database already migrated by a newer program: it is left as it is.
    if (current.value() >= latestSchemaVersion())
        return 0;
    // Made ahead of the loop, because each transaction there queries this table before its
    // migration's first statement.
    auto made = db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tamivo_schema (version INTEGER PRIMARY KEY, "
                                       "name TEXT NOT NULL, applied TEXT)"));
    if (!made.ok())
        return made.error();
    int applied = 0;
    for (const Migration &m : allMigrations()) {
        // current was read before any lock, so it only rules out steps surely done; the count
        // inside the transaction decides the rest. A database at 43 goes through 44, 47 and 48,
        // and the call returns 3 if no other workstation took one of them.
        if (m.version <= current.value())
            continue;
        Transaction tx(db);
        if (!tx.started().ok())
            return tx.started().error();
        // A migration may build an index over a large table: it runs as long as a report may.
        if (Status longer = db.allowLongStatements(); !longer.ok())
            return longer.error();
        if (db.engine() == Engine::Postgres) {
            // The lock belongs to the transaction: PostgreSQL releases it at commit or rollback.
            // Workstations wait for one another only if they ask for the same number.
            auto lock = db.query(QStringLiteral("SELECT pg_advisory_xact_lock(52110)"));
            if (!lock.ok())
                return lock.error();
        } else {
            // Take SQLite's write lock before reading the version again.
            auto touch = db.exec(QStringLiteral("UPDATE tamivo_schema SET name = name WHERE 0 = 1"));
            if (!touch.ok())
                return touch.error();
        }
        // Asked once the lock is held: before it, the count could miss a row that another
        // workstation was about to commit, and the step would run twice.
        auto done = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tamivo_schema WHERE version = :v"),
                              {{QStringLiteral(":v"), m.version}});
        if (!done.ok())
            return done.error();
        if (done.value().toInt() > 0)
            continue; // another workstation applied it meanwhile
        for (const QString &statement : m.statements()) {
            Status st = runStatement(db, statement);
            // The arg with two texts fills %2 and %3 in one pass, so a percent sign and digit
            // inside the database's message are not taken for a place to fill.
            if (!st.ok())
                return Error {st.error().code, QStringLiteral("migration %1 (%2): %3")
                                                   .arg(m.version)
                                                   .arg(QString::fromLatin1(m.name), st.error().message)};
        }
        // Must stay in the transaction of the statements: recorded apart, a step could be marked
        // done without its tables, or run again over tables already there.
        auto rec = db.exec(QStringLiteral("INSERT INTO tamivo_schema (version, name, applied) VALUES (:v, :n, :t)"),
                           {{QStringLiteral(":v"), m.version},
                            {QStringLiteral(":n"), QString::fromLatin1(m.name)},
                            {QStringLiteral(":t"), core::now().toString(Qt::ISODate)}});
        if (!rec.ok())
            return rec.error();
        Status committed = tx.commit();
        if (!committed.ok())
            return committed.error();
        ++applied;
    }
    return applied;
}

} // namespace core
