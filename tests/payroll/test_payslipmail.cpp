// Payslip e-mail: the page and its escaping, header encoding, the sender's settings and secret, the subject
// history, and sending over SMTP to a server of the test's own on loopback.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "payroll/mailsend.h"
#include "payroll/mailsettings.h"
#include "payroll/payslip.h"
#include "tests/fixtures/schooltest.h"
#include "tests/payroll/payrollseed.h"
#include "tests/payroll/smtptestserver.h"

using testing_support::u;

namespace {

// "=?UTF-8?B?...?=" words back to text; folded lines joined.
QString decodeHeader(QString text)
{
    // A long text is sent as several encoded words separated by CRLF and a space. That break
    // belongs to the folding and not to the text, so the words are put edge to edge first;
    // otherwise each fold would add a line break and a space to the result.
    text.replace(QStringLiteral("?=\r\n =?"), QStringLiteral("?==?"));
    // Matches only the upper-case UTF-8 and B form, with the Base64 payload in group 1. A word
    // such as =?utf-8?q?x?= therefore stays as literal text, which the header cases below rely on.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QString out;
    qsizetype last = 0;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // Each word is decoded on its own, so an encoder that split a multi-byte character over
        // two words would yield replacement characters here and fail the comparison. The output is
        // not scanned again: text that looks like an encoded word after decoding is left as it is.
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        last = m.capturedEnd();
    }
    // Whatever follows the last word is copied unchanged; with no match at all, last is still 0
    // and the whole text comes back.
    return out + text.mid(last);
}

// A header of a received message (folded lines joined), decoded.
QString header(const std::string &data, const char *name)
{
    const QString all = QString::fromStdString(data);
    // The first blank line ends the headers, so body text cannot be mistaken for one. Without a
    // blank line indexOf gives -1, and left(-1) keeps the whole text.
    const QString head = all.left(all.indexOf(QStringLiteral("\r\n\r\n")));
    const QStringList lines = head.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        // The colon is part of the match, so "To" does not find a longer name beginning with the
        // same letters.
        if (!lines[i].startsWith(QLatin1String(name) + QLatin1Char(':'), Qt::CaseInsensitive))
            continue;
        QString value = lines[i].mid(int(qstrlen(name)) + 1).trimmed();
        // Continuation lines start with a space. The CRLF is put back before each one because
        // decodeHeader recognises a fold by exactly that sequence.
        while (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1Char(' ')))
            value += QStringLiteral("\r\n") + lines[++i];
        return decodeHeader(value);
    }
    // A missing header gives an empty string, as a header without a value does.
    return {};
}

// The HTML part of a received message.
QString htmlPart(const std::string &data)
{
    const QString all = QString::fromStdString(data);
    const qsizetype type = all.indexOf(QStringLiteral("text/html"), 0, Qt::CaseInsensitive);
    if (type < 0)
        return {};
    // The part's own headers end at the first blank line after its type; the 4 skips the CRLF CRLF
    // itself.
    const qsizetype start = all.indexOf(QStringLiteral("\r\n\r\n"), type) + 4;
    // The next boundary line ends the part. Base64 has no hyphen in its alphabet, so the payload
    // cannot contain this sequence.
    const qsizetype end = all.indexOf(QStringLiteral("\r\n--"), start);
    return QString::fromUtf8(QByteArray::fromBase64(all.mid(start, end - start).remove(QStringLiteral("\r\n")).toLatin1()));
}

