// A cashier's rights at the keyboard: the cash book's and the stock balance's lists leave the window by Ctrl+C or
// Ctrl+Insert only with the print and export right.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTableView>

#include "core/appinfo.h"
#include "core/config.h"
#include "core/database.h"
#include "core/passwords.h"
#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kCashierPassword = QStringLiteral("Thu@Ngan2026");
const QString kUntouched = QStringLiteral("(nothing copied)");

// The demo's first cashier, given a password and the rights word of the cash book and the stock balance.
class CashierRights : public JourneyTest
{
protected:
    virtual int listRights() const = 0;
    QString account() const override { return QStringLiteral("THUNGAN1"); }
    QString password() const override { return kCashierPassword; }
    void prepare(core::Database &db) override
    {
        // The administrator has run this version once, so a cashier's log-in does not ask for an upgrade.
        ASSERT_TRUE(core::Config(db, QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeHosoGV SET matkhau = :h WHERE account = 'THUNGAN1'"),
                            {{QStringLiteral(":h"), core::hashPassword(kCashierPassword)}})
                        .ok());
        const QString staff = db.scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE account = 'THUNGAN1'"))
                                  .value()
                                  .toString();
        for (const char *key : {"nb_quy", "dp_nxt"})
            ASSERT_TRUE(db.insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), staff},
                                                                 {QStringLiteral("menukey"), QString::fromLatin1(key)},
                                                                 {QStringLiteral("quyen"), listRights()}})
                            .ok());
    }

    // Opens the list of the ribbon item, reads it with its tool (the cash book for the whole year), clicks a cell
    // with a text and presses Ctrl+C, then Ctrl+Insert: what reached the clipboard each time.
    QStringList copiesFrom(const QString &ribbonKey, const QString &readTool)
    {
        QStringList out;
        clickRibbon(ribbonKey);
        if (!waited("the list window", [this] { return activeSheet() != nullptr; }))
            return out;
        if (auto *month = activeForm()->findChild<QComboBox *>(QStringLiteral("cboThang")))
            EXPECT_TRUE(pickComboText(month, u("Cả năm")));
        clickFormTool(readTool);
        grid::Sheet *list = activeSheet();
        EXPECT_TRUE(waited("rows in the list", [list] { return list->Rows() > 2; })) << messageLog();
        int row = 0;
        for (int r = 1; r <= list->Rows() && !row; ++r)
            row = list->CellText(r, 2).isEmpty() ? 0 : r;
        if (!row)
            return out;
        clickCell(list, row, 2);
        for (const QKeyCombination keys : {QKeyCombination(Qt::ControlModifier, Qt::Key_C),
                                           QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)}) {
            QGuiApplication::clipboard()->setText(kUntouched);
            key(list->view(), keys.key(), keys.keyboardModifiers());
            out << QGuiApplication::clipboard()->text();
        }
        return out;
    }
};

class CashierWithoutThePrintRight : public CashierRights
{
protected:
    int listRights() const override { return 2 | 4; }
};

class CashierWithThePrintRight : public CashierRights
{
protected:
    int listRights() const override { return 2 | 4 | 8; }
};

TEST_P(CashierWithoutThePrintRight, CopiesNothingOutOfTheCashBookOrTheStockBalance)
{
    for (const auto &[key, tool] : {std::pair {"nb_quy", "doc"}, std::pair {"dp_nxt", "view"}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(copiesFrom(QString::fromLatin1(key), QString::fromLatin1(tool)), QStringList({kUntouched, kUntouched}))
            << messageLog();
    }
}

TEST_P(CashierWithThePrintRight, CopiesTheCashBookAndTheStockBalance)
{
    for (const auto &[key, tool] : {std::pair {"nb_quy", "doc"}, std::pair {"dp_nxt", "view"}}) {
        SCOPED_TRACE(key);
        const QStringList copies = copiesFrom(QString::fromLatin1(key), QString::fromLatin1(tool));
        ASSERT_EQ(copies.size(), 2) << messageLog();
        for (const QString &copy : copies)
            EXPECT_NE(copy, kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CashierWithoutThePrintRight, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, CashierWithThePrintRight, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
