// A cashier's bad day: the receipt saved with F2 while the disk is full (SQLite) or the server is away
// (PostgreSQL). The save is refused in Vietnamese, the form keeps the student and the ticked items, nothing is
// written, and once the disk has room or the server is back the same F2 saves the receipt.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/clock.h"
#include "core/database.h"
#include "fees/thuhocphi.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/privatepostgres.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

const QString kBook = QStringLiteral("HPB1");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class BadDay : public JourneyTest
{
protected:
    bool wantsOwnServer() const override { return true; }
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kBook}, {QStringLiteral("ten"), u("Quyển thu ngày xấu")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), core::today().year()}, {QStringLiteral("loai"), QStringLiteral("HP")},
                               {QStringLiteral("isDay"), 0}})
                        .ok());
    }

    // A student with charges this month and nothing paid of them.
    QString unpaidStudent()
    {
        return scalar(QStringLiteral("SELECT MIN(c.MaHS) FROM udeHocPhiThang c WHERE c.Thang = :t AND c.Nam = :n"
                                     " AND c.SoTien > 0 AND NOT EXISTS (SELECT 1 FROM udeChitietHP l"
                                     " WHERE l.MaHS = c.MaHS AND l.dot = :t AND l.nam = :n)"),
                      {{QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
            .toString();
    }

    // The receipt window on this month, its book chosen with the book button, the student's code typed and
    // every item ticked.
    fees::HP_udeThuHocPhi *receiptOf(const QString &student)
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        if (!waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            return nullptr;
        auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
        pickComboRow(&w->monthBox(), core::today().month() - 1);
        EXPECT_TRUE(pickComboText(&w->yearBox(), QString::number(core::today().year())));
        clickFormTool(QStringLiteral("loc"));
        QToolButton *bookButton = nullptr;
        for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
            if (b->isVisible())
                bookButton = b;
        EXPECT_NE(bookButton, nullptr);
        if (!bookButton)
            return nullptr;
        auto chose = whenModal([](QWidget *dialog) {
            auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
            if (!chooser)
                chooser = dialog->findChild<fees::HP_udeQuyenThu *>();
            ASSERT_NE(chooser, nullptr);
            grid::Sheet &books = chooser->grid();
            int row = 0;
            for (int r = 1; r <= books.Rows() && !row; ++r)
                row = books.CellText(r, fees::HP_udeQuyenThu::ColMa) == kBook ? r : 0;
            ASSERT_GT(row, 0);
            clickCell(&books, row, fees::HP_udeQuyenThu::ColMa);
            clickButton(chooser, u("Chọn"));
        });
        click(bookButton);
        EXPECT_TRUE(waited("the book chosen", [&chose] { return *chose; }));
        settle();
        QLineEdit *typed = w->studentBox().lineEdit();
        retype(typed, student);
        key(typed, Qt::Key_Return);
        click(&w->selectAllButton());
        return w;
    }

    // F2 in the receipt window, as a hand presses it there.
    void pressSave(fees::HP_udeThuHocPhi *w)
    {
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited("the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        key(w->studentBox().lineEdit(), Qt::Key_F2);
    }

    int receiptsOf(const QString &student)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE mahs = :m AND soct LIKE :b"),
                     {{QStringLiteral(":m"), student}, {QStringLiteral(":b"), QString(kBook + QStringLiteral("/%"))}});
    }

    // What the refused save must leave: the one message, the student and the amount on the form, no receipt.
    void expectRefusedAndKept(fees::HP_udeThuHocPhi *w, const QString &student, const QString &message,
                              const QString &name, const QString &amount)
    {
        ASSERT_TRUE(boxAnswered(m_refusal));
        ASSERT_EQ(messages().shown().size(), 1) << messageLog();
        // The receipt window names its routine after the message.
        EXPECT_EQ(messages().lastText().toStdString(), QString(message + QStringLiteral(" - Savehocphi")).toStdString());
        EXPECT_EQ(w->nameLabel().text(), name);
        EXPECT_EQ(w->amountBox().text(), amount);
        EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));
        (void)student;
    }
    std::shared_ptr<bool> m_refusal;
};

TEST_P(BadDay, AReceiptRefusedWhileTheDiskIsFullOrTheServerAwayIsSavedByTheNextF2)
{
    const QString student = unpaidStudent();
    ASSERT_FALSE(student.isEmpty()) << "the demo school leaves nobody unpaid this month";
    fees::HP_udeThuHocPhi *w = receiptOf(student);
    ASSERT_NE(w, nullptr) << messageLog();
    ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();
    const QString name = w->nameLabel().text();
    const QString amount = w->amountBox().text();
    ASSERT_NE(amount, QStringLiteral("0"));

    if (GetParam() == core::Engine::Sqlite) {
        {
            // No file of this process may grow: the database's journal cannot take the receipt.
            const testing_support::FileSizeLimit full(1);
            m_refusal = answerBox(core::failureMessage(core::ErrorKind::DiskFull) + QStringLiteral(" - Savehocphi"),
                                  u("OK"));
            pressSave(w);
        }
        expectRefusedAndKept(w, student, core::failureMessage(core::ErrorKind::DiskFull), name, amount);
    } else {
        ASSERT_TRUE(ownServer()->halt()) << ownServer()->failure().toStdString();
        m_refusal = answerBox(core::connectionLostMessage() + QStringLiteral(" - Savehocphi"), u("OK"));
        pressSave(w);
        expectRefusedAndKept(w, student, core::connectionLostMessage(), name, amount);
        // Still away: the next try says so again, at once.
        messages().clear();
        m_refusal = answerBox(core::connectionLostMessage() + QStringLiteral(" - Savehocphi"), u("OK"));
        pressSave(w);
        expectRefusedAndKept(w, student, core::connectionLostMessage(), name, amount);
        ASSERT_TRUE(ownServer()->resume()) << ownServer()->failure().toStdString();
    }
    EXPECT_EQ(receiptsOf(student), 0);
    snap(QStringLiteral("bad_day_refused"));

    // Room again, or the server back: F2 saves the receipt the form kept. A hand presses it again while the
    // program still waits out its pause between tries to reach the server.
    EXPECT_TRUE(waited("the receipt saved by F2", [&] {
        messages().clear();
        const auto again = answerBox(core::connectionLostMessage() + QStringLiteral(" - Savehocphi"), u("OK"));
        pressSave(w);
        messages().withdraw(again);
        return receiptsOf(student) == 1;
    })) << messageLog();
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhi WHERE mahs = :m"), {{QStringLiteral(":m"), student}})
                  .toString()
                  .isEmpty(),
              false);
}

INSTANTIATE_TEST_SUITE_P(Engines, BadDay, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
