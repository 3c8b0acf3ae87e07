// The books the receipts and cash vouchers are numbered in: the receipt books window counts a cash book's
// vouchers and marks it full when they reach its size; the book statistics ("Thống kê sổ") list many books in
// the order of their names, numbers read as numbers, each row with its number.

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "core/clock.h"
#include "core/database.h"
#include "fees/ui/bookstatsview.h"
#include "fees/ui/HP_TKquyen.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

using Books = fees::HP_udeQuyenThu;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int rowWith(const grid::Sheet &sheet, int col, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.CellText(row, col) == text)
            return row;
    return 0;
}

class BooksJourney : public JourneyTest
{
protected:
    // The receipt books window, once it shows.
    Books *booksWindow()
    {
        Books *found = nullptr;
        EXPECT_TRUE(waited("the receipt books window", [&found] {
            found = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<Books *>(w); b && b->isVisible())
                    found = b;
            return found != nullptr;
        })) << messageLog();
        return found;
    }

    // The demo school's cash books of the year with the vouchers numbered in each: count, first and last number.
    core::Result<core::QueryResult> usedCashBooks()
    {
        return db().query(QStringLiteral("SELECT q.ma AS ma, COUNT(*) AS n, MIN(v.So) AS first, MAX(v.So) AS last"
                                         " FROM udeQuyenThu q JOIN kvPhieuThuChi v ON v.Quyen = q.ma"
                                         " WHERE q.loai = 'KH' AND q.nam = :y GROUP BY q.ma ORDER BY q.ma"),
            { { QStringLiteral(":y"), core::today().year() } });
    }

    // The first of them is as large as the vouchers it holds (a book in use keeps its numbers in the window).
    void prepare(core::Database &db) override
    {
        auto used = usedCashBooks();
        ASSERT_TRUE(used.ok() && used.value().size() > 0);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeQuyenThu SET SoBatdau = 1, soPhieu = :n WHERE ma = :m"),
                          { { QStringLiteral(":n"), used.value().value(0, QStringLiteral("last")) },
                              { QStringLiteral(":m"), used.value().text(0, QStringLiteral("ma")) } })
                        .ok());
    }
};

// A cash book counts its vouchers as a tuition book counts its receipts, and is full once they reach its size.
TEST_P(BooksJourney, CashBooksCountTheirVouchersAndBecomeFull)
{
    const int year = core::today().year();
    auto used = usedCashBooks();
    ASSERT_TRUE(used.ok());
    ASSERT_GE(used.value().size(), 2) << "the demo school's cash books of the year";
    clickRibbon(QStringLiteral("ql_dmso"));
    Books *books = booksWindow();
    ASSERT_NE(books, nullptr);
    ASSERT_EQ(books->yearCombo().currentText(), QString::number(year));
    if (books->hideFull()->isChecked())
        click(books->hideFull());
    ASSERT_FALSE(books->hideFull()->isChecked());
    click(books->option(1));
    ASSERT_TRUE(books->option(1)->isChecked());
    grid::Sheet &grid = books->grid();
    for (int i = 0; i < used.value().size(); ++i) {
        const QString ma = used.value().text(i, QStringLiteral("ma"));
        SCOPED_TRACE(ma.toStdString());
        const int row = rowWith(grid, Books::ColMa, ma);
        ASSERT_GT(row, 0);
        EXPECT_EQ(grid.CellText(row, Books::ColTong), used.value().text(i, QStringLiteral("n")));
        EXPECT_EQ(grid.CellText(row, Books::ColTuSo), used.value().text(i, QStringLiteral("first")));
        EXPECT_EQ(grid.CellText(row, Books::ColDenSo), used.value().text(i, QStringLiteral("last")));
    }
    snap(QStringLiteral("books_cash"), books);

    // The first book holds exactly its vouchers: once the list is read again it is full, and hidden when full
    // books are.
    const QString full = used.value().text(0, QStringLiteral("ma"));
    clickButton(books, u("Xem"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT isDay FROM udeQuyenThu WHERE ma = :m"), { { QStringLiteral(":m"), full } }), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT isDay FROM udeQuyenThu WHERE ma = :m"),
                  { { QStringLiteral(":m"), used.value().text(1, QStringLiteral("ma")) } }),
        0);
    EXPECT_GT(rowWith(grid, Books::ColMa, full), 0);
    click(books->hideFull());
    ASSERT_TRUE(books->hideFull()->isChecked());
    EXPECT_EQ(rowWith(grid, Books::ColMa, full), 0) << "a full book is hidden";
    EXPECT_GT(rowWith(grid, Books::ColMa, used.value().text(1, QStringLiteral("ma"))), 0);
    click(books->hideFull());
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    // "Xong" unloads the window.
    const QPointer<QWidget> closing(books);
    clickButton(books, u("Xong"));
    EXPECT_TRUE(waited("the receipt books window to close", [closing] { return !closing || !closing->isVisible(); }));
}

