// The student register window over the main window: loading, in-cell editors, entry checks, commands.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/hososv.h"
#include "records/ui/registerview.h"
#include "records/ui/ChuyenNhom.h"
#include "records/ui/addresseditor.h"
#include "records/ui/schoolpicker.h"
#include "records/ui/studentwindows.h"
#include "records/ui/udeHoso.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/records/ui/recordhooks.h"

using namespace shell_ui_test;
using records::udeListHosoSV;
namespace school = testing_support::school;
namespace hososv = records::hososv;

namespace {

// Turns the source file's UTF-8 literals into QString, so that Vietnamese captions and names
// compare as real characters. Plain ASCII keys use QStringLiteral instead.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One running main window with the student windows registered on it, plus the state their hooks
// reach into: the ticked statuses and the basket of student codes. A test builds one, opens
// registers through open(), drives them, and reads the database back through text(). The hooks
// capture this, which holds because the unique_ptr and the declared destructor leave the class
// neither copyable nor movable.
class Register
{
public:
    explicit Register(core::Engine engine, bool asCashier = false, const QString &scopeUnit = {})
        : env(engine)
    {
        // main stays null when the environment failed to come up, so a test must check env.ok()
        // before it calls open(), which looks for windows under main.
        if (!env.ok())
            return;
        // The user and the right scope are set before env.context() is handed to the main window,
        // so the window starts out with the user the test asked for.
        if (asCashier)
            env.asCashier();
        if (!scopeUnit.isEmpty())
            env.user().rightScope = scopeUnit;
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        // Three hooks are supplied here and the rest are left to recordtest::completeHooks. The
        // status hook reads the member each time it is called, so a later tickAll() is seen by the
        // next load.
        records::StudentWindowHooks hooks;
        hooks.statusChecks = [this] { return status; };
        // The bool is ignored: codes are simply appended, in the order the window hands them over.
        // Tests compare that order and clear the list themselves between commands.
        hooks.addClipHS = [this](const QString &code, bool) { basket << code; };
        // Hands out the address of the list, not a copy, so that a command can empty the basket
        // itself; the clipmove test relies on seeing it empty after a move.
        hooks.basket = [this] { return &basket; };
        // EXPECT and not ASSERT, since a fatal assertion returns from its function in a way a
        // constructor does not allow.
        EXPECT_TRUE(
            records::registerStudentWindows(env.registry(), *main, recordtest::completeHooks(hooks)).ok());
    }
    // Tears the windows down in the destructor's body, while env, status and basket are still
    // alive, because the hooks and the windows point into them. Member destruction on its own
    // would drop status and basket before main.
    ~Register()
    {
        // A ChuyenNhom dialog is a top-level widget, and a test that stops at a failed assertion
        // may leave one open. It is closed here, before the main window and the database go.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<records::ChuyenNhom *>(w))
                w->close();
        }
        main.reset();
        // No event loop runs between tests, so objects waiting on deleteLater() would linger into
        // the next one. Sending the DeferredDelete events by hand destroys them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a register the way the shell does: it finds the handler of command ql_sv and calls it
    // with the unit's code, name and rights. It gives nullptr when the command is not registered,
    // when the handler refuses, or when no window appeared. The default rights, 15, set the four
    // low bits; tests pass 2 | 8 to leave out delete and 8 to leave out edit.
    udeListHosoSV *open(const QString &code, const QString &name, int rights = 15)
    {
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("ql_sv"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("ql_sv");
        context.rights = rights;
        context.unitCode = code;
        context.unitName = name;
        if (!(*handler)(context).ok())
            return nullptr;
        // One main window can hold several registers, as when a test opens a class and then a
        // major, so the last match is taken as the one just opened.
        QList<udeListHosoSV *> all = main->findChildren<udeListHosoSV *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // Reads one value back from the database, past the grid, to prove what a save really wrote.
    // The SQL must name its single placeholder :m, which receives the code.
    QString text(const QString &sql, const QString &code)
    {
        auto r = env.db().scalar(sql, {{QStringLiteral(":m"), code}});
        // A failed query gives a visible marker and not an empty string, so that a broken
        // statement is not mistaken for an empty field when texts are compared.
        return r.ok() ? r.value().toString() : QStringLiteral("<error>");
    }
    // Sets the status checks that give the all-statuses view. A window reads them when it loads,
    // so call this before open(), or run the refresh command afterwards.
    void tickAll() { status.items = {{QStringLiteral("TC"), true}, {QStringLiteral("HT"), false}}; }

    // Declared first and so destroyed last: the main window is built from this environment's
    // context.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
    core::StatusChecks status;
    QStringList basket;
};

// Lists the captions on the register's toolbar, leaving out separators. These are the Vietnamese
// texts a user sees, not the command keys such as "save" or "del" that runCommand takes.
QStringList toolCommands(udeListHosoSV &w)
{
    QStringList out;
    for (QAction *a : w.toolBar()->actions()) {
        if (!a->isSeparator())
            out << a->text();
    }
    return out;
}

// Parameterised by database engine, so each TEST_P below runs once for every engine the suite is
// instantiated with. It holds no state: each test builds its own Register.
class StudentRegisterWindow : public ::testing::TestWithParam<core::Engine>
{
};

// Opens the same kind of window on a class, then on a major, then with fewer rights, and compares
// rows, editability and tools. The row counts come from the shared school data: 5 students in the
// running class, 6 in the major's running classes.
TEST_P(StudentRegisterWindow, AClassOpensWithItsStudentsColoursAndTools)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Danh sách sinh viên: Lớp CNTT 24A"));
    grid::Sheet &g = w->grid();
    EXPECT_EQ(g.CaptionText(), u("Lớp: Lớp CNTT 24A"));
    ASSERT_EQ(g.Rows(), 5);
    // An archived student is still listed in the class and is told apart by the row colour.
    // FindRow looks the row up by student code, so the check does not depend on its position.
    EXPECT_EQ(g.RowBackColor(g.FindRow(school::studentArchived)), hososv::kArchivedColor);
    EXPECT_TRUE(g.Editable());
    // Loading fills the cells by itself, and that must not count as an edit, or a window just
    // opened would already have something to save.
    EXPECT_FALSE(w->changed());
    const QStringList tools = toolCommands(*w);
    EXPECT_TRUE(tools.contains(u("Thêm hồ sơ mới")));
    EXPECT_TRUE(tools.contains(u("Lưu danh sách hồ sơ")));
    EXPECT_TRUE(tools.contains(u("Xóa hồ sơ")));

    // A major lists its running classes read-only, with delete but without new, save or moves.
    udeListHosoSV *major = s.open(school::majorIT, u("Công nghệ phần mềm"));
    ASSERT_NE(major, nullptr);
    EXPECT_EQ(major->grid().Rows(), 6);
    EXPECT_FALSE(major->grid().Editable());
    const QStringList majorTools = toolCommands(*major);
    EXPECT_FALSE(majorTools.contains(u("Thêm hồ sơ mới")));
    EXPECT_FALSE(majorTools.contains(u("Lưu danh sách hồ sơ")));
    EXPECT_FALSE(majorTools.contains(u("Chuyển vị trí hồ sơ lên trên")));
    EXPECT_TRUE(majorTools.contains(u("Xóa hồ sơ")));

    // Without the delete bit there is no delete tool, and the command is refused where it runs.
    Register cashier(GetParam(), true);
    udeListHosoSV *limited = cashier.open(school::classRunning, u("Lớp"), 2 | 8);
    ASSERT_NE(limited, nullptr);
    EXPECT_FALSE(toolCommands(*limited).contains(u("Xóa hồ sơ")));
    // Hiding the tool is not enough, since runCommand can be reached without the toolbar; the
    // command has to check the rights again.
    EXPECT_FALSE(limited->runCommand(QStringLiteral("del")).ok());
}

// Opens the root node twice, first without a right scope and then with one. The scope must cut the
// list from 8 students to the 2 of its own unit, and must hold as well for a class code asked for
// directly.
TEST_P(StudentRegisterWindow, AUnitScopeLimitsTheListsEvenFromTheRoot)
{
    Register whole(GetParam(), true);
    ASSERT_TRUE(whole.env.ok());
    // Ticked before open(), so the first load already uses these statuses and no refresh is
    // needed.
    whole.tickAll();
    // The root's node code is "1".
    udeListHosoSV *all = whole.open(QStringLiteral("1"), u("Trường"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->grid().Rows(), 8);   // every running class of the school

    Register scoped(GetParam(), true, school::unitEconomy);
    ASSERT_TRUE(scoped.env.ok());
    scoped.tickAll();
    udeListHosoSV *root = scoped.open(QStringLiteral("1"), u("Trường"));
    ASSERT_NE(root, nullptr);
    // ASSERT, because the loop below would pass without checking anything if the list were empty.
    // Rows are numbered from 1, hence the loop's bounds.
    ASSERT_EQ(root->grid().Rows(), 2);
    for (int row = 1; row <= root->grid().Rows(); ++row)
        EXPECT_TRUE(root->grid().RowKey(row).startsWith(school::unitEconomy)) << root->grid().RowKey(row).toStdString();
    // Another unit's class stays empty even when its code is asked for.
    udeListHosoSV *other = scoped.open(school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_NE(other, nullptr);
    // The window still opens, but with no rows: the scope filters the students and does not refuse
    // the command.
    EXPECT_EQ(other->grid().Rows(), 0);
}

// Runs entries through commitEdit, the grid's way in for typed text, so the column's checks take
// part. Names and dates are rewritten to a standard form, code clashes are refused, and the
// accepted changes survive a save.
TEST_P(StudentRegisterWindow, EntriesAreNormalisedAndCheckedAndMarkTheRow)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int name = g.ColumnIndex(QStringLiteral("HoTen"));
    const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));
    const int masv = g.ColumnIndex(QStringLiteral("masv"));

