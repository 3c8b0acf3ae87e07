// The stock windows over the main window: the voucher entry saved and reopened, a refused save keeping the edits,
// the list's delete and double click, the stock balance and the item statement read from a small fixture, and the
// uniform sales per class posting. Screenshots go under $TAMIVO_ARTIFACTS when it is set.

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/stockvoucher.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_HangNhap_BangKe.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/DP_Thang.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/periodselector.h"
#include "stock_cash/ui/stockcashwindows.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"
// Two desks on one database, and a relay that loses the answer to a COMMIT.
#include "tests/shell/ui/deskpair.h"
#include "tests/support/cutrelay.h"

using namespace shell_ui_test;
using namespace stock_cash;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class Stock
{
public:
    explicit Stock(core::Engine engine)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (!env.db().query(QStringLiteral("SELECT idNX FROM kvPhieuThuChi WHERE 1 = 0")).ok())
            (void)env.db().exec(QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN idNX BIGINT DEFAULT 0"));
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        registerStockCashWindows(env.registry(), *main);
    }
    ~Stock()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    shell::CommandContext context(const QString &key, int rights = 15)
    {
        shell::CommandContext c;
        c.key = key;
        c.rights = rights;
        c.unitCode = main->selectedUnitCode();
        c.unitName = main->selectedUnitName();
        return c;
    }
    template<typename Form>
    Form *last()
    {
        QList<Form *> all = main->findChildren<Form *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    qint64 saveVoucher(GoodsKind kind, const QString &number, const QDate &day, QList<std::tuple<const char *, double, double>> lines)
    {
        StockVoucher v;
        v.kind = kind;
        v.number = number;
        v.date = day;
        for (const auto &[item, qty, price] : lines) {
            StockLine l;
            l.itemCode = QString::fromLatin1(item);
            l.quantity = qty;
            l.unitPrice = price;
            l.unitCost = kind == kGoodsIssue ? 80000 : 0;
            v.lines << l;
        }
        const core::Status saved = LuuCT(env.db(), v, env.user().staffCode);
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
        return v.id;
    }
    int rows(const QString &sql)
    {
        auto r = env.db().scalar(sql);
        return r.ok() ? r.value().toInt() : -1;
    }
    // The window alone, wide enough to show every column.
    void shoot(shell::ChildWindow &w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QWidget *frame = w.subWindow() ? static_cast<QWidget *>(w.subWindow()) : &w;
        frame->resize(1400, 560);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(folder + QLatin1Char('/') + name));
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

class StockWindows : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(StockWindows, EntryWithThreeLinesSavesReopensAndKeepsEditsWhenRefused)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.saveVoucher(kGoodsReceipt, QStringLiteral("N01/9"), QDate(2024, 1, 5), {{"VU02", 1, 90000}});
    DP_HangNhap *w = DP_HangNhap::open(*s.main, s.context(QStringLiteral("dp_nhap")), kGoodsReceipt, 0);
    ASSERT_NE(w, nullptr);
    w->numberField().setText(QStringLiteral("N03/1"));
    w->dateField().setDate(QDate(2024, 3, 4));
    w->noteField().setText(u("Nhập đồng phục đầu năm"));
    for (const char *item : {"VU01", "VU02", "VU01"})
        w->addItem(QString::fromLatin1(item));
    grid::Sheet &g = w->grid();
    ASSERT_EQ(g.Rows(), 4);  // three lines and the total row
    g.setCellValue(1, DP_HangNhap::ColSoLuong, 10);
    g.setCellValue(3, DP_HangNhap::ColSoLuong, 5);
    ASSERT_TRUE(w->LuuCT()) << s.env.messages().lastText().toStdString();
    const qint64 id = w->voucherId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = %1").arg(id)), 3);
    s.shoot(*w, QStringLiteral("stock_entry_three_lines.png"));

    // Reopened: the three lines in their order, their quantities and the same number.
    w->MaPhieu(0);
    w->MaPhieu(id);
    ASSERT_EQ(w->grid().Rows(), 4);
    EXPECT_EQ(w->numberField().text(), QStringLiteral("N03/1"));
    EXPECT_EQ(w->dateField().date(), QDate(2024, 3, 4));
    EXPECT_DOUBLE_EQ(w->grid().CellValue(1, DP_HangNhap::ColSoLuong), 10);
    EXPECT_DOUBLE_EQ(w->grid().CellValue(2, DP_HangNhap::ColSoLuong), 1);
    EXPECT_DOUBLE_EQ(w->grid().CellValue(3, DP_HangNhap::ColSoLuong), 5);
    EXPECT_EQ(w->grid().RowKey(2), QStringLiteral("VU02"));

    // Renumbered to a number in use: refused, the form keeps the edits and the database the voucher as it was.
    w->numberField().setText(QStringLiteral("N01/9"));
    w->grid().setCellValue(2, DP_HangNhap::ColSoLuong, 7);
    EXPECT_FALSE(w->LuuCT());
    EXPECT_EQ(s.env.messages().lastText(), u("Số chứng từ này đã có"));
    EXPECT_EQ(w->voucherId(), id);
    EXPECT_EQ(w->numberField().text(), QStringLiteral("N01/9"));
    EXPECT_DOUBLE_EQ(w->grid().CellValue(2, DP_HangNhap::ColSoLuong), 7);
    EXPECT_EQ(w->grid().Rows(), 4);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE soct = 'N03/1'")), 1);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = %1").arg(id)), 3);
}

