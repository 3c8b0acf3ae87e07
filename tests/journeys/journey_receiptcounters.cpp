// Two receipt counters on one database: both cashiers load the same student and tick the same month; the first
// saves, the second's save asks whether to collect the items again, naming the receipt that paid them. "Không"
// reads the student's items again and stores nothing; "Có" stores the second receipt knowingly. And a receipt
// whose save was stored although the cashier was not told so: saving it again shows the stored number and
// stores nothing more.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/numberformat.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "core/strutil.h"
#include "fees/receiptnumber.h"
#include "fees/receiptsave.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_Thang.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/receiptentryview.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/cutrelay.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

const QString kBook = QStringLiteral("HPQ1");
const QString kCashier = QStringLiteral("THUNGAN2");
const QString kPassword = QStringLiteral("Thu@Ngan2026");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Another workstation's save that holds the book's lock on the server, on a connection and thread of its own: it
// lets the lock go holdMs after a save elsewhere begins to wait for it (-1: only when released).
class BookLockHolder
{
public:
    BookLockHolder(const core::ConnectionSettings &settings, int holdMs)
        : m_thread([this, settings, holdMs] { run(settings, holdMs); })
    {
    }
    ~BookLockHolder()
    {
        release();
        m_thread.join();
    }
    void release() { m_release = true; }
    bool held() const { return m_held; }
    bool waitedFor() const { return m_waitedFor; }
    bool done() const { return m_done; }

private:
    void run(const core::ConnectionSettings &settings, int holdMs)
    {
        {
            core::Database db(QStringLiteral("book_lock_holder"));
            if (db.open(settings).ok()) {
                core::Transaction tx(db);
                if (tx.started().ok() && fees::lockBook(db, kBook).ok()) {
                    m_held = true;
                    QElapsedTimer since;
                    while (!m_release && !(holdMs >= 0 && since.isValid() && since.elapsed() > holdMs)) {
                        auto waiting = db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks"
                                                                " WHERE locktype = 'advisory' AND NOT granted"));
                        if (!m_waitedFor && waiting.ok() && waiting.value().toInt() > 0) {
                            m_waitedFor = true;
                            since.start();
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
            }
        }
        m_done = true;
    }

    std::atomic<bool> m_release {false};
    std::atomic<bool> m_held {false};
    std::atomic<bool> m_waitedFor {false};
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

class ReceiptCounters : public JourneyTest
{
protected:
    int month() const { return core::today().month(); }
    int year() const { return core::today().year(); }

    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kBook}, {QStringLiteral("ten"), u("Quyển quầy thu")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), year()}, {QStringLiteral("loai"), QStringLiteral("HP")},
                               {QStringLiteral("isDay"), 0}})
                        .ok());
        prepareAccount(kCashier, kPassword, {QStringLiteral("ql_hocphi"), QStringLiteral("ql_thang")});
    }

    // Logs the cashier in on a second workstation that reaches the server through the relay, and works there.
    void useRelayedWorkstation(testing_support::CutRelay &relay)
    {
        ASSERT_TRUE(relay.ok());
        core::IniFile ini(core::programFolder() + QStringLiteral("Tamivo.ini"));
        core::ServerSettings settings;
        ASSERT_TRUE(core::loadServerSettings(ini, core::PasswordCipher(), core::programFolder(), &settings).ok());
        settings.connection = relay.route(settings.connection);
        ASSERT_TRUE(core::saveServerSettings(ini, core::PasswordCipher(), core::programFolder(), settings).ok());
        const int desk = addWorkstation(kCashier, kPassword);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(relay.connections(), 0);
        useWorkstation(desk);
    }

    // Students with charges this month and no receipt line for it, by code.
    QStringList unpaid()
    {
        auto rows = db().query(QStringLiteral("SELECT s.MaHS FROM udeHosoSV s JOIN udeHocPhiThang c ON c.MaHS = s.MaHS"
                                              " WHERE c.Thang = :t AND c.Nam = :n AND c.SoTien <> 0"
                                              " AND length(s.MaHS) = 12 AND length(s.HoTen) > 0"
                                              " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = s.MaHS"
                                              " AND l.dot = :t AND l.nam = :n)"
                                              " GROUP BY s.MaHS ORDER BY s.MaHS"),
                               {{QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}});
        EXPECT_TRUE(rows.ok());
        QStringList list;
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            list << rows.value().text(i, QStringLiteral("MaHS"));
        return list;
    }

    // The receipt window of the workstation in use on this month, with the counter's book chosen.
    fees::HP_udeThuHocPhi *openCounter()
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        if (!waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            return nullptr;
        auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
        pickComboRow(&w->monthBox(), month() - 1);
        EXPECT_TRUE(pickComboText(&w->yearBox(), QString::number(year())));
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
        EXPECT_EQ(w->bookBox().text(), kBook);
        return w;
    }

    // The student's code typed, Return, and every item ticked with the select-all button.
    void loadAndTickAll(fees::HP_udeThuHocPhi *w, const QString &student)
    {
        QLineEdit *typed = w->studentBox().lineEdit();
        retype(typed, student);
        key(typed, Qt::Key_Return);
        ASSERT_EQ(w->studentCode(), student) << messageLog();
        ASSERT_GT(w->itemGrid().Rows(), 0);
        click(&w->selectAllButton());
        for (int row = 1; row <= w->itemGrid().Rows(); ++row)
            ASSERT_EQ(w->itemGrid().CellText(row, fees::itemcol::Tick), QStringLiteral("1")) << row;
    }

    // A key of the receipt window (F2 saves, F6 begins a receipt) in the workstation in use, as a hand presses it
    // there.
    void press(fees::HP_udeThuHocPhi *w, Qt::Key k)
    {
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited("the main window to be active",
                               [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        key(w->studentBox().lineEdit(), k);
    }
    void pressSave(fees::HP_udeThuHocPhi *w) { press(w, Qt::Key_F2); }

    int receiptsOf(const QString &student)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE mahs = :m AND dot = :t AND nam = :n"),
                     {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}});
    }
    int linesOf(const QString &student)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE MaHS = :m AND dot = :t AND nam = :n"),
                     {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}});
    }
    // The staff person an account belongs to, by name, as the paid-since question names him.
    QString personOf(const QString &account)
    {
        const QString name = scalar(QStringLiteral("SELECT MIN(HoTen) FROM udeHosoGV WHERE upper(account) = :a"
                                                   " AND HoTen <> ''"),
                                    {{QStringLiteral(":a"), account.toUpper()}})
                                 .toString();
        EXPECT_FALSE(name.isEmpty()) << account.toStdString();
        return name;
    }
    // Ticks or unticks the item row's box with the keyboard: the cell clicked, then the space bar.
    void toggleItem(fees::HP_udeThuHocPhi *w, int row)
    {
        const QString before = w->itemGrid().CellText(row, fees::itemcol::Tick);
        // The item's name first, so that the click on the tick cell goes to a cell not current, as the first does.
        clickCell(&w->itemGrid(), row, fees::itemcol::Name);
        clickCell(&w->itemGrid(), row, fees::itemcol::Tick);
        key(w->itemGrid().view(), Qt::Key_Space);
        EXPECT_NE(w->itemGrid().CellText(row, fees::itemcol::Tick), before) << row;
    }
    // Students unpaid this month with at least two items.
    QStringList unpaidWithItems(int items)
    {
        QStringList list;
        for (const QString &student : unpaid()) {
            if (count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t AND Nam = :n"
                                     " AND SoTien <> 0"),
                      {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}})
                >= items)
                list << student;
        }
        return list;
    }
    // The receipt the form holds stored under its draft key as a save whose answer was lost leaves it: on a
    // server through the relay that drops the COMMIT's answer (the cashier is told the outcome is not known),
    // on SQLite written beside the form.
    void storeWithoutAnswer(fees::HP_udeThuHocPhi *w, testing_support::CutRelay *relay, const QString &student)
    {
        if (relay) {
            messages().clear();
            relay->cutNextCommit();
            const auto told = answerBox(QString(), u("Đồng ý"));
            pressSave(w);
            ASSERT_TRUE(boxAnswered(told));
            EXPECT_TRUE(relay->waitForCut(5000));
            const QString said = messages().lastText();
            EXPECT_TRUE(said == core::failureMessage(core::ErrorKind::OutcomeUnknown)
                        || said == core::connectionLostMessage())
                << said.toStdString();
            // The connection back: the day's list read again (F11) without a box.
            EXPECT_TRUE(waited("the connection back", [&] {
                messages().clear();
                const auto again = answerBox(QString(), u("Đồng ý"));
                press(w, Qt::Key_F11);
                messages().withdraw(again);
                return messages().shown().isEmpty();
            })) << messageLog();
            return;
        }
        const qint64 so = w->numberBox().text().toLongLong();
        const QString soct = kBook + QLatin1Char('/') + QString::number(so);
        auto header = db().insert(QStringLiteral("udeHocPhi"),
                                  {{QStringLiteral("soct"), soct}, {QStringLiteral("ngayCT"), core::today()},
                                   {QStringLiteral("mahs"), student}, {QStringLiteral("hocky"), month() + 12 * year()},
                                   {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), kCashier},
                                   {QStringLiteral("SoTien"), core::numberValue(w->amountBox().text())},
                                   {QStringLiteral("So"), so}, {QStringLiteral("Quyen"), kBook},
                                   {QStringLiteral("dot"), month()}, {QStringLiteral("nam"), year()},
                                   {QStringLiteral("DraftKey"), w->draftKey()}});
        ASSERT_TRUE(header.ok()) << header.error().message.toStdString();
        const grid::Sheet &items = w->itemGrid();
        for (int row = 1; row <= items.Rows(); ++row) {
            if (items.CellText(row, fees::itemcol::Tick) != QLatin1String("1"))
                continue;
            ASSERT_TRUE(db().insert(QStringLiteral("udeChitietHP"),
                                    {{QStringLiteral("idPhieu"), header.value()}, {QStringLiteral("soct"), soct},
                                     {QStringLiteral("ngayCT"), core::today()}, {QStringLiteral("MaHS"), student},
                                     {QStringLiteral("khoan"), items.RowKey(row)},
                                     {QStringLiteral("sotien"), items.CellValue(row, fees::itemcol::Amount)},
                                     {QStringLiteral("thu"), 1}, {QStringLiteral("so"), so},
                                     {QStringLiteral("quyen"), kBook}, {QStringLiteral("nhanvien"), kCashier},
                                     {QStringLiteral("dot"), month()}, {QStringLiteral("nam"), year()}})
                            .ok());
        }
    }
    double collectedFrom(const QString &student)
    {
        return scalar(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhi WHERE mahs = :m AND dot = :t AND nam = :n"),
                      {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}})
            .toDouble();
    }
    int itemsStoredTwice(const QString &student)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM (SELECT khoan FROM udeChitietHP WHERE MaHS = :m AND dot = :t"
                                    " AND nam = :n GROUP BY khoan HAVING COUNT(*) > 1) x"),
                     {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}});
    }
    QString soctOf(const QString &student)
    {
        return scalar(QStringLiteral("SELECT MIN(soct) FROM udeHocPhi WHERE mahs = :m AND dot = :t AND nam = :n"),
                      {{QStringLiteral(":m"), student}, {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}})
            .toString();
    }
};