// Twelve books of one cashier named "… 1" to "… 12", each with a receipt of the month.
class BookStatistics : public BooksJourney
{
protected:
    static QString code(int n) { return QStringLiteral("TK%1").arg(n, 4, 10, QLatin1Char('0')); }

    void prepare(core::Database &db) override
    {
        const int year = core::today().year();
        const QString student
            = scalar(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV WHERE length(MaHS) = 12")).toString();
        for (int n = 1; n <= 12; ++n) {
            ASSERT_TRUE(
                db.insert(QStringLiteral("udeQuyenThu"),
                      { { QStringLiteral("ma"), code(n) }, { QStringLiteral("ten"), u("Sổ thống kê %1").arg(n) },
                          { QStringLiteral("SoBatdau"), 1 }, { QStringLiteral("soPhieu"), 50 },
                          { QStringLiteral("nam"), year }, { QStringLiteral("loai"), QStringLiteral("HP") },
                          { QStringLiteral("isDay"), 0 } })
                    .ok());
            ASSERT_TRUE(
                db.insert(QStringLiteral("udeHocPhi"),
                      { { QStringLiteral("soct"), QString(code(n) + QStringLiteral("/1")) },
                          { QStringLiteral("ngayCT"), core::today() }, { QStringLiteral("mahs"), student },
                          { QStringLiteral("hocky"), core::today().month() + 12 * year }, { QStringLiteral("Thu"), 1 },
                          { QStringLiteral("NhanVien"), QStringLiteral("THUNGAN1") },
                          { QStringLiteral("SoTien"), 100000 * n }, { QStringLiteral("So"), 1 },
                          { QStringLiteral("Quyen"), code(n) }, { QStringLiteral("dot"), core::today().month() },
                          { QStringLiteral("nam"), year } })
                    .ok());
        }
    }
};

// Twelve books of one cashier named "… 1" to "… 12": by book and by cashier they come in the order of their
// numbers, and every row, the tenth on, shows its running number whole.
TEST_P(BookStatistics, BooksComeInTheOrderOfTheirNumbersAndEveryRowIsNumbered)
{
    QStringList codes;
    for (int n = 1; n <= 12; ++n)
        codes << code(n);
    clickRibbon(QStringLiteral("ql_so"));
    ASSERT_TRUE(waited("the book statistics", [this] { return activeFormAs<fees::HP_TKquyen>() != nullptr; }))
        << messageLog();
    grid::Sheet *list = activeSheet();
    ASSERT_NE(list, nullptr);
    for (const char *tool : { "docso", "doc" }) {
        SCOPED_TRACE(tool);
        clickFormTool(QString::fromLatin1(tool));
        ASSERT_TRUE(waited("the books", [list] { return list->Rows() > 12; })) << messageLog();
        QList<int> rows;
        for (const QString &code : codes)
            rows << rowWith(*list, fees::tkqcol::Ma, code);
        for (int n = 1; n < int(rows.size()); ++n)
            EXPECT_EQ(rows.at(n), rows.at(n - 1) + 1) << "book " << n + 1 << " does not follow book " << n;
        // Each row's number is drawn: dark text beside the row's tick box, on the list as the screen shows it.
        QTableView *view = list->view();
        const QImage shown = view->viewport()->grab().toImage();
        for (int row = 1; row < list->Rows(); ++row) {
            const QString number = list->CellText(row, fees::tkqcol::TT);
            if (number.isEmpty())
                continue;
            const QModelIndex index = view->model()->index(row - 1, fees::tkqcol::TT - 1);
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            option.rect = view->visualRect(index);
            option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
            if (!shown.rect().contains(option.rect))
                continue; // scrolled out of view
            int ink = 0;
            for (int y = option.rect.top() + 1; y < option.rect.bottom(); ++y)
                for (int x = box.right() + 2; x < option.rect.right(); ++x)
                    ink += qGray(shown.pixel(x, y)) < 96 ? 1 : 0;
            EXPECT_GT(ink, 0) << "row " << row << " shows no number " << number.toStdString();
        }
        // and whole, not cut to "…" beside its box.
        EXPECT_EQ(cutTexts(*list, {fees::tkqcol::TT}), "");
        snapAtSizes(QStringLiteral("books_statistics_%1").arg(QString::fromLatin1(tool)));
    }
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, BooksJourney, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, BookStatistics, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