// Tags are judged one at a time, not in pairs. In the onclick case the opening tag carries an
// attribute and stays escaped, while its bare closing tag is restored, leaving a lone </b>.
// Accepted tags come back in one spelling: <B> as <b>, and both <br> and <BR/> as <br />.
TEST(PayslipNote, OnlyBareSimpleTagsComeBack)
{
    const struct
    {
        const char *note;
        const char *html;
    } cases[] = {
        {"<b>Đậm</b> và <i>nghiêng</i>", "<b>Đậm</b> và <i>nghiêng</i>"},
        {"<B>Hoa</B><br>dòng<BR/>", "<b>Hoa</b><br />dòng<br />"},
        {"<p><u>x</u></p><center>y</center>", "<p><u>x</u></p><center>y</center>"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<b onclick='x()'>a</b>", "&lt;b onclick=&#39;x()&#39;&gt;a</b>"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"A & B \"C\"", "A &amp; B &quot;C&quot;"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payroll::noteHtml(u(c.note)), u(c.html)) << c.note;
}

// Checks three things for each text: no break outside a fold, encoding only where it is needed,
// and an exact round trip through decodeHeader. The long Vietnamese subject is there to exceed
// what a single encoded word may hold, so that folding is exercised.
TEST(PayslipHeaders, NoLineBreakReachesAHeader)
{
    const struct
    {
        const char *text;
        bool encoded;
    } cases[] = {
        {"Luong thang 3", false},
        {"Lương tháng 3/2025", true},
        {"Luong\r\nBcc: all@truong.edu.vn", false},
        {"Lương\nBcc: all@truong.edu.vn", true},
        {"Bảng lương tháng ba năm hai nghìn không trăm hai mươi lăm của cán bộ giáo viên", true},
        // Plain ASCII that a reader would decode as an encoded word of its own.
        {"=?UTF-8?B?SGFja2Vk?=", true},
        {"Luong =?utf-8?q?x?= thang 3", true},
    };
    for (const auto &c : cases) {
        const QString h = payroll::encodedHeaderText(u(c.text));
        // Long encoded texts fold with CRLF + space only; no bare line break can start a new header.
        QString unfolded = h;
        unfolded.remove(QStringLiteral("\r\n "));
        EXPECT_FALSE(unfolded.contains(QLatin1Char('\r')) || unfolded.contains(QLatin1Char('\n'))) << c.text;
        // For the text that already looks like an encoded word this check alone proves little,
        // since the raw text has the same prefix. The round trip below settles it: sent raw, it
        // would decode to something else.
        EXPECT_EQ(h.startsWith(QLatin1String("=?UTF-8?B?")), c.encoded) << c.text;
        QString expected = u(c.text);
        // CR and LF are dropped, not replaced by a space, so "Luong\r\nBcc: ..." becomes
        // "LuongBcc: ..." and remains one plain ASCII subject.
        expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        EXPECT_EQ(decodeHeader(h), expected) << c.text;
    }
    // Names keep their marks: encoded words when not plain ASCII, quoted otherwise; the address stays readable.
    const struct
    {
        const char *name;
        const char *address;
        const char *header;     // the header as sent, with the encoded words decoded
        bool encoded;
    } boxes[] = {
        {"Lý Thị Thu", "thu@x.vn", "Lý Thị Thu <thu@x.vn>", true},
        {"Huỳnh Thúy Dung", "dung@x.vn", "Huỳnh Thúy Dung <dung@x.vn>", true},
        {"Ly Thi Thu", "thu@x.vn", "\"Ly Thi Thu\" <thu@x.vn>", false},
        {"A\"B\r\nBcc: x", "a@x.vn", "\"A\\\"BBcc: x\" <a@x.vn>", false},
        {"  ", "a@x.vn", "<a@x.vn>", false},
    };
    // In the fourth case the quote gains a backslash and the line break vanishes, which leaves
    // plain ASCII in quotes. A name of spaces only counts as no name, so just the bracketed
    // address is left.
    for (const auto &b : boxes) {
        const QString box = payroll::mailbox(u(b.name), QString::fromLatin1(b.address));
        EXPECT_EQ(decodeHeader(box), u(b.header)) << b.name;
        EXPECT_EQ(box.startsWith(QLatin1String("=?UTF-8?B?")), b.encoded) << b.name;
        // The address must stand unencoded at the end, because an encoded word is not allowed
        // inside the angle brackets.
        EXPECT_TRUE(box.endsWith(QLatin1Char('<') + QString::fromLatin1(b.address) + QLatin1Char('>'))) << b.name;
    }
}

// Accepted addresses have one @ with text before it and a dotted domain after it that does not
// start with the dot. Spaces, angle brackets and line breaks are refused: the case with RCPT TO
// would otherwise close the address and begin another SMTP command.
TEST(PayslipAddress, OnlyPlainAddressesPass)
{
    const struct
    {
        const char *address;
        bool ok;
    } cases[] = {
        {"thu.ly@truong.edu.vn", true}, {"a@b.vn", true},          {"", false},
        {"thu", false},                 {"@truong.vn", false},     {"a@", false},
        {"a@b@c.vn", false},            {"a b@c.vn", false},       {"a@c.vn>\r\nRCPT TO:<x@y.vn", false},
        {"<a@c.vn>", false},            {"a@localhost", false},    {"a@.vn", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payroll::isMailAddress(QString::fromLatin1(c.address)), c.ok) << c.address;
}

// Fixture for the tests that need a database. The seed supplies the person 2010002 and the
// template LM01 with its LL items, on which the expected names, order and formulas depend. Tests
// add amounts with amount(), build a request with request() and render it with page().
class Payslip : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be looked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        const core::Status seeded = payroll_test::seedPayroll(db());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
    }
    // Stores one item for one person and month. The year is fixed at 2025 to match request(); an
    // empty bl stands for an amount saved without a template.
    void amount(const QString &mahs, int thang, const char *loai, double value, const char *bl = "LM01")
    {
        insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), 2025},
                                                {QStringLiteral("thang"), thang},
                                                {QStringLiteral("loai"), QString::fromLatin1(loai)},
                                                {QStringLiteral("maBL"), QString::fromLatin1(bl)},
                                                {QStringLiteral("SoTien"), value}});
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
    // result is an empty string, and value() is not touched.
    QString page(const payroll::PayslipRequest &r)
    {
        auto html = payroll::GetNoiDungLuong(db(), r);
        EXPECT_TRUE(html.ok());
        return html.ok() ? html.value() : QString();
    }
    // The names and the note contain markup and an ampersand on purpose, so a missing escape shows
    // up in the page. The month and year match the rows that amount() writes for month 3.
    payroll::PayslipRequest request(int thang = 3)
    {
        payroll::PayslipRequest r;
        r.mahs = QStringLiteral("2010002");
        r.staffName = u("Lý Thị <Thu> & Co");
        r.thang = thang;
        r.nam = 2025;
        r.note = u("<b>Kính gửi</b> <script>x</script>");
        r.schoolName = u("Trường Cao đẳng <Mẫu>");
        r.schoolAddress = u("12 Lê Lợi");
        return r;
    }
};

