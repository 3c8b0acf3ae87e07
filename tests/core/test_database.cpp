#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTimer>

#include "core/database.h"
#include "core/schema.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

class DatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        auto r = db().exec(db().dialect().expandDdl(
            QStringLiteral("CREATE TABLE t_items (ID %ID%, code VARCHAR(20) NOT NULL UNIQUE, ten %TEXT%, "
                           "sotien %MONEY%, ngay %DATE%)")));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(DatabaseTest, HostileValuesAreStoredAsText)
{
    const QStringList values {QStringLiteral("O'Brien"), QStringLiteral("' or 1=1--"),
                              QStringLiteral("x'); DROP TABLE t_items; --"), QStringLiteral("Võ Thị Lý"),
                              QStringLiteral(":code"), QChar(0xFEFF) + QStringLiteral("Ghi chú"),
                              QStringLiteral("a") + QChar(0xFEFF) + QStringLiteral("b")};
    int i = 0;
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        auto r = db().exec(QStringLiteral("INSERT INTO t_items (code, ten) VALUES (:c, :t)"),
                           {{QStringLiteral(":c"), QStringLiteral("K%1").arg(i++)}, {QStringLiteral(":t"), v}});
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        auto back = db().scalar(QStringLiteral("SELECT ten FROM t_items WHERE ten = :t"), {{QStringLiteral(":t"), v}});
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value().toString(), v);
        auto length = db().scalar(QStringLiteral("SELECT length(ten) FROM t_items WHERE ten = :t"), {{QStringLiteral(":t"), v}});
        ASSERT_TRUE(length.ok());
        EXPECT_EQ(length.value().toInt(), v.size()) << "stored as typed";
    }
    auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items"));
    EXPECT_EQ(n.value().toInt(), values.size());
    // Read back all at once, every row as typed.
    auto all = db().query(QStringLiteral("SELECT ten FROM t_items ORDER BY ID"));
    ASSERT_TRUE(all.ok());
    QStringList read;
    for (int row = 0; row < all.value().size(); ++row)
        read << all.value().text(row, 0);
    EXPECT_EQ(read, values);
    // Row after row through the reader too: a mark is found on its own row of the answer, not on the first.
    read.clear();
    ASSERT_TRUE(db().forEachRow(QStringLiteral("SELECT ten, code FROM t_items ORDER BY ID"), {},
                                [&](const core::RowReader &r) { read << r.text(0); })
                    .ok());
    EXPECT_EQ(read, values);
    auto none = db().query(QStringLiteral("SELECT * FROM t_items WHERE code = :c"),
                           {{QStringLiteral(":c"), QStringLiteral("' or 1=1--")}});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());
}

TEST_P(DatabaseTest, FailedMultiRowWriteLeavesNothing)
{
    {
        core::Transaction tx(db());
        ASSERT_TRUE(tx.started().ok());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES ('A')")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES ('B')")).ok());
        auto dup = db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES ('A')"));
        EXPECT_FALSE(dup.ok());
        EXPECT_FALSE(dup.error().message.isEmpty());
        // no commit: the guard rolls back
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items")).value().toInt(), 0);

    // An inner failure spoils the outer commit too.
    {
        core::Transaction outer(db());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES ('C')")).ok());
        {
            core::Transaction inner(db());
        }
        EXPECT_FALSE(outer.commit().ok());
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items")).value().toInt(), 0);
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(DatabaseTest, ErrorsReachTheCaller)
{
    auto q = db().query(QStringLiteral("SELECT nothing FROM no_such_table"));
    EXPECT_FALSE(q.ok());
    auto e = db().exec(QStringLiteral("UPDATE no_such_table SET x = 1"));
    EXPECT_FALSE(e.ok());
}

TEST_P(DatabaseTest, InsertReturnsIdentityAndTypesRoundTrip)
{
    auto id1 = db().insert(QStringLiteral("t_items"),
                           {{QStringLiteral("code"), QStringLiteral("A")},
                            {QStringLiteral("sotien"), 1500000.0},
                            {QStringLiteral("ngay"), QDate(2024, 2, 29)}});
    ASSERT_TRUE(id1.ok()) << id1.error().message.toStdString();
    auto id2 = db().insert(QStringLiteral("t_items"), {{QStringLiteral("code"), QStringLiteral("B")}});
    ASSERT_TRUE(id2.ok());
    EXPECT_GT(id2.value(), id1.value());
    auto r = db().query(QStringLiteral("SELECT SOTIEN, ngay FROM t_items WHERE ID = :id"),
                        {{QStringLiteral(":id"), id1.value()}});
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.value().value(0, QStringLiteral("sotien")).toDouble(), 1500000.0);
    EXPECT_EQ(r.value().value(0, QStringLiteral("NGAY")).toDate(), QDate(2024, 2, 29));
}

TEST_P(DatabaseTest, VietnameseCollationOrdersAlphabetically)
{
    const QStringList names {QStringLiteral("Đức"), QStringLiteral("Bình"), QStringLiteral("Ân"),
                             QStringLiteral("An"), QStringLiteral("Dũng"), QStringLiteral("Ăn"), QStringLiteral("Anh")};
    int i = 0;
    for (const QString &n : names)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_items (code, ten) VALUES (:c, :t)"),
                              {{QStringLiteral(":c"), QString::number(i++)}, {QStringLiteral(":t"), n}})
                        .ok());
    auto r = db().query(QStringLiteral("SELECT ten FROM t_items ORDER BY ten") + db().dialect().collateVi());
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    QStringList got;
    for (int row = 0; row < r.value().size(); ++row)
        got << r.value().text(row, QStringLiteral("ten"));
    const QStringList expected {QStringLiteral("An"), QStringLiteral("Anh"), QStringLiteral("Ăn"),
                                QStringLiteral("Ân"), QStringLiteral("Bình"), QStringLiteral("Dũng"),
                                QStringLiteral("Đức")};
    EXPECT_EQ(got, expected);
}

