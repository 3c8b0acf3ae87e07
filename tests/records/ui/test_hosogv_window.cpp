// The staff register window over the main window: codes, transactions, rights, photos, clipboard import,
// closing; and the person picker window.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "records/ui/transactionsview.h"
#include "records/hosogv.h"
#include "records/ui/DoitacBrowse.h"
#include "records/ui/staffregisterview.h"
#include "records/ui/staffwindows.h"
#include "records/ui/studentwindows.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/records/ui/recordhooks.h"

using namespace shell_ui_test;
using records::udeListHosoGV;
namespace school = testing_support::school;
namespace hosogv = records::hosogv;

namespace {

// The texts compared and typed in this file are Vietnamese and stored as UTF-8, so they cannot go
// through fromLatin1 as the plain command keys do.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A main window with the staff and student registers wired to a test environment. The hooks
// capture this and hand out a pointer to basket, so the object has to stay in place for as long as
// its windows live. Tests open windows through open() and reach the database, messages and log
// through env.
class Staff
{
public:
    // A constructor cannot report failure, so when the environment does not come up main stays
    // null. That is why a test has to assert env.ok() before it opens anything.
    explicit Staff(core::Engine engine, bool asCashier = false)
        : env(engine)
    {
        if (!env.ok())
            return;
        // The user is switched before the main window is built from the environment's context;
        // without the switch, tests run as the administrator.
        if (asCashier)
            env.asCashier();
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        records::StaffWindowHooks hooks;
        // Codes sent to the clipboard basket land in the list that the next hook hands back, so
        // both work on the same basket. It starts empty.
        hooks.addClipGV = [this](const QString &code, bool) { basket << code; };
        hooks.basket = [this] { return &basket; };
        // EXPECT rather than ASSERT, because ASSERT returns from the function and GoogleTest does
        // not allow that in a constructor.
        EXPECT_TRUE(records::registerStaffWindows(env.registry(), *main, recordtest::completeHooks(hooks)).ok());
        const auto students = recordtest::completeHooks(records::StudentWindowHooks {});
        EXPECT_TRUE(records::registerStudentWindows(env.registry(), *main, students).ok());
    }
    ~Staff()
    {
        // An import window is a top-level window, so it is looked for among the application's
        // widgets and closed while the main window still stands.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<grid::tmClipImport *>(w))
                w->close();
        }
        main.reset();
        // Objects given to deleteLater() are normally freed by the event loop, which is not
        // running here. Sending the events by hand frees them now, before env goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the command's handler with the given rights and unit, as the shell would. It returns
    // null when the key has no handler, when the handler fails or when no such window exists. With
    // several windows of the type open it takes the last one found under the main window. The
    // default rights of 15 have all four low bits set.
    template<typename Form = udeListHosoGV>
    Form *open(const char *key, const QString &code, const QString &name, int rights = 15)
    {
        const shell::CommandHandler *handler = env.registry().find(QString::fromLatin1(key));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        context.rights = rights;
        context.unitCode = code;
        context.unitName = name;
        if (!(*handler)(context).ok())
            return nullptr;
        QList<Form *> all = main->findChildren<Form *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // A photo folder holding a picture for each code.
    void photos(const QStringList &codes)
    {
        // A picture's file name is the person's code, and the shared setting "pathanh" saved at
        // the end points the program to the folder. A code left out of the list has no picture,
        // which the photo test relies on.
        const QString folder = env.folder() + QStringLiteral("anh");
        QDir().mkpath(folder);
        for (const QString &code : codes) {
            QImage picture(120, 160, QImage::Format_RGB32);
            // A new QImage holds undefined pixels until it is filled.
            picture.fill(QColor(70, 120, 180));
            QPainter painter(&picture);
            painter.setBrush(QColor(240, 210, 180));
            painter.drawEllipse(30, 25, 60, 70);
            painter.drawRect(15, 105, 90, 55);
            // The painter has to let go of the image before the image is saved and before it goes
            // out of scope.
            painter.end();
            picture.save(folder + QLatin1Char('/') + code + QStringLiteral(".png"));
        }
        (void)core::Config(env.db(), QString()).SaveConfigShared(QStringLiteral("pathanh"), folder);
    }

    // Declared first so that it is destroyed last: the main window works on the context and
    // database held here.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
    QStringList basket;
};

// The parameter is the database engine, so each test below runs once for every engine listed at
// the end of the file.
class StaffRegisterWindow : public ::testing::TestWithParam<core::Engine>
{
};

// Follows a code through its life: refused on a saved row, free on a new one, and fixed again as
// soon as the new row is saved.
TEST_P(StaffRegisterWindow, OpensTheUnitAndKeepsSavedCodesFixed)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Danh sách giảng viên: Phòng Tài vụ"));
    grid::Sheet &g = w->grid();
    EXPECT_EQ(g.CaptionText(), u("Phòng Tài vụ"));
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_TRUE(g.Editable());
    EXPECT_FALSE(w->giaoDich().isVisible());

