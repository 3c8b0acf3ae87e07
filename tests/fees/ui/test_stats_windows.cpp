// The receipt list, book statistics and fee statistics windows over the main window: the reprint right of F12,
// the book drill-down with its four-digit year, the month and year a fee load needs, and pictures of each window
// loaded from the demo school.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "fees/ui/bookstatsview.h"
#include "fees/receiptstats.h"
#include "fees/ui/HP_TKquyen.h"
#include "fees/ui/HP_udeThongKeHP.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tools/demoschool.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString noRights = u("Bạn không có quyền thực hiện chức năng này");

class Session
{
public:
    // rights < 0: the administrator; else the cashier with that rights word on every key opened here.
    explicit Session(core::Engine engine, int rights = -1)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (rights >= 0) {
            env.asCashier();
            for (const char *key : {"ql_phieu", "ql_so", "rep_TKHP"})
                (void)env.db().exec(u("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:m, :k, :q)"),
                                    {{u(":m"), school::staffCashier}, {u(":k"), QString::fromLatin1(key)},
                                     {u(":q"), rights}});
        }
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
    }
    ~Session()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template<typename Window>
    Window *open(const char *key)
    {
        const shell::CommandHandler *handler = env.registry().find(QString::fromLatin1(key));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        auto rights = env.rights().rightsFor(context.key);
        context.rights = rights.ok() ? rights.value() : 0;
        if (!(*handler)(context).ok())
            return nullptr;
        QMdiArea *area = main->findChild<QMdiArea *>();
        if (!area || !area->activeSubWindow())
            return nullptr;
        return qobject_cast<Window *>(area->activeSubWindow()->widget());
    }
    void receipt(const QString &book, int so, int year)
    {
        ASSERT_TRUE(env.db()
                        .insert(u("udeHocPhi"), {{u("Quyen"), book}, {u("So"), so}, {u("SoTien"), 100000.0},
                                                 {u("Thu"), 1}, {u("dot"), 9}, {u("nam"), year},
                                                 {u("ngayCT"), QDate(year, 9, 5)}, {u("NhanVien"), u("THUNGAN")},
                                                 {u("mahs"), school::studentAnh}})
                        .ok());
    }
    QStringList childTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow *w : main->findChild<QMdiArea *>()->subWindowList())
            titles << w->widget()->windowTitle();
        return titles;
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

class StatsWindows : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(StatsWindows, F12ReprintNeedsThePrintRight)
{
    struct Case
    {
        const char *name;
        int rights;
        bool refused;
    };
    for (const Case &c : {Case {"view only", 1, true}, Case {"print right", 8, false}}) {
        SCOPED_TRACE(c.name);
        Session s(GetParam(), c.rights);
        ASSERT_TRUE(s.env.ok());
        s.receipt(u("Q1"), 1, 2024);
        auto *w = s.open<fees::HP_udeThuHocPhi_TK>("ql_phieu");
        ASSERT_NE(w, nullptr);
        w->yearBox().setChecked(false);
        w->monthBox().setChecked(false);
        w->dateBox().setChecked(false);
        w->LoadPhieu();
        ASSERT_EQ(w->grid().Rows(), 2);
        w->grid().setRow(1);
        s.env.messages().clear();
        w->handleKey(Qt::Key_F12, Qt::NoModifier);
        EXPECT_EQ(s.env.messages().lastText() == noRights, c.refused) << s.env.messages().lastText().toStdString();
        EXPECT_EQ(s.childTitles().contains(u("In phiếu thu")), !c.refused);
        // Shift+F12 does nothing.
        s.env.messages().clear();
        w->handleKey(Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(s.env.messages().shown().isEmpty());
    }
}

TEST_P(StatsWindows, BookDrillDownOpensTheListOnTheFourDigitYear)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const int year = core::today().year();
    s.receipt(u("Q1"), 1, year);
    s.receipt(u("Q1"), 3, year);
    s.receipt(u("Q1"), 4, year - 1);
    s.receipt(u("Q2"), 1, year);
    auto *books = s.open<fees::HP_TKquyen>("ql_so");
    ASSERT_NE(books, nullptr);
    books->yearBox().setChecked(true);
    books->yearCombo().SelectByText(QString::number(year), true);
    books->dateBox().setChecked(false);
    EXPECT_EQ(books->yearForList(), QString::number(year));
    EXPECT_EQ(books->filter().year, year);
    ASSERT_TRUE(books->runCommand(u("docso")).ok());
    ASSERT_EQ(books->grid().CellText(1, fees::tkqcol::Ma), u("Q1"));
    EXPECT_EQ(books->grid().CellText(1, fees::tkqcol::Tong), u("2"));
    EXPECT_EQ(books->grid().CellText(1, fees::tkqcol::Xoa), u("2"));
    books->grid().setRow(1);
    ASSERT_TRUE(books->runCommand(u("docct")).ok());
    fees::HP_udeThuHocPhi_TK *list = fees::HP_udeThuHocPhi_TK::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->yearCombo().currentText(), QString::number(year));
    EXPECT_TRUE(list->yearBox().isChecked());
    EXPECT_EQ(list->filter().year, year);
    EXPECT_EQ(list->filter().books, u(",Q1,"));
    // The book's receipts of that year only.
    EXPECT_EQ(list->grid().Rows(), 3);
    EXPECT_EQ(list->countLabel().text(), u("2"));
    EXPECT_EQ(list->totalLabel().text(), u("200 000"));
}