TEST_P(DatabaseTest, MigrationsAreIdempotent)
{
    auto again = core::applyMigrations(db());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), 0);
    EXPECT_EQ(core::schemaVersion(db()).value(), core::latestSchemaVersion());
}

// Statements with values are prepared once and reused: each call runs with its own values, never an earlier
// call's, including a statement used again after many others and one called with fewer values than before.
TEST_P(DatabaseTest, ReusedStatementsRunWithEachCallsValues)
{
    const QString add = QStringLiteral("INSERT INTO t_items (code, ten, sotien) VALUES (:c, :t, :s)");
    const QString byCode = QStringLiteral("SELECT ten, sotien FROM t_items WHERE code = :c");
    const struct
    {
        const char *code;
        const char *name;
        double amount;
    } rows[] = {{"A", "Ân", 100}, {"B", "Bình", 0}, {"C", "", -5}};
    for (const auto &r : rows)
        ASSERT_TRUE(db().exec(add, {{QStringLiteral(":c"), QString::fromLatin1(r.code)},
                                    {QStringLiteral(":t"), QString::fromUtf8(r.name)},
                                    {QStringLiteral(":s"), r.amount}})
                        .ok());
    // More texts than the statements kept, so the first ones are let go and prepared again.
    for (int i = 0; i < 80; ++i) {
        auto v = db().scalar(QStringLiteral("SELECT COUNT(*) + %1 FROM t_items WHERE sotien >= :s").arg(i),
                             {{QStringLiteral(":s"), 0}});
        ASSERT_TRUE(v.ok()) << v.error().message.toStdString();
        EXPECT_EQ(v.value().toInt(), 2 + i);
    }
    for (int round = 0; round < 2; ++round) {
        for (const auto &r : rows) {
            SCOPED_TRACE(r.code);
            auto got = db().query(byCode, {{QStringLiteral(":c"), QString::fromLatin1(r.code)}});
            ASSERT_TRUE(got.ok()) << got.error().message.toStdString();
            ASSERT_EQ(got.value().size(), 1);
            EXPECT_EQ(got.value().text(0, 0), QString::fromUtf8(r.name));
            EXPECT_DOUBLE_EQ(got.value().value(0, 1).toDouble(), r.amount);
        }
        auto none = db().query(byCode, {{QStringLiteral(":c"), QStringLiteral("Z")}});
        ASSERT_TRUE(none.ok());
        EXPECT_TRUE(none.value().isEmpty());
    }
    // The same text called without one of its values does not run with the value of the call before.
    const QString both = QStringLiteral("SELECT COUNT(*) FROM t_items WHERE code = :c OR ten = :t");
    auto first = db().scalar(both, {{QStringLiteral(":c"), QStringLiteral("A")}, {QStringLiteral(":t"), QStringLiteral("Bình")}});
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value().toInt(), 2);
    auto fewer = db().scalar(both, {{QStringLiteral(":c"), QStringLiteral("A")}});
    EXPECT_TRUE(!fewer.ok() || fewer.value().toInt() == 1);
}

// A table changed under a kept statement, by this connection or another one: the statement reads the new columns.
TEST_P(DatabaseTest, KeptStatementsFollowSchemaChanges)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES ('A')")).ok());
    const QString all = QStringLiteral("SELECT * FROM t_items WHERE code = :c");
    const core::Params a {{QStringLiteral(":c"), QStringLiteral("A")}};
    auto before = db().query(all, a);
    ASSERT_TRUE(before.ok());
    const int width = int(before.value().columns().size());

    const QString named = QStringLiteral("SELECT code, ten FROM t_items WHERE code = :c");
    ASSERT_TRUE(db().query(named, a).ok());
    {
        // In a transaction, as a migration changes a table: a failed statement would spoil the transaction.
        core::Transaction tx(db());
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE t_items ADD COLUMN ghichu VARCHAR(20)")).ok());
        auto own = db().query(all, a);
        ASSERT_TRUE(own.ok()) << own.error().detail.toStdString();
        EXPECT_EQ(own.value().columns().size(), width + 1);
        // "ten" becomes another column of another type.
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE t_items RENAME COLUMN ten TO ten_cu")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE t_items ADD COLUMN ten INTEGER")).ok());
        auto renamed = db().query(named, a);
        ASSERT_TRUE(renamed.ok()) << renamed.error().detail.toStdString();
        EXPECT_TRUE(renamed.value().value(0, 1).isNull());
        ASSERT_TRUE(tx.commit().ok());
    }

    // Another workstation: the test's SQLite is a private in-memory one.
    if (GetParam() != Engine::Postgres)
        return;
    core::Database other(QStringLiteral("schema_other"));
    ASSERT_TRUE(other.open(db().settings()).ok());
    ASSERT_TRUE(other.exec(QStringLiteral("ALTER TABLE t_items ADD COLUMN ghichu2 VARCHAR(20)")).ok());
    ASSERT_TRUE(other.exec(QStringLiteral("ALTER TABLE t_items ALTER COLUMN ten TYPE VARCHAR(30)")).ok());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE t_items SET ten = 'mới'")).ok());
    other.close();
    auto theirs = db().query(all, a);
    ASSERT_TRUE(theirs.ok()) << theirs.error().detail.toStdString();
    EXPECT_EQ(theirs.value().columns().size(), width + 3);
    EXPECT_EQ(theirs.value().text(0, QStringLiteral("code")), QStringLiteral("A"));
    auto retyped = db().query(named, a);
    ASSERT_TRUE(retyped.ok()) << retyped.error().detail.toStdString();
    EXPECT_EQ(retyped.value().text(0, 1), QStringLiteral("mới"));
}

