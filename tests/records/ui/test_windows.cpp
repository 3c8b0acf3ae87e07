#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/tenviet.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/catalogueview.h"
#include "records/classlist.h"
#include "records/ui/classlistview.h"
#include "records/fieldmetadata.h"
#include "records/ui/fieldformatview.h"
#include "records/ui/addresseditor.h"
#include "records/ui/recordswindows.h"
#include "records/ui/udeFormat.h"
#include "records/ui/udeListLop.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a picture of the widget under $TAMIVO_ARTIFACTS when that is set.
void keepScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name)) << name.toStdString();
}

// The main window over the small school with the records windows registered.
class Session
{
public:
    explicit Session(core::Engine engine)
        : env(engine)
    {
        if (!env.ok())
            return;
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        records::registerRecordsWindows(env.registry(), *main);
    }
    ~Session()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<records::udeTieuThuc *>(w))
                w->close();
        }
        main.reset();
        flushDeletes();
    }

    bool run(const QString &key, const QString &unitCode = {}, const QString &unitName = {})
    {
        const shell::CommandHandler *handler = env.registry().find(key);
        if (!handler)
            return false;
        shell::CommandContext context;
        context.key = key;
        context.rights = 15;
        context.unitCode = unitCode;
        context.unitName = unitName;
        return (*handler)(context).ok();
    }

    template<typename W>
    W *top() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    template<typename W>
    W *child() const
    {
        return main ? main->findChild<W *>() : nullptr;
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

} // namespace

class RecordsWindowsTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(RecordsWindowsTest, CatalogueOfFeeItems)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("hp_kt")));
    auto *window = s.top<records::udeTieuThuc>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u("Danh mục tiêu thức"));
    EXPECT_EQ(window->kindCombo().ListCount(), 2);  // TO and DO of "TO,DO,H1,TX,AN"
    EXPECT_TRUE(window->currentKind().isEmpty());    // nothing loads until a kind is chosen
    ASSERT_TRUE(window->chooseKind(QStringLiteral("TO")));
    grid::Sheet &grid = window->grid();
    EXPECT_EQ(grid.Rows(), 5);  // four items and the blank row new items are typed into
    EXPECT_TRUE(window->button(records::udeTieuThuc::Help)->isVisibleTo(window));
    EXPECT_FALSE(window->button(records::udeTieuThuc::PrintCodes)->isVisibleTo(window));
    window->resize(980, 420);
    keepScreenshot(*window, QStringLiteral("catalogue_TO.png"));

    // A new row with a name gets its code and is stored by "Lưu".
    grid.setCellText(5, records::CatalogueView::ColTen, u("Bảo hiểm y tế"));
    window->clickButton(records::udeTieuThuc::Save);
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO04'")).value().toString(),
              u("Bảo hiểm y tế"));
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(s.env.logLines(u("Danh mục tiêu thức -> Các khoản thu học phí -> Lưu")), 1);

    // A second command brings the same window forward with its kinds unchanged.
    ASSERT_TRUE(s.run(QStringLiteral("dp_ma")));
    EXPECT_EQ(s.top<records::udeTieuThuc>(), window);
    EXPECT_EQ(window->kindCombo().ListCount(), 2);
}

TEST_P(RecordsWindowsTest, CatalogueOfStockItemsLoadsAtOnce)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("dp_ma")));
    auto *window = s.top<records::udeTieuThuc>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->currentKind(), QStringLiteral("VU"));
    EXPECT_EQ(window->grid().Rows(), 3);
    EXPECT_TRUE(window->button(records::udeTieuThuc::PrintCodes)->isVisibleTo(window));

    // Unsaved changes are offered for saving on close; No closes without saving.
    window->grid().setCellText(1, records::CatalogueView::ColTen, u("Áo"));
    window->clickButton(records::udeTieuThuc::MakeCodes);
    s.env.messages().answerNext(false);
    window->grid().commitEdit(2, records::CatalogueView::ColTen, u("Quần"));
    EXPECT_TRUE(window->changed());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(s.env.messages().lastText(), u("Dữ liệu có thay đổi. Có lưu lại hay không ?"));
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'VU02'")).value().toString(),
              u("Quần âu"));
}

