// The receipt books window over the main window: typing and saving books, marks of used and full books,
// refusals, deletion, the chooser's keys for both callers, and the rights of "ql_dmso"; on a host of its own,
// the year it keeps in the host's settings.

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/colors.h"
#include "core/inifile.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/fakehost.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
using fees::HP_udeQuyenThu;
namespace school = testing_support::school;

namespace {

// Acts once the chooser is the modal window on screen, as a hand acts on a window it sees: a timer fired at
// once may run inside an event loop of the chooser's own load (its progress), before the chooser is open.
void onceChooserShown(QObject *context, std::function<void()> act)
{
    auto *poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act = std::move(act)] {
        HP_udeQuyenThu *w = HP_udeQuyenThu::instance();
        if (!w || !w->isVisible() || QApplication::activeModalWidget() != w)
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start();
}

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const int thisYear = testing_support::school::schoolDay.year();   // the year of the day the windows open on
const QString noRights = u("Bạn không có quyền thực hiện chức năng này");

class Session
{
public:
    // cashierRights < 0: the administrator; else the cashier with that rights word on "ql_dmso".
    explicit Session(core::Engine engine, int cashierRights = -1)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (cashierRights >= 0) {
            env.asCashier();
            (void)env.db().exec(QStringLiteral("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:m, 'ql_dmso', :q)"),
                                {{QStringLiteral(":m"), school::staffCashier}, {QStringLiteral(":q"), cashierRights}});
        }
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
    }
    ~Session()
    {
        if (HP_udeQuyenThu *w = HP_udeQuyenThu::instance())
            delete w;
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HP_udeQuyenThu *open()
    {
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("ql_dmso"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("ql_dmso");
        if (!(*handler)(context).ok())
            return nullptr;
        return HP_udeQuyenThu::instance();
    }
    void book(const QString &ma, int first, int count, const QString &loai = QStringLiteral("HP"))
    {
        ASSERT_TRUE(env.db()
                        .insert(QStringLiteral("udeQuyenThu"), {{QStringLiteral("ma"), ma},
                                                                {QStringLiteral("ten"), QString(u("Sổ ") + ma)},
                                                                {QStringLiteral("SoBatdau"), first},
                                                                {QStringLiteral("soPhieu"), count},
                                                                {QStringLiteral("nam"), thisYear},
                                                                {QStringLiteral("loai"), loai}})
                        .ok());
    }
    void receipt(const QString &ma, int so)
    {
        ASSERT_TRUE(env.db()
                        .insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("Quyen"), ma},
                                                              {QStringLiteral("So"), so},
                                                              {QStringLiteral("SoTien"), 100000.0},
                                                              {QStringLiteral("Thu"), 1},
                                                              {QStringLiteral("mahs"), school::studentAnh}})
                        .ok());
    }
    qlonglong count(const QString &sql)
    {
        auto r = env.db().scalar(sql);
        return r.ok() ? r.value().toLongLong() : -1;
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

int rowOf(HP_udeQuyenThu &w, const QString &code)
{
    for (int r = 1; r <= w.grid().Rows(); ++r) {
        if (w.grid().CellText(r, HP_udeQuyenThu::ColMa) == code)
            return r;
    }
    return 0;
}

bool editorOpen(HP_udeQuyenThu &w)
{
    QCoreApplication::processEvents();
    for (QLineEdit *e : w.grid().view()->findChildren<QLineEdit *>()) {
        if (e->isVisible())
            return true;
    }
    return false;
}

class ReceiptBooksWindow : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ReceiptBooksWindow, BooksAreTypedSavedAndMarked)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_udeQuyenThu *w = s.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Sổ thu học phí"));
    EXPECT_TRUE(w->button(HP_udeQuyenThu::Choose)->isHidden());
    EXPECT_EQ(w->kind(), QStringLiteral("HP"));
    EXPECT_EQ(w->year(), thisYear);
    EXPECT_EQ(w->prefix(0)->text(), QStringLiteral("HP"));
    EXPECT_EQ(w->prefix(1)->text(), QStringLiteral("KH"));
    ASSERT_EQ(w->grid().Rows(), 1);   // the empty row for a new book

    // A first book typed, then a second: the second continues the first's numbers; the first gets none.
    grid::Sheet &g = w->grid();
    ASSERT_TRUE(g.commitEdit(1, HP_udeQuyenThu::ColMa, QStringLiteral("HP01")));
    EXPECT_EQ(g.CellText(1, HP_udeQuyenThu::ColSoBatdau), QString());
    ASSERT_TRUE(g.commitEdit(1, HP_udeQuyenThu::ColSoBatdau, QStringLiteral("1")));
    ASSERT_TRUE(g.commitEdit(1, HP_udeQuyenThu::ColSoPhieu, QStringLiteral("50")));
    ASSERT_EQ(g.Rows(), 2);
    ASSERT_TRUE(g.commitEdit(2, HP_udeQuyenThu::ColMa, QStringLiteral("HP02")));
    EXPECT_EQ(g.CellText(2, HP_udeQuyenThu::ColSoBatdau), QStringLiteral("51"));
    EXPECT_EQ(g.CellText(2, HP_udeQuyenThu::ColSoPhieu), QStringLiteral("50"));
    w->Cmd_Click(HP_udeQuyenThu::Save);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE loai = 'HP'")), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT SoBatdau FROM udeQuyenThu WHERE ma = 'HP02'")), 51);
    EXPECT_GT(g.RowData(1), 0);

    // A new row with a code already used anywhere: refused in the grid, the rest saved.
    s.book(QStringLiteral("KH01"), 1, 100, QStringLiteral("KH"));
    ASSERT_TRUE(g.commitEdit(3, HP_udeQuyenThu::ColMa, QStringLiteral("KH01")));
    w->Cmd_Click(HP_udeQuyenThu::Save);
    EXPECT_EQ(g.CellText(3, HP_udeQuyenThu::ColMa), QString());
    EXPECT_EQ(g.CellText(3, HP_udeQuyenThu::ColThieu), u("Đã có sổ này"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu")), 3);

    // HP01 with five sheets, receipts 1, 2 and 5: in use, three receipts, 1 to 5, missing 3,4, full.
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("UPDATE udeQuyenThu SET soPhieu = 5 WHERE ma = 'HP01'")).ok());
    for (int n : {1, 2, 5})
        s.receipt(QStringLiteral("HP01"), n);
    // The rows written here are announced as another window's would be, and read again before the list is viewed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    w->hideFull()->setChecked(false);
    w->Cmd_Click(HP_udeQuyenThu::View);
    const int used = rowOf(*w, QStringLiteral("HP01"));
    ASSERT_GT(used, 0);
    EXPECT_EQ(g.RowKey(used), QStringLiteral("HP01"));
    EXPECT_EQ(g.CellData(used, HP_udeQuyenThu::ColStt), 1);
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColTong), QStringLiteral("3"));
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColTuSo), QStringLiteral("1"));
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColDenSo), QStringLiteral("5"));
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColThieu), QStringLiteral("3,4"));
    EXPECT_EQ(g.RowBackColor(used), core::colors::ColorMagenta);
    EXPECT_EQ(g.CellBackColor(used, HP_udeQuyenThu::ColSoPhieu), core::colors::ColorLightGrey);
    EXPECT_EQ(g.RowKey(rowOf(*w, QStringLiteral("HP02"))), QString());

    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/receipt-books.png")));
    }

    // A book in use keeps its code and numbers; its recode is refused by the save as well.
    g.EditCell(used, HP_udeQuyenThu::ColSoPhieu);
    EXPECT_FALSE(editorOpen(*w));
    g.EditCell(used, HP_udeQuyenThu::ColGhiChu);
    EXPECT_TRUE(editorOpen(*w));
    g.view()->setFocus();
    ASSERT_TRUE(g.commitEdit(used, HP_udeQuyenThu::ColGhiChu, u("ghi chú")));
    g.setCellText(used, HP_udeQuyenThu::ColMa, QStringLiteral("HP01X"));
    w->Cmd_Click(HP_udeQuyenThu::Save);
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColMa), QStringLiteral("HP01"));
    EXPECT_EQ(g.CellText(used, HP_udeQuyenThu::ColThieu), u("Đã tạo phiếu thu trong sổ này"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma = 'HP01'")), 1);

    // Hidden when full: HP01 is not listed.
    w->hideFull()->click();
    EXPECT_EQ(rowOf(*w, QStringLiteral("HP01")), 0);
    EXPECT_GT(rowOf(*w, QStringLiteral("HP02")), 0);
}

// The window's own save and delete are announced to the program's other windows, never read by the window again;
// a book changed in another window is (see the journey of saved changes).
TEST_P(ReceiptBooksWindow, ItsOwnSaveAndDeleteDoNotReadTheListAgain)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.book(QStringLiteral("HP01"), 1, 50);
    HP_udeQuyenThu *w = s.open();
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    ASSERT_EQ(rowOf(*w, QStringLiteral("HP01")), 1);
    // Everything the program posted until now has run, and what that posted in turn.
    auto drained = [] {
        bool done = false;
        QMetaObject::invokeMethod(
            qApp, [&done] { QMetaObject::invokeMethod(qApp, [&done] { done = true; }, Qt::QueuedConnection); },
            Qt::QueuedConnection);
        return QTest::qWaitFor([&done] { return done; }, 30000);
    };
    ASSERT_TRUE(drained());
    const int loads = w->loads();

    // "Lưu" writes the books listed, and the save is announced. The row it writes back was changed behind the list's
    // back, as on another workstation: nobody is told of that.
    s.env.db().setChangeListener({});
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("UPDATE udeQuyenThu SET ten = 'x' WHERE ma = 'HP01'")).ok());
    s.main->savedChanges().listenTo(s.env.db());
    QTest::mouseClick(w->button(HP_udeQuyenThu::Save), Qt::LeftButton);
    ASSERT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma = 'HP01' AND ten <> 'x'")), 1);
    ASSERT_TRUE(drained());
    EXPECT_EQ(w->loads(), loads);

    s.env.messages().answerNext(true);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {},
                      g.view()->viewport()->mapFrom(&g, g.CellRect(1, HP_udeQuyenThu::ColTen).center()));
    QTest::mouseClick(w->button(HP_udeQuyenThu::Delete), Qt::LeftButton);
    ASSERT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma = 'HP01'")), 0);
    ASSERT_TRUE(drained());
    EXPECT_EQ(w->loads(), loads);
}

