// Two workstations on one database change the same rows in the records windows (the student and staff
// registers, the code catalogue, the discount list), each through its own connection and main window, by
// clicks and keys. The first save is stored; the second is refused naming who saved and when, keeps what was
// typed when the user declines to read again, and shows the stored rows once the user agrees. Rows only one of
// them changed are kept from both.

#include <QApplication>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QTest>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/rowguard.h"
#include "grid/ui/sheet.h"
#include "records/ui/catalogueview.h"
#include "records/hosogv.h"
#include "records/ui/UdeListUuTien.h"
#include "records/ui/cardwindows.h"
#include "records/ui/recordswindows.h"
#include "records/ui/staffwindows.h"
#include "records/ui/studentwindows.h"
#include "records/ui/udeListHosoGV.h"
#include "records/ui/udeListHosoSV.h"
#include "records/ui/udeTieuThuc.h"
#include "records/ui/discountlistview.h"
#include "records/uutien.h"
#include "shell/ui/udeMain.h"
#include "shell/ui/mainbackground.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/deskpair.h"
#include "tests/support/testdb.h"
#include "tests/records/ui/recordhooks.h"

using namespace shell_ui_test;
using namespace records_input;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDuc = school::classRunning + QStringLiteral("03");
// When desk A's save is stored, and when desk B's later saves are.
const QDateTime kFirstSave(school::schoolDay, QTime(10, 5, 7));
const QDateTime kLaterSave(school::schoolDay, QTime(10, 20, 0));

// The refusal the later save shows: what, who (name and staff code) and when the other save was stored.
QString refusal(const QString &what, const char *who, const QDateTime &when = kFirstSave)
{
    return what + u(" đã được ") + u(who) + u(" sửa lúc ") + when.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
        + u(" sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
}

// The office: desk A of the administrator (2010001, Quản Trị Viên) and desk B of the cashier (2010002, Lý Thị
// Thu) on one school, each with the records windows registered as the program registers them.
class Office
{
public:
    explicit Office(core::Engine engine)
        : school(engine)
        , a(school, QStringLiteral("ADMIN"), school::staffAdmin)
        , b(school, QStringLiteral("THUNGAN"), school::staffCashier)
    {
        if (!ok())
            return;
        for (Desk *desk : {&a, &b}) {
            // Room for every tool's caption: a child window opens as wide as the work area. The offscreen
            // platform fits a window into its screen when it first activates it, so the size comes after.
            wide = wide && desk->activate();
            desk->main().resize(3000, 860);
            QWidget *area = desk->main().mdiArea()->viewport();
            wide = wide && QTest::qWaitFor([area] { return area->width() > 2500; }, 30000);
            const auto students = recordtest::completeHooks(records::StudentWindowHooks {});
            EXPECT_TRUE(records::registerStudentWindows(desk->registry(), desk->main(), students).ok());
            const auto staff = recordtest::completeHooks(records::StaffWindowHooks {});
            EXPECT_TRUE(records::registerStaffWindows(desk->registry(), desk->main(), staff).ok());
            records::registerRecordsWindows(desk->registry(), desk->main());
            const auto cards = recordtest::completeHooks(records::CardWindowHooks {});
            EXPECT_TRUE(records::registerCardWindows(desk->registry(), desk->main(), cards).ok());
        }
    }
    ~Office()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<records::udeTieuThuc *>(w))
                w->close();
        }
    }
    bool ok() const { return school.ok() && a.ok() && b.ok() && wide; }

    // Runs the key on the desk as its menu does and gives the window it opened.
    template<typename W>
    W *open(Desk &desk, const char *key, const QString &unit = {}, const QString &unitName = {})
    {
        if (!desk.run(QString::fromLatin1(key), unit, unitName))
            return nullptr;
        QList<W *> all = desk.main().findChildren<W *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    QString stored(const QString &sql, const QString &key)
    {
        return school.scalarText(sql, {{QStringLiteral(":k"), key}});
    }
    QStringList shown() const
    {
        QStringList out;
        for (const auto &e : const_cast<Office *>(this)->school.messages().shown())
            out << e.text;
        return out;
    }

    SharedSchool school;
    Desk a;
    Desk b;
    bool wide = true;
};