// The entry's "Xóa dòng hàng" tool logs its line only when a line goes: answered No, the line stays and nothing is
// logged; answered Yes, the line goes and one line is logged.
TEST_P(StockWindows, EntryLogsALineDeleteOnlyWhenTheLineGoes)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    DP_HangNhap *w = DP_HangNhap::open(*s.main, s.context(QStringLiteral("dp_nhap")), kGoodsReceipt, 0);
    ASSERT_NE(w, nullptr);
    for (const char *item : {"VU01", "VU02"})
        w->addItem(QString::fromLatin1(item));
    grid::Sheet &g = w->grid();
    ASSERT_EQ(g.Rows(), 3);
    const QString line = QStringLiteral("xoa ") + w->windowTitle();
    const int before = s.env.logLines(line);
    records_input::clickCell(g, 1, DP_HangNhap::ColSoLuong);
    ASSERT_EQ(g.Row(), 1);

    s.env.messages().answerNext(false);
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("del")));
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(s.env.logLines(line), before);

    s.env.messages().answerNext(true);
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("del")));
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(s.env.logLines(line), before + 1);
}

TEST_P(StockWindows, ListDeletesAVoucherWithItsLinesAndDoubleClickOpensIt)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const QDate today = core::today();
    const qint64 first = s.saveVoucher(kGoodsReceipt, QStringLiteral("N90/1"), today, {{"VU01", 2, 80000}, {"VU02", 1, 90000}});
    const qint64 second = s.saveVoucher(kGoodsReceipt, QStringLiteral("N90/2"), today, {{"VU01", 1, 80000}});
    ASSERT_TRUE(s.env.registry().find(QStringLiteral("dp_nhap")));
    ASSERT_TRUE((*s.env.registry().find(QStringLiteral("dp_nhap")))(s.context(QStringLiteral("dp_nhap"))).ok());
    DP_listNhapXuat *list = s.last<DP_listNhapXuat>();
    ASSERT_NE(list, nullptr);
    list->LoadCT();
    grid::Sheet &g = list->grid();
    int row = 0;
    for (int r = 1; r <= g.Rows(); ++r)
        if (g.RowData(r) == first)
            row = r;
    ASSERT_GT(row, 0);

    // Double click: the voucher opens in the entry window.
    g.setRow(row);
    emit g.GridDoubleClick();
    DP_HangNhap *entry = s.last<DP_HangNhap>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->voucherId(), first);

    const int before = g.Rows();
    s.env.messages().answerNext(true);
    list->XoaCT(row);
    EXPECT_EQ(g.Rows(), before - 1);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ID = %1").arg(first)), 0);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = %1").arg(first)), 0);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = %1").arg(second)), 1);

    // Answered No: nothing goes.
    s.env.messages().answerNext(false);
    list->XoaCT(1);
    EXPECT_EQ(g.Rows(), before - 1);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
}

