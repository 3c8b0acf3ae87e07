// The storekeeper's and the cashier's day: a goods receipt and a goods issue typed into the voucher entry opened
// from its list, saved and previewed; the stock balance; cash receipts and a payment with amounts typed the ways
// a cashier types them; the cash book of the year.

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/clock.h"
#include "core/numberformat.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using stock_cash::DP_HangNhap;

class StockCash : public JourneyTest
{
protected:
    // The open cash voucher dialog, once it shows.
    stock_cash::NB_ThuChi *cashDialog()
    {
        stock_cash::NB_ThuChi *found = nullptr;
        EXPECT_TRUE(waited("the cash voucher dialog", [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<stock_cash::NB_ThuChi *>(w);
                if (d && d->isVisible() && !d->closed())
                    found = d;
            }
            return found != nullptr;
        }));
        return found;
    }

    // Opens the list of the command, then a new voucher from it with "Lập chứng từ mới".
    DP_HangNhap *newStockVoucher(const char *listKey)
    {
        clickRibbon(QString::fromLatin1(listKey));
        if (!waitFor([this] { return activeFormAs<stock_cash::DP_listNhapXuat>() != nullptr; }))
            return nullptr;
        clickFormTool(QStringLiteral("them"));
        EXPECT_TRUE(waited("the stock voucher entry", [this] { return activeFormAs<DP_HangNhap>() != nullptr; }));
        return activeFormAs<DP_HangNhap>();
    }

    // Adds the picker's row as a line by a double click, then types quantity and price into the line's cells.
    void typeLine(DP_HangNhap &entry, int pickerRow, const QString &quantity, const QString &price)
    {
        doubleClickCell(&entry.picker(), pickerRow, 2);
        const int line = entry.grid().Rows() - 1;
        ASSERT_GE(line, 1);
        typeInCell(&entry.grid(), line, DP_HangNhap::ColSoLuong, quantity);
        typeInCell(&entry.grid(), line, DP_HangNhap::ColDonGia, price);
    }

    // A new cash voucher from the list of the command: amount typed, F2 inside the amount box.
    qint64 typeCashVoucher(stock_cash::NB_ThuChi &d, const QString &person, const QString &amount)
    {
        retype(&d.personCombo(), person);
        retype(&d.amountBox(), amount);
        key(&d.amountBox(), Qt::Key_F2);
        return d.voucherId();
    }
};

