// The student register's rules: columns, loading, saving, code makers and status moves.

#include <QDate>

#include "core/clock.h"
#include "core/fieldkind.h"
#include "core/lookups.h"
#include "core/passwords.h"
#include "core/tenviet.h"
#include "grid/sheetmodel.h"
#include "records/chuyennhom.h"
#include "records/hososv.h"
#include "records/hososvcodes.h"
#include "records/hososvsave.h"
#include "records/registerpaste.h"
#include "records/ui/registerview.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::hososv;
namespace school = testing_support::school;

namespace {

// A code of the running class: the class code and a suffix.
QString cls(const char *suffix)
{
    // The class code fills the first ten characters, so cls("02") is a full twelve-character
    // student code. A three-digit suffix makes thirteen, which the tests use for a course-section
    // code and for a code that is too long.
    return school::classRunning + QString::fromLatin1(suffix);
}

// Most tests here follow one path: load() lays the columns and fills the grid, the test edits
// cells, then saveGrid() turns the marked rows into values, passes them to SaveHoso and shows the
// outcome in the grid. layout and loaded tie the two ends together, so a load has to come before a
// save: layout says which cell belongs to which field, and loaded says how each record stood when
// it was read. Other tests call the rules with plain values and leave the grid out.
class RegisterTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // A fatal failure inside the base SetUp() only leaves that function, so it has to be asked
        // about here. Without this return the lines below would go on to use a database that may
        // not have been opened.
        if (HasFatalFailure())
            return;
        lookups = std::make_unique<core::Lookups>(db());
        options.staffCode = school::staffCashier;
        options.rights = 15;
    }
    // The register's columns, laid into the grid as the window lays them.
    RegisterLayout setup()
    {
        // The rights are taken from options at this call. A test that changes staffCode or isAdmin
        // therefore has to call setup() again before it looks at the column types.
        auto read = registerLayout(db(), options);
        EXPECT_TRUE(read.ok());
        // A failed read gives an empty layout instead of asking the result for a value it does not
        // hold. The failure itself is already recorded by the check above.
        layout = read.ok() ? read.value() : RegisterLayout {};
        layColumns(grid, layout, QFont());
        return layout;
    }
    // Returns the number of students loaded, or -1 on an error, a count no test expects. The empty
    // default for the status condition means no filter by status.
    int load(const QString &group, const core::RecordCondition &status = {})
    {
        setup();
        // Records remembered from an earlier load must not stay: the save would compare the rows
        // with the state of a list that is no longer shown.
        loaded.clear();
        auto n = loadRows(grid, db(), *lookups, layout.fields, group, status, &loaded);
        EXPECT_TRUE(n.ok()) << (n.ok() ? "" : n.error().message.toStdString());
        return n.ok() ? n.value() : -1;
    }
    // The group is the running class and the staff code the cashier's, whatever options or the
    // last load() used. Tests that save therefore load the running class first.
    SaveContext saveContext(bool allStatuses = false)
    {
        // The values are matched by position, so a change in the member order of SaveContext has
        // to be followed here. allStatuses is the fourth.
        return {school::classRunning, school::staffCashier, false, allStatuses, false};
    }
    // Saves; the outcome holds what the window is to show, and the rules show nothing themselves.
    // The grid's changed rows saved, and the outcome shown in the grid as the window shows it.
    SaveOutcome saveGrid(bool allStatuses = false)
    {
        // loaded goes in as the state the rows were read in and comes back brought up to date: new
        // records are added to it, and a second save of the same row passes without reading the
        // list again.
        SaveOutcome out = SaveHoso(db(), *lookups, layout.fields, changedRows(grid, layout.fields),
                                   saveContext(allStatuses), loaded);
        // This step takes the change marks off the rows that were written and gives new rows their
        // key. Rows that were refused keep their marks.
        showSaved(grid, out);
        return out;
    }
    // For saves where the database work itself goes well. A good status does not mean that rows
    // were written: a save stopped by a missing field or a duplicate code also has one, so callers
    // look at saved, stopped and refused too. A save refused because a record changed elsewhere
    // has a failed status and needs saveGrid().
    SaveOutcome save(bool allStatuses = false)
    {
        SaveOutcome out = saveGrid(allStatuses);
        EXPECT_TRUE(out.status.ok()) << out.status.error().message.toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        return out;
    }
    // Gives a null string when nothing was refused, so a comparison with an expected message fails
    // instead of reading the last item of an empty list.
    static QString lastRefusal(const SaveOutcome &out)
    {
        return out.refused.isEmpty() ? QString() : out.refused.last().message;
    }
    // Columns and rows of the grid count from 1, so a result above 0 means that the column is
    // there.
    int col(const char *key) { return grid.ColumnIndex(QString::fromUtf8(key)); }
    int rowOf(const QString &code) { return grid.FindRow(code); }
    // Adds the row below the others with no record behind it. Filling the cells by code marks it
    // as changed, which is what puts it into the next save. An empty code, name or birth date is
    // allowed, to build rows the save has to refuse.
    int newRow(const QString &code, const QString &name, const QString &born)
    {
        const int r = grid.AddRow();
        grid.setCellText(r, ColMaHS, code);
        grid.setCellText(r, col("HoTen"), name);
        grid.setCellText(r, col("NgaySinh"), born);
        return r;
    }

    // Held by pointer because it is built from db(), which is ready only after the base SetUp()
    // has run.
    std::unique_ptr<core::Lookups> lookups;
    RegisterOptions options;
    // Has to be the layout the grid was last laid with, since the field list is what changedRows()
    // and SaveHoso use to read the cells.
    RegisterLayout layout;
    grid::SheetModel grid;
    // Keyed by record id and holding the stamp each record had when read. The save compares it
    // with the table to find rows that were edited or deleted in between.
    records::LoadedRows loaded;
};

// Follows pasted text through the reader for list columns, a date column and a plain text column.
// A list value may be given as a name, in any case and with blanks around it, or as a code: "79"
// comes back as the name of the place with key "79". An unknown name or one shared by two places
// is refused with a message that starts with the column's caption.
TEST_P(RegisterTest, APastedValueOfALookUpColumnIsTheCodeOfTheNameItsListHolds)
{
    // Two districts of one name: a name that stands for two places is no place.
    ASSERT_TRUE(db().insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), QStringLiteral("0120")},
                                                             {QStringLiteral("TenDP"), QStringLiteral("Quận 1")},
                                                             {QStringLiteral("Loai"), QStringLiteral("DP")}})
                    .ok());
    // The reader works on the grid's columns, so they have to be laid before it is made.
    load(school::classRunning);
    const grid::ClipReader values = pasteReader(db(), grid, school::classRunning, false);
    const int place = col("NoiSinh");
    const int group = col("Doituong");
    const int born = col("NgaySinh");
    const int name = col("HoTen");
    ASSERT_TRUE(place > 0 && group > 0 && born > 0 && name > 0);
    const struct
    {
        int col;
        const char *value;
        const char *text;   // nullptr: left to the kind table
        const char *key;
        const char *refusal;
    } cases[] = {
        {place, "Hà Nội", "Hà Nội", "01", ""},
        {place, "  hà nội ", "Hà Nội", "01", ""},
        {place, "Quận Ba Đình", "Quận Ba Đình", "0110", ""},
        {place, "79", "Thành phố Hồ Chí Minh", "79", ""},
        {place, "", "", "", ""},
        {place, "Huế", "", "", "Nơi sinh: không có \"Huế\" trong danh sách"},
        {place, "Quận 1", "", "", "Nơi sinh: \"Quận 1\" trùng tên nhiều mục trong danh sách, hãy dán mã của mục"},
        {group, "hộ nghèo", "Hộ nghèo", "DO02", ""},
        {group, "Con liệt sĩ", "", "", "Đối tượng: không có \"Con liệt sĩ\" trong danh sách"},
        {born, "060939", "06/09/1939", "", ""},
        {born, "30/02/2008", "", "", "Ngày sinh: \"30/02/2008\" không phải là ngày tháng hợp lệ"},
        {name, "Lê Văn Một", nullptr, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<grid::ClipCell> cell = values(c.col, QString::fromUtf8(c.value));
        // An empty optional means that the reader has no opinion on this column, which differs
        // from a cell with empty text: the latter clears what stood there.
        if (!c.text) {
            EXPECT_FALSE(cell.has_value());
            continue;
        }
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->refusal, QString::fromUtf8(c.refusal));
        // A refused cell has nothing to put into the grid, so its text and key are not looked at.
        if (!cell->refusal.isEmpty())
            continue;
        EXPECT_EQ(cell->text.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.text));
        // A date is kept as text alone, so its key is left out of the comparison.
        if (c.col != born) {
            EXPECT_EQ(cell->key.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.key));
        }
    }
}