    // A saved person's code cannot be typed over; a new row's can.
    EXPECT_FALSE(g.commitEdit(1, hosogv::ColMa, QStringLiteral("2010009")));
    // A refused edit also has to leave the old text in the cell.
    EXPECT_EQ(g.CellText(1, hosogv::ColMa), school::staffAdmin);
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    ASSERT_EQ(g.Rows(), 3);
    // A new row arrives with a code already filled in, and the user may still replace it, as the
    // next step does with 2010007.
    EXPECT_EQ(g.CellText(3, hosogv::ColMa), QStringLiteral("2010003"));
    EXPECT_TRUE(g.commitEdit(3, hosogv::ColMa, QStringLiteral("2010007")));
    EXPECT_TRUE(g.commitEdit(3, hosogv::ColHoten, u("Bùi Văn Mới")));
    EXPECT_TRUE(w->changed());
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_FALSE(w->changed());
    // Saving gives the row its key, the code. From then on it counts as a saved person, and so the
    // next edit is refused.
    EXPECT_EQ(g.RowKey(3), QStringLiteral("2010007"));
    EXPECT_FALSE(g.commitEdit(3, hosogv::ColMa, QStringLiteral("2010008")));

    // "ql_doitac" opens a register of its own.
    udeListHosoGV *partners = s.open("ql_doitac", school::unitIT, u("Khoa CNTT"));
    ASSERT_NE(partners, nullptr);
    // Two windows of the same class are open now; different pointers show that the second command
    // did not reuse the first window.
    EXPECT_NE(partners, w);
    EXPECT_EQ(partners->grid().Rows(), 1);
}

// Sorting goes by the last word of the name. Moving a row takes the current row along, and the
// order seen in the grid is what a save writes to stt.
TEST_P(StaffRegisterWindow, SortsByGivenNameAndMovesRows)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    g.commitEdit(3, hosogv::ColHoten, u("Lý Văn Anh"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok()); // a row without a name stays last
    // Given names: Thu, Viên, Anh; "Lý Văn Anh" and "Lý Thị Thu" share the family name.
    ASSERT_TRUE(w->runCommand(QStringLiteral("sort")).ok());
    QStringList names;
    for (int r = 1; r <= g.Rows(); ++r)
        names << g.CellText(r, hosogv::ColHoten);
    EXPECT_EQ(names, (QStringList {u("Lý Văn Anh"), u("Lý Thị Thu"), u("Quản Trị Viên"), QString()}));
    // The ordinal column is numbered afresh after the sort, so the nameless row in last place
    // reads 4.
    EXPECT_EQ(g.CellText(4, hosogv::ColTT), QStringLiteral("4"));

    // The current row decides which person moves. Lý Thị Thu goes from row 2 to 1 and the current
    // row goes with her, so "down" needs no new setRow to bring her back to 2.
    g.setRow(2);
    ASSERT_TRUE(w->runCommand(QStringLiteral("up")).ok());
    EXPECT_EQ(g.CellText(1, hosogv::ColHoten), u("Lý Thị Thu"));
    EXPECT_EQ(g.Row(), 1);
    ASSERT_TRUE(w->runCommand(QStringLiteral("down")).ok());
    EXPECT_EQ(g.CellText(2, hosogv::ColHoten), u("Lý Thị Thu"));

    // Saving writes the order and the sort keys.
    g.RemoveRow(4);
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // The moves up and down cancel out, so the administrator is still third after Lý Văn Anh and
    // Lý Thị Thu, and 3 is what the save must store.
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT stt FROM udeHosoGV WHERE mahs = :c"),
                                {{QStringLiteral(":c"), school::staffAdmin}}).value().toInt(), 3);
}