TEST_P(RecordsWindowsTest, CatalogueTakesNewItemsInABlankRowByKeys)
{
    using namespace records_input;
    using records::CatalogueView::ColMa;
    using records::CatalogueView::ColTen;
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("dp_ma")));
    auto *window = s.top<records::udeTieuThuc>();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    grid::Sheet &grid = window->grid();
    // The two stock items and a blank row under them.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_TRUE(grid.CellText(3, ColMa).isEmpty() && grid.CellText(3, ColTen).isEmpty());

    // A name typed into the blank row: a new blank row follows it, and "Tạo mã" gives the item its code.
    typeIntoCell(grid, 3, ColTen, u("Mũ"));
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.CellText(3, ColTen), u("Mũ"));
    EXPECT_TRUE(grid.CellText(4, ColTen).isEmpty());
    QTest::mouseClick(window->button(records::udeTieuThuc::MakeCodes), Qt::LeftButton);
    EXPECT_EQ(grid.CellText(3, ColMa), QStringLiteral("VU03"));
    EXPECT_EQ(grid.Rows(), 4);

    // Down on the blank last row stays there; Insert puts a blank row in at the cursor.
    clickCell(grid, 4, ColTen);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Row(), 4);
    clickCell(grid, 1, ColTen);
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(grid.CellText(1, ColTen).isEmpty());
    EXPECT_EQ(grid.CellText(2, ColMa), QStringLiteral("VU01"));
    typeIntoCell(grid, 1, ColTen, u("Khăn quàng"));

    QTest::mouseClick(window->button(records::udeTieuThuc::Save), Qt::LeftButton);
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'VU03'")).value().toString(),
              u("Mũ"));
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT stt FROM udeTieuthuc WHERE ten = :t"),
                                {{QStringLiteral(":t"), u("Khăn quàng")}})
                  .value()
                  .toInt(),
              1);
    // Read again: four items and the blank row.
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_TRUE(grid.CellText(5, ColTen).isEmpty());
    window->resize(900, 420);
    keepScreenshot(*window, QStringLiteral("catalogue_blank_row.png"));
}

// Items saved in one catalogue window show in another open on the same kind, read by nobody's hand; a window's
// own save reads it once, not again when the save is announced.
TEST_P(RecordsWindowsTest, CatalogueItemsSavedInAnotherWindowShowWithoutAReload)
{
    using namespace records_input;
    using records::CatalogueView;
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("dp_ma")));
    auto *first = s.top<records::udeTieuThuc>();
    ASSERT_NE(first, nullptr);
    // A second window of the program on the stock items, as another command of the main window would keep one.
    auto *second = new records::udeTieuThuc(*s.main, s.main.get());
    second->setVChucNang(QStringLiteral("VU"));
    second->setRights(15, true);
    second->loadWindow();
    second->move(first->geometry().topRight());
    second->show();
    auto rowHolding = [](grid::Sheet &sheet, const QString &name) {
        for (int row = 1; row <= sheet.Rows(); ++row) {
            if (sheet.CellText(row, CatalogueView::ColTen) == name)
                return row;
        }
        return 0;
    };
    auto typeNewItem = [](records::udeTieuThuc &window, const QString &name) {
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(waitFor([&window] { return QApplication::activeWindow() == &window; }, 30000));
        typeIntoCell(window.grid(), window.grid().Rows(), CatalogueView::ColTen, name);
        QTest::mouseClick(window.button(records::udeTieuThuc::Save), Qt::LeftButton);
    };
    const int firstLoads = first->loads();
    const int secondLoads = second->loads();

    // Saved in the second window: the first shows it.
    typeNewItem(*second, u("Mũ"));
    ASSERT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_GT(rowHolding(second->grid(), u("Mũ")), 0);
    EXPECT_TRUE(waitFor([&] { return rowHolding(first->grid(), u("Mũ")) > 0; }, 30000));

    // Saved in the first: the second shows it, and the first read itself once for its save and once for the
    // second's, never for its own announcement.
    typeNewItem(*first, u("Khăn quàng"));
    EXPECT_TRUE(waitFor([&] { return rowHolding(second->grid(), u("Khăn quàng")) > 0; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(first->loads(), firstLoads + 2);
    EXPECT_EQ(second->loads(), secondLoads + 2);

    // A window holding typed items it has not saved keeps them when another saves.
    second->raise();
    second->activateWindow();
    ASSERT_TRUE(waitFor([second] { return QApplication::activeWindow() == second; }, 30000));
    typeIntoCell(second->grid(), second->grid().Rows(), CatalogueView::ColTen, u("Cặp"));
    ASSERT_TRUE(second->changed());
    typeNewItem(*first, u("Áo khoác"));
    ASSERT_TRUE(waitFor([&] { return first->loads() == firstLoads + 3; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_GT(rowHolding(second->grid(), u("Cặp")), 0);
    EXPECT_EQ(rowHolding(second->grid(), u("Áo khoác")), 0);
    EXPECT_EQ(second->loads(), secondLoads + 2);
    s.env.messages().answerNext(false);
}

TEST_P(RecordsWindowsTest, ClassListOfAMajor)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("ql_loplist"), school::majorIT, u("Công nghệ thông tin")));
    auto *form = s.child<records::udeListLop>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->captionBarText(), u("10101: Công nghệ thông tin"));
    grid::Sheet &grid = form->grid();
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_FALSE(grid.RowVisible(1));  // the finished class is hidden while the box is ticked
    if (QMdiSubWindow *sub = form->subWindow())
        sub->showMaximized();
    QCoreApplication::processEvents();
    keepScreenshot(*form, QStringLiteral("classlist_10101.png"));

    // A new class from year and letter, saved: the tree gets its node under the major.
    form->yearCombo().SelectByKey(QStringLiteral("2025"));
    form->letterBox().setText(QStringLiteral("C"));
    form->clickButton(records::udeListLop::Add);
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.CellText(4, records::classlist::ColMaLop), QStringLiteral("1010125C11"));
    grid.setCellText(4, records::classlist::ColTenLop, QStringLiteral("CNTT K25C"));
    ASSERT_TRUE(form->SaveLopList());
    // The tree reads its classes again once the save is announced.
    QTreeWidgetItem *node = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (node = s.main->tree()->findNode(QStringLiteral("lo1010125C11"))) != nullptr; }, 30000));
    EXPECT_EQ(node->text(0), QStringLiteral("CNTT K25C"));
    EXPECT_EQ(node->parent()->data(0, Qt::UserRole).toString(), QStringLiteral("ko10101"));
    EXPECT_EQ(s.env.logLines(u("10101: Công nghệ thông tin -> Danh sách lớp -> Lưu")), 1);

    // The same code again is refused; so is a blank letter.
    form->clickButton(records::udeListLop::Add);
    EXPECT_EQ(s.env.messages().lastText(), u("Mã lớp này đã có"));
    form->letterBox().clear();
    form->clickButton(records::udeListLop::Add);
    EXPECT_EQ(s.env.messages().lastText(), u("Chưa đủ thông tin để xác lập mã lớp"));

    // Deleting the new (empty) class removes its row and its node.
    grid.setRow(4);
    s.env.messages().answerNext(true);
    form->clickButton(records::udeListLop::Delete);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = '1010125C11'")).value().toInt(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.main->tree()->findNode(QStringLiteral("lo1010125C11")); }, 30000));
}

