// The months of old debt as the accountant meets them: the demo school gives every finance account the months of
// the school year so far, so a student who has paid nothing since September owes them in "Cân đối công nợ" and on
// the notice, both saying which months they count; with the list emptied in "Công nợ năm" both say that no month
// is chosen. The month boxes of "Công nợ năm" stay under the hand when the year is chosen.

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "core/appinfo.h"
#include "core/config.h"
#include "fees/monthlist.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAccountantPassword = QStringLiteral("Ke@Toan2026");

class DebtMonths : public JourneyTest
{
protected:
    void prepare(core::Database &db) override
    {
        // The administrator has run this version once, so the accountant's log-in does not ask for an upgrade.
        ASSERT_TRUE(core::Config(db, QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
        prepareAccount(QStringLiteral("KETOAN"), kAccountantPassword,
                       {QStringLiteral("ql_thang_thang"), QStringLiteral("ql_thang_nam")});
    }
    QString account() const override { return QStringLiteral("KETOAN"); }
    QString password() const override { return kAccountantPassword; }

    // The first student with no receipt at all: unpaid since September.
    QString unpaidStudent()
    {
        return scalar(QStringLiteral("SELECT MIN(s.MaHS) FROM udeHosoSV s WHERE NOT EXISTS"
                                     " (SELECT 1 FROM udeHocPhi h WHERE h.mahs = s.MaHS)"))
            .toString();
    }
    double charged(const QString &mahs, int month)
    {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(SoTien), 0) FROM udeHocPhiThang WHERE MaHS = :m"
                                     " AND Loai <> 'GhiChu' AND Thang = :t AND Nam = :n"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), month}, {QStringLiteral(":n"), schoolYear()}})
            .toDouble();
    }
    QString monthList()
    {
        const QString staff = scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE account = 'KETOAN'")).toString();
        return core::Config(db(), staff).GetConfig(fees::monthListKey(), QStringLiteral("<none>"), true).valueOr(QString());
    }

    shell::ChildWindow *openOver(const QString &nodeKey, const QString &ribbonKey)
    {
        clickNode(nodeKey);
        shell::ChildWindow *before = activeForm();
        clickRibbon(ribbonKey);
        EXPECT_TRUE(waited("the window of the ribbon item", [this, before] { return activeForm() && activeForm() != before; }));
        return activeForm();
    }
    static grid::TxCombo *combo(QWidget *form, const char *name)
    {
        return form ? form->findChild<grid::TxCombo *>(QString::fromLatin1(name)) : nullptr;
    }
    // The month boxes of "Công nợ năm", the first year's row first.
    static QList<QCheckBox *> monthBoxes(QWidget *form)
    {
        return form->findChildren<QCheckBox *>(QStringLiteral("N1"));
    }

    // The preview on top and the text of its item of that name on the first page.
    QWidget *topPreview() const
    {
        QWidget *top = topWindow();
        if (!top)
            return nullptr;
        if (qobject_cast<shell::ReportPreviewWindow *>(top))
            return top;
        return top->findChild<report::udeRptPrev *>() ? top : nullptr;
    }
    static std::optional<QString> printed(QWidget *preview, const char *name)
    {
        auto *viewer = preview ? preview->findChild<report::udeRptPrev *>() : nullptr;
        if (!viewer || !viewer->report())
            return std::nullopt;
        for (const report::LayoutPage &page : viewer->report()->pages().pages)
            for (const report::PlacedItem &placed : page.items)
                if (placed.item.name == QLatin1String(name))
                    return placed.item.text;
        return std::nullopt;
    }
    static double amountOf(QString text)
    {
        text.remove(QLatin1Char(' '));
        return text.toDouble();
    }

    // The balance of November over the student's class, its "Nợ trước" of the student, its line of months and
    // the notice of the student printed from it: the notice's line of old debt and its amount.
    struct Seen
    {
        double balanceDebt = -1;
        QString balanceMonths;
        QString noticeMonths;
        QString noticeDebt;
    };
    Seen balanceAndNotice(const QString &mahs)
    {
        Seen seen;
        shell::ChildWindow *form = openOver(QStringLiteral("lo") + mahs.left(10), QStringLiteral("ql_thang_thang"));
        EXPECT_NE(form, nullptr) << messageLog();
        if (!form)
            return seen;
        grid::TxCombo *year = combo(form, "cboNam");
        grid::TxCombo *month = combo(form, "cboThang");
        if (year->currentText() != QString::number(schoolYear())) {
            EXPECT_TRUE(pickComboText(year, QString::number(schoolYear())));
        }
        if (month->currentText() != QStringLiteral("11")) {
            EXPECT_TRUE(pickComboText(month, QStringLiteral("11")));
        }
        grid::Sheet *sheet = activeSheet();
        EXPECT_TRUE(waited("the balance's rows", [sheet, &mahs] { return sheet->model().FindRow(mahs) > 0; }))
            << messageLog();
        const int row = sheet->model().FindRow(mahs);
        if (row <= 0)
            return seen;
        seen.balanceDebt = sheet->CellValue(row, QStringLiteral("notruoc"));
        auto *label = form->findChild<QLabel *>(QStringLiteral("lblThangNo"));
        EXPECT_TRUE(label && label->isVisible());
        seen.balanceMonths = label ? label->text() : QString();

        clickCell(sheet, row, 2);
        clickFormTool(QStringLiteral("in"));
        EXPECT_TRUE(waited("the notice's preview", [this] { return topPreview() != nullptr; })) << messageLog();
        seen.noticeMonths = printed(topPreview(), "NoCu").value_or(QStringLiteral("<none>"));
        seen.noticeDebt = printed(topPreview(), "SoNoCu").value_or(QStringLiteral("<none>"));
        if (QWidget *preview = topPreview()) {
            if (preview->isWindow())
                closeByTitleBar(preview);
            else
                closeActiveWindow();
        }
        closeAllWindows();
        return seen;
    }
};