// Brings a top-level window forward and waits until the keyboard goes to it.
bool activate(QWidget *window)
{
    window->raise();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 30000);
}

class SameRowsWindows : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(SameRowsWindows, StudentRegister)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    auto *wa = o.open<records::udeListHosoSV>(o.a, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    auto *wb = o.open<records::udeListHosoSV>(o.b, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_TRUE(wa && wb);
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    const int anh = ga.FindRow(school::studentAnh);
    const int binh = gb.FindRow(kBinh);
    const int name = ga.ColumnIndex(QStringLiteral("HoTen"));
    const int number = ga.ColumnIndex(QStringLiteral("masv"));
    ASSERT_TRUE(anh > 0 && binh > 0 && name > 0 && number > 0);
    const QString nameSql = QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :k");
    const QString numberSql = QStringLiteral("SELECT masv FROM udeHosoSV WHERE MaHS = :k");

    // A renames Ánh; B gives her another student number and renames Bình.
    ASSERT_TRUE(o.a.activate());
    typeIntoCell(ga, anh, name, u("Nguyễn Thị Ánh Hồng"));
    ASSERT_TRUE(o.b.activate());
    typeIntoCell(gb, anh, number, QStringLiteral("24901"));
    typeIntoCell(gb, binh, name, u("Trần Văn Bình An"));
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(o.a.activate());
        ASSERT_TRUE(clickTool(*wa, QStringLiteral("save")));
    }
    EXPECT_EQ(o.stored(nameSql, school::studentAnh), u("Nguyễn Thị Ánh Hồng"));
    ASSERT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();

    // B's save is refused whole, naming who and when; declined, what B typed stays on screen.
    ASSERT_TRUE(o.b.activate());
    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Hồ sơ Nguyễn Thị Ánh"), "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(o.stored(numberSql, school::studentAnh), QStringLiteral("24001"));
    EXPECT_EQ(o.stored(nameSql, kBinh), u("Trần Văn Bình"));
    EXPECT_EQ(gb.CellText(anh, number), QStringLiteral("24901"));
    EXPECT_EQ(gb.CellText(binh, name), u("Trần Văn Bình An"));
    EXPECT_TRUE(wb->changed());

    // Asked again, B has the rows read: A's name shows and B's typing is gone.
    o.school.messages().clear();
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown().size(), 2);
    EXPECT_EQ(gb.CellText(gb.FindRow(school::studentAnh), name), u("Nguyễn Thị Ánh Hồng"));
    EXPECT_EQ(gb.CellText(gb.FindRow(school::studentAnh), number), QStringLiteral("24001"));
    EXPECT_EQ(gb.CellText(gb.FindRow(kBinh), name), u("Trần Văn Bình"));
    EXPECT_FALSE(wb->changed());

    // Typed again over the rows read, B's save goes through, keeping A's name; and B's next save too.
    const core::ClockOverride later(kLaterSave, core::ClockMode::Stands);
    o.school.messages().clear();
    typeIntoCell(gb, gb.FindRow(school::studentAnh), number, QStringLiteral("24901"));
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    typeIntoCell(gb, gb.FindRow(school::studentAnh), number, QStringLiteral("24902"));
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.stored(numberSql, school::studentAnh), QStringLiteral("24902"));
    EXPECT_EQ(o.stored(nameSql, school::studentAnh), u("Nguyễn Thị Ánh Hồng"));

    // A's window still holds the row as A saved it: A's next change of Ánh is refused in turn, naming B.
    ASSERT_TRUE(o.a.activate());
    typeIntoCell(ga, anh, name, u("Nguyễn Thị Ánh"));
    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("save")));
    EXPECT_EQ(o.shown().value(0), refusal(u("Hồ sơ Nguyễn Thị Ánh"), "Lý Thị Thu (2010002)", kLaterSave));
    EXPECT_EQ(o.stored(nameSql, school::studentAnh), u("Nguyễn Thị Ánh Hồng"));
}