TEST_P(Payslip, LinesInTemplateOrderEscapedWithoutZerosNotesOrStrayTemplates)
{
    // Item names come from a table users can edit, so one is given markup to show that it is
    // escaped like the request's own texts.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeTieuthuc SET ten = :t WHERE ma = 'LL11'"),
                          {{QStringLiteral(":t"), u("Lương <i>cơ bản</i> & thưởng")}})
                    .ok());
    // The formula is printed on the page too; its < has to arrive as &lt;.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kvCachTinhLuong SET congthuc = '[11]+([12]<1)' WHERE MaBL = 'LM01'"
                                         " AND MaCot = 'LL13'"))
                    .ok());
    // LL13 is stored before LL11 so that the order of insertion differs from the order of the
    // template, which the position check below expects.
    amount(QStringLiteral("2010002"), 3, "LL13", 9000000);
    amount(QStringLiteral("2010002"), 3, "LL11", 8000000);
    amount(QStringLiteral("2010002"), 3, "LL12", 0);
    amount(QStringLiteral("2010002"), 3, "LL15", 7500000, ""); // saved without a template: not shown
    amount(QStringLiteral("2010002"), 4, "LL11", 1234567);    // another month
    amount(QStringLiteral("2010001"), 3, "LL11", 5555555);    // another person
    insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), QStringLiteral("2010002")},
                                            {QStringLiteral("nam"), 2025}, {QStringLiteral("thang"), 3},
                                            {QStringLiteral("loai"), QStringLiteral("GhiChu")},
                                            {QStringLiteral("Ghichu"), u("ghi chú tháng")}});

    const QString html = page(request());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'")));
    // Seven rows are stored but only LL11 and LL13 qualify. The others are a zero, an amount
    // without a template, another month, another person and a note row.
    EXPECT_EQ(html.count(QStringLiteral("    <tr>\n")), 2);
    const qsizetype basic = html.indexOf(u("Lương &lt;i&gt;cơ bản&lt;/i&gt; &amp; thưởng&nbsp;"));
    const qsizetype taxable = html.indexOf(u("Thu nhập chịu thuế&nbsp;"));
    EXPECT_GE(basic, 0);
    // indexOf gives -1 for a missing text, so with basic known to be at least 0 this also proves
    // that the second name is present.
    EXPECT_GT(taxable, basic);
    EXPECT_TRUE(html.contains(QStringLiteral("[11]+([12]&lt;1)&nbsp;")));
    // Thousands are separated by spaces. The leading > ties the match to the start of the cell, so
    // 18 000 000 would not pass.
    EXPECT_TRUE(html.contains(QStringLiteral(">8 000 000&nbsp;")));
    EXPECT_TRUE(html.contains(QStringLiteral(">11</td>")));
    EXPECT_TRUE(html.contains(u("Cán bộ/Giáo viên: Lý Thị &lt;Thu&gt; &amp; Co")));
    EXPECT_TRUE(html.contains(u("Trường Cao đẳng &lt;Mẫu&gt;")));
    EXPECT_TRUE(html.contains(u("<b>Kính gửi</b> &lt;script&gt;x&lt;/script&gt;")));
    EXPECT_TRUE(html.contains(u("Lương tháng: 3/2025")));
    // The amounts are written here in the page's grouped form; as 1234567 they would be absent in
    // any case and the check would prove nothing.
    for (const char *absent : {"<script>", "1 234 567", "5 555 555", "7 500 000", "ghi chú tháng"})
        EXPECT_FALSE(html.contains(u(absent))) << absent;
}

