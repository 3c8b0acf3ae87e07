// Two workstations on one database: the administrator's program and the accountant's, each built as main()
// builds it over its own connection and logged in through its own start form. The fee levels, a month's
// charges and a month's bus are loaded on both and changed through the keyboard: what each changed alone is
// kept; the later save of what the other changed meanwhile is refused, naming who and when, keeps what was typed
// and reads the rows again when the user agrees. Rates taken from a level changed since the sheet was read are
// not posted; a receipt number taken meanwhile is named before the form moves on.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/passwords.h"
#include "core/rowguard.h"
#include "core/startup.h"
#include "core/ui/udeStart.h"
#include "core/utility.h"
#include "fees/dichvuthang.h"
#include "fees/ui/chargesheetview.h"
#include "fees/ui/feelevelsview.h"
#include "fees/receiptsave.h"
#include "fees/ui/HP_Thang.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/TXe_Thang.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "reportlib/loginhandover.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/journeys/program.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAccountant = QStringLiteral("KETOAN");
const QString kAccountantPassword = QStringLiteral("KeToan@2026");


// ---- A hand on either workstation

// The window system gives the keyboard to the window the hand works in.
void workIn(QWidget *window)
{
    ASSERT_NE(window, nullptr);
    if (QApplication::activeWindow() == window)
        return;
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(waited("the workstation's window to be active",
                       [window] { return QApplication::activeWindow() == window; }));
}

void clickRibbonOf(shell::udeMain &main, const QString &key)
{
    clickRibbonItem(main, key);
}

void clickNodeOf(shell::udeMain &main, const QString &nodeKey)
{
    shell::OrgTree *tree = main.tree();
    QTreeWidgetItem *node = tree->findNode(nodeKey);
    ASSERT_NE(node, nullptr) << "no node " << nodeKey.toStdString();
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        parents.prepend(p);
    for (QTreeWidgetItem *p : parents) {
        if (!p->isExpanded()) {
            clickIndex(tree, tree->indexFromItem(p));
            QTest::keyClick(tree->viewport(), Qt::Key_Right);
            settle();
            ASSERT_TRUE(p->isExpanded());
        }
    }
    clickIndex(tree, tree->indexFromItem(node));
}

shell::ChildWindow *activeFormOf(shell::udeMain &main)
{
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    if (!sub)
        return nullptr;
    if (auto *form = qobject_cast<shell::ChildWindow *>(sub->widget()))
        return form;
    return sub->widget() ? sub->widget()->findChild<shell::ChildWindow *>() : nullptr;
}

// Opens the ribbon's window over the tree's node on that workstation and waits for it to become the active child.
template<typename Form>
Form *openOn(shell::udeMain &main, const QString &nodeKey, const QString &ribbonKey)
{
    workIn(&main);
    clickNodeOf(main, nodeKey);
    shell::ChildWindow *before = activeFormOf(main);
    clickRibbonOf(main, ribbonKey);
    EXPECT_TRUE(waited("the ribbon item's window", [&main, before] {
        return activeFormOf(main) && activeFormOf(main) != before;
    }));
    return dynamic_cast<Form *>(activeFormOf(main));
}

void pickText(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(pickComboText(combo, text)) << text.toStdString();
}

const QString kSharedBook = QStringLiteral("HPJ2");

