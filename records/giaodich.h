#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace records::giaodich {

constexpr int kStockReceipt = 2; // loai of a goods receipt; any other kind is an issue

// What a voucher line moved for the person: goods received or issued, cash received or paid.
enum class Movement { GoodsIn, GoodsOut, CashIn, CashOut };

// One stock or cash voucher of the person.
struct Line
{
    QDate date;
    QString soct;
    Movement movement = Movement::GoodsIn;
    std::optional<double> amount;   // none when the voucher holds no amount
    QString note;
    QString staffName;              // who made the voucher
    bool cash() const { return movement == Movement::CashIn || movement == Movement::CashOut; }
};

// The staff register's second list: the person's vouchers and the sums of each movement.
struct Transactions
{
    QString caption;                // the person's name in capitals
    QList<Line> lines;
    double goodsIn = 0;
    double goodsOut = 0;
    double cashIn = 0;
    double cashOut = 0;
};

// LoadGiaoDich: the person's stock vouchers (v_nhapXuat) by date and number, then the cash vouchers
// (kvPhieuThuChi) by date and number, their note "<cash item>,<note>" or the item alone; and the sums.
core::Result<Transactions> LoadGiaoDich(core::Database &db, core::Lookups &lookups, const QString &maKH);

} // namespace records::giaodich