TEST_P(ReceiptCounters, TheSecondCashierOfOneMonthIsAskedBeforeCollectingItAgain)
{
    const QStringList students = unpaid();
    ASSERT_GE(students.size(), 2) << "the demo school leaves too few students unpaid this month";
    const int other = addWorkstation(kCashier, kPassword);
    ASSERT_FALSE(HasFatalFailure());

    useWorkstation(0);
    fees::HP_udeThuHocPhi *first = openCounter();
    ASSERT_NE(first, nullptr) << messageLog();
    useWorkstation(other);
    fees::HP_udeThuHocPhi *second = openCounter();
    ASSERT_NE(second, nullptr) << messageLog();
    ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();

    // Both load the student and tick his month; the first saves.
    const QString a = students.at(0);
    useWorkstation(0);
    loadAndTickAll(first, a);
    useWorkstation(other);
    loadAndTickAll(second, a);
    const int items = second->itemGrid().Rows();
    const QString name = second->nameLabel().text();
    useWorkstation(0);
    pressSave(first);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(receiptsOf(a), 1);
    ASSERT_EQ(linesOf(a), items);
    const QString paidBy = soctOf(a);

    // The second is asked, naming that receipt, its cashier and day; "Không" reads the items again: all paid.
    useWorkstation(other);
    auto asked = answerBox(QString(), u("Không"));
    pressSave(second);
    ASSERT_TRUE(boxAnswered(asked));
    ASSERT_EQ(messages().shown().size(), 1) << messageLog();
    const QString question = messages().lastText();
    EXPECT_TRUE(question.contains(u("phiếu ") + paidBy + u(" do ") + personOf(QStringLiteral("ADMIN")) + u(" lập ngày ")
                                  + core::today().toString(QStringLiteral("dd/MM/yyyy"))))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(u("Bạn có muốn thu lại không?"))) << question.toStdString();
    EXPECT_EQ(receiptsOf(a), 1);
    EXPECT_EQ(linesOf(a), items);
    EXPECT_EQ(second->studentCode(), a);
    EXPECT_EQ(second->nameLabel().text(), name);
    ASSERT_EQ(second->itemGrid().Rows(), items);
    for (int row = 1; row <= items; ++row) {
        EXPECT_EQ(second->itemGrid().CellText(row, fees::itemcol::Tick), QStringLiteral("0")) << row;
        EXPECT_TRUE(second->itemGrid().CellText(row, fees::itemcol::Hospital).startsWith(u("Đã thu: "))) << row;
    }
    snap(QStringLiteral("receiptcounters_read_again"));

    // Next student, the other way round: the second cashier saves first, the first is asked and says "Có".
    const QString b = students.at(1);
    press(second, Qt::Key_F6);
    loadAndTickAll(second, b);
    useWorkstation(0);
    loadAndTickAll(first, b);
    const int itemsB = first->itemGrid().Rows();
    useWorkstation(other);
    messages().clear();
    pressSave(second);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(receiptsOf(b), 1);

    // The first desk's proposed number went to that receipt: its own moves on, as it is told after the answer.
    useWorkstation(0);
    messages().clear();
    const qint64 proposed = first->numberBox().text().toLongLong();
    asked = answerBox(QString(), u("Có"));
    const auto moved = answerBox(fees::numberMovedText(kBook, proposed, proposed + 1), u("Đồng ý"));
    pressSave(first);
    ASSERT_TRUE(boxAnswered(asked));
    ASSERT_TRUE(boxAnswered(moved));
    ASSERT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_TRUE(messages().shown().first().text.contains(u("phiếu ") + soctOf(b) + u(" do ") + personOf(kCashier)
                                                         + u(" lập ngày ")))
        << messageLog();
    EXPECT_EQ(receiptsOf(b), 2);
    EXPECT_EQ(linesOf(b), 2 * itemsB);
    // Saved, the form moves on.
    EXPECT_EQ(first->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(first->itemGrid().Rows(), 0);
}