// Checks the path from the field metadata to the grid: order and keys of the columns, which of
// them must be unique, and the editor chosen for each kind of field.
TEST_P(RegisterTest, ColumnsFollowTheMetadataWithTheirEditorsAndLooks)
{
    const RegisterLayout cols = setup();
    QStringList keys;
    for (int c = 1; c <= grid.Columns(); ++c)
        keys << grid.ColumnKey(c);
    // lydoluu is not in the list view; the student number takes the key "masv".
    EXPECT_EQ(keys.join(QLatin1Char(',')).toStdString(), "~tt,mahs,lop,masv,HoTen,NgaySinh,NoiSinh,Gioitinh,Doituong,ThueXe");
    // The layout remembers the grid position of the name column, while a column the metadata does
    // not list, such as the documents flag here, gets 0.
    EXPECT_EQ(cols.hoTen, col("HoTen"));
    EXPECT_EQ(cols.nopHS, 0);
    EXPECT_TRUE(grid.ColumnUnique(col("masv")));
    EXPECT_TRUE(grid.ColumnUnique(ColMaHS));
    EXPECT_EQ(grid.ColumnType(ColLop), grid::ReadOnlyText);
    EXPECT_EQ(grid.ColumnType(col("Gioitinh")), grid::EditCheck);
    EXPECT_EQ(grid.ColumnBackColor(col("Gioitinh")), kYesNoColumnColor);
    EXPECT_EQ(grid.ColumnType(col("NgaySinh")), grid::EditDate);
    EXPECT_EQ(grid.ColumnType(col("NoiSinh")), grid::EditList);
    EXPECT_EQ(grid.ColumnType(col("Doituong")), grid::EditList);
}

// A field whose listAcc names staff codes can be edited by those people alone. The cashier is not
// in ',1010001,', so the yes/no column keeps its tick box but becomes read-only, and an
// administrator gets the editor back in spite of the list.
TEST_P(RegisterTest, AFieldTheUserMayNotUpdateIsReadOnlyAndAuditColumnsAreGrey)
{
    run(QStringLiteral("UPDATE udeSysFields SET listAcc = ',1010001,' WHERE lower(TenField) = 'thuexe'"));
    // Hidden 0 together with ViewList 1 brings the creator column into the grid, so that its look
    // can be checked.
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 20}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("Nguoitao")},
                                            {QStringLiteral("TenGoi"), u("Người tạo")}, {QStringLiteral("Kieu"), QStringLiteral("202")},
                                            {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}});
    setup();
    EXPECT_EQ(grid.ColumnType(col("ThueXe")), grid::ReadOnlyCheck);
    EXPECT_EQ(grid.ColumnType(col("Nguoitao")), grid::ReadOnlyText);
    EXPECT_EQ(grid.ColumnForeColor(col("Nguoitao")), kAuditForeColor);
    options.isAdmin = true;
    setup();
    EXPECT_EQ(grid.ColumnType(col("ThueXe")), grid::EditCheck);
}

// An entry ending in TS counts for the enrolment list and not for the register. ThueXe has just
// such entries, so both users may edit it here. HoTen also has the plain code 1010001, which
// closes it to everybody else who is not an administrator, and 2010002TS does not open it again.
TEST_P(RegisterTest, EnrolmentListEntriesLeaveTheRegisterOpen)
{
    // ThueXe: only the enrolment list is limited (to the cashier); HoTen: the register is limited to a teacher.
    run(QStringLiteral("UPDATE udeSysFields SET listAcc = ',2010002TS,1010001TS,' WHERE lower(TenField) = 'thuexe'"));
    run(QStringLiteral("UPDATE udeSysFields SET listAcc = ',1010001,2010002TS,' WHERE lower(TenField) = 'hoten'"));
    for (const QString &user : {school::staffCashier, school::staffUnitUser}) {
        SCOPED_TRACE(user.toStdString());
        options.staffCode = user;
        setup();
        EXPECT_EQ(grid.ColumnType(col("ThueXe")), grid::EditCheck);
        EXPECT_EQ(grid.ColumnType(col("HoTen")), grid::ReadOnlyText);
    }
    // The plain entry 1010001 is the teacher's code, so the same list that shuts the others out
    // lets the teacher edit.
    options.staffCode = school::staffTeacher;
    setup();
    EXPECT_EQ(grid.ColumnType(col("HoTen")), grid::EditText);
}

TEST_P(RegisterTest, AClassLoadsWithNamesColoursAndNoChangedRows)
{
    // One discount record for Ánh is enough to colour her code cell. Row 2 has none and has to
    // stay white.
    insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("HocKy"), 1},
                                           {QStringLiteral("Doituong"), QStringLiteral("DO01")}});
    ASSERT_EQ(load(school::classRunning), 5);
    const int anh = rowOf(school::studentAnh);
    ASSERT_EQ(anh, 1);
    // The row carries the id of its record, which later tells the save that this is an existing
    // student and not a new one.
    EXPECT_EQ(grid.RowData(anh) > 0, true);
    EXPECT_EQ(grid.CellText(anh, ColTT).toStdString(), "1");
    EXPECT_EQ(grid.CellBackColor(anh, ColMaHS), kDiscountColor);
    EXPECT_EQ(grid.CellBackColor(2, ColMaHS), kWhite);
    EXPECT_EQ(grid.RowBackColor(rowOf(school::studentArchived)), kArchivedColor);
    EXPECT_NE(grid.RowBackColor(anh), kArchivedColor);
    EXPECT_EQ(grid.CellText(anh, col("NgaySinh")).toStdString(), "14/03/2006");
    // A list cell holds the code as its key and the name as its text. The save stores the key, so
    // a cell that showed the right name with the wrong key would damage the record.
    EXPECT_EQ(grid.CellKey(anh, col("NoiSinh")).toStdString(), "011010");
    EXPECT_FALSE(grid.CellText(anh, col("NoiSinh")).isEmpty());
    EXPECT_EQ(grid.CellText(anh, col("Gioitinh")).toStdString(), "0");
    const int ngoc = rowOf(cls("04"));
    EXPECT_EQ(grid.CellKey(ngoc, col("Doituong")).toStdString(), "DO01");
    EXPECT_EQ(grid.CellText(ngoc, col("Doituong")), u("Con thương binh"));
    // A NULL flag reads "0".
    EXPECT_EQ(grid.CellText(rowOf(cls("03")), col("Gioitinh")).toStdString(), "1");
    // Filling the grid sets cells by code, which marks rows as changed, so the load has to leave
    // the marks off. Otherwise the next save would write all the rows it had just read.
    for (int r = 1; r <= grid.Rows(); ++r)
        EXPECT_FALSE(grid.RowChanged(r)) << r;
}

// The group code may be a class or a major. A class gives its own students, and a major gives
// those of its classes that are still running. An end flag that is NULL counts as running, and a
// finished class gives no rows.
TEST_P(RegisterTest, GroupsListRunningClassesAndTreatAMissingEndFlagAsRunning)
{
    EXPECT_EQ(load(school::classNullEnd), 1);
    EXPECT_EQ(load(school::classFinished), 0);
    // The major lists its running classes (five + one), ordered by class then stt.
    EXPECT_EQ(load(school::majorIT), 6);
    // The first ten characters of a student code are the class code. The five students of the
    // running class fill rows 1 to 5, so row 6 has to belong to the other class.
    EXPECT_EQ(grid.RowKey(6).left(10), school::classNullEnd);
    // A course-section code (13 characters) matches nobody.
    EXPECT_EQ(load(cls("001")), 0);
    // Only the active students when "Đang theo học" is ticked.
    core::StatusChecks active;
    // With just HT ticked, four of the class's five students are left.
    active.items = {{QStringLiteral("TC"), false}, {QStringLiteral("HT"), true}};
    EXPECT_EQ(load(school::classRunning, core::GetDieuKienHoSoSV(db().dialect(), active, QString())), 4);
}

