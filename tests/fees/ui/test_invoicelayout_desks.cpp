// Two workstations on one database arrange the same invoice layout in the designer, each through its own
// connection and main window, by clicks and keys: the first save is stored; the second is refused naming who
// saved and when, keeps the page as arranged when the user declines to read again, and shows the stored
// layout once the user agrees. Fields only one of them changed are kept from both.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/rowguard.h"
#include "fees/invoicelayout.h"
#include "fees/ui/HP_udeInHoaDon.h"
#include "fees/ui/invoicecanvas.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/deskpair.h"
#include "tests/support/testdb.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QDateTime kFirstSave(school::schoolDay, QTime(10, 5, 7));

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 30000);
}

// The layout box's row, picked from its pop-up by the mouse.
bool pickLayout(QComboBox *combo, int row)
{
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
    if (!waitFor([combo] { return combo->view() && combo->view()->isVisible(); }))
        return false;
    QAbstractItemView *view = combo->view();
    const QRect rect = view->visualRect(view->model()->index(row, combo->modelColumn()));
    QTest::mouseMove(view->viewport(), QPoint(rect.left() + 2, rect.center().y()));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rect.center());
    return waitFor([view] { return !view->isVisible(); }) && combo->currentIndex() == row;
}

// A page side typed into its box and taken with Return.
void typeSide(QLineEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Text typed key by key, Vietnamese letters as a keyboard's input method hands them over.
void typeText(QWidget *target, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A click on the field's box selects it; a click on "Không in" then marks it not printed, or printed again.
void toggleNotPrinted(fees::HP_udeInHoaDon &d, int field)
{
    const QRect box = d.canvas().fieldRect(field);
    QTest::mouseClick(&d.canvas(), Qt::LeftButton, {}, box.center());
    auto *check = d.fieldTools()->findChild<QCheckBox *>(QStringLiteral("bmCheck2"));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(waitFor([check] { return check->isVisible(); }));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
}

class InvoiceLayoutDesks : public ::testing::TestWithParam<core::Engine>
{
protected:
    // The layout both desks arrange: a 210 × 148 page with its 19 fields stored, all printed.
    qint64 storeLayout(core::Database &db)
    {
        auto id = db.insert(QStringLiteral("udemauIn"),
                            {{QStringLiteral("tenthe"), u("Hóa đơn A5")}, {QStringLiteral("loai"), 2},
                             {QStringLiteral("rong"), 210.0}, {QStringLiteral("dai"), 148.0}},
                            QStringLiteral("id"));
        if (!id.ok())
            return 0;
        for (int field = 0; field < fees::kInvoiceFieldCount; ++field) {
            auto row = db.insert(QStringLiteral("Udechitietin"),
                                 {{QStringLiteral("mathe"), id.value()}, {QStringLiteral("indexs"), field},
                                  {QStringLiteral("trai"), 10.0 + 9 * (field % 5)},
                                  {QStringLiteral("tren"), 8.0 * field / 2},
                                  {QStringLiteral("rong"), 30.0}, {QStringLiteral("cao"), 5.0},
                                  {QStringLiteral("fname"), QStringLiteral("Arial")}, {QStringLiteral("fsize"), 10.0},
                                  {QStringLiteral("fbold"), 0}, {QStringLiteral("fitalic"), 0},
                                  {QStringLiteral("KoIn"), 0}, {QStringLiteral("canhle"), 3}});
            if (!row.ok())
                return 0;
        }
        return id.value();
    }

    // The designer opened on the desk as the program's key opens it, its layout picked from the box.
    fees::HP_udeInHoaDon *open(Desk &desk)
    {
        desk.registry().add(QStringLiteral("hp_inhoadon"), [&desk](const shell::CommandContext &) -> core::Status {
            fees::HP_udeInHoaDon::open(desk.main());
            return {};
        });
        if (!desk.activate() || !desk.run(QStringLiteral("hp_inhoadon")))
            return nullptr;
        QList<fees::HP_udeInHoaDon *> all = desk.main().findChildren<fees::HP_udeInHoaDon *>();
        if (all.isEmpty() || !pickLayout(all.last()->layoutBox(), 0))
            return nullptr;
        return all.last();
    }
};

TEST_P(InvoiceLayoutDesks, TheLaterSaveOfOneLayoutIsRefusedAndDifferentFieldsAreKept)
{
    SharedSchool office(GetParam());
    ASSERT_TRUE(office.ok());
    const qint64 layout = storeLayout(office.db());
    ASSERT_GT(layout, 0);
    Desk a(office, QStringLiteral("ADMIN"), school::staffAdmin);
    Desk b(office, QStringLiteral("THUNGAN"), school::staffCashier);
    ASSERT_TRUE(a.ok() && b.ok());
    fees::HP_udeInHoaDon *da = open(a);
    fees::HP_udeInHoaDon *db = open(b);
    ASSERT_TRUE(da && db);
    const core::Params id {{QStringLiteral(":id"), layout}};
    auto stored = [&office, &id](const char *sql) { return office.scalarText(QString::fromLatin1(sql), id); };
    core::MessageRecorder &messages = office.messages();

    // A widens the page and leaves field 10 unprinted; B lowers the page and leaves field 11 unprinted.
    ASSERT_TRUE(a.activate());
    typeSide(da->widthBox(), QStringLiteral("200"));
    toggleNotPrinted(*da, 10);
    ASSERT_TRUE(b.activate());
    typeSide(db->heightBox(), QStringLiteral("100"));
    toggleNotPrinted(*db, 11);
    ASSERT_EQ(db->designer().field(11).foreColor, fees::InvoiceDesigner::kNotPrintedColour);
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(a.activate());
        QTest::mouseClick(da->button(2), Qt::LeftButton);
    }
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(stored("select rong from udemauIn where id = :id").toDouble(), 200);
    EXPECT_EQ(stored("select KoIn from Udechitietin where mathe = :id and indexs = 10"), QStringLiteral("1"));

    // B's save is refused whole, naming who and when; declined, the page stays as B arranged it.
    ASSERT_TRUE(b.activate());
    messages.answerNext(false);
    QTest::mouseClick(db->button(2), Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown().at(0).text,
              u("Mẫu in Hóa đơn A5 đã được Quản Trị Viên (2010001) sửa lúc 10:05:07 07/10/2024 sau khi máy này đọc dữ "
                "liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    EXPECT_EQ(messages.shown().at(1).text, core::reloadQuestion());
    EXPECT_EQ(stored("select dai from udemauIn where id = :id").toDouble(), 148);
    EXPECT_EQ(stored("select KoIn from Udechitietin where mathe = :id and indexs = 11"), QStringLiteral("0"));
    EXPECT_EQ(db->heightBox()->text(), QStringLiteral("100"));
    EXPECT_EQ(db->widthBox()->text(), QStringLiteral("210"));
    EXPECT_EQ(db->designer().field(11).foreColor, fees::InvoiceDesigner::kNotPrintedColour);

    // Asked again, B has the layout read: A's page and field show, B's arrangement is gone.
    messages.clear();
    messages.answerNext(true);
    QTest::mouseClick(db->button(2), Qt::LeftButton);
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(db->widthBox()->text(), QStringLiteral("200"));
    EXPECT_EQ(db->heightBox()->text(), QStringLiteral("148"));
    EXPECT_EQ(db->designer().field(10).foreColor, fees::InvoiceDesigner::kNotPrintedColour);
    EXPECT_EQ(db->designer().field(11).foreColor, 0);

    // Field 11 left unprinted again: B's save stores it beside A's page and field, and B's next save goes too.
    messages.clear();
    toggleNotPrinted(*db, 11);
    QTest::mouseClick(db->button(2), Qt::LeftButton);
    typeSide(db->heightBox(), QStringLiteral("100"));
    QTest::mouseClick(db->button(2), Qt::LeftButton);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(stored("select KoIn from Udechitietin where mathe = :id and indexs = 11"), QStringLiteral("1"));
    EXPECT_EQ(stored("select KoIn from Udechitietin where mathe = :id and indexs = 10"), QStringLiteral("1"));
    EXPECT_EQ(stored("select rong from udemauIn where id = :id").toDouble(), 200);
    EXPECT_EQ(stored("select dai from udemauIn where id = :id").toDouble(), 100);
    EXPECT_EQ(stored("select nguoisua from Udechitietin where mathe = :id and indexs = 11"), school::staffCashier);
}

// A name typed over the shown one in the layout box is stored by "Lưu" with the page, and the box lists it; a
// desk that read the layout before is refused as for any other change of the page.
TEST_P(InvoiceLayoutDesks, ANameTypedInTheLayoutBoxIsStoredBySave)
{
    SharedSchool office(GetParam());
    ASSERT_TRUE(office.ok());
    const qint64 layout = storeLayout(office.db());
    ASSERT_GT(layout, 0);
    Desk a(office, QStringLiteral("ADMIN"), school::staffAdmin);
    Desk b(office, QStringLiteral("THUNGAN"), school::staffCashier);
    ASSERT_TRUE(a.ok() && b.ok());
    fees::HP_udeInHoaDon *da = open(a);
    fees::HP_udeInHoaDon *db = open(b);
    ASSERT_TRUE(da && db);
    core::MessageRecorder &messages = office.messages();
    const auto storedName = [&] {
        return office.scalarText(QStringLiteral("select tenthe from udemauIn where id = :id"),
                                 {{QStringLiteral(":id"), layout}});
    };

    ASSERT_TRUE(a.activate());
    QComboBox *box = da->layoutBox();
    ASSERT_TRUE(box->isEditable());
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeText(box->lineEdit(), u("Hóa đơn đỏ A5"));
    QTest::mouseClick(da->button(2), Qt::LeftButton);
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(storedName(), u("Hóa đơn đỏ A5"));
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), u("Hóa đơn đỏ A5"));
    // Saved again unchanged, nothing more is written.
    const QString version = office.scalarText(QStringLiteral("select rowver from udemauIn where id = :id"),
                                              {{QStringLiteral(":id"), layout}});
    QTest::mouseClick(da->button(2), Qt::LeftButton);
    EXPECT_EQ(office.scalarText(QStringLiteral("select rowver from udemauIn where id = :id"),
                                {{QStringLiteral(":id"), layout}}),
              version);

    // B read the old name: its rename is refused and the stored name stays A's.
    ASSERT_TRUE(b.activate());
    QTest::mouseClick(db->layoutBox()->lineEdit(), Qt::LeftButton);
    QTest::keyClick(db->layoutBox()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeText(db->layoutBox()->lineEdit(), u("Mẫu B"));
    messages.answerNext(false);
    QTest::mouseClick(db->button(2), Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown().at(1).text, core::reloadQuestion());
    EXPECT_EQ(storedName(), u("Hóa đơn đỏ A5"));
    EXPECT_EQ(db->layoutBox()->currentText(), u("Mẫu B"));
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceLayoutDesks, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