TEST_P(StockCash, GoodsInAndOutTypedSavedPrintedAndBalanced)
{
    // A goods receipt: opened from its list, every tool of the entry offered to the administrator.
    DP_HangNhap *receipt = newStockVoucher("dp_nhap");
    ASSERT_NE(receipt, nullptr) << messageLog();
    auto *bar = receipt->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    QStringList tools;
    for (QAction *a : bar->actions())
        if (!a->isSeparator())
            tools << a->objectName();
    for (const char *tool : {"new", "save", "thuchi", "del", "inphieu", "moveup", "movedown"})
        EXPECT_TRUE(tools.contains(QString::fromLatin1(tool))) << tool << " in " << tools.join(u(", ")).toStdString();
    EXPECT_EQ(receipt->findChild<QLabel *>(QStringLiteral("lblCap"))->text(), u("PHIẾU NHẬP KHO"));

    ASSERT_GE(receipt->picker().Rows(), 2);
    const QString shirt = receipt->picker().RowKey(1);
    // The demo school's own movements of the item this month and its stock today, none dated after today.
    const QDate today = core::today();
    const core::Params item {{QStringLiteral(":m"), shirt},
                             {QStringLiteral(":first"), QDate(today.year(), today.month(), 1)},
                             {QStringLiteral(":today"), today}};
    const double demoIn = scalar(QStringLiteral("SELECT COALESCE(SUM(soluong), 0) FROM kvCT_NhapXuat WHERE mavt = :m"
                                                " AND loai = 2 AND ngayct >= :first AND ngayct <= :today"),
                                 item)
                              .toDouble();
    const double demoOut = scalar(QStringLiteral("SELECT COALESCE(SUM(soluong), 0) FROM kvCT_NhapXuat WHERE mavt = :m"
                                                 " AND loai = 3 AND ngayct >= :first AND ngayct <= :today"),
                                  item)
                               .toDouble();
    const double demoLeft = scalar(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN loai = 2 THEN soluong ELSE -soluong END), 0)"
                                                  " FROM kvCT_NhapXuat WHERE mavt = :m AND ngayct <= :today"),
                                   {{QStringLiteral(":m"), shirt}, {QStringLiteral(":today"), today}})
                                .toDouble();
    typeLine(*receipt, 1, QStringLiteral("10"), QStringLiteral("85.000"));
    EXPECT_EQ(receipt->grid().CellValue(1, DP_HangNhap::ColTien), 850000);
    // A price that is no clean amount is refused with a message and the cell keeps its amount.
    messages().clear();
    clickCell(&receipt->grid(), 1, DP_HangNhap::ColTen);
    const auto refused = answerBox(core::readAmount(QStringLiteral("85.5")).refusal, u("Đồng ý"));
    typeInCell(&receipt->grid(), 1, DP_HangNhap::ColDonGia, QStringLiteral("85.5"));
    EXPECT_TRUE(boxAnswered(refused));
    key(&receipt->grid(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(receipt->grid().CellValue(1, DP_HangNhap::ColDonGia), 85000);
    const QString receiptNumber = receipt->numberField().text();
    clickFormTool(QStringLiteral("save"));
    ASSERT_TRUE(waitFor([&] { return receipt->voucherId() > 0; })) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id AND soluong = 10 AND dongia = 85000"),
                    {{QStringLiteral(":id"), receipt->voucherId()}}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat WHERE ID = :id"), {{QStringLiteral(":id"), receipt->voucherId()}})
                  .toString(),
              receiptNumber);
    // The goods are paid in cash from the entry: the payment comes prefilled with the voucher's total.
    clickFormTool(QStringLiteral("thuchi"));
    stock_cash::NB_ThuChi *pay = cashDialog();
    ASSERT_NE(pay, nullptr) << messageLog();
    EXPECT_EQ(pay->amountBox().text(), QStringLiteral("850 000"));
    retype(&pay->personCombo(), QStringLiteral("Cong ty May"));
    key(&pay->amountBox(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return pay->voucherId() > 0; })) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE idNX = :id AND SoTien = 850000 AND Thu = 0"),
                    {{QStringLiteral(":id"), receipt->voucherId()}}),
              1);
    key(pay, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return pay->closed(); }));

    const int windows = mainWindow().mdiArea()->subWindowList().size();
    clickFormTool(QStringLiteral("inphieu"));
    EXPECT_TRUE(waitFor([&] { return mainWindow().mdiArea()->subWindowList().size() > windows; })) << messageLog();
    snap(QStringLiteral("stock_receipt_preview"));

    // Back in the list: the voucher is listed with its total, "Tổng cộng" under the numbers; a double click opens
    // it with its tools, and its cells take typing.
    const qint64 receiptId = receipt->voucherId();
    clickRibbon(QStringLiteral("dp_nhap"));
    auto *list = activeFormAs<stock_cash::DP_listNhapXuat>();
    ASSERT_NE(list, nullptr) << messageLog();
    EXPECT_EQ(list->titleLabel().text(), u("PHIẾU NHẬP KHO"));
    clickFormTool(QStringLiteral("doc"));
    grid::Sheet &listed = list->grid();
    ASSERT_TRUE(waitFor([&] { return listed.Rows() >= 2; })) << messageLog();
    int listedRow = 0;
    for (int r = 1; r < listed.Rows(); ++r)
        if (listed.RowData(r) == receiptId)
            listedRow = r;
    ASSERT_GE(listedRow, 1);
    EXPECT_EQ(listed.CellText(listed.Rows(), stock_cash::DP_listNhapXuat::ColSoCT), u("Tổng cộng"));
    EXPECT_EQ(listed.CellValue(listedRow, stock_cash::DP_listNhapXuat::ColSoTien), 850000);
    doubleClickCell(&listed, listedRow, stock_cash::DP_listNhapXuat::ColSoCT);
    ASSERT_TRUE(waitFor([&] {
        auto *open = activeFormAs<DP_HangNhap>();
        return open && open != receipt && open->voucherId() == receiptId;
    })) << messageLog();
    DP_HangNhap *reopened = activeFormAs<DP_HangNhap>();
    typeInCell(&reopened->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("12"));
    EXPECT_EQ(reopened->grid().CellValue(1, DP_HangNhap::ColTien), 1020000);
    key(&reopened->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id AND soluong = 12"),
                     {{QStringLiteral(":id"), receiptId}})
            == 1;
    })) << messageLog();
    // Saved: closing asks nothing.
    messages().clear();
    QPointer<DP_HangNhap> closingReopened(reopened);
    key(&reopened->grid(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return closingReopened.isNull(); }));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();

    // A goods issue of three shirts at a price typed with spaces; closing asks to save and "Có" saves what is typed.
    DP_HangNhap *issue = newStockVoucher("dp_xuat");
    ASSERT_NE(issue, nullptr) << messageLog();
    const int shirtRow = issue->picker().FindRow(shirt);
    ASSERT_GE(shirtRow, 1);
    typeLine(*issue, shirtRow, QStringLiteral("3"), QStringLiteral("120 000"));
    QPointer<DP_HangNhap> closing(issue);
    const auto save = answerBox(u("Số liệu có thay đổi. Có lưu chứng từ hay không?"), u("Có"));
    key(&issue->grid(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(boxAnswered(save));
    ASSERT_TRUE(waitFor([&] { return closing.isNull(); })) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE loai = 3 AND mavt = :m AND soluong = 3"
                                   " AND dongia = 120000"),
                    {{QStringLiteral(":m"), shirt}}),
              1)
        << messageLog();

    // The stock balance of this month: 12 in, 3 out, 9 left besides the demo school's own.
    clickRibbon(QStringLiteral("dp_nxt"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::DP_NhapXuatTon>() != nullptr; })) << messageLog();
    clickFormTool(QStringLiteral("view"));
    grid::Sheet *balance = activeSheet();
    ASSERT_NE(balance, nullptr);
    ASSERT_TRUE(waitFor([&] { return balance->FindRow(shirt) >= 1; })) << messageLog();
    const int row = balance->FindRow(shirt);
    EXPECT_EQ(balance->CellValue(row, 6), demoIn + 12);
    EXPECT_EQ(balance->CellValue(row, 9), demoOut + 3);
    EXPECT_EQ(balance->CellValue(row, 13), demoLeft + 9);
    snap(QStringLiteral("stock_balance"));

    // A click on a heading brings the grid menu; with its letters one size larger, the balance viewed again shows
    // every figure whole.
    QList<int> figures;
    for (int col = 4; col <= balance->Columns(); ++col)
        figures << col;
    EXPECT_EQ(cutTexts(*balance, figures), "");
    QHeaderView *heading = balance->view()->horizontalHeader();
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(heading->sectionViewportPosition(4) + 5, heading->height() / 2));
    QMenu *menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }))
        << messageLog();
    const int size = balance->Font().pointSize();
    clickMenuItem(menu, u("Tăng cỡ chữ"));
    ASSERT_TRUE(waitFor([&] { return balance->Font().pointSize() == size + 1; })) << messageLog();
    clickFormTool(QStringLiteral("view"));
    ASSERT_TRUE(waitFor([&] { return balance->FindRow(shirt) >= 1; })) << messageLog();
    EXPECT_EQ(cutTexts(*balance, figures), "");
}