TEST_P(ReceiptCounters, AReceiptStoredWithoutTheCashierBeingToldIsShownWhenSavedAgain)
{
    const QStringList students = unpaid();
    ASSERT_FALSE(students.isEmpty());
    const QString a = students.first();
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    loadAndTickAll(w, a);
    ASSERT_EQ(w->numberBox().text(), QStringLiteral("1"));

    // The save reached the server and was stored, but its answer never came back: as such a save leaves it, the
    // receipt stands under the draft's key while the form still holds the draft.
    const QString soct = kBook + QStringLiteral("/1");
    auto header = db().insert(QStringLiteral("udeHocPhi"),
                              {{QStringLiteral("soct"), soct}, {QStringLiteral("ngayCT"), core::today()},
                               {QStringLiteral("mahs"), a}, {QStringLiteral("hocky"), month() + 12 * year()},
                               {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), QStringLiteral("ADMIN")},
                               {QStringLiteral("SoTien"), core::numberValue(w->amountBox().text())},
                               {QStringLiteral("So"), 1}, {QStringLiteral("Quyen"), kBook},
                               {QStringLiteral("dot"), month()}, {QStringLiteral("nam"), year()},
                               {QStringLiteral("DraftKey"), w->draftKey()}});
    ASSERT_TRUE(header.ok()) << header.error().message.toStdString();
    const grid::Sheet &items = w->itemGrid();
    const int lines = items.Rows();
    for (int row = 1; row <= items.Rows(); ++row)
        ASSERT_TRUE(db().insert(QStringLiteral("udeChitietHP"),
                                {{QStringLiteral("idPhieu"), header.value()}, {QStringLiteral("soct"), soct},
                                 {QStringLiteral("ngayCT"), core::today()}, {QStringLiteral("MaHS"), a},
                                 {QStringLiteral("khoan"), items.RowKey(row)},
                                 {QStringLiteral("sotien"), items.CellValue(row, fees::itemcol::Amount)},
                                 {QStringLiteral("thu"), 1}, {QStringLiteral("so"), 1}, {QStringLiteral("quyen"), kBook},
                                 {QStringLiteral("dot"), month()}, {QStringLiteral("nam"), year()}})
                        .ok());

    // Saved again as the message asks: the stored number is shown, nothing more is stored, the form moves on.
    messages().clear();
    const auto told = answerBox(fees::alreadyStoredText(soct), u("Đồng ý"));
    pressSave(w);
    ASSERT_TRUE(boxAnswered(told));
    EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    EXPECT_EQ(receiptsOf(a), 1);
    EXPECT_EQ(linesOf(a), lines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE Quyen = :b"), {{QStringLiteral(":b"), kBook}}),
              1);
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(w->itemGrid().Rows(), 0);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
    int listed = 0;
    for (int row = 1; row <= w->receiptList().Rows(); ++row)
        listed += w->receiptList().CellText(row, fees::listcol::SoCT) == soct ? 1 : 0;
    EXPECT_EQ(listed, 1) << "the stored receipt in the day's list";
}