// A deletes Bình, ticked in a list read before B saved a change of Bình: refused whole, naming B and when; the
// other ticked student stays too. Declined, the list stays as read; agreed, it is read again and the delete goes.
TEST_P(SameRowsWindows, StudentRegisterDelete)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    auto *wa = o.open<records::udeListHosoSV>(o.a, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    auto *wb = o.open<records::udeListHosoSV>(o.b, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_TRUE(wa && wb);
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    const int name = gb.ColumnIndex(QStringLiteral("HoTen"));
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :k");
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(o.b.activate());
        typeIntoCell(gb, gb.FindRow(kBinh), name, u("Trần Văn Bình An"));
        ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    }
    ASSERT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(o.a.activate());
    clickRowTick(ga, ga.FindRow(kDuc));
    clickRowTick(ga, ga.FindRow(kBinh));
    ASSERT_TRUE(ga.RowChecked(ga.FindRow(kDuc)) && ga.RowChecked(ga.FindRow(kBinh)));
    o.school.messages().answerNext(true);   // delete the ticked records?
    o.school.messages().answerNext(false);  // read again?
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    const QString refused = u("Hồ sơ Trần Văn Bình An đã được Lý Thị Thu (2010002) sửa lúc ")
        + kFirstSave.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy")) + u(" sau khi máy này đọc dữ liệu, nên chưa xoá gì.");
    EXPECT_EQ(o.shown(), QStringList({u("Chắc chắn xóa những hồ sơ đang chọn?"), refused, core::reloadQuestion()}));
    EXPECT_EQ(o.stored(countSql, kBinh), QStringLiteral("1"));
    EXPECT_EQ(o.stored(countSql, kDuc), QStringLiteral("1"));
    EXPECT_EQ(ga.CellText(ga.FindRow(kBinh), name), u("Trần Văn Bình"));
    EXPECT_TRUE(ga.RowChecked(ga.FindRow(kBinh)));

    // Agreed, the list shows B's change; ticked again, Bình goes.
    o.school.messages().clear();
    o.school.messages().answerNext(true);
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(ga.CellText(ga.FindRow(kBinh), name), u("Trần Văn Bình An"));
    EXPECT_EQ(o.stored(countSql, kBinh), QStringLiteral("1"));
    o.school.messages().clear();
    clickRowTick(ga, ga.FindRow(kBinh));
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(o.shown(), QStringList({u("Chắc chắn xóa những hồ sơ đang chọn?")}));
    EXPECT_EQ(o.stored(countSql, kBinh), QStringLiteral("0"));
    EXPECT_EQ(o.stored(countSql, kDuc), QStringLiteral("1"));
}

// A deletes the cashier's record, ticked in a list read before B saved a change of it: refused, the record kept and
// shown as read; agreed to read again, the list shows B's change.
TEST_P(SameRowsWindows, StaffRegisterDelete)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    const QString leaver = QStringLiteral("2010009");
    ASSERT_TRUE(o.school.db()
                    .insert(QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), leaver}, {QStringLiteral("HoTen"), u("Người Nghỉ")}})
                    .ok());
    auto *wa = o.open<records::udeListHosoGV>(o.a, "ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    auto *wb = o.open<records::udeListHosoGV>(o.b, "ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_TRUE(wa && wb);
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    ASSERT_GT(gb.FindRow(leaver), 0);
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :k");
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(o.b.activate());
        typeIntoCell(gb, gb.FindRow(leaver), records::hosogv::ColHoten, u("Người Đã Nghỉ"));
        ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    }
    ASSERT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(o.a.activate());
    clickRowTick(ga, ga.FindRow(leaver));
    o.school.messages().answerNext(true);
    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(o.shown(), QStringList({u("Chắc chắn xóa hồ sơ đang chọn?"),
                                      u("Hồ sơ Người Đã Nghỉ đã được Lý Thị Thu (2010002) sửa lúc ")
                                          + kFirstSave.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
                                          + u(" sau khi máy này đọc dữ liệu, nên chưa xoá gì."),
                                      core::reloadQuestion()}));
    EXPECT_EQ(o.stored(countSql, leaver), QStringLiteral("1"));
    EXPECT_TRUE(ga.RowVisible(ga.FindRow(leaver)));
    EXPECT_EQ(ga.CellText(ga.FindRow(leaver), records::hosogv::ColHoten), u("Người Nghỉ"));

    o.school.messages().clear();
    o.school.messages().answerNext(true);
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(ga.CellText(ga.FindRow(leaver), records::hosogv::ColHoten), u("Người Đã Nghỉ"));
    o.school.messages().clear();
    clickRowTick(ga, ga.FindRow(leaver));
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(o.shown(), QStringList({u("Chắc chắn xóa hồ sơ đang chọn?")}));
    EXPECT_EQ(o.stored(countSql, leaver), QStringLiteral("0"));
}