TEST_P(StaffRegisterWindow, EachToolIsRefusedWithoutItsRights)
{
    Staff s(GetParam(), true);
    ASSERT_TRUE(s.env.ok());
    struct Case
    {
        const char *command;
        int rights;  // the opening command's rights, lacking a bit the tool needs
    };
    // Each number is 15 with one bit taken out: 13 lacks 2, 11 lacks 4 and 7 lacks 8. "clipmove"
    // is listed twice because it needs both 8 and 2, and losing either one is enough to refuse it.
    const Case cases[] = {
        {"new", 13}, {"save", 13}, {"del", 11}, {"up", 13}, {"sort", 13}, {"chitiet", 13},
        {"clipsel", 7}, {"clipselall", 7}, {"clipmove", 7}, {"clipmove", 13}, {"excel", 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"), c.rights);
        ASSERT_NE(w, nullptr);
        s.env.messages().clear();
        const core::Status run = w->runCommand(QString::fromLatin1(c.command), true);
        EXPECT_FALSE(run.ok());
        // The error code is checked too, so that a command failing for some other reason does not
        // pass for a refusal.
        EXPECT_EQ(run.error().code, shell::kErrorNoRight);
        w->close();
    }
    // With every bit "clipmove" reaches the basket.
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"), 15);
    // An empty basket is not an error: the command returns ok and only tells the user that there
    // is nothing to move.
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipmove")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("Trong Clipboard không có mã cán bộ giảng viên nào!"));
}

TEST_P(StaffRegisterWindow, DoubleClickFillsTheTransactionsAndChitietShowsThem)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    core::Database &db = s.env.db();
    // A voucher of the cashier with Thu set to 0, which is expected in the cash-out column. No
    // remark is stored with it, yet the remark column has to show a text for its Khoan, CH02.
    ASSERT_TRUE(db.insert(QStringLiteral("kvPhieuThuChi"),
                          {{QStringLiteral("maKH"), school::staffCashier}, {QStringLiteral("Thu"), 0},
                           {QStringLiteral("ngayCT"), QDate(2024, 9, 5)}, {QStringLiteral("soct"), QStringLiteral("C01")},
                           {QStringLiteral("Khoan"), QStringLiteral("CH02")}, {QStringLiteral("SoTien"), 500000}})
                    .ok());
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    // The double click acts on the current row, so the row is chosen first; the signal is then
    // sent directly, without a mouse.
    g.setRow(2);
    emit g.GridDoubleClick();
    grid::Sheet &t = w->giaoDich();
    // One voucher and the total row.
    ASSERT_EQ(t.Rows(), 2);
    EXPECT_EQ(t.CaptionText(), u("LÝ THỊ THU"));
    EXPECT_EQ(t.CellText(1, records::TransactionsView::ColTienC), QStringLiteral("500000"));
    EXPECT_EQ(t.CellText(1, records::TransactionsView::ColGhiChu), u("Phụ cấp trách nhiệm"));
    // The double click only fills the second grid. Showing it is left to "chitiet", whose second
    // argument is the wanted state: true shows the grid and false hides it.
    EXPECT_FALSE(t.isVisible());
    ASSERT_TRUE(w->runCommand(QStringLiteral("chitiet"), true).ok());
    EXPECT_TRUE(t.isVisible());
    // Lets pending layout and resize events run, as the position is only settled after them. The
    // grid is then expected to start a third of the way across, in whole pixels.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.x(), g.width() / 3);

    // A screenshot is kept only when the environment variable names a folder; an ordinary run
    // skips this.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/staff_register_transactions.png")));
    }
    ASSERT_TRUE(w->runCommand(QStringLiteral("chitiet"), false).ok());
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.Rows(), 2); // hiding keeps the rows
}

TEST_P(StaffRegisterWindow, ThePhotoFrameFollowsTheCurrentPersonAndHidesWhenLeft)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Saved before any window opens. Of the two staff members only the cashier, in row 2, gets a
    // picture, and of the students only the one in row 1, so going to another row shows the frame
    // leaving.
    s.photos({school::staffCashier, school::studentAnh});
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    // There is one frame, owned by the main window and shared by both registers, so each register
    // has to give it up when it is left.
    QFrame *frame = s.main->photoFrame();
    ASSERT_NE(frame, nullptr);
    w->grid().setRow(2);
    w->grid().setCol(3);
    EXPECT_TRUE(frame->isVisible());
    w->grid().setRow(1); // no photo: the frame goes
    EXPECT_FALSE(frame->isVisible());
    w->grid().setRow(2);
    EXPECT_TRUE(frame->isVisible());

    // Another window becomes active: the staff register's photo goes; the student register shows its own.
    auto *students = s.open<records::udeListHosoSV>("ql_sv", school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_NE(students, nullptr);
    // The change of active window has to be delivered before the frame is looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    students->grid().setRow(1);
    students->grid().setCol(4);
    EXPECT_TRUE(frame->isVisible());
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/student_register_photo.png")));
    }
    // This student has no picture, so the frame must go instead of keeping the previous one.
    students->grid().setRow(2);
    EXPECT_FALSE(frame->isVisible());
}