TEST_P(StatsWindows, BookDrillDownNeedsARightOnTheReceiptList)
{
    struct Case
    {
        const char *name;
        bool listRight;
    };
    for (const Case &c : {Case {"no right on the list", false}, Case {"list right", true}}) {
        SCOPED_TRACE(c.name);
        Session s(GetParam(), 1);
        ASSERT_TRUE(s.env.ok());
        if (!c.listRight) {
            ASSERT_TRUE(s.env.db().exec(u("DELETE FROM udeRights WHERE menukey = :k"), {{u(":k"), u("ql_phieu")}}).ok());
        }
        s.receipt(u("Q1"), 1, core::today().year());
        auto *books = s.open<fees::HP_TKquyen>("ql_so");
        ASSERT_NE(books, nullptr);
        books->dateBox().setChecked(false);
        ASSERT_TRUE(books->runCommand(u("docso")).ok());
        ASSERT_EQ(books->grid().CellText(1, fees::tkqcol::Ma), u("Q1"));
        books->grid().setRow(1);
        s.env.messages().clear();
        ASSERT_TRUE(books->runCommand(u("docct")).ok());
        EXPECT_EQ(s.env.messages().lastText() == noRights, !c.listRight) << s.env.messages().lastText().toStdString();
        EXPECT_EQ(fees::HP_udeThuHocPhi_TK::instance() != nullptr, c.listRight);
    }
}

TEST_P(StatsWindows, FeeStatisticsNeedAMonthAndAYear)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    auto *w = s.open<fees::HP_udeThongKeHP>("rep_TKHP");
    ASSERT_NE(w, nullptr);
    struct Case
    {
        const char *name;
        bool clearYear;
        bool clearMonth;
        QString message;
    };
    for (const Case &c : {Case {"no year", true, false, u("Phải chọn năm.")},
                          Case {"no month", false, true, u("Phải chọn tháng.")}}) {
        SCOPED_TRACE(c.name);
        w->yearCombo().setListIndex(c.clearYear ? -1 : 0);
        w->monthCombo().setListIndex(c.clearMonth ? -1 : 0);
        w->grid().model().Clear();
        s.env.messages().clear();
        ASSERT_TRUE(w->runCommand(u("HocPhiLop")).ok());
        EXPECT_EQ(s.env.messages().lastText(), c.message);
        EXPECT_EQ(w->grid().Rows(), 0);
    }
    w->yearCombo().setListIndex(0);
    w->monthCombo().setListIndex(0);
    ASSERT_TRUE(w->runCommand(u("HocPhiLop")).ok());
    // Two training units with their classes and the total.
    EXPECT_EQ(w->grid().CellText(1, 2), u("Khoa Công nghệ thông tin"));
    EXPECT_EQ(w->grid().CellText(w->grid().Rows(), 2), u("Tổng cộng"));
}

TEST_P(StatsWindows, PicturesFromTheDemoSchool)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "pictures are kept when TAMIVO_ARTIFACTS is set";
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    for (const char *table : {"udeChitietHP", "udeHocPhi", "udeQuyenThu", "udeHocPhiThang", "udeSoNgay", "udeMucHP",
                              "udeHosoSV", "udeLop", "udeNganh", "udeDonvi", "udeTieuthuc", "udeDiaPhuong"})
        ASSERT_TRUE(s.env.db().exec(u("DELETE FROM ") + QString::fromLatin1(table)).ok());
    ASSERT_TRUE(s.env.db().exec(u("DELETE FROM udeHosoGV")).ok());
    demo::DemoOptions options;
    options.firstYear = core::today().year() - 1;
    auto built = demo::buildDemoSchool(s.env.db(), options);
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();

    auto *list = s.open<fees::HP_udeThuHocPhi_TK>("ql_phieu");
    ASSERT_NE(list, nullptr);
    list->yearBox().setChecked(false);
    list->monthBox().setChecked(false);
    list->dateBox().setChecked(false);
    list->detailBox().setChecked(true);
    list->LoadPhieu();
    EXPECT_GT(list->grid().Rows(), 10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/receipt-statistics.png")));

    auto *books = s.open<fees::HP_TKquyen>("ql_so");
    ASSERT_NE(books, nullptr);
    books->yearBox().setChecked(false);
    ASSERT_TRUE(books->runCommand(u("doc")).ok());
    EXPECT_GT(books->grid().Rows(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/book-statistics.png")));

    auto *fees = s.open<fees::HP_udeThongKeHP>("rep_TKHP");
    ASSERT_NE(fees, nullptr);
    fees->yearCombo().SelectByText(QString::number(demo::demoYear(options, 2)));
    fees->monthCombo().SelectByText(QString::number(demo::demoMonth(2)));
    ASSERT_TRUE(fees->runCommand(u("HocPhiLop")).ok());
    EXPECT_GT(fees->grid().Rows(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/fee-statistics.png")));
}

INSTANTIATE_TEST_SUITE_P(Engines, StatsWindows, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