TEST_P(StockWindows, BalanceAndItemStatementShowTheFixture)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.saveVoucher(kGoodsReceipt, QStringLiteral("N02/1"), QDate(2024, 2, 10), {{"VU01", 10, 80000}, {"VU02", 4, 90000}});
    s.saveVoucher(kGoodsIssue, QStringLiteral("X02/1"), QDate(2024, 2, 20), {{"VU01", 3, 100000}});
    s.saveVoucher(kGoodsIssue, QStringLiteral("X03/1"), QDate(2024, 3, 5), {{"VU01", 2, 100000}, {"VU02", 1, 120000}});
    ASSERT_TRUE((*s.env.registry().find(QStringLiteral("dp_nxt")))(s.context(QStringLiteral("dp_nxt"))).ok());
    DP_NhapXuatTon *balance = s.last<DP_NhapXuatTon>();
    ASSERT_NE(balance, nullptr);
    balance->period().setDateMode(true);
    balance->period().setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    balance->LapBangCanDoi();
    grid::Sheet &g = balance->grid();
    const int vu01 = g.FindRow(QStringLiteral("VU01"));
    ASSERT_GT(vu01, 0);
    // March opens with February's closing: 7 left of VU01 and sells 2.
    QStringList texts;
    for (int c = 1; c <= g.Columns(); ++c)
        texts << g.CellText(vu01, c);
    const QString line = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(line.contains(QStringLiteral("|7|"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("|5|"))) << line.toStdString();
    s.shoot(*balance, QStringLiteral("stock_balance.png"));

    ASSERT_TRUE((*s.env.registry().find(QStringLiteral("dp_ke")))(s.context(QStringLiteral("dp_ke"))).ok());
    DP_HangNhap_BangKe *statement = s.last<DP_HangNhap_BangKe>();
    ASSERT_NE(statement, nullptr);
    statement->period().setDateMode(true);
    statement->period().setRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
    statement->LoadBangKe(QStringLiteral("VU01"));
    int lines = 0;
    for (int r = 1; r <= statement->grid().Rows(); ++r)
        lines += statement->grid().RowKey(r) == QStringLiteral("VU01") ? 1 : 0;
    EXPECT_EQ(lines, 3);   // one receipt, two issues of VU01
}

// Counts the resizes a widget receives.
class ResizeCounter : public QObject
{
public:
    explicit ResizeCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int resizes = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        resizes += e->type() == QEvent::Resize ? 1 : 0;
        return false;
    }
};