// A statement that fails inside a transaction leaves the kept statements working once the transaction is over,
// the failed one included.
TEST_P(DatabaseTest, FailureInTransactionLeavesStatementsUsable)
{
    const QString add = QStringLiteral("INSERT INTO t_items (code) VALUES (:c)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM t_items WHERE code <> :c");
    const core::Params none {{QStringLiteral(":c"), QStringLiteral("-")}};
    ASSERT_TRUE(db().exec(add, {{QStringLiteral(":c"), QStringLiteral("A")}}).ok());
    ASSERT_EQ(db().scalar(count, none).value().toInt(), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        core::Transaction tx(db());
        ASSERT_TRUE(tx.started().ok());
        ASSERT_TRUE(db().exec(add, {{QStringLiteral(":c"), QStringLiteral("B%1").arg(round)}}).ok());
        auto dup = db().exec(add, {{QStringLiteral(":c"), QStringLiteral("A")}});
        ASSERT_FALSE(dup.ok());
        EXPECT_EQ(dup.error().kind, core::ErrorKind::Unique);
    }
    EXPECT_FALSE(db().inTransaction());
    auto again = db().exec(add, {{QStringLiteral(":c"), QStringLiteral("C")}});
    ASSERT_TRUE(again.ok()) << again.error().detail.toStdString();
    auto n = db().scalar(count, none);
    ASSERT_TRUE(n.ok()) << n.error().detail.toStdString();
    EXPECT_EQ(n.value().toInt(), 2);
    core::Transaction tx(db());
    ASSERT_TRUE(db().exec(add, {{QStringLiteral(":c"), QStringLiteral("D")}}).ok());
    ASSERT_TRUE(tx.commit().ok());
    EXPECT_EQ(db().scalar(count, none).value().toInt(), 3);
}

// A read handed row by row gives each row's values as the whole read gives them: types, nulls, marks and order.
TEST_P(DatabaseTest, RowsHandedOneByOneHoldWhatTheWholeReadHolds)
{
    struct Item
    {
        const char *code;
        QVariant ten;
        QVariant sotien;
        QVariant ngay;
    };
    const Item items[] = {
        {"A", QStringLiteral("Võ Thị Lý"), 1500000.0, QDate(2024, 2, 29)},
        {"B", QVariant(), QVariant(), QVariant()},
        {"C", QString(QChar(0xFEFF) + QStringLiteral("Ghi chú")), 0.0, QDate(2026, 8, 31)},
        {"D", QString(), -250000.0, QDate(1999, 12, 31)},
    };
    for (const Item &item : items) {
        ASSERT_TRUE(db().insert(QStringLiteral("t_items"), {{QStringLiteral("code"), QString::fromLatin1(item.code)},
                                                            {QStringLiteral("ten"), item.ten},
                                                            {QStringLiteral("sotien"), item.sotien},
                                                            {QStringLiteral("ngay"), item.ngay}})
                        .ok());
    }
    const QString sql = QStringLiteral("SELECT code, ten, sotien, ngay, length(code) AS n FROM t_items"
                                       " WHERE code >= :from ORDER BY code");
    const core::Params from {{QStringLiteral(":from"), QStringLiteral("B")}};
    auto whole = db().query(sql, from);
    ASSERT_TRUE(whole.ok());
    ASSERT_EQ(whole.value().size(), 3);
    for (const auto fetch : {core::Database::Fetch::Whole, core::Database::Fetch::RowByRow}) {
        SCOPED_TRACE(fetch == core::Database::Fetch::Whole ? "whole" : "row by row");
        int seen = 0;
        const auto check = [&](const core::RowReader &row) {
            SCOPED_TRACE(seen);
            EXPECT_EQ(row.columnCount(), 5);
            EXPECT_EQ(row.columnIndex(QStringLiteral("SOTIEN")), 2) << "any case";
            EXPECT_EQ(row.columnIndex(QStringLiteral("missing")), -1);
            for (int c = 0; c < 5; ++c) {
                const QVariant v = whole.value().value(seen, c);
                EXPECT_EQ(row.value(c), v) << c;
                EXPECT_EQ(row.value(c).typeId(), v.typeId()) << c;
                EXPECT_EQ(row.isNull(c), v.isNull()) << c;
                EXPECT_EQ(row.text(c), whole.value().text(seen, c)) << c;
            }
            // The code and the name as stored, in UTF-8; a null has none.
            QByteArray held;
            EXPECT_EQ(row.bytes(0, held).toByteArray(), whole.value().text(seen, 0).toUtf8());
            EXPECT_EQ(row.bytes(1, held).toByteArray(), whole.value().text(seen, 1).toUtf8()) << "marks kept";
            EXPECT_TRUE(row.bytes(5, held).isEmpty()) << "out of range";
            EXPECT_FALSE(row.value(5).isValid()) << "out of range";
            EXPECT_TRUE(row.isNull(-1));
            ++seen;
        };
        auto handed = db().forEachRow(sql, from, check, fetch);
        ASSERT_TRUE(handed.ok()) << handed.error().detail.toStdString();
        EXPECT_EQ(handed.value(), 3);
        EXPECT_EQ(seen, 3);
        // The kept statement runs again with the next call's values.
        QStringList codes;
        auto again = db().forEachRow(sql, {{QStringLiteral(":from"), QStringLiteral("D")}},
                                     [&](const core::RowReader &row) { codes << row.text(0); }, fetch);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(codes, QStringList {QStringLiteral("D")});
        auto none = db().forEachRow(sql, {{QStringLiteral(":from"), QStringLiteral("Z")}},
                                    [&](const core::RowReader &) { ADD_FAILURE() << "no row"; }, fetch);
        ASSERT_TRUE(none.ok());
        EXPECT_EQ(none.value(), 0);
        // A read row by row ends with its last row: the connection serves the next statement.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items")).value().toInt(), 4);
    }
}

