#pragma once

#include <memory>

#include <QDate>
#include <QTemporaryDir>

#include "core/database.h"
#include "core/schema.h"

#include "stock_cash/stockvoucher.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

namespace stock_test {

// A database several connections of a test share, as workstations share the school's: a migrated SQLite file,
// or a schema of its own on the test PostgreSQL server.
struct SharedDatabase
{
    QTemporaryDir dir;
    core::ConnectionSettings settings;
    std::unique_ptr<testing_support::TestDatabase> server;
    core::Database setup {QStringLiteral("shared_setup")};

    bool open(core::Engine engine)
    {
        if (engine == core::Engine::Sqlite) {
            settings.engine = core::Engine::Sqlite;
            settings.sqliteFile = dir.filePath(QStringLiteral("shared.db"));
            return setup.open(settings).ok() && core::applyMigrations(setup).ok();
        }
        server = std::make_unique<testing_support::TestDatabase>(core::Engine::Postgres);
        settings = server->settings();
        return server->ok();
    }
    ~SharedDatabase() { setup.close(); }
};


// The small school's stock items VU01 (Áo sơ mi) and VU02 (Quần âu), and helpers to write vouchers.
class StockTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        // The link of a cash voucher to its stock voucher belongs to the cash side's schema; older test schemas
        // may not have it yet.
        if (!db().query(QStringLiteral("SELECT idNX FROM kvPhieuThuChi WHERE 1 = 0")).ok())
            run(QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN idNX BIGINT DEFAULT 0"));
    }

    static stock_cash::StockLine line(const QString &item, double qty, double price, double unitCost = 0,
                                      const QString &note = {})
    {
        stock_cash::StockLine l;
        l.itemCode = item;
        l.itemName = item;
        l.quantity = qty;
        l.unitPrice = price;
        l.unitCost = unitCost;
        l.note = note;
        return l;
    }
    static stock_cash::StockVoucher voucher(stock_cash::GoodsKind kind, const QString &number, const QDate &date,
                                            QList<stock_cash::StockLine> lines)
    {
        stock_cash::StockVoucher v;
        v.kind = kind;
        v.number = number;
        v.date = date;
        v.lines = std::move(lines);
        return v;
    }
    // Saves and returns the voucher's id; fails the test when the save fails.
    qint64 save(stock_cash::StockVoucher v, const QString &staff = testing_support::school::staffCashier)
    {
        const core::Status saved = stock_cash::LuuCT(db(), v, staff);
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
        return v.id;
    }
};

} // namespace stock_test
