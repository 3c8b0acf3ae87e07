// The receipt window at the desk: a student found by a code typed in lower case, and the receipt's date typed
// into "Ngày:" and saved with F2 while the caret is still in the box, an impossible date refused.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/clock.h"
#include "core/strutil.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// This one code ties the fixture together: prepare() inserts the book, openDesk() picks it in the
// chooser and receiptsOfTheBook() counts by it. The counts of 0 and 1 in the date test hold only
// while no other receipts carry this code.
const QString kBook = QStringLiteral("HPD1");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Compares the cell text exactly and returns the first match. Sheet rows count from 1, so 0 is
// free to mean "not found", and callers must check for it before clicking.
int rowWith(const grid::Sheet &sheet, int col, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.CellText(row, col) == text)
            return row;
    return 0;
}

struct Student
{
    QString mahs;
    QString name;
};

class ReceiptDesk : public JourneyTest
{
protected:
    // The month and year come from the application's clock and feed the charge query, the window's
    // combos and the book's row alike, so all of them speak of the same period.
    int month() const { return core::today().month(); }
    int year() const { return core::today().year(); }

    // Students with charges this month and no receipt line for it, by code.
    QList<Student> unpaid()
    {
        // The join yields a row per charge, so GROUP BY folds a student with several charges into
        // one. The ordering by code makes first() and mid(0, 2) pick the same students for the
        // same data.
        auto rows = db().query(QStringLiteral("SELECT s.MaHS, s.HoTen FROM udeHosoSV s"
                                              " JOIN udeHocPhiThang c ON c.MaHS = s.MaHS"
                                              " WHERE c.Thang = :t AND c.Nam = :n AND c.SoTien <> 0"
                                              " AND length(s.MaHS) = 12 AND length(s.HoTen) > 0"
                                              " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = s.MaHS"
                                              " AND l.dot = :t AND l.nam = :n)"
                                              " GROUP BY s.MaHS, s.HoTen ORDER BY s.MaHS"),
            { { QStringLiteral(":t"), month() }, { QStringLiteral(":n"), year() } });
        // An ASSERT cannot be used in a function that returns a value, so a failed query is
        // recorded here, the loop is skipped and the empty list stops the test at its own size
        // check.
        EXPECT_TRUE(rows.ok());
        QList<Student> list;
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            list.append({ rows.value().text(i, QStringLiteral("MaHS")),
                core::ChuanHoaTen(rows.value().text(i, QStringLiteral("HoTen"))) });
        return list;
    }