TEST_P(Payslip, EmptyMonthAndNoteOnly)
{
    amount(QStringLiteral("2010002"), 3, "LL11", 8000000);
    // The only amount is in month 3 and the request is for month 5. The page is still made, with
    // its title and table heading but no item.
    const QString empty = page(request(5));
    EXPECT_TRUE(empty.contains(u("THÔNG BÁO")));
    EXPECT_TRUE(empty.contains(u(">Giá trị</td>")));
    // Searching for "<tr" without the closing bracket also counts rows with attributes, so the
    // heading row is the only one of any kind.
    EXPECT_EQ(empty.count(QStringLiteral("<tr")), 1);

    payroll::PayslipRequest r = request();
    // The same request, whose month does have an amount, must leave out both table and title while
    // the closing tags stay complete.
    r.noteOnly = true;
    const QString note = page(r);
    EXPECT_TRUE(note.contains(u("<b>Kính gửi</b>")));
    EXPECT_FALSE(note.contains(QStringLiteral("<table")));
    EXPECT_FALSE(note.contains(u("THÔNG BÁO")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("</center></BODY></HTML>")));
}

TEST_P(Payslip, SubjectHistoryKeepsTheTwentyNewest)
{
    for (int i = 1; i <= 25; ++i) {
        // The number is padded to two digits, so the times 08:00:01 to 08:00:25 have the same
        // order as text and as times.
        const core::Status saved = payroll::SaveTieuDe(db(), u("Lương tháng %1").arg(i),
                                                       QStringLiteral("01/01/2025 08:00:%1").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    }
    // Counts the stored rows directly, which shows that the older subjects are really deleted and
    // not merely left out when loading.
    auto stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName LIKE 'email_tieude%'"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().toInt(), payroll::kSubjectHistory);
    auto list = payroll::LoadTieuDe(db());
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list.value().size(), payroll::kSubjectHistory);
    EXPECT_EQ(list.value().front().subject, u("Lương tháng 25"));
    EXPECT_EQ(list.value().front().when, QStringLiteral("01/01/2025 08:00:25"));
    // Of 25 saved, 20 remain: numbers 6 to 25, newest first. The last entry is therefore 6.
    EXPECT_EQ(list.value().back().subject, u("Lương tháng 6"));
}

// A payslip is refused as a whole when a column of its template cannot be computed, even if the
// stored amount is for a different item, as LL11 is here.
TEST_P(Payslip, AmountsOfATemplateThatCannotComputeAColumnAreNotMailed)
{
    amount(QStringLiteral("2010002"), 3, "LL11", 8000000);
    const struct
    {
        const char *formula; // of LL15 "Thực lĩnh"
        const char *why;     // empty: the payslip is made
    } cases[] = {
        {"[13]-[14]+[02]", ""},
        {"[ 13 ]-[14]", ""},
        {"[13]-[19]", "tham chiếu [19] không có trong bảng lương"}, // an item removed from the template
        {"[13]-[15]", "công thức tham chiếu vòng tròn"},
        {"[13]-*[14]", "công thức không hợp lệ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        // Each round overwrites the formula of LL15 left by the one before, so the cases do not
        // depend on their order.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kvCachTinhLuong SET congthuc = :f WHERE MaBL = 'LM01' AND MaCot = 'LL15'"),
                              {{QStringLiteral(":f"), QString::fromLatin1(c.formula)}})
                        .ok());
        auto html = payroll::GetNoiDungLuong(db(), request());
        if (!*c.why) {
            EXPECT_TRUE(html.ok());
            continue;
        }
        ASSERT_FALSE(html.ok());
        // The message must name the column by title and code before the reason, so that the user
        // knows which formula to correct.
        EXPECT_TRUE(html.error().message.contains(u("Cột Thực lĩnh (LL15) không tính được: ") + u(c.why)))
            << html.error().message.toStdString();
        // Without the amounts the note alone still goes.
        payroll::PayslipRequest noteOnly = request();
        noteOnly.noteOnly = true;
        EXPECT_TRUE(payroll::GetNoiDungLuong(db(), noteOnly).ok());
    }
}