TEST_P(StaffRegisterWindow, ExcelLandsClipboardRowsThatThenSave)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    // The new row becomes the current one, and the import starts from it: the first pasted line
    // fills row 3 and the second adds row 4.
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    ASSERT_TRUE(w->runCommand(QStringLiteral("excel")).ok());
    grid::tmClipImport *import = nullptr;
    // The import window does not come back from runCommand, so it is searched for among the
    // top-level windows.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<grid::tmClipImport *>(top))
            import = found;
    }
    ASSERT_NE(import, nullptr);
    // Pasted from the current row (the new one) on; the option is put back afterwards.
    if (import->startAtRowOne().isChecked())
        import->startAtRowOne().click();
    import->loadText(u("2010003\tĐinh Văn Một\tmot@truong.vn\n2010004\tHà Thị Hai\thai@truong.vn\n"));
    import->mapColumn(1, QStringLiteral("mahs"));
    import->mapColumn(2, QStringLiteral("Hoten"));
    import->mapColumn(3, QStringLiteral("email"));
    // The update asks for confirmation while the click is being handled, so the answer has to be
    // queued beforehand.
    s.env.messages().answerNext(true);
    import->clickCapNhat();
    import->startAtRowOne().click();
    grid::Sheet &g = w->grid();
    // Two saved people and two pasted ones. Five rows would mean that the empty new row had been
    // passed over instead of filled.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.CellText(4, hosogv::ColHoten), u("Hà Thị Hai"));
    EXPECT_TRUE(w->changed());
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_FALSE(w->changed());
    // Read from the database rather than the grid, and sorted by code, so that index 1 is 2010004.
    auto saved = s.env.db().query(QStringLiteral("SELECT mahs, email FROM udeHosoGV WHERE mahs IN ('2010003', '2010004')"
                                                 " ORDER BY mahs"));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved.value().size(), 2);
    EXPECT_EQ(saved.value().text(1, QStringLiteral("email")), QStringLiteral("hai@truong.vn"));
}

// Changes a name and closes the window under three conditions, then checks both possible log lines
// and the stored name.
TEST_P(StaffRegisterWindow, ClosingAsksAndLogs)
{
    struct Case
    {
        bool answer;
        int rights;
        const char *line;   // the log line, or nullptr for none
        bool saved;
    };
    // Rights 9 lack bit 2, which saving needs. The queued yes in that case shows that even a yes
    // cannot bring about a save without the right.
    const Case cases[] = {
        {true, 15, " -> Đóng cửa sổ -> Lưu thông tin", true},
        {false, 15, " -> Đóng cửa sổ -> Không lưu thông tin", false},
        {true, 9, nullptr, false}, // without the save tool: closed, nothing saved, no line
    };
    for (const Case &c : cases) {
        // Each case gets an environment of its own, so that neither a name saved nor a line logged
        // in the case before is counted again.
        Staff s(GetParam(), true);
        ASSERT_TRUE(s.env.ok());
        udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"), c.rights);
        ASSERT_NE(w, nullptr);
        // Copied now, as the log lines begin with the title and the window is gone by the time
        // they are checked.
        const QString caption = w->windowTitle();
        // setCellText bypasses the editor, so the changed mark and the AfterEdit signal that come
        // with typing are supplied by hand. Without them the window might not know it has
        // something to save.
        w->grid().setCellText(1, hosogv::ColHoten, u("Tên Mới"));
        w->grid().setRowChanged(1, true);
        emit w->grid().AfterEdit(1, hosogv::ColHoten);
        s.env.messages().answerNext(c.answer);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both texts are counted in every case: the expected one must appear once and the other
        // not at all. With a null line, both counts must be 0.
        for (const char *line : {" -> Đóng cửa sổ -> Lưu thông tin", " -> Đóng cửa sổ -> Không lưu thông tin"})
            EXPECT_EQ(s.env.logLines(caption + u(line)), c.line && qstrcmp(line, c.line) == 0 ? 1 : 0) << line;
        // Compares two truth values, so the test fails both when a wanted save did not happen and
        // when an unwanted one did.
        EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :c"),
                                    {{QStringLiteral(":c"), school::staffAdmin}}).value().toString() == u("Tên Mới"),
                  c.saved);
    }
}