// Lines sorted from the grid menu stay the lines they show: a quantity typed after the sort is stored on the item
// its row names, and the total row stays last.
TEST_P(StockCash, LinesSortedFromTheGridMenuKeepTheirOwnQuantities)
{
    DP_HangNhap *entry = newStockVoucher("dp_nhap");
    ASSERT_NE(entry, nullptr) << messageLog();
    ASSERT_GE(entry->picker().Rows(), 2);
    typeLine(*entry, 1, QStringLiteral("10"), QStringLiteral("85.000"));
    typeLine(*entry, 2, QStringLiteral("20"), QStringLiteral("40.000"));
    grid::Sheet &lines = entry->grid();
    const QString firstBefore = lines.RowKey(1);
    const QString secondBefore = lines.RowKey(2);
    ASSERT_NE(firstBefore, secondBefore);

    // Sorted by quantity, largest first: the second line comes up.
    gridMenu(&lines, DP_HangNhap::ColSoLuong, u("Sắp xếp giảm dần"));
    ASSERT_TRUE(waitFor([&] { return lines.RowKey(1) == secondBefore; })) << messageLog();
    EXPECT_EQ(lines.RowKey(2), firstBefore);
    EXPECT_EQ(lines.CellText(lines.Rows(), DP_HangNhap::ColTen), u("Tổng cộng"));
    EXPECT_EQ(lines.CellValue(1, DP_HangNhap::ColSoLuong), 20);

    typeInCell(&lines, 1, DP_HangNhap::ColSoLuong, QStringLiteral("7"));
    clickFormTool(QStringLiteral("save"));
    ASSERT_TRUE(waitFor([&] { return entry->voucherId() > 0; })) << messageLog();
    const auto quantity = [&](const QString &item) {
        return scalar(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id AND mavt = :m"),
                      {{QStringLiteral(":id"), entry->voucherId()}, {QStringLiteral(":m"), item}})
            .toDouble();
    };
    EXPECT_EQ(quantity(secondBefore), 7);
    EXPECT_EQ(quantity(firstBefore), 10);
    EXPECT_EQ(lines.CellValue(lines.Rows(), DP_HangNhap::ColTien), 7 * 40000 + 10 * 85000);
}