    // Spaces at the ends are dropped, runs of spaces become one, and each word gets a capital: "
    // trần   văn  bính " is stored as "Trần Văn Bính".
    EXPECT_TRUE(g.commitEdit(2, name, u("  trần   văn  bính ")));
    EXPECT_EQ(g.CellText(2, name), u("Trần Văn Bính"));
    EXPECT_TRUE(g.RowChanged(2));
    EXPECT_TRUE(w->changed());
    // Day and month are padded to two digits, dots become slashes and the two-digit year is
    // completed: 5.1.06 turns into 05/01/2006.
    EXPECT_TRUE(g.commitEdit(3, born, QStringLiteral("5.1.06")));
    EXPECT_EQ(g.CellText(3, born).toStdString(), "05/01/2006");

    // The code column is never typed into.
    EXPECT_FALSE(g.commitEdit(1, hososv::ColMaHS, QStringLiteral("xx")));
    EXPECT_EQ(g.CellText(1, hososv::ColMaHS), school::studentAnh);

    // A number another student holds is refused and emptied; the row's own number is accepted.
    s.env.messages().clear();
    // The return value is not looked at; the message and the emptied cell carry the result. This
    // clash is with a student who is not in this grid, unlike the "Trùng mã" clash further down,
    // which is with a row on screen.
    g.commitEdit(4, masv, QStringLiteral("24101"));
    EXPECT_EQ(s.env.messages().lastText(), u("Mã này đã tồn tại"));
    EXPECT_EQ(g.CellText(4, masv).toStdString(), "");
    // Cleared so that the empty list checked below speaks for this entry alone. Retyping a row's
    // own number must not be taken for a duplicate of itself.
    s.env.messages().clear();
    EXPECT_TRUE(g.commitEdit(1, masv, QStringLiteral("24001")));
    EXPECT_EQ(g.CellText(1, masv).toStdString(), "24001");
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    // A number another row of the grid shows: "Trùng mã".
    g.commitEdit(1, masv, QStringLiteral("24002"));
    EXPECT_EQ(s.env.messages().lastText(), u("Trùng mã"));

    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // A successful save takes the change mark off the window, so a second save would have nothing
    // left to write.
    EXPECT_FALSE(w->changed());
    // Student codes are the class code followed by a two-digit number, so this is the student in
    // row 2, whose name was typed above.
    EXPECT_EQ(s.text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("02")),
              u("Trần Văn Bính"));
}