TEST_P(SameRowsWindows, StaffRegister)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    auto *wa = o.open<records::udeListHosoGV>(o.a, "ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    auto *wb = o.open<records::udeListHosoGV>(o.b, "ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_TRUE(wa && wb);
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    const int cashier = ga.FindRow(school::staffCashier);
    const int admin = ga.FindRow(school::staffAdmin);
    const int email = ga.ColumnIndex(QStringLiteral("email"));
    ASSERT_TRUE(cashier > 0 && admin > 0 && email > 0);
    const QString emailSql = QStringLiteral("SELECT email FROM udeHosoGV WHERE mahs = :k");
    const QString nameSql = QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :k");

    // A gives the cashier another address; B renames her and gives the administrator an address.
    ASSERT_TRUE(o.a.activate());
    typeIntoCell(ga, cashier, email, QStringLiteral("thu@truong.edu.vn"));
    ASSERT_TRUE(o.b.activate());
    typeIntoCell(gb, cashier, records::hosogv::ColHoten, u("Lý Thị Thu Hà"));
    typeIntoCell(gb, admin, email, QStringLiteral("qtv@truong.edu.vn"));
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(clickTool(*wa, QStringLiteral("save")));
    }
    EXPECT_EQ(o.stored(emailSql, school::staffCashier), QStringLiteral("thu@truong.edu.vn"));

    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Hồ sơ Lý Thị Thu Hà"), "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(o.stored(nameSql, school::staffCashier), u("Lý Thị Thu"));
    EXPECT_EQ(o.stored(emailSql, school::staffAdmin), QStringLiteral("<null>"));
    EXPECT_EQ(gb.CellText(cashier, records::hosogv::ColHoten), u("Lý Thị Thu Hà"));
    EXPECT_EQ(gb.CellText(admin, email), QStringLiteral("qtv@truong.edu.vn"));

    o.school.messages().clear();
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(gb.CellText(gb.FindRow(school::staffCashier), records::hosogv::ColHoten), u("Lý Thị Thu"));
    EXPECT_EQ(gb.CellText(gb.FindRow(school::staffCashier), email), QStringLiteral("thu@truong.edu.vn"));
    EXPECT_EQ(gb.CellText(gb.FindRow(school::staffAdmin), email), QString());

    // Typed again, B's save keeps A's address beside B's name.
    o.school.messages().clear();
    typeIntoCell(gb, gb.FindRow(school::staffCashier), records::hosogv::ColHoten, u("Lý Thị Thu Hà"));
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.stored(nameSql, school::staffCashier), u("Lý Thị Thu Hà"));
    EXPECT_EQ(o.stored(emailSql, school::staffCashier), QStringLiteral("thu@truong.edu.vn"));
}

