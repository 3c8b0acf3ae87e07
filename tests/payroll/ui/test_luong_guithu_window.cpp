// The payslip e-mail window: choosing recipients, the preview, the send check and the sending to a loopback
// server with the rows marked and the sender's settings stored only as they should be.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/mailsettings.h"
#include "payroll/ui/Luong_GuiThu.h"
#include "tests/payroll/smtptestserver.h"
#include "tests/payroll/ui/payrollwindowtest.h"

using namespace payroll_ui_test;
using payroll::Luong_GuiThu;

namespace {

// Drives the mail window through its own widgets and methods, then reads the outcome from the
// grids, the recorded messages, the database and the password store. Each test builds a fresh
// PayrollWindows, and open() brings the window to March of kYear, the month for which amount()
// inserts pay rows. From there control runs from ticked staff through choose() to the recipient
// grid, and from that grid to previewRow() or send(). Settings and pay rows that the window needs
// are written before it opens, and a ConfigFolder is made before anything that could read or store
// a password.
const QString kAdmin = QStringLiteral("2010001");
const QString kCashier = QStringLiteral("2010002");
const int kYear = testing_support::school::schoolDay.year();   // the year of the day the windows open on

// The user's configuration folder of the test: a fresh one, so the stored password is this test's own.
class ConfigFolder
{
public:
    // m_old is declared before m_dir, so the old value is captured first, and the variable changes
    // only in the body, when the folder already exists.
    ConfigFolder()
        : m_old(qgetenv("TAMIVO_CONFIG_DIR"))
    {
        qputenv("TAMIVO_CONFIG_DIR", m_dir.path().toUtf8());
    }
    // The body runs before the members are destroyed, so the variable has its old value back
    // before m_dir deletes the folder.
    ~ConfigFolder() { qputenv("TAMIVO_CONFIG_DIR", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

// The parameter is the database engine, so every test here runs once for each engine that
// testEngines() returns.
class PayslipMailWindow : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Returns null when the window does not open, so callers assert on the result before using it.
    Luong_GuiThu *open(PayrollWindows &s)
    {
        Luong_GuiThu *w = s.open<Luong_GuiThu>(QStringLiteral("luong_email"));
        if (!w)
            return nullptr;
        w->yearCombo().SelectByText(QString::number(kYear), true);
        w->monthCombo().SelectByData(3, true);
        return w;
    }
    void tickAll(grid::Sheet &g)
    {
        // Grid rows count from 1, and Rows() is itself a valid row, hence the inclusive bound.
        for (int r = 1; r <= g.Rows(); ++r)
            g.setRowChecked(r, true);
    }
    // A removed recipient stays in the grid as a hidden row, so Rows() alone overstates who will
    // get mail. After a removal and a new choose(), Rows() is 2 but this returns 1.
    int visibleRecipients(Luong_GuiThu *w)
    {
        int n = 0;
        for (int r = 1; r <= w->recipientGrid().Rows(); ++r)
            n += w->recipientGrid().RowVisible(r) ? 1 : 0;
        return n;
    }
    QString setting(PayrollWindows &s, const char *name)
    {
        auto v = s.env.db().scalar(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = :n"),
                                   {{QStringLiteral(":n"), QString::fromLatin1(name)}});
        return v.ok() && !v.value().isNull() ? v.value().toString() : QStringLiteral("<none>");
    }
    // Returns void because GoogleTest's ASSERT macros can only be used in such functions. A
    // failure ends this helper and marks the test failed, but does not by itself stop the caller.
    void amount(PayrollWindows &s, const QString &mahs, const char *loai, double value)
    {
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("kvLuongThang"),
                                      {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), kYear},
                                       {QStringLiteral("thang"), 3}, {QStringLiteral("loai"), QString::fromLatin1(loai)},
                                       {QStringLiteral("maBL"), QStringLiteral("LM01")}, {QStringLiteral("SoTien"), value}})
                        .ok());
    }
};