// Opens the editors by emitting the grid's own EditorRequest signal, with no mouse involved. It
// checks that a list choice puts both a key and a text in the cell, and that a picked date arrives
// as text.
TEST_P(StudentRegisterWindow, InCellEditorsWriteTextAndKey)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    w->resize(1100, 500);
    // Lets the resize take effect first, so the grid is laid out when an editor has to be placed
    // over one of its cells.
    QCoreApplication::processEvents();
    grid::Sheet &g = w->grid();
    const int kind = g.ColumnIndex(QStringLiteral("Doituong"));
    const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));

    g.setRow(2);
    g.setCol(kind);
    emit g.EditorRequest(2, kind, 0, 0);
    // Editors are fetched by the field's kind; DO is the one behind the Doituong column.
    grid::TxCombo &list = w->listEditor(QStringLiteral("DO"));
    EXPECT_TRUE(list.isVisible());
    // Stops here if the list was not filled, because picking a key that is not there would make
    // the checks below meaningless.
    ASSERT_GE(list.FindKey(QStringLiteral("DO02")), 0);
    // The pick goes straight into the cell: key DO02, text "Hộ nghèo". The row is marked as
    // changed and the list closes.
    list.SelectByKey(QStringLiteral("DO02"), true);
    EXPECT_EQ(g.CellKey(2, kind).toStdString(), "DO02");
    EXPECT_EQ(g.CellText(2, kind), u("Hộ nghèo"));
    EXPECT_TRUE(g.RowChanged(2));
    EXPECT_FALSE(list.isVisible());

    emit g.EditorRequest(3, born, 0, 0);
    EXPECT_TRUE(w->calendar().isVisible());
    w->calendar().setDate(QDate(2006, 2, 3));
    // The signal is emitted by hand, as a user's choice would do, so the test does not depend on
    // setDate() announcing the change. 3 February 2006 then reads 03/02/2006, day first.
    emit w->calendar().dateChanged(QDate(2006, 2, 3));
    EXPECT_EQ(g.CellText(3, born).toStdString(), "03/02/2006");
    EXPECT_TRUE(g.RowChanged(3));

    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // The database receives the key, not the text shown, so the column can still be joined to its
    // list.
    EXPECT_EQ(s.text(QStringLiteral("SELECT Doituong FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("02"))
                  .toStdString(),
              "DO02");
}

// Follows a new row, a copy down a column and a sort through to the database. Which rows a save
// writes hangs on their change marks, so the test sets those marks itself before the copy.
TEST_P(StudentRegisterWindow, NewCopyAndCodesAreSavedAsChangedRows)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int name = g.ColumnIndex(QStringLiteral("HoTen"));
    const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));
    const int bus = g.ColumnIndex(QStringLiteral("ThueXe"));

    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    ASSERT_EQ(g.Rows(), 6);
    // The class has codes ending 01 to 05, so the new row is offered the next one, 06.
    EXPECT_EQ(g.CellText(6, hososv::ColMaHS), school::classRunning + QStringLiteral("06"));
    // The name and the birth date are both required; without them the save below would refuse this
    // row.
    g.commitEdit(6, name, u("lý thị mai"));
    g.commitEdit(6, born, QStringLiteral("02/02/2006"));

    // Copy the bus flag of row 4 down to the last row: rows 5 and 6 change.
    g.setCellText(4, bus, QStringLiteral("1"));
    // Resets the marks so that just the new row 6 counts as changed. A mark found on row 5
    // afterwards can then only come from the copy, and row 3, above the source row, must stay
    // unmarked.
    for (int r = 1; r <= g.Rows(); ++r)
        g.setRowChanged(r, r == 6);
    // The copy takes its value from the current cell and works downwards, so both the row and the
    // column must be set before the command runs.
    g.setRow(4);
    g.setCol(bus);
    ASSERT_TRUE(w->runCommand(QStringLiteral("copy")).ok());
    EXPECT_TRUE(g.RowChanged(5));
    EXPECT_FALSE(g.RowChanged(3));

    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(s.text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("06")),
              u("Lý Thị Mai"));
    EXPECT_EQ(s.text(QStringLiteral("SELECT ThueXe FROM udeHosoSV WHERE MaHS = :m"), school::studentArchived).toInt(), 1);

    // The rows moves and the sort need the all-statuses view.
    s.env.messages().clear();
    // The command returns ok even though it moves nothing: the refusal is a message to the user,
    // not an error, so the message text is what has to be checked.
    ASSERT_TRUE(w->runCommand(QStringLiteral("up")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("Cần chọn nhóm hồ sơ: [Tất cả] để sắp xếp danh sách."));
    s.tickAll();
    // The window was loaded before the statuses were ticked, and the refresh makes it read them.
    // The edits were saved above, so the reload loses nothing.
    ASSERT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    EXPECT_TRUE(w->allStatuses());
    ASSERT_TRUE(w->runCommand(QStringLiteral("sort")).ok());
    // Sorting goes by the given name, the last word: Ánh comes before Bình, although the family
    // names Nguyễn and Trần are not looked at first.
    EXPECT_EQ(g.CellText(1, name), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(g.CellText(2, name), u("Trần Văn Bình"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // Saving after a sort writes each student's position to stt. Student 02 stands in row 2 after
    // the sort, so its stt is 2.
    EXPECT_EQ(s.text(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("02")).toInt(), 2);
}

// Two columns hold a value that must differ for each student, masv and the code itself. A copy
// down either one is refused as a whole, and a duplicate typed by hand leaves the cell as it was.
TEST_P(StudentRegisterWindow, CopyNeverWritesACodeColumnAndARefusedDuplicateKeepsItsCell)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int masv = g.ColumnIndex(QStringLiteral("masv"));
    ASSERT_EQ(g.Rows(), 5);
    // Takes a snapshot of both code columns as one string, one item per row, such as 24002/02 for
    // row 2. It reads the grid anew on each call, so comparing two snapshots shows a change in any
    // row.
    auto numbers = [&] {
        QStringList out;
        for (int r = 1; r <= g.Rows(); ++r)
            out << g.CellText(r, masv) + QLatin1Char('/') + g.CellText(r, hososv::ColMaHS).right(2);
        return out.join(QLatin1Char(' ')).toStdString();
    };
    const std::string before = numbers();

    // ColMaHS is cast to int because a braced list in a range-for needs all its items to have one
    // type.
    for (int col : {masv, int(hososv::ColMaHS)}) {
        s.env.messages().clear();
        g.setRow(2);
        g.setCol(col);
        // Refused with a message and yet ok, so the grid's contents and the change mark are
        // compared as well.
        ASSERT_TRUE(w->runCommand(QStringLiteral("copy")).ok());
        EXPECT_EQ(s.env.messages().lastText(), u("Không copy được cột này: mỗi hồ sơ phải có mã riêng."));
        EXPECT_EQ(numbers(), before);
        EXPECT_FALSE(w->changed());
    }
    // Names a folder for screenshots. When it is not set the picture is skipped and the rest of
    // the test still runs.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        // The loop above ended on the code column, so the current column is put back to masv
        // before the picture is taken.
        g.setCol(masv);
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/student_register_copy_masv.png")));
    }

    // A number another row shows is refused; the cell keeps the student's own number, and saving keeps it.
    s.env.messages().clear();
    EXPECT_FALSE(g.commitEdit(3, masv, QStringLiteral("24002")));
    EXPECT_EQ(s.env.messages().lastText(), u("Trùng mã"));
    EXPECT_EQ(g.CellText(3, masv).toStdString(), "24003");
    // A valid edit in the same row marks it as changed, so the save really writes row 3, and the
    // masv read back shows that the refused number did not slip in with it.
    g.commitEdit(3, g.ColumnIndex(QStringLiteral("HoTen")), u("Lê Hoàng Đức"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(numbers(), before);
    // Reads the numbers from the database and not from the grid: suffix 03 gives the expected masv
    // "240" + "03" = 24003.
    for (const char *suffix : {"02", "03", "04", "05"}) {
        EXPECT_EQ(s.text(QStringLiteral("SELECT masv FROM udeHosoSV WHERE MaHS = :m"),
                         school::classRunning + QString::fromLatin1(suffix))
                      .toStdString(),
                  "240" + std::string(suffix));
    }
}

// The first new row exists only in the grid when the second is asked for. The next code therefore
// has to count unsaved rows too; looking at the database alone would offer 06 twice.
TEST_P(StudentRegisterWindow, NewTwiceBeforeSavingOffersTwoCodes)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    s.env.messages().clear();
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    ASSERT_TRUE(w->runCommand(QStringLiteral("new")).ok());
    ASSERT_EQ(g.Rows(), 7);
    EXPECT_EQ(g.CellText(6, hososv::ColMaHS), school::classRunning + QStringLiteral("06"));
    EXPECT_EQ(g.CellText(7, hososv::ColMaHS), school::classRunning + QStringLiteral("07"));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    const int name = g.ColumnIndex(QStringLiteral("HoTen"));
    const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));
    // Fills the two required fields of both rows, so that one save writes them together and each
    // code must be free in the database.
    for (const auto &[row, fullName] : {std::pair{6, "Lý Thị Mai"}, std::pair{7, "Lý Văn Nam"}}) {
        g.commitEdit(row, name, u(fullName));
        g.commitEdit(row, born, QStringLiteral("02/02/2006"));
    }
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(s.text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("07")),
              u("Lý Văn Nam"));
}