// A class with a student whose fees were taken is not deleted: after the question the refusal names the
// student, once, and the class stays in the list.
TEST_P(RecordsWindowsTest, DeletingAClassWithFeesTakenIsRefusedOnce)
{
    using namespace records_input;
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.env.db()
                    .insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("dot"), 9},
                                                          {QStringLiteral("nam"), 2024}, {QStringLiteral("sotien"), 100}})
                    .ok());
    ASSERT_TRUE(s.run(QStringLiteral("ql_loplist"), school::majorIT, u("Công nghệ thông tin")));
    auto *form = s.child<records::udeListLop>();
    ASSERT_NE(form, nullptr);
    if (QMdiSubWindow *sub = form->subWindow())
        sub->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &grid = form->grid();
    const int row = grid.FindRow(school::classRunning);
    ASSERT_GT(row, 0);
    const int rows = grid.Rows();
    clickCell(grid, row, records::classlist::ColTenLop);
    ASSERT_EQ(grid.Row(), row);

    s.env.messages().clear();
    s.env.messages().answerNext(true);
    QTest::mouseClick(form->button(records::udeListLop::Delete), Qt::LeftButton);
    QStringList shown;
    for (const core::MessageRecorder::Entry &e : s.env.messages().shown())
        shown << e.text;
    EXPECT_EQ(shown, (QStringList {u("Nếu xáo lớp này, toàn bộ học sinh hiện có trong lớp\nvà các thông tin liên quan sẽ bị "
                                     "xóa.\nChắc chắn chưa?"),
                                   u("Đã thu học phí cho hồ sơ: Nguyễn Thị Ánh. Nên không thể xoá được")}));
    EXPECT_EQ(grid.Rows(), rows);
    EXPECT_EQ(s.env.db()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), school::classRunning}})
                  .value()
                  .toInt(),
              1);
}

