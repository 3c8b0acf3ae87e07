/*
 * Checks loading, adding, saving and deleting the classes of a major against a test database.
 * Before each test the classes of one major are read into a list that the test may edit freely,
 * since the tables change only when the list is handed to the save. Results are checked twice, in
 * the returned value and by SQL on the tables. Row numbers that the tested functions report count
 * from 1, while positions in the list count from 0.
 */
#include <QDate>

#include "core/activitylog.h"
#include "core/textcheck.h"
#include "records/classlist.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::classlist;
namespace school = testing_support::school;

class ClassListTest : public RecordsTest
{
protected:
    // A fatal assertion leaves only this function, but GoogleTest then skips the test body, so no
    // test runs on a list that failed to load.
    void SetUp() override
    {
        // An override does not call its base by itself, and this must come first because the next
        // lines already use db().
        RecordsTest::SetUp();
        log = std::make_unique<core::ActivityLog>(db());
        auto loaded = loadClasses(db(), school::majorIT);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
        classes = loaded.value();
    }
    // Gives the position from 0, or -1 for an unknown code. Callers pass the result straight to
    // at() or [], so the code they ask for must be in the list.
    int indexOf(const QString &code) const
    {
        for (int i = 0; i < classes.size(); ++i) {
            if (classes.at(i).code == code)
                return i;
        }
        return -1;
    }
    // Keeps the order of the list, so a row number found in these codes also fits classes.
    // AddingAClass relies on that when it compares existingRow with indexOf.
    QStringList codes() const
    {
        QStringList out;
        for (const ClassRow &c : classes)
            out << c.code;
        return out;
    }

    QList<ClassRow> classes;
    std::unique_ptr<core::ActivityLog> log;
};

TEST_P(ClassListTest, LoadsTheClassesOfTheMajor)
{
    // Fatal on purpose: the at() calls below would run past the end of a shorter list.
    ASSERT_EQ(classes.size(), 3);
    EXPECT_EQ(classes.at(0).code, school::classFinished);  // by code
    EXPECT_TRUE(classes.at(0).finished);
    EXPECT_GT(classes.at(0).id, 0);
    const ClassRow &running = classes.at(indexOf(school::classRunning));
    EXPECT_EQ(running.name, QStringLiteral("CNTT K24A"));
    EXPECT_FALSE(running.finished);
    EXPECT_EQ(running.teacherName, u("Nguyễn Văn An"));
    EXPECT_EQ(running.teacher, school::staffTeacher);
    EXPECT_EQ(running.startDate, QDate(2024, 9, 5));
    EXPECT_EQ(running.schedule, QStringLiteral("10,2,4"));
    EXPECT_EQ(scheduleText(running.schedule), u("Sáng: 2,4,6"));
    // A class stored without an end date loads as unfinished with an invalid QDate, not with some
    // default day.
    EXPECT_FALSE(classes.at(indexOf(school::classNullEnd)).finished);
    EXPECT_FALSE(classes.at(indexOf(school::classNullEnd)).endDate.isValid());

    EXPECT_EQ(codeCaption(school::majorIT), u("Mã lớp"));
    EXPECT_EQ(layoutName(school::majorIT), QStringLiteral("1listlop"));
    // Captions and layout depend on the major: 20101 speaks of a course (khoá) where the other
    // major speaks of a class (lớp), and it uses another layout name.
    EXPECT_EQ(codeCaption(QStringLiteral("20101")), u("Mã khoá"));
    EXPECT_EQ(nameCaption(QStringLiteral("20101")), u("Tên khoá"));
    EXPECT_EQ(layoutName(QStringLiteral("20101")), QStringLiteral("2listlop"));
    // A schedule that has no wording comes back unchanged, so the user still sees what is stored.
    EXPECT_EQ(scheduleText(QStringLiteral("99,9,9")), QStringLiteral("99,9,9"));

    // A major without classes is a successful load of an empty list, not an error.
    auto other = loadClasses(db(), QStringLiteral("99999"));
    ASSERT_TRUE(other.ok());
    EXPECT_TRUE(other.value().isEmpty());
}