// Pins the order of Vietnamese given names that differ only in a vowel mark, and checks that the
// saved stt values follow the order on screen.
TEST_P(StudentRegisterWindow, SortByNameFollowsTheKeysAndSavesThatOrder)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // The sort command works just in the all-statuses view, so the statuses are ticked before the
    // window loads.
    s.tickAll();
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int name = g.ColumnIndex(QStringLiteral("HoTen"));
    // Given names Hằng and Hà: a is before ă, though a collator ranks the key of ằ first.
    g.commitEdit(1, name, u("Nguyễn Thị Hằng"));
    g.commitEdit(2, name, u("Trần Thu Hà"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("sort")).ok());
    // The order is by the last word of each name: Đức, Hà, Hằng, Ơn, Ý. Sorting by the whole name
    // would put Nguyễn Thị Hằng ahead of Trần Thu Hà.
    QStringList names;
    for (int r = 1; r <= g.Rows(); ++r)
        names << g.CellText(r, name);
    EXPECT_EQ(names.join(QStringLiteral(", ")),
              u("Lê Hoàng Đức, Trần Thu Hà, Nguyễn Thị Hằng, Võ Thị Ơn, Phạm Thị Ngọc Ý"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // Student 02 was renamed to Hà and lands in row 2; the student of row 1 was renamed to Hằng
    // and lands in row 3. Their stt values must be those row numbers.
    EXPECT_EQ(s.text(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("02")).toInt(), 2);
    EXPECT_EQ(s.text(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), school::studentAnh).toInt(), 3);
}

// Adds a note field to the register through its field table, then types a text of two lines into
// it. The line break must survive the cell, the save and the database.
TEST_P(StudentRegisterWindow, LongTextFieldsAreTypedIntoAndSaved)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // The grid's columns are described by rows of udeSysFields, so this one goes in before the
    // window opens. Kind 203 is what gives the column its long-text editor.
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeSysFields"),
                                  {{QStringLiteral("STT"), 11}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                   {QStringLiteral("TenField"), QStringLiteral("GhiChuluu")},
                                   {QStringLiteral("TenGoi"), u("Ghi chú")}, {QStringLiteral("Kieu"), QStringLiteral("203")},
                                   {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}})
                    .ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    w->resize(1100, 500);
    QCoreApplication::processEvents();
    grid::Sheet &g = w->grid();
    const int note = g.ColumnIndex(QStringLiteral("GhiChuluu"));
    // Columns are counted from 1, so an index above 0 shows the new field became a column.
    ASSERT_GT(note, 0);
    EXPECT_EQ(g.ColumnType(note), grid::EditLongText);

    g.EditCell(2, note);
    grid::LongTextBox &box = w->longTextEditor();
    ASSERT_TRUE(box.isVisible());
    // The long text box must open in place of a list for this kind, not together with one.
    EXPECT_FALSE(w->listEditor(QStringLiteral("203")).isVisible());
    box.setPlainText(u("Chuyển từ trường khác;\nđã nộp bản sao học bạ"));
    // commit() does what leaving the box would do: it writes the cell, marks the row as changed
    // and hides the box.
    ASSERT_TRUE(box.commit());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(g.CellText(2, note), u("Chuyển từ trường khác;\nđã nộp bản sao học bạ"));
    EXPECT_TRUE(g.RowChanged(2));
    EXPECT_TRUE(w->changed());
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(s.text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("02")),
              u("Chuyển từ trường khác;\nđã nộp bản sao học bạ"));

    // Saving while the box is still open keeps what was typed.
    g.EditCell(3, note);
    // The reference fetched for row 2 is used again: the window has one long-text box that serves
    // whichever cell is being edited.
    ASSERT_TRUE(box.isVisible());
    box.setPlainText(u("Đang gõ"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(s.text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), school::classRunning + QStringLiteral("03")),
              u("Đang gõ"));
}