TEST_P(StockCash, CashAmountsTypedThreeWaysAndTheCashBookOfTheYear)
{
    clickRibbon(QStringLiteral("nb_thu"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; })) << messageLog();
    EXPECT_EQ(activeForm()->findChild<QLabel *>(QStringLiteral("lblCap"))->text(), u("DANH SÁCH PHIẾU THU"));
    clickFormTool(QStringLiteral("new"));
    stock_cash::NB_ThuChi *d = cashDialog();
    ASSERT_NE(d, nullptr) << messageLog();
    QList<qint64> receipts;
    for (const char *typed : {"1.500.000", "1 500 000", "1500000"}) {
        SCOPED_TRACE(typed);
        const qint64 id = typeCashVoucher(*d, QStringLiteral("Nguyen Van An"), QString::fromLatin1(typed));
        ASSERT_GT(id, 0) << messageLog();
        EXPECT_FALSE(receipts.contains(id));
        receipts << id;
        EXPECT_EQ(scalar(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                      .toDouble(),
                  1500000);
        EXPECT_EQ(d->amountBox().text(), QStringLiteral("1 500 000"));
        key(d, Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] { return d->voucherId() == 0; }));
    }
    key(d, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return d->closed(); }));

    clickRibbon(QStringLiteral("nb_chi"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; })) << messageLog();
    clickFormTool(QStringLiteral("new"));
    stock_cash::NB_ThuChi *payment = cashDialog();
    ASSERT_NE(payment, nullptr) << messageLog();
    // The book button opens the fee side's book chooser on the other books; "Xong" leaves the book as it was.
    const QString bookBefore = payment->bookBox().text();
    QToolButton *bookButton = nullptr;
    for (QToolButton *b : payment->findChildren<QToolButton *>())
        if (b->isVisible() && b->text() == QStringLiteral("..."))
            bookButton = b;
    ASSERT_NE(bookButton, nullptr);
    auto chooserClosed = whenModal([](QWidget *dialog) {
        auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
        ASSERT_NE(chooser, nullptr) << dialog->metaObject()->className();
        auto *otherBooks = chooser->findChild<QRadioButton *>(QStringLiteral("bmOption2"));
        ASSERT_NE(otherBooks, nullptr);
        EXPECT_TRUE(otherBooks->isChecked());
        EXPECT_TRUE(chooser->button(fees::HP_udeQuyenThu::Choose)->isVisible());
        clickButton(chooser, u("Xong"));
    });
    click(bookButton);
    ASSERT_TRUE(waitFor([&chooserClosed] { return *chooserClosed; })) << messageLog();
    EXPECT_EQ(payment->bookBox().text(), bookBefore);
    const qint64 paid = typeCashVoucher(*payment, QStringLiteral("Tran Thi Binh"), QStringLiteral("1.500.000"));
    ASSERT_GT(paid, 0) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE ID = :id AND SoTien = 1500000 AND Thu = 0"),
                    {{QStringLiteral(":id"), paid}}),
              1);
    key(payment, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return payment->closed(); }));
    // The demo school's own vouchers come before the four typed here, and these four are all.
    const core::Params typedHere {{QStringLiteral(":first"), receipts.first()}};
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE ID >= :first"), typedHere), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE ID >= :first AND SoTien <> 1500000"), typedHere), 0);
    QStringList typedNumbers;
    auto numbers = db().query(QStringLiteral("SELECT soct FROM kvPhieuThuChi WHERE ID >= :first"), typedHere);
    ASSERT_TRUE(numbers.ok());
    for (const QVariantList &n : numbers.value().rows())
        typedNumbers << n.at(0).toString();

    // The cash book of the whole year: the four vouchers, and a balance column wide enough for its amounts.
    clickRibbon(QStringLiteral("nb_quy"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_Soquy>() != nullptr; })) << messageLog();
    auto *month = activeForm()->findChild<QComboBox *>(QStringLiteral("cboThang"));
    ASSERT_NE(month, nullptr);
    ASSERT_TRUE(pickComboText(month, u("Cả năm")));
    clickFormTool(QStringLiteral("doc"));
    grid::Sheet *book = activeSheet();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(waitFor([&] { return book->Rows() > 2; })) << messageLog();
    int vouchers = 0;
    const int ton = book->Columns();
    const int receiptNumber = book->ColumnIndex(QStringLiteral("soctthu"));
    const int paymentNumber = book->ColumnIndex(QStringLiteral("soctchi"));
    for (int r = 1; r <= book->Rows(); ++r) {
        const bool typed = typedNumbers.contains(book->CellText(r, receiptNumber))
            || typedNumbers.contains(book->CellText(r, paymentNumber));
        if (typed && (book->CellText(r, 5) == u("Thu tiền photo") || book->CellText(r, 5) == u("Chi văn phòng phẩm")))
            ++vouchers;
    }
    EXPECT_EQ(vouchers, 4);
    QFont bold = book->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int r = 1; r <= book->Rows(); ++r) {
        const QString shown = core::formatNumber(book->CellValue(r, ton), QStringLiteral("### ### ### ###"));
        EXPECT_LE(metrics.horizontalAdvance(shown), book->ColumnWidth(ton)) << shown.toStdString();
    }
    snap(QStringLiteral("cash_book_year"));
}