// A read that fails, before its first row or on the way, reaches the caller as the whole read's failure does, and
// the connection serves the next call.
TEST_P(DatabaseTest, RowsHandedOneByOneFailAsTheWholeReadFails)
{
    for (const char *code : {"A", "B", "C"})
        ASSERT_TRUE(db().insert(QStringLiteral("t_items"), {{QStringLiteral("code"), QString::fromLatin1(code)}}).ok());
    // The second fails at the third row: an integer overflow on SQLite, a division by zero on PostgreSQL.
    const QString third = db().engine() == Engine::Sqlite ? QStringLiteral("abs(-9223372036854775807 - length(code))")
                                                          : QStringLiteral("1 / (length(code) - 1)");
    const QString failing[] = {
        QStringLiteral("SELECT nothing FROM no_such_table"),
        QStringLiteral("SELECT code, CASE WHEN code = 'C' THEN ") + third
            + QStringLiteral(" ELSE 1 END FROM t_items WHERE code <> :x ORDER BY code"),
    };
    for (const auto fetch : {core::Database::Fetch::Whole, core::Database::Fetch::RowByRow}) {
        for (const QString &text : failing) {
            SCOPED_TRACE(text.toStdString() + (fetch == core::Database::Fetch::Whole ? " whole" : " row by row"));
            const core::Params params = text.contains(QLatin1String(":x"))
                ? core::Params {{QStringLiteral(":x"), QStringLiteral("Z")}}
                : core::Params {};
            auto whole = db().query(text, params);
            ASSERT_FALSE(whole.ok());
            int seen = 0;
            auto handed = db().forEachRow(text, params, [&](const core::RowReader &) { ++seen; }, fetch);
            ASSERT_FALSE(handed.ok());
            EXPECT_EQ(handed.error().kind, whole.error().kind);
            EXPECT_EQ(handed.error().message, whole.error().message);
            EXPECT_LE(seen, 2);
            EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items")).ok());
        }
    }
}

// The changes a save notes reach the listener once, after the outermost commit that stored them; a rollback at any
// depth, or a commit that fails, hands nothing on, and its notes do not ride on the next transaction.
TEST_P(DatabaseTest, CommittedChangesAreAnnouncedOnceAfterTheOutermostCommit)
{
    using core::Change;
    using core::ChangeKind;
    ASSERT_TRUE(db().exec(db().dialect().expandDdl(
                              QStringLiteral("CREATE TABLE t_parent (ID %ID%)")))
                    .ok());
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE t_child (pid INTEGER REFERENCES t_parent (ID) "
                                         "DEFERRABLE INITIALLY DEFERRED)"))
                    .ok());
    QList<core::Changes> heard;
    bool storedWhenHeard = true;
    db().setChangeListener([&](const core::Changes &changes) {
        heard << changes;
        // Told after the commit: the transaction is over and its rows are stored.
        storedWhenHeard = storedWhenHeard && !db().inTransaction();
    });
    const auto add = [&](const QString &code) {
        return db().exec(QStringLiteral("INSERT INTO t_items (code) VALUES (:c)"), {{QStringLiteral(":c"), code}}).ok();
    };
    struct Case
    {
        const char *name;
        std::function<void()> run;
        QList<core::Changes> expected;
    };
    const Case cases[] {
        {"one commit: each change once, in order",
         [&] {
             core::Transaction tx(db());
             ASSERT_TRUE(add(QStringLiteral("A")));
             db().noteChange(ChangeKind::Receipt, 7);
             db().noteChange(ChangeKind::Student, 3);
             db().noteChange(ChangeKind::Receipt, 7);
             EXPECT_TRUE(heard.isEmpty()) << "told before the commit";
             ASSERT_TRUE(tx.commit().ok());
         },
         {{Change {ChangeKind::Receipt, 7}, Change {ChangeKind::Student, 3}}}},
        {"nested: the outermost commit tells the inner transaction's changes too",
         [&] {
             core::Transaction outer(db());
             db().noteChange(ChangeKind::ReceiptBook, 1);
             {
                 core::Transaction inner(db());
                 ASSERT_TRUE(add(QStringLiteral("B")));
                 db().noteChange(ChangeKind::Receipt, 8);
                 ASSERT_TRUE(inner.commit().ok());
             }
             EXPECT_TRUE(heard.isEmpty()) << "told at the inner commit";
             ASSERT_TRUE(outer.commit().ok());
         },
         {{Change {ChangeKind::ReceiptBook, 1}, Change {ChangeKind::Receipt, 8}}}},
        {"rolled back",
         [&] {
             core::Transaction tx(db());
             ASSERT_TRUE(add(QStringLiteral("C")));
             db().noteChange(ChangeKind::Class, 4);
         },
         {}},
        {"an inner rollback spoils the outer commit",
         [&] {
             core::Transaction outer(db());
             db().noteChange(ChangeKind::Staff, 5);
             {
                 core::Transaction inner(db());
                 db().noteChange(ChangeKind::Staff, 6);
             }
             EXPECT_FALSE(outer.commit().ok());
         },
         {}},
        {"the commit itself fails",
         [&] {
             core::Transaction tx(db());
             ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO t_child (pid) VALUES (999)")).ok());
             db().noteChange(ChangeKind::FeeLevel, 9);
             EXPECT_FALSE(tx.commit().ok());
         },
         {}},
        {"outside a transaction: at once",
         [&] { db().noteChange(ChangeKind::Catalogue, 2); },
         {{Change {ChangeKind::Catalogue, 2}}}},
        {"a transaction after failures tells only its own changes",
         [&] {
             core::Transaction tx(db());
             db().noteChange(ChangeKind::Charge, 0);
             ASSERT_TRUE(tx.commit().ok());
         },
         {{Change {ChangeKind::Charge, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.run();
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(heard, c.expected);
    }
    EXPECT_TRUE(storedWhenHeard);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items")).value().toInt(), 2);
    db().setChangeListener({});
}

// A read the user can stop: a statement that runs past the quiet moment tells the listener once and the event loop
// turns meanwhile, with no other statement let onto the connection; a stop from the loop (a click on "Hủy") ends the
// running statement, outside a snapshot or in one, every later statement of the read fails at once, and the
// connection serves the next read.
TEST_P(DatabaseTest, AStoppedReadEndsItsRunningStatement)
{
    // A statement that never ends by itself.
    const QString endless = GetParam() == Engine::Postgres
        ? QStringLiteral("SELECT pg_sleep(600)")
        : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c");
    for (bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot ? "in a snapshot" : "alone");
        int told = 0;
        std::optional<core::Error> meanwhile;
        std::optional<core::LongReads> read;
        read.emplace(db(), [&] {
            ++told;
            QTimer::singleShot(0, [&] {
                auto other = db().query(QStringLiteral("SELECT 1"));
                if (!other.ok())
                    meanwhile = other.error();
                read->stop();
            });
        });
        std::optional<core::Transaction> tx;
        if (snapshot) {
            tx.emplace(db(), core::Transaction::Read);
            ASSERT_TRUE(tx->started().ok());
        }
        auto stopped = db().query(endless);
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error().kind, core::ErrorKind::Stopped);
        EXPECT_EQ(stopped.error().message, core::failureMessage(core::ErrorKind::Stopped));
        EXPECT_EQ(told, 1);
        ASSERT_TRUE(meanwhile.has_value());
        EXPECT_EQ(meanwhile->kind, core::ErrorKind::Busy);
        EXPECT_TRUE(read->stopped());
        auto after = db().query(QStringLiteral("SELECT COUNT(*) FROM t_items"));
        ASSERT_FALSE(after.ok());
        EXPECT_EQ(after.error().kind, core::ErrorKind::Stopped);
        tx.reset();
        read.reset();
        auto next = db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items"));
        ASSERT_TRUE(next.ok()) << next.error().message.toStdString();
        EXPECT_EQ(next.value().toInt(), 0);
    }
    EXPECT_EQ(db().reopenCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(DatabasePostgres, ReopensAfterDroppedConnection)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    TestDatabase t(Engine::Postgres);
    ASSERT_TRUE(t.ok());
    auto pid = t.db().scalar(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.ok());
    core::Database killer(QStringLiteral("killer"));
    ASSERT_TRUE(killer.open(testing_support::postgresSettings()).ok());
    ASSERT_TRUE(killer.query(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid.value()}})
                    .ok());
    auto after = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig"));
    ASSERT_TRUE(after.ok()) << after.error().message.toStdString();
    EXPECT_EQ(t.db().reopenCount(), 1);
    auto pid2 = t.db().scalar(QStringLiteral("SELECT pg_backend_pid()"));
    EXPECT_NE(pid2.value().toInt(), pid.value().toInt());
}