TEST_P(RegisterTest, EachClassListsItsStudentsBySttThenCodeAndTheClassesInCodeOrder)
{
    // The running class's order numbers run against its codes (2, 1, 1, 0, 0): the ties go by code.
    auto read = db().query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE MaHS LIKE :c ORDER BY MaHS"),
                           {{QStringLiteral(":c"), QVariant(school::classRunning + QStringLiteral("%"))}});
    ASSERT_TRUE(read.ok());
    QStringList codes;
    for (int r = 0; r < read.value().size(); ++r)
        codes << read.value().text(r, 0);
    // The positions up to 4 are used below, so a class of another size has to end the test here.
    ASSERT_EQ(codes.size(), 5);
    // Position i gets (4 - i) / 2 in whole numbers. The two students with 0 come first, then the
    // two with 1, then the first code with 2, which gives positions 3, 4, 1, 2, 0.
    for (int i = 0; i < codes.size(); ++i)
        run(QStringLiteral("UPDATE udeHosoSV SET stt = :s WHERE MaHS = :m"),
            {{QStringLiteral(":s"), (codes.size() - 1 - i) / 2}, {QStringLiteral(":m"), codes.at(i)}});
    ASSERT_EQ(load(school::majorIT), 6);
    const QStringList expected {codes.at(3), codes.at(4), codes.at(1), codes.at(2), codes.at(0)};
    QStringList shown;
    // Loading the major brings two classes, so the rows are narrowed to the running class before
    // the order is compared.
    for (int r = 1; r <= grid.Rows(); ++r) {
        if (grid.RowKey(r).startsWith(school::classRunning))
            shown << grid.RowKey(r);
    }
    EXPECT_EQ(shown, expected);
    // The class's rows stand together, before the class whose code follows.
    EXPECT_EQ(grid.RowKey(1), expected.first());
    EXPECT_EQ(grid.RowKey(5), expected.last());
    EXPECT_EQ(grid.RowKey(6).left(10), school::classNullEnd);
}

TEST_P(RegisterTest, PasswordsShowAMaskAndAreOnlyEverSetAsHashes)
{
    // The password field is not in the register's usual columns, so it is added to the metadata
    // before the load.
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 30}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("matkhau")},
                                            {QStringLiteral("TenGoi"), u("Mật khẩu")}, {QStringLiteral("Kieu"), QStringLiteral("202")},
                                            {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}});
    const QString hash = core::hashPassword(QStringLiteral("secret1"));
    run(QStringLiteral("UPDATE udeHosoSV SET matkhau = :h WHERE MaHS = :m"),
        {{QStringLiteral(":h"), hash}, {QStringLiteral(":m"), school::studentAnh}});
    load(school::classRunning);
    const int pw = col("matkhau");
    // The grid gets the mask in place of the hash, and a student without a password shows an empty
    // cell. An empty cell and a mask therefore tell whether there is a password without giving it
    // away.
    EXPECT_EQ(grid.CellText(1, pw), passwordMask());
    EXPECT_EQ(grid.CellText(2, pw).toStdString(), "");
    // An untouched mask keeps the stored hash; a typed password is stored hashed.
    grid.setRowChanged(1, true);
    // Only row 2 has a new text. Row 1 is marked by hand above, so that it goes through the save
    // with the mask still in its cell.
    grid.setCellText(2, pw, QStringLiteral("newpass"));
    EXPECT_EQ(save().saved, 2);
    // If the mask were taken for a typed password, each save of the row would replace the
    // student's password with the mask's own characters.
    EXPECT_EQ(text(QStringLiteral("SELECT matkhau FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}), hash);
    const QString stored = text(QStringLiteral("SELECT matkhau FROM udeHosoSV WHERE MaHS = :m"),
                                {{QStringLiteral(":m"), cls("02")}});
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_TRUE(core::verifyPassword(stored, QStringLiteral("newpass")));
}

// Every student has a password to log in with: one added without gets the default one, hashed; with the student
// number switch on, a saved student's account is his number. The start no longer sweeps the whole table for them.
TEST_P(RegisterTest, AddedStudentGetsTheDefaultPasswordAndAccountFollowsTheNumber)
{
    // With the switch off, a new student gets no account and Ánh keeps the one typed by hand,
    // "tay". With it on, both get their number: "24077" for the new student and "24001" for Ánh. A
    // new student without a number has an empty account, even with the switch on.
    const struct
    {
        bool numbers;
        const char *typedNumber;
        const char *account;   // of the new student
        const char *anhAccount;
    } cases[] = {{false, "24077", "", "tay"}, {true, "24077", "24077", "24001"}, {true, "", "", "24001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.numbers ? "numbers on" : "numbers off");
        // The cases share one database. The student added by the case before has to go, or adding
        // the same code again would be refused as a duplicate.
        run(QStringLiteral("DELETE FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), cls("07")}});
        // A case with the switch on replaces this account, so it is set again for each case.
        run(QStringLiteral("UPDATE udeHosoSV SET Account = 'tay' WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}});
        // The switch lives in the lookups object that the save receives, so it has to be set
        // before the save and not in the options of the layout.
        lookups->setShowStudentNumber(c.numbers);
        load(school::classRunning);
        const int added = newRow(cls("07"), u("Lý Thị Mai"), QStringLiteral("02/02/2006"));
        grid.setCellText(added, col("masv"), QString::fromLatin1(c.typedNumber));
        // Nothing is typed into Ánh's row. The mark alone puts it into the save, which shows that
        // the account follows the number on any save of the record.
        grid.setRowChanged(rowOf(school::studentAnh), true);
        EXPECT_EQ(save().saved, 2);
        const core::Params mai {{QStringLiteral(":m"), cls("07")}};
        // The default password goes into the column pass, not into matkhau, which the password
        // column of the grid uses.
        const QString pass = text(QStringLiteral("SELECT pass FROM udeHosoSV WHERE MaHS = :m"), mai);
        EXPECT_TRUE(core::isPasswordHash(pass));
        EXPECT_TRUE(core::verifyPassword(pass, core::defaultStudentPassword()));
        EXPECT_EQ(text(QStringLiteral("SELECT Account FROM udeHosoSV WHERE MaHS = :m"), mai), QString::fromLatin1(c.account));
        EXPECT_EQ(text(QStringLiteral("SELECT Account FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}),
                  QString::fromLatin1(c.anhAccount));
    }
}

TEST_P(RegisterTest, SaveWritesOnlyChangedRowsWithSortKeyAuditAndOrder)
{
    load(school::classRunning);
    const QString binh = cls("02");
    const QString before = text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}});
    // This change goes straight into the table, past the grid. Ánh's row is not marked, so the
    // save neither refuses because of it nor writes the old name back over it.
    run(QStringLiteral("UPDATE udeHosoSV SET HoTen = 'Changed elsewhere' WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}});
    grid.setCellText(rowOf(binh), col("HoTen"), u("Trần Văn Bính"));
    // The text cannot be stored as a date. The row is still saved, and the birth date is simply
    // left out of what is written.
    grid.setCellText(rowOf(binh), col("NgaySinh"), QStringLiteral("not a date"));
    const int added = newRow(cls("06"), u("Lý Thị Mai"), QStringLiteral("02/02/2006"));
    EXPECT_TRUE(grid.RowChanged(added));

    const SaveOutcome out = save();
    EXPECT_EQ(out.saved, 2);
    EXPECT_TRUE(out.unsavedRows.isEmpty());
    EXPECT_FALSE(before.isEmpty());
    // The unchanged row was not rewritten.
    EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}).toStdString(),
              "Changed elsewhere");
    const core::Params b{{QStringLiteral(":m"), binh}};
    // The sort key is worked out again from the name in the same save. A key left from the old
    // name would put the student in the wrong place in lists sorted by it.
    EXPECT_EQ(text(QStringLiteral("SELECT tenViet FROM udeHosoSV WHERE MaHS = :m"), b), core::TenVietKey(u("Trần Văn Bính")));
    EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM udeHosoSV WHERE MaHS = :m"), b), school::staffCashier);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :m AND Ngaysua IS NOT NULL AND Ngaytao IS NOT NULL"), b), 1);
    // A text that is not a date leaves the stored birth date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :m AND NgaySinh IS NOT NULL"), b), 1);
    // Existing rows keep stt outside the all-statuses view; the new row gets its grid row.
    EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), b), 2);
    const core::Params n{{QStringLiteral(":m"), cls("06")}};
    // Five rows were loaded, so the new one is row 6 and gets 6 as its order number.
    EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), n), added);
    EXPECT_EQ(text(QStringLiteral("SELECT Nguoitao FROM udeHosoSV WHERE MaHS = :m"), n), school::staffCashier);
    // The new student's major is not typed anywhere in the row; it is filled in from the class
    // being saved into.
    EXPECT_EQ(text(QStringLiteral("SELECT manganh FROM udeHosoSV WHERE MaHS = :m"), n), school::majorIT);
    // The driver may return a time after the date, so the first ten characters are compared.
    EXPECT_EQ(text(QStringLiteral("SELECT NgaySinh FROM udeHosoSV WHERE MaHS = :m"), n).left(10).toStdString(), "2006-02-02");
    // The row had no key when it was added. It now has the saved code, so later edits go to this
    // record instead of adding another.
    EXPECT_EQ(grid.RowKey(added), cls("06"));
    for (int r = 1; r <= grid.Rows(); ++r)
        EXPECT_FALSE(grid.RowChanged(r)) << r;
}