TEST_P(SameRowsWindows, CodeCatalogue)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    // "dp_ma" offers the stock items alone and loads them at once.
    auto *wa = o.open<records::udeTieuThuc>(o.a, "dp_ma");
    auto *wb = o.open<records::udeTieuThuc>(o.b, "dp_ma");
    ASSERT_TRUE(wa && wb && wa != wb);
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    auto rowOf = [](grid::Sheet &g, const char *code) {
        for (int r = 1; r <= g.Rows(); ++r) {
            if (g.CellText(r, records::CatalogueView::ColMa) == QLatin1String(code))
                return r;
        }
        return 0;
    };
    const int shirt = rowOf(ga, "VU01");
    const int trousers = rowOf(gb, "VU02");
    ASSERT_TRUE(shirt > 0 && trousers > 0);
    const QString nameSql = QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :k");
    const QString priceSql = QStringLiteral("SELECT trongso FROM udeTieuthuc WHERE ma = :k");

    // A renames the shirt; B prices it anew and renames the trousers.
    ASSERT_TRUE(activate(wa));
    typeIntoCell(ga, shirt, records::CatalogueView::ColTen, u("Áo sơ mi trắng"));
    ASSERT_TRUE(activate(wb));
    typeIntoCell(gb, shirt, records::CatalogueView::ColTrongSo, QStringLiteral("85000"));
    typeIntoCell(gb, trousers, records::CatalogueView::ColTen, u("Quần âu xanh"));
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        QTest::mouseClick(wa->button(records::udeTieuThuc::Save), Qt::LeftButton);
    }
    EXPECT_EQ(o.stored(nameSql, QStringLiteral("VU01")), u("Áo sơ mi trắng"));

    o.school.messages().answerNext(false);
    QTest::mouseClick(wb->button(records::udeTieuThuc::Save), Qt::LeftButton);
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Mã VU01 (Áo sơ mi)"), "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(o.stored(priceSql, QStringLiteral("VU01")).toDouble(), 80000);
    EXPECT_EQ(o.stored(nameSql, QStringLiteral("VU02")), u("Quần âu"));
    EXPECT_EQ(gb.CellValue(shirt, records::CatalogueView::ColTrongSo), 85000);
    EXPECT_EQ(gb.CellText(trousers, records::CatalogueView::ColTen), u("Quần âu xanh"));
    EXPECT_TRUE(wb->changed());

    o.school.messages().clear();
    o.school.messages().answerNext(true);
    QTest::mouseClick(wb->button(records::udeTieuThuc::Save), Qt::LeftButton);
    EXPECT_EQ(gb.CellText(rowOf(gb, "VU01"), records::CatalogueView::ColTen), u("Áo sơ mi trắng"));
    EXPECT_EQ(gb.CellValue(rowOf(gb, "VU01"), records::CatalogueView::ColTrongSo), 80000);
    EXPECT_EQ(gb.CellText(rowOf(gb, "VU02"), records::CatalogueView::ColTen), u("Quần âu"));
    EXPECT_FALSE(wb->changed());

    // Typed again, B's price is stored beside A's name, and B's next save goes through too.
    o.school.messages().clear();
    typeIntoCell(gb, rowOf(gb, "VU01"), records::CatalogueView::ColTrongSo, QStringLiteral("85000"));
    QTest::mouseClick(wb->button(records::udeTieuThuc::Save), Qt::LeftButton);
    typeIntoCell(gb, rowOf(gb, "VU02"), records::CatalogueView::ColTen, u("Quần âu xanh"));
    QTest::mouseClick(wb->button(records::udeTieuThuc::Save), Qt::LeftButton);
    EXPECT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.stored(priceSql, QStringLiteral("VU01")).toDouble(), 85000);
    EXPECT_EQ(o.stored(nameSql, QStringLiteral("VU01")), u("Áo sơ mi trắng"));
    EXPECT_EQ(o.stored(nameSql, QStringLiteral("VU02")), u("Quần âu xanh"));
}