// ---- Through the keyboard and the mouse

TEST_P(StaffRegisterWindow, ADeletedRowStaysOutOfSavesAndARefusedSaveKeepsTheWindowOpen)
{
    using namespace records_input;
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const QString leaver = QStringLiteral("2010003");
    // A third person without vouchers, who can therefore be deleted; the two already in the unit
    // are needed later in the test.
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), leaver}, {QStringLiteral("HoTen"), u("Người Đi")},
                                                                {QStringLiteral("stt"), 3}}).ok());
    // The row written before the window opens is announced before it opens, as another window's save would be.
    QCoreApplication::sendPostedEvents();
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    // Simulated keys and clicks need the window to be active, as focus and shortcuts depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    const QString caption = w->windowTitle();
    ASSERT_EQ(g.Rows(), 3);

    // Nothing ticked: said once, nothing asked.
    s.env.messages().clear();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    EXPECT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Chưa chọn hồ sơ nào."));

    clickRowTick(g, 3);
    ASSERT_TRUE(g.RowChecked(3));
    s.env.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    // The deleted row is only hidden and still sits in the grid, although the person has already
    // gone from the database. A save that walked over all rows would meet it again.
    EXPECT_FALSE(g.RowVisible(3));
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :c"),
                                {{QStringLiteral(":c"), leaver}}).value().toInt(), 0);

    // A later save writes the rest and says nothing of the deleted row.
    typeIntoCell(g, 1, hosogv::ColHoten, u("Quản Trị Mới"));
    EXPECT_TRUE(w->changed());
    s.env.messages().clear();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :c"),
                                {{QStringLiteral(":c"), school::staffAdmin}}).value().toString(), u("Quản Trị Mới"));

    // A new row with another unit's code is refused; closing with Yes keeps the window and the row.
    ASSERT_TRUE(clickTool(*w, QStringLiteral("new")));
    // Asked of the grid instead of written as a number, since a deleted row is hidden and the row
    // count need not match what is seen.
    const int fresh = g.Rows();
    typeIntoCell(g, fresh, hosogv::ColMa, QStringLiteral("1019999"));
    typeIntoCell(g, fresh, hosogv::ColHoten, u("Người Mới"));
    ASSERT_EQ(g.CellText(fresh, hosogv::ColMa), QStringLiteral("1019999"));
    s.env.messages().clear();
    // The yes is meant for the question about saving. The save then fails on the code, and that
    // must stop the closing.
    s.env.messages().answerNext(true);
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    // Had the window closed, it would be deleted here and the search below would find nothing.
    // Only after that check may w and g be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(s.main->findChildren<udeListHosoGV *>().isEmpty());
    EXPECT_EQ(s.env.messages().lastText(), u("Mã cán bộ chưa đúng tại dòng: ") + QString::number(fresh));
    EXPECT_EQ(g.CellText(fresh, hosogv::ColHoten), u("Người Mới"));
    // The line that tells of saving on close must not be written when the save was refused.
    EXPECT_EQ(s.env.logLines(caption + u(" -> Đóng cửa sổ -> Lưu thông tin")), 0);

    // No closes it and says so.
    s.env.messages().answerNext(false);
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // From here on w and g point to a deleted window, so the last check uses only the caption
    // copied at the start.
    EXPECT_TRUE(s.main->findChildren<udeListHosoGV *>().isEmpty());
    EXPECT_EQ(s.env.logLines(caption + u(" -> Đóng cửa sổ -> Không lưu thông tin")), 1);
}