TEST_P(ReceiptBooksWindow, DeletionIsRefusedForBooksInUse)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.book(QStringLiteral("HP01"), 1, 50);
    s.book(QStringLiteral("HP02"), 51, 50);
    HP_udeQuyenThu *w = s.open();
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();

    // Used since the list was loaded: the delete finds it out itself.
    s.receipt(QStringLiteral("HP01"), 1);
    s.env.messages().answerNext(true);
    g.setRow(rowOf(*w, QStringLiteral("HP01")));
    w->Cmd_Click(HP_udeQuyenThu::Delete);
    EXPECT_EQ(s.env.messages().lastText(), u("Đã tạo phiếu thu trong sổ này, không xoá được."));
    EXPECT_EQ(s.env.logLines(u("không xoá được; Mã sổ: HP01; Tên sổ: Sổ HP01")), 1);
    // Marked in use by the list: refused without a question.
    w->Cmd_Click(HP_udeQuyenThu::View);
    s.env.messages().clear();
    g.setRow(rowOf(*w, QStringLiteral("HP01")));
    w->Cmd_Click(HP_udeQuyenThu::Delete);
    ASSERT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Đã tạo phiếu thu trong sổ này, không xoá được."));

    // A book not in use: asked, deleted, logged, removed from the list.
    s.env.messages().answerNext(true);
    g.setRow(rowOf(*w, QStringLiteral("HP02")));
    w->Cmd_Click(HP_udeQuyenThu::Delete);
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắc xoá sổ đang chọn?"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu")), 1);
    EXPECT_EQ(rowOf(*w, QStringLiteral("HP02")), 0);
    EXPECT_EQ(s.env.logLines(u("Xoá được sổ; Mã sổ: HP02; Tên sổ: Sổ HP02")), 1);

    // The empty row (never saved): nothing happens.
    s.env.messages().clear();
    g.setRow(g.Rows());
    w->Cmd_Click(HP_udeQuyenThu::Delete);
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
}