TEST_P(SameRowsWindows, DiscountList)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    // The list reads the class chosen in the tree.
    ASSERT_TRUE(o.a.activate());
    ASSERT_TRUE(o.a.clickNode(QStringLiteral("lo") + school::classRunning));
    ASSERT_TRUE(o.b.activate());
    ASSERT_TRUE(o.b.clickNode(QStringLiteral("lo") + school::classRunning));
    auto *wa = o.open<records::UdeListUuTien>(o.a, "ql_uutien", school::classRunning, u("Lớp CNTT 24A"));
    auto *wb = o.open<records::UdeListUuTien>(o.b, "ql_uutien", school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_TRUE(wa && wb && wa != wb);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("refresh")));
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("refresh")));
    grid::Sheet &ga = wa->grid();
    grid::Sheet &gb = wb->grid();
    const int anh = ga.FindRow(school::studentAnh);
    const int binh = ga.FindRow(kBinh);
    const int duc = ga.FindRow(kDuc);
    const int do01 = ga.ColumnIndex(QStringLiteral("DO01"));
    const int do02 = ga.ColumnIndex(QStringLiteral("DO02"));
    ASSERT_TRUE(anh > 0 && binh > 0 && duc > 0 && do01 > 0 && do02 > 0);
    const QString groupSql = QStringLiteral("SELECT Doituong FROM udemiengiam WHERE mahs = :k AND HocKy = 1");

    // A ticks Bình's and Ánh's groups; B ticks another group for Bình, and one for Đức.
    ASSERT_TRUE(o.a.activate());
    clickCell(ga, binh, do01);
    clickCell(ga, anh, do02);
    ASSERT_TRUE(o.b.activate());
    clickCell(gb, binh, do02);
    clickCell(gb, duc, do02);
    ASSERT_EQ(gb.CellText(duc, do02), QStringLiteral("1"));
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(clickTool(*wa, QStringLiteral("save")));
    }
    EXPECT_EQ(o.stored(groupSql, kBinh), QStringLiteral("DO01"));
    EXPECT_EQ(o.stored(groupSql, school::studentAnh), QStringLiteral("DO02"));

    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Miễn giảm học kỳ 1 của Trần Văn Bình"), "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(o.stored(groupSql, kBinh), QStringLiteral("DO01"));
    EXPECT_EQ(o.stored(groupSql, kDuc), QStringLiteral("<null>"));
    EXPECT_EQ(gb.CellText(binh, do02), QStringLiteral("1"));
    EXPECT_EQ(gb.CellText(duc, do02), QStringLiteral("1"));

    o.school.messages().clear();
    o.school.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(gb.CellText(gb.FindRow(kBinh), do01), QStringLiteral("1"));
    EXPECT_EQ(gb.CellText(gb.FindRow(school::studentAnh), do02), QStringLiteral("1"));
    EXPECT_EQ(gb.CellText(gb.FindRow(kDuc), do02), QString());

    // Ticked again, Đức's group is stored and the groups A saved for the others stay.
    o.school.messages().clear();
    clickCell(gb, gb.FindRow(kDuc), do02);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.stored(groupSql, kDuc), QStringLiteral("DO02"));
    EXPECT_EQ(o.stored(groupSql, kBinh), QStringLiteral("DO01"));
    EXPECT_EQ(o.stored(groupSql, school::studentAnh), QStringLiteral("DO02"));

    // A's list, saved by A, takes A's next change of Ánh; Đức, whom A did not touch, keeps B's group.
    ASSERT_TRUE(o.a.activate());
    typeIntoCell(ga, anh, records::uutien::DiscountListView(ga.model()).noteColumn(), u("Sổ hộ nghèo"));
    o.school.messages().clear();
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("save")));
    EXPECT_TRUE(o.shown().isEmpty()) << o.shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.stored(QStringLiteral("SELECT Ghichu FROM udemiengiam WHERE mahs = :k AND HocKy = 1"),
                       school::studentAnh),
              u("Sổ hộ nghèo"));
    EXPECT_EQ(o.stored(groupSql, kDuc), QStringLiteral("DO02"));
}

