// The cashier's day: a receipt book chosen, students found by a typed number, by the start of a name and by a
// pick in the list, charges ticked, receipts saved with F2, printed and reprinted, one deleted, and the day's
// receipts found again in the receipt and book statistics.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/strutil.h"
#include "fees/ui/bookstatsview.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_TKquyen.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/receiptentryview.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

namespace listcol = fees::listcol;

const QString kBook = QStringLiteral("HPJ1");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The row of the grid whose cell in col reads text; 0 when none.
int rowWith(const grid::Sheet &sheet, int col, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.CellText(row, col) == text)
            return row;
    return 0;
}

// The first row holding text in any column; 0 when none.
int rowHolding(const grid::Sheet &sheet, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        for (int col = 1; col <= sheet.Columns(); ++col)
            if (sheet.CellText(row, col) == text)
                return row;
    return 0;
}

struct Student
{
    QString mahs;
    QString masv;
    QString name;   // as the student box lists it
    double due = 0; // the month's charges
};

class Cashier : public JourneyTest
{
protected:
    int month() const { return core::today().month(); }
    int year() const { return core::today().year(); }

    // Students with charges this month and no receipt line for it, by code.
    QList<Student> unpaid()
    {
        auto rows = db().query(QStringLiteral("SELECT s.MaHS, s.masv, s.HoTen, SUM(c.SoTien) AS due FROM udeHosoSV s"
                                              " JOIN udeHocPhiThang c ON c.MaHS = s.MaHS"
                                              " JOIN udeTieuthuc t ON t.ma = c.Loai"
                                              " WHERE c.Thang = :t AND c.Nam = :n AND c.SoTien <> 0"
                                              " AND length(s.MaHS) = 12 AND length(s.HoTen) > 0"
                                              " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = s.MaHS"
                                              " AND l.dot = :t AND l.nam = :n)"
                                              " GROUP BY s.MaHS, s.masv, s.HoTen ORDER BY s.MaHS"),
                               {{QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}});
        EXPECT_TRUE(rows.ok());
        QList<Student> list;
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            list.append({rows.value().text(i, QStringLiteral("MaHS")), rows.value().text(i, QStringLiteral("masv")),
                         core::ChuanHoaTen(rows.value().text(i, QStringLiteral("HoTen"))),
                         rows.value().value(i, QStringLiteral("due")).toDouble()});
        return list;
    }

    // F-keys and Ctrl+Delete go where a hand's key goes: the focused widget of the active window.
    void press(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Window shortcuts answer in the active window, as the window system makes the one a hand works in.
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited("the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = activeForm();
        key(target, k, modifiers);
    }

    // Ticks the item row's box with the keyboard: the cell clicked, then the space bar.
    void tickItem(grid::Sheet *items, int row)
    {
        clickCell(items, row, fees::itemcol::Tick);
        key(items->view(), Qt::Key_Space);
    }

    int previews() { return int(mainWindow().findChildren<shell::ReportPreviewWindow *>().size()); }

    bool byNumber()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")) > 0;
    }

    // A book with room, as the accountant sets it up, and the first unpaid student's photo in the shared photo
    // folder, named by his displayed number.
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kBook}, {QStringLiteral("ten"), u("Quyển thu thử")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), year()}, {QStringLiteral("loai"), QStringLiteral("HP")},
                               {QStringLiteral("isDay"), 0}})
                        .ok());
        const QList<Student> students = unpaid();
        ASSERT_FALSE(students.isEmpty());
        ASSERT_TRUE(m_photos.isValid());
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const Student &first = students.first();
        ASSERT_TRUE(picture.save(m_photos.path() + QLatin1Char('/') + (byNumber() ? first.masv : first.mahs)
                                 + QStringLiteral(".png")));
        ASSERT_TRUE(core::Config(db, QString()).SaveConfigShared(QStringLiteral("pathanh"), m_photos.path()).ok());
    }

    QTemporaryDir m_photos;
};