TEST_P(DebtMonths, AStudentUnpaidSinceSeptemberOwesItInTheBalanceAndOnTheNoticeUntilTheListIsEmptied)
{
    const QString mahs = unpaidStudent();
    ASSERT_FALSE(mahs.isEmpty());
    const double owed = charged(mahs, 9) + charged(mahs, 10);
    ASSERT_GT(owed, 0);
    const QString year = QString::number(schoolYear());
    ASSERT_EQ(monthList(), QStringLiteral("9%1,10%1,").arg(year));

    // The demo's list: September and October count before November.
    const QString counted = u("Nợ cũ các tháng 9/%1 – 10/%1").arg(year);
    Seen seen = balanceAndNotice(mahs);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_DOUBLE_EQ(seen.balanceDebt, owed);
    EXPECT_EQ(seen.balanceMonths, counted);
    EXPECT_EQ(seen.noticeMonths, counted);
    EXPECT_DOUBLE_EQ(amountOf(seen.noticeDebt), owed) << seen.noticeDebt.toStdString();

    // Every month unticked in "Công nợ năm": no old debt, and both say so.
    shell::ChildWindow *sheet = openOver(QStringLiteral("lo") + mahs.left(10), QStringLiteral("ql_thang_nam"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(pickComboText(combo(sheet, "cboNam"), QStringLiteral("%1 - %2").arg(schoolYear()).arg(schoolYear() + 1)));
    for (QCheckBox *box : monthBoxes(sheet))
        if (box->isChecked())
            click(box);
    EXPECT_EQ(monthList(), QString());
    closeAllWindows();

    seen = balanceAndNotice(mahs);
    ASSERT_FALSE(HasFatalFailure());
    const QString none = u("Chưa chọn tháng tính công nợ");
    EXPECT_EQ(seen.balanceDebt, 0);
    EXPECT_EQ(seen.balanceMonths, none);
    EXPECT_EQ(seen.noticeMonths, none);
    EXPECT_EQ(seen.noticeDebt, QString());
}

TEST_P(DebtMonths, MonthBoxesStayUnderTheHandWhenTheYearIsChosen)
{
    shell::ChildWindow *form = openOver(QStringLiteral("lo") + unpaidStudent().left(10), QStringLiteral("ql_thang_nam"));
    ASSERT_NE(form, nullptr) << messageLog();
    grid::TxCombo *year = combo(form, "cboNam");
    ASSERT_EQ(year->currentText(), QString()) << "a year chosen before the hand chose one";
    const QList<QCheckBox *> boxes = monthBoxes(form);
    ASSERT_EQ(boxes.size(), 24);

    // Where the hand aims: T11 and T12 of the first row, as they show before the year is chosen.
    QList<QPoint> aims;
    for (int box : {10, 11})
        aims << boxes[box]->mapTo(&mainWindow(), boxes[box]->rect().center());
    ASSERT_TRUE(pickComboText(year, QStringLiteral("%1 - %2").arg(schoolYear()).arg(schoolYear() + 1)));
    settle();
    // The list of the demo ticks September and October.
    EXPECT_TRUE(boxes[8]->isChecked() && boxes[9]->isChecked());

    for (const QPoint &aim : aims) {
        QWidget *under = mainWindow().childAt(aim);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(&mainWindow(), aim));
        settle();
    }
    QStringList ticked;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            ticked << QStringLiteral("%1:%2").arg(i < 12 ? 1 : 2).arg(boxes[i]->text());
    EXPECT_EQ(ticked.join(QLatin1Char(' ')), QStringLiteral("1:T9 1:T10 1:T11 1:T12"));
    EXPECT_EQ(monthList(), QStringLiteral("9%1,10%1,11%1,12%1,").arg(schoolYear()));
}

INSTANTIATE_TEST_SUITE_P(Engines, DebtMonths, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