// Moves one ticked student out to a status group and back through the real dialog, then checks
// that a user without the edit right cannot get there, either by the command or in the dialog.
TEST_P(StudentRegisterWindow, MovingTickedStudentsToAStatusGroupAndBack)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    const QString binh = school::classRunning + QStringLiteral("02");
    w->grid().setRowChecked(w->grid().FindRow(binh), true);
    // Performs one whole move: opens the dialog through the command, picks the reason, types a
    // note and clicks save. It returns false when no dialog came up, and the ASSERT_TRUE around
    // each call turns that into a stop.
    auto move = [&](const QString &reason) {
        EXPECT_TRUE(w->runCommand(QStringLiteral("chuyennhom")).ok());
        records::ChuyenNhom *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Only a visible dialog counts, as one closed earlier can stay among the top-level
            // widgets until it is deleted.
            if (auto *d = qobject_cast<records::ChuyenNhom *>(top); d && d->isVisible())
                dialog = d;
        }
        if (!dialog)
            return false;
        dialog->cboLydo().SelectByKey(reason);
        // The apostrophe is there on purpose: a note pasted into the SQL unescaped would break the
        // statement.
        dialog->txtGhiChu().setText(QStringLiteral("it's noted"));
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        s.env.messages().answerNext(true);
        dialog->saveButton().click();
        // Deletes the closed dialog now, so the next move finds its own dialog and not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    };
    ASSERT_TRUE(move(QStringLiteral("LD02")));
    EXPECT_EQ(s.text(QStringLiteral("SELECT lydoluu FROM udeHosoSV WHERE MaHS = :m"), binh).toStdString(), "LD02");
    // The note is added after "; " to whatever the field held. It was empty here, so the result
    // starts with the separator.
    EXPECT_EQ(s.text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), binh), QStringLiteral("; it's noted"));
    ASSERT_TRUE(move(QStringLiteral("DTH")));
    // The reason DTH brings the student back: luu returns to 0.
    EXPECT_EQ(s.text(QStringLiteral("SELECT luu FROM udeHosoSV WHERE MaHS = :m"), binh).toInt(), 0);

    // A register opened without the edit bit hands its rights on: the dialog cannot save.
    Register cashier(GetParam(), true);
    udeListHosoSV *readOnly = cashier.open(school::classRunning, u("Lớp"), 8);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(readOnly->runCommand(QStringLiteral("chuyennhom")).ok());
    // Built directly with the same rights, 8, because the command above refuses to open it. This
    // shows that the dialog checks the rights for itself.
    auto *dialog = new records::ChuyenNhom(cashier.env.db(), 8, false, nullptr);
    EXPECT_FALSE(dialog->saveButton().isEnabled());
    dialog->close();
}

// Makes a student current with a mouse click, uses the edit tool, and checks that the statement
// belongs to that student and shows a receipt entered beforehand.
TEST_P(StudentRegisterWindow, FeeStatementOpensForTheCurrentStudent)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("Q1/1")},
                                                                {QStringLiteral("ngayCT"), QDate(2024, 9, 10)},
                                                                {QStringLiteral("mahs"), school::studentAnh},
                                                                {QStringLiteral("Thu"), 1},
                                                                {QStringLiteral("SoTien"), 1500000.0},
                                                                {QStringLiteral("dot"), 9},
                                                                {QStringLiteral("nam"), 2024}})
                    .ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    // The click makes row 1 the current row, and the edit tool acts on the current row, not on
    // ticked ones.
    records_input::clickCell(w->grid(), 1, 3);
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("edit")));
    records::udeHoso *statement = nullptr;
    // Polls until the window exists, since it may appear some time after the click. The condition
    // stores the pointer it finds, so the lines below can use it.
    ASSERT_TRUE(records_input::waitFor([&] { return (statement = s.main->findChild<records::udeHoso *>()) != nullptr; }));
    EXPECT_EQ(statement->nameBarText(), u("Nguyễn Thị Ánh"));
    ASSERT_EQ(statement->grid().Rows(), 2);
    // Of the two lines, the second carries the receipt, with its 1,500,000 in column 6.
    EXPECT_EQ(statement->grid().CellValue(2, 6), 1500000.0);
}

// Adds an address field and a school field, then presses Enter in each. The key must open the
// editor that suits the current column, and in an ordinary column it must close the address editor
// again.
TEST_P(StudentRegisterWindow, EnterOpensTheSchoolPickerAndTheAddressEditor)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    for (const auto &[stt, field, caption, kind] :
         {std::tuple{11, "DiaChi", "Địa chỉ", "202"}, std::tuple{12, "TNPTTH", "Tốt nghiệp trường", "MTR"}}) {
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeSysFields"),
                                      {{QStringLiteral("STT"), stt}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                       {QStringLiteral("TenField"), QString::fromLatin1(field)},
                                       {QStringLiteral("TenGoi"), u(caption)}, {QStringLiteral("Kieu"), QString::fromLatin1(kind)},
                                       {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}})
                        .ok());
    }
    // Stored before the window opens, together with the two fields, so the register loads with
    // this setting switched on.
    ASSERT_TRUE(core::Config(s.env.db(), QString()).SaveConfigShared(QStringLiteral("nhapdiachicodinh"), QStringLiteral("1")).ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    w->resize(1100, 500);
    QCoreApplication::processEvents();
    grid::Sheet &g = w->grid();
    const int address = g.ColumnIndex(QStringLiteral("DiaChi"));
    // From here on school names this column index and hides the namespace alias of the same name
    // for ordinary use.
    const int school = g.ColumnIndex(QStringLiteral("TNPTTH"));
    ASSERT_GT(address, 0);
    ASSERT_GT(school, 0);
    EXPECT_EQ(g.ColumnType(address), grid::EditLongText);

    g.setRow(2);
    g.setCol(school);
    // 13 is the key code of Enter. The handler goes by the current cell, so setRow and setCol must
    // come first.
    emit g.KeyDown(13, 0);
    EXPECT_TRUE(w->schoolPicker().isVisible());
    g.setCol(address);
    emit g.KeyDown(13, 0);
    EXPECT_TRUE(w->addressEditor().isVisible());
    g.setCol(g.ColumnIndex(QStringLiteral("HoTen")));
    emit g.KeyDown(13, 0);
    EXPECT_FALSE(w->addressEditor().isVisible());
}

