// Vietnamese everywhere the program shows Qt's own texts: the file dialog of a saved preview, the calendar of a
// date box, the password box of the user administration and the payslip's print preview.

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "core/clock.h"
#include "grid/ui/sheet.h"
#include "payroll/ui/Luong_GuiThu.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Reads the literal as UTF-8 whatever the machine's locale, so accented Vietnamese compares equal
// to the widgets' texts. The source file must stay saved as UTF-8 for that.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Removes each '&', the mark Qt uses for a keyboard mnemonic, then trims the ends and folds inner
// whitespace: " &Lưu " becomes "Lưu". A doubled "&&", Qt's way to show a real ampersand,
// disappears too.
QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

// The texts a user reads in a window: its title, the labels, the buttons and the tools, with their tips.
QStringList shownTexts(QWidget *window)
{
    // The window must still be on screen when this runs: isVisible() is false for the children of
    // a closed window, and their texts would be missed.
    QStringList texts {plain(window->windowTitle())};
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible())
            texts << plain(label->text());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisible())
            texts << plain(button->text()) << plain(button->toolTip());
    // Tools are read from the bar's actions rather than its buttons, so one that the bar has no
    // room to show is still included.
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (action->isVisible() && !action->isSeparator())
                texts << plain(action->text()) << plain(action->toolTip());
    // Icon-only buttons and missing tips give empty strings, which say nothing about the language.
    // Repeated texts stay in the list.
    texts.removeAll(QString());
    return texts;
}

// The English words of Qt's own dialogs found among the texts.
QStringList english(const QStringList &texts)
{
    // Compared whole and with case: "Cancel" is found, while a longer text such as "Save As" is
    // not. The entries carry no '&' because shownTexts has already removed it.
    static const QStringList words = {
        QStringLiteral("Look in:"),    QStringLiteral("File name:"),  QStringLiteral("Files of type:"),
        QStringLiteral("Save"),        QStringLiteral("Cancel"),      QStringLiteral("Open"),
        QStringLiteral("OK"),          QStringLiteral("Back"),        QStringLiteral("Forward"),
        QStringLiteral("Parent Directory"), QStringLiteral("Create New Folder"), QStringLiteral("List View"),
        QStringLiteral("Detail View"), QStringLiteral("Next page"),   QStringLiteral("Previous page"),
        QStringLiteral("First page"),  QStringLiteral("Last page"),   QStringLiteral("Print"),
        QStringLiteral("Zoom in"),     QStringLiteral("Zoom out"),    QStringLiteral("Fit width"),
        QStringLiteral("Fit page"),    QStringLiteral("Portrait"),    QStringLiteral("Landscape"),
        QStringLiteral("Page setup"),  QStringLiteral("Print Preview"), QStringLiteral("Show single page"),
    };
    QStringList found;
    for (const QString &text : texts)
        if (words.contains(text))
            found << text;
    return found;
}