// Viewing the balance again keeps the header at its fitted height: setting it back and fitting it again moved the
// cells down and up and painted them twice over.
TEST_P(StockWindows, BalanceViewedAgainKeepsItsHeaderAndCellsInPlace)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.saveVoucher(kGoodsReceipt, QStringLiteral("N02/1"), QDate(2024, 2, 10), {{"VU01", 10, 80000}});
    ASSERT_TRUE((*s.env.registry().find(QStringLiteral("dp_nxt")))(s.context(QStringLiteral("dp_nxt"))).ok());
    DP_NhapXuatTon *balance = s.last<DP_NhapXuatTon>();
    ASSERT_NE(balance, nullptr);
    balance->period().setDateMode(true);
    balance->period().setRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
    grid::Sheet &g = balance->grid();
    // The first view widens the columns and brings the scroll bar in; the second finds the window laid out.
    for (int view = 0; view < 2; ++view) {
        ASSERT_TRUE(records_input::clickTool(*balance, QStringLiteral("view")));
        QCoreApplication::processEvents();
    }
    ASSERT_GT(g.FindRow(QStringLiteral("VU01")), 0);
    const int fitted = g.HeaderHeight();
    EXPECT_GT(fitted, 32);   // two-line captions
    ResizeCounter header(g.view()->horizontalHeader());
    ResizeCounter cells(g.view()->viewport());
    ASSERT_TRUE(records_input::clickTool(*balance, QStringLiteral("view")));
    QCoreApplication::processEvents();
    EXPECT_GT(g.FindRow(QStringLiteral("VU01")), 0);
    EXPECT_EQ(g.HeaderHeight(), fitted);
    EXPECT_EQ(header.resizes, 0);
    EXPECT_EQ(cells.resizes, 0);
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Runs what is posted, then what that posted in turn (a view's deferred layout and resize updates), a few rounds.
void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The figure columns widen to their widest text as the view measures it over every row, a long figure further down
// and a negative one included, never narrower than designed, and narrow again for a period of shorter figures; the
// widths reach the view with the rows, so viewing the balance again paints the cells once.
TEST_P(StockWindows, BalanceFiguresWidenToTheirWidestTextAndPaintTheCellsOnce)
{
    Stock s(GetParam());   // the window opens on this month of 2024
    ASSERT_TRUE(s.env.ok());
    // Quần âu, the second row, comes in in February for 864 197 523 đồng; in March Áo sơ mi goes out beyond its stock.
    // The window's own month opens with both.
    s.saveVoucher(kGoodsReceipt, QStringLiteral("N02/1"), QDate(2024, 2, 10), {{"VU01", 10, 80000}, {"VU02", 7, 123456789}});
    s.saveVoucher(kGoodsIssue, QStringLiteral("X03/1"), QDate(2024, 3, 5), {{"VU01", 13, 100000}});
    ASSERT_TRUE((*s.env.registry().find(QStringLiteral("dp_nxt")))(s.context(QStringLiteral("dp_nxt"))).ok());
    DP_NhapXuatTon *balance = s.last<DP_NhapXuatTon>();
    ASSERT_NE(balance, nullptr);
    grid::Sheet &g = balance->grid();
    settle();
    QList<int> designed;   // the widths before a view, by column
    for (int col = 1; col <= g.Columns(); ++col)
        designed << g.ColumnWidth(col);
    PaintCounter cells(g.view()->viewport());
    struct View
    {
        const char *name;
        bool february;       // chosen by keys in the period's list
        int widened;         // the column of the long figure, the other figures' columns at their designed widths
        double longFigure;
        bool paintsOnce;     // the grid's font and widths as the view before left them
    };
    const View views[] = {
        {"this month, the opening value long", false, 5, 864197523, false},
        {"this month again", false, 5, 864197523, true},
        {"February, the value received long", true, 7, 864197523, false},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        if (v.february) {
            QTest::keyClick(&balance->period().itemCombo(), Qt::Key_Home);
            QTest::keyClick(&balance->period().itemCombo(), Qt::Key_Down);
            ASSERT_EQ(balance->period().itemCombo().currentText(), u("Tháng 2"));
        }
        settle();
        cells.paints = 0;
        ASSERT_TRUE(records_input::clickTool(*balance, QStringLiteral("view")));
        settle();
        if (v.paintsOnce) {
            EXPECT_EQ(cells.paints, 1);
        }
        const int trousers = g.FindRow(QStringLiteral("VU02"));
        ASSERT_EQ(trousers, 2);
        EXPECT_EQ(g.CellValue(trousers, v.widened), v.longFigure);
        if (!v.february) {
            EXPECT_EQ(g.CellValue(g.FindRow(QStringLiteral("VU01")), 13), -3);
        }
        for (int col = 4; col <= g.Columns(); ++col) {
            SCOPED_TRACE(col);
            const int measured = static_cast<QAbstractItemView *>(g.view())->sizeHintForColumn(col - 1);
            EXPECT_EQ(g.ColumnWidth(col), std::max(designed.at(col - 1), measured));
        }
        EXPECT_GT(g.ColumnWidth(v.widened), designed.at(v.widened - 1));
        EXPECT_EQ(g.ColumnWidth(v.february ? 5 : 7), designed.at(v.february ? 4 : 6));
    }
}

TEST_P(StockWindows, ClassSalesEditsAndPosts)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.main->tree()->setCurrentItem(s.main->tree()->findNode(QStringLiteral("ko") + school::majorIT));
    DP_Thang *w = DP_Thang::open(*s.main, s.context(QString()));
    ASSERT_NE(w, nullptr);
    w->yearCombo().SelectByData(2024, true);
    w->monthCombo().SelectByData(9, true);
    grid::Sheet &g = w->grid();
    const int row = g.FindRow(school::studentAnh);
    ASSERT_GT(row, 1);
    const int col = g.ColumnIndex(QStringLiteral("VU01"));
    ASSERT_GT(col, 0);
    g.setCellValue(row, col, 2);
    emit g.AfterEdit(row, col);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT SoLuong FROM kivDongPhucThang WHERE Loai = 'VU01'")), 2);
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("chuyen")).ok());
    EXPECT_EQ(s.rows(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE Thang = 10 AND Nam = 2024")), 200000);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3")), 1);

    // Back to 0: the quantity is gone from the table.
    g.setCellValue(row, col, 0);
    emit g.AfterEdit(row, col);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kivDongPhucThang")), 0);
}