class TwoDesks : public JourneyTest
{
protected:
    // The accountant's account, with the rights of the fee windows, and a receipt book both desks number in.
    void prepare(core::Database &db) override
    {
        prepareAccount(kAccountant, kAccountantPassword,
                       {QStringLiteral("sys_hocphi"), QStringLiteral("ql_thang"), QStringLiteral("ql_xe"),
                        QStringLiteral("ql_hocphi")});
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kSharedBook}, {QStringLiteral("ten"), u("Quyển thu hai máy")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), core::today().year()},
                               {QStringLiteral("loai"), QStringLiteral("HP")}, {QStringLiteral("isDay"), 0}})
                        .ok());
    }

    void SetUp() override
    {
        JourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        m_accountantCode = scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE account = :a"),
                                  {{QStringLiteral(":a"), kAccountant}})
                               .toString();
        ASSERT_FALSE(m_accountantCode.isEmpty());
        m_accountantName = scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :m"),
                                  {{QStringLiteral(":m"), m_accountantCode}})
                               .toString()
                               .trimmed();

        // Her workstation: the program's settings file beside a program of its own, the same database.
        ASSERT_TRUE(m_folder.isValid());
        const QString folder = m_folder.path() + QLatin1Char('/');
        ASSERT_TRUE(
            QFile::copy(core::programFolder() + QStringLiteral("Tamivo.ini"), folder + QStringLiteral("Tamivo.ini")));
        m_desk = std::make_unique<Program>(folder + QStringLiteral("Tamivo.ini"), QStringLiteral("tamivo_desk2"));
        Program &d = *m_desk;
        d.start = std::make_unique<core::udeStart>(d.db, d.ini, d.cipher, d.services.state);
        d.start->setUpgradeHook([&d] { app::runUpgrade(d.db); });
        d.start->setMainWindowFactory([&d]() -> QWidget * {
            auto built = app::buildMainWindow(d.services.all);
            if (!built.ok()) {
                ADD_FAILURE() << built.error().message.toStdString();
                return nullptr;
            }
            d.window = std::move(built).value();
            d.window->resize(1400, 900);
            return d.window.get();
        });
        d.start->setReportHandOver(
            [&d](const core::ReportHandOver &values) { report::handOverLogin(d.services.report, values); });
        d.start->show();
        settle();
        workIn(d.start.get());
        auto *account = d.start->findChild<QLineEdit *>(QStringLiteral("bmSText1"));
        auto *password = d.start->findChild<QLineEdit *>(QStringLiteral("bmSText2"));
        auto *logIn = d.start->findChild<QPushButton *>(QStringLiteral("Cmd1"));
        ASSERT_TRUE(account && password && logIn);
        retype(account, kAccountant);
        retype(password, kAccountantPassword);
        click(logIn);
        ASSERT_TRUE(waitFor([&d] { return d.window && d.window->isVisible(); })) << messageLog();
        settle();
        ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();
    }

    void TearDown() override
    {
        if (m_desk) {
            messages().answerEveryBoxNo();
            if (m_desk->window) {
                m_desk->window->mdiArea()->closeAllSubWindows();
                for (QWidget *w : m_desk->window->findChildren<QWidget *>())
                    if (w->isWindow() && w->isVisible())
                        w->close();
            }
            settle();
            m_desk->window.reset();
            settle();
            m_desk->start.reset();
            m_desk.reset();
        }
        JourneyTest::TearDown();
    }

    shell::udeMain &admin() { return mainWindow(); }
    shell::udeMain &accountant() { return *m_desk->window; }

    // The refusal the later save meets: the rows' name, the accountant's name and code, the program's moment.
    QString changedByAccountant(const QString &what) const
    {
        return what + u(" đã được ") + m_accountantName + QStringLiteral(" (") + m_accountantCode
            + u(") sửa lúc 10:00:00 18/11/2026 sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ"
                " nguyên trên màn hình.");
    }
    // The texts shown since the last clear, in order.
    QStringList shownTexts()
    {
        QStringList out;
        for (const auto &entry : messages().shown())
            out << entry.text;
        return out;
    }

    QString firstMajor() { return scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString(); }
    QString firstClass() { return scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString(); }

    QString m_accountantCode;
    QString m_accountantName;
    QTemporaryDir m_folder;
    std::unique_ptr<Program> m_desk; // the second workstation: its own settings file and connection
};

// ---- Fee levels

struct LevelsWindow
{
    QWidget *window = nullptr;
    grid::Sheet *sheet = nullptr;
};

