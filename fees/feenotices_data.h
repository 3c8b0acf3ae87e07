#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
class ProgressSink;
} // namespace core

namespace fees {

// Item lines a notice has room for; items charged beyond them still count in the month total.
constexpr int kNoticeLines = 20;

// One printed item line of a notice.
struct NoticeLine
{
    QString item;    // "<n>.<item name>", n counting the charged items only
    QString amount;  // "### ### ###"
    QString days;    // "<school days> ngày" on the meal-per-day line (TOAN), else empty
};

// Everything one fee notice prints, as it prints it.
struct FeeNotice
{
    QString mahs;         // also the barcode's text
    QString schoolName;   // upper case
    QString address;      // "Add: <address>"
    QString phone;        // "Tel<phone>"
    QString name;         // "Họ tên: <FULL NAME>"
    QString className;
    QString dateLine;     // the user's report date line
    QString month;        // "9/2024"
    QString title;        // udeConfig tbao_tieude
    QStringList footer;   // tbao_cuoi1 … tbao_cuoi4, always four entries
    QList<NoticeLine> lines;  // at most kNoticeLines
    double monthTotal = 0;    // every charged item, those without a line included
    QString debtMonths;       // the months the prior debt counts (debtMonthsText), its line above the items
    double priorDebt = 0;     // GetNoCu before the notice's month
    QString priorDebtText;    // "### ### ###"
    QString monthTotalText;
    QString grandTotalLabel;  // "Tổng cộng: "
    QString grandTotalText;   // prior debt + month total; empty when the prior debt is 0
};

// The codes of a comma-separated list in order, blanks trimmed; empty codes (a trailing comma, ",,") are left out.
QStringList noticeCodes(const QString &codes);

// The notices of the listed students for month/year, one per code in list order (a repeated code prints twice).
// The run reads the catalogue, the month's charges, the names, the classes and the old debt once for the whole
// list (grouped queries, codes bound); the old debt of each student equals udeHocPhi::GetNoCu under staffCode's
// month list. progress, when given, starts at the number of bands (two notices a band) and steps once a band.
// A failed read comes back as the error; nothing is half-filled then.
core::Result<QList<FeeNotice>> loadFeeNotices(core::Database &db, const QString &staffCode, const QString &codes,
                                              int year, int month, core::ProgressSink *progress = nullptr);

} // namespace fees