// The basket commands and the delete work on ticked rows and leave the current row out of account.
// The delete is tried with a No first and then with a Yes.
TEST_P(StudentRegisterWindow, DeleteAndBasketActOnTickedRows)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const QString duc = school::classRunning + QStringLiteral("03");
    g.setRowChecked(g.FindRow(duc), true);
    g.setRowChecked(g.FindRow(school::studentAnh), true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipsel")).ok());
    // The codes arrive in grid order, not in the order they were ticked: student 03 was ticked
    // first but comes second.
    EXPECT_EQ(s.basket, (QStringList{school::studentAnh, duc}));
    // Emptied so that the 5 counted next come from clipselall alone, which takes each row whether
    // ticked or not.
    s.basket.clear();
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipselall")).ok());
    EXPECT_EQ(s.basket.size(), 5);

    // Only the ticked rows go, whatever the current row; No keeps them.
    g.setRow(5);
    s.env.messages().answerNext(false);
    ASSERT_TRUE(w->runCommand(QStringLiteral("del")).ok());
    EXPECT_EQ(g.Rows(), 5);
    // After the No both rows are still ticked, so this one is unticked to leave student 03 as the
    // single target.
    g.setRowChecked(g.FindRow(school::studentAnh), false);
    // Puts the current row on a student who is not ticked; if the delete used the current row, the
    // wrong student would go.
    g.setRow(5);
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("del")).ok());
    EXPECT_EQ(w->grid().Rows(), 4);
    // FindRow gives 0 for a code that is not in the grid, which works because rows start at 1.
    EXPECT_EQ(w->grid().FindRow(duc), 0);
    EXPECT_NE(w->grid().FindRow(school::studentAnh), 0);
}

// ---- Through the keyboard and the mouse

TEST_P(StudentRegisterWindow, ADateTypedWithoutSlashesIsReadAsDayMonthYear)
{
    using namespace records_input;
    struct Case
    {
        // The last two cases are digits that split well but name no real day: 31 February and
        // month 13.
        const char *typed;
        const char *shown;     // nullptr: refused, the cell keeps what it had
    };
    const Case cases[] = {
        {"15032006", "15/03/2006"},
        {"150306", "15/03/2006"},
        {"1/2/2007", "01/02/2007"},
        {"31022006", nullptr},
        {"15132006", nullptr},
    };
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    // Key presses go to the active window, so typing has to wait until this one has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));
    ASSERT_GT(born, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Read again for each case, because the cases share one cell. The first refused entry must
        // leave 01/02/2007, the value the case before it put there.
        const QString before = g.CellText(2, born);
        s.env.messages().clear();
        typeIntoCell(g, 2, born, QString::fromLatin1(c.typed));
        if (c.shown) {
            EXPECT_EQ(g.CellText(2, born).toStdString(), c.shown);
            EXPECT_TRUE(s.env.messages().shown().isEmpty());
        } else {
            EXPECT_EQ(g.CellText(2, born), before);
            // One message and no more: leaving the cell must not check the same text a second time
            // and complain twice.
            EXPECT_EQ(s.env.messages().shown().size(), 1);
        }
        // Closes an editor that a refused entry left open, so the next case starts from a plain
        // cell.
        pressKey(Qt::Key_Escape);
    }
    s.main->resize(3000, 800); // room for every tool's caption
    QCoreApplication::processEvents();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
    // The last accepted entry was 1/2/2007, stored as 1 February, year first. left(10) cuts off a
    // time part, which an engine may add to the date.
    EXPECT_EQ(s.text(QStringLiteral("SELECT NgaySinh FROM udeHosoSV WHERE MaHS = :m"), g.RowKey(2)).left(10).toStdString(),
              "2007-02-01");
}

TEST_P(StudentRegisterWindow, ABirthDateIsReadAlikeTypedIntoItsCellOrItsDateBox)
{
    using namespace records_input;
    // The school's day is 7 October 2024: a two-digit year is the latest that puts the date on or before it.
    const struct
    {
        const char *typed;
        QDate date;   // null: refused, the cell keeps what it had
    } cases[] = {
        {"060939", QDate(1939, 9, 6)},
        {"06/09/39", QDate(1939, 9, 6)},
        {"6.9.24", QDate(2024, 9, 6)},
        {"8.10.24", QDate(1924, 10, 8)},
        {"04.1.0007", {}},
        {"6-6-67 6", {}},
        {"1/1/1899", {}},
        {"1/1/2030", {}},
        {"6/6/676", {}},
    };
    // The field as a date (the date box opens in the cell) and as a text (the cell's own editor); each text typed
    // into a register just opened.
    for (const char *kind : {"135", "202"}) {
        SCOPED_TRACE(kind);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            // A fresh register for each text, so a refused entry is compared with the student's
            // stored date and not with the result of an earlier case.
            Register s(GetParam());
            ASSERT_TRUE(s.env.ok());
            // Changes the field's kind before the window opens, so the column is built with the
            // editor under test. Both names are compared in lower case, so the spelling used in
            // the table does not matter.
            ASSERT_TRUE(s.env.db()
                            .exec(QStringLiteral("UPDATE udeSysFields SET Kieu = :k WHERE lower(Tab) = 'udehososv'"
                                                 " AND lower(TenField) = 'ngaysinh'"),
                                  {{QStringLiteral(":k"), QString::fromLatin1(kind)}})
                            .ok());
            udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
            grid::Sheet &g = w->grid();
            const int born = g.ColumnIndex(QStringLiteral("NgaySinh"));
            ASSERT_GT(born, 0);
            const QString before = g.CellText(2, born);
            s.env.messages().clear();
            typeIntoCell(g, 2, born, QString::fromLatin1(c.typed));
            // With the day at 7 October 2024, 6.9.24 has already passed and stays 2024, while
            // 8.10.24 would be tomorrow and so goes back to 1924. By the same rule 39 is read as
            // 1939, not 2039.
            if (c.date.isValid()) {
                // Compared as dates, not as texts, because the text kind of the field need not
                // show the date in the same form as the date kind.
                EXPECT_EQ(core::readTypedDate(g.CellText(2, born)), c.date) << g.CellText(2, born).toStdString();
                EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
            } else {
                EXPECT_EQ(g.CellText(2, born), before);
                // ASSERT, since the next line reads the last message and needs one to be there.
                ASSERT_EQ(s.env.messages().shown().size(), 1);
                EXPECT_TRUE(s.env.messages().lastText().startsWith(QString::fromUtf8(grid::kNoSuchDate)));
            }
            pressKey(Qt::Key_Escape);
        }
    }
}