TEST_P(ReceiptCounters, AReceiptWhoseAnswerWasLostIsStoredOnceWhenSavedAgain)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "only a server's answer can be lost on the way";
    const QStringList students = unpaid();
    ASSERT_FALSE(students.isEmpty());
    const QString a = students.first();
    // The cashier's workstation reaches the server through a line that can lose the answer to a COMMIT.
    testing_support::CutRelay relay;
    useRelayedWorkstation(relay);
    ASSERT_FALSE(HasFatalFailure());
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    loadAndTickAll(w, a);
    const int items = w->itemGrid().Rows();
    const QString amount = w->amountBox().text();

    // F2: the receipt is stored, its answer lost; the cashier is told the outcome is not known, the form kept.
    messages().clear();
    relay.cutNextCommit();
    const auto told = answerBox(QString(), u("Đồng ý"));
    pressSave(w);
    ASSERT_TRUE(boxAnswered(told));
    EXPECT_TRUE(relay.waitForCut(5000));
    const QString said = messages().lastText();
    EXPECT_TRUE(said == core::failureMessage(core::ErrorKind::OutcomeUnknown) || said == core::connectionLostMessage())
        << said.toStdString();
    EXPECT_EQ(receiptsOf(a), 1);
    EXPECT_EQ(w->studentCode(), a);
    EXPECT_EQ(w->amountBox().text(), amount);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));

    // F2 again, as the message asks, until the connection is back: the stored receipt is named, nothing doubles.
    const QString found = fees::alreadyStoredText(kBook + QStringLiteral("/1"));
    EXPECT_TRUE(waited("the stored receipt named", [&] {
        messages().clear();
        const auto again = answerBox(QString(), u("Đồng ý"));
        pressSave(w);
        messages().withdraw(again);
        return messages().lastText() == found;
    })) << messageLog();
    EXPECT_EQ(receiptsOf(a), 1);
    EXPECT_EQ(linesOf(a), items);
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(w->itemGrid().Rows(), 0);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
}