// A statement with values is prepared on the server once and kept; a new connection after a drop prepares its own.
TEST(DatabasePostgres, BoundStatementIsPreparedOnceAndOutlivesAReconnect)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    TestDatabase t(Engine::Postgres);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    const QString read = QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName <> :n");
    const auto prepared = [&] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                         "'%udeConfig WHERE VarName <>%'"))
            .value()
            .toInt();
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.scalar(read, {{QStringLiteral(":n"), QString::number(i)}}).ok());
    EXPECT_EQ(prepared(), 1);
    // Rows run by exec stay with the driver while the statement is kept: such a statement is let go.
    ASSERT_TRUE(db.exec(QStringLiteral("SELECT g FROM generate_series(1, :n) g"), {{QStringLiteral(":n"), 1000}}).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                       "'%generate_series%'"))
                  .value()
                  .toInt(),
              0);

    auto pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    core::Database killer(QStringLiteral("killer_kept"));
    ASSERT_TRUE(killer.open(testing_support::postgresSettings()).ok());
    ASSERT_TRUE(killer.query(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid.value()}})
                    .ok());
    // Another statement finds the connection gone and opens a new one; the kept one then runs on the new one.
    ASSERT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
    EXPECT_EQ(db.reopenCount(), 1);
    auto after = db.scalar(read, {{QStringLiteral(":n"), QStringLiteral("x")}});
    ASSERT_TRUE(after.ok()) << after.error().detail.toStdString();
    auto again = db.scalar(read, {{QStringLiteral(":n"), QStringLiteral("y")}});
    ASSERT_TRUE(again.ok()) << again.error().detail.toStdString();
    EXPECT_EQ(prepared(), 1);
    // The session forgets its statements: the kept one is prepared again.
    ASSERT_TRUE(db.exec(QStringLiteral("DEALLOCATE ALL")).ok());
    auto forgotten = db.scalar(read, {{QStringLiteral(":n"), QStringLiteral("z")}});
    ASSERT_TRUE(forgotten.ok()) << forgotten.error().detail.toStdString();
    EXPECT_EQ(prepared(), 1);
}

// A "*" that multiplies or counts leaves a statement's columns fixed, so it is kept; one that stands for a table's
// columns is prepared for each use.
TEST(DatabasePostgres, StatementsAreKeptUnlessAStarStandsForColumns)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    TestDatabase t(Engine::Postgres);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    const struct
    {
        const char *sql;
        int kept;
    } cases[] = {
        {"SELECT Thang + 12 * Nam FROM udeConfig, (SELECT 1 AS Thang, 2 AS Nam) m WHERE VarName <> :n", 1},
        {"SELECT COUNT(*)*2 FROM udeConfig WHERE VarName <> :n", 1},
        {"SELECT c.* FROM udeConfig c WHERE VarName <> :n", 0},
        {"SELECT * FROM udeConfig WHERE VarName <> :n", 0},
        {"SELECT VarName, * FROM udeConfig WHERE VarName <> :n", 0},
        {"SELECT DISTINCT * FROM udeConfig WHERE VarName <> :n", 0},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        ASSERT_TRUE(db.exec(QStringLiteral("DEALLOCATE ALL")).ok());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(db.query(sql, {{QStringLiteral(":n"), QString::number(i)}}).ok()) << c.sql;
        const auto kept = db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement "
                                                   "LIKE '%FROM udeConfig%VarName <>%' AND statement NOT LIKE "
                                                   "'%pg_prepared_statements%'"));
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(kept.value().toInt(), c.kept) << c.sql;
    }
}

