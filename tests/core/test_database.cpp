#include <gtest/gtest.h>

#include <QDate>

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
                              QStringLiteral(":code")};
    int i = 0;
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        auto r = db().exec(QStringLiteral("INSERT INTO t_items (code, ten) VALUES (:c, :t)"),
                           {{QStringLiteral(":c"), QStringLiteral("K%1").arg(i++)}, {QStringLiteral(":t"), v}});
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        auto back = db().scalar(QStringLiteral("SELECT ten FROM t_items WHERE ten = :t"), {{QStringLiteral(":t"), v}});
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value().toString(), v);
    }
    auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM t_items"));
    EXPECT_EQ(n.value().toInt(), values.size());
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

TEST(DatabaseSqlite, FailedOpenIsReported)
{
    core::Database db(QStringLiteral("badopen"));
    core::ConnectionSettings s;
    s.sqliteFile = QStringLiteral("/nonexistent-folder/x/y.db");
    EXPECT_FALSE(db.open(s).ok());
    auto q = db.query(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(q.ok());
}