TEST_P(ReceiptCounters, AServerThatStopsAnsweringIsToldWithinTheSaveLimitAndTheFormKept)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "only a server can stop answering";
    const QStringList students = unpaid();
    ASSERT_FALSE(students.isEmpty());
    const QString a = students.first();
    // The cashier's workstation reaches the server through a line that can stop passing anything, as a server
    // paused or a cable pulled does (the server's kernel still takes the packets).
    testing_support::CutRelay relay;
    useRelayedWorkstation(relay);
    ASSERT_FALSE(HasFatalFailure());
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    loadAndTickAll(w, a);
    const int items = w->itemGrid().Rows();
    const QString amount = w->amountBox().text();

    // The server stops answering (until resumed below, a minute at most); F2 is told within the save's limit
    // (15 s, then a cancel and a cut), not when the server comes back.
    messages().clear();
    QElapsedTimer clock;
    clock.start();
    relay.pause(60000);
    const auto told = answerBox(QString(), u("Đồng ý"));
    pressSave(w);
    ASSERT_TRUE(boxAnswered(told));
    EXPECT_LT(clock.elapsed(), 40000);
    const QString said = messages().lastText();
    EXPECT_TRUE(said == core::failureMessage(core::ErrorKind::Timeout)
                || said == core::failureMessage(core::ErrorKind::OutcomeUnknown))
        << said.toStdString();
    EXPECT_EQ(w->studentCode(), a);
    EXPECT_EQ(w->amountBox().text(), amount);
    EXPECT_EQ(w->itemGrid().Rows(), items);

    // The server answers again: F2 stores the receipt once.
    relay.resume();
    EXPECT_TRUE(waited("the receipt stored", [&] {
        messages().clear();
        const auto again = answerBox(QString(), u("Đồng ý"));
        pressSave(w);
        messages().withdraw(again);
        return receiptsOf(a) > 0;
    })) << messageLog();
    EXPECT_EQ(receiptsOf(a), 1);
    EXPECT_EQ(linesOf(a), items);
    EXPECT_EQ(w->itemGrid().Rows(), 0);
}

// Another workstation saves in the same book for longer than a save's statement may run: the cashier's F2 waits for
// it, told so in the status bar, and stores the receipt once it is done; a wait longer than the lock wait's own
// limit is given up on with its sentence, the form kept, and the next F2 stores the receipt once.
TEST_P(ReceiptCounters, ASaveWaitingForAnotherDesksBookIsToldAndStoredOnceAfter)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "an SQLite file has one writer at a time, waited for within its busy time";
    const QStringList students = unpaid();
    ASSERT_GE(students.size(), 2);
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    core::Database &desk = mainWindow().database();
    // A save's statement may run 2 s; a lock is waited for 8 s.
    desk.setTimeLimits({2000, 2000, 500, 180000, 8000});
    QStringList told;
    const auto shows = desk.lockWaitListener();
    desk.setLockWaitListener([&](bool waiting) {
        shows(waiting);
        told << mainWindow().statusLabel()->text();
    });
    const core::ConnectionSettings server = db().settings();

    struct Case
    {
        const char *name;
        int holdMs;        // after the save begins to wait; -1: until released
        bool storedFirst;  // the first F2 stores the receipt
    };
    const Case cases[] {{"a wait past the save's limit", 4000, true}, {"a wait past the lock wait's limit", -1, false}};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString student = students.at(i);
        loadAndTickAll(w, student);
        const int items = w->itemGrid().Rows();
        const QString amount = w->amountBox().text();
        messages().clear();
        told.clear();
        auto holder = std::make_unique<BookLockHolder>(server, c.holdMs);
        ASSERT_TRUE(waited("the other desk's lock", [&] { return holder->held() || holder->done(); }));
        ASSERT_TRUE(holder->held());
        QElapsedTimer took;
        took.start();
        const auto refusal = c.storedFirst ? std::shared_ptr<bool>() : answerBox(core::lockWaitMessage(), u("Đồng ý"));
        pressSave(w);
        const qint64 ms = took.elapsed();
        EXPECT_TRUE(holder->waitedFor());
        ASSERT_EQ(told.size(), 2);
        EXPECT_EQ(told.first(), core::lockWaitNotice());
        EXPECT_NE(told.last(), core::lockWaitNotice());
        if (c.storedFirst) {
            EXPECT_GT(ms, 4000);
            EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
            EXPECT_EQ(receiptsOf(student), 1);
            EXPECT_EQ(linesOf(student), items);
            continue;
        }
        // Told within the lock wait's limit, the form kept, nothing stored.
        ASSERT_TRUE(boxAnswered(refusal));
        EXPECT_GT(ms, 7000);
        EXPECT_LT(ms, 20000);
        EXPECT_EQ(messages().lastText(), core::lockWaitMessage());
        EXPECT_EQ(w->studentCode(), student);
        EXPECT_EQ(w->amountBox().text(), amount);
        EXPECT_EQ(receiptsOf(student), 0);
        // The other desk done, F2 stores the receipt once.
        holder.reset();
        messages().clear();
        pressSave(w);
        EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
        EXPECT_EQ(receiptsOf(student), 1);
        EXPECT_EQ(linesOf(student), items);
    }
}