// A moves a student into another class while B's register of the old class has the student open: the move
// renames the record (and every row holding the code) as A's write, so B's later save of the student is refused
// naming A and when, and B's typing stays.
TEST_P(SameRowsWindows, AStudentMovedMeanwhileIsNotWrittenBack)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    QStringList basket;
    records::StudentWindowHooks hooks;
    hooks.addClipHS = [&basket](const QString &code, bool) {
        if (!basket.contains(code))
            basket << code;
    };
    hooks.basket = [&basket] { return &basket; };
    ASSERT_TRUE(
        records::registerStudentWindows(o.a.registry(), o.a.main(), recordtest::completeHooks(hooks))
            .ok());
    auto *wb = o.open<records::udeListHosoSV>(o.b, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    auto *wa = o.open<records::udeListHosoSV>(o.a, "ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_TRUE(wa && wb);
    const int binh = wa->grid().FindRow(kBinh);
    const int number = wb->grid().ColumnIndex(QStringLiteral("masv"));
    ASSERT_TRUE(binh > 0 && number > 0);

    // A puts Bình into the basket and moves the basket into the other class of the major.
    ASSERT_TRUE(o.a.activate());
    clickRowTick(wa->grid(), binh);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("clipsel")));
    ASSERT_EQ(basket, QStringList {kBinh});
    auto *target = o.open<records::udeListHosoSV>(o.a, "ql_sv", school::classNullEnd, u("Lớp CNTT 24B"));
    ASSERT_NE(target, nullptr);
    o.school.messages().answerNext(true);
    o.school.messages().answerNext(true);
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(clickTool(*target, QStringLiteral("clipmove")));
    }
    const QString moved =
        o.stored(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE masv = :k"), QStringLiteral("24002"));
    ASSERT_TRUE(moved.startsWith(school::classNullEnd)) << moved.toStdString();

    // B, who read Bình before the move, gives a new student number: refused naming A's move.
    o.school.messages().clear();
    ASSERT_TRUE(o.b.activate());
    typeIntoCell(wb->grid(), binh, number, QStringLiteral("24902"));
    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Hồ sơ Trần Văn Bình"), "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(wb->grid().CellText(binh, number), QStringLiteral("24902"));
    EXPECT_EQ(o.stored(QStringLiteral("SELECT masv FROM udeHosoSV WHERE MaHS = :k"), moved), QStringLiteral("24002"));
    EXPECT_EQ(o.stored(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :k"), kBinh), QStringLiteral("0"));
}

// The same for a staff member moved into another unit while B's register of the old unit has the record open.
TEST_P(SameRowsWindows, AStaffMemberMovedMeanwhileIsNotWrittenBack)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    QStringList basket;
    records::StaffWindowHooks hooks;
    hooks.addClipGV = [&basket](const QString &code, bool) {
        if (!basket.contains(code))
            basket << code;
    };
    hooks.basket = [&basket] { return &basket; };
    ASSERT_TRUE(records::registerStaffWindows(o.a.registry(), o.a.main(), recordtest::completeHooks(hooks)).ok());
    auto *wb = o.open<records::udeListHosoGV>(o.b, "ql_canbo", school::unitIT, u("Khoa Công nghệ thông tin"));
    auto *wa = o.open<records::udeListHosoGV>(o.a, "ql_canbo", school::unitIT, u("Khoa Công nghệ thông tin"));
    ASSERT_TRUE(wa && wb);
    const int teacher = wa->grid().FindRow(school::staffTeacher);
    const int email = wb->grid().ColumnIndex(QStringLiteral("email"));
    ASSERT_TRUE(teacher > 0 && email > 0);
    const QString teacherName =
        o.stored(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :k"), school::staffTeacher);

    ASSERT_TRUE(o.a.activate());
    clickRowTick(wa->grid(), teacher);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("clipsel")));
    ASSERT_EQ(basket, QStringList {school::staffTeacher});
    auto *target = o.open<records::udeListHosoGV>(o.a, "ql_canbo", school::unitEconomy, u("Khoa Kinh tế"));
    ASSERT_NE(target, nullptr);
    o.school.messages().answerNext(true);
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(clickTool(*target, QStringLiteral("clipmove")));
    }
    EXPECT_EQ(o.stored(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :k"), school::staffTeacher),
              QStringLiteral("0"));

    o.school.messages().clear();
    ASSERT_TRUE(o.b.activate());
    typeIntoCell(wb->grid(), teacher, email, QStringLiteral("gv@truong.edu.vn"));
    o.school.messages().answerNext(false);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("save")));
    EXPECT_EQ(o.shown(), QStringList({refusal(u("Hồ sơ ") + teacherName, "Quản Trị Viên (2010001)"),
                                      core::reloadQuestion()}));
    EXPECT_EQ(wb->grid().CellText(teacher, email), QStringLiteral("gv@truong.edu.vn"));
    EXPECT_EQ(o.stored(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE email = :k"),
                       QStringLiteral("gv@truong.edu.vn")),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SameRowsWindows, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