// Goes through real clicks on the cells, the tick box and the toolbar. A missing selection gives
// one notice and no question; a proper delete gives one question and no notice after it.
TEST_P(StudentRegisterWindow, DeleteWithNothingTickedSaysSoOnceAndATickedRowGoes)
{
    using namespace records_input;
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const QString duc = school::classRunning + QStringLiteral("03");
    // Makes row 2 current without ticking it, to show that a current row does not count as a
    // choice.
    clickCell(g, 2, 3);
    s.env.messages().clear();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    ASSERT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Chưa chọn hồ sơ nào."));
    EXPECT_EQ(g.Rows(), 5);

    clickRowTick(g, g.FindRow(duc));
    ASSERT_TRUE(g.RowChecked(g.FindRow(duc)));
    s.env.messages().clear();
    s.env.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    // Just the question is shown: a delete that works adds no second message.
    EXPECT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn xóa những hồ sơ đang chọn?"));
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.FindRow(duc), 0);
}

// Each refused row of a save is told once, in order; a required field left empty stops the save, and once it
// is typed the good row is written while the nameless one stays.
TEST_P(StudentRegisterWindow, ASaveTellsEachRefusedRowOnce)
{
    using namespace records_input;
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    s.main->resize(3000, 800); // room for every tool's caption
    QCoreApplication::processEvents();
    grid::Sheet &g = w->grid();
    ASSERT_TRUE(clickTool(*w, QStringLiteral("new")));
    ASSERT_TRUE(clickTool(*w, QStringLiteral("new")));
    ASSERT_EQ(g.Rows(), 7);
    // Row 7 gets a name but no birth date, and row 6 gets neither, so the two rows fail for
    // different reasons.
    typeIntoCell(g, 7, g.ColumnIndex(QStringLiteral("HoTen")), u("Lý Thị Mai"));
    // Saves through the toolbar and returns the texts shown by that save alone, in order. Each
    // must be an error, so a question or a plain notice in between would fail here.
    auto saveAndRead = [&] {
        s.env.messages().clear();
        EXPECT_TRUE(clickTool(*w, QStringLiteral("save")));
        QStringList shown;
        for (const core::MessageRecorder::Entry &e : s.env.messages().shown()) {
            EXPECT_EQ(e.style, core::MessageStyle::Error);
            shown << e.text;
        }
        return shown;
    };
    const QString nameless = u("Chưa có thông tin Họ và tên tại dòng: 6");
    const QString mai = g.CellText(7, hososv::ColMaHS);
    const QString countSql = QStringLiteral("SELECT count(*) FROM udeHosoSV WHERE MaHS = :m");
    // Row 6 lacks both fields but is told only of the first, the name: one message per row.
    // Nothing is written for row 7 either, as the count of 0 below shows.
    EXPECT_EQ(saveAndRead(), (QStringList {nameless, u("Chưa có thông tin Ngày sinh tại dòng: 7")}));
    EXPECT_EQ(s.text(countSql, mai), u("0"));

    typeIntoCell(g, 7, g.ColumnIndex(QStringLiteral("NgaySinh")), QStringLiteral("02/02/2006"));
    // The good row does not wait for the bad one: row 7 is saved while row 6 is refused again.
    EXPECT_EQ(saveAndRead(), QStringList {nameless});
    EXPECT_EQ(s.text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), mai), u("Lý Thị Mai"));
    EXPECT_EQ(s.text(countSql, g.CellText(6, hososv::ColMaHS)), u("0"));
    // The refused row keeps its change mark, so the next save will try it again.
    EXPECT_TRUE(g.RowChanged(6));
}

// A student with a receipt is not deleted: the refusal names the student, once, after the question.
TEST_P(StudentRegisterWindow, DeletingAStudentWithAReceiptIsRefusedOnce)
{
    using namespace records_input;
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const QString duc = school::classRunning + QStringLiteral("03");
    // A receipt on the student's code is enough to block the delete; it goes in before the window
    // opens.
    ASSERT_TRUE(s.env.db()
                    .insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), duc}, {QStringLiteral("dot"), 9},
                                                          {QStringLiteral("nam"), 2024}, {QStringLiteral("sotien"), 100}})
                    .ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    // Read from the grid beforehand, because the refusal quotes the student's name as it is shown
    // there.
    const QString ducName = g.CellText(g.FindRow(duc), g.ColumnIndex(QStringLiteral("HoTen")));
    clickRowTick(g, g.FindRow(duc));
    ASSERT_TRUE(g.RowChecked(g.FindRow(duc)));
    s.env.messages().clear();
    s.env.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*w, QStringLiteral("del")));
    QStringList shown;
    for (const core::MessageRecorder::Entry &e : s.env.messages().shown())
        shown << e.text;
    // The order matters as well: the question is asked first, and the receipt is reported only
    // after the Yes.
    EXPECT_EQ(shown, (QStringList {u("Chắc chắn xóa những hồ sơ đang chọn?"),
                                   u("Đã thu học phí cho hồ sơ: ") + ducName + u(". Nên không thể xoá được")}));
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_NE(g.FindRow(duc), 0);
}