// Rows another workstation changed, deleted or added since the list read them: the whole save is refused, the
// first such row named with who changed it and when, nothing written and every mark kept.
TEST_P(RegisterTest, ARowChangedGoneOrTakenSinceItWasReadStopsTheWholeSave)
{
    // The clock stands still, so that the time in the refusal message below is known to the
    // second.
    const core::ClockOverride clock(QDateTime(school::schoolDay, QTime(14, 30, 5)), core::ClockMode::Stands);
    const core::Params anh {{QStringLiteral(":m"), school::studentAnh}};
    const QString binh = cls("02");
    const QString nameSql = QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m");
    // The load comes before the two outside changes, so loaded still holds the earlier state of
    // both records.
    load(school::classRunning);
    // Since the list was read: the administrator moved Bình to a status group, someone deleted Đức.
    ASSERT_TRUE(records::ChuyenNhomHoSo(db(), {binh}, QStringLiteral("LD01"), school::schoolDay, QStringLiteral("x"),
                                        school::staffAdmin)
                    .status.ok());
    run(QStringLiteral("DELETE FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), cls("03")}});
    struct Case
    {
        const char *suffix;
        const char *name;
        const char *message;
    } cases[] = {
        // In grid order from the bottom, so that each case's row is the first changed one met.
        {"03", "Lê Hoàng Đức Anh",
         "Hồ sơ Lê Hoàng Đức Anh đã bị xoá trên máy khác sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ "
         "vẫn giữ nguyên trên màn hình."},
        {"02", "Trần Văn Bình An",
         "Hồ sơ Trần Văn Bình An đã được Quản Trị Viên (2010001) sửa lúc 14:30:05 07/10/2024 sau khi máy này đọc dữ "
         "liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        // Ánh's row comes first and is written before the changed row is met: it is rolled back with the rest.
        grid.setCellText(rowOf(school::studentAnh), col("HoTen"), u("Nguyễn Thị Ánh Hồng"));
        grid.setCellText(rowOf(cls(c.suffix)), col("HoTen"), u(c.name));
        // save() would fail here, since it expects a good status. Refused edits stay in the grid,
        // so in the second case the rows of Ánh, 02 and 03 are all marked; 02 is met before 03,
        // and its message is the one given.
        const SaveOutcome refused = saveGrid();
        ASSERT_FALSE(refused.status.ok());
        EXPECT_EQ(refused.status.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.status.error().message, u(c.message));
        // A conflict is told through the status. The list of refused rows is for faults in what
        // was typed, such as an empty name.
        EXPECT_TRUE(refused.refused.isEmpty());
        EXPECT_EQ(text(nameSql, anh), u("Nguyễn Thị Ánh"));
        EXPECT_TRUE(grid.RowChanged(rowOf(school::studentAnh)));
        EXPECT_TRUE(grid.RowChanged(rowOf(cls(c.suffix))));
    }

    // A new row whose code another workstation saved meanwhile is a duplicate: nothing is written.
    load(school::classRunning);
    // The code 06 is free when the row is typed and gets taken by the insert below, before the
    // save.
    const int added = newRow(cls("06"), u("Lý Thị Mai"), QStringLiteral("02/02/2006"));
    insert(QStringLiteral("udeHosoSV"),
           {{QStringLiteral("MaHS"), cls("06")}, {QStringLiteral("HoTen"), u("Hà Văn Khác")}});
    grid.setCellText(rowOf(school::studentAnh), col("HoTen"), u("Nguyễn Thị Ánh Hồng"));
    const SaveOutcome duplicate = save();
    // Here the status stays good and the save is stopped through a refused row. Ánh's change is
    // held back too, though nothing is wrong with it.
    EXPECT_TRUE(duplicate.stopped);
    EXPECT_EQ(duplicate.refused,
              (core::RowErrors {{added, u("Trùng mã học sinh tại dòng số:  ") + QString::number(added)}}));
    // The other workstation's record has to keep its own name: the new row must not be turned into
    // an update of it.
    EXPECT_EQ(text(nameSql, {{QStringLiteral(":m"), cls("06")}}), u("Hà Văn Khác"));
    EXPECT_EQ(text(nameSql, anh), u("Nguyễn Thị Ánh"));

    // Read again, the list saves, keeping the move; its next save of the same row goes through too.
    load(school::classRunning);
    grid.setCellText(rowOf(binh), col("HoTen"), u("Trần Văn Bình An"));
    EXPECT_EQ(save().saved, 1);
    grid.setCellText(rowOf(binh), col("HoTen"), u("Trần Văn Bình"));
    // Passes without a load in between, because the first save also renewed what loaded knows
    // about the record.
    EXPECT_EQ(save().saved, 1);
    const core::Params b {{QStringLiteral(":m"), binh}};
    EXPECT_EQ(text(nameSql, b), u("Trần Văn Bình"));
    EXPECT_EQ(count(QStringLiteral("SELECT luu FROM udeHosoSV WHERE MaHS = :m"), b), 1);
    // The row stands at 3 after one move and two saves. The save refused earlier was rolled back.
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM udeHosoSV WHERE MaHS = :m"), b), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM udeHosoSV WHERE MaHS = :m"), b), school::staffCashier);
}

TEST_P(RegisterTest, AllStatusesViewRewritesOrderAndDefaultsFillEmptyCatalogueFields)
{
    // Makes DO02 the default of its catalogue. Bình has no entry there and gets it at the save,
    // while student 04 already has DO01 and keeps it.
    run(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma = 'DO02'"));
    load(school::classRunning);
    const QString binh = cls("02");
    const int row = rowOf(binh);
    grid.setCellText(row, col("HoTen"), u("Trần Văn Bình"));
    grid.setRowChanged(rowOf(cls("04")), true);
    ASSERT_EQ(grid.Rows(), 5);
    // Rows moved: the stt follows the grid in the all-statuses view.
    grid.setCellText(row, col("HoTen"), u("Trần Văn Bình "));
    // Passing true saves as the window does when all statuses are shown. In that view the order
    // number of existing students is rewritten from the grid row; in the narrower views the grid
    // lacks some students, so its row numbers would not fit the whole class.
    EXPECT_EQ(save(true).saved, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT Doituong FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), binh}}).toStdString(), "DO02");
    EXPECT_EQ(text(QStringLiteral("SELECT Doituong FROM udeHosoSV WHERE MaHS = :m"),
                   {{QStringLiteral(":m"), cls("04")}}).toStdString(), "DO01");
    EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), binh}}), row);
}

// A row without a name or without a code is passed over and the others are still written. This
// differs from a required field left empty or a duplicate code, which stop the whole save.
TEST_P(RegisterTest, RowsThatCannotBeSavedStayMarkedAndAreReported)
{
    load(school::classRunning);
    const int nameless = newRow(cls("06"), QString(), QStringLiteral("01/01/2006"));
    const int codeless = newRow(QString(), u("Không Mã"), QStringLiteral("01/01/2006"));
    const int good = newRow(cls("07"), u("Có Tên"), QStringLiteral("01/01/2006"));
    const SaveOutcome out = save();
    EXPECT_EQ(out.saved, 1);
    // The rows are reported by grid position and in grid order, here 6 and 7, so the window can
    // point at them.
    EXPECT_EQ(out.unsavedRows, (QList<int>{nameless, codeless}));
    EXPECT_TRUE(grid.RowChanged(nameless));
    EXPECT_TRUE(grid.RowChanged(codeless));
    EXPECT_FALSE(grid.RowChanged(good));
    EXPECT_EQ(out.refused, (core::RowErrors {{nameless, u("Chưa có thông tin Họ và tên tại dòng: ") + QString::number(nameless)},
                                             {codeless, u("Chưa có mã học sinh tại dòng: ") + QString::number(codeless)}}));
}