    // F-keys go where a hand's key goes: the focused widget of the active window.
    void press(Qt::Key k)
    {
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited(
                "the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        // The date test depends on this: F2 has to reach the date box while its typed text is
        // still pending. The form gets the key only when nothing has the focus.
        QWidget *target = QApplication::focusWidget();
        key(target ? target : activeForm(), k);
    }

    // A book of the desk's own.
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                          { { QStringLiteral("ma"), kBook }, { QStringLiteral("ten"), u("Quyển quầy thu") },
                              { QStringLiteral("SoBatdau"), 1 }, { QStringLiteral("soPhieu"), 50 },
                              { QStringLiteral("nam"), year() }, { QStringLiteral("loai"), QStringLiteral("HP") },
                              { QStringLiteral("isDay"), 0 } })
                        .ok());
    }

    // The receipt window on this month, with the desk's book chosen through the book chooser.
    fees::HP_udeThuHocPhi *openDesk()
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        if (!waitFor([this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            return nullptr;
        auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
        // The month is picked by row, counted from 0, so March (3) is row 2; the year below is
        // picked by its text.
        pickComboRow(&w->monthBox(), month() - 1);
        EXPECT_TRUE(pickComboText(&w->yearBox(), QString::number(year())));
        clickFormTool(QStringLiteral("loc"));
        QToolButton *bookButton = nullptr;
        // Hidden tool buttons inside the box are passed over, as a hand could not click them; if
        // several are visible the last one found is used.
        for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
            if (b->isVisible())
                bookButton = b;
        EXPECT_NE(bookButton, nullptr);
        if (!bookButton)
            return nullptr;
        // The handler is set up before the click because the chooser is modal and has to be
        // answered while it is open. An ASSERT inside leaves only the lambda, so the result is
        // checked again through the flag and the book box's text.
        auto chose = whenModal([](QWidget *dialog) {
            auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
            ASSERT_NE(chooser, nullptr);
            const int row = rowWith(chooser->grid(), fees::HP_udeQuyenThu::ColMa, kBook);
            ASSERT_GT(row, 0);
            clickCell(&chooser->grid(), row, fees::HP_udeQuyenThu::ColMa);
            clickButton(chooser, u("Chọn"));
        });
        click(bookButton);
        EXPECT_TRUE(waited("the book chosen", [&chose] { return *chose; }));
        settle();
        EXPECT_EQ(w->bookBox().text(), kBook);
        return w;
    }

    int receiptsOfTheBook()
    {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE Quyen = :b"), { { QStringLiteral(":b"), kBook } });
    }
};

// The code as the register shows it and typed in lower case find the same student with Return.
TEST_P(ReceiptDesk, AStudentCodeTypedInLowerCaseIsFound)
{
    // The test types codes, so it stops at once when this setting is on, instead of failing later
    // on a student not found.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")), 0)
        << "the school finds students by their number";
    const QList<Student> students = unpaid();
    ASSERT_GE(students.size(), 2);
    fees::HP_udeThuHocPhi *w = openDesk();
    ASSERT_NE(w, nullptr) << messageLog();
    QLineEdit *typed = w->studentBox().lineEdit();
    for (const Student &s : students.mid(0, 2)) {
        // Lower case goes first, then the code as stored: two students make four rounds, all
        // expecting the stored form back.
        for (const QString &code : { s.mahs.toLower(), s.mahs }) {
            SCOPED_TRACE(code.toStdString());
            ASSERT_NE(code.toLower(), code.toUpper()) << "a code without letters";
            // Clearing in each round ties the emptiness check to this code alone; it also drops
            // anything shown after the previous F6.
            messages().clear();
            retype(typed, code);
            key(typed, Qt::Key_Return);
            EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
            EXPECT_EQ(w->studentCode(), s.mahs);
            EXPECT_EQ(w->nameLabel().text(), QStringLiteral(": ") + s.name);
            EXPECT_GT(w->itemGrid().Rows(), 0);
            press(Qt::Key_F6);
        }
    }
    // The last round ended with F6, so a student is looked up again for the picture.
    retype(typed, students.first().mahs.toLower());
    key(typed, Qt::Key_Return);
    snap(QStringLiteral("receiptdesk_lowercase"));
}

// The date typed into "Ngày:" with F2 pressed in the box: a day that does not exist is refused and nothing is
// saved; a real day is the saved receipt's date.
TEST_P(ReceiptDesk, TheDateTypedBeforeF2IsTheReceiptsOrRefused)
{
    const QList<Student> students = unpaid();
    ASSERT_GE(students.size(), 1);
    fees::HP_udeThuHocPhi *w = openDesk();
    ASSERT_NE(w, nullptr) << messageLog();
    const QString today = core::today().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_EQ(w->dayBox().text(), today);
    QLineEdit *typed = w->studentBox().lineEdit();
    retype(typed, students.first().mahs);
    key(typed, Qt::Key_Return);
    ASSERT_GT(w->itemGrid().Rows(), 0) << messageLog();
    click(&w->selectAllButton());
    ASSERT_FALSE(w->amountBox().text().isEmpty());

    messages().clear();
    click(&w->dayBox());
    // Read as ddMMyyyy this is day 32 of month 13, impossible in both parts. The expected message
    // quotes the digits as typed.
    retype(&w->dayBox(), QStringLiteral("32132026"));
    ASSERT_TRUE(w->dayBox().hasFocus());
    // The answer is arranged before F2 because the box appears while the key is being handled.
    const auto refused = answerBox(u("Ngày tháng không hợp lệ: 32132026"), u("Đồng ý"));
    press(Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_EQ(receiptsOfTheBook(), 0);
    EXPECT_EQ(w->dayBox().text(), today) << "the box shows the date it holds";
    EXPECT_EQ(w->studentCode(), students.first().mahs) << "the receipt on screen stays to be saved";
    snap(QStringLiteral("receiptdesk_date_refused"));

    // The day before, typed the same way, is the receipt's date.
    const QDate yesterday = core::today().addDays(-1);
    messages().clear();
    click(&w->dayBox());
    retype(&w->dayBox(), yesterday.toString(QStringLiteral("ddMMyyyy")));
    press(Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    // Exactly one receipt shows that the refused attempt left nothing behind and that this F2
    // saved once.
    ASSERT_EQ(receiptsOfTheBook(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT ngayCT FROM udeHocPhi WHERE Quyen = :b"), { { QStringLiteral(":b"), kBook } })
            .toDate(),
        yesterday);
    EXPECT_EQ(w->dayBox().text(), yesterday.toString(QStringLiteral("dd/MM/yyyy")));
}

// Both tests run once for each engine listed, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptDesk, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