// The basket's move asks twice before anything moves, then tells the count; a No at either question stops it.
TEST_P(StudentRegisterWindow, MovingTheBasketIntoTheClassAsksTwiceThenTellsTheCount)
{
    using namespace records_input;
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp"));
    ASSERT_NE(w, nullptr);
    s.main->resize(3000, 800); // room for every tool's caption
    // Gives the register the full width of the main window, so the clipmove button is not pushed
    // off the toolbar.
    if (QMdiSubWindow *sub = w->subWindow())
        sub->showMaximized();
    QToolButton *move = toolButton(*w, QStringLiteral("clipmove"));
    ASSERT_NE(move, nullptr);
    // The layout settles over several events, so the test waits until the button can be clicked
    // and prints both states if it never can.
    ASSERT_TRUE(QTest::qWaitFor([move] { return move->isVisible() && move->isEnabled(); }))
        << move->isVisible() << move->isEnabled();
    // A student from another class, so the move really changes the class.
    const QString other = school::classNullEnd + QStringLiteral("01");
    const QString basketQuestion = u("Cần kiểm tra Clipboard trước khi chuyển lớp (Cửa sổ tiện ích).\n\nCó <<1>> học "
                                     "sinh trong bộ nhớ tạm.\nChắc chắn chuyển vào lớp này?");
    const QString moveQuestion = u("Khi chuyển (các) học sinh này sang lớp khác, \r\nhệ thống sẽ tự động chuyển toàn bộ "
                                   "dữ liệu liên quan theo mã mới được phát sinh tự động.\r\nChắc chắn chưa?");
    // One run through the dialog: the answers to give in turn, the messages expected in the same
    // order, and whether the student ends up moved.
    struct Case
    {
        const char *name;
        QList<bool> answers;
        QStringList shown;
        bool moved;
    };
    // The Yes case has to stay last. It takes the student out of the other class and leaves a
    // sixth row here, while the cases before it expect 5 rows and an unmoved student.
    const Case cases[] = {
        {"No at the first", {false}, {basketQuestion}, false},
        {"No at the second", {true, false}, {basketQuestion, moveQuestion}, false},
        {"Yes at both", {true, true}, {basketQuestion, moveQuestion, u("1 hồ sơ được chuyển vào lớp mới")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled again for each case, since a completed move empties the basket.
        s.basket = QStringList {other};
        s.env.messages().clear();
        // Queues just the answers this case needs. After a No at the first question the second
        // must not be asked, so one answer is enough there.
        for (bool yes : c.answers)
            s.env.messages().answerNext(yes);
        ASSERT_TRUE(clickTool(*w, QStringLiteral("clipmove")));
        QStringList shown;
        for (const core::MessageRecorder::Entry &e : s.env.messages().shown())
            shown << e.text;
        EXPECT_EQ(shown, c.shown);
        // Counted by the old code. A moved student gets a new code from the new class, so a count
        // of 0 means moved, not deleted; the sixth row in the grid confirms it.
        EXPECT_EQ(s.text(QStringLiteral("SELECT count(*) FROM udeHosoSV WHERE MaHS = :m"), other), c.moved ? u("0") : u("1"));
        EXPECT_EQ(s.basket.isEmpty(), c.moved);
        EXPECT_EQ(w->grid().Rows(), c.moved ? 6 : 5);
    }
}

// Fills the class up to 30 students to check loading at a realistic size and the discount colour,
// and to take a picture when a folder is given.
TEST_P(StudentRegisterWindow, AClassOfThirtyStudents)
{
    Register s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const char *given[] = {"An", "Bảo", "Chi", "Dũng", "Giang", "Hà", "Hải", "Hiếu", "Hoa", "Hùng", "Khánh", "Lan", "Linh",
                           "Long", "Mai", "Minh", "Nam", "Nga", "Phúc", "Quân", "Quỳnh", "Sơn", "Tâm", "Thảo", "Trang"};
    const char *family[] = {"Nguyễn Văn ", "Trần Thị ", "Lê Minh ", "Phạm Thu ", "Hoàng Đức "};
    // The class already holds 5 students, so i + 6 continues codes, numbers and positions: i = 0
    // gives code 06 and masv 24006, i = 24 gives 30 and 24030. The day 1 + i reaches 25 at most,
    // so it exists in every month.
    for (int i = 0; i < 25; ++i) {
        const QString code = school::classRunning + QStringLiteral("%1").arg(i + 6, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("udeHosoSV"),
                                      {{QStringLiteral("MaHS"), code},
                                       {QStringLiteral("masv"), QStringLiteral("24%1").arg(i + 6, 3, 10, QLatin1Char('0'))},
                                       {QStringLiteral("stt"), i + 6},
                                       {QStringLiteral("HoTen"), QString(u(family[i % 5]) + u(given[i]))},
                                       {QStringLiteral("NgaySinh"), QDate(2006, 1 + i % 12, 1 + i)},
                                       {QStringLiteral("Gioitinh"), i % 2},
                                       {QStringLiteral("NoiSinh"), i % 3 ? QStringLiteral("79") : QStringLiteral("01")},
                                       {QStringLiteral("ThueXe"), i % 4 == 0 ? 1 : 0},
                                       {QStringLiteral("Doituong"), i % 7 == 0 ? QStringLiteral("DO02") : QString()}})
                        .ok());
    }
    // A discount entry for the first student. It has to be there before the window opens, since
    // the colour checked below marks that student's code cell on loading.
    ASSERT_TRUE(s.env.db().insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), school::studentAnh},
                                                                  {QStringLiteral("HocKy"), 1}})
                    .ok());
    udeListHosoSV *w = s.open(school::classRunning, u("Lớp CNTT 24A"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid().Rows(), 30);
    EXPECT_EQ(w->grid().CellBackColor(1, hososv::ColMaHS), hososv::kDiscountColor);
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Everything checked so far needs no picture, so leaving early here loses only the screenshot.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    s.main->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/student_register_30.png")));
}

// Runs the suite once per available engine and puts the engine's name in the test names.
// GoogleTest wants those names unique and made of letters, digits and underscores, so engineName
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Engines, StudentRegisterWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