// The birth date is a required field of these students. Leaving it out of one new row holds back
// the edit of row 1 as well, and both rows keep their marks so that nothing typed is lost.
TEST_P(RegisterTest, ARequiredFieldLeftEmptyStopsTheWholeSave)
{
    load(school::classRunning);
    grid.setCellText(1, col("HoTen"), u("Nguyễn Thị Ánh Hồng"));
    const int added = newRow(cls("06"), u("Lý Thị Mai"), QString());
    const SaveOutcome out = save();
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.saved, 0);
    ASSERT_EQ(out.refused.size(), 1);
    EXPECT_EQ(out.refused.first().row, added);
    EXPECT_TRUE(lastRefusal(out).contains(u("Ngày sinh")));
    EXPECT_TRUE(grid.RowChanged(1));
    EXPECT_TRUE(grid.RowChanged(added));
    EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}), u("Nguyễn Thị Ánh"));
}

// Typed texts that either engine would break on or refuse: control characters and lone surrogates (tabs and
// line breaks only in long texts), texts longer than their column. Nothing of the save is written.
TEST_P(RegisterTest, HostileOrOverlongTextsAreRefusedBeforeAnythingIsWritten)
{
    // A note of this kind is a long text, which may hold tabs and line breaks. The name and the
    // student number are short texts and may not.
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 20}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("GhiChuluu")},
                                            {QStringLiteral("TenGoi"), u("Ghi chú")}, {QStringLiteral("Kieu"), QStringLiteral("203")},
                                            {QStringLiteral("KichThuoc"), 0}, {QStringLiteral("Hidden"), 0},
                                            {QStringLiteral("ViewList"), 1}});
    // A NUL would end a C string early, so it is joined in as a character of its own.
    const QString nul = u("Trần") + QChar(0) + u(" Bình");
    // U+D800 is the first half of a surrogate pair, and the digit after it is no second half, so
    // the text has no valid form in UTF-8.
    const QString loneSurrogate = QStringLiteral("24") + QChar(0xD800) + QStringLiteral("9");
    struct Case
    {
        const char *what;
        const char *column; // empty: the code column
        QString text;
        QString message; // empty: saved
    };
    // The lengths sit on both sides of the limits: 21 characters against 20 for the student
    // number, 13 against 12 for the code, 256 against 255 for the name, and exactly 20 as the
    // longest number that is saved. Each message gives the caption of the column, the row, and
    // either the code point or the limit.
    const Case cases[] = {
        {"NUL in the name", "HoTen", nul, u("Thông tin <<Họ và tên>> tại dòng: 2 có ký tự không hợp lệ (U+0000).")},
        {"tab in the name", "HoTen", u("Trần\tBình"), u("Thông tin <<Họ và tên>> tại dòng: 2 có ký tự không hợp lệ (U+0009).")},
        {"lone surrogate", "masv", loneSurrogate, u("Thông tin <<Mã SV>> tại dòng: 2 có ký tự không hợp lệ (U+D800).")},
        {"C1 control in a note", "GhiChuluu", QStringLiteral("a") + QChar(0x85), u("Thông tin <<Ghi chú>> tại dòng: 2 có ký tự không hợp lệ (U+0085).")},
        {"student number too long", "masv", QString(21, QLatin1Char('9')), u("Thông tin <<Mã SV>> tại dòng: 2 dài quá 20 ký tự.")},
        {"code too long", "", cls("021"), u("Thông tin <<Mã HS>> tại dòng: 2 dài quá 12 ký tự.")},
        {"name too long", "HoTen", QString(256, QChar(0x1EA0)), u("Thông tin <<Họ và tên>> tại dòng: 2 dài quá 255 ký tự.")},
        {"student number at its size", "masv", QString(20, QLatin1Char('9')), QString()},
        {"note with line breaks", "GhiChuluu", u("Dòng một\r\n\tDòng hai"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case leaves its edits and marks in the grid. Loading again keeps them out of
        // the next case.
        load(school::classRunning);
        // Read for each case, since a case that is saved also writes the new name of row 1.
        const QString before = text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}});
        grid.setCellText(1, col("HoTen"), u("Nguyễn Thị Ánh Hồng"));
        // Row 2 gets the doubtful text while row 1 has a good edit, so the check at the end can
        // show that the good row was not written either.
        grid.setCellText(2, *c.column ? col(c.column) : ColMaHS, c.text);
        const SaveOutcome out = save();
        if (c.message.isEmpty()) {
            EXPECT_FALSE(out.stopped);
            EXPECT_FALSE(grid.RowChanged(2));
            // The text has to come back character for character, with the line breaks and the tab
            // of the note as they were typed.
            EXPECT_EQ(text(QStringLiteral("SELECT ") + QString::fromLatin1(c.column) + QStringLiteral(" FROM udeHosoSV WHERE MaHS = :m"),
                           {{QStringLiteral(":m"), cls("02")}}),
                      c.text);
            continue;
        }
        EXPECT_TRUE(out.stopped);
        EXPECT_EQ(out.saved, 0);
        EXPECT_EQ(lastRefusal(out), c.message);
        EXPECT_TRUE(grid.RowChanged(1));
        EXPECT_TRUE(grid.RowChanged(2));
        EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}), before);
    }
}

// An account typed with blanks around it is stored without them.
TEST_P(RegisterTest, AccountsAreStoredTrimmed)
{
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 20}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("Account")},
                                            {QStringLiteral("TenGoi"), u("Tài khoản")}, {QStringLiteral("Kieu"), QStringLiteral("202")},
                                            {QStringLiteral("KichThuoc"), 50}, {QStringLiteral("Hidden"), 0},
                                            {QStringLiteral("ViewList"), 1}});
    load(school::classRunning);
    // A tab and a no-break space (U+00A0) count as blanks just like ordinary spaces. An account
    // stored with one of them would not match the name typed at login, and nobody could see why.
    grid.setCellText(1, col("Account"), u(" \ths24101\u00A0 "));
    EXPECT_EQ(save().saved, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Account FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}),
              QStringLiteral("hs24101"));
}

TEST_P(RegisterTest, ADatabaseErrorRollsBackEveryRowAndKeepsTheMarks)
{
    load(school::classRunning);
    // Row 1 is written first; row 2 then clashes with another class's student number.
    grid.setCellText(1, col("HoTen"), u("Nguyễn Thị Ánh Hồng"));
    // With the column no longer marked as unique, the clash is left for the database to find,
    // which happens only after row 1 has been written.
    grid.setColumnUnique(col("masv"), false);
    grid.setCellText(2, col("masv"), QStringLiteral("24101"));
    const SaveOutcome out = save();
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(grid.RowChanged(1));
    EXPECT_TRUE(grid.RowChanged(2));
    // Row 1 had already been written inside the transaction, so the old name can be there only if
    // the write was undone.
    EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), school::studentAnh}}), u("Nguyễn Thị Ánh"));
    ASSERT_EQ(out.refused.size(), 1);
    EXPECT_EQ(out.refused.first().row, 2);
    // The clash is told as such, not as the driver's text.
    EXPECT_EQ(lastRefusal(out), u("Trùng mã học sinh tại dòng số:  2"));
}

// Goes through the three steps the window takes: codeRows() reads the rows out of the grid,
// PhatSinhMaHS works out the codes without touching it, and showCodes() writes them back and
// returns how many rows got one. The class holds 01 to 05, so the two named rows get 06 and 07 and
// the nameless one between them uses up no code.
TEST_P(RegisterTest, NewRowsGetTheClassesFirstFreeCodes)
{
    load(school::classRunning);
    const int a = newRow(QString(), u("Mới Một"), QString());
    const int nameless = newRow(QString(), QString(), QString());
    const int b = newRow(QString(), u("Mới Hai"), QString());
    // The mark is taken off so that the last check can show that writing the code sets it again.
    grid.setRowChanged(a, false);
    const QList<CodeRow> rows = codeRows(grid);
    auto codes = PhatSinhMaHS(db(), rows, school::classRunning);
    ASSERT_TRUE(codes.ok());
    EXPECT_EQ(showCodes(grid, rows, codes.value()), 2);
    EXPECT_EQ(grid.CellText(a, ColMaHS), cls("06"));
    EXPECT_EQ(grid.CellText(b, ColMaHS), cls("07"));
    EXPECT_EQ(grid.CellText(nameless, ColMaHS).toStdString(), "");
    // Written by code: the row counts as changed and will be saved.
    EXPECT_TRUE(grid.RowChanged(a));
}

TEST_P(RegisterTest, TheNewRowCodeSkipsCodesTheGridShows)
{
    load(school::classRunning);
    // The code has to be free both in the table and in the grid: the database cannot know about
    // rows that have not been saved yet.
    auto first = newRowCode(db(), shownCodes(grid), school::classRunning);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), cls("06"));
    // The first new row is not saved yet; its code is taken all the same, as is a code typed in any case.
    newRow(first.value(), u("Mới Một"), QString());
    // Codes are compared without regard to case, so the typed lower-case form of 07 blocks 07 and
    // the next free code is 08.
    newRow(cls("07").toLower(), u("Mới Hai"), QString());
    auto second = newRowCode(db(), shownCodes(grid), school::classRunning);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), cls("08"));
}