TEST(DatabaseSqlite, FailedOpenIsReported)
{
    core::Database db(QStringLiteral("badopen"));
    core::ConnectionSettings s;
    s.sqliteFile = QStringLiteral("/nonexistent-folder/x/y.db");
    EXPECT_FALSE(db.open(s).ok());
    auto q = db.query(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(q.ok());
}

// A log-in with an account the server does not know is told as such, not as a lost connection.
TEST(DatabasePostgres, UnknownAccountIsToldAsSuch)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    core::ConnectionSettings s = testing_support::postgresSettings();
    s.user = QStringLiteral("khong_co_tai_khoan_nay");
    core::Database db(QStringLiteral("unknown_account"));
    const core::Status opened = db.open(s);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().kind, core::ErrorKind::ConnectionLost);
    EXPECT_EQ(opened.error().message,
              QStringLiteral("Máy chủ dữ liệu không có tài khoản đăng nhập mang tên này. Xin kiểm tra lại tên đăng "
                             "nhập trong thông số kết nối."));
    EXPECT_TRUE(opened.error().detail.contains(QStringLiteral("khong_co_tai_khoan_nay")));
}

// A database file that cannot be written is told as such, not as a full disk; it stays a failure to write.
TEST(DatabaseSqlite, ReadOnlyFileIsNotAFullDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::ConnectionSettings s;
    s.sqliteFile = dir.filePath(QStringLiteral("chi_doc.db"));
    {
        core::Database made(QStringLiteral("readonly_made"));
        ASSERT_TRUE(made.open(s).ok());
        ASSERT_TRUE(made.exec(QStringLiteral("CREATE TABLE t (a TEXT)")).ok());
    }
    const auto writeIsRefused = [](core::Database &db) {
        auto written = db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('x')"));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().kind, core::ErrorKind::DiskFull);
        EXPECT_NE(written.error().message, core::failureMessage(core::ErrorKind::DiskFull));
        EXPECT_TRUE(written.error().message.contains(QStringLiteral("chỉ cho đọc")));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).value().toInt(), 0);
    };
    {
        // SQLite's own read-only switch gives the refusal a read-only file gives (root writes whatever the mode).
        core::Database db(QStringLiteral("readonly_switch"));
        ASSERT_TRUE(db.open(s).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA query_only = 1")).ok());
        writeIsRefused(db);
    }
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(s.sqliteFile, QFileDevice::ReadOwner));
        core::Database db(QStringLiteral("readonly_file"));
        ASSERT_TRUE(db.open(s).ok());
        writeIsRefused(db);
    }
}

TEST(DatabaseSqlite, NewFileIsReadableByItsOwnerAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t oldMask = umask(022);
    const QString path = dir.filePath(QStringLiteral("Tamivo.db"));
    {
        core::Database db(QStringLiteral("privatefile"));
        core::ConnectionSettings s;
        s.sqliteFile = path;
        ASSERT_TRUE(db.open(s).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (a TEXT)")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES ('x')")).ok());
        for (const char *suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            const QByteArray name = QFile::encodeName(path) + suffix;
            if (*suffix && stat(name.constData(), &st) != 0)
                continue; // SQLite may not have made this one
            ASSERT_EQ(stat(name.constData(), &st), 0) << name.constData();
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name.constData();
        }
    }
    umask(oldMask);
    // An existing file keeps the mode it has.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    core::Database again(QStringLiteral("privatefile2"));
    core::ConnectionSettings s;
    s.sqliteFile = path;
    ASSERT_TRUE(again.open(s).ok());
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT a FROM t")).value().toString(), QStringLiteral("x"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(DatabasePostgres, DroppedConnectionRunsOnlyReadsAgain)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    TestDatabase t(Engine::Postgres);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES ('K', '1')")).ok());
    core::Database killer(QStringLiteral("killer_writes"));
    ASSERT_TRUE(killer.open(testing_support::postgresSettings()).ok());
    auto dropConnection = [&] {
        auto pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(pid.ok());
        ASSERT_TRUE(killer.query(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid.value()}})
                        .ok());
    };
    struct Case
    {
        const char *sql;
        bool retried;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM udeConfig", true},
        {"  select VarValue FROM udeConfig WHERE VarName = 'K'", true},
        {"INSERT INTO udeConfig (VarName, VarValue) VALUES ('N', '2')", false},
        {"UPDATE udeConfig SET VarValue = '5' WHERE VarName = 'K'", false},
        {"DELETE FROM udeConfig WHERE VarName = 'K'", false},
        {"WITH n AS (INSERT INTO udeConfig (VarName) VALUES ('W') RETURNING ID) SELECT COUNT(*) FROM n", false},
        {"SELECT 1 FROM udeConfig WHERE VarName IN (SELECT VarName FROM udeConfig) FOR UPDATE", false},
    };
    int reopens = db.reopenCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        dropConnection();
        auto r = db.query(QString::fromLatin1(c.sql));
        EXPECT_EQ(r.ok(), c.retried);
        // Either way the connection is back for the next call.
        EXPECT_EQ(db.reopenCount(), ++reopens);
        EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
    }
    // No write ran: the refused statements reached a dead connection and were not sent again.
    auto rows = db.query(QStringLiteral("SELECT VarName, VarValue FROM udeConfig ORDER BY VarName"));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().text(0, QStringLiteral("VarValue")), QStringLiteral("1"));

    dropConnection();
    EXPECT_FALSE(db.insert(QStringLiteral("udeConfig"), {{QStringLiteral("VarName"), QStringLiteral("I")}}).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig")).value().toInt(), 1);
}

