// The accountant's payroll: a pay template built from empty, the month's sheet of the finance office typed in
// and saved, the year's statistics, the payslips mailed to a loopback SMTP server of the test's own, and the
// mail window closed while a message is under way.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/clock.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/mailsettings.h"
#include "payroll/ui/Luong_GuiThu.h"
#include "payroll/ui/Luong_Thang.h"
#include "payroll/ui/Luong_ThongKe.h"
#include "payroll/ui/Luong_congthuc.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/payroll/smtptestserver.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kStaff = QStringLiteral("2010001");
const QString kMailDomain = QStringLiteral("example.org");

// The HTML part of a message as the server took it (base64 between the part's header and the boundary).
QString htmlOf(const std::string &data)
{
    const std::string marker = "base64\r\n\r\n";
    const auto start = data.find(marker);
    if (start == std::string::npos)
        return {};
    const auto end = data.find("\r\n--", start + marker.size());
    QByteArray encoded = QByteArray::fromStdString(data.substr(start + marker.size(), end - start - marker.size()));
    encoded.replace("\r\n", "");
    return QString::fromUtf8(QByteArray::fromBase64(encoded));
}

class PayrollJourney : public JourneyTest
{
protected:
    // Rows a catalogue clerk and the school's set-up would have made: a net pay item, the default pay item
    // the statistics show, the staff's addresses and the school's mail domain. The contract template starts
    // empty.
    // The journey starts before any pay: the demo school's own template and months go, and the catalogue holds
    // the templates and the items the program's upgrade seeds, with the net pay as item LL03. The payslips
    // go to a mail server of the test's own on this machine.
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM kvLuongThang")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM kvCachTinhLuong")).ok());
        // A third template keeps a formula of an item taken out of it since (the editor refuses to write one).
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES ('LM03', :t)"),
                            {{QStringLiteral(":t"), u("Lương thử việc")}})
                        .ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO kvCachTinhLuong (MaBL, MaCot, stt, congthuc) VALUES"
                                           " ('LM03', 'LL01', 1, ''), ('LM03', 'LL03', 2, '[01]-[02]')"))
                        .ok());
        const std::pair<const char *, const char *> items[] = {
            {"LM01", "Lương cơ hưu"}, {"LM02", "Lương hợp đồng"}, {"LL01", "Lương cơ bản"},
            {"LL02", "Tạm ứng"},      {"LL03", "Thực lĩnh"},
        };
        for (const auto &[code, name] : items) {
            const core::Params p = {{QStringLiteral(":m"), QString::fromLatin1(code)}, {QStringLiteral(":t"), u(name)}};
            if (count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma = :m"), {{QStringLiteral(":m"), QString::fromLatin1(code)}}) == 0)
                ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES (:m, :t)"), p).ok());
            else
                ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeTieuthuc SET ten = :t WHERE ma = :m"), p).ok());
        }
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM udeTieuthuc WHERE ma IN ('LL04', 'LL05')")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma = 'LL01'")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeHosoGV SET email = 'nv' || mahs || '@example.org'"
                                           " WHERE mahs LIKE '201%'"))
                        .ok());
        core::Config config(db, QString());
        ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("emailmien"), kMailDomain).ok());
        m_mail = std::make_unique<payroll_test::SmtpTestServer>("mat-khau-thu");
        ASSERT_GT(m_mail->port(), 0);
        ASSERT_TRUE(payroll::MailSender(db).saveServer(m_mail->url()).ok());
    }

    std::unique_ptr<payroll_test::SmtpTestServer> m_mail;

    template<typename T>
    T *openWindow(const char *key)
    {
        clickRibbon(QString::fromLatin1(key));
        EXPECT_TRUE(waitFor([this] { return activeFormAs<T>() != nullptr; })) << key << messageLog();
        return activeFormAs<T>();
    }

    // Drags the sheet's horizontal scroll bar until the whole cell's centre is in view (the shared helper stops
    // as soon as any part of it shows), then types into it.
    void typeInItem(grid::Sheet *sheet, int row, int col, const QString &text)
    {
        QTableView *view = sheet->view();
        QScrollBar *bar = view->horizontalScrollBar();
        const QRect port(view->viewport()->mapTo(sheet, QPoint(0, 0)), view->viewport()->size());
        scrollUntil(bar, [&] { return port.contains(sheet->CellRect(row, col).center()); });
        typeInCell(sheet, row, col, text);
    }

    // The item list over the cell of column "Tên cột": F2 opens it, a click picks the item.
    void pickItem(shell::ChildWindow *form, grid::Sheet *sheet, int row, const QString &item)
    {
        clickCell(sheet, row, 3);
        key(sheet->view(), Qt::Key_F2);
        auto *list = form->findChild<grid::TxCombo *>(QStringLiteral("cboLoai"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor([list] { return list->isVisible(); })) << "the item list did not open";
        pick(list, item);
    }

    // The first row of the combo's pop-up showing the text, picked with the mouse.
    void pick(QComboBox *combo, const QString &text)
    {
        ASSERT_TRUE(pickComboText(combo, text)) << "no row " << text.toStdString();
    }

    // Clears the box by keys and types the text key by key, each key carrying its character as a keyboard's
    // input method delivers Vietnamese letters (QTest's own typing knows only ASCII).
    void typeText(QWidget *box, const QString &text)
    {
        retype(box, QString());
        QWidget *target = box;
        if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
            target = combo->lineEdit();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        settle();
    }

    // A row's tick box, clicked where the style draws it.
    void tick(grid::Sheet *sheet, int row)
    {
        QTableView *view = sheet->view();
        const QModelIndex index = view->model()->index(row - 1, 0);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        settle();
    }

    // The journey's today (its clock is set once the fixture is built).
    int payMonth() const { return core::today().month(); }
    int payYear() const { return core::today().year(); }
};