// The suffix has two characters. The lowest free number from 01 to 99 comes first, so with 1, 2
// and 4 taken the next is 03. When all the numbers are used, it goes on with a digit and a letter:
// 0A, then 0B. The set of numbers and the set of whole codes are given separately, and neither
// needs a database.
TEST(StudentCodeMakers, LetterCodesFollowNinetyNine)
{
    QSet<int> numbers;
    for (int j = 1; j <= 99; ++j)
        numbers.insert(j);
    // This local text hides the helper function of the same name for the rest of the test.
    const QString cls = QStringLiteral("1010124A11");
    EXPECT_EQ(nextStudentCode(cls, numbers, {}).toStdString(), "1010124A110A");
    EXPECT_EQ(nextStudentCode(cls, numbers, {QStringLiteral("1010124A110A")}).toStdString(), "1010124A110B");
    EXPECT_EQ(nextStudentCode(cls, {1, 2, 4}, {}).toStdString(), "1010124A1103");
}

TEST_P(RegisterTest, StudentNumbersInBothModes)
{
    load(school::classRunning);
    const int masv = col("masv");
    struct Case
    {
        const char *name;
        StudentNumberSpec spec;
        std::vector<std::string> expected;
        const char *message;
    };
    // Mode 1 joins the last two digits of the year, the letter, the major's number and four
    // digits: 2024, C and 480 give 24C4800001. The start number counts only when the flag before
    // it is true, so the 7 is ignored and the 40 is used. Mode 2 fills the prefix with zeros up to
    // the given length, and uses its start number even with the flag false.
    const std::vector<Case> cases = {
        {"QĐ 58", {1, QStringLiteral("2024"), QStringLiteral("C"), QStringLiteral("480"), false, 7},
         {"24C4800001", "24C4800002", "24C4800003", "24C4800004", "24C4800005"}, ""},
        {"QĐ 58 from a start", {1, QStringLiteral("2025"), QStringLiteral("C"), QStringLiteral("480"), true, 40},
         {"25C4800040", "25C4800041", "25C4800042", "25C4800043", "25C4800044"}, ""},
        {"free", {2, {}, QStringLiteral("6"), QStringLiteral("SV"), false, 1},
         {"SV0001", "SV0002", "SV0003", "SV0004", "SV0005"}, ""},
        {"free too short", {2, {}, QStringLiteral("3"), QStringLiteral("SV"), false, 8},
         {"SV8", "SV9", "24003", "24004", "24005"}, "Số ký tự của mã nhỏ."},
        {"bad he", {1, QStringLiteral("2024"), QStringLiteral("CD"), QStringLiteral("480"), false, 1},
         {"24001", "24002", "24003", "24004", "24005"}, "Mã Hệ chưa đúng"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers of the case before were only shown and not saved, so a load brings back
        // 24001 to 24005.
        load(school::classRunning);
        auto given = PhatSinhMaSV(db(), QStringLiteral("masv"), columnTexts(grid, masv), c.spec);
        ASSERT_TRUE(given.ok());
        // The list of numbers may be shorter than the grid. With length 3 and start 8 there is
        // room for SV8 and SV9 but not for SV10, so rows 3 to 5 keep the numbers they had.
        showNumbers(grid, masv, given.value().numbers);
        std::vector<std::string> got;
        for (int r = 1; r <= grid.Rows(); ++r)
            got.push_back(grid.CellText(r, masv).toStdString());
        EXPECT_EQ(got, c.expected);
        const core::Notices &notices = given.value().notices;
        // The message is returned as a value for the window to show. An empty list of notices
        // stands for a run without trouble.
        EXPECT_EQ(notices.isEmpty() ? std::string() : notices.last().text.toStdString(), c.message);
        EXPECT_LE(notices.size(), 1);
    }
    // Outside the student-number column nothing changes.
    auto none = PhatSinhMaSV(db(), QStringLiteral("HoTen"), columnTexts(grid, col("HoTen")), cases[0].spec);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value().given, 0);
    EXPECT_EQ(none.value().notices, core::Notices {core::Notice::info(u("Không thể tạo mã trong cột này"))});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(RegisterTest, AStudentNumberIsTakenOnlyByAnotherStudent)
{
    auto other = masvTaken(db(), QStringLiteral("24002"), school::studentAnh);
    ASSERT_TRUE(other.ok());
    EXPECT_TRUE(other.value());
    // The student's own number has to count as free, or saving a record without changing its
    // number would be refused.
    auto own = masvTaken(db(), QStringLiteral("24001"), school::studentAnh);
    ASSERT_TRUE(own.ok());
    EXPECT_FALSE(own.value());
    // The quotes belong to the number being looked up. If the text were joined into the SQL, its
    // condition would hold for each record and the answer would be yes.
    auto quoted = masvTaken(db(), QStringLiteral("x' OR '1'='1"), QString());
    ASSERT_TRUE(quoted.ok());
    EXPECT_FALSE(quoted.value());
}

TEST_P(RegisterTest, MovingToAStatusGroupAndBack)
{
    const QString binh = cls("02");
    const core::Params b{{QStringLiteral(":m"), binh}};
    // Of the four entries just one is moved. The short and the empty code are passed over without
    // a word, while 99 has the form of a student code but no student, so it is reported. One wrong
    // code does not hold back the others.
    const records::GroupMove moved
        = records::ChuyenNhomHoSo(db(), {binh, QStringLiteral("short"), QString(), cls("99")}, QStringLiteral("LD02"),
                                  QDate(2025, 3, 1), QStringLiteral("Ghi chú 'một'"));
    ASSERT_TRUE(moved.status.ok());
    EXPECT_EQ(moved.moved, 1);
    EXPECT_EQ(moved.refused, core::Notices {core::Notice::error(u("Không có mã học sinh: ") + cls("99"))});
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT luu FROM udeHosoSV WHERE MaHS = :m"), b), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT lydoluu FROM udeHosoSV WHERE MaHS = :m"), b).toStdString(), "LD02");
    // Each move adds its note after a "; ", even when there was no note before, so the text begins
    // with the separator. The quotes in the note have to arrive as typed.
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), b), QStringLiteral("; Ghi chú 'một'"));
    ASSERT_TRUE(records::ChuyenNhomHoSo(db(), {binh}, QStringLiteral("LD01"), QDate(2025, 4, 1), QStringLiteral("hai")).status.ok());
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), b), QStringLiteral("; Ghi chú 'một'; hai"));
    // Moving back to the active students clears the flag, the reason and the date. The note "x"
    // given with this move is not added, and the notes from the earlier moves stay as a history.
    ASSERT_TRUE(records::ChuyenNhomHoSo(db(), {binh}, records::activeReasonKey(), QDate(2025, 5, 1), QStringLiteral("x")).status.ok());
    EXPECT_EQ(count(QStringLiteral("SELECT luu FROM udeHosoSV WHERE MaHS = :m"), b), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT lydoluu FROM udeHosoSV WHERE MaHS = :m"), b).toStdString(), "");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :m AND ngayluu IS NULL"), b), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :m"), b), QStringLiteral("; Ghi chú 'một'; hai"));
}

TEST_P(RegisterTest, TickingTheDocumentsFlagStampsItsDateOnce)
{
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 30}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("NopHS")},
                                            {QStringLiteral("TenGoi"), u("Nộp hồ sơ")}, {QStringLiteral("Kieu"), QStringLiteral("11")},
                                            {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}});
    const core::Params anh{{QStringLiteral(":m"), school::studentAnh}};
    load(school::classRunning);
    // Laying the columns is called again here to get the layout itself. The load after it fills
    // the grid anew before row 1 is edited.
    EXPECT_EQ(setup().nopHS, col("NopHS"));
    load(school::classRunning);
    grid.setCellText(1, col("NopHS"), QStringLiteral("1"));
    save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :m AND NopHS = 1 AND ngaynopHS IS NOT NULL"), anh), 1);
    // The date is kept to be compared after the flag is taken off again: clearing the flag must
    // leave the day the documents came in.
    const QString stamp = text(QStringLiteral("SELECT ngaynopHS FROM udeHosoSV WHERE MaHS = :m"), anh);
    load(school::classRunning);
    grid.setCellText(1, col("NopHS"), QStringLiteral("0"));
    save();
    EXPECT_EQ(count(QStringLiteral("SELECT NopHS FROM udeHosoSV WHERE MaHS = :m"), anh), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT ngaynopHS FROM udeHosoSV WHERE MaHS = :m"), anh), stamp);
}