TEST_P(ReceiptBooksWindow, TheChooserWritesTheCallersKeys)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.book(QStringLiteral("HP01"), 51, 50);
    s.book(QStringLiteral("KH01"), 1, 100, QStringLiteral("KH"));
    core::IniFile ini(s.env.iniPath());
    ASSERT_TRUE(ini.save(QStringLiteral("HocPhi"), QStringLiteral("LoaiThu"), QString()).ok());

    const struct
    {
        int iThuChi;
        const char *code;
        const char *section;
        const char *suffix;
        const char *first;
        const char *count;
    } cases[] = {
        {10, "HP01", "HocPhi", "", "51", "50"},
        {1, "KH01", "thuchikhac", "1", "1", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.iThuChi);
        onceChooserShown(s.main.get(), [&] {
            HP_udeQuyenThu *w = HP_udeQuyenThu::instance();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->button(HP_udeQuyenThu::Choose)->isHidden());
            EXPECT_FALSE(w->option(0)->isEnabled());
            EXPECT_FALSE(w->option(1)->isEnabled());
            // Only the caller's kind is listed; the empty row cannot be chosen.
            EXPECT_EQ(w->grid().Rows(), 2);
            w->grid().setRow(2);
            w->Cmd_Click(HP_udeQuyenThu::Choose);
            EXPECT_EQ(s.env.messages().lastText(), u("Lưu sổ trước khi sử dụng"));
            w->grid().setRow(rowOf(*w, QString::fromLatin1(c.code)));
            w->Cmd_Click(HP_udeQuyenThu::Choose);
        });
        EXPECT_TRUE(HP_udeQuyenThu::choose(*s.main, s.main.get(), c.iThuChi));
        const QString section = QString::fromLatin1(c.section);
        const QString suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(ini.read(section, QStringLiteral("Dau_soct") + suffix), QString::fromLatin1(c.code));
        EXPECT_EQ(ini.read(section, QStringLiteral("HocPhiSobatdau") + suffix), QString::fromLatin1(c.first));
        EXPECT_EQ(ini.read(section, QStringLiteral("HocPhiSoCT") + suffix), QString::fromLatin1(c.count));
        // Hidden, not closed.
        ASSERT_NE(HP_udeQuyenThu::instance(), nullptr);
        EXPECT_FALSE(HP_udeQuyenThu::instance()->isVisible());
    }

    // Closed without a choice.
    onceChooserShown(s.main.get(), [] { HP_udeQuyenThu::instance()->Cmd_Click(HP_udeQuyenThu::Close); });
    EXPECT_FALSE(HP_udeQuyenThu::choose(*s.main, s.main.get(), 10));
}