TEST_P(PayrollJourney, TemplateFromEmptySheetStatisticsAndPayslipMail)
{
    clickNode(QStringLiteral("gv201"));

    // ---- The contract template, from empty: each "Chèn" puts a row above the current one, so the items go in
    // from the last.
    auto *tpl = openWindow<payroll::Luong_congthuc>("luong_congthuc");
    ASSERT_NE(tpl, nullptr);
    auto *tplCombo = tpl->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
    pick(tplCombo, u("Lương hợp đồng"));
    ASSERT_EQ(tplCombo->SelectedKey(), QStringLiteral("LM02"));
    grid::Sheet *rows = tpl->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Rows(), 0);
    clickFormTool(QStringLiteral("chen"));
    ASSERT_EQ(rows->Rows(), 1) << "an empty template gets its first row";
    pickItem(tpl, rows, 1, u("Thực lĩnh"));
    typeInCell(rows, 1, 4, QStringLiteral("[01]-[ 02 ]"));
    clickFormTool(QStringLiteral("chen"));
    pickItem(tpl, rows, 1, u("Tạm ứng"));
    clickFormTool(QStringLiteral("chen"));
    pickItem(tpl, rows, 1, u("Lương cơ bản"));
    ASSERT_EQ(rows->Rows(), 3);
    EXPECT_EQ(rows->CellText(1, 2), QStringLiteral("01"));
    EXPECT_EQ(rows->CellText(3, 4), QStringLiteral("[01]-[ 02 ]"));
    messages().clear();
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE MaBL = 'LM02'")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MaCot FROM kvCachTinhLuong WHERE MaBL = 'LM02' AND stt = 3")).toString(),
              QStringLiteral("LL03"));
    snapAtSizes(QStringLiteral("payroll_template"));

    // ---- The month's sheet of the finance office under that template.
    auto *month = openWindow<payroll::Luong_Thang>("luong_thang");
    ASSERT_NE(month, nullptr);
    auto *sheetTemplate = month->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
    pick(sheetTemplate, u("Lương hợp đồng"));
    ASSERT_EQ(sheetTemplate->SelectedKey(), QStringLiteral("LM02"));
    messages().clear();
    clickFormTool(QStringLiteral("refresh"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    grid::Sheet *sheet = month->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(sheet, nullptr);
    const int staffRow = sheet->FindRow(kStaff);
    ASSERT_GT(staffRow, 1);
    const int basic = sheet->ColumnIndex(QStringLiteral("LL01"));
    const int advance = sheet->ColumnIndex(QStringLiteral("LL02"));
    const int net = sheet->ColumnIndex(QStringLiteral("LL03"));
    ASSERT_TRUE(basic > 0 && advance > 0 && net > 0);
    typeInItem(sheet, staffRow, basic, QStringLiteral("8000000"));
    typeInItem(sheet, staffRow, advance, QStringLiteral("1500000"));
    EXPECT_EQ(sheet->CellText(staffRow, net), QStringLiteral("6500000"));
    EXPECT_EQ(sheet->CellText(sheet->Rows(), net), QStringLiteral("6500000")); // the total row
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const core::Params cell = {{QStringLiteral(":m"), kStaff}, {QStringLiteral(":t"), payMonth()}, {QStringLiteral(":n"), payYear()}};
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND thang = :t AND nam = :n"
                                           " AND loai = 'LL03'"),
                            cell)
                         .toDouble(),
                     6500000);
    snapAtSizes(QStringLiteral("payroll_sheet"));

    // ---- Back in the template, the saved month's item cannot be swapped for another on its row.
    clickRibbon(QStringLiteral("luong_congthuc"));
    ASSERT_TRUE(waitFor([this, tpl] { return activeForm() == tpl; }));
    messages().clear();
    const auto kept
        = answerBox(u("Cột này đã định nghĩa lương tháng %1/%2\nnên không xóa được").arg(payMonth()).arg(payYear()),
                    u("Đồng ý"));
    pickItem(tpl, rows, 1, u("Tạm ứng"));
    EXPECT_TRUE(boxAnswered(kept));
    EXPECT_EQ(rows->CellText(1, 2), QStringLiteral("01"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MaCot FROM kvCachTinhLuong WHERE MaBL = 'LM02' AND stt = 1")).toString(),
              QStringLiteral("LL01"));

    // ---- The year's statistics of the default item.
    auto *stats = openWindow<payroll::Luong_ThongKe>("luong_tk");
    ASSERT_NE(stats, nullptr);
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *year = stats->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(year, nullptr);
    const int statsRow = year->FindRow(kStaff);
    ASSERT_GT(statsRow, 0);
    EXPECT_EQ(year->CellText(statsRow, year->ColumnIndex(QStringLiteral("T%1").arg(payMonth()))), QStringLiteral("8000000"));
    EXPECT_EQ(year->CellText(statsRow, year->ColumnIndex(QStringLiteral("Tong"))), QStringLiteral("8000000"));

    // ---- The payslips, to the test's own server on this machine.
    payroll_test::SmtpTestServer &server = *m_mail;
    auto *mail = openWindow<payroll::Luong_GuiThu>("luong_email");
    ASSERT_NE(mail, nullptr);
    grid::Sheet *staff = mail->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    grid::Sheet *chosen = mail->findChild<grid::Sheet *>(QStringLiteral("GridChon"));
    ASSERT_TRUE(staff && chosen);
    ASSERT_EQ(staff->Rows(), 3);
    for (int r = 1; r <= staff->Rows(); ++r) {
        tick(staff, r);
        EXPECT_TRUE(staff->RowChecked(r)) << "row " << r << " not ticked";
    }
    clickButton(mail, QStringLiteral("butChon"));
    ASSERT_EQ(chosen->Rows(), 3);
    retype(mail->findChild<QLineEdit *>(QStringLiteral("txtMailGui")), QStringLiteral("ketoan@example.org"));
    retype(mail->findChild<QLineEdit *>(QStringLiteral("txtPassGui")), QStringLiteral("mat-khau-thu"));
    typeText(mail->findChild<QComboBox *>(QStringLiteral("txtTieuDe")), u("Lương tháng %1").arg(payMonth()));
    messages().clear();
    clickButton(mail, QStringLiteral("ButGui"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_EQ(mails[0].recipients, std::vector<std::string> {"nv2010001@example.org"});
    EXPECT_TRUE(htmlOf(mails[0].data).contains(QStringLiteral(">6 500 000&nbsp;"))) << htmlOf(mails[0].data).toStdString();
    for (int r = 1; r <= chosen->Rows(); ++r)
        EXPECT_EQ(chosen->RowBackColor(r), core::colors::ColorLightGreen) << r;
    EXPECT_EQ(mail->findChild<QComboBox *>(QStringLiteral("txtTieuDe"))->itemText(0), u("Lương tháng %1").arg(payMonth()));

    // ---- Closed while the second message waits on the server: the message under way stops, the window closes
    // once the rows are marked, and the program goes on.
    server.holdAfter(int(mails.size()) + 1);
    QPointer<QMdiSubWindow> frame = activeSubWindow();
    ASSERT_NE(frame, nullptr);
    bool closeAsked = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closeAsked || !server.holding())
            return;
        closeAsked = true;
        QTest::keyClick(frame->widget(), Qt::Key_F4, Qt::ControlModifier);
    });
    watch.start();
    typeText(mail->findChild<QComboBox *>(QStringLiteral("txtTieuDe")), u("Lương tháng %1 - gửi lại").arg(payMonth()));
    messages().clear();
    clickButton(mail, QStringLiteral("ButGui"));
    watch.stop();
    EXPECT_TRUE(closeAsked);
    ASSERT_TRUE(waitFor([&frame] { return frame.isNull(); }, 10000)) << "the window did not close" << messageLog();
    EXPECT_EQ(server.mails().size(), mails.size() + 1);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog(); // a stop asked for is no failure to report
    // What the send stores was stored before the window went: the subject of this send.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName LIKE 'email_tieude%' AND VarValue = :s"),
                    {{QStringLiteral(":s"), u("Lương tháng %1 - gửi lại").arg(payMonth())}}),
              1);
    server.release();
    // The program still works: the mail window opens again.
    clickRibbon(QStringLiteral("luong_email"));
    EXPECT_TRUE(waitFor([this] { return activeFormAs<payroll::Luong_GuiThu>() != nullptr; }));

    // ---- A template whose formula reads an item no longer in it: the sheet names the column and will not save.
    clickRibbon(QStringLiteral("luong_thang"));
    ASSERT_TRUE(waitFor([this, month] { return activeForm() == month; }));
    messages().clear();
    const QString fault = u("Cột Thực lĩnh (LL03) không tính được: tham chiếu [02] không có trong bảng lương");
    auto named = answerBox(fault, u("Đồng ý"));
    pick(sheetTemplate, u("Lương thử việc"));
    EXPECT_TRUE(boxAnswered(named));
    clickFormTool(QStringLiteral("refresh"));
    typeInItem(sheet, sheet->FindRow(kStaff), sheet->ColumnIndex(QStringLiteral("LL01")), QStringLiteral("9000000"));
    messages().clear();
    named = answerBox(fault, u("Đồng ý"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(boxAnswered(named));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE SoTien = 9000000")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayrollJourney, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
