#pragma once

#include <initializer_list>

#include <QDate>

#include "tests/fixtures/schooltest.h"

namespace testing_support {

// The small school with helpers that write charges and receipts straight into the fee tables.
class DebtTest : public SchoolTest
{
protected:
    void charge(const QString &mahs, int month, int year, const char *loai, double amount, const char *note = nullptr)
    {
        QVariantMap row {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), month}, {QStringLiteral("Nam"), year},
                         {QStringLiteral("Loai"), QString::fromLatin1(loai)}, {QStringLiteral("SoTien"), amount}};
        if (note)
            row.insert(QStringLiteral("GhiChu"), QString::fromUtf8(note));
        insert(QStringLiteral("udeHocPhiThang"), row);
    }
    // The connection's values of the named PostgreSQL settings, each followed by '/'.
    QString serverSettings(std::initializer_list<const char *> names)
    {
        QString shown;
        for (const char *name : names) {
            auto value = db().scalar(QStringLiteral("SELECT current_setting(:s)"),
                                     {{QStringLiteral(":s"), QString::fromLatin1(name)}});
            EXPECT_TRUE(value.ok()) << value.error().message.toStdString();
            shown += (value.ok() ? value.value().toString() : QString()) + QLatin1Char('/');
        }
        return shown;
    }
    // A receipt of the month dot/nam without lines.
    void receipt(const QString &mahs, int dot, int nam, double amount)
    {
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("dot"), dot},
                                             {QStringLiteral("nam"), nam}, {QStringLiteral("SoTien"), amount},
                                             {QStringLiteral("ngayCT"), QDate(nam, dot, 5)},
                                             {QStringLiteral("Thu"), 1}});
    }
};

} // namespace testing_support