// The rules read and write values: the students come out as rows of cells per field, with no grid.
TEST_P(RegisterTest, TheLoadHandsEachStudentAsValuesInListOrder)
{
    insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("HocKy"), 1},
                                           {QStringLiteral("Doituong"), QStringLiteral("DO01")}});
    const RegisterLayout cols = setup();
    // Field names are found without regard to case, as the mixed spellings here show.
    const int place = fieldIndex(cols.fields, QStringLiteral("NOISINH"));
    const int group = fieldIndex(cols.fields, QStringLiteral("doituong"));
    const int born = fieldIndex(cols.fields, QStringLiteral("NgaySinh"));
    ASSERT_TRUE(place >= 0 && group >= 0 && born >= 0);
    // The student code is no field of the list. It travels in the row itself, next to the id and
    // the class name, so looking for it gives -1.
    EXPECT_EQ(fieldIndex(cols.fields, QStringLiteral("mahs")), -1);
    QList<StudentRow> rows;
    auto n = LoadHoSo(db(), *lookups, cols.fields, school::classRunning, {},
                      [&rows](const StudentRow &row) { rows.append(row); }, &loaded);
    ASSERT_TRUE(n.ok());
    ASSERT_EQ(n.value(), 5);
    ASSERT_EQ(rows.size(), 5);
    QStringList codes;
    for (const StudentRow &row : rows) {
        codes << row.code;
        // The cells stand in the same order as the fields, one for one, so an index from
        // fieldIndex() can be used on any row.
        EXPECT_EQ(row.cells.size(), cols.fields.size());
        EXPECT_TRUE(loaded.contains(row.id)) << row.code.toStdString();
        EXPECT_EQ(row.archived, row.code == school::studentArchived) << row.code.toStdString();
        EXPECT_EQ(row.discount, row.code == school::studentAnh) << row.code.toStdString();
        EXPECT_FALSE(row.className.isEmpty());
    }
    EXPECT_EQ(codes, (QStringList {cls("01"), cls("02"), cls("03"), cls("04"), cls("05")}));
    const StudentRow &anh = rows.first();
    EXPECT_EQ(anh.code, school::studentAnh);
    EXPECT_EQ(anh.cells.at(born).text.toStdString(), "14/03/2006");
    EXPECT_TRUE(anh.cells.at(place).hasKey);
    EXPECT_EQ(anh.cells.at(place).key.toStdString(), "011010");
    EXPECT_EQ(rows.at(3).cells.at(group).key.toStdString(), "DO01");
    EXPECT_EQ(rows.at(3).cells.at(group).text, u("Con thương binh"));
}

// The load reads the record's columns the fields name: one the table gained later is shown, and a field the table
// lacks or whose name is not a plain column name leaves its cells empty; the row's stamp is read with it.
TEST_P(RegisterTest, TheLoadReadsTheColumnsOfTheFieldsAndTheStampAlone)
{
    RegisterLayout cols = setup();
    // The column is added after the layout was read, so the fields below have to be added to the
    // list by hand.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE udeHosoSV ADD COLUMN GhiChuRieng VARCHAR(50)")).ok());
    const QDateTime edited(QDate(2026, 3, 2), QTime(9, 15));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeHosoSV SET GhiChuRieng = :note, Ngaysua = :when WHERE MaHS = :code"),
                          {{QStringLiteral(":note"), u("riêng")},
                           {QStringLiteral(":when"), edited},
                           {QStringLiteral(":code"), school::studentAnh}})
                    .ok());
    const int shown = int(cols.fields.size());
    // The three names are a real column spelled in another case, a column the table lacks, and a
    // text that would read two columns if it were put into the SELECT as it stands. The first is
    // filled and the other two give empty cells, without making the load fail.
    for (const char *key : {"ghichurieng", "KhongCoCot", "HoTen, MaSV"}) {
        RegisterColumn column;
        column.key = QString::fromLatin1(key);
        column.kind = core::fieldkind::Text;
        cols.fields.append(column);
    }
    QList<StudentRow> rows;
    auto n = LoadHoSo(db(), *lookups, cols.fields, school::classRunning, {},
                      [&rows](const StudentRow &row) { rows.append(row); }, &loaded);
    ASSERT_TRUE(n.ok()) << n.error().message.toStdString();
    ASSERT_EQ(rows.size(), 5);
    const StudentRow &anh = rows.first();
    ASSERT_EQ(anh.code, school::studentAnh);
    EXPECT_EQ(anh.cells.at(shown).text, u("riêng"));
    EXPECT_TRUE(anh.cells.at(shown + 1).text.isEmpty());
    EXPECT_TRUE(anh.cells.at(shown + 2).text.isEmpty());
    EXPECT_FALSE(anh.cells.at(fieldIndex(cols.fields, QStringLiteral("HoTen"))).text.isEmpty());
    ASSERT_TRUE(loaded.contains(anh.id));
    // No field asks for the time of the last change. The load reads it all the same, since the
    // save needs it to notice that somebody else edited the record.
    EXPECT_EQ(loaded.value(anh.id).stamp.when, edited);
}

// The save takes the edited rows as values and gives back what it wrote; the window's marks are its own.
TEST_P(RegisterTest, SavingValuesWritesTheRowsAndGivesBackTheirCodesAndIds)
{
    // The cashier is not on this list, so the field comes out read-only in the layout, which the
    // save goes by as well.
    run(QStringLiteral("UPDATE udeSysFields SET listAcc = ',1010001,' WHERE lower(TenField) = 'thuexe'"));
    const RegisterLayout cols = setup();
    const int name = fieldIndex(cols.fields, QStringLiteral("HoTen"));
    const int born = fieldIndex(cols.fields, QStringLiteral("NgaySinh"));
    const int bus = fieldIndex(cols.fields, QStringLiteral("ThueXe"));
    const int sex = fieldIndex(cols.fields, QStringLiteral("Gioitinh"));
    const int group = fieldIndex(cols.fields, QStringLiteral("Doituong"));
    ASSERT_TRUE(name >= 0 && born >= 0 && bus >= 0 && sex >= 0 && group >= 0);
    ASSERT_TRUE(cols.fields.at(bus).readOnly);
    auto row = [&](int number, const QString &code, const QString &fullName) {
        // The id 0 marks a student who is not in the table yet. There is one cell for each field,
        // so that the indexes found above are valid.
        EditedRow edited {number, 0, code, QList<RegisterCell>(cols.fields.size())};
        edited.cells[name].text = fullName;
        edited.cells[born].text = QStringLiteral("02/02/2006");
        edited.cells[bus].text = QStringLiteral("1");    // read-only here: never written
        edited.cells[sex].text = QStringLiteral("1");
        // The text is what the user sees and the key is what goes into the record.
        edited.cells[group] = {u("Hộ nghèo"), QStringLiteral("DO02")};
        return edited;
    };
    // Row 7 has no name and is passed over. Row 8 has blanks around its code, and these have to be
    // gone both in the table and in the code given back.
    const QList<EditedRow> rows {row(6, cls("06"), u("Lý Thị Mai")), row(7, cls("07"), QString()),
                                 row(8, QStringLiteral("  ") + cls("08") + QStringLiteral(" "), u("Hà Văn Tám"))};
    const SaveOutcome out = SaveHoso(db(), *lookups, cols.fields, rows, saveContext(), loaded);
    ASSERT_TRUE(out.status.ok()) << out.status.error().message.toStdString();
    EXPECT_EQ(out.saved, 2);
    EXPECT_EQ(out.unsavedRows, QList<int> {7});
    ASSERT_EQ(out.written.size(), 2);
    const struct
    {
        int row;
        QString code;
    } expected[] = {{6, cls("06")}, {8, cls("08")}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SavedRow &w = out.written.at(i);
        EXPECT_EQ(w.row, expected[i].row);
        EXPECT_EQ(w.code, expected[i].code);
        const core::Params m {{QStringLiteral(":m"), w.code}};
        // The id given back has to be the one the database gave the new record, since the window
        // puts it into the row for the next save.
        EXPECT_EQ(count(QStringLiteral("SELECT ID FROM udeHosoSV WHERE MaHS = :m"), m), w.id);
        EXPECT_TRUE(loaded.contains(w.id));
        EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeHosoSV WHERE MaHS = :m"), m), w.row);
        EXPECT_EQ(count(QStringLiteral("SELECT Gioitinh FROM udeHosoSV WHERE MaHS = :m"), m), 1);
        // A column that was not written may be NULL, so it is read as 0. The "1" in the read-only
        // cell has left no trace.
        EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(ThueXe, 0) FROM udeHosoSV WHERE MaHS = :m"), m), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT Doituong FROM udeHosoSV WHERE MaHS = :m"), m).toStdString(), "DO02");
    }
    // No group to save into: nothing is written and the changes go.
    SaveContext none = saveContext();
    // The same rows are sent again without a group. The missing group is noticed before the rows
    // are looked at, so there is no complaint that 06 and 08 already exist.
    none.groupCode.clear();
    const SaveOutcome dropped = SaveHoso(db(), *lookups, cols.fields, rows, none, loaded);
    EXPECT_TRUE(dropped.noGroup);
    EXPECT_EQ(dropped.saved, 0);
    EXPECT_TRUE(dropped.written.isEmpty());
}

