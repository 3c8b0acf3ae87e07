#pragma once

#include <memory>

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/messages.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

namespace records_test {

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A migrated database holding the small school, and a message recorder.
class RecordsTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        const core::Status built = testing_support::buildSchool(db());
        ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    }
    core::Database &db() { return t->db(); }
    void insert(const QString &table, const QVariantMap &values)
    {
        auto r = db().insert(table, values);
        ASSERT_TRUE(r.ok()) << table.toStdString() << ": " << r.error().message.toStdString();
    }
    void run(const QString &sql, const core::Params &params = {})
    {
        auto r = db().exec(sql, params);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString() << " | " << sql.toStdString();
    }
    qlonglong count(const QString &sql, const core::Params &params = {})
    {
        auto r = db().scalar(sql, params);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString() << " | " << sql.toStdString();
        return r.ok() ? r.value().toLongLong() : -1;
    }
    QString text(const QString &sql, const core::Params &params = {})
    {
        auto r = db().scalar(sql, params);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value().toString() : QStringLiteral("<error>");
    }

    std::unique_ptr<testing_support::TestDatabase> t;
    core::MessageRecorder messages;
};

} // namespace records_test

#define RECORDS_INSTANTIATE(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testing_support::testEngines()),                    \
                             [](const auto &info) { return testing_support::engineName(info.param); })