// Adds the picker's item as a line by a double click on it, as a hand does.
bool pickItem(DP_HangNhap &w, const QString &itemCode)
{
    grid::Sheet &picker = w.picker();
    const int row = picker.FindRow(itemCode);
    if (row < 1)
        return false;
    const int lines = w.grid().Rows();
    QWidget *viewport = picker.view()->viewport();
    const QPoint at = records_input::cellPoint(picker, row, 3);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    return records_input::waitFor([&] { return w.grid().Rows() == lines + 1; });
}

// A new receipt typed by hand in the entry window: two items picked, the first one's quantity typed.
DP_HangNhap *typedByHand(Stock &s)
{
    s.main->activateWindow();
    if (!QTest::qWaitForWindowActive(s.main.get()))
        return nullptr;
    DP_HangNhap *w = DP_HangNhap::open(*s.main, s.context(QStringLiteral("dp_nhap")), kGoodsReceipt, 0);
    if (!w || !w->numberField().text().endsWith(QStringLiteral("/1")) || !pickItem(*w, QStringLiteral("VU01"))
        || !pickItem(*w, QStringLiteral("VU02")))
        return nullptr;
    records_input::typeIntoCell(w->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("3"));
    return w->grid().CellValue(1, DP_HangNhap::ColSoLuong) == 3 ? w : nullptr;
}

// The window saved again after its first save was stored unheard: the stored voucher shown, nothing stored twice,
// and the window moves on as after a save.
void expectSavedOnce(Stock &s, DP_HangNhap &w, const QString &proposed, const QString &key)
{
    s.env.messages().clear();
    ASSERT_TRUE(records_input::clickTool(w, QStringLiteral("save")));
    EXPECT_EQ(s.env.messages().lastText(),
              u("Phiếu nhập kho này đã được lưu với số %1 ở lần lưu trước, nên không lưu thêm lần nữa.").arg(proposed));
    auto stored = s.env.db().query(QStringLiteral("SELECT ID, DraftKey FROM kvPhieuNhapXuat"));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored.value().size(), 1);
    EXPECT_EQ(stored.value().text(0, QStringLiteral("DraftKey")), key);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 2);
    EXPECT_EQ(w.voucherId(), stored.value().value(0, QStringLiteral("ID")).toLongLong());
    EXPECT_EQ(w.numberField().text(), proposed);
    EXPECT_EQ(w.windowTitle(), u("Phiếu nhập : ") + proposed);
    EXPECT_EQ(w.grid().Rows(), 3);
    EXPECT_DOUBLE_EQ(w.grid().CellValue(1, DP_HangNhap::ColSoLuong), 3);
    EXPECT_FALSE(w.isChanged());
    EXPECT_NE(w.draftKey(), key);
    ASSERT_TRUE(records_input::clickTool(w, QStringLiteral("new")));
    EXPECT_EQ(w.voucherId(), 0);
    EXPECT_EQ(w.numberField().text(), proposed.chopped(1) + QStringLiteral("2"));
}

TEST_P(StockWindows, AVoucherSavedAgainAfterTheAnswerWasLostIsStoredOnce)
{
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    DP_HangNhap *w = typedByHand(s);
    ASSERT_NE(w, nullptr);
    const QString proposed = w->numberField().text();
    const QString key = w->draftKey();
    ASSERT_FALSE(key.isEmpty());

    // The first save was stored, but its answer never came back: the window holds the form as typed, with its key.
    StockVoucher lost;
    lost.kind = kGoodsReceipt;
    lost.number = proposed;
    lost.proposed = true;
    lost.date = w->dateField().date();
    for (int row = 1; row < w->grid().Rows(); ++row) {
        StockLine line;
        line.itemCode = w->grid().RowKey(row);
        line.quantity = w->grid().CellValue(row, DP_HangNhap::ColSoLuong);
        line.unitPrice = w->grid().CellValue(row, DP_HangNhap::ColDonGia);
        line.unitCost = w->grid().CellData(row, DP_HangNhap::ColTT);
        lost.lines << line;
    }
    lost.draftKey = key;
    ASSERT_TRUE(LuuCT(s.env.db(), lost, s.env.user().staffCode).ok());
    expectSavedOnce(s, *w, proposed, key);
}