// The two directories stand for two workstation users, each with a mail.ini and a key of their
// own, while both share one database.
TEST_P(Payslip, SenderCheckAndSecretKeptPerUser)
{
    QTemporaryDir mine;
    QTemporaryDir other;
    ASSERT_TRUE(mine.isValid() && other.isValid());
    payroll::MailSender sender(db(), mine.path());
    using M = payroll::MailSender::Missing;
    // An empty field is reported as missing, and a subject of spaces counts as empty. With the
    // default Gmail server the sender must be a Gmail address, compared without regard to case;
    // trailing text after the domain makes it wrong.
    const struct
    {
        const char *address;
        const char *password;
        const char *subject;
        M missing;
    } cases[] = {
        {"", "pw", "Lương", M::Sender},
        {"ketoan@gmail.com", "", "Lương", M::Password},
        {"ketoan@gmail.com", "pw", "  ", M::Subject},
        {"ketoan@truong.edu.vn", "pw", "Lương", M::WrongSender},
        {"ketoan@gmail.com\r\nRCPT", "pw", "Lương", M::WrongSender},
        {"KeToan@Gmail.com", "pw", "Lương", M::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sender.check(u(c.address), u(c.password), u(c.subject)), c.missing) << c.address;
    EXPECT_EQ(sender.checkText(M::Sender), u("Chưa có Email người gửi."));
    EXPECT_TRUE(sender.checkText(M::WrongSender).contains(QStringLiteral("@gmail.com")));
    // No built-in sender.
    EXPECT_TRUE(sender.senderAddress().isEmpty());
    EXPECT_TRUE(sender.password(QStringLiteral("ketoan@gmail.com")).isEmpty());

    ASSERT_TRUE(sender.savePassword(QStringLiteral("ketoan@gmail.com"), QStringLiteral("s3cr3t-Mật")).ok());
    EXPECT_EQ(sender.password(QStringLiteral("ketoan@gmail.com")), u("s3cr3t-Mật"));
    // The password is tied to the address it was saved for; asking for another address gives an
    // empty string.
    EXPECT_TRUE(sender.password(QStringLiteral("khac@gmail.com")).isEmpty());
    QFile file(mine.filePath(QStringLiteral("mail.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the ASCII part of the password is searched for, since the accented letters could be
    // written in some other encoding and be missed.
    EXPECT_FALSE(file.readAll().contains("s3cr3t"));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // Nothing of it in the shared settings; another workstation user does not get it.
    auto shared = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarValue LIKE '%s3cr3t%'"
                                             " OR lower(VarName) LIKE 'pass%'"));
    ASSERT_TRUE(shared.ok());
    EXPECT_EQ(shared.value().toInt(), 0);
    EXPECT_TRUE(payroll::MailSender(db(), other.path()).password(QStringLiteral("ketoan@gmail.com")).isEmpty());
    // A key file that is not the one it was enciphered with gives nothing.
    QFile::remove(other.filePath(QStringLiteral("mail.ini")));
    ASSERT_TRUE(QFile::copy(mine.filePath(QStringLiteral("mail.ini")), other.filePath(QStringLiteral("mail.ini"))));
    EXPECT_TRUE(payroll::MailSender(db(), other.path()).password(QStringLiteral("ketoan@gmail.com")).isEmpty());
}

// checkTexts is static and needs neither a database nor a directory, hence a plain TEST. The cases
// cover a NUL character, a lone surrogate, a line break and the length limit of the subject.
TEST(PayslipSender, TypedSenderAndSubjectAreCheckedBeforeTheyAreStored)
{
    // One character over the limit: 255 is accepted in the second case, 256 is refused in the
    // last.
    const QString longText(256, QLatin1Char('x'));
    const struct
    {
        QString name;
        QString address;
        QString subject;
        const char *refusal; // the field named, empty when accepted
    } cases[] = {
        {u("Phòng Tài vụ"), QStringLiteral("ketoan@gmail.com"), u("Lương tháng 3"), ""},
        {u("Phòng Tài vụ"), QStringLiteral("ketoan@gmail.com"), QString(255, QLatin1Char('x')), ""},
        {u("Phòng") + QChar(0) + u("Tài vụ"), QStringLiteral("ketoan@gmail.com"), u("Lương"), "Người gửi"},
        {u("Phòng Tài vụ"), QStringLiteral("ketoan@gmail.com") + QChar(0xDC00), u("Lương"), "Email"},
        {u("Phòng Tài vụ"), QStringLiteral("ketoan@gmail.com"), u("Lương\r\nBcc: x@y.z"), "Tiêu đề"},
        {u("Phòng Tài vụ"), QStringLiteral("ketoan@gmail.com"), longText, "Tiêu đề"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject.left(20).toStdString());
        const core::Status checked = payroll::MailSender::checkTexts(c.name, c.address, c.subject);
        EXPECT_EQ(checked.ok(), !*c.refusal);
        // The message names the field between << and >>, so the check also shows that the right
        // one of the three texts was blamed.
        if (!checked.ok())
            EXPECT_TRUE(checked.error().message.contains(u("<<") + u(c.refusal) + u(">>"))) << checked.error().message.toStdString();
    }
}

TEST_P(Payslip, TheServerIsTheSendersOwnNotASharedRow)
{
    QTemporaryDir mine;
    QTemporaryDir other;
    ASSERT_TRUE(mine.isValid() && other.isValid());
    // A shared row another user can write does not redirect anyone's password.
    core::Config config(db(), QString());
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("emailmaychu"), QStringLiteral("smtp://127.0.0.1:2525")).ok());
    payroll::MailSender sender(db(), mine.path());
    // With nothing saved in the user's own directory the default applies, even though the shared
    // row names another server.
    EXPECT_EQ(sender.server(), QStringLiteral("smtps://smtp.gmail.com:465"));
    EXPECT_FALSE(sender.saveServer(QStringLiteral("http://mail.truong.edu.vn")).ok());
    // The surrounding spaces are trimmed before storing, as the value read back below shows.
    ASSERT_TRUE(sender.saveServer(QStringLiteral(" smtp://mail.truong.edu.vn:587 ")).ok());
    // Saved after the server on purpose: storing a password must leave the stored server in place.
    ASSERT_TRUE(sender.savePassword(QStringLiteral("ketoan@gmail.com"), QStringLiteral("pw")).ok());
    // A new object on the same directory proves that the value was written out and not just held
    // in memory.
    EXPECT_EQ(payroll::MailSender(db(), mine.path()).server(), QStringLiteral("smtp://mail.truong.edu.vn:587"));
    EXPECT_EQ(payroll::MailSender(db(), other.path()).server(), QStringLiteral("smtps://smtp.gmail.com:465"));
}

