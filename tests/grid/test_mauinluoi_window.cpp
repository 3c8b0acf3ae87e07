/*
 * Runs the window for saving and printing templates on a temporary database, a grid and two
 * folders. While a template is chosen the grid carries that template's key as its layout name, and
 * closing or deleting gives it back its base key. Tests act through the click methods or real
 * mouse and key events, then look at the list, the buttons, the grid's name, the table and the
 * files. Printing goes to a handler that records the request, and questions are answered by the
 * message recorder.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/database.h"
#include "core/messages.h"
#include "grid/mauinluoi.h"
#include "grid/sheetmodel.h"
#include "grid/ui/MauInLuoi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Key clicks carrying any text (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    // One key event per character: a QLineEdit inserts the text the event carries, so the key code
    // need not match the letter.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

const QString kMe = QStringLiteral("GV00001");
const QString kOther = QStringLiteral("GV00002");

class MauInLuoiWindowTest : public ::testing::TestWithParam<Engine>
{
protected:
    // Only the program folder is made here. The share's folder is left for the first shared save
    // to create.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        folders = {dir.path() + QStringLiteral("/prog/"), dir.path() + QStringLiteral("/share/PublicReport/")};
        QDir().mkpath(folders.program);
        sheet = std::make_unique<grid::Sheet>();
        grid::SheetModel &g = sheet->model();
        g.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"));
        g.AddColumn(QStringLiteral("HOTEN"), u("Họ tên"));
        g.AddRow();
        g.setCellText(1, 2, u("Nguyễn Văn An"));
        g.setLayoutName(QStringLiteral("dslop"));
        g.setCaption(u("Danh sách lớp"));
    }

    // The grid and the print handler are set before Init, which the tests rely on to fill the
    // template list. The shared path is cleared in a copy, so one test can open windows with and
    // without a share.
    std::unique_ptr<grid::MauInLuoi> open(const QString &staff, bool withShare = true)
    {
        grid::TemplateFolders f = folders;
        if (!withShare)
            f.shared.clear();
        auto w = std::make_unique<grid::MauInLuoi>(t->db(), f, staff);
        w->setVCustomgrid(sheet.get());
        // Records what would be printed and reports success. The handler refers to the fixture, so
        // the window must not outlive the test.
        w->setPrintHandler([this](const grid::TemplatePrint &p, const grid::SheetModel &) {
            printed << p;
            return core::Status {};
        });
        w->Init(QStringLiteral("dslop"));
        return w;
    }
    // Chooses the empty item first, so that the next save adds a template instead of updating the
    // chosen one. setText does not emit textEdited, which Qt sends only for the user's own typing,
    // so the signal is emitted by hand.
    static void typeName(grid::MauInLuoi &w, const QString &name)
    {
        w.templateList()->setListIndex(0, true);
        w.templateList()->lineEdit()->setText(name);
        emit w.templateList()->lineEdit()->textEdited(name);
    }

    std::unique_ptr<TestDatabase> t;
    QTemporaryDir dir;
    grid::TemplateFolders folders;
    // Held by pointer so that a test can destroy the grid while a window is open on it.
    std::unique_ptr<grid::Sheet> sheet;
    QList<grid::TemplatePrint> printed;
    core::MessageRecorder messages;
};

// Follows a shared template from save to close. Saving chooses the new item, printing takes its
// path from the share, and "Xong" returns the grid from "dslop__" plus the ID to "dslop".
TEST_P(MauInLuoiWindowTest, SaveChoosePrintAndCloseGiveTheGridItsKeys)
{
    auto w = open(kMe);
    EXPECT_EQ(w->windowTitle(), u("Thêm và in theo mẫu"));
    EXPECT_EQ(w->templateList()->ListCount(), 1);  // the empty item
    typeName(*w, u("Mẫu A4"));
    w->sharedBox()->setChecked(true);
    w->clickLuu();
    // A refused save would report itself through a message, so an empty record shows that it went
    // through.
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    ASSERT_EQ(w->templateList()->ListCount(), 2);
    EXPECT_EQ(w->templateList()->ItemColumnText(1, 2), QStringLiteral("Chung"));
    EXPECT_TRUE(w->templateList()->ItemBold(1));
    // The new template is chosen: the grid works under its key.
    const QString key = w->templateList()->ItemKey(1);
    EXPECT_TRUE(key.startsWith(QStringLiteral("dslop__")));
    EXPECT_EQ(sheet->model().LayoutName(), key);
    EXPECT_TRUE(w->button(u("Tuỳ chọn"))->isEnabled());

    w->clickIn();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].path, folders.shared + key);
    EXPECT_EQ(printed[0].heading, u("Danh sách lớp"));

    w->clickXong();
    EXPECT_EQ(sheet->model().LayoutName(), QStringLiteral("dslop"));
}

// Uses real events on a visible window, because the point is what typing does to a chosen
// template: the text no longer names it, so saving must add a row and deleting must be off.
TEST_P(MauInLuoiWindowTest, ANameTypedOverAChosenTemplateSavesANewOne)
{
    auto w = open(kMe);
    w->show();
    QLineEdit *edit = w->templateList()->lineEdit();
    QPushButton *luu = w->button(u("Lưu"));
    QTest::mouseClick(edit, Qt::LeftButton);
    typeText(edit, u("Mẫu A"));
    QTest::mouseClick(luu, Qt::LeftButton);
    ASSERT_EQ(w->templateList()->ListCount(), 2);
    ASSERT_EQ(w->templateList()->ListIndex(), 1); // the saved template is chosen

    QTest::mouseClick(edit, Qt::LeftButton);
    // Selects the old name, so that the typed text replaces it instead of being added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeText(edit, u("Bản sao"));
    EXPECT_TRUE(luu->isEnabled());
    EXPECT_FALSE(w->button(u("Xoá"))->isEnabled());
    QTest::mouseClick(luu, Qt::LeftButton);
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    const auto names = t->db().query(QStringLiteral("SELECT Tenmau FROM udeMauLuoi ORDER BY ID"));
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names.value().rows().size(), 2);
    EXPECT_EQ(names.value().rows().at(0).at(0).toString(), u("Mẫu A"));
    EXPECT_EQ(names.value().rows().at(1).at(0).toString(), u("Bản sao"));
    // The empty item and two templates.
    EXPECT_EQ(w->templateList()->ListCount(), 3);
}

// The other user's window is closed and destroyed first, so the grid is back under its base key
// when the second window opens. That window lists only its own user's templates until shared ones
// are asked for.
TEST_P(MauInLuoiWindowTest, AnotherUsersTemplateAllowsOnlyPrintAndMain)
{
    {
        auto theirs = open(kOther);
        typeName(*theirs, u("Của người khác"));
        theirs->sharedBox()->setChecked(true);
        theirs->clickLuu();
        theirs->clickXong();
    }
    auto w = open(kMe);
    EXPECT_EQ(w->templateList()->ListCount(), 1);  // own templates only
    w->clickDocMauChung();
    ASSERT_EQ(w->templateList()->ListCount(), 2);
    w->templateList()->setListIndex(1, true);
    for (const char *caption : {"Lưu", "Xoá", "Tuỳ chọn"})
        EXPECT_FALSE(w->button(u(caption))->isEnabled()) << caption;
    for (const char *caption : {"In", "Chính", "Đọc mẫu chung", "Xong"})
        EXPECT_TRUE(w->button(u(caption))->isEnabled()) << caption;
    EXPECT_FALSE(w->sharedBox()->isEnabled());

    // Forced past the disabled button.
    w->clickXoa();
    EXPECT_EQ(messages.lastText(), u("Bạn không có quyền xoá mẫu này."));
    EXPECT_EQ(t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeMauLuoi")).value().toInt(), 1);

    // Allowed on another user's template, as it writes only this machine's main files under the
    // grid's base key.
    w->clickChinh();
    EXPECT_TRUE(QFile::exists(folders.program + QStringLiteral("dslop.bml")));
    EXPECT_TRUE(QFile::exists(folders.program + QStringLiteral("dslop.brt")));
}

TEST_P(MauInLuoiWindowTest, DeleteAsksAndRemovesTheTemplate)
{
    auto w = open(kMe);
    typeName(*w, u("Xoá đi"));
    w->clickLuu();
    ASSERT_EQ(w->templateList()->ListCount(), 2);
    const QString key = w->templateList()->ItemKey(1);
    // The answer has to be set before the click, because the question is asked and answered inside
    // clickXoa. A "no" must leave the list as it was.
    messages.answerNext(false);
    w->clickXoa();
    EXPECT_EQ(messages.lastText(), u("Chắc chắn xoá mẫu đang chọn?"));
    EXPECT_EQ(w->templateList()->ListCount(), 2);
    messages.answerNext(true);
    w->clickXoa();
    EXPECT_EQ(w->templateList()->ListCount(), 1);
    EXPECT_FALSE(QFile::exists(folders.program + key + QStringLiteral(".bml")));
    // The deleted template was the chosen one, so the grid must not keep a key whose files are
    // gone.
    EXPECT_EQ(sheet->model().LayoutName(), QStringLiteral("dslop"));
}

TEST_P(MauInLuoiWindowTest, WithoutSharedFolderTheSharedBoxSaysWhy)
{
    auto w = open(kMe, false);
    EXPECT_FALSE(w->sharedBox()->isEnabled());
    // isHidden tells whether the line itself was hidden. isVisible would be false in both cases,
    // as neither window is shown.
    EXPECT_FALSE(w->noShareLine()->isHidden());
    EXPECT_TRUE(w->noShareLine()->text().contains(QStringLiteral("Sql_SharedFolder")));

    auto withShare = open(kMe);
    EXPECT_TRUE(withShare->sharedBox()->isEnabled());
    EXPECT_TRUE(withShare->noShareLine()->isHidden());
}

// The base key is empty although open passes "dslop" to Init, so it follows the grid's layout
// name. The list then lacks even the empty item.
TEST_P(MauInLuoiWindowTest, GridWithoutLayoutNameListsNothingAndAGoneGridDisablesTools)
{
    sheet->model().setLayoutName(QString());
    auto w = open(kMe);
    EXPECT_EQ(w->templateList()->ListCount(), 0);
    EXPECT_EQ(w->baseKey(), QString());
    // The window stays open over a destroyed grid: it has to notice this, turn "In" off, and still
    // close by "Xong" without touching the grid.
    sheet.reset();
    EXPECT_FALSE(w->button(u("In"))->isEnabled());
    EXPECT_TRUE(w->button(u("Xong"))->isEnabled());
    w->clickXong();
}

TEST_P(MauInLuoiWindowTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty() || GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "TAMIVO_ARTIFACTS not set";
    // The staff record lets the list show an owner's name in the picture.
    ASSERT_TRUE(t->db()
                    .exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen) VALUES (:m, :h)"),
                          {{QStringLiteral(":m"), kMe}, {QStringLiteral(":h"), u("Nguyễn Thị Lan")}})
                    .ok());
    auto w = open(kMe);
    for (const char *name : {"Danh sách ký nhận", "Mẫu nộp phòng đào tạo"}) {
        typeName(*w, u(name));
        w->clickLuu();
    }
    // Saved last, so the picture shows the shared template as the chosen one.
    typeName(*w, u("Mẫu dùng chung toàn trường"));
    w->sharedBox()->setChecked(true);
    w->clickLuu();
    w->show();
    w->resize(720, 170);
    // Lets the new size and the painting take effect before the window is grabbed.
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/MauInLuoi.png")));
}

INSTANTIATE_TEST_SUITE_P(Engines, MauInLuoiWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