TEST_P(RegisterTest, TheCodeMakerGivesUnsavedNamedRowsTheFirstFreeCodes)
{
    // The class holds 01 to 05.
    const struct
    {
        const char *name;
        QList<CodeRow> rows;
        QStringList codes;
    } cases[] = {
        {"new rows in order, a nameless and a saved row keep theirs",
         {{QString(), u("Mới Một"), QString()}, {QString(), QString(), QStringLiteral("x")},
          {cls("02"), u("Trần Văn Bình"), cls("02")}, {QString(), u("Mới Hai"), cls("01")}},
         {cls("06"), QStringLiteral("x"), cls("02"), cls("07")}},
        {"a code an unsaved nameless row shows is taken",
         {{QString(), QString(), cls("06")}, {QString(), u("Mới"), QString()}},
         {cls("06"), cls("07")}},
        {"a blank name takes no code", {{QString(), QStringLiteral("  "), cls("09")}}, {cls("09")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto codes = PhatSinhMaHS(db(), c.rows, school::classRunning);
        ASSERT_TRUE(codes.ok());
        EXPECT_EQ(codes.value(), c.codes);
    }
    // The entry of a single blank stands for a row without a code and takes nothing away.
    auto shown = newRowCode(db(), {cls("06"), cls("07").toLower(), QStringLiteral(" ")}, school::classRunning);
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.value(), cls("08"));
}

TEST_P(RegisterTest, StudentNumbersComeBackPerRowAndSkipTheColumnsOwn)
{
    const StudentNumberSpec free {2, {}, QStringLiteral("6"), QStringLiteral("SV"), false, 1};
    // The second row shows SV0002 before it is renumbered: the first row cannot take it.
    auto given = PhatSinhMaSV(db(), QStringLiteral("MASV"), {QStringLiteral("old"), QStringLiteral("SV0002"), QString()},
                              free);
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(given.value().numbers, (QStringList {QStringLiteral("SV0001"), QStringLiteral("SV0003"),
                                                    QStringLiteral("SV0002")}));
    EXPECT_EQ(given.value().given, 3);
    EXPECT_TRUE(given.value().notices.isEmpty());
    // A length too short for the numbers stops after the rows done.
    const StudentNumberSpec shortOne {2, {}, QStringLiteral("3"), QStringLiteral("SV"), false, 9};
    auto stopped = PhatSinhMaSV(db(), QStringLiteral("masv"), {QString(), QString(), QString()}, shortOne);
    ASSERT_TRUE(stopped.ok());
    EXPECT_EQ(stopped.value().numbers, QStringList {QStringLiteral("SV9")});
    EXPECT_EQ(stopped.value().given, 1);
    EXPECT_EQ(stopped.value().notices, core::Notices {core::Notice::info(u("Số ký tự của mã nhỏ."))});
}

// The bodies written with TEST_P run just for the parameters given to their suite, so a new suite
// of that form needs a line like this too. The tests written with TEST do not.
RECORDS_INSTANTIATE(RegisterTest);

} // namespace

// The paste reads a value against the list the window gives for the column's kind, each list once.
TEST(RegisterPaste, ValuesAreReadAgainstTheListsTheWindowGives)
{
    // Counts how often a list is asked for, to show that the values of one column share a single
    // read.
    int reads = 0;
    records::PastedValues values([&reads](const QString &kind) -> core::Result<QList<records::PasteItem>> {
        ++reads;
        // The error's own text has to reach the user as the reason for the refusal, after the
        // caption of the column.
        if (kind == core::fieldkind::Major)
            return core::Error {-1, QStringLiteral("không đọc được danh sách")};
        // The same three items serve for each kind but the major, so any difference in the results
        // comes from how the column's kind reads them.
        return QList<records::PasteItem> {{QStringLiteral("01 - Hà Nội"), QStringLiteral("01")},
                                          {QStringLiteral("Hà Nội"), QStringLiteral("01X")},
                                          {u("Hộ nghèo"), QStringLiteral("DO02")}};
    });
    const records::PasteColumn place {QStringLiteral("NoiSinh"), core::fieldkind::Place, u("Nơi sinh")};
    const records::PasteColumn group {QStringLiteral("Doituong"), QStringLiteral("DO"), u("Đối tượng")};
    const records::PasteColumn major {QStringLiteral("manganh"), core::fieldkind::Major, u("Ngành")};
    const records::PasteColumn name {QStringLiteral("HoTen"), core::fieldkind::Text, u("Họ và tên")};
    const struct
    {
        const records::PasteColumn *column;
        const char *value;
        const char *text;   // nullptr: left to the kind table
        const char *key;
        const char *refusal;
    } cases[] = {
        {&group, " hộ NGHÈO ", "Hộ nghèo", "DO02", ""},
        {&group, "do02", "Hộ nghèo", "DO02", ""},
        {&group, "", "", "", ""},
        // A place's "<code> - <name>" reads as its name; the other item of that name makes it two places.
        {&place, "Hà Nội", "", "", "Nơi sinh: \"Hà Nội\" trùng tên nhiều mục trong danh sách, hãy dán mã của mục"},
        {&place, "01x", "Hà Nội", "01X", ""},
        {&major, "CNTT", "", "", "Ngành: không đọc được danh sách"},
        {&name, "Lê Văn Một", nullptr, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<records::PastedCell> cell = values.read(*c.column, QString::fromUtf8(c.value));
        if (!c.text) {
            EXPECT_FALSE(cell.has_value());
            continue;
        }
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->refusal, QString::fromUtf8(c.refusal));
        if (!cell->refusal.isEmpty())
            continue;
        EXPECT_EQ(cell->text.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.text));
        EXPECT_EQ(cell->key.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.key));
    }
    // The DO and place lists were read once each, the failing list each time it was asked for.
    EXPECT_EQ(reads, 3);
}

// Shows the text that is kept for a typed birth date. A day below 10 gets a leading zero, and so
// do the months 1 and 2, but not the later ones: 01022007 becomes 01/02/2007 and 15032006 becomes
// 15/3/2006. A two-digit year 06 is read as 2006 and 39 as 1939. The paste test above expects
// 06/09/1939 for the same six digits, so the two forms differ.
TEST(BirthDateCell, DigitsAloneAreADateAndAnImpossibleDayIsRefused)
{
    struct Case
    {
        const char *typed;
        const char *kept;
        bool ok;
    };
    const Case cases[] = {
        {"15032006", "15/3/2006", true},
        {"150306", "15/3/2006", true},
        {"01022007", "01/02/2007", true},
        {"5.1.06", "05/01/2006", true},
        {"3/1999", "3/1999", true},
        {"", "", true},
        {"31022006", "", false},
        {"15132006", "", false},
        {"00012006", "", false},
        {"13/2006", "", false},
        {"1/2/abc", "", false},
        {"060939", "06/9/1939", true},
        {"04.1.0007", "", false},
        {"6-6-67 6", "", false},
        {"1/1/1899", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Set to the opposite of what is expected, so the test fails if the function leaves the
        // flag as it was.
        bool ok = !c.ok;
        EXPECT_EQ(records::hososv::birthDateCellText(QString::fromLatin1(c.typed), ok).toStdString(), c.kept);
        EXPECT_EQ(ok, c.ok);
    }
    // A column of whole dates takes no month and year alone.
    bool ok = true;
    // The same text was kept as typed in the table above, where a month and year were enough. The
    // third argument turns that off, and the refusal gives an empty text and a false flag.
    EXPECT_TRUE(records::hososv::birthDateCellText(QStringLiteral("3/1999"), ok, true).isEmpty());
    EXPECT_FALSE(ok);
}