TEST_P(StockWindows, AVoucherWhoseCommitAnswerTheNetworkCutIsStoredOnceWhenSavedAgain)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "an SQLite file answers every COMMIT";
    Stock s(GetParam());
    ASSERT_TRUE(s.env.ok());
    testing_support::CutRelay relay;
    ASSERT_TRUE(relay.ok());
    const core::ConnectionSettings direct = s.env.db().settings();
    s.env.db().close();
    ASSERT_TRUE(s.env.db().open(relay.route(direct)).ok());
    DP_HangNhap *w = typedByHand(s);
    ASSERT_NE(w, nullptr);
    const QString proposed = w->numberField().text();
    const QString key = w->draftKey();

    // The COMMIT reaches the server, its answer is lost: the user is told the connection went, the form stays.
    relay.cutNextCommit();
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
    ASSERT_TRUE(relay.waitForCut(30000));
    EXPECT_TRUE(s.env.messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")))
        << s.env.messages().lastText().toStdString();
    EXPECT_EQ(w->voucherId(), 0);
    EXPECT_TRUE(w->isChanged());
    EXPECT_EQ(w->draftKey(), key);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);

    expectSavedOnce(s, *w, proposed, key);
    s.main.reset();
    s.env.db().close();
    ASSERT_TRUE(s.env.db().open(direct).ok());
}

// A line added after the user was told the connection went during a save that was stored: the save again asks,
// showing the stored lines beside the form's, and stores what the user chose, once. On PostgreSQL the relay drops
// the answer to the first save's COMMIT; SQLite answers every COMMIT, so there the first save is a save of the
// same form under the window's key.
TEST_P(StockWindows, ALineAddedAfterALostAnswerIsAskedAboutAndStoredAsChosen)
{
    const struct
    {
        const char *name;
        bool saveForm;
        int lines;
    } cases[] = {
        {"the added line saved into the stored voucher", true, 2},
        {"the stored voucher kept and shown", false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stock s(GetParam());
        ASSERT_TRUE(s.env.ok());
        std::unique_ptr<testing_support::CutRelay> relay;
        const core::ConnectionSettings direct = s.env.db().settings();
        if (GetParam() == core::Engine::Postgres) {
            relay = std::make_unique<testing_support::CutRelay>();
            ASSERT_TRUE(relay->ok());
            s.env.db().close();
            ASSERT_TRUE(s.env.db().open(relay->route(direct)).ok());
        }
        s.main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
        DP_HangNhap *w = DP_HangNhap::open(*s.main, s.context(QStringLiteral("dp_nhap")), kGoodsReceipt, 0);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(pickItem(*w, QStringLiteral("VU01")));
        records_input::typeIntoCell(w->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("3"));
        const QString proposed = w->numberField().text();
        const QString key = w->draftKey();
        if (relay) {
            relay->cutNextCommit();
            ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
            ASSERT_TRUE(relay->waitForCut(30000));
            EXPECT_TRUE(s.env.messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")));
        } else {
            StockVoucher lost;
            lost.kind = kGoodsReceipt;
            lost.number = proposed;
            lost.proposed = true;
            lost.date = w->dateField().date();
            StockLine line;
            line.itemCode = w->grid().RowKey(1);
            line.quantity = w->grid().CellValue(1, DP_HangNhap::ColSoLuong);
            line.unitPrice = w->grid().CellValue(1, DP_HangNhap::ColDonGia);
            line.unitCost = w->grid().CellData(1, DP_HangNhap::ColTT);
            lost.lines << line;
            lost.draftKey = key;
            ASSERT_TRUE(LuuCT(s.env.db(), lost, s.env.user().staffCode).ok());
        }
        ASSERT_EQ(w->voucherId(), 0);
        ASSERT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 1);

        ASSERT_TRUE(pickItem(*w, QStringLiteral("VU02")));
        records_input::typeIntoCell(w->grid(), 2, DP_HangNhap::ColSoLuong, QStringLiteral("2"));
        const double formTotal = w->grid().CellValue(w->grid().Rows(), DP_HangNhap::ColTien);
        s.env.messages().clear();
        s.env.messages().answerNext(c.saveForm);
        ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));

        const auto &shown = s.env.messages().shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first().style, core::MessageStyle::YesNo);
        EXPECT_TRUE(shown.first().text.startsWith(u("Phiếu nhập kho %1 đã được lưu ở lần lưu trước").arg(proposed)))
            << shown.first().text.toStdString();
        EXPECT_TRUE(shown.first().text.contains(u("Dòng 2: đã lưu (không có), đang nhập Quần âu 2 x ")))
            << shown.first().text.toStdString();
        for (const auto &m : shown)
            EXPECT_FALSE(m.text.contains(u("nên không lưu thêm"))) << m.text.toStdString();
        EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
        EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), c.lines);
        auto total = s.env.db().scalar(QStringLiteral("SELECT SUM(soluong * dongia) FROM kvCT_NhapXuat"));
        ASSERT_TRUE(total.ok());
        // What is stored is what the window shows once the save is over.
        EXPECT_DOUBLE_EQ(total.value().toDouble(), w->grid().CellValue(w->grid().Rows(), DP_HangNhap::ColTien));
        if (c.saveForm) {
            EXPECT_DOUBLE_EQ(total.value().toDouble(), formTotal);
        }
        EXPECT_EQ(w->grid().Rows(), c.lines + 1);
        EXPECT_EQ(w->voucherId(), s.rows(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat")));
        EXPECT_EQ(w->numberField().text(), proposed);
        EXPECT_FALSE(w->isChanged());
        EXPECT_NE(w->draftKey(), key);
        s.main.reset();
        if (relay) {
            s.env.db().close();
            ASSERT_TRUE(s.env.db().open(direct).ok());
        }
    }
}

