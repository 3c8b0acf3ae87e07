// Number cells typed as a cashier types: "." and "," group the digits of an amount; a column with decimals
// takes one decimal point; a text that is neither is refused, never stored as another number.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "core/messages.h"
#include "grid/ui/sheet.h"

using namespace grid;

namespace {

struct TypedCase
{
    const char *typed;
    int col;              // 1 amount ("### ### ###"), 2 decimals (no format)
    const char *stored;   // nullptr: refused
};

TEST(AmountCells, TypedTextIsStoredAsShownOrRefused)
{
    const TypedCase cases[] = {
        {"1.500.000", 1, "1500000"}, {"1,500,000", 1, "1500000"}, {"1 500 000", 1, "1500000"},
        {"1500000", 1, "1500000"},   {"1.5", 1, nullptr},         {"1.500.00", 1, nullptr},
        {"2.5", 2, "2.5"},           {"1.500.000", 2, "1500000"}, {"1.5.5", 2, nullptr},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.typed);
        core::MessageRecorder messages;
        Sheet sheet;
        sheet.resize(400, 200);
        sheet.AddColumn(QStringLiteral("tien"), QStringLiteral("Số tiền"), HeaderCentre, AlignRight, -1, 120, true,
                        QStringLiteral("### ### ###"), SortNumeric, EditNumber);
        sheet.AddColumn(QStringLiteral("heso"), QStringLiteral("Hệ số"), HeaderCentre, AlignRight, -1, 120, true,
                        QString(), SortNumeric, EditNumber);
        const int row = sheet.AddRow(-1, QStringLiteral("r1"));
        sheet.setCellText(row, 1, QStringLiteral("7"));
        sheet.setCellText(row, 2, QStringLiteral("7"));
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

        // Double click opens the editor; the typed text replaces the cell's and Return commits it.
        QTableView *view = sheet.view();
        const QPoint at = view->viewport()->mapFrom(&sheet, sheet.CellRect(row, c.col).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed)) << "the editor refused a key";
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on a queued call

        if (c.stored) {
            EXPECT_EQ(sheet.CellValue(row, c.col), QString::fromLatin1(c.stored).toDouble());
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        } else {
            EXPECT_EQ(sheet.CellText(row, c.col), QStringLiteral("7"));
            EXPECT_EQ(messages.shown().size(), 1);
        }
    }
}

} // namespace