// A read handed row by row whose connection dropped before it began is run again on the new connection, once.
TEST(DatabasePostgres, DroppedConnectionRunsARowByRowReadAgain)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    TestDatabase t(Engine::Postgres);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    for (const char *name : {"A", "B"})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES (:n, '1')"),
                            {{QStringLiteral(":n"), QString::fromLatin1(name)}})
                        .ok());
    core::Database killer(QStringLiteral("killer_rows"));
    ASSERT_TRUE(killer.open(testing_support::postgresSettings()).ok());
    auto pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.ok());
    ASSERT_TRUE(killer.query(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid.value()}}).ok());
    QStringList names;
    auto handed = db.forEachRow(QStringLiteral("SELECT VarName FROM udeConfig WHERE VarValue = :v ORDER BY VarName"),
                                {{QStringLiteral(":v"), QStringLiteral("1")}},
                                [&](const core::RowReader &row) { names << row.text(0); });
    ASSERT_TRUE(handed.ok()) << handed.error().detail.toStdString();
    EXPECT_EQ(names, (QStringList {QStringLiteral("A"), QStringLiteral("B")})) << "each row handed once";
    EXPECT_EQ(db.reopenCount(), 1);
}

namespace {

// Two connections on one SQLite file, as two workstations sharing it.
class SqliteFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings.sqliteFile = dir.filePath(QStringLiteral("shared.db"));
        ASSERT_TRUE(first.open(settings).ok());
        auto made = first.exec(QStringLiteral("CREATE TABLE t_saves (ID INTEGER PRIMARY KEY, who TEXT)"));
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
    }
    int rows() { return first.scalar(QStringLiteral("SELECT COUNT(*) FROM t_saves")).value().toInt(); }

    QTemporaryDir dir;
    core::ConnectionSettings settings;
    core::Database first {QStringLiteral("sqlite_first")};
};

} // namespace