TEST_P(StockWindows, ANumberAnotherDeskSavedMeanwhileIsToldWithBothNumbers)
{
    shell_ui_test::SharedSchool shared(GetParam());
    shell_ui_test::Desk a(shared, QStringLiteral("ADMIN"), school::staffAdmin);
    shell_ui_test::Desk b(shared, QStringLiteral("THUNGAN"), school::staffCashier);
    ASSERT_TRUE(shared.ok() && a.ok() && b.ok());
    const auto open = [](shell_ui_test::Desk &desk) {
        shell::CommandContext context;
        context.key = QStringLiteral("dp_nhap");
        context.rights = 15;
        return desk.activate() ? DP_HangNhap::open(desk.main(), context, kGoodsReceipt, 0) : nullptr;
    };
    DP_HangNhap *wa = open(a);
    DP_HangNhap *wb = open(b);
    ASSERT_TRUE(wa && wb);
    const QString proposed = wa->numberField().text();
    ASSERT_EQ(wb->numberField().text(), proposed);
    ASSERT_TRUE(a.activate() && pickItem(*wa, QStringLiteral("VU01")));
    ASSERT_TRUE(b.activate() && pickItem(*wb, QStringLiteral("VU02")));

    // B saves first under the number both were proposed; A's voucher goes under the next one, and A is told both.
    ASSERT_TRUE(records_input::clickTool(*wb, QStringLiteral("save")));
    ASSERT_GT(wb->voucherId(), 0);
    EXPECT_TRUE(shared.messages().shown().isEmpty()) << shared.messages().lastText().toStdString();
    ASSERT_TRUE(a.activate() && records_input::clickTool(*wa, QStringLiteral("save")));
    ASSERT_GT(wa->voucherId(), 0);
    const QString next = proposed.chopped(1) + QStringLiteral("2");
    EXPECT_EQ(wa->numberField().text(), next);
    ASSERT_EQ(shared.messages().shown().size(), 1);
    EXPECT_EQ(shared.messages().lastText(),
              u("Số chứng từ %1 đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số %2.")
                  .arg(proposed, next));
    EXPECT_EQ(shared.scalarText(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat WHERE ID = :id"),
                                {{QStringLiteral(":id"), wa->voucherId()}}),
              next);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockWindows, ::testing::ValuesIn(testing_support::testEngines()));

} // namespace
