/*
 * Drives the clipboard import window as a user would, once for each database engine the test
 * support offers. The fixture supplies a database, a settings file and a destination sheet; a test
 * loads text into the preview, maps preview columns to destination keys and clicks update.
 * Questions are answered by the message recorder, so an answer has to be set before the click that
 * asks. Column mappings are remembered in the database, the tick boxes in the settings file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kStaff = QStringLiteral("0010001");

class ClipImportWindowTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        // The settings file lives in a temporary folder made for this test, so options saved by
        // one test do not reach another.
        ini = dir.path() + QStringLiteral("/Tamivo.ini");
        dest = std::make_unique<grid::Sheet>();
        grid::SheetModel &g = dest->model();
        g.AddColumn(QStringLiteral("mahs"), u("Mã HS"));
        g.AddColumn(QStringLiteral("HoTen"), u("Họ tên"));
        // The false at the end hides this column. It is there to be left out: of three destination
        // columns the mapping list may offer two.
        g.AddColumn(QStringLiteral("an"), u("Ẩn"), grid::HeaderCentre, grid::AlignLeft, -1, 80, false);
        // The layout name becomes part of the name under which a column mapping is saved.
        g.setLayoutName(QStringLiteral("dshs"));
        for (const char *code : {"A1", "A2", "A3"}) {
            const int r = g.AddRow();
            g.setCellText(r, 1, QString::fromLatin1(code));
        }
    }

    std::unique_ptr<grid::tmClipImport> open()
    {
        auto w = std::make_unique<grid::tmClipImport>(grid::tmClipImport::Context {&t->db(), nullptr, kStaff, ini});
        // The unique_ptr owns the window. If closing deleted it too, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDestinSheet(dest.get());
        return w;
    }

    // The window made by open() works on this database and on dest through pointers. Tests hold it
    // in a local variable, which is destroyed before the fixture's members are.
    std::unique_ptr<TestDatabase> t;
    QTemporaryDir dir;
    QString ini;
    std::unique_ptr<grid::Sheet> dest;
    core::MessageRecorder messages;
};

TEST_P(ClipImportWindowTest, PositionalPasteKeepsTheMappingPerStaffCode)
{
    auto w = open();
    // Only shown destination columns are offered.
    ASSERT_EQ(w->mappingCombo().ListCount(), 2);
    EXPECT_TRUE(w->startAtRowOne().isChecked());
    EXPECT_FALSE(w->matchByCode().isChecked());

    w->loadText(u("x\tNguyễn An\r\ny\tTrần Bình\r\n"));
    // No column is mapped yet, so the click ends in a message and the destination is not touched.
    w->button(u("Cập nhật"))->click();
    EXPECT_EQ(messages.lastText(), u("Chưa xác định các cột để cập nhật dữ liệu - (Dòng 1)"));

    // The destination's key is "HoTen": keys are matched without regard to case, and the mapping
    // row then shows that column's header.
    w->mapColumn(2, QStringLiteral("HOTEN"));
    EXPECT_EQ(w->preview().model().CellText(1, 2), u("Họ tên"));
    messages.answerNext(false);
    w->clickCapNhat();
    EXPECT_EQ(dest->model().CellText(1, 2), QString()) << "No leaves the destination alone";
    messages.answerNext(true);
    w->clickCapNhat();
    EXPECT_EQ(dest->model().CellText(1, 2), u("Nguyễn An"));
    EXPECT_EQ(dest->model().CellText(2, 2), u("Trần Bình"));
    EXPECT_EQ(dest->model().Rows(), 3) << "the final line break made no row";

    core::Config config(t->db(), kStaff);
    // The name is "clip", the staff code, the layout name and the preview column run together:
    // clip + 0010001 + dshs + 2. The value is the key as it was given to mapColumn.
    EXPECT_EQ(config.GetConfigShared(QStringLiteral("clip0010001dshs2"), {}).value(), QStringLiteral("HOTEN"));

    // A new window restores it when asked to.
    auto again = open();
    again->loadText(u("a\tb\n"));
    // Loading text restores nothing by itself; the saved mapping is applied when the box is
    // ticked. Column 1 was never mapped and keeps its prompt.
    EXPECT_TRUE(again->preview().model().CellKey(1, 2).isEmpty());
    again->restoreLast().setChecked(true);
    EXPECT_EQ(again->preview().model().CellKey(1, 2), QStringLiteral("HOTEN"));
    EXPECT_EQ(again->preview().model().CellText(1, 2), u("Họ tên"));
    EXPECT_EQ(again->preview().model().CellText(1, 1), u("<<Chọn cột>>"));
}

TEST_P(ClipImportWindowTest, StartRowOptionAndByCodeMisses)
{
    // Has to be written before open(), so that the window comes up with the box already unticked.
    ASSERT_TRUE(core::IniFile(ini).save(QStringLiteral("Options"), QStringLiteral("copyboan"), QStringLiteral("0")).ok());
    auto w = open();
    EXPECT_FALSE(w->startAtRowOne().isChecked());
    w->loadText(u("p\nq\n"));
    w->mapColumn(1, QStringLiteral("hoten"));
    // With that box unticked the paste starts at the destination's current row. "p" goes to row 3,
    // the last one there, and "q" needs a new row 4.
    dest->setRow(3);
    messages.setDefaultAnswer(true);
    w->clickCapNhat();
    EXPECT_EQ(dest->model().CellText(3, 2), u("p"));
    EXPECT_EQ(dest->model().CellText(4, 2), u("q")) << "appended";

    // Ticking "by code" is kept in the settings file.
    w->matchByCode().click();
    EXPECT_EQ(core::IniFile(ini).read(QStringLiteral("Options"), QStringLiteral("copyktrama")), QStringLiteral("1"));
    w->loadText(u("A2\tBa\nZZ\tKhông có\n"));
    w->mapColumn(2, QStringLiteral("HoTen"));
    w->clickCapNhat();
    EXPECT_EQ(dest->model().CellText(2, 2), u("Ba"));
    // Preview row 1 is the mapping row, so the second line, "ZZ", stands in row 3. Its code is not
    // in the destination: the line is coloured and no row is added for it.
    EXPECT_EQ(w->preview().model().RowBackColor(3), core::colors::ColorRose);
    EXPECT_EQ(dest->model().Rows(), 4);
}

TEST_P(ClipImportWindowTest, PreviewButtons)
{
    auto w = open();
    w->loadText(QString());
    EXPECT_EQ(messages.lastText(), u("Không có dữ liệu trong Clipboard "));

    // The plain text is empty here, so the rows come from the HTML in the second argument.
    w->loadText(QString(), u("<table><tr><td>Tr\u00AD\u00EAng</td><td>x</td></tr><tr><td>k</td></tr></table>"));
    grid::SheetModel &p = w->preview().model();
    ASSERT_EQ(p.Rows(), 3);
    // "Loại bỏ" on the mapping row does nothing; on a data row it removes it.
    w->preview().setRow(1);
    w->clickLoaiBo();
    EXPECT_EQ(p.Rows(), 3);

    // The conversion works on the preview's current column and asks first. U+00AD and U+00EA are
    // the TCVN3 codes that become "ư" and "ờ".
    w->preview().setRow(2);
    w->preview().setCol(1);
    messages.answerNext(true);
    w->clickTcvn3();
    EXPECT_EQ(p.CellText(2, 1), u("Trường"));

    // The replace also uses the current column, still column 1, where "k" is in row 3.
    w->findBox().setText(QStringLiteral("k"));
    w->replaceBox().setText(QStringLiteral("m"));
    w->clickThayThe();
    EXPECT_EQ(p.CellText(3, 1), QStringLiteral("m"));

    w->preview().setRow(3);
    w->clickLoaiBo();
    EXPECT_EQ(p.Rows(), 2);
    w->clickXoa();
    // Cleared so that the text checked below can only come from the next click.
    messages.clear();
    w->clickCapNhat();
    EXPECT_EQ(messages.lastText(), u("Không có dữ liệu để cập nhật"));
}

TEST_P(ClipImportWindowTest, ReadsTheSystemClipboard)
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setText(u("Lê Chi\t7\r\n"));
    QApplication::clipboard()->setMimeData(mime);
    auto w = open();
    w->InitClipboard();
    ASSERT_EQ(w->preview().model().Rows(), 2);
    EXPECT_EQ(w->preview().model().CellText(2, 1), u("Lê Chi"));
    EXPECT_EQ(w->preview().model().Columns(), 2);

    // The rest saves a picture of the window, and only if the environment names a folder for it.
    // One engine is enough, as each would write the same file name.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty() || GetParam() != Engine::Sqlite)
        return;
    w->loadText(u("HS0001\tNguyễn Văn An\t1.500.000\r\nHS0002\tTrần Thị Bình\t2.000.000\r\n"
                  "HS0003\tLê Văn Cường\t750.000\r\n"));
    w->mapColumn(1, QStringLiteral("mahs"));
    w->mapColumn(2, QStringLiteral("HoTen"));
    QDir().mkpath(folder);
    w->show();
    // Lets the pending show and layout events run before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/tmClipImport.png")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ClipImportWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