TEST_F(SqliteFileTest, SecondSaveWaitsForTheFirst)
{
    core::Transaction saving(first);
    ASSERT_TRUE(saving.started().ok());
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('first')")).ok());

    // The second workstation reads and writes inside one transaction while the first still holds its save.
    std::atomic<bool> started {false};
    std::atomic<int> waits {0};   // times the second save was turned away by the first one's lock
    core::Status begun;
    core::Result<QVariant> seen {QVariant()};
    core::Result<int> written {0};
    core::Status committed;
    std::thread second([&] {
        core::Database db(QStringLiteral("sqlite_second"));
        if (!db.open(settings).ok())
            return;
        // SQLite's own retry, counted: the first refusal tells the test that this save is waiting its turn.
        sqlite3 *handle = *static_cast<sqlite3 *const *>(
            QSqlDatabase::database(db.connectionName()).driver()->handle().constData());
        sqlite3_busy_handler(
            handle,
            [](void *counter, int tries) {
                ++*static_cast<std::atomic<int> *>(counter);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return tries < 10000 ? 1 : 0;
            },
            &waits);
        started = true;
        core::Transaction tx(db);
        begun = tx.started();
        if (!begun.ok())
            return;
        seen = db.scalar(QStringLiteral("SELECT COUNT(*) FROM t_saves"));
        written = db.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('second')"));
        committed = tx.commit();
    });
    while (!started)
        std::this_thread::yield();
    // The first save ends once the second one is waiting on its lock (bounded: ten seconds).
    for (int i = 0; i < 10000 && waits == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(waits.load(), 0);
    EXPECT_TRUE(saving.commit().ok());
    second.join();

    ASSERT_TRUE(begun.ok()) << begun.error().message.toStdString();
    ASSERT_TRUE(seen.ok()) << seen.error().message.toStdString();
    EXPECT_EQ(seen.value().toInt(), 1);   // it read after the first save had ended
    EXPECT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_TRUE(committed.ok()) << committed.error().message.toStdString();
    EXPECT_EQ(rows(), 2);
}

TEST_F(SqliteFileTest, WaitThatRunsOutSaysSoAndKeepsEverything)
{
    core::ConnectionSettings impatient = settings;
    impatient.busyTimeoutMs = 100;
    core::Database second(QStringLiteral("sqlite_impatient"));
    ASSERT_TRUE(second.open(impatient).ok());
    {
        core::Transaction saving(first);
        ASSERT_TRUE(saving.started().ok());
        ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('first')")).ok());
        {
            core::Transaction refused(second);
            ASSERT_FALSE(refused.started().ok());
            EXPECT_EQ(refused.started().error().message, core::busyMessage());
            EXPECT_FALSE(second.inTransaction());
            // A single statement outside a transaction waits the same way and says the same.
            auto alone = second.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('alone')"));
            ASSERT_FALSE(alone.ok());
            EXPECT_EQ(alone.error().message, core::busyMessage());
        }
        ASSERT_TRUE(saving.commit().ok());
    }
    EXPECT_EQ(rows(), 1);
    // Once the first save has ended the second one goes through.
    core::Transaction retry(second);
    ASSERT_TRUE(retry.started().ok());
    ASSERT_TRUE(second.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('second')")).ok());
    ASSERT_TRUE(retry.commit().ok());
    EXPECT_EQ(rows(), 2);
}

// A kept statement holds no read once its call has returned, even one whose rows were not all read: another
// workstation's write is checkpointed whole and the table can be dropped.
TEST_F(SqliteFileTest, KeptStatementsHoldNoRead)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES (:w)"), {{QStringLiteral(":w"), i}}).ok());
    // exec of a statement with rows steps onto its first row and leaves the rest unread.
    ASSERT_TRUE(first.exec(QStringLiteral("SELECT who FROM t_saves WHERE ID > :id"), {{QStringLiteral(":id"), 0}}).ok());
    ASSERT_TRUE(first.query(QStringLiteral("SELECT who FROM t_saves WHERE ID > :id"), {{QStringLiteral(":id"), 0}}).ok());
    core::Database second(QStringLiteral("sqlite_checkpoint"));
    ASSERT_TRUE(second.open(settings).ok());
    ASSERT_TRUE(second.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('second')")).ok());
    auto checkpoint = second.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(checkpoint.ok()) << checkpoint.error().detail.toStdString();
    EXPECT_EQ(checkpoint.value().value(0, 0).toInt(), 0) << "a reader kept the checkpoint from finishing";
    core::Transaction tx(second);
    ASSERT_TRUE(tx.started().ok());
    ASSERT_TRUE(second.exec(QStringLiteral("DROP TABLE t_saves")).ok());
    ASSERT_TRUE(tx.commit().ok());
}

// Another workstation changes a table under a kept statement: the statement reads the table as it now is.
TEST_F(SqliteFileTest, KeptStatementsFollowAnotherWorkstationsSchemaChange)
{
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('a')")).ok());
    const QString named = QStringLiteral("SELECT ID, who FROM t_saves WHERE ID > :id");
    const core::Params any {{QStringLiteral(":id"), 0}};
    ASSERT_EQ(first.query(named, any).value().text(0, 1), QStringLiteral("a"));
    core::Database second(QStringLiteral("sqlite_migrates"));
    ASSERT_TRUE(second.open(settings).ok());
    ASSERT_TRUE(second.exec(QStringLiteral("ALTER TABLE t_saves RENAME COLUMN who TO who_cu")).ok());
    ASSERT_TRUE(second.exec(QStringLiteral("ALTER TABLE t_saves ADD COLUMN who TEXT")).ok());
    ASSERT_TRUE(second.exec(QStringLiteral("UPDATE t_saves SET who = 'x'")).ok());
    auto after = first.query(named, any);
    ASSERT_TRUE(after.ok()) << after.error().detail.toStdString();
    EXPECT_EQ(after.value().text(0, 1), QStringLiteral("x"));
}

// The map of a school's file holds the file and half again, in whole steps, between one step and SQLite's limit.
TEST(SqliteMap, SizedForTheFile)
{
    constexpr qint64 MB = 1024 * 1024;
    constexpr qint64 step = core::Database::kSqliteMapStepBytes;
    struct Case
    {
        qint64 file, map;
    };
    const Case cases[] = {
        {0, step},                                         // a file not made yet
        {-1, step},                                        // a size not known
        {100 * MB, step},                                  // 150 MB fits one step
        {step * 2 / 3, step},                              // exactly one step with its room
        {step * 2 / 3 + 4096, 2 * step},                   // a page past it takes the next
        {491 * MB, 3 * step},                              // a big school's year: 737 MB
        {1200 * MB, core::Database::kSqliteMapLimitBytes}, // past SQLite's limit
        {qint64(64) * 1024 * MB, core::Database::kSqliteMapLimitBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(core::Database::sqliteMapBytes(c.file), c.map);
    }
}

// A school's file gets a page cache and a memory map of its size on every connection, and stays in WAL mode, so
// that another workstation's connection reads beside a writer.
TEST_F(SqliteFileTest, FileGetsACacheAndAMapForASchool)
{
    core::Database second(QStringLiteral("sqlite_sized"));
    ASSERT_TRUE(second.open(settings).ok());
    for (core::Database *db : {&first, &second}) {
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA cache_size")).value().toLongLong(),
                  -qint64(core::Database::kSqliteCacheKilobytes));
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA mmap_size")).value().toLongLong(),
                  core::Database::kSqliteMapStepBytes);
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA journal_mode")).value().toString(), QStringLiteral("wal"));
    }
    core::Transaction writing(first);
    ASSERT_TRUE(writing.started().ok());
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('first')")).ok());
    int seen = 0;
    auto read = second.forEachRow(QStringLiteral("SELECT who FROM t_saves WHERE ID > :id"), {{QStringLiteral(":id"), 0}},
                                  [&](const core::RowReader &) { ++seen; });
    ASSERT_TRUE(read.ok()) << read.error().detail.toStdString();
    EXPECT_EQ(seen, 0) << "the write is not committed yet";
    ASSERT_TRUE(writing.commit().ok());
    EXPECT_EQ(second.scalar(QStringLiteral("SELECT COUNT(*) FROM t_saves")).value().toInt(), 1);
}

// The map follows the file as it stands when the connection opens: a file grown past one step is mapped whole on
// the next connection, and on a reconnect of the same one. The file is grown sparse past its last page, which
// SQLite leaves alone.
TEST_F(SqliteFileTest, MapFollowsTheFileOnEveryConnection)
{
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t_saves (who) VALUES ('first')")).ok());
    first.close();
    const qint64 grown = core::Database::kSqliteMapStepBytes;   // with its room, two steps
    {
        QFile file(settings.sqliteFile);
        ASSERT_TRUE(file.resize(grown));
    }
    core::Database second(QStringLiteral("sqlite_grown"));
    ASSERT_TRUE(second.open(settings).ok());
    ASSERT_TRUE(first.open(settings).ok());
    for (core::Database *db : {&first, &second}) {
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA mmap_size")).value().toLongLong(),
                  2 * core::Database::kSqliteMapStepBytes);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT who FROM t_saves")).value().toString(), QStringLiteral("first"));
    }
}