// A year's cash book of more than a thousand movements, its fee columns ticked: the last day's voucher has the
// widest number in pixels though not in characters, and one receipt pays a fee item in two lines and an item
// that is no fee item.
class CashBookOfTheYear : public StockCash
{
protected:
    static constexpr int kNarrowVouchers = 1100;
    const QString narrowNumber = QStringLiteral("KT/") + QString(30, QLatin1Char('i')) + QStringLiteral("/");
    const QString wideNumber = QString(14, QLatin1Char('W'));

    void prepare(core::Database &db) override
    {
        const int year = core::today().year();
        core::Transaction tx(db);
        for (int i = 0; i <= kNarrowVouchers; ++i) {
            const bool wide = i == kNarrowVouchers;
            const QString number = wide ? wideNumber : QString(narrowNumber + QString::number(i));
            const QDate day = wide ? QDate(year, 12, 31) : QDate(year, 1, 1).addDays(i % 364);
            ASSERT_TRUE(db.insert(QStringLiteral("kvPhieuThuChi"),
                                  {{QStringLiteral("soct"), number}, {QStringLiteral("ngayCT"), day},
                                   {QStringLiteral("Thu"), 1}, {QStringLiteral("idNX"), 0},
                                   {QStringLiteral("SoTien"), 1000.0}})
                            .ok());
        }
        auto receipt = db.insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("HP/HAI")},
                                                              {QStringLiteral("ngayCT"), QDate(year, 12, 30)},
                                                              {QStringLiteral("SoTien"), 700000.0}});
        ASSERT_TRUE(receipt.ok());
        const QString first = feeItems(db).value(0);
        const QString second = feeItems(db).value(1);
        ASSERT_FALSE(second.isEmpty());
        for (const auto &[item, amount] : {std::pair {first, 300000.0}, std::pair {first, 200000.0},
                                           std::pair {second, 150000.0}, std::pair {QStringLiteral("XX01"), 50000.0}})
            ASSERT_TRUE(db.insert(QStringLiteral("udeChitietHP"),
                                  {{QStringLiteral("idPhieu"), receipt.value()},
                                   {QStringLiteral("ngayCT"), QDate(year, 12, 30)},
                                   {QStringLiteral("khoan"), item}, {QStringLiteral("sotien"), amount},
                                   {QStringLiteral("dot"), 12}, {QStringLiteral("nam"), year}})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
    }

    // The fee items' codes, in the order of their columns.
    static QStringList feeItems(core::Database &db)
    {
        QStringList codes;
        auto rows = db.query(
            QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma LIKE 'TO%' AND length(ma) > 2 ORDER BY stt, ten"));
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            codes << rows.value().text(i, 0);
        return codes;
    }
};