// A list read outside a save on a server that stops answering ("Đọc dữ liệu" of the month's charges) is told
// within a read's limit with the timeout's sentence, and the sheet keeps the rows it showed; with the server back
// the same tool reads it.
TEST_P(ReceiptCounters, AListReadOnAServerThatStopsAnsweringIsToldWithinTheReadLimit)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "only a server can stop answering";
    testing_support::CutRelay relay;
    useRelayedWorkstation(relay);
    ASSERT_FALSE(HasFatalFailure());
    clickNode(QStringLiteral("lo") + scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString());
    clickRibbon(QStringLiteral("ql_thang"));
    ASSERT_TRUE(waited("the month's charges", [this] { return activeFormAs<fees::HP_Thang>() != nullptr; }))
        << messageLog();
    auto *charges = activeFormAs<fees::HP_Thang>();
    ASSERT_TRUE(pickComboText(&charges->yearCombo(), QString::number(year())));
    ASSERT_TRUE(pickComboText(&charges->monthCombo(), QString::number(month())));
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *sheet = charges->findChild<grid::Sheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waited("the class's students", [sheet] { return sheet->Rows() > 3; })) << messageLog();
    const int rows = sheet->Rows();
    const QString firstName = sheet->CellText(2, 2);

    messages().clear();
    relay.pause(90000);
    QElapsedTimer took;
    took.start();
    const auto told = answerBox(QString(), u("Đồng ý"));
    clickFormTool(QStringLiteral("refresh"));
    ASSERT_TRUE(boxAnswered(told)) << messageLog();
    // A read's limit is a save's (15 s), then a cancel and a cut: well before the pause ends.
    EXPECT_LT(took.elapsed(), 40000);
    EXPECT_EQ(messages().lastText(), core::failureMessage(core::ErrorKind::Timeout)) << messageLog();
    EXPECT_EQ(sheet->Rows(), rows);
    EXPECT_EQ(sheet->CellText(2, 2), firstName);

    relay.resume();
    EXPECT_TRUE(waited("the list read again", [&] {
        messages().clear();
        const auto again = answerBox(QString(), u("Đồng ý"));
        clickFormTool(QStringLiteral("refresh"));
        messages().withdraw(again);
        return messages().shown().isEmpty();
    })) << messageLog();
    EXPECT_EQ(sheet->Rows(), rows);
}