// A std::string prints readably when an expectation fails. An empty list gives "", so comparing
// with "" means that nothing was found.
std::string joined(const QStringList &texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Adds nothing to JourneyTest but a suite name, which the instantiation at the end of the file
// needs. The dialog tests gather texts in a whenModal handler while the dialog is up and judge
// them after it has closed; the calendar is checked while still open.
class Vietnamese : public JourneyTest
{
};

TEST_P(Vietnamese, TheFileDialogOfAPreviewSavedAsPdfSpeaksVietnamese)
{
    clickRibbon(QStringLiteral("nb_thu"));
    ASSERT_TRUE(waited("the cash receipts", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("doc"));
    clickFormTool(QStringLiteral("in"));
    ASSERT_TRUE(waited("the preview", [this] { return activeFormAs<shell::ReportPreviewWindow>() != nullptr; }))
        << messageLog();
    // Filled by the handler through references, so they are declared before it and read only once
    // the wait on seen has succeeded.
    QStringList texts;
    QString lookIn, fileName, types;
    QStringList dates, expectedDates;
    // Registered before the click that opens the dialog, because the handler is what reads the
    // dialog and closes it. An ASSERT in here leaves the handler only, not the test.
    auto seen = whenModal([&](QWidget *dialog) {
        // The child names looked up below belong to Qt's own widget dialog; a native dialog of the
        // platform would not have them.
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr) << "not a file dialog: " << dialog->metaObject()->className();
        EXPECT_TRUE(waited("the file dialog shown", [files] { return files->isVisible(); }));
        // The folder's entries with their dates, as the detail view shows them.
        auto *details = files->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // Qt's file system model reads a folder in the background, so the count starts at 0. The
        // folder needs at least one entry for this to succeed.
        EXPECT_TRUE(waited("the folder's entries", [details] {
            return details->model()->rowCount(details->rootIndex()) > 0;
        }));
        for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
            // In the file system model column 0 is the name and column 3 the date modified. Rows
            // count under rootIndex, the folder shown, not under the model's top.
            const QString name = details->model()->index(row, 0, details->rootIndex()).data().toString();
            dates << details->model()->index(row, 3, details->rootIndex()).data().toString();
            // The expected text comes from the file itself, in the program's default locale, and
            // is added in the same pass as the shown one, so both lists keep the same order.
            expectedDates << QLocale().toString(QFileInfo(files->directory().filePath(name)).lastModified(),
                                                QLocale::ShortFormat);
        }
        texts = shownTexts(files);
        lookIn = plain(files->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text());
        fileName = plain(files->findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text());
        types = plain(files->findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text());
        snap(QStringLiteral("vietnamese_file_dialog"), files);
        // Escape rejects the dialog, so no file is chosen. It comes last because the texts can
        // only be read while the dialog is visible.
        QTest::keyClick(files, Qt::Key_Escape);
    });
    clickToolBar(activeFormAs<shell::ReportPreviewWindow>()->viewer()->findChild<QToolBar *>(), u("Lưu tệp PDF"));
    ASSERT_TRUE(waited("the file dialog", [seen] { return *seen; }));
    EXPECT_EQ(lookIn, u("Tìm trong:"));
    EXPECT_EQ(fileName, u("Tên tệp:"));
    EXPECT_EQ(types, u("Loại tệp:"));
    EXPECT_TRUE(texts.contains(u("Lưu"))) << joined(texts);
    EXPECT_TRUE(texts.contains(u("Hủy bỏ"))) << joined(texts);
    EXPECT_EQ(joined(english(texts)), "") << joined(texts);
    // Dates as the program writes them, never the machine's "15 Dec".
    EXPECT_FALSE(dates.isEmpty());
    EXPECT_EQ(joined(dates), joined(expectedDates));
}

TEST_P(Vietnamese, TheCalendarOfADateBoxNamesItsMonthAndDaysInVietnamese)
{
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waited("the receipt window", [this] { return activeForm() && activeForm()->findChild<QLineEdit *>(QStringLiteral("bmNgay1")); }))
        << messageLog();
    auto *day = activeForm()->findChild<QLineEdit *>(QStringLiteral("bmNgay1"));
    QToolButton *drop = nullptr;
    // Takes the last visible tool button inside the date box; hidden ones cannot be clicked.
    for (QToolButton *b : day->findChildren<QToolButton *>())
        if (b->isVisible())
            drop = b;
    ASSERT_NE(drop, nullptr);
    click(drop);
    QCalendarWidget *calendar = nullptr;
    ASSERT_TRUE(waited("the calendar", [&calendar] {
        // There is no active popup until the calendar opens, so each try looks it up afresh and
        // leaves calendar null if it is not there.
        QWidget *popup = QApplication::activePopupWidget();
        calendar = popup ? popup->findChild<QCalendarWidget *>() : nullptr;
        return calendar && calendar->isVisible();
    }));
    // Named outright rather than taken from the default locale, so a wrong default in the program
    // cannot make both sides agree.
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    const int month = core::today().month();
    auto *monthButton = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(monthButton, nullptr);
    EXPECT_EQ(plain(monthButton->text()), vietnamese.standaloneMonthName(month));
    // Guards the check above: if Qt fell back to English names for Vietnamese, both sides there
    // would match and prove nothing.
    EXPECT_NE(plain(monthButton->text()), QLocale::c().standaloneMonthName(month));
    // The row of day names over the dates: every day of the week, in Vietnamese, Monday first.
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QStringList shown, wanted;
    // With day names shown, row 0 of the calendar's model holds them. Hidden or empty columns,
    // such as that of the week numbers, are skipped.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (const QString name = view->model()->index(0, c).data().toString(); !view->isColumnHidden(c) && !name.isEmpty())
            shown << name;
    // Qt::Monday is 1 and Qt::Sunday 7, giving seven names. Joining them checks the order too, so
    // a week starting on Sunday fails.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        wanted << vietnamese.dayName(d, QLocale::ShortFormat);
    EXPECT_EQ(joined(shown), joined(wanted));
    snap(QStringLiteral("vietnamese_calendar"), calendar->window());
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    EXPECT_TRUE(waited("the calendar to close", [calendar] { return !calendar->isVisible(); }));
}