TEST_P(CashBookOfTheYear, FeeColumnsSumEachItemsLinesAndEveryNumberFits)
{
    clickRibbon(QStringLiteral("nb_quy"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_Soquy>() != nullptr; })) << messageLog();
    stock_cash::NB_Soquy &window = *activeFormAs<stock_cash::NB_Soquy>();
    ASSERT_TRUE(pickComboText(window.findChild<QComboBox *>(QStringLiteral("cboThang")), u("Cả năm")));
    click(&window.feeColumnsBox());
    ASSERT_TRUE(window.feeColumnsBox().isChecked());
    clickFormTool(QStringLiteral("doc"));
    grid::Sheet *book = activeSheet();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(waitFor([&] { return book->Rows() > kNarrowVouchers; })) << messageLog();

    // The receipt's row: the first item's two lines summed, the second item's line, the other item nowhere.
    const QStringList items = feeItems(db());
    const int numbers = book->ColumnIndex(QStringLiteral("soctthu"));
    int row = 1;
    while (row <= book->Rows() && book->CellText(row, numbers) != QStringLiteral("HP/HAI"))
        ++row;
    ASSERT_LE(row, book->Rows());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].toStdString());
        const int col = book->ColumnIndex(items[i]);
        ASSERT_GT(col, 0);
        EXPECT_TRUE(book->ColumnVisible(col));
        const QString shown = i == 0 ? QStringLiteral("500000") : i == 1 ? QStringLiteral("150000") : QString();
        EXPECT_EQ(book->CellText(row, col), shown);
    }
    // Each fee column's total is the sum of the year's lines of its item.
    const int year = core::today().year();
    for (const QString &item : items) {
        SCOPED_TRACE(item.toStdString());
        const double lines = scalar(QStringLiteral("SELECT COALESCE(SUM(c.sotien), 0) FROM udeChitietHP c"
                                                   " JOIN udeHocPhi h ON h.ID = c.IDphieu"
                                                   " WHERE c.khoan = :k AND h.ngayCT >= :a AND h.ngayCT < :b"),
                                    {{QStringLiteral(":k"), item}, {QStringLiteral(":a"), QDate(year, 1, 1)},
                                     {QStringLiteral(":b"), QDate(year + 1, 1, 1)}})
                                 .toDouble();
        EXPECT_DOUBLE_EQ(book->CellValue(book->Rows(), book->ColumnIndex(item)), lines);
    }

    // Every shown voucher number fits its column, the last day's widest one too; every description up to the
    // 280 pixels its column stops at.
    const QFontMetrics metrics(book->font());
    const int description = book->ColumnIndex(QStringLiteral("diengiai"));
    EXPECT_EQ(book->CellText(book->Rows() - 1, numbers), wideNumber);
    for (int r = 1; r <= book->Rows(); ++r) {
        if (!book->RowVisible(r))
            continue;
        EXPECT_LE(metrics.horizontalAdvance(book->CellText(r, numbers)) + 6, book->ColumnWidth(numbers)) << r;
        EXPECT_LE(std::min(metrics.horizontalAdvance(book->CellText(r, description)) + 6, 280),
                  book->ColumnWidth(description))
            << r;
    }
    snap(QStringLiteral("cash_book_fee_columns"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CashBookOfTheYear, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, StockCash, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