// GoogleTest runs a TEST_P body only once its suite is instantiated, so the Payslip tests above
// depend on this line.
TAMIVO_INSTANTIATE_ENGINES(Payslip);

// Builds an account for the loopback server. Its sender is not a Gmail address, so the tests below
// also show that the sending functions do not apply the sender check of MailSender.
payroll::SmtpAccount account(const payroll_test::SmtpTestServer &server, const QString &password)
{
    payroll::SmtpAccount a;
    a.server = server.url();
    a.senderName = u("Phòng Tài vụ");
    a.senderAddress = QStringLiteral("ketoan@truong.edu.vn");
    a.password = password;
    a.connectTimeout = 10;
    return a;
}

TEST(PayslipSend, EachRecipientGetsItsMessageAndARefusedOneDoesNotStopTheLoop)
{
    payroll_test::SmtpTestServer server("mat-khau-dung");
    ASSERT_GT(server.port(), 0);
    // The text is escaped before it goes between the tags, so the received part can be compared
    // exactly with &lt;b&gt; in place.
    const QString body = u("<p>") + payroll::htmlEscape(u("Lương <b> & thưởng")) + QStringLiteral("</p>");
    std::vector<payroll::MailMessage> messages = {
        {u("Lý Thị Thu"), QStringLiteral("thu@truong.edu.vn"), u("Lương tháng 3/2025 – bảng chi tiết"), body},
        {u("Người Bị Từ Chối"), QStringLiteral("refused@truong.edu.vn"), u("Lương tháng 3/2025"), body},
        {u("Nguyễn Văn An"), QStringLiteral("an@truong.edu.vn"), u("Lương tháng 3/2025"), body},
    };
    payroll::MailBatch batch;
    std::vector<std::tuple<int, bool, QString>> results;
    // Connected before run(), which reports each message while it works through the list; results
    // captures one entry per message in that order.
    QObject::connect(&batch, &payroll::MailBatch::sent,
                     [&](int index, bool ok, const QString &error) { results.emplace_back(index, ok, error); });
    // run() returns the number delivered: three messages less the refused one.
    EXPECT_EQ(batch.run(account(server, QStringLiteral("mat-khau-dung")), messages), 2);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(std::get<1>(results[0]));
    EXPECT_FALSE(std::get<1>(results[1]));
    EXPECT_TRUE(std::get<2>(results[1]).contains(QStringLiteral("550"))) << std::get<2>(results[1]).toStdString();
    EXPECT_TRUE(std::get<1>(results[2]));

    const auto mails = server.mails();
    // An ASSERT, because the entries are indexed below. The refused message leaves no entry, so
    // mails[1] is the third message of the list.
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].from, "ketoan@truong.edu.vn");
    EXPECT_EQ(mails[0].recipients, std::vector<std::string> {"thu@truong.edu.vn"});
    EXPECT_EQ(mails[1].recipients, std::vector<std::string> {"an@truong.edu.vn"});
    EXPECT_EQ(header(mails[0].data, "Subject"), u("Lương tháng 3/2025 – bảng chi tiết"));
    EXPECT_EQ(header(mails[0].data, "To"), u("Lý Thị Thu <thu@truong.edu.vn>"));
    EXPECT_EQ(header(mails[0].data, "From"), u("Phòng Tài vụ <ketoan@truong.edu.vn>"));
    EXPECT_TRUE(QString::fromStdString(mails[0].data).contains(QStringLiteral("text/html; charset=utf-8")));
    EXPECT_EQ(htmlPart(mails[1].data), u("<p>Lương &lt;b&gt; &amp; thưởng</p>"));
}

