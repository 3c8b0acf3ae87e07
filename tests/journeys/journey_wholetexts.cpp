// The cashier's windows show their texts whole as they open with the demo school's figures: the receipt list's
// student codes, receipt numbers and cashiers, the "Đã thu: <date>" of a paid item, the receipt book beside
// "Số CT", the receipt designs of "Mẫu phiếu", the receipt statistics and the cash voucher list.

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/clock.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/receiptentryview.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

namespace listcol = fees::listcol;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The shown columns whose caption, wrapped between words as the header draws it, needs more height than the
// header has.
std::string cutCaptions(grid::Sheet &sheet)
{
    const QFontMetrics metrics(sheet.Font());
    QStringList cut;
    for (int c = 1; c <= sheet.Columns(); ++c) {
        if (!sheet.ColumnVisible(c))
            continue;
        const QString caption = sheet.HeaderText(1, c);
        const QRect room(0, 0, sheet.view()->columnWidth(c - 1) - 6, 10000);
        if (metrics.boundingRect(room, Qt::TextWordWrap, caption).height() > sheet.HeaderHeight() - 4)
            cut << QStringLiteral("%1: %2").arg(c).arg(caption);
    }
    return cut.join(QStringLiteral("; ")).toStdString();
}

// Whether the box shows its text whole: with the caret moved to the end by End, the box has not scrolled the
// text's start out of sight (Home and End lie the text's width apart).
bool showsWhole(QLineEdit *box)
{
    click(box);
    QTest::keyClick(box, Qt::Key_Home);
    const auto caret = [box] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
    const int start = caret();
    QTest::keyClick(box, Qt::Key_End);
    const int end = caret();
    return end - start >= box->fontMetrics().horizontalAdvance(box->text());
}

// Whether the closed combo shows its chosen text whole in its edit field.
bool showsWhole(QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width();
}

// The listed columns of a receipt list: codes, numbers, dates, amounts and the cashier whole; names, classes,
// places and items whole up to the widest a column is let grow.
const QList<int> kWholeReceiptColumns = {listcol::MaSV,  listcol::NgaySinh, listcol::SoCT,     listcol::NgayCT,
                                         listcol::Thang, listcol::SoTien,   listcol::MienGiam, listcol::ConLai,
                                         listcol::NhanVien};
const QList<int> kNameReceiptColumns = {listcol::HoTen, listcol::Lop, listcol::NoiSinh, listcol::Khoan};
constexpr int kWidestName = 280;

class WholeTexts : public JourneyTest
{
protected:
    fees::HP_udeThuHocPhi *openReceipts()
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        EXPECT_TRUE(waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            << messageLog();
        return activeFormAs<fees::HP_udeThuHocPhi>();
    }
};

