/*
 * Checks the path from an SQL statement to the notice that windows receive about changed data.
 * tablesWrittenBy picks the written tables out of the statement text, a map turns tables into
 * ChangeKind values, and the Database hands the collected kinds to its listener once the outermost
 * transaction commits. One test compares that map with the tables of the real schema, so that the
 * two cannot drift apart. The fixture runs the database tests on each engine from testEngines().
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QSet>

#include "core/database.h"
#include "core/tablechanges.h"
#include "tests/support/testdb.h"

namespace {

using core::Change;
using core::ChangeKind;

TEST(TableChanges, StatementsNameTheTablesTheyWrite)
{
    struct Case
    {
        const char *sql;
        // Expected in lower case however the statement spells them, and in the order in which they
        // appear in its text.
        std::vector<const char *> tables;
    };
    // Several rows hold a word that looks like a write but is not one: FOR UPDATE on a select, DO
    // UPDATE SET after a conflict, and update or delete inside a string literal. Tables that are
    // merely read, in a join, a subquery or the SELECT of an INSERT, are left out. A schema prefix
    // and quotes are stripped, so "public"."udeMucHP" gives udemuchp. ALTER, DROP and TRUNCATE
    // count as writes, CREATE INDEX does not.
    const Case cases[] {
        {"SELECT * FROM udeHocPhi WHERE ID = :id FOR UPDATE", {}},
        {"  select h.ID from udeHocPhi h join (select 1) x on 1 = 1", {}},
        {"WITH t AS (SELECT MaHS FROM udeHosoSV) SELECT * FROM t", {}},
        {"PRAGMA journal_mode", {}},
        {"CREATE INDEX udeHocPhi_mahs ON udeHocPhi (mahs)", {}},
        {"INSERT INTO udeHocPhi (mahs) VALUES (:m) RETURNING ID", {"udehocphi"}},
        {"insert or replace into udeConfig (VarName) values (:n)", {"udeconfig"}},
        {"INSERT INTO kvCT_NhapXuat (mavt) SELECT mavt FROM kvCT_NhapXuat WHERE maphieu = :p", {"kvct_nhapxuat"}},
        {"UPDATE udeHosoSV SET MaHS = :new WHERE MaHS = :old", {"udehososv"}},
        {"UPDATE OR IGNORE udeLop SET tenlop = :t", {"udelop"}},
        {"update \"public\".\"udeMucHP\" set sotien = 1 from udeNganh n where n.manganh = udeMucHP.manganh",
         {"udemuchp"}},
        {"DELETE FROM ONLY kvPhieuThuChi WHERE idNX IN (SELECT ID FROM kvPhieuNhapXuat)", {"kvphieuthuchi"}},
        {"INSERT INTO udeConfig (VarName, VarValue) VALUES (:n, :v) ON CONFLICT ((lower(VarName))) DO UPDATE SET "
         "VarValue = excluded.VarValue",
         {"udeconfig"}},
        {"WITH logged AS (INSERT INTO udeGiamSat (NoiDung) VALUES (:t)) INSERT INTO udeChitietHP (MaHS) VALUES (:m)",
         {"udegiamsat", "udechitiethp"}},
        {"WITH gone AS (DELETE FROM udeHocPhiThang WHERE MaHS = :m RETURNING *) SELECT COUNT(*) FROM gone",
         {"udehocphithang"}},
        {"INSERT INTO udeGiamSat (NoiDung) VALUES ('update udeHocPhi set; delete from udeLop')", {"udegiamsat"}},
        {"-- a note\nDELETE FROM udeHosoGV WHERE mahs = :m", {"udehosogv"}},
        {"ALTER TABLE udeHosoSV ADD COLUMN ThueXe INTEGER", {"udehososv"}},
        {"DROP TABLE IF EXISTS kivThueXeThang", {"kivthuexethang"}},
        {"TRUNCATE kvLuongThang", {"kvluongthang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList tables;
        for (const char *table : c.tables)
            tables << QString::fromLatin1(table);
        // Compares whole lists, so a wrong order or a table named twice fails too.
        EXPECT_EQ(core::tablesWrittenBy(QString::fromUtf8(c.sql)), tables);
    }
    // A statement across tables has every kind its tables are, each once.
    EXPECT_EQ(core::changeKindsWrittenBy(QStringLiteral("WITH moved AS (UPDATE kvPhieuNhapXuat SET MaKh = :n) "
                                                         "UPDATE kvCT_NhapXuat SET MaKh = :n")),
              (QList<ChangeKind> {ChangeKind::GoodsReceipt, ChangeKind::GoodsIssue}));
}

class TableChangesTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Built here and not in a constructor, where GoogleTest's ASSERT macros cannot be used. If
    // this one fails, the test body is not run.
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }

    // The tables of the migrated schema, in lower case.
    QSet<QString> schemaTables()
    {
        // Each engine lists its tables in its own catalogue. The filters drop SQLite's internal
        // tables on one side, and views and other schemas on the other.
        const QString sql = db().engine() == core::Engine::Sqlite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
            : QStringLiteral("SELECT table_name AS name FROM information_schema.tables"
                             " WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
        auto rows = db().query(sql);
        // ASSERT cannot be used in a function that returns a value, so a failed query goes on from
        // here. That is why the loop tests rows.ok() before it touches the value.
        EXPECT_TRUE(rows.ok());
        QSet<QString> tables;
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            tables.insert(rows.value().text(i, 0).toLower());
        return tables;
    }

    std::unique_ptr<testing_support::TestDatabase> t;
};

// Every table of the schema is what some window lists, or named as one nobody lists: a new table that money or a
// list reads cannot be written without its windows hearing of it.
TEST_P(TableChangesTest, EveryTableOfTheSchemaHasItsKindsOrIsNamedAsListedByNone)
{
    const QSet<QString> tables = schemaTables();
    // Guards against a catalogue query that finds too little: with few tables, the loop over the
    // schema below would pass while checking almost nothing.
    ASSERT_GT(tables.size(), 30);
    QSet<QString> mapped;
    std::set<ChangeKind> reached;
    // First direction, from the map to the schema: an entry needs at least one kind and an
    // existing table, so a renamed or dropped table shows up here. The kinds found are gathered in
    // reached for the last check.
    for (const QString &table : core::tablesWithKinds()) {
        mapped.insert(table.toLower());
        const QList<ChangeKind> kinds = core::changeKindsOf(table);
        EXPECT_FALSE(kinds.isEmpty()) << table.toStdString();
        reached.insert(kinds.begin(), kinds.end());
        EXPECT_TRUE(tables.contains(table.toLower()))
            << "the map names a table the schema lacks: " << table.toStdString();
    }
    QSet<QString> unlisted;
    // Second direction: the tables nobody lists must exist as well, and must not be in the map, or
    // it would be unclear whether writing them is announced.
    for (const QString &table : core::tablesWithoutListeners()) {
        unlisted.insert(table.toLower());
        EXPECT_TRUE(tables.contains(table.toLower())) << "named without listeners but not the schema's: "
                                                      << table.toStdString();
        EXPECT_FALSE(mapped.contains(table.toLower())) << "both mapped and without listeners: " << table.toStdString();
        EXPECT_TRUE(core::changeKindsOf(table).isEmpty());
    }
    // Third direction, from the schema back: with the checks above, each table must be in exactly
    // one of the two lists. Names are compared in lower case on both sides, since the engines may
    // report them differently.
    for (const QString &table : tables)
        EXPECT_TRUE(mapped.contains(table) || unlisted.contains(table))
            << "a table with no kind: add it to the map of core/tablechanges.cpp, or to the tables no window lists: "
            << table.toStdString();
    // Each kind a window can listen for is written by some table.
    for (ChangeKind kind : {ChangeKind::Receipt, ChangeKind::ReceiptBook, ChangeKind::Student, ChangeKind::Class,
                            ChangeKind::Staff, ChangeKind::FeeLevel, ChangeKind::Charge, ChangeKind::Service,
                            ChangeKind::CashReceipt, ChangeKind::CashPayment, ChangeKind::GoodsReceipt,
                            ChangeKind::GoodsIssue, ChangeKind::PaySheet, ChangeKind::PayTemplate,
                            ChangeKind::Catalogue})
        EXPECT_TRUE(reached.count(kind) == 1) << int(kind);
}

// The statements a transaction ran name the kinds it wrote: told once each after the outermost commit, nothing
// for a rollback, for a write of no row or for a table no window lists; a write outside a transaction at once.
TEST_P(TableChangesTest, TheTablesATransactionWroteAreAnnouncedByTheirKinds)
{
    // One element for each call of the listener. In the expected values the outer list therefore
    // counts announcements, and the inner one holds the changes told together.
    QList<core::Changes> heard;
    db().setChangeListener([&](const core::Changes &changes) { heard << changes; });
    // A failed ASSERT leaves only this lambda, not the calling one, so the later statements of a
    // case still run.
    const auto run = [&](const QString &sql, const core::Params &params = {}) {
        auto done = db().exec(sql, params);
        ASSERT_TRUE(done.ok()) << done.error().detail.toStdString();
    };
    const auto p = [](const char *name, const QVariant &value) {
        return core::Params {{QString::fromLatin1(name), value}};
    };
    const QString addStudent = QStringLiteral("INSERT INTO udeHosoSV (MaHS, HoTen) VALUES (:m, 'A')");
    const QString moveStudent = QStringLiteral("UPDATE udeHosoSV SET MaHS = :new WHERE MaHS = :old");
    const QString moveCharges = QStringLiteral("UPDATE udeHocPhiThang SET MaHS = :new WHERE MaHS = :old");
    const QString log = QStringLiteral("INSERT INTO udeGiamSat (NoiDung) VALUES (:t)");
    // Renames the student number that the first case inserts. The same values serve both the
    // charges and the student row.
    const core::Params move {{QStringLiteral(":new"), QStringLiteral("010101010102")},
                             {QStringLiteral(":old"), QStringLiteral("010101010101")}};
    struct Case
    {
        const char *name;
        std::function<void()> write;
        QList<core::Changes> expected;
    };
    // The cases share one database and depend on their order. The first leaves the student as
    // 010101010102 and the second moves that number on to 010101010103; without that row its
    // update would touch nothing and Student would be missing from its result.
    const Case cases[] {
        {"a student added, his charges moved, logged: the student once",
         [&] {
             core::Transaction tx(db());
             run(addStudent, p(":m", QStringLiteral("010101010101")));
             // An explicit note carries a row number, here 7, while a change found from a
             // statement has 0. The two differ and are both kept, in the order they arose.
             db().noteChange(ChangeKind::Student, 7);
             // No charge exists yet, so this updates no row and Charge is absent from the expected
             // list.
             run(moveCharges, move);
             // Writes the student table a second time, which must not add a second entry with
             // number 0.
             run(moveStudent, move);
             run(log, p(":t", QStringLiteral("x")));
             EXPECT_TRUE(heard.isEmpty()) << "told before the commit";
             ASSERT_TRUE(tx.commit().ok());
         },
         {{Change {ChangeKind::Student, 0}, Change {ChangeKind::Student, 7}}}},
        {"a write across tables in a nested transaction: every kind, at the outer commit",
         [&] {
             core::Transaction outer(db());
             {
                 core::Transaction inner(db());
                 run(QStringLiteral("INSERT INTO udeHocPhiThang (MaHS, Thang, Nam, Loai, SoTien) "
                                    "VALUES ('010101010102', 9, 2026, 'HP', 1)"));
                 // The expected list has both CashReceipt and CashPayment for this one row: the
                 // kind follows from the table, not from the value in Thu.
                 run(QStringLiteral("INSERT INTO kvPhieuThuChi (maKH, SoTien, Thu) VALUES ('010101010102', 1, 1)"));
                 // Committing the inner transaction only passes its kinds to the outer one;
                 // nothing may be heard until outer commits.
                 ASSERT_TRUE(inner.commit().ok());
             }
             EXPECT_TRUE(heard.isEmpty()) << "told at the inner commit";
             run(moveStudent, {{QStringLiteral(":new"), QStringLiteral("010101010103")},
                               {QStringLiteral(":old"), QStringLiteral("010101010102")}});
             ASSERT_TRUE(outer.commit().ok());
         },
         {{Change {ChangeKind::Charge, 0}, Change {ChangeKind::CashReceipt, 0}, Change {ChangeKind::CashPayment, 0},
           Change {ChangeKind::Student, 0}}}},
        {"rolled back",
         [&] {
             // There is no commit, so the destructor of tx rolls back as the lambda ends, and the
             // kind noted by the insert is dropped with it.
             core::Transaction tx(db());
             run(addStudent, p(":m", QStringLiteral("010101010109")));
         },
         {}},
        {"rows of no window and writes of no row",
         [&] {
             core::Transaction tx(db());
             run(log, p(":t", QStringLiteral("y")));
             // The condition is false for any row, so a mapped table is named but not changed. The
             // delete that follows reaches the same result through a value that matches nothing.
             run(QStringLiteral("UPDATE udeHocPhi SET ID = ID WHERE 0 = 1"));
             run(QStringLiteral("DELETE FROM udeChitietHP WHERE MaHS = :m"), p(":m", QStringLiteral("nobody")));
             ASSERT_TRUE(tx.commit().ok());
         },
         {}},
        {"a class added outside a transaction",
         [&] { run(QStringLiteral("INSERT INTO udeLop (malop, tenlop) VALUES ('0101010101', 'L')")); },
         {{Change {ChangeKind::Class, 0}}}},
        {"read through query: nothing",
         [&] {
             core::Transaction tx(db());
             ASSERT_TRUE(db().query(QStringLiteral("SELECT MaHS FROM udeHosoSV")).ok());
             ASSERT_TRUE(tx.commit().ok());
         },
         {}},
        {"inserted through the write API naming its table",
         [&] {
             core::Transaction tx(db());
             const QVariantMap book {{QStringLiteral("ma"), QStringLiteral("Q1")}};
             // No SQL text is given here, yet the table name passed to insert() must lead to its
             // kind just as a parsed statement does.
             ASSERT_TRUE(db().insert(QStringLiteral("udeQuyenThu"), book).ok());
             ASSERT_TRUE(tx.commit().ok());
         },
         {{Change {ChangeKind::ReceiptBook, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The listener keeps adding to the same list, so it is emptied before the next case.
        heard.clear();
        c.write();
        // Also catches a case that left early through ASSERT: its transaction must have ended with
        // the lambda, or the next case would run inside it.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(heard, c.expected);
    }
    // The listener refers to the local heard, which is destroyed before the fixture's database, so
    // it is taken off first.
    db().setChangeListener({});
}

INSTANTIATE_TEST_SUITE_P(Engines, TableChangesTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
