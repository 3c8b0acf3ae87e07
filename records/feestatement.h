#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace records::feestatement {

// One line of a receipt: the fee item, its name, the amount and the discount.
struct Line
{
    QString khoan;
    QString khoanName;
    double amount = 0;
    double discount = 0;
};

// One receipt (thu = 1) of the person.
struct Receipt
{
    qint64 id = 0;
    QString mahs;
    QString soct;
    QDate ngayct;
    int dot = 0;
    int nam = 0;
    double amount = 0;     // the receipt's sotien
    QString cashier;       // NhanVien
    QString note;
    QList<Line> lines;
};

// The personal fee statement: the receipts of one person, newest first.
struct Statement
{
    QList<Receipt> receipts;

    double total() const;       // the receipts' amounts
    double discounts() const;   // the lines' discounts
};

// LoadCT: the receipts (thu = 1) of the code by date descending, then receipt number, each with its lines in
// the order stored. Two queries.
core::Result<Statement> LoadCT(core::Database &db, core::Lookups &lookups, const QString &mahs);

} // namespace records::feestatement