// Ticked people that cannot go are each refused once, after the one question, and stay in the list.
TEST_P(StaffRegisterWindow, DeletingTheAdministratorOrAPersonWithVouchersIsRefusedOnceEach)
{
    using namespace records_input;
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const QString paid = QStringLiteral("2010003");
    // The person is written straight to the database before the window opens, so that the register
    // loads this row as an ordinary saved one.
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), paid}, {QStringLiteral("HoTen"), u("Người Nhận")},
                                                                {QStringLiteral("stt"), 3}}).ok());
    // This voucher is what blocks the deletion; it is tied to the person by maKH.
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), paid}, {QStringLiteral("Khoan"), QStringLiteral("TH01")}}).ok());
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    ASSERT_EQ(g.Rows(), 3);
    const int admin = g.FindRow(school::staffAdmin);
    const int person = g.FindRow(paid);
    // Rules out a code that was not found before the numbers are used as rows.
    ASSERT_GT(admin, 0);
    ASSERT_GT(person, admin);   // in the list's order, which the refusals follow
    clickRowTick(g, admin);
    clickRowTick(g, person);
    ASSERT_TRUE(g.RowChecked(admin) && g.RowChecked(person));

    s.env.messages().clear();
    s.env.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    // The whole sequence is compared, not just the last message. This catches a second question, a
    // refusal said twice and a changed order.
    QStringList shown;
    for (const core::MessageRecorder::Entry &e : s.env.messages().shown())
        shown << e.text;
    const QStringList expected {u("Chắc chắn xóa hồ sơ đang chọn?"), u("Không xóa được người dùng ADMIN"),
                                u("Đã có chứng từ thu chi, nhập xuất cho hồ sơ: Người Nhận. Nên không thể xoá được")};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(g.RowVisible(admin));
    EXPECT_TRUE(g.RowVisible(person));
    // The row staying visible is not enough; the record must still be in the database as well.
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :c"),
                                {{QStringLiteral(":c"), paid}}).value().toInt(), 1);
}

// Covers two rules for the account: blanks around it are dropped on saving, and an account another
// person already has is refused.
TEST_P(StaffRegisterWindow, TheAccountIsSavedTrimmed)
{
    using namespace records_input;
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // The grid's columns come from this table, so the account field is added before the window
    // opens; otherwise ColumnIndex would not find it.
    s.env.db().exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, TenGoi, Kieu, Hidden, ViewList)"
                                   " VALUES (9, 'udehosogv', 'account', :g, '202', 0, 1)"),
                    {{QStringLiteral(":g"), u("Tài khoản")}});
    udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    const int account = g.ColumnIndex(QStringLiteral("account"));
    ASSERT_GT(account, 0);
    typeIntoCell(g, 2, account, QStringLiteral("  thuquy  "));
    s.env.messages().clear();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT account FROM udeHosoGV WHERE mahs = :c"),
                                {{QStringLiteral(":c"), school::staffCashier}}).value().toString(), QStringLiteral("thuquy"));
    // The administrator already has this account. The save is refused and the window stays marked
    // as changed, so the typed text is not taken for saved.
    typeIntoCell(g, 2, account, QStringLiteral("ADMIN"));
    ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
    EXPECT_EQ(s.env.messages().lastText(), u("Tài khoản 'ADMIN' đã có người sử dụng"));
    EXPECT_TRUE(w->changed());
}