TEST_P(Vietnamese, ThePasswordBoxOfTheUserAdministrationAnswersInVietnamese)
{
    // The unit comes from the data, and MIN makes the choice repeatable. With no such unit the
    // result is null, its string is empty and the test stops; "201" would lead to the node
    // "gv201".
    const QString unit = scalar(QStringLiteral("SELECT MIN(madv) FROM udeDonVi WHERE isdaotao = 2")).toString();
    ASSERT_FALSE(unit.isEmpty());
    clickNode(QStringLiteral("gv") + unit);
    clickRibbon(QStringLiteral("sys_user"));
    ASSERT_TRUE(waited("the users", [this] { return activeFormAs<shell::sysGV>() != nullptr; })) << messageLog();
    grid::Sheet *users = activeSheet();
    // The double click below goes to row 1, so the list needs at least one row first.
    ASSERT_TRUE(waited("the unit's staff", [users] { return users->Rows() > 0; })) << messageLog();
    QStringList texts;
    auto seen = whenModal([&](QWidget *dialog) {
        texts = shownTexts(dialog);
        snap(QStringLiteral("vietnamese_password_box"), dialog);
        // Without a Vietnamese cancel button Escape closes the box instead, so the missing text is
        // reported by the expectations below rather than by a box left open. No password is typed
        // either way.
        if (QAbstractButton *cancel = findButton(dialog, u("Hủy bỏ")))
            click(cancel);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    doubleClickCell(users, 1, shell::sysGV::ColPassword);
    ASSERT_TRUE(waited("the password box", [seen] { return *seen; })) << messageLog();
    EXPECT_TRUE(texts.contains(u("Đồng ý"))) << joined(texts);
    EXPECT_TRUE(texts.contains(u("Hủy bỏ"))) << joined(texts);
    EXPECT_EQ(joined(english(texts)), "") << joined(texts);
}

TEST_P(Vietnamese, ThePayslipPrintPreviewsToolsSpeakVietnamese)
{
    clickRibbon(QStringLiteral("luong_email"));
    ASSERT_TRUE(waited("the payslip mail", [this] { return activeFormAs<payroll::Luong_GuiThu>() != nullptr; }))
        << messageLog();
    QStringList texts;
    // Set before the button is clicked, as for the other dialogs. Escape ends the preview once its
    // texts are copied.
    auto seen = whenModal([&](QWidget *dialog) {
        texts = shownTexts(dialog);
        snap(QStringLiteral("vietnamese_payslip_preview"), dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    clickButton(activeForm(), QStringLiteral("bmButton1"));
    ASSERT_TRUE(waited("the print preview", [seen] { return *seen; })) << messageLog();
    // A Vietnamese text must be present as well: with no texts gathered, the search for English
    // words would pass by itself.
    EXPECT_TRUE(texts.contains(u("Trang sau"))) << joined(texts);
    EXPECT_EQ(joined(english(texts)), "") << joined(texts);
}

// Runs each test once per engine that testEngines() returns. GoogleTest needs the names from the
// lambda to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, Vietnamese, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