TEST_P(WholeTexts, TheReceiptWindowShowsItsListItsPaidItemsItsBookAndItsDesignsWhole)
{
    fees::HP_udeThuHocPhi *w = openReceipts();
    ASSERT_NE(w, nullptr);
    // The receipts of the school's busiest day: its date typed, then "Xem phiếu".
    const QDate busiest = scalar(QStringLiteral("SELECT ngayCT FROM udeHocPhi WHERE Thu = 1 GROUP BY ngayCT"
                                                " ORDER BY COUNT(*) DESC, ngayCT DESC"))
                              .toDate();
    ASSERT_TRUE(busiest.isValid());
    auto *day = w->findChild<QLineEdit *>(QStringLiteral("bmNgay1"));
    ASSERT_NE(day, nullptr);
    retype(day, busiest.toString(QStringLiteral("dd/MM/yyyy")));
    key(day, Qt::Key_Return);
    clickFormTool(QStringLiteral("Doc"));
    grid::Sheet &list = w->receiptList();
    ASSERT_TRUE(waited("the day's receipts", [&list] { return list.Rows() > 2; })) << messageLog();
    EXPECT_EQ(cutTexts(list, kWholeReceiptColumns), "");
    EXPECT_EQ(cutTexts(list, kNameReceiptColumns, kWidestName), "");
    EXPECT_EQ(cutCaptions(list), "");

    // A student who paid this month: his paid items say when.
    clickFormTool(QStringLiteral("loc"));
    const bool byNumber = count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")) > 0;
    const QString paid = scalar(QStringLiteral("SELECT MIN(%1) FROM udeHosoSV WHERE MaHS IN (SELECT l.MaHS FROM udeChitietHP l"
                                               " WHERE l.dot = :t AND l.nam = :n)")
                                    .arg(byNumber ? QStringLiteral("masv") : QStringLiteral("MaHS")),
                                {{QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
                             .toString();
    ASSERT_FALSE(paid.isEmpty()) << "nobody paid this month";
    retype(w->studentBox().lineEdit(), paid);
    key(w->studentBox().lineEdit(), Qt::Key_Return);
    grid::Sheet &items = w->itemGrid();
    ASSERT_TRUE(waited("the student's items", [&items] { return items.Rows() > 0; })) << messageLog();
    int said = 0;
    for (int r = 1; r <= items.Rows(); ++r)
        said += items.CellText(r, fees::itemcol::Hospital).startsWith(u("Đã thu: ")) ? 1 : 0;
    ASSERT_GT(said, 0);
    EXPECT_EQ(cutTexts(items, {fees::itemcol::Name, fees::itemcol::Amount, fees::itemcol::Hospital}), "");

    // The school's longest book chosen in the book chooser: its code whole beside "Số CT".
    const QString book = scalar(QStringLiteral("SELECT ma FROM udeQuyenThu WHERE loai = 'HP' ORDER BY length(ma) DESC, ma")).toString();
    ASSERT_FALSE(book.isEmpty());
    QToolButton *chooser = nullptr;
    for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
        if (b->isVisible())
            chooser = b;
    ASSERT_NE(chooser, nullptr);
    auto chose = whenModal([&book](QWidget *dialog) {
        auto *books = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
        if (!books)
            books = dialog->findChild<fees::HP_udeQuyenThu *>();
        ASSERT_NE(books, nullptr);
        int row = 0;
        for (int r = 1; r <= books->grid().Rows() && row == 0; ++r)
            if (books->grid().CellText(r, fees::HP_udeQuyenThu::ColMa) == book)
                row = r;
        ASSERT_GT(row, 0);
        clickCell(&books->grid(), row, fees::HP_udeQuyenThu::ColMa);
        clickButton(books, u("Chọn"));
    });
    click(chooser);
    ASSERT_TRUE(waited("the book chooser", [chose] { return *chose; }));
    settle();
    ASSERT_EQ(w->bookBox().text(), book);
    EXPECT_TRUE(showsWhole(&w->bookBox())) << book.toStdString() << " in " << w->bookBox().width() << " pixels";

    // Each receipt design, chosen in "Mẫu phiếu", shows whole in the closed box.
    auto *designs = w->findChild<grid::TxCombo *>(QStringLiteral("CboMau"));
    ASSERT_NE(designs, nullptr);
    for (int i = 0; i < designs->count(); ++i) {
        pickComboRow(designs, i);
        EXPECT_TRUE(showsWhole(designs)) << designs->currentText().toStdString() << " in " << designs->width() << " pixels";
    }
    snapAtSizes(QStringLiteral("whole_receipt_window"));
}

TEST_P(WholeTexts, TheReceiptStatisticsShowTheirCodesNumbersAndCashiersWhole)
{
    clickRibbon(QStringLiteral("ql_phieu"));
    ASSERT_TRUE(waited("the receipt statistics", [this] { return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *stats = activeSheet();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(waited("the receipts", [stats] { return stats->Rows() > 2; })) << messageLog();
    EXPECT_EQ(cutTexts(*stats, kWholeReceiptColumns), "");
    EXPECT_EQ(cutTexts(*stats, kNameReceiptColumns, kWidestName), "");
    EXPECT_EQ(cutCaptions(*stats), "");
    snapAtSizes(QStringLiteral("whole_receipt_statistics"));
}

TEST_P(WholeTexts, TheCashVoucherListShowsItsNumbersAmountsAndNamesWhole)
{
    clickRibbon(QStringLiteral("nb_thu"));
    ASSERT_TRUE(waited("the cash receipts", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("doc"));
    grid::Sheet *vouchers = activeSheet();
    ASSERT_NE(vouchers, nullptr);
    ASSERT_TRUE(waited("the vouchers", [vouchers] { return vouchers->Rows() > 1; })) << messageLog();
    using L = stock_cash::NB_ListThuChi;
    EXPECT_EQ(cutTexts(*vouchers, {L::ColSoct, L::ColNgay, L::ColSotien, L::ColNhanvien}), "");
    EXPECT_EQ(cutTexts(*vouchers, {L::ColHoten, L::ColNguoi, L::ColKhoan, L::ColDiengiai, L::ColLop}, kWidestName), "");
    EXPECT_EQ(cutCaptions(*vouchers), "");
    // The reasons to choose from ("Lý do thu") show whole in their list.
    EXPECT_EQ(cutListTexts(activeForm()->findChild<grid::TxCombo *>(QStringLiteral("cboLydo"))), "");
    // On a small screen too, the period's captions, month, year and dates show whole.
    mainWindow().showNormal();
    ASSERT_TRUE(waited("the small screen's size", [this] {
        if (mainWindow().size() != QSize(1024, 768))
            mainWindow().resize(1024, 768);
        return mainWindow().size() == QSize(1024, 768);
    }));
    settle();
    auto *month = activeForm()->findChild<QRadioButton *>();
    ASSERT_NE(month, nullptr);
    QWidget *period = month->parentWidget();
    for (QAbstractButton *caption : period->findChildren<QAbstractButton *>())
        if (caption->isVisible() && !caption->text().isEmpty())
            EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
    for (QLabel *caption : period->findChildren<QLabel *>())
        if (caption->isVisible())
            EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
    for (QComboBox *box : period->findChildren<QComboBox *>())
        if (box->isVisible())
            EXPECT_TRUE(showsWhole(box)) << box->currentText().toStdString() << " in " << box->width() << " pixels";
    snapAtSizes(QStringLiteral("whole_cash_vouchers"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeTexts, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