TEST_P(ClassListTest, AddingAClass)
{
    // The code is joined from the major 10203, the last two digits of 2016, the letter A and the
    // ending 11, which gives 1020316A11. The class is new, so there is no refusal and existingRow
    // stays 0.
    const AddOutcome added = ThemLop(codes(), QStringLiteral("10203"), QStringLiteral("2016"), QStringLiteral("A"));
    EXPECT_EQ(added.code, QStringLiteral("1020316A11"));
    EXPECT_TRUE(added.refusal.isEmpty());
    EXPECT_EQ(added.existingRow, 0);

    // Either part missing is enough for a refusal, and a year of one blank counts as missing.
    for (const auto &[year, letter] : {std::pair {"2016", ""}, std::pair {"", "A"}, std::pair {" ", "A"}}) {
        const AddOutcome refused = ThemLop(codes(), school::majorIT, QString::fromLatin1(year), QString::fromLatin1(letter));
        EXPECT_EQ(refused.refusal, u("Chưa đủ thông tin để xác lập mã lớp"));
    }
    // The small letter a must meet the existing class with capital A, otherwise the same class
    // could be entered twice. existingRow is the position plus 1, which keeps 0 free to mean that
    // no row was found.
    const AddOutcome twice = ThemLop(codes(), school::majorIT, QStringLiteral("2024"), QStringLiteral("a"));
    EXPECT_EQ(twice.refusal, u("Mã lớp này đã có"));
    EXPECT_EQ(twice.existingRow, indexOf(school::classRunning) + 1);

    // Splitting reverses the joining: the two digits 16 become the full year 2016 again. A bare
    // major such as 10203 is too short to hold year and letter and gives no value.
    const auto parts = TachMaLop(QStringLiteral("1020316A11"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->letter, QStringLiteral("A"));
    EXPECT_EQ(parts->year, QStringLiteral("2016"));
    EXPECT_FALSE(TachMaLop(QStringLiteral("10203")).has_value());
}

TEST_P(ClassListTest, TypedDatesAreDatesOrNone)
{
    // Day comes before month, leading zeros are optional and outer blanks are ignored. 31/2/2025
    // must become no date rather than roll over into March. Two invalid QDate values compare
    // equal, so the same check covers the rejected texts.
    const std::pair<const char *, QDate> cases[] = {
        {"30/6/2028", QDate(2028, 6, 30)}, {"05/09/2024", QDate(2024, 9, 5)}, {" 1/1/2025 ", QDate(2025, 1, 1)},
        {"không rõ", QDate()},             {"", QDate()},                     {"31/2/2025", QDate()},
    };
    for (const auto &[typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(typedDate(u(typed)), expected);
    }
}

TEST_P(ClassListTest, SavingWritesEveryRowAndTheIntakeOfTheStudents)
{
    const AddOutcome added = ThemLop(codes(), school::majorIT, QStringLiteral("2025"), QStringLiteral("C"));
    ClassRow fresh;
    fresh.code = added.code;
    fresh.name = QStringLiteral("CNTT K25C");
    fresh.endDate = QDate(2028, 6, 30);
    fresh.finished = true;
    fresh.notice = 7;
    classes << fresh;
    // Taken only after the new row is appended, because appending can move the elements of the
    // list and leave an earlier reference dangling.
    ClassRow &running = classes[indexOf(school::classRunning)];
    // The intake is set on the class, yet it must also reach the Khoa column of that class's
    // student records, which is checked below.
    running.intake = QStringLiteral("K24-CNTT");
    running.name = QStringLiteral("CNTT 24A");
    // An emptied teacher has to be stored as NULL, not as an empty string; the count on magv IS
    // NULL checks it.
    running.teacher.clear();

    auto saved = SaveLopList(db(), classes, school::majorIT);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    // Three loaded classes plus the new one: the result has an entry for unchanged classes too,
    // and added tells the inserted row from the existing ones.
    ASSERT_EQ(saved.value().size(), 4);
    const SavedClass &last = saved.value().last();
    EXPECT_TRUE(last.added);
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.name, QStringLiteral("CNTT K25C"));
    EXPECT_FALSE(saved.value().first().added);

    auto row = db().query(QStringLiteral("SELECT * FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), added.code}});
    ASSERT_TRUE(row.ok());
    ASSERT_EQ(row.value().size(), 1);
    EXPECT_EQ(row.value().value(0, QStringLiteral("ngaykt")).toDate(), QDate(2028, 6, 30));
    // No start date was set on the new row, so the column must hold NULL.
    EXPECT_TRUE(row.value().value(0, QStringLiteral("ngaybd")).isNull());
    EXPECT_EQ(row.value().value(0, QStringLiteral("ketthuc")).toInt(), 1);
    EXPECT_EQ(row.value().value(0, QStringLiteral("MauGiayBao")).toInt(), 7);
    EXPECT_EQ(text(QStringLiteral("SELECT tenlop FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), school::classRunning}}),
              QStringLiteral("CNTT 24A"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :m AND magv IS NULL"),
                    {{QStringLiteral(":m"), school::classRunning}}),
              1);
    // The five students of the running class get the new label, while three others keep K24
    // although their old label was the same one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE Khoa = 'K24-CNTT'")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE Khoa = 'K24'")), 3);
    // Only the records whose label changed count a write; a register that read the others may still save them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE rowver = 1")), 5);
    // Five changed and four untouched records make nine, one more than the eight found by label,
    // so one untouched record has another intake or none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE rowver = 0")), 4);

    // Read back, the saved list is what was saved.
    auto again = loadClasses(db(), school::majorIT);
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again.value().size(), 4);
    EXPECT_EQ(again.value().last().code, added.code);
    EXPECT_EQ(again.value().last().endDate, QDate(2028, 6, 30));
    EXPECT_TRUE(again.value().last().finished);
}

// Each case edits a fresh copy of the loaded list, so a bad value from one case does not leak into
// the next. A refusal must leave the stored name as it was.
TEST_P(ClassListTest, ControlCharactersAndOverlongCodesRefuseTheWholeSave)
{
    const int running = indexOf(school::classRunning);
    struct Case
    {
        const char *what;
        // A pointer to member lets one loop put the text into a different field for each case.
        QString ClassRow::*field;
        QString text;
        QString message; // empty: saved
    };
    // The accepted case has to stay last: it really stores the name CNTT 24A, and a refused case
    // after it would then fail the check that this name is absent. The class code has ten
    // characters, so one X more passes the limit. Line breaks are refused in the room but allowed
    // in the note.
    const Case cases[] = {
        {"NUL in the name", &ClassRow::name, QStringLiteral("CNTT") + QChar(0) + QStringLiteral("24A"),
         u("Thông tin <<Tên lớp>> tại dòng: %1 có ký tự không hợp lệ (U+0000).")},
        {"line break in the room", &ClassRow::room, QStringLiteral("P1\nP2"),
         u("Thông tin <<Phòng học>> tại dòng: %1 có ký tự không hợp lệ (U+000A).")},
        {"code of 11", &ClassRow::code, school::classRunning + QLatin1Char('X'),
         u("Thông tin <<Mã lớp>> tại dòng: %1 dài quá 10 ký tự.")},
        {"line breaks in the note", &ClassRow::note, QStringLiteral("Ca 1\r\n\tCa 2"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<ClassRow> edited = classes;
        // A valid change goes along with the bad field, so a save that wrote part of the row would
        // show up in the table.
        edited[running].name = QStringLiteral("CNTT 24A");
        edited[running].*(c.field) = c.text;
        auto saved = SaveLopList(db(), edited, school::majorIT);
        const QString stored = text(QStringLiteral("SELECT tenlop FROM udeLop WHERE malop = :m"),
                                    {{QStringLiteral(":m"), school::classRunning}});
        if (c.message.isEmpty()) {
            ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
            EXPECT_EQ(text(QStringLiteral("SELECT mota FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), school::classRunning}}),
                      c.text);
            continue;
        }
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code, core::kErrorBadInput);
        // The message names the row as the user counts it, from 1, hence the position plus 1.
        EXPECT_EQ(saved.error().message, c.message.arg(running + 1));
        EXPECT_NE(stored, QStringLiteral("CNTT 24A"));
    }
}

// One fee line of one student blocks the deletion of the whole class. Once it is gone, the class,
// its students and their exemptions disappear together.
TEST_P(ClassListTest, DeletingAClassIsAllOrNothing)
{
    // A student code is the class code plus two characters, so the first ten characters of MaHS
    // select the students of a class.
    const QString third = school::classRunning + QStringLiteral("03");
    insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("MaHS"), third}, {QStringLiteral("khoan"), QStringLiteral("TO01")}});
    auto refused = XoaLop(db(), log.get(), QStringLiteral("10101: CNTT"), u("Xóa"), school::classRunning, QStringLiteral("CNTT K24A"));
    // A refusal is a normal result with deleted false and a reason; ok() is false only for errors.
    ASSERT_TRUE(refused.ok()) << refused.error().message.toStdString();
    EXPECT_FALSE(refused.value().deleted);
    EXPECT_EQ(refused.value().refusal, u("Đã thu học phí cho hồ sơ: Lê Hoàng Đức. Nên không thể xoá được"));
    // The reason is returned to the caller and no message box may appear from inside the deletion.
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                    {{QStringLiteral(":c"), school::classRunning}}),
              5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), school::classRunning}}), 1);
    // The failed attempt is logged as well, with a text built from the caller's title, the class
    // code and the class name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                    {{QStringLiteral(":t"), QString(u("10101: CNTT -> Danh sách lớp -> Xoá lớp không thành công - ")
                                                        + school::classRunning + QStringLiteral("-CNTT K24A"))}}),
              1);

    run(QStringLiteral("DELETE FROM udeChitietHP"));
    // Unlike a fee line, an exemption does not block the deletion; it is removed with its student.
    insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), third}, {QStringLiteral("HocKy"), 1}});
    auto done = XoaLop(db(), log.get(), QStringLiteral("10101: CNTT"), u("Xóa"), school::classRunning, QStringLiteral("CNTT K24A"));
    ASSERT_TRUE(done.ok());
    EXPECT_TRUE(done.value().deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                    {{QStringLiteral(":c"), school::classRunning}}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), school::classRunning}}), 0);
    // Exactly the five students of the class are gone, and those of other classes remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV")), school::studentCount - 5);
}

// GoogleTest runs TEST_P bodies only for an instantiated suite; without this line none of the
// tests above would run.
RECORDS_INSTANTIATE(ClassListTest);