TEST_P(Cashier, ReceiptsOfADayFoundSavedPrintedDeletedAndCounted)
{
    QList<Student> students = unpaid();
    ASSERT_GE(students.size(), 4) << "the demo school leaves too few students unpaid this month";
    const bool byNumber = this->byNumber();
    QFrame *photoFrame = mainWindow().findChild<QFrame *>(QStringLiteral("fraAnh"));
    ASSERT_NE(photoFrame, nullptr);

    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; })) << messageLog();
    auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
    EXPECT_EQ(w->windowTitle(), u("Lập Phiếu thu"));
    pickComboRow(&w->monthBox(), month() - 1);
    ASSERT_TRUE(pickComboText(&w->yearBox(), QString::number(year())));
    ASSERT_EQ(w->monthBox().currentText(), QString::number(month()));
    clickFormTool(QStringLiteral("loc"));
    EXPECT_TRUE(w->studentBox().isEnabled());
    EXPECT_GE(w->studentBox().ListCount(), students.size());

    // The book: its button opens the chooser, the row and "Chọn" choose it.
    QToolButton *bookButton = nullptr;
    for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
        if (b->isVisible())
            bookButton = b;
    ASSERT_NE(bookButton, nullptr);
    auto chose = whenModal([](QWidget *dialog) {
        auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
        if (!chooser)
            chooser = dialog->findChild<fees::HP_udeQuyenThu *>();
        ASSERT_NE(chooser, nullptr);
        const int row = rowWith(chooser->grid(), fees::HP_udeQuyenThu::ColMa, kBook);
        ASSERT_GT(row, 0);
        clickCell(&chooser->grid(), row, fees::HP_udeQuyenThu::ColMa);
        clickButton(chooser, u("Chọn"));
    });
    click(bookButton);
    ASSERT_TRUE(waitFor([&chose] { return *chose; }));
    settle();
    EXPECT_EQ(w->bookBox().text(), kBook);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));
    ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();

    QLineEdit *typed = w->studentBox().lineEdit();
    grid::Sheet *items = &w->itemGrid();
    grid::Sheet *list = &w->receiptList();

    // 1. The number (or the code) typed, Return: the student once, no message; select-all, F2.
    const Student a = students.takeFirst();
    retype(typed, byNumber ? a.masv : a.mahs);
    key(typed, Qt::Key_Return);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(": ") + a.name);
    EXPECT_EQ(w->studentBox().currentText(), a.name);
    EXPECT_TRUE(photoFrame->isVisible());
    ASSERT_GT(items->Rows(), 0);
    click(&w->selectAllButton());
    const double collectedA = w->oldDebt() + a.due;
    EXPECT_EQ(w->amountBox().text(), core::moneyText(collectedA));
    press(Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE soct = :s AND mahs = :m AND dot = :t AND nam = :n"),
                    {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/1"))}, {QStringLiteral(":m"), a.mahs},
                     {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(sotien) FROM udeChitietHP WHERE soct = :s"),
                     {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/1"))}})
                  .toDouble(),
              a.due);
    EXPECT_EQ(list->CellText(1, listcol::SoCT), kBook + QStringLiteral("/1"));
    EXPECT_EQ(list->CellText(1, listcol::HoTen), a.name);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(items->Rows(), 0);
    EXPECT_FALSE(photoFrame->isVisible());   // the new receipt hides it

    // The receipt paid its items: the same student again shows them paid, and select-all leaves them.
    retype(typed, byNumber ? a.masv : a.mahs);
    key(typed, Qt::Key_Return);
    EXPECT_TRUE(items->CellText(1, fees::itemcol::Hospital).startsWith(u("Đã thu: ")));
    click(&w->selectAllButton());
    for (int row = 1; row <= items->Rows(); ++row)
        EXPECT_EQ(items->CellText(row, fees::itemcol::Tick), QStringLiteral("0")) << row;
    press(Qt::Key_F6);

    // 2. The start of a name, Return: the student whose listed name begins so.
    Student b;
    QString prefix;
    for (const Student &s : students) {
        const QString start = s.name.left(s.name.size() - 2);
        int first = -1;
        for (int i = 0; i < w->studentBox().ListCount() && first < 0; ++i)
            if (w->studentBox().ItemColumnText(i, 0).startsWith(start, Qt::CaseInsensitive))
                first = i;
        if (first >= 0 && w->studentBox().ItemKey(first) == s.mahs) {
            b = s;
            prefix = start;
            break;
        }
    }
    ASSERT_FALSE(b.mahs.isEmpty()) << "no student whose name's start is his alone";
    students.removeIf([&b](const Student &s) { return s.mahs == b.mahs; });
    retype(typed, QString());
    type(typed, prefix.toLower());
    key(typed, Qt::Key_Return);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(": ") + b.name);
    EXPECT_FALSE(photoFrame->isVisible());   // no photo of his
    ASSERT_GT(items->Rows(), 0);
    tickItem(items, 1);
    EXPECT_EQ(items->CellText(1, fees::itemcol::Tick), QStringLiteral("1"));
    // The cashier collects part of the item: the amount typed over the charge in the cell a double click opens
    // (F2 saves in this window).
    doubleClickCell(items, 1, fees::itemcol::Amount);
    typeInCell(items, 1, fees::itemcol::Amount, QStringLiteral("123456"));
    EXPECT_EQ(items->CellValue(1, fees::itemcol::Amount), 123456);
    const double shownDebtB = core::numberValue(w->oldDebtButton().text().section(QStringLiteral(" ("), 0, 0));
    const double collectedB = shownDebtB + 123456;
    EXPECT_EQ(w->amountBox().text(), core::moneyText(collectedB));
    press(Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const core::Params receiptB {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/2"))}, {QStringLiteral(":m"), b.mahs}};
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE soct = :s AND mahs = :m"), receiptB), 1);
    // What is stored is what the receipt's rule makes of the stored lines: the old debt shown, the lines, no
    // further amount or discount.
    const double linesB = scalar(QStringLiteral("SELECT SUM(sotien) FROM udeChitietHP WHERE soct = :s AND MaHS = :m"),
                                 receiptB).toDouble();
    EXPECT_EQ(linesB, 123456);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SoTien FROM udeHocPhi WHERE soct = :s AND mahs = :m"), receiptB).toDouble(),
              shownDebtB + linesB);

    // 3. A pick in the list with the mouse.
    const Student c = students.first();
    const int item = w->studentBox().FindKey(c.mahs);
    ASSERT_GE(item, 0);
    pickComboRow(&w->studentBox(), item);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(": ") + c.name);
    EXPECT_EQ(w->studentBox().currentText(), c.name);
    EXPECT_EQ(w->studentCode(), c.mahs);
    click(&w->selectAllButton());
    EXPECT_EQ(w->amountBox().text(), core::moneyText(w->oldDebt() + c.due));
    press(Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE soct = :s AND mahs = :m"),
                    {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/3"))}, {QStringLiteral(":m"), c.mahs}}),
              1);
    ASSERT_EQ(rowWith(*list, listcol::SoCT, kBook + QStringLiteral("/3")), 1);

    // A typed number already used is refused, not moved on.
    ASSERT_GE(students.size(), 2) << "no unpaid student left for the refused number";
    retype(typed, byNumber ? students.last().masv : students.last().mahs);
    key(typed, Qt::Key_Return);
    click(&w->selectAllButton());
    retype(&w->numberBox(), QStringLiteral("2"));
    const auto refused = answerBox(u("Số chứng từ ") + kBook + u("/2 đã tồn tại."), u("Đồng ý"));
    press(Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE Quyen = :b"), {{QStringLiteral(":b"), kBook}}), 3);
    messages().clear();
    press(Qt::Key_F6);

    // The 01-TT print of the list's newest receipt, previewed.
    EXPECT_TRUE(pickComboText(w->findChild<grid::TxCombo *>(QStringLiteral("CboMau")), u("Mẫu số 01-TT")));
    clickCell(list, 1, listcol::SoCT);
    int before = previews();
    clickFormTool(QStringLiteral("InPhieu"));
    ASSERT_TRUE(waitFor([&] { return previews() == before + 1; })) << messageLog();
    auto *preview = mainWindow().findChildren<shell::ReportPreviewWindow *>().last();
    EXPECT_EQ(preview->windowTitle(), u("In phiếu thu"));
    EXPECT_EQ(preview->viewer()->pageCount(), 2);
    snap(QStringLiteral("cashier_preview"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();

    // Delete the second receipt: its row ticked, Ctrl+Delete, both questions answered yes.
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waitFor([this, w] { return activeForm() == w; }));
    const int second = rowWith(*list, listcol::SoCT, kBook + QStringLiteral("/2"));
    ASSERT_GT(second, 0);
    clickCell(list, second, listcol::TT);
    key(list->view(), Qt::Key_Space);
    ASSERT_TRUE(list->RowChecked(second));
    const auto sure = answerBox(u("Chắc chắn xóa phiếu thu đang chọn?"), u("Có"));
    const auto again = answerBox(u("Chắc chắn xóa phiếu thu đang chọn?????"), u("Có"));
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxAnswered(sure));
    EXPECT_TRUE(boxAnswered(again));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE Quyen = :b"), {{QStringLiteral(":b"), kBook}}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE soct = :s"),
                    {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/2"))}}),
              0);
    EXPECT_EQ(rowWith(*list, listcol::SoCT, kBook + QStringLiteral("/2")), 0);
    EXPECT_GT(rowWith(*list, listcol::SoCT, kBook + QStringLiteral("/1")), 0);
    messages().clear();

    // Closing the window takes the photo away.
    press(Qt::Key_F6);
    retype(typed, byNumber ? a.masv : a.mahs);
    key(typed, Qt::Key_Return);
    EXPECT_TRUE(photoFrame->isVisible());
    press(Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return mainWindow().findChildren<fees::HP_udeThuHocPhi *>().isEmpty(); })) << messageLog();
    EXPECT_FALSE(photoFrame->isVisible());

    // The receipt statistics list both; F12 on a row reprints it.
    clickRibbon(QStringLiteral("ql_phieu"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr; })) << messageLog();
    // The day's receipts of the book.
    ASSERT_TRUE(pickComboText(activeForm()->findChild<grid::TxCombo *>(QStringLiteral("CboSo")), kBook));
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *stats = activeSheet();
    ASSERT_NE(stats, nullptr);
    const int first = rowHolding(*stats, kBook + QStringLiteral("/1"));
    EXPECT_GT(first, 0);
    EXPECT_GT(rowHolding(*stats, kBook + QStringLiteral("/3")), 0);
    EXPECT_EQ(rowHolding(*stats, kBook + QStringLiteral("/2")), 0);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    clickCell(stats, first, 2);
    before = previews();
    press(Qt::Key_F12);
    ASSERT_TRUE(waitFor([&] { return previews() == before + 1; })) << messageLog();
    EXPECT_EQ(mainWindow().findChildren<shell::ReportPreviewWindow *>().last()->windowTitle(), u("In phiếu thu"));

    // The book statistics count the book's two receipts, numbers 1 to 3, the deleted 2 missing; per cashier the
    // same under the cashier's group.
    clickRibbon(QStringLiteral("ql_so"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<fees::HP_TKquyen>() != nullptr; })) << messageLog();
    clickFormTool(QStringLiteral("docso"));
    grid::Sheet *books = activeSheet();
    ASSERT_NE(books, nullptr);
    const int bookRow = rowWith(*books, fees::tkqcol::Ma, kBook);
    ASSERT_GT(bookRow, 0) << messageLog();
    const auto usage = [&books](int row) {
        return QStringList {books->CellText(row, fees::tkqcol::Tong), books->CellText(row, fees::tkqcol::TuSo),
                            books->CellText(row, fees::tkqcol::DenSo), books->CellText(row, fees::tkqcol::Xoa)};
    };
    EXPECT_EQ(books->CellValue(bookRow, fees::tkqcol::Tong), 2);
    EXPECT_EQ(usage(bookRow), (QStringList {u("2"), u("1"), u("3"), u("2")}));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    clickFormTool(QStringLiteral("doc"));
    const int cashierRow = rowWith(*books, fees::tkqcol::Ma, kBook);
    ASSERT_GT(cashierRow, 1) << messageLog();
    EXPECT_EQ(usage(cashierRow), (QStringList {u("2"), u("1"), u("3"), u("2")}));
    const auto writer = db().scalar(QStringLiteral("SELECT MAX(NhanVien) FROM udeHocPhi WHERE Quyen = :b"),
                                    {{QStringLiteral(":b"), kBook}});
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(books->CellKey(cashierRow, fees::tkqcol::TT), writer.value().toString());
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, Cashier, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