// 535 is the SMTP reply for failed authentication. It must reach the user in the error text, and
// neither a login nor a mail may be recorded on the server.
TEST(PayslipSend, AWrongPasswordReportsTheServersRefusal)
{
    payroll_test::SmtpTestServer server("mat-khau-dung");
    ASSERT_GT(server.port(), 0);
    const core::Status sent = payroll::sendMail(account(server, QStringLiteral("sai")),
                                                {u("Lý Thị Thu"), QStringLiteral("thu@truong.edu.vn"), u("Lương"), u("<p>x</p>")});
    ASSERT_FALSE(sent.ok());
    EXPECT_TRUE(sent.error().message.contains(QStringLiteral("535"))) << sent.error().message.toStdString();
    EXPECT_TRUE(server.mails().empty());
    EXPECT_EQ(server.logins(), 0);
}

// The two checks are separate: checkServer accepts a URL by its scheme, while isLoopbackServer
// tells whether the host is a literal loopback address. An smtp URL to another host is thus a
// valid setting without counting as this machine.
TEST(PayslipSend, OnlySmtpUrlsAndPlainTextOnlyToThisMachine)
{
    const struct
    {
        const char *url;
        bool accepted;
        bool loopback;
    } cases[] = {
        {"smtps://smtp.gmail.com:465", true, false}, {"smtp://smtp.truong.edu.vn:587", true, false},
        {"smtp://127.0.0.1:2525", true, true},       {"smtp://127.0.0.2:25", true, true},
        {"smtp://[::1]:25", true, true},             {"http://smtp.gmail.com", false, false},
        {"smtp.gmail.com", false, false},            {"file:///etc/passwd", false, false},
        // Names are not addresses: whatever they resolve to, plain text is not allowed towards them.
        {"smtp://localhost:25", true, false},        {"smtp://127.evil.example:25", true, false},
        {"smtp://127.0.0.1.evil.example:25", true, false}, {"smtp://10.0.0.1:25", true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(payroll::checkServer(QString::fromLatin1(c.url)).ok(), c.accepted) << c.url;
        EXPECT_EQ(payroll::isLoopbackServer(QString::fromLatin1(c.url)), c.loopback) << c.url;
    }
}

} // namespace