LevelsWindow openLevels(shell::udeMain &main, const QString &major, int year)
{
    LevelsWindow w;
    workIn(&main);
    clickNodeOf(main, QStringLiteral("ko") + major);
    clickRibbonOf(main, QStringLiteral("sys_hocphi"));
    EXPECT_TRUE(waited("the fee levels window", [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("HP_udeMucHP") && top->parentWidget() == &main)
                w.window = top;
        return w.window != nullptr;
    }));
    if (!w.window)
        return w;
    workIn(w.window);
    pickText(w.window->findChild<grid::TxCombo *>(QStringLiteral("cboNam")), QString::number(year));
    clickButton(w.window, u("Xem theo cây tổ chức"));
    w.sheet = w.window->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    EXPECT_TRUE(w.sheet && w.sheet->Rows() > 3);
    return w;
}

void typeLevel(const LevelsWindow &w, int row, int month, const QString &text)
{
    workIn(w.window);
    typeInCell(w.sheet, row, fees::muchp::monthColumn(month), text);
}

TEST_P(TwoDesks, FeeLevelsOfOneBlockSavedOnBothWorkstations)
{
    const QString major = firstMajor();
    const int year = schoolYear();
    const QString majorName = scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :m"),
                                     {{QStringLiteral(":m"), major}})
                                  .toString()
                                  .trimmed();
    auto level = [&](const QString &item, int month) {
        return scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = :y AND mahocky = :m"
                                     " AND loai = :l"),
                      {{QStringLiteral(":n"), major}, {QStringLiteral(":y"), year}, {QStringLiteral(":m"), month},
                       {QStringLiteral(":l"), item}})
            .toDouble();
    };
    const LevelsWindow mine = openLevels(admin(), major, year);
    ASSERT_NE(mine.sheet, nullptr) << messageLog();
    const LevelsWindow hers = openLevels(accountant(), major, year);
    ASSERT_NE(hers.sheet, nullptr) << messageLog();
    ASSERT_NE(mine.window, hers.window);
    const QString first = mine.sheet->RowKey(1);
    const QString second = mine.sheet->RowKey(2);
    const QString firstName = mine.sheet->CellText(1, fees::muchp::ColKhoan).trimmed();

    // Different months of one item, and another item: both kept.
    typeLevel(mine, 1, 3, QStringLiteral("1310000"));
    typeLevel(hers, 1, 4, QStringLiteral("1420000"));
    typeLevel(hers, 2, 4, QStringLiteral("420000"));
    workIn(hers.window);
    clickButton(hers.window, u("Lưu"));
    workIn(mine.window);
    clickButton(mine.window, u("Lưu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(level(first, 3), 1310000);
    EXPECT_EQ(level(first, 4), 1420000);
    EXPECT_EQ(level(second, 4), 420000);
    // Saved, each window shows what both stored.
    EXPECT_EQ(mine.sheet->CellValue(1, fees::muchp::monthColumn(4)), 1420000);

    // One month of one item on both: hers is saved first, mine is refused with her name and keeps what I typed.
    typeLevel(hers, 1, 5, QStringLiteral("1550000"));
    typeLevel(mine, 1, 5, QStringLiteral("1560000"));
    typeLevel(mine, 2, 6, QStringLiteral("430000"));
    workIn(hers.window);
    clickButton(hers.window, u("Lưu"));
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Không"));
    workIn(mine.window);
    clickButton(mine.window, u("Lưu"));
    const QString refusal
        = changedByAccountant(u("Định mức tháng 5/%1 của %2, khoản %3").arg(year).arg(majorName, firstName));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mine.sheet->CellText(1, fees::muchp::monthColumn(5)), QStringLiteral("1560000"));
    EXPECT_EQ(mine.sheet->CellText(2, fees::muchp::monthColumn(6)), QStringLiteral("430000"));
    EXPECT_EQ(level(first, 5), 1550000);
    EXPECT_EQ(level(second, 6), 0);

    // Saved again, refused again; this time read again: her level shows, mine is gone.
    messages().clear();
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Có"));
    clickButton(mine.window, u("Lưu"));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mine.sheet->CellValue(1, fees::muchp::monthColumn(5)), 1550000);
    EXPECT_EQ(mine.sheet->CellValue(2, fees::muchp::monthColumn(6)), 0);

    // Read again, my save goes through, and again after it.
    messages().clear();
    typeLevel(mine, 2, 6, QStringLiteral("430000"));
    clickButton(mine.window, u("Lưu"));
    typeLevel(mine, 2, 6, QStringLiteral("440000"));
    clickButton(mine.window, u("Lưu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(level(second, 6), 440000);
    EXPECT_EQ(level(first, 5), 1550000);
}

// ---- The month's charges

grid::Sheet *sheetOf(QWidget *form)
{
    return form ? form->findChild<grid::Sheet *>(QStringLiteral("Grid")) : nullptr;
}

fees::HP_Thang *openCharges(shell::udeMain &main, const QString &cls, int year, int month)
{
    auto *form = openOn<fees::HP_Thang>(main, QStringLiteral("lo") + cls, QStringLiteral("ql_thang"));
    EXPECT_NE(form, nullptr);
    if (!form)
        return nullptr;
    // The month another window chose is the one it opens on; its rows come with a choice or "Đọc dữ liệu".
    if (form->yearCombo().currentText() == QString::number(year)
        && form->monthCombo().currentText() == QString::number(month)) {
        clickToolBar(form->toolBar(), QStringLiteral("refresh"));
    } else {
        pickText(&form->yearCombo(), QString::number(year));
        pickText(&form->monthCombo(), QString::number(month));
    }
    grid::Sheet *sheet = sheetOf(form);
    EXPECT_TRUE(waited("the month's students", [sheet] { return sheet && sheet->Rows() > 3; }));
    return form;
}

void typeCharge(shell::udeMain &main, fees::HP_Thang *form, int row, int col, const QString &text)
{
    workIn(&main);
    typeInCell(sheetOf(form), row, col, text);
}

void runTool(shell::udeMain &main, shell::ChildWindow *form, const QString &key)
{
    workIn(&main);
    clickToolBar(form->toolBar(), key);
}

TEST_P(TwoDesks, AMonthsChargesSavedOnBothWorkstations)
{
    const QString cls = firstClass();
    const int year = schoolYear();
    const int month = 10;
    auto *mine = openCharges(admin(), cls, year, month);
    ASSERT_NE(mine, nullptr) << messageLog();
    auto *hers = openCharges(accountant(), cls, year, month);
    ASSERT_NE(hers, nullptr) << messageLog();
    grid::Sheet *mySheet = sheetOf(mine);
    grid::Sheet *herSheet = sheetOf(hers);
    const fees::HPThangColumns &cols = mine->view().columns();
    ASSERT_GE(cols.lastFee, cols.firstFee + 1);
    // An item every student owes (its audience mark neither boarders, non-boarders nor bus), and another.
    int fee1 = 0;
    for (int c = cols.firstFee; c <= cols.lastFee && fee1 == 0; ++c) {
        const QString tag = mySheet->model().ColumnTag(c);
        if (c != cols.toan && !tag.endsWith(QLatin1Char('1')) && !tag.endsWith(QLatin1Char('2'))
            && !tag.endsWith(QLatin1Char('5')))
            fee1 = c;
    }
    ASSERT_GT(fee1, 0);
    const int fee2 = fee1 == cols.firstFee ? cols.firstFee + 1 : cols.firstFee;
    const QString student = mySheet->RowKey(1);
    auto charge = [&](const QString &mahs, int col) {
        return scalar(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t AND Nam = :n"
                                     " AND Loai = :l"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), month}, {QStringLiteral(":n"), year},
                       {QStringLiteral(":l"), mySheet->ColumnKey(col)}})
            .toDouble();
    };

    // Two items of one student: both kept, and each saves again over what it stored.
    typeCharge(admin(), mine, 1, fee1, QStringLiteral("1111000"));
    typeCharge(accountant(), hers, 1, fee2, QStringLiteral("222000"));
    runTool(accountant(), hers, QStringLiteral("save"));
    runTool(admin(), mine, QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(charge(student, fee1), 1111000);
    EXPECT_EQ(charge(student, fee2), 222000);
    typeCharge(admin(), mine, 1, fee1, QStringLiteral("1112000"));
    runTool(admin(), mine, QStringLiteral("save"));
    typeCharge(accountant(), hers, 1, fee2, QStringLiteral("223000"));
    runTool(accountant(), hers, QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(charge(student, fee1), 1112000);
    EXPECT_EQ(charge(student, fee2), 223000);

    // One cell on both: hers first; mine is refused, keeps what I typed, then reads again.
    const QString other = mySheet->RowKey(2);
    typeCharge(accountant(), hers, 2, fee1, QStringLiteral("1300000"));
    typeCharge(admin(), mine, 2, fee1, QStringLiteral("1400000"));
    typeCharge(admin(), mine, 3, fee2, QStringLiteral("5000"));
    runTool(accountant(), hers, QStringLiteral("save"));
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Không"));
    runTool(admin(), mine, QStringLiteral("save"));
    const QString refusal = changedByAccountant(
        u("Học phí tháng %1/%2 của %3, khoản %4")
            .arg(month)
            .arg(year)
            .arg(mySheet->CellText(2, 3).trimmed(), mySheet->ColumnHeader(fee1)));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mySheet->CellValue(2, fee1), 1400000);
    EXPECT_EQ(mySheet->CellValue(3, fee2), 5000);
    EXPECT_EQ(charge(other, fee1), 1300000);
    EXPECT_NE(charge(mySheet->RowKey(3), fee2), 5000);
    messages().clear();
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Có"));
    runTool(admin(), mine, QStringLiteral("save"));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mySheet->CellValue(2, fee1), 1300000);
    EXPECT_EQ(mySheet->CellValue(1, fee2), 223000);
    EXPECT_NE(mySheet->CellValue(3, fee2), 5000);
    // Read again, my save goes through.
    messages().clear();
    typeCharge(admin(), mine, 2, fee1, QStringLiteral("1400000"));
    runTool(admin(), mine, QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(charge(other, fee1), 1400000);

    // Her rates of an item, put before I raise its level on my workstation, are not posted; read again, the
    // new level is.
    messages().clear();
    const QString rateCaption = u("Chắc chắn lấy định mức cho cột: ") + herSheet->ColumnHeader(fee1).toUpper();
    const QString third = herSheet->RowKey(3);
    const double before = charge(third, fee1);
    workIn(&accountant());
    clickCell(herSheet, 1, fee1);
    answerBox(rateCaption, u("Có"));
    runTool(accountant(), hers, QStringLiteral("dinhmuc"));
    const double oldRate = herSheet->CellValue(3, fee1);
    EXPECT_EQ(shownTexts(), QStringList {rateCaption}) << messageLog();

    messages().clear();
    const QString major = cls.left(5);
    const LevelsWindow levels = openLevels(admin(), major, year);
    ASSERT_NE(levels.sheet, nullptr);
    const int itemRow = levels.sheet->FindRow(herSheet->ColumnKey(fee1));
    ASSERT_GT(itemRow, 0);
    typeLevel(levels, itemRow, month, QStringLiteral("1777000"));
    clickButton(levels.window, u("Lưu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_NE(oldRate, 1777000);

    const QString majorName = scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :m"),
                                     {{QStringLiteral(":m"), major}})
                                  .toString()
                                  .trimmed();
    const QString raised = u("Định mức tháng %1/%2 của %3, khoản %4 đã được Quản trị hệ thống (0000000) sửa lúc"
                             " 10:00:00 18/11/2026 sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ"
                             " nguyên trên màn hình.")
                               .arg(month)
                               .arg(year)
                               .arg(majorName, herSheet->ColumnHeader(fee1));
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Không"));
    runTool(accountant(), hers, QStringLiteral("save"));
    EXPECT_EQ(shownTexts(), (QStringList {raised, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(herSheet->CellValue(3, fee1), oldRate);
    EXPECT_EQ(charge(third, fee1), before);
    // The rate tool names the change too; she agrees to read again, then the rate is the new level.
    messages().clear();
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Có"));
    runTool(accountant(), hers, QStringLiteral("dinhmuc"));
    EXPECT_EQ(shownTexts(), (QStringList {raised, core::reloadQuestion()})) << messageLog();
    messages().clear();
    clickCell(herSheet, 1, fee1);
    answerBox(rateCaption, u("Có"));
    runTool(accountant(), hers, QStringLiteral("dinhmuc"));
    runTool(accountant(), hers, QStringLiteral("save"));
    EXPECT_EQ(shownTexts(), QStringList {rateCaption}) << messageLog();
    EXPECT_EQ(charge(third, fee1), 1777000);
}


TEST_P(TwoDesks, AfterItsSaveTheChargeSheetShowsWhatTheOtherDeskStored)
{
    const QString cls = firstClass();
    const int year = schoolYear();
    const int month = 11;
    auto *mine = openCharges(admin(), cls, year, month);
    ASSERT_NE(mine, nullptr) << messageLog();
    auto *hers = openCharges(accountant(), cls, year, month);
    ASSERT_NE(hers, nullptr) << messageLog();
    grid::Sheet *mySheet = sheetOf(mine);
    const fees::HPThangColumns &cols = mine->view().columns();
    ASSERT_GE(cols.lastFee, cols.firstFee + 1);
    const int fee1 = cols.firstFee == cols.toan ? cols.firstFee + 1 : cols.firstFee;
    int fee2 = fee1 + 1;
    if (fee2 == cols.toan)
        ++fee2;
    ASSERT_LE(fee2, cols.lastFee);
    const double totalBefore = mySheet->CellValue(1, cols.total);
    const double fee1Before = mySheet->CellValue(1, fee1);
    const double fee2Before = mySheet->CellValue(1, fee2);

    // She saves one item of the first student; I save another item of the same student.
    typeCharge(accountant(), hers, 1, fee2, QStringLiteral("333000"));
    runTool(accountant(), hers, QStringLiteral("save"));
    typeCharge(admin(), mine, 1, fee1, QStringLiteral("1111000"));
    runTool(admin(), mine, QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    // My sheet shows her stored item and the row's total over both.
    EXPECT_EQ(mySheet->CellValue(1, fee2), 333000);
    EXPECT_EQ(mySheet->CellValue(1, fee1), 1111000);
    EXPECT_EQ(mySheet->CellValue(1, cols.total), totalBefore - fee1Before - fee2Before + 1111000 + 333000);
    // And the next edit of her cell on my sheet is saved over what she stored.
    typeCharge(admin(), mine, 1, fee2, QStringLiteral("334000"));
    runTool(admin(), mine, QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(mySheet->CellValue(1, fee2), 334000);
}

// ---- A month's bus

fees::TXe_Thang *openBus(shell::udeMain &main, const QString &cls, int year, int month)
{
    auto *form = openOn<fees::TXe_Thang>(main, QStringLiteral("lo") + cls, QStringLiteral("ql_xe"));
    EXPECT_NE(form, nullptr);
    if (!form)
        return nullptr;
    if (form->year() != year)
        pickText(form->findChild<grid::TxCombo *>(QStringLiteral("cboNam")), QString::number(year));
    if (form->month() != month)
        pickText(form->findChild<grid::TxCombo *>(QStringLiteral("cboThang")), QString::number(month));
    grid::Sheet *sheet = sheetOf(form);
    EXPECT_TRUE(waited("the month's students", [sheet] { return sheet && sheet->Rows() > 4; }));
    return form;
}

TEST_P(TwoDesks, AMonthsBusWrittenOnBothWorkstations)
{
    const QString cls = firstClass();
    const int year = schoolYear();
    const int month = 10;
    auto *mine = openBus(admin(), cls, year, month);
    ASSERT_NE(mine, nullptr) << messageLog();
    auto *hers = openBus(accountant(), cls, year, month);
    ASSERT_NE(hers, nullptr) << messageLog();
    grid::Sheet *mySheet = sheetOf(mine);
    grid::Sheet *herSheet = sheetOf(hers);
    const int item = fees::dichvu::ColFirstItem;
    const int note = fees::noteColumn(mySheet->model());
    const QString student = mySheet->RowKey(2);
    auto quantity = [&](const QString &mahs) {
        return scalar(QStringLiteral("SELECT SoLuong FROM kivThueXeThang WHERE MaHS = :m AND Thang = :t AND Nam = :n"
                                     " AND Loai = :l"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), month}, {QStringLiteral(":n"), year},
                       {QStringLiteral(":l"), mySheet->ColumnKey(item)}})
            .toDouble();
    };
    auto type = [](shell::udeMain &main, grid::Sheet *sheet, int row, int col, const QString &text) {
        workIn(&main);
        typeInCell(sheet, row, col, text);
    };

    // Different students, and one student's quantity and note: each written, again and again.
    type(admin(), mySheet, 2, item, QStringLiteral("3"));
    type(accountant(), herSheet, 3, item, QStringLiteral("4"));
    type(accountant(), herSheet, 2, note, u("Đi một chiều"));
    type(admin(), mySheet, 2, item, QStringLiteral("5"));
    type(accountant(), herSheet, 3, item, QStringLiteral("2"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(quantity(student), 5);
    EXPECT_EQ(quantity(mySheet->RowKey(3)), 2);

    // A cell she wrote after my load: my write is refused, my typed quantity stays; then read again.
    const QString fourth = mySheet->RowKey(4);
    type(accountant(), herSheet, 4, item, QStringLiteral("6"));
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Không"));
    type(admin(), mySheet, 4, item, QStringLiteral("7"));
    const QString refusal = changedByAccountant(u("%1 tháng %2/%3 của %4")
                                                    .arg(mySheet->ColumnHeader(item))
                                                    .arg(month)
                                                    .arg(year)
                                                    .arg(mySheet->CellText(4, fees::dichvu::ColHoten).trimmed()));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mySheet->CellValue(4, item), 7);
    EXPECT_EQ(quantity(fourth), 6);
    messages().clear();
    // The refusal naming who changed the rows, then the question whether to read them again.
    answerBox(QString(), u("Đồng ý"));
    answerBox(core::reloadQuestion(), u("Có"));
    type(admin(), mySheet, 4, item, QStringLiteral("8"));
    EXPECT_EQ(shownTexts(), (QStringList {refusal, core::reloadQuestion()})) << messageLog();
    EXPECT_EQ(mySheet->CellValue(4, item), 6);
    EXPECT_EQ(mySheet->CellValue(3, item), 2);
    EXPECT_EQ(mySheet->CellText(2, note), u("Đi một chiều"));
    EXPECT_EQ(quantity(fourth), 6);

    // Read again, mine is written.
    messages().clear();
    type(admin(), mySheet, 4, item, QStringLiteral("9"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(quantity(fourth), 9);
}

// ---- Receipts

struct Student
{
    QString mahs;
    QString masv;
};

fees::HP_udeThuHocPhi *openReceipts(shell::udeMain &main, const QString &book, int year, int month)
{
    auto *w = openOn<fees::HP_udeThuHocPhi>(main, QStringLiteral("ro1"), QStringLiteral("ql_hocphi"));
    EXPECT_NE(w, nullptr);
    if (!w)
        return nullptr;
    pickComboRow(&w->monthBox(), month - 1);
    pickText(&w->yearBox(), QString::number(year));
    clickToolBar(w->toolBar(), QStringLiteral("loc"));
    QToolButton *bookButton = nullptr;
    for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
        if (b->isVisible())
            bookButton = b;
    EXPECT_NE(bookButton, nullptr);
    if (!bookButton)
        return w;
    auto chose = whenModal([book](QWidget *dialog) {
        auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
        if (!chooser)
            chooser = dialog->findChild<fees::HP_udeQuyenThu *>();
        ASSERT_NE(chooser, nullptr);
        int row = 0;
        for (int r = 1; r <= chooser->grid().Rows() && row == 0; ++r)
            if (chooser->grid().CellText(r, fees::HP_udeQuyenThu::ColMa) == book)
                row = r;
        ASSERT_GT(row, 0);
        clickCell(&chooser->grid(), row, fees::HP_udeQuyenThu::ColMa);
        clickButton(chooser, u("Chọn"));
    });
    click(bookButton);
    EXPECT_TRUE(waited("the book chosen", [&chose] { return *chose; }));
    settle();
    EXPECT_EQ(w->bookBox().text(), book);
    return w;
}

// The student typed into the box, Return, every charge ticked.
void takeStudent(shell::udeMain &main, fees::HP_udeThuHocPhi *w, const QString &typed)
{
    workIn(&main);
    retype(w->studentBox().lineEdit(), typed);
    key(w->studentBox().lineEdit(), Qt::Key_Return);
    click(&w->selectAllButton());
}

void pressIn(shell::udeMain &main, Qt::Key k)
{
    workIn(&main);
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    key(target, k);
}

TEST_P(TwoDesks, AReceiptNumberTakenMeanwhileIsNamedBeforeTheNextReceipt)
{
    const QString book = kSharedBook;
    const int year = core::today().year();
    const int month = core::today().month();
    // Two students with charges this month and no receipt for it.
    auto rows = db().query(QStringLiteral("SELECT s.MaHS, s.masv FROM udeHosoSV s WHERE length(s.MaHS) = 12"
                                          " AND EXISTS (SELECT 1 FROM udeHocPhiThang c WHERE c.MaHS = s.MaHS"
                                          " AND c.Thang = :t AND c.Nam = :n AND c.SoTien > 0 AND c.Loai <> 'GhiChu')"
                                          " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = s.MaHS"
                                          " AND l.dot = :t AND l.nam = :n) ORDER BY s.MaHS"),
                           {{QStringLiteral(":t"), month}, {QStringLiteral(":n"), year}});
    ASSERT_TRUE(rows.ok());
    ASSERT_GE(rows.value().size(), 2);
    const bool byNumber
        = count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")) > 0;
    auto typed = [&](int i) {
        return rows.value().text(i, byNumber ? QStringLiteral("masv") : QStringLiteral("MaHS"));
    };

    auto *mine = openReceipts(admin(), book, year, month);
    ASSERT_NE(mine, nullptr) << messageLog();
    auto *hers = openReceipts(accountant(), book, year, month);
    ASSERT_NE(hers, nullptr) << messageLog();
    ASSERT_NE(mine, hers);
    takeStudent(admin(), mine, typed(0));
    takeStudent(accountant(), hers, typed(1));
    EXPECT_EQ(mine->numberBox().text(), QStringLiteral("1"));
    EXPECT_EQ(hers->numberBox().text(), QStringLiteral("1"));
    ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();

    pressIn(admin(), Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const auto moved = answerBox(fees::numberMovedText(book, 1, 2), u("Đồng ý"));
    pressIn(accountant(), Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(moved));
    EXPECT_EQ(shownTexts(), (QStringList {fees::numberMovedText(book, 1, 2)})) << messageLog();
    EXPECT_EQ(u("Số chứng từ HPJ2/1 vừa được máy khác lưu trước, nên phiếu thu này đã được lưu với số HPJ2/2."),
              fees::numberMovedText(book, 1, 2));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE soct = :s AND mahs = :m"),
                    {{QStringLiteral(":s"), QString(book + QStringLiteral("/2"))},
                     {QStringLiteral(":m"), rows.value().text(1, QStringLiteral("MaHS"))}}),
              1);
    // Then the form moves on to the next receipt.
    EXPECT_EQ(hers->numberBox().text(), QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoDesks, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