TEST_P(RecordsWindowsTest, XongClosesTheClassListWithItsFrame)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    QMdiArea *area = s.main->findChild<QMdiArea *>();
    ASSERT_NE(area, nullptr);
    const qsizetype before = area->subWindowList().size();
    ASSERT_TRUE(s.run(QStringLiteral("ql_loplist"), school::majorIT, u("Công nghệ thông tin")));
    auto *form = s.child<records::udeListLop>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(area->subWindowList().size(), before + 1);
    QPushButton *xong = form->findChild<QPushButton *>(QStringLiteral("Cmd%1").arg(records::udeListLop::Close));
    ASSERT_NE(xong, nullptr);
    EXPECT_EQ(xong->text(), u("&Xong"));
    QTest::mouseClick(xong, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->subWindowList().size() == before; }, 3000));
    EXPECT_EQ(s.child<records::udeListLop>(), nullptr);
}

TEST_P(RecordsWindowsTest, FieldMetadataWindow)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.run(QStringLiteral("sys_format")));
    auto *form = s.child<records::udeFormat>();
    ASSERT_NE(form, nullptr);
    EXPECT_GT(form->grid().Rows(), 5);
    EXPECT_FALSE(form->userFrame()->isVisibleTo(form));
    form->grid().setCellText(1, records::FieldFormatView::ColTenGoi, u("Hồ sơ học sinh"));
    EXPECT_TRUE(form->RunToolBar(QStringLiteral("save"), false, u("Lưu định dạng")).ok());
    form->chooseMode(true);
    EXPECT_TRUE(form->userFrame()->isVisibleTo(form));
    EXPECT_GT(form->userCombo().ListCount(), 1);
    form->chooseTable(records::fieldmeta::Table::Staff);
    EXPECT_FALSE(form->grid().ColumnVisible(records::FieldFormatView::ColHocPhi));
}

TEST_P(RecordsWindowsTest, StaffListsFollowTheNameKeysAsPlainText)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // The keys of the given names Hằng and Hà differ in "a?" against "a3": the database's own collation (an
    // ICU one on the test server) ranks the punctuation first, plain text order the digit.
    for (const auto &[code, name, account] : {std::tuple{"1010002", "Nguyễn Thị Hằng", "HANG"},
                                              std::tuple{"1010003", "Trần Thu Hà", "HA"}}) {
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeHosoGV"),
                                      {{QStringLiteral("mahs"), QString::fromLatin1(code)}, {QStringLiteral("HoTen"), u(name)},
                                       {QStringLiteral("account"), QString::fromLatin1(account)},
                                       {QStringLiteral("tenViet"), core::TenVietKey(u(name))}})
                        .ok());
    }
    ASSERT_TRUE(s.run(QStringLiteral("sys_format")));
    auto *form = s.child<records::udeFormat>();
    ASSERT_NE(form, nullptr);
    const int ha = form->userCombo().FindKey(QStringLiteral("1010003"));
    const int hang = form->userCombo().FindKey(QStringLiteral("1010002"));
    ASSERT_GT(ha, 0);
    EXPECT_LT(ha, hang);
}

TEST_P(RecordsWindowsTest, AddressEditorWritesTextAndCode)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    QWidget host;
    host.resize(700, 500);
    auto *grid = new grid::Sheet(&host);
    grid->resize(700, 500);
    grid->AddColumn(QStringLiteral("DiaChi"), u("Địa chỉ"), grid::HeaderCentre, grid::AlignLeft, -1, 300);
    grid->AddRow();
    host.show();
    grid->setRow(1);
    grid->setCol(1);
    records::AddressEditor editor(s.env.db(), &host);
    editor.fillProvinces();
    editor.HienKhungDiaChi(*grid);
    editor.TachDiaChi(u("Số: 5, Lê Lợi, Phường Bến Nghé, Quận 1, Thành Phố Hồ Chí Minh"));
    EXPECT_EQ(editor.houseNumber().text(), QStringLiteral("5"));
    EXPECT_EQ(editor.wards().SelectedKey(), QStringLiteral("791010"));
    EXPECT_EQ(editor.codeLabel().text(), QStringLiteral("791010"));
    editor.accept();
    EXPECT_EQ(grid->CellText(1, 1), u("Số: 5, Lê Lợi, Phường Bến Nghé, Quận 1, Thành Phố Hồ Chí Minh"));
    EXPECT_EQ(grid->CellKey(1, 1), QStringLiteral("791010"));
    EXPECT_EQ(s.env.config(QStringLiteral("diachitinh")), QStringLiteral("79"));

    // An address naming no known province preselects the last accepted one.
    editor.TachDiaChi(u(" Đường X, , , Nơi Khác"));
    EXPECT_EQ(editor.provinces().SelectedKey(), QStringLiteral("79"));
    EXPECT_EQ(editor.houseNumber().text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordsWindowsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