TEST_P(PayslipMailWindow, RecipientsAreChosenOncePerAddressAndPreviewShowsThePayslip)
{
    ConfigFolder folder;
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Stored directly, with no pay sheet to compute them, so the four amounts must agree by hand:
    // 6,000,000 less 600,000 gives the 5,400,000 looked for in the preview.
    amount(s, kCashier, "LL11", 6000000);
    amount(s, kCashier, "LL13", 6000000);
    amount(s, kCashier, "LL14", 600000);
    amount(s, kCashier, "LL15", 5400000);
    Luong_GuiThu *w = open(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Gửi Email cho cán bộ - GV"));
    ASSERT_EQ(w->staffGrid().Rows(), 2);
    // No built-in sender, no password.
    EXPECT_TRUE(w->senderAddress().text().isEmpty());
    EXPECT_TRUE(w->senderPassword().text().isEmpty());
    EXPECT_EQ(w->senderPassword().echoMode(), QLineEdit::Password);

    tickAll(w->staffGrid());
    w->choose();
    ASSERT_EQ(w->recipientGrid().Rows(), 1); // the admin has no address
    EXPECT_EQ(w->recipientGrid().RowKey(1), kCashier);
    // The staff ticks are still set, so this repeats the same choice; an address already among the
    // visible recipients gains no second row.
    w->choose();
    EXPECT_EQ(w->recipientGrid().Rows(), 1);
    w->recipientGrid().setRowChecked(1, true);
    w->removeTicked();
    EXPECT_EQ(visibleRecipients(w), 0);
    // A hidden row no longer counts as chosen, which is what lets the next choose() add the
    // address again, as a new row 2 beside the hidden row 1.
    EXPECT_FALSE(w->DaChonEmail(QStringLiteral("thu.ly@truong.edu.vn")));
    w->choose();
    EXPECT_EQ(w->recipientGrid().Rows(), 2);
    EXPECT_EQ(visibleRecipients(w), 1);

    // The note is plain text, so its markup must be escaped before it enters the payslip's HTML.
    // toPlainText() gives back the tags literally only if that was done.
    w->note().setPlainText(u("<b>Kính gửi</b> các thầy cô <script>x</script>"));
    // Row 2 is the visible recipient; row 1 is the one removed above.
    w->previewRow(w->recipientGrid(), 2);
    const QString shown = w->preview().toPlainText();
    EXPECT_TRUE(shown.contains(u("THÔNG BÁO"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u("Lý Thị Thu")));
    EXPECT_TRUE(shown.contains(u("<script>x</script>"))); // shown as text, not run
    EXPECT_TRUE(shown.contains(QStringLiteral("5 400 000")));
    EXPECT_TRUE(shown.contains(u("TRƯỜNG CAO ĐẲNG TAMIVO"), Qt::CaseInsensitive)) << shown.toStdString();
    // Fills the form for the picture only; this test sends nothing.
    w->senderAddress().setText(QStringLiteral("ketoan@gmail.com"));
    w->subject().setEditText(u("Thông báo lương tháng 3"));
    // The first resize of the offscreen window lands a turn later: size it before the picture.
    s.main->resize(1600, 800);
    QCoreApplication::processEvents();
    s.screenshot(QStringLiteral("luong_guithu.png"), w, [w] {
        QScrollBar *bar = w->preview().verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

TEST_P(PayslipMailWindow, AFailedCheckStoresNothing)
{
    ConfigFolder folder;
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_GuiThu *w = open(s);
    ASSERT_NE(w, nullptr);
    // The first three cases each blank one field and keep the others filled, so only one check can
    // be the cause. The fourth has every field filled and fails on the address's domain, which the
    // next test allows through emailmien.
    const struct
    {
        const char *address;
        const char *password;
        const char *subject;
        const char *message;
    } cases[] = {
        {"", "pw", "Lương", "Chưa có Email người gửi."},
        {"ketoan@gmail.com", "", "Lương", "Chưa có Mật khẩu người gửi."},
        {"ketoan@gmail.com", "pw", "", "Mail chưa có tiêu đề."},
        {"ketoan@truong.edu.vn", "pw", "Lương", "Email người gửi không đúng"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that a message left by the previous one cannot satisfy the
        // check.
        s.env.messages().clear();
        w->senderAddress().setText(u(c.address));
        w->senderPassword().setText(u(c.password));
        w->subject().setEditText(u(c.subject));
        EXPECT_EQ(w->send(), 0);
        EXPECT_TRUE(s.env.messages().lastText().startsWith(u(c.message))) << s.env.messages().lastText().toStdString();
    }
    EXPECT_EQ(setting(s, "emailnguoigui"), QStringLiteral("<none>"));
    // In LIKE the underscore matches any single character, which can only widen a count that is
    // expected to be zero.
    auto subjects = s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName LIKE 'email_tieude%'"));
    ASSERT_TRUE(subjects.ok());
    EXPECT_EQ(subjects.value().toInt(), 0);
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/mail.ini")));
}

TEST_P(PayslipMailWindow, SendingMarksEachRowAndKeepsThePasswordOnlyAfterASuccess)
{
    ConfigFolder folder;
    // The argument is the one password the test logs in with successfully; "sai" is turned down
    // below.
    payroll_test::SmtpTestServer server("dung-roi");
    ASSERT_GT(server.port(), 0);
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    core::Config config(s.env.db(), QString());
    // Written before the window opens, so that send() talks to the loopback server.
    ASSERT_TRUE(payroll::MailSender(s.env.db()).saveServer(server.url()).ok());
    // Without this setting the sender's domain would be refused before any connection is made, as
    // in the last case of the previous test.
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("emailmien"), QStringLiteral("truong.edu.vn")).ok());
    // Gives the administrator an address, so choose() yields two recipients, one of which the
    // server rejects.
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("UPDATE udeHosoGV SET email = 'refused@truong.edu.vn' WHERE mahs = :m"),
                                {{QStringLiteral(":m"), kAdmin}})
                    .ok());
    amount(s, kCashier, "LL11", 6000000);
    Luong_GuiThu *w = open(s);
    ASSERT_NE(w, nullptr);
    tickAll(w->staffGrid());
    w->choose();
    ASSERT_EQ(w->recipientGrid().Rows(), 2);
    w->senderAddress().setText(QStringLiteral("ketoan@truong.edu.vn"));
    w->subject().setEditText(u("Lương tháng 3"));

    // A wrong password: nothing goes out, the refusal is reported, the password is not kept.
    w->senderPassword().setText(QStringLiteral("sai"));
    s.env.messages().clear();
    EXPECT_EQ(w->send(), 0);
    // 535 is the SMTP reply for failed authentication, so the server's own answer reaches the
    // user.
    EXPECT_TRUE(s.env.messages().lastText().contains(QStringLiteral("535"))) << s.env.messages().lastText().toStdString();
    // Read through a new MailSender, so the answer comes from what is stored and not from the
    // window's field.
    EXPECT_TRUE(payroll::MailSender(s.env.db()).password(QStringLiteral("ketoan@truong.edu.vn")).isEmpty());
    EXPECT_TRUE(server.mails().empty());

    // The right one: the refused recipient turns magenta, the loop goes on, the other turns green.
    w->senderPassword().setText(QStringLiteral("dung-roi"));
    s.env.messages().clear();
    // The result counts delivered mails, not attempts: two recipients, one refused, gives 1.
    EXPECT_EQ(w->send(), 1);
    const int admin = w->recipientGrid().FindRow(kAdmin);
    const int cashier = w->recipientGrid().FindRow(kCashier);
    EXPECT_EQ(w->recipientGrid().RowBackColor(admin), core::colors::ColorMagenta);
    EXPECT_EQ(w->recipientGrid().RowBackColor(cashier), core::colors::ColorLightGreen);
    EXPECT_TRUE(s.env.messages().lastText().contains(u("Gửi không thành công cho địa chỉ email: refused@truong.edu.vn")));
    // Progress counts the refused recipient too, so it ends at 2 although one mail went out.
    EXPECT_EQ(w->progressBar().value(), 2);
    EXPECT_FALSE(w->cancelButton().isEnabled());
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].recipients, std::vector<std::string> {"thu.ly@truong.edu.vn"});
    // One delivered mail is enough for the sender, the password and the subject to be kept, even
    // though another recipient failed.
    EXPECT_EQ(setting(s, "emailnguoigui"), QStringLiteral("ketoan@truong.edu.vn"));
    EXPECT_EQ(payroll::MailSender(s.env.db()).password(QStringLiteral("ketoan@truong.edu.vn")), QStringLiteral("dung-roi"));
    ASSERT_GE(w->subject().count(), 1);
    EXPECT_EQ(w->subject().itemText(0), u("Lương tháng 3"));
    EXPECT_EQ(w->subject().currentText(), u("Lương tháng 3"));
}

// GoogleTest requires these generated names to be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Engines, PayslipMailWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