TEST_P(ReceiptBooksWindow, RightsAreCheckedAtTheCommand)
{
    // The cashier may view (rights 8): saving and deleting are refused even when the buttons are clicked.
    Session s(GetParam(), 8);
    ASSERT_TRUE(s.env.ok());
    s.book(QStringLiteral("HP01"), 1, 50);
    HP_udeQuyenThu *w = s.open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->grid().Editable());
    EXPECT_EQ(w->grid().Rows(), 1);   // no row for a new book
    EXPECT_FALSE(w->button(HP_udeQuyenThu::Save)->isEnabled());
    EXPECT_FALSE(w->button(HP_udeQuyenThu::Delete)->isEnabled());
    EXPECT_TRUE(w->button(HP_udeQuyenThu::View)->isEnabled());

    w->grid().setCellText(1, HP_udeQuyenThu::ColTen, u("đổi tên"));
    for (int b : {int(HP_udeQuyenThu::Save), int(HP_udeQuyenThu::Delete)}) {
        SCOPED_TRACE(b);
        s.env.messages().clear();
        s.env.messages().setDefaultAnswer(true);
        w->grid().setRow(1);
        w->Cmd_Click(b);
        EXPECT_EQ(s.env.messages().lastText(), noRights);
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma = 'HP01' AND ten = 'Sổ HP01'")), 1);

    // The grid menu gets the user's rights, not the full word.
    emit w->grid().HeaderClick(HP_udeQuyenThu::ColMa);
    EXPECT_EQ(s.main->gridMenuRights(), 8);
}

TEST_P(ReceiptBooksWindow, SaveAndDeleteFollowTheirOwnBits)
{
    const struct
    {
        int rights;
        bool saves;
        bool deletes;
    } cases[] = {{2, true, false}, {4, false, true}, {6, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        Session s(GetParam(), c.rights);
        ASSERT_TRUE(s.env.ok());
        s.book(QStringLiteral("HP01"), 1, 50);
        HP_udeQuyenThu *w = s.open();
        ASSERT_NE(w, nullptr);
        s.env.messages().setDefaultAnswer(true);
        w->grid().setCellText(1, HP_udeQuyenThu::ColTen, QStringLiteral("X"));
        w->Cmd_Click(HP_udeQuyenThu::Save);
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ten = 'X'")), c.saves ? 1 : 0);
        w->grid().setRow(1);
        w->Cmd_Click(HP_udeQuyenThu::Delete);
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu")), c.deletes ? 0 : 1);
    }
}

// On a host of its own, with a settings file of its own, the window keeps the year picked with the keyboard
// there, not in the program's settings file, and opens on it again.
TEST_P(ReceiptBooksWindow, TheYearPickedIsKeptInTheHostsSettings)
{
    ShellEnv env(GetParam());
    ASSERT_TRUE(env.ok());
    const QString own = env.folder() + QStringLiteral("own.ini");
    const QString next = QString::number(thisYear + 1);
    {
        FakeHost host(env, own);
        HP_udeQuyenThu *w = HP_udeQuyenThu::open(host, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->yearCombo().currentText(), QString::number(thisYear));
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 30000));
        w->yearCombo().setFocus();
        QTest::keyClick(&w->yearCombo(), Qt::Key_Down);
        EXPECT_EQ(w->yearCombo().currentText(), next);
        EXPECT_EQ(host.settings().read(QStringLiteral("HocPhi"), QStringLiteral("Nam")), next);
        EXPECT_EQ(core::IniFile(env.iniPath()).read(QStringLiteral("HocPhi"), QStringLiteral("Nam")), QString());
        delete w;
    }
    FakeHost again(env, own);
    HP_udeQuyenThu *w = HP_udeQuyenThu::open(again, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->yearCombo().currentText(), next);
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptBooksWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