// After a save whose outcome the cashier was not told, an item ticked or unticked and F2 again: the stored
// receipt is shown beside the form and the cashier chooses. "Có" stores what the stored receipt did not collect
// as a receipt of its own; "Không" keeps the stored receipt and the form shows it. What is stored is what the
// cashier last saw and accepted, and no item is stored twice.
TEST_P(ReceiptCounters, AnItemTickedOrUntickedAfterAnUnknownOutcomeIsShownBesideTheStoredReceipt)
{
    const QStringList students = unpaidWithItems(2);
    ASSERT_GE(students.size(), 2) << "the demo school leaves too few students with two items unpaid this month";
    std::unique_ptr<testing_support::CutRelay> relay;
    if (GetParam() == core::Engine::Postgres) {
        relay = std::make_unique<testing_support::CutRelay>();
        useRelayedWorkstation(*relay);
        ASSERT_FALSE(HasFatalFailure());
    }
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    const struct
    {
        const char *name;
        bool tickAfter;        // the last item left out at first, ticked after; else the first unticked after
        const char *answer;
    } cases[] = {
        {"an item ticked after the message, the rest saved as a new receipt", true, "Có"},
        {"an item unticked after the message, the stored receipt kept", false, "Không"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString student = students.at(i);
        loadAndTickAll(w, student);
        ASSERT_FALSE(HasFatalFailure());
        const int items = w->itemGrid().Rows();
        if (c.tickAfter)
            toggleItem(w, items);
        const double storedAmount = core::numberValue(w->amountBox().text());
        storeWithoutAnswer(w, relay.get(), student);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(receiptsOf(student), 1);
        ASSERT_EQ(w->studentCode(), student);

        toggleItem(w, c.tickAfter ? items : 1);
        const double seen = core::numberValue(w->amountBox().text());
        ASSERT_NE(seen, storedAmount);
        messages().clear();
        const auto asked = answerBox(QString(), u(c.answer));
        pressSave(w);
        ASSERT_TRUE(boxAnswered(asked));
        const QString question = messages().shown().isEmpty() ? QString() : messages().shown().first().text;
        EXPECT_TRUE(question.contains(u("\n- Đã lưu: ") + core::moneyText(storedAmount) + u(" đ: ")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(u("\n- Đang lập: ") + core::moneyText(seen) + u(" đ: "))) << question.toStdString();
        EXPECT_FALSE(question.contains(u("nên không lưu thêm"))) << question.toStdString();
        EXPECT_EQ(itemsStoredTwice(student), 0);
        if (c.tickAfter) {
            // Both receipts hold what the form showed, each item once; the form moves on.
            EXPECT_TRUE(waited("the difference stored", [&] { return receiptsOf(student) == 2; })) << messageLog();
            EXPECT_EQ(collectedFrom(student), seen);
            EXPECT_EQ(linesOf(student), items);
            EXPECT_EQ(w->itemGrid().Rows(), 0);
        } else {
            // The stored receipt stands and the form shows it.
            EXPECT_EQ(receiptsOf(student), 1);
            EXPECT_EQ(collectedFrom(student), storedAmount);
            EXPECT_EQ(w->amountBox().text(), core::moneyText(storedAmount));
            EXPECT_EQ(w->keptId(), scalar(QStringLiteral("SELECT ID FROM udeHocPhi WHERE mahs = :m"),
                                          {{QStringLiteral(":m"), student}}).toLongLong());
            snap(QStringLiteral("receiptcounters_stored_kept"));
            press(w, Qt::Key_F6);
        }
        EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    }
}

// Two desks load one student's old debt; the first collects it; the second's F2 is asked, naming the months, the
// receipt, the staff person and the day; "Không" stores nothing and shows the debt as it now stands.
TEST_P(ReceiptCounters, TheSecondDeskCollectingOneStudentsOldDebtIsAskedAndNoStoresNothing)
{
    const QDate before = core::today().addMonths(-1);
    // A student with charges last month and no receipt for that month, and charges this month.
    const QString student
        = scalar(QStringLiteral("SELECT MIN(c.MaHS) FROM udeHocPhiThang c JOIN udeHosoSV s ON s.MaHS = c.MaHS"
                                " WHERE c.Thang = :pt AND c.Nam = :pn AND c.SoTien > 0 AND length(s.HoTen) > 0"
                                " AND NOT EXISTS (SELECT 1 FROM udeHocPhi h WHERE h.mahs = c.MaHS"
                                " AND h.dot = :pt AND h.nam = :pn)"
                                " AND EXISTS (SELECT 1 FROM udeHocPhiThang m WHERE m.MaHS = c.MaHS AND m.Thang = :t"
                                " AND m.Nam = :n AND m.SoTien <> 0)"),
                 {{QStringLiteral(":pt"), before.month()}, {QStringLiteral(":pn"), before.year()},
                  {QStringLiteral(":t"), month()}, {QStringLiteral(":n"), year()}})
              .toString();
    ASSERT_FALSE(student.isEmpty()) << "nobody left last month unpaid";
    // Both cashiers count last month's debt.
    for (const QString &account : {QStringLiteral("ADMIN"), kCashier}) {
        const QString staff = scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE upper(account) = :a"),
                                     {{QStringLiteral(":a"), account}})
                                  .toString();
        ASSERT_TRUE(core::Config(db(), staff)
                        .SaveConfig(QStringLiteral("danhsachThang"),
                                    QString(QString::number(before.month()) + QString::number(before.year()) + QLatin1Char(',')),
                                    {}, true)
                        .ok());
    }
    const int other = addWorkstation(kCashier, kPassword);
    ASSERT_FALSE(HasFatalFailure());
    useWorkstation(0);
    fees::HP_udeThuHocPhi *first = openCounter();
    ASSERT_NE(first, nullptr) << messageLog();
    useWorkstation(other);
    fees::HP_udeThuHocPhi *second = openCounter();
    ASSERT_NE(second, nullptr) << messageLog();

    const QString months = u("tháng ") + QString::number(before.month()) + QLatin1Char('/') + QString::number(before.year());
    double debt = 0;
    for (const int desk : {0, other}) {
        useWorkstation(desk);
        fees::HP_udeThuHocPhi *w = desk == 0 ? first : second;
        QLineEdit *typed = w->studentBox().lineEdit();
        retype(typed, student);
        key(typed, Qt::Key_Return);
        ASSERT_EQ(w->studentCode(), student) << messageLog();
        debt = w->oldDebt();
        ASSERT_GT(debt, 0);
        EXPECT_EQ(w->oldDebtButton().text(), core::moneyText(debt) + u(" (") + months + u(")"));
    }
    useWorkstation(0);
    messages().clear();
    const double firstAmount = core::numberValue(first->amountBox().text());
    pressSave(first);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(receiptsOf(student), 1);
    const QString soct = soctOf(student);

    useWorkstation(other);
    messages().clear();
    const auto asked = answerBox(QString(), u("Không"));
    pressSave(second);
    ASSERT_TRUE(boxAnswered(asked));
    const QString question = messages().shown().isEmpty() ? QString() : messages().shown().first().text;
    EXPECT_TRUE(question.contains(u("- Nợ cũ ") + months + u(" trên phiếu là ") + core::moneyText(debt)
                                  + u(", nay chỉ còn 0.")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(u("Đã thu ở phiếu ") + soct + u(" do ") + personOf(QStringLiteral("ADMIN"))
                                  + u(" lập ngày ") + core::today().toString(QStringLiteral("dd/MM/yyyy"))))
        << question.toStdString();
    EXPECT_EQ(receiptsOf(student), 1);
    EXPECT_EQ(collectedFrom(student), firstAmount);
    // The form read again: the debt collected is gone from it.
    EXPECT_EQ(second->oldDebt(), 0);
    EXPECT_TRUE(second->oldDebtButton().text().startsWith(u("0 (tính các ") + months)) << second->oldDebtButton().text().toStdString();
}

// "Thêm" and F6 begin a receipt with the keyboard in the student box: a code typed at once loads the student.
TEST_P(ReceiptCounters, ThemAndF6PutTheKeyboardInTheStudentBox)
{
    const QStringList students = unpaid();
    ASSERT_GE(students.size(), 3);
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    loadAndTickAll(w, students.at(0));
    const struct
    {
        const char *name;
        std::function<void()> begin;
    } ways[] = {
        {"F6", [&] { key(keyTarget(), Qt::Key_F6); }},
        {"the tool", [&] { clickFormTool(QStringLiteral("moi")); }},
    };
    for (int i = 0; i < int(std::size(ways)); ++i) {
        SCOPED_TRACE(ways[i].name);
        // The keyboard elsewhere in the window: the note box.
        QLineEdit *note = w->findChild<QLineEdit *>(QStringLiteral("txtghiChu"));
        ASSERT_NE(note, nullptr);
        click(note);
        ASSERT_TRUE(waited("the note box focused", [note] { return note->hasFocus(); }));
        ways[i].begin();
        EXPECT_TRUE(waited("the student box focused", [w] { return w->studentBox().lineEdit()->hasFocus(); }))
            << windowState();
        const QString next = students.at(i + 1);
        type(keyTarget(), next);
        key(keyTarget(), Qt::Key_Return);
        EXPECT_EQ(w->studentCode(), next) << messageLog();
        EXPECT_TRUE(note->text().isEmpty());
    }
}

// The receipt window beside the tree at a large and a small screen's size, a student loaded: every caption, box,
// button and grid shows inside the window's area, none over another.
TEST_P(ReceiptCounters, TheReceiptWindowFitsBesideTheTreeAtBothSizes)
{
    const QStringList students = unpaid();
    ASSERT_FALSE(students.isEmpty());
    fees::HP_udeThuHocPhi *w = openCounter();
    ASSERT_NE(w, nullptr) << messageLog();
    loadAndTickAll(w, students.first());
    QMdiSubWindow *frame = activeSubWindow();
    ASSERT_NE(frame, nullptr);
    QMdiArea *area = frame->mdiArea();
    ASSERT_NE(area, nullptr);
    mainWindow().showNormal();
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(waited("the window's size", [&] {
            if (mainWindow().size() != size)
                mainWindow().resize(size);
            return mainWindow().size() == size;
        }));
        settle();
        // The controls a hand reads and uses, not the parts inside them.
        QList<QWidget *> controls;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QLabel *>(c) || qobject_cast<QLineEdit *>(c)
                || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c) || qobject_cast<grid::Sheet *>(c);
            bool inner = false;
            for (QWidget *p = c->parentWidget(); p && p != w; p = p->parentWidget())
                inner = inner || qobject_cast<QComboBox *>(p) || qobject_cast<grid::Sheet *>(p) || qobject_cast<QLineEdit *>(p)
                    || qobject_cast<QAbstractButton *>(p);
            if (control && !inner && c->isVisibleTo(w) && c->width() > 0)
                controls << c;
        }
        ASSERT_GT(controls.size(), 20);
        const QRect shown = area->viewport()->rect();
        auto where = [&](QWidget *c) { return QRect(c->mapTo(area->viewport(), QPoint(0, 0)), c->size()); };
        for (QWidget *c : controls) {
            EXPECT_TRUE(shown.contains(where(c)) || where(c).top() >= shown.bottom() || qobject_cast<grid::Sheet *>(c))
                << c->metaObject()->className() << " " << c->objectName().toStdString() << " at "
                << where(c).x() << "," << where(c).y() << " " << c->width() << "x" << c->height() << " beyond "
                << shown.width() << "x" << shown.height();
            EXPECT_LE(where(c).right(), shown.right()) << c->objectName().toStdString();
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(where(controls.at(i)).intersects(where(controls.at(j))))
                    << controls.at(i)->metaObject()->className() << " " << controls.at(i)->objectName().toStdString()
                    << " over " << controls.at(j)->metaObject()->className() << " "
                    << controls.at(j)->objectName().toStdString();
        snap(QStringLiteral("receipt_entry_%1x%2").arg(size.width()).arg(size.height()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptCounters, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