// The fields lay out as their kinds ask: the code unique, a tick column, the administrator's account column
// that only he edits; a column the caption setting renames is named so in a refusal.
TEST_P(StaffRegisterWindow, TheColumnsFollowTheFieldsAndRefusalsNameThemAsShown)
{
    using namespace records_input;
    // The same layout is checked for both users; they differ only in whether the account column
    // can be edited.
    for (const bool isAdmin : {true, false}) {
        SCOPED_TRACE(isAdmin ? "administrator" : "cashier");
        Staff s(GetParam(), !isAdmin);
        ASSERT_TRUE(s.env.ok());
        // The fields differ in kind as well as name: luu with kind 11 has to become a tick column,
        // while account with kind 202 takes text. Both must be stored before the window builds its
        // columns.
        for (auto [stt, field, kind] : {std::tuple {9, "account", "202"}, std::tuple {10, "luu", "11"}}) {
            ASSERT_TRUE(s.env.db()
                            .exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, TenGoi, Kieu, Hidden,"
                                                 " ViewList) VALUES (:s, 'udehosogv', :f, :f, :k, 0, 1)"),
                                  {{QStringLiteral(":s"), stt}, {QStringLiteral(":f"), QString::fromLatin1(field)},
                                   {QStringLiteral(":k"), QString::fromLatin1(kind)}})
                            .ok());
        }
        // The setting's key is made of the form, the grid and the field. Its text has to win over
        // TenGoi, which is just the field's own name here, so the two cannot be confused.
        ASSERT_TRUE(core::Config(s.env.db(), QString())
                        .SaveConfigShared(grid::ColCaptionKey(QStringLiteral("udeListHosoGV"), QStringLiteral("Grid"),
                                                              QStringLiteral("account")),
                                          u("Tên đăng nhập"))
                        .ok());
        udeListHosoGV *w = s.open("ql_canbo", school::unitFinance, u("Phòng Tài vụ"));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
        grid::Sheet &g = w->grid();
        const int account = g.ColumnIndex(QStringLiteral("account"));
        const int luu = g.ColumnIndex(QStringLiteral("luu"));
        ASSERT_GT(account, 0);
        ASSERT_GT(luu, 0);
        EXPECT_EQ(g.model().ColumnHeader(account), u("Tên đăng nhập"));
        EXPECT_TRUE(g.model().ColumnUnique(hosogv::ColMa));
        EXPECT_EQ(g.model().ColumnBackColor(hosogv::ColTT), hosogv::kOrdinalColor);
        EXPECT_EQ(g.model().ColumnFont(hosogv::ColMa).family(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(g.model().ColumnType(luu), grid::EditCheck);
        // Read-only for the cashier and editable for the administrator; one comparison covers
        // both.
        EXPECT_EQ(grid::isReadOnlyType(g.model().ColumnType(account)), !isAdmin);

        // One character more than the 50 that the refusal names as the limit.
        const QString tooLong(51, QLatin1Char('a'));
        typeIntoCell(g, 2, account, tooLong);
        if (!isAdmin) {
            // Typing into the column changes nothing.
            EXPECT_EQ(g.CellText(2, account), QStringLiteral("THUNGAN"));
            // The rest needs text in the cell, which the cashier could not put there.
            continue;
        }
        ASSERT_EQ(g.CellText(2, account), tooLong);
        s.env.messages().clear();
        ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
        EXPECT_EQ(s.env.messages().lastText(), u("Thông tin <<Tên đăng nhập>> tại dòng: 2 dài quá 50 ký tự."));
        EXPECT_TRUE(w->changed());
        // The old account is still stored, so the refusal came before anything of this field was
        // written.
        EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT account FROM udeHosoGV WHERE mahs = :c"),
                                    {{QStringLiteral(":c"), school::staffCashier}}).value().toString(),
                  QStringLiteral("THUNGAN"));
    }
}

TEST_P(StaffRegisterWindow, ThePickerHandsTheChosenPersonOn)
{
    Staff s(GetParam());
    ASSERT_TRUE(s.env.ok());
    QString node = school::classAccounting;
    // The picker gets a function and not a fixed node. It captures node by reference, so the
    // assignment further down changes what the next click on the tree button sees.
    records::DoitacBrowse picker(s.env.db(), [&node] { return node; });
    QSignalSpy chosen(&picker, &records::DoitacBrowse::ItemSelected);
    EXPECT_EQ(picker.windowTitle(), u("Danh sách"));
    EXPECT_EQ(picker.grid().Rows(), school::staffCount);
    picker.ChonDoiTac(); // no current row: nothing
    EXPECT_EQ(chosen.count(), 0);
    // A code that is not in the list leaves no current row, and row 0 stands for that.
    picker.setTimMa(QStringLiteral("nosuchcode"));
    EXPECT_EQ(picker.grid().Row(), 0);
    // Finding the code makes its row the current one, and the button then hands on that person.
    picker.setTimMa(school::staffTeacher);
    picker.button(u("&Chọn"))->click();
    // Still one signal in all: the earlier call without a current row sent nothing. Its arguments
    // are the code and then the name.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), school::staffTeacher);
    EXPECT_EQ(chosen.at(0).at(1).toString(), u("Nguyễn Văn An"));

    picker.button(u("Xem theo cây tổ chức"))->click();
    EXPECT_EQ(picker.grid().Rows(), 2);
    node = school::unitFinance;
    // Both nodes give two rows, so the count alone could not show that the list was filled again;
    // the key of the first row is checked as well.
    picker.button(u("Xem theo cây tổ chức"))->click();
    EXPECT_EQ(picker.grid().Rows(), 2);
    EXPECT_EQ(picker.grid().RowKey(1), school::staffCashier);
}

// Runs the suite once per engine and puts the engine's name into the test name, so a failure shows
// which database it happened on.
INSTANTIATE_TEST_SUITE_P(Engines, StaffRegisterWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
