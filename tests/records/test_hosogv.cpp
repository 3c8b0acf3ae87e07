// The staff register's rules: codes, loading and saving by kind, deleting, moving people between units, the
// transactions of a person, and the person picker.

#include <QDate>

#include "core/clock.h"
#include "core/lookups.h"
#include "core/tenviet.h"
#include "grid/sheetmodel.h"
#include "records/doitac.h"
#include "records/giaodich.h"
#include "records/hosogv.h"
#include "records/hosogvsave.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::hosogv;
using records::CellAlign;
using records::CellEdit;
namespace giaodich = records::giaodich;
namespace doitac = records::doitac;
namespace school = testing_support::school;

namespace {

class StaffTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        if (HasFatalFailure())
            return;
        lookups = std::make_unique<core::Lookups>(db());
    }
    // The person's stamp as the list reads it.
    core::RowStamp stampOf(const QString &code)
    {
        return core::currentStamp(db(), QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), code}},
                                  records::registerStampColumns())
            .value();
    }
    void addStaff(const QString &code, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap values {{QStringLiteral("mahs"), code}, {QStringLiteral("HoTen"), name}};
        values.insert(more);
        insert(QStringLiteral("udeHosoGV"), values);
    }
    // The codes the list shows, as the window hands them over.
    QStringList shown() const
    {
        QStringList out;
        for (const ListedRow &row : list)
            out << row.code.trimmed();
        return out;
    }
    static RegisterLayout layoutFor(core::Database &db, bool isAdmin)
    {
        RegisterOptions options;
        options.rights = 15;
        options.isAdmin = isAdmin;
        auto read = registerLayout(db, options);
        EXPECT_TRUE(read.ok()) << read.error().message.toStdString();
        return read.ok() ? read.value() : RegisterLayout {};
    }
    void setupLayout(bool isAdmin = false)
    {
        list.clear();
        layout = layoutFor(db(), isAdmin);
    }
    // The people of a unit as a list reads them, each row unmarked at its place.
    static QList<ListedRow> read(core::Database &db, core::Lookups &lookups, const RegisterLayout &layout,
                                 const QString &unit, records::LoadedRows &loaded)
    {
        QList<ListedRow> out;
        loaded.clear();
        auto n = LoadHoSo(db, lookups, layout.fields, unit, {}, [&out](const StaffRow &person) {
            out.append({int(out.size()) + 1, person.id, person.code, false, person.code, person.name, person.cells});
        }, &loaded);
        EXPECT_TRUE(n.ok()) << n.error().message.toStdString();
        if (n.ok())
            EXPECT_EQ(n.value(), out.size());
        return out;
    }
    int load(const QString &unit)
    {
        list = read(db(), *lookups, layout, unit, loaded);
        return int(list.size());
    }
    int addRow(const QString &code, const QString &name)
    {
        ListedRow row;
        row.row = int(list.size()) + 1;
        row.changed = true;
        row.code = code;
        row.name = name;
        row.cells.resize(layout.fields.size());
        list.append(row);
        return row.row;
    }
    // The row that shows the code, 0 when none.
    int rowOf(const QString &code) const
    {
        for (const ListedRow &row : list) {
            if (row.code == code)
                return row.row;
        }
        return 0;
    }
    int fieldOf(const char *field) const
    {
        const int f = records::hosogv::fieldIndex(layout.fields, QLatin1String(field));
        EXPECT_GE(f, 0) << field;
        return qMax(f, 0);
    }
    // A field's cell of a row as read.
    StaffCell at(int row, const char *field) const { return list.at(row - 1).cells.value(fieldOf(field)); }
    // A field's cell of a row, as the user edits it: the row is marked changed.
    StaffCell &cell(int row, const char *field)
    {
        const int f = fieldOf(field);
        list[row - 1].changed = true;
        return list[row - 1].cells[f];
    }
    void rename(int row, const QString &name)
    {
        list[row - 1].name = name;
        list[row - 1].changed = true;
    }
    // Row `row` changes places with the one above it, as moving it up does; both keep their marks.
    static void moveUp(QList<ListedRow> &rows, int row)
    {
        rows.swapItemsAt(row - 1, row - 2);
        rows[row - 2].row = row - 1;
        rows[row - 1].row = row;
    }
    // What the window does with a save's outcome: written rows take their code and ID and lose their mark.
    static void apply(QList<ListedRow> &rows, const SaveOutcome &out)
    {
        for (const SavedRow &w : out.written) {
            ListedRow &row = rows[w.row - 1];
            row.key = w.code;
            row.id = w.id;
            row.changed = false;
        }
    }
    SaveOutcome saveWith(const QString &unit, bool isAdmin, const QSet<QString> &deleted = {})
    {
        SaveOutcome out = SaveHoso(db(), layout, list, unit, isAdmin, school::staffAdmin, loaded, deleted);
        apply(list, out);
        return out;
    }
    // Saves; the outcome holds what the window is to show, and the rules show nothing themselves.
    SaveOutcome save(const QString &unit, bool isAdmin = false)
    {
        SaveOutcome out = saveWith(unit, isAdmin);
        EXPECT_TRUE(out.status.ok()) << out.status.error().message.toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        return out;
    }
    qlonglong rows(const char *table, const char *column, const QString &code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(QLatin1String(table), QLatin1String(column)),
                     {{QStringLiteral(":c"), code}});
    }


    std::unique_ptr<core::Lookups> lookups;
    RegisterLayout layout;
    QList<ListedRow> list;
    records::LoadedRows loaded;
    grid::SheetModel grid; // the transactions and the person picker
};

// ---- Codes

TEST_P(StaffTest, NewCodesSkipTheGridEveryTableAndGivenCodes)
{
    struct Case
    {
        const char *name;
        const char *inGrid;      // codes column 2 shows
        const char *inTable;     // udeHosoGV rows (archived ones)
        const char *inVouchers;  // codes only a cash voucher still carries
        const char *given;       // codes already handed out in the same move
        const char *expected;
    };
    const Case cases[] = {
        {"0001-0004 listed", "3010001,3010002,3010003,3010004", "", "", "", "3010005"},
        {"a gap is filled first", "3010001,3010003", "", "", "", "3010002"},
        {"archived or saved elsewhere", "3010002", "3010001,3010003", "", "", "3010004"},
        {"a voucher keeps its code", "", "", "3010001", "", "3010002"},
        {"given in the same move", "3010001", "", "", "3010002", "3010003"},
    };
    auto split = [](const char *codes) { return QString::fromLatin1(codes).split(QLatin1Char(','), Qt::SkipEmptyParts); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM udeHosoGV WHERE mahs LIKE '301%'"));
        run(QStringLiteral("DELETE FROM kvPhieuThuChi"));
        setupLayout();
        for (const QString &code : split(c.inGrid))
            addRow(code, QStringLiteral("X"));
        for (const QString &code : split(c.inTable))
            addStaff(code, QStringLiteral("Y"), {{QStringLiteral("luu"), 1}});
        for (const QString &code : split(c.inVouchers))
            insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), code}, {QStringLiteral("SoTien"), 1}});
        const QStringList given = split(c.given);
        auto code = newStaffCode(db(), shown(), QStringLiteral(" 301 "), QSet<QString>(given.begin(), given.end()));
        ASSERT_TRUE(code.ok());
        EXPECT_EQ(code.value().toStdString(), c.expected);
    }
}

TEST_P(StaffTest, AFullUnitGivesNoCode)
{
    setupLayout();
    for (int n = 1; n <= 9999; ++n)
        addRow(QStringLiteral("301%1").arg(n, 4, 10, QLatin1Char('0')), QString());
    auto code = newStaffCode(db(), shown(), QStringLiteral("301"));
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), QString());
}

// ---- Columns, loading and saving by kind

class StaffKindsTest : public StaffTest
{
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString gv = QStringLiteral("udehosogv");
        int stt = 5;
        for (auto [field, kind] : std::initializer_list<std::pair<const char *, const char *>> {
                 {"luu", "11"}, {"diachi", "MDP"}, {"GioChuan", "4"}, {"matkhau", "202"}, {"nosuchcolumn", "202"},
                 {"Viettat", "203"}, {"account", "202"}, {"ngayvaoCQ", "135"}}) {
            insert(QStringLiteral("udeSysFields"),
                   {{QStringLiteral("STT"), stt++}, {QStringLiteral("Tab"), gv}, {QStringLiteral("TenField"), QString::fromLatin1(field)},
                    {QStringLiteral("TenGoi"), QString::fromLatin1(field)}, {QStringLiteral("Kieu"), QString::fromLatin1(kind)},
                    {QStringLiteral("Hidden"), 0}, {QStringLiteral("ViewList"), 1}});
        }
        run(QStringLiteral("UPDATE udeHosoGV SET GioChuan = '0', diachi = '01', ngayvaoCQ = :d WHERE mahs = :c"),
            {{QStringLiteral(":d"), QDate(2010, 9, 1)}, {QStringLiteral(":c"), school::staffAdmin}});
        run(QStringLiteral("UPDATE udeHosoGV SET GioChuan = '40', luu = 1 WHERE mahs = :c"),
            {{QStringLiteral(":c"), school::staffCashier}});
    }
};

TEST_P(StaffKindsTest, ColumnsFollowTheMetadataLeavingOutThePasswordAndUnknownFields)
{
    struct Field
    {
        const char *key;
        const char *caption;
        const char *kind;
        CellEdit edit;
        CellAlign align;
        bool readOnly;         // for anyone but the administrator
    };
    const Field expected[] = {
        {"machucvu", "Chức vụ", "CV", CellEdit::List, CellAlign::Left, false},
        {"ngaySinh", "Ngày sinh", "135", CellEdit::Date, CellAlign::Right, false},
        {"email", "Email", "202", CellEdit::Text, CellAlign::Left, false},
        {"luu", "luu", "11", CellEdit::Check, CellAlign::Centre, false},
        {"diachi", "diachi", "MDP", CellEdit::List, CellAlign::Left, false},
        {"GioChuan", "GioChuan", "4", CellEdit::Number, CellAlign::Right, false},
        {"account", "account", "202", CellEdit::Text, CellAlign::Left, true},
        {"ngayvaoCQ", "ngayvaoCQ", "135", CellEdit::Date, CellAlign::Right, false},
    };
    for (const bool isAdmin : {false, true}) {
        SCOPED_TRACE(isAdmin ? "administrator" : "user");
        setupLayout(isAdmin);
        EXPECT_EQ(layout.nameCaption, u("Họ và Tên"));
        EXPECT_TRUE(layout.editable);
        EXPECT_TRUE(layout.copyable);
        ASSERT_EQ(layout.fields.size(), std::size(expected));
        for (qsizetype i = 0; i < layout.fields.size(); ++i) {
            const RegisterColumn &got = layout.fields.at(i);
            const Field &e = expected[i];
            SCOPED_TRACE(e.key);
            EXPECT_EQ(got.key, QLatin1String(e.key));
            EXPECT_EQ(got.caption, u(e.caption));
            EXPECT_EQ(got.kind, QLatin1String(e.kind));
            EXPECT_EQ(got.edit, e.edit);
            EXPECT_EQ(got.align, e.align);
            EXPECT_EQ(got.readOnly, e.readOnly && !isAdmin);
        }
    }
}

// The edit and copy rights of the opening command, or the administrator, make the list editable and copyable.
TEST_P(StaffTest, TheCommandsRightsMakeTheListEditableAndCopyable)
{
    struct Case
    {
        int rights;
        bool isAdmin;
        bool editable;
        bool copyable;
    };
    const Case cases[] = {
        {0, false, false, false}, {2, false, true, false}, {8, false, false, true},
        {1 | 4, false, false, false}, {0, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        RegisterOptions options;
        options.rights = c.rights;
        options.isAdmin = c.isAdmin;
        auto read = registerLayout(db(), options);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value().editable, c.editable);
        EXPECT_EQ(read.value().copyable, c.copyable);
    }
}

TEST_P(StaffKindsTest, LoadShowsEachKindAndSaveStoresItBack)
{
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    const int admin = rowOf(school::staffAdmin);
    const int cashier = rowOf(school::staffCashier);
    ASSERT_EQ(admin, 1);
    ASSERT_EQ(cashier, 2);
    struct Shown
    {
        int row;
        const char *column;
        QString text;
        QString key;
    };
    const Shown shown[] = {
        {admin, "GioChuan", QString(), QString()},                 // kind 4: zero shows empty
        {cashier, "GioChuan", QStringLiteral("40"), QString()},
        {cashier, "luu", QStringLiteral("1"), QString()},
        {admin, "luu", QStringLiteral("0"), QString()},
        {admin, "diachi", u("Hà Nội"), QStringLiteral("01")},     // MDP: the place
        {cashier, "machucvu", u("Thủ quỹ"), QStringLiteral("CV02")}, // catalogue: the name, the key kept
        {cashier, "ngaySinh", QStringLiteral("12/04/1985"), QString()},
        {admin, "ngayvaoCQ", QStringLiteral("01/09/2010"), QString()}, // the last metadata column loads
        {cashier, "account", QStringLiteral("THUNGAN"), QString()},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.column);
        EXPECT_EQ(at(s.row, s.column).text, s.text);
        EXPECT_EQ(at(s.row, s.column).key, s.key);
    }
    EXPECT_EQ(list.at(cashier - 1).name, u("Lý Thị Thu"));
    EXPECT_EQ(list.at(cashier - 1).id, count(QStringLiteral("SELECT ID FROM udeHosoGV WHERE mahs = :c"),
                                              {{QStringLiteral(":c"), school::staffCashier}}));

    // Edits of every kind, the rows swapped, an account typed by someone who is not the administrator.
    cell(cashier, "ngaySinh").text = QStringLiteral("abc");
    cell(cashier, "ngayvaoCQ").text = QStringLiteral("5/9/2020");
    cell(cashier, "machucvu") = {u("Giảng viên"), QStringLiteral("CV01")};
    cell(cashier, "luu").text = QStringLiteral("0");
    cell(cashier, "GioChuan").text = QStringLiteral("35");
    cell(cashier, "account").text = QStringLiteral("HACKED");
    rename(cashier, u("  Lý   Thị Thu Hà "));
    const SaveOutcome out = save(school::unitFinance);
    EXPECT_EQ(out.saved, 1);  // the administrator's row, untouched and in its place, is not written again
    ASSERT_EQ(out.written.size(), 1);
    EXPECT_EQ(out.written.at(0).row, cashier);
    EXPECT_EQ(out.written.at(0).code, school::staffCashier);
    EXPECT_EQ(out.written.at(0).id, list.at(cashier - 1).id);
    EXPECT_TRUE(out.unsavedRows.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT rowver FROM udeHosoGV WHERE mahs = :c"),
                   {{QStringLiteral(":c"), school::staffAdmin}}),
              QStringLiteral("0"));

    const core::Params c {{QStringLiteral(":c"), school::staffCashier}};
    auto row = db().query(QStringLiteral("SELECT * FROM udeHosoGV WHERE mahs = :c"), c);
    ASSERT_TRUE(row.ok());
    const core::QueryResult &r = row.value();
    EXPECT_TRUE(r.value(0, QStringLiteral("ngaySinh")).isNull());
    EXPECT_EQ(core::dateCellText(r.value(0, QStringLiteral("ngayvaoCQ"))), QStringLiteral("05/09/2020"));
    EXPECT_EQ(r.text(0, QStringLiteral("machucvu")), QStringLiteral("CV01"));
    EXPECT_EQ(r.value(0, QStringLiteral("luu")).toInt(), 0);
    EXPECT_EQ(r.text(0, QStringLiteral("GioChuan")), QStringLiteral("35")); // a whole number, not "35.0"
    EXPECT_EQ(r.text(0, QStringLiteral("account")), QStringLiteral("THUNGAN"));
    EXPECT_EQ(r.value(0, QStringLiteral("stt")).toInt(), 2);
    EXPECT_EQ(r.text(0, QStringLiteral("tenViet")), core::TenVietKey(u("Lý Thị Thu Hà")));
    EXPECT_FALSE(r.text(0, QStringLiteral("matkhau")).isEmpty()); // the password is never touched
    EXPECT_EQ(text(QStringLiteral("SELECT GioChuan FROM udeHosoGV WHERE mahs = :c"),
                   {{QStringLiteral(":c"), school::staffAdmin}}),
              QStringLiteral("0"));

    // The administrator's own save writes the account.
    cell(cashier, "account").text = QStringLiteral("THUQUY");
    save(school::unitFinance, true);
    EXPECT_EQ(text(QStringLiteral("SELECT account FROM udeHosoGV WHERE mahs = :c"), c), QStringLiteral("THUQUY"));
}

// A list writes the rows changed or moved since it read them, each only while it is as read: a row another
// workstation saved meanwhile refuses the whole save, naming who and when.
TEST_P(StaffTest, ChangedAndMovedRowsAreWrittenOnlyWhileAsRead)
{
    const core::ClockOverride clock(QDateTime(school::schoolDay, QTime(15, 0, 0)), core::ClockMode::Stands);
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    const core::Params admin {{QStringLiteral(":c"), school::staffAdmin}};
    const core::Params cashier {{QStringLiteral(":c"), school::staffCashier}};
    const QString sttSql = QStringLiteral("SELECT stt FROM udeHosoGV WHERE mahs = :c");

    // Another list of the unit, the cashier's, renames the administrator.
    records::LoadedRows otherLoaded;
    QList<ListedRow> other = read(db(), *lookups, layout, school::unitFinance, otherLoaded);
    ASSERT_EQ(other.size(), 2);
    other[0].name = u("Quản Trị Viên Chính");
    other[0].changed = true;
    const SaveOutcome first = SaveHoso(db(), layout, other, school::unitFinance, false, school::staffCashier, otherLoaded);
    ASSERT_TRUE(first.status.ok());
    EXPECT_EQ(first.saved, 1);

    // This list swaps the two rows: both are to be written for their places, and the administrator's is refused.
    moveUp(list, 2);
    const SaveOutcome refused = saveWith(school::unitFinance, false);
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.status.error().message, u("Hồ sơ Quản Trị Viên đã được Lý Thị Thu (2010002) sửa lúc 15:00:00 "
                                         "07/10/2024 sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ "
                                         "nguyên trên màn hình."));
    EXPECT_EQ(count(sttSql, cashier), 2);

    // Read again and swapped again, both take their places and the other list's name stays.
    ASSERT_EQ(load(school::unitFinance), 2);
    moveUp(list, 2);
    EXPECT_EQ(save(school::unitFinance).saved, 2);
    EXPECT_EQ(count(sttSql, cashier), 1);
    EXPECT_EQ(count(sttSql, admin), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :c"), admin), u("Quản Trị Viên Chính"));
    EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM udeHosoGV WHERE mahs = :c"), cashier), school::staffAdmin);
    // Nothing changed or moved since: the next save writes nothing.
    EXPECT_EQ(save(school::unitFinance).saved, 0);
}

TEST_P(StaffTest, RowsThatCannotBeSavedAreNamedAndStayMarked)
{
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    const int good = addRow(QStringLiteral("2010003"), u("Phạm Văn Mới"));
    const int noCode = addRow(QString(), u("Nhập Từ Excel"));
    const int wrongUnit = addRow(QStringLiteral("1010009"), u("Sai Bộ Phận"));
    const int shortCode = addRow(QStringLiteral("20100"), u("Mã Ngắn"));
    addRow(QString(), QString()); // blank: passed over
    run(QStringLiteral("DELETE FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), school::staffCashier}});
    const SaveOutcome out = save(school::unitFinance);
    EXPECT_EQ(out.saved, 1);
    EXPECT_EQ(out.unsavedRows, (QList<int> {noCode, wrongUnit, shortCode}));
    EXPECT_EQ(out.refused, (core::RowErrors {{noCode, u("Chưa có mã cán bộ tại dòng: ") + QString::number(noCode)},
                                             {wrongUnit, u("Mã cán bộ chưa đúng tại dòng: ") + QString::number(wrongUnit)},
                                             {shortCode, u("Mã cán bộ chưa đúng tại dòng: ") + QString::number(shortCode)}}));
    EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("2010003")), 1);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffCashier), 0); // a vanished record is not brought back
    ASSERT_EQ(out.written.size(), 1);
    EXPECT_EQ(out.written.at(0).row, good);
    EXPECT_EQ(out.written.at(0).code, QStringLiteral("2010003"));
    EXPECT_EQ(out.written.at(0).id, count(QStringLiteral("SELECT ID FROM udeHosoGV WHERE mahs = '2010003'")));
}

TEST_P(StaffTest, ACodeSavedElsewhereStopsTheSaveWithNothingWritten)
{
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    rename(1, u("Đổi Tên"));
    addRow(QStringLiteral("2010003"), u("Người Thứ Ba"));
    const int clash = addRow(QStringLiteral("2010004"), u("Người Thứ Tư"));
    addStaff(QStringLiteral("2010004"), u("Máy Khác"));
    const SaveOutcome out = save(school::unitFinance);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.refused, (core::RowErrors {{clash, u("Trùng mã cán bộ tại dòng số: ") + QString::number(clash)}}));
    EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("2010003")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), school::staffAdmin}}),
              u("Quản Trị Viên"));
    EXPECT_TRUE(out.written.isEmpty());
}

// ---- Deleting

TEST_P(StaffTest, DeleteRefusesTheAdministratorAndPeopleWithVouchers)
{
    struct Case
    {
        const char *name;
        const char *table;   // a money row carrying the code, or nullptr
        const char *column;
        const char *account;
        DeleteResult expected;
        const char *message;
    };
    const Case cases[] = {
        {"administrator in any case", nullptr, nullptr, "admin", DeleteResult::RefusedAdmin,
         "Không xóa được người dùng ADMIN"},
        {"cash voucher", "kvPhieuThuChi", "maKH", "", DeleteResult::RefusedRecords,
         "Đã có chứng từ thu chi, nhập xuất cho hồ sơ: Người Thử. Nên không thể xoá được"},
        {"stock voucher", "kvPhieuNhapXuat", "MaKh", "", DeleteResult::RefusedRecords,
         "Đã có chứng từ thu chi, nhập xuất cho hồ sơ: Người Thử. Nên không thể xoá được"},
        {"stock line alone", "kvCT_NhapXuat", "MaKh", "", DeleteResult::RefusedRecords,
         "Đã có chứng từ thu chi, nhập xuất cho hồ sơ: Người Thử. Nên không thể xoá được"},
    };
    const QString code = QStringLiteral("3010001");
    run(QStringLiteral("UPDATE udeHosoGV SET account = NULL WHERE mahs = :c"), {{QStringLiteral(":c"), school::staffAdmin}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), code}});
        for (const char *t : {"kvPhieuThuChi", "kvPhieuNhapXuat", "kvCT_NhapXuat"})
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        addStaff(code, u("Người Thử"), {{QStringLiteral("account"), QString::fromLatin1(c.account)}});
        if (c.table)
            insert(QString::fromLatin1(c.table), QVariantMap {{QString::fromLatin1(c.column), code}});
        auto r = XoaHoSoGV(db(), code, stampOf(code));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().result, c.expected);
        EXPECT_EQ(r.value().refusal, u(c.message));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(rows("udeHosoGV", "mahs", code), 1);
    }
}

// The list's delete takes the ticked people as it read them: one another workstation saved since keeps every
// ticked person, and the refusal names them, who and when.
TEST_P(StaffTest, PeopleChangedSinceTheListReadThemAreNotDeleted)
{
    addStaff(QStringLiteral("3010001"), u("Người Thử"));
    const QList<QPair<QString, core::RowStamp>> ticked {{QStringLiteral("3010001"), stampOf(QStringLiteral("3010001"))},
                                                       {school::staffUnitUser, stampOf(school::staffUnitUser)}};
    {
        const core::ClockOverride clock(QDateTime(school::schoolDay, QTime(11, 20, 30)), core::ClockMode::Stands);
        auto edited = core::updateIfUnchanged(db(), QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), school::staffUnitUser}},
                                              {{QStringLiteral("DiaChi"), u("Huế")}}, stampOf(school::staffUnitUser),
                                              school::staffAdmin, records::registerStampColumns());
        ASSERT_TRUE(edited.ok() && edited.value());
    }
    auto refused = XoaHoSoGV(db(), ticked);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message, u("Hồ sơ Trần Thị Bích đã được Quản Trị Viên (2010001) sửa lúc 11:20:30 07/10/2024"
                                         " sau khi máy này đọc dữ liệu, nên chưa xoá gì."));
    EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("3010001")), 1);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffUnitUser), 1);

    // Read again, both go; the administrator among them is refused alone and stays.
    auto done = XoaHoSoGV(db(), {{QStringLiteral("3010001"), stampOf(QStringLiteral("3010001"))},
                                 {school::staffAdmin, stampOf(school::staffAdmin)},
                                 {school::staffUnitUser, stampOf(school::staffUnitUser)}});
    ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    ASSERT_EQ(done.value().size(), 3);
    EXPECT_EQ(done.value().at(0).result, DeleteResult::Deleted);
    EXPECT_EQ(done.value().at(1).result, DeleteResult::RefusedAdmin);
    EXPECT_EQ(done.value().at(2).result, DeleteResult::Deleted);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffAdmin), 1);
    EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("3010001")), 0);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffUnitUser), 0);
}

TEST_P(StaffTest, ACleanDeleteTakesTheRightsAndHomeRoomMarksAlong)
{
    run(QStringLiteral("UPDATE udeLop SET magv = :c"), {{QStringLiteral(":c"), school::staffUnitUser}});
    insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), QString(school::staffUnitUser + QStringLiteral("TKB"))},
                                         {QStringLiteral("menukey"), QStringLiteral("tkb")}, {QStringLiteral("quyen"), 2}});
    auto r = XoaHoSoGV(db(), school::staffUnitUser, stampOf(school::staffUnitUser));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().result, DeleteResult::Deleted);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffUnitUser), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeRights WHERE substr(mahs, 1, 7) = :c"),
                    {{QStringLiteral(":c"), school::staffUnitUser}}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE magv IS NOT NULL")), 0);
    EXPECT_EQ(rows("udeRights", "mahs", school::staffCashier), 2); // others keep theirs
    auto again = XoaHoSoGV(db(), school::staffUnitUser, stampOf(school::staffUnitUser));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().result, DeleteResult::Missing);
}

// ---- Columns that carry a staff code beyond the register's own

// Each column of the table holds the code 3010001 alone; the person is then moved into unit 302, a code of
// unit 301 is proposed, and the person is deleted.
TEST_P(StaffTest, EveryColumnCarryingACodeIsTakenRenamedAndGuardedOnDelete)
{
    struct Case
    {
        const char *name;
        const char *table;
        const char *column;
        const char *before;  // text around the code: "%1" stands for it
        const char *other;   // further columns of the row, "column=value" pairs
        bool refusesDelete;
    };
    const Case cases[] = {
        {"cash voucher creator", "kvPhieuThuChi", "NhanVien", "%1", "SoTien=1", true},
        {"stock voucher creator", "kvPhieuNhapXuat", "NhanVien", "%1", "soct=X1", true},
        {"student created by", "udeHosoSV", "Nguoitao", "%1", "MaHS=101010100199", true},
        {"student edited by", "udeHosoSV", "nguoisua", "%1", "MaHS=101010100198", true},
        {"staff record created by", "udeHosoGV", "Nguoitao", "%1", "mahs=2010009", true},
        {"staff record edited by", "udeHosoGV", "nguoisua", "%1", "mahs=2010008", true},
        {"a user's setting", "udeConfig", "VarName", "%1danhsachThang", "VarValue=1", false},
        {"a user's saved control state", "udeConfig", "VarName", "udeListHosoSVcboNhom%1", "VarValue=2", false},
        {"a user's list layout", "udeMauLuoi", "NhanVien", "%1", "ma=L1;ChucNang=udehososv;DungChung=0", false},
        {"a user's saved text", "udeBaocao", "Tieude", "%1Mẫu thư", "loai=5", false},
    };
    const QString code = QStringLiteral("3010001");
    auto stored = [](const Case &c, const QString &who) { return u(c.before).arg(who); };
    auto held = [&](const Case &c, const QString &who) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(QLatin1String(c.table), QLatin1String(c.column)),
                     {{QStringLiteral(":v"), stored(c, who)}});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap values {{QString::fromLatin1(c.column), stored(c, code)}};
        for (const QString &pair : u(c.other).split(QLatin1Char(';')))
            values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        insert(QString::fromLatin1(c.table), values);
        setupLayout();

        auto proposed = newStaffCode(db(), shown(), QStringLiteral("301"));
        ASSERT_TRUE(proposed.ok());
        EXPECT_EQ(proposed.value(), QStringLiteral("3010002"));

        addStaff(code, u("Người Thử"));
        auto moved = ChuyenBoPhan(db(), shown(), QStringLiteral("302"), {code}, school::staffAdmin);
        ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
        EXPECT_EQ(held(c, code), 0);
        EXPECT_EQ(held(c, QStringLiteral("3020001")), 1);

        auto deleted = XoaHoSoGV(db(), QStringLiteral("3020001"), stampOf(QStringLiteral("3020001")));
        ASSERT_TRUE(deleted.ok()) << deleted.error().message.toStdString();
        EXPECT_EQ(deleted.value().result, c.refusesDelete ? DeleteResult::RefusedRecords : DeleteResult::Deleted);
        EXPECT_EQ(held(c, QStringLiteral("3020001")), c.refusesDelete ? 1 : 0);
        EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("3020001")), c.refusesDelete ? 1 : 0);
        EXPECT_EQ(deleted.value().refusal,
                  c.refusesDelete ? u("Đã có chứng từ thu chi, nhập xuất cho hồ sơ: Người Thử. Nên không thể xoá được")
                                  : QString());

        run(QStringLiteral("DELETE FROM %1 WHERE %2 = :v").arg(QLatin1String(c.table), QLatin1String(c.column)),
            {{QStringLiteral(":v"), stored(c, QStringLiteral("3020001"))}});
        run(QStringLiteral("DELETE FROM udeHosoGV WHERE mahs = '3020001'"));
    }
}

TEST_P(StaffTest, AsharedSettingThatMerelyLooksLikeACodeIsLeftAlone)
{
    // Keys of other people and shared keys keep their rows when a person moves or goes.
    insert(QStringLiteral("udeConfig"), {{QStringLiteral("VarName"), QStringLiteral("3010002danhsachThang")}, {QStringLiteral("VarValue"), 1}});
    insert(QStringLiteral("udeConfig"), {{QStringLiteral("VarName"), QStringLiteral("danhsachThang")}, {QStringLiteral("VarValue"), 1}});
    addStaff(QStringLiteral("3010001"), u("Người Thử"));
    setupLayout();
    ASSERT_TRUE(ChuyenBoPhan(db(), shown(), QStringLiteral("302"), {QStringLiteral("3010001")}, school::staffAdmin).ok());
    auto deleted = XoaHoSoGV(db(), QStringLiteral("3020001"), stampOf(QStringLiteral("3020001")));
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(deleted.value().result, DeleteResult::Deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName IN ('3010002danhsachThang', 'danhsachThang')")), 2);
}

// ---- Rows deleted from the list, accounts

TEST_P(StaffTest, RowsTheListDeletedAreLeftOutOfTheSave)
{
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    rename(1, u("Đổi Tên"));
    run(QStringLiteral("DELETE FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), school::staffCashier}});
    const SaveOutcome out = saveWith(school::unitFinance, false, {school::staffCashier});
    ASSERT_TRUE(out.status.ok());
    EXPECT_EQ(out.saved, 1);
    EXPECT_TRUE(out.unsavedRows.isEmpty());
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(out.refused.isEmpty());
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffCashier), 0);
}

TEST_P(StaffKindsTest, TheAccountIsStoredTrimmedAndMustBeNobodyElses)
{
    struct Case
    {
        const char *name;
        const char *typed;
        const char *stored;   // nullptr: refused with message
        const char *message;
    };
    const Case cases[] = {
        {"blanks around", "  thuquy ", "thuquy", nullptr},
        {"a tab and a line break", "\tthuquy\n", "thuquy", nullptr},
        {"empty", "   ", "", nullptr},
        {"another person's in another case", "ThuNgan", nullptr, "Tài khoản 'ThuNgan' đã có người sử dụng"},
        {"with blanks, another person's", " thungan ", nullptr, "Tài khoản 'thungan' đã có người sử dụng"},
        {"a control character inside", "thu\x01quy", nullptr, nullptr},
        {"longer than the column", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr,
         "Thông tin <<account>> tại dòng: 1 dài quá 50 ký tự."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("UPDATE udeHosoGV SET account = 'cu' WHERE mahs = :c"), {{QStringLiteral(":c"), school::staffAdmin}});
        setupLayout(true);
        ASSERT_EQ(load(school::unitFinance), 2);
        cell(1, "account").text = u(c.typed);
        const SaveOutcome out = save(school::unitFinance, true);
        const QString account = text(QStringLiteral("SELECT account FROM udeHosoGV WHERE mahs = :c"),
                                     {{QStringLiteral(":c"), school::staffAdmin}});
        if (c.stored) {
            EXPECT_FALSE(out.stopped);
            EXPECT_EQ(account, u(c.stored));
        } else {
            EXPECT_TRUE(out.stopped);
            EXPECT_EQ(account, QStringLiteral("cu"));
            ASSERT_EQ(out.refused.size(), 1);
            if (c.message)
                EXPECT_EQ(out.refused.last().message, u(c.message));
        }
    }
}

// ---- Moving into a unit

TEST_P(StaffTest, AMoveRenamesEveryTableInOneStep)
{
    const QStringList movers {school::staffTeacher, school::staffUnitUser, QStringLiteral("3010001")};
    addStaff(QStringLiteral("3010001"), u("Đối Tác Ba"));
    for (const QString &code : movers) {
        insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), code}, {QStringLiteral("SoTien"), 10}});
        insert(QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("MaKh"), code}, {QStringLiteral("soct"), code}});
        insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("MaKh"), code}, {QStringLiteral("soluong"), 1}});
        insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), code}, {QStringLiteral("nam"), 2025},
                                                {QStringLiteral("thang"), 3}, {QStringLiteral("loai"), QStringLiteral("LL01")},
                                                {QStringLiteral("SoTien"), 1000}});
    }
    run(QStringLiteral("UPDATE udeLop SET magv = :c WHERE malop = :l"),
        {{QStringLiteral(":c"), school::staffTeacher}, {QStringLiteral(":l"), school::classRunning}});
    setupLayout();
    ASSERT_EQ(load(school::unitFinance), 2);
    // A basket code of the unit itself and a code without a record are left alone and not counted.
    QStringList basket = movers;
    basket << school::staffCashier << QStringLiteral("9990001");
    const QDateTime at(QDate(2024, 10, 7), QTime(10, 15, 0));
    const core::ClockOverride clock(at, core::ClockMode::Stands);
    auto moved = ChuyenBoPhan(db(), shown(), school::unitFinance, basket, school::staffCashier);
    ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
    EXPECT_EQ(moved.value(), 3);
    const QStringList fresh {QStringLiteral("2010003"), QStringLiteral("2010004"), QStringLiteral("2010005")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fresh.at(i).toStdString());
        const StaffCodeColumn filled[] = {{"udeHosoGV", "mahs", OnDelete::Remove},
                                          {"kvPhieuThuChi", "maKH", OnDelete::Refuse},
                                          {"kvPhieuNhapXuat", "MaKh", OnDelete::Refuse},
                                          {"kvCT_NhapXuat", "MaKh", OnDelete::Refuse},
                                          {"kvLuongThang", "mahs", OnDelete::Refuse}};
        for (const StaffCodeColumn &c : filled) {
            EXPECT_EQ(rows(c.table, c.column, movers.at(i)), 0) << c.table;
            EXPECT_EQ(rows(c.table, c.column, fresh.at(i)), 1) << c.table;
            // Each renamed row counts the write, stamped with who moved it and when.
            const core::Params code {{QStringLiteral(":m"), fresh.at(i)}};
            const QString from =
                QStringLiteral(" FROM %1 WHERE %2 = :m").arg(QLatin1String(c.table), QLatin1String(c.column));
            EXPECT_EQ(text(QStringLiteral("SELECT rowver") + from, code), QStringLiteral("1")) << c.table;
            EXPECT_EQ(text(QStringLiteral("SELECT nguoisua") + from, code), school::staffCashier) << c.table;
            auto when = db().scalar(QStringLiteral("SELECT ngaysua") + from, code);
            ASSERT_TRUE(when.ok());
            EXPECT_EQ(when.value().toDateTime(), at) << c.table;
        }
    }
    EXPECT_EQ(text(QStringLiteral("SELECT magv FROM udeLop WHERE malop = :l"), {{QStringLiteral(":l"), school::classRunning}}),
              fresh.at(0));
    EXPECT_EQ(text(QStringLiteral("SELECT quyen FROM udeRights WHERE mahs = :c"), {{QStringLiteral(":c"), fresh.at(1)}}),
              QStringLiteral("8"));
    EXPECT_EQ(rows("udeRights", "mahs", school::staffUnitUser), 0);
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffCashier), 1);
}

TEST_P(StaffTest, AMoveThatCannotFinishLeavesEverythingAsItWas)
{
    // The unit has one free code left: the second person cannot be given one.
    setupLayout();
    for (int n = 1; n <= 9998; ++n)
        addRow(QStringLiteral("201%1").arg(n, 4, 10, QLatin1Char('0')), QString());
    insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), school::staffTeacher}, {QStringLiteral("SoTien"), 10}});
    auto moved = ChuyenBoPhan(db(), shown(), school::unitFinance, {school::staffTeacher, school::staffUnitUser},
                              school::staffAdmin);
    EXPECT_FALSE(moved.ok());
    EXPECT_EQ(rows("udeHosoGV", "mahs", school::staffTeacher), 1);
    EXPECT_EQ(rows("kvPhieuThuChi", "maKH", school::staffTeacher), 1);
    EXPECT_EQ(rows("udeHosoGV", "mahs", QStringLiteral("2019999")), 0);
}

// ---- Transactions of a person

TEST_P(StaffTest, TransactionsSplitStockAndCashAndEndInATotal)
{
    const QString who = school::staffTeacher;
    auto voucher = [&](int loai, const QDate &day, const char *soct, const char *note) {
        auto id = db().insert(QStringLiteral("kvPhieuNhapXuat"),
                              {{QStringLiteral("MaKh"), who}, {QStringLiteral("loai"), loai}, {QStringLiteral("ngayCT"), day},
                               {QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("diengiai"), u(note)},
                               {QStringLiteral("NhanVien"), school::staffCashier}});
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    };
    const qint64 issue = voucher(3, QDate(2024, 9, 10), "X09/1", "Xuất áo");
    const qint64 receipt = voucher(2, QDate(2024, 9, 2), "N09/1", "Nhập áo");
    for (auto [id, qty, price] : {std::tuple {issue, 2.0, 100000.0}, std::tuple {issue, 1.0, 120000.0},
                                  std::tuple {receipt, 10.0, 80000.0}})
        insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("maphieu"), id}, {QStringLiteral("soluong"), qty},
                                                 {QStringLiteral("dongia"), price}, {QStringLiteral("MaKh"), who}});
    auto cash = [&](bool thu, const QDate &day, const char *soct, const char *item, const char *note, double amount) {
        insert(QStringLiteral("kvPhieuThuChi"),
               {{QStringLiteral("maKH"), who}, {QStringLiteral("Thu"), thu ? 1 : 0}, {QStringLiteral("ngayCT"), day},
                {QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("Khoan"), QString::fromLatin1(item)},
                {QStringLiteral("diengiai"), u(note)}, {QStringLiteral("SoTien"), amount}});
    };
    cash(false, QDate(2024, 9, 5), "C1", "CH01", "", 30000);
    cash(true, QDate(2024, 9, 1), "T1", "TH01", "Photo tài liệu", 5000);
    cash(true, QDate(2024, 8, 1), "T9", "TH01", "", 7000);
    cash(true, QDate(2024, 8, 1), "T1", "TH01", "", 1000);   // another person's voucher is not listed
    run(QStringLiteral("UPDATE kvPhieuThuChi SET maKH = 'other' WHERE SoTien = 1000"));

    auto read = giaodich::LoadGiaoDich(db(), *lookups, who);
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    const giaodich::Transactions &t = read.value();
    EXPECT_EQ(t.caption, u("NGUYỄN VĂN AN"));
    using giaodich::Movement;
    struct Row
    {
        QDate date;
        const char *soct;
        Movement movement;
        double amount;
        const char *note;
    };
    const Row expected[] = {
        {QDate(2024, 9, 2), "N09/1", Movement::GoodsIn, 800000, "Nhập áo"},
        {QDate(2024, 9, 10), "X09/1", Movement::GoodsOut, 320000, "Xuất áo"},
        {QDate(2024, 8, 1), "T9", Movement::CashIn, 7000, "Thu tiền photo"},
        {QDate(2024, 9, 1), "T1", Movement::CashIn, 5000, "Thu tiền photo,Photo tài liệu"},
        {QDate(2024, 9, 5), "C1", Movement::CashOut, 30000, "Chi văn phòng phẩm"},
    };
    ASSERT_EQ(t.lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const Row &e = expected[i];
        const giaodich::Line &line = t.lines[i];
        EXPECT_EQ(line.date, e.date);
        EXPECT_EQ(line.soct.toStdString(), e.soct);
        EXPECT_EQ(line.movement, e.movement);
        EXPECT_EQ(line.amount, std::optional<double>(e.amount));
        EXPECT_EQ(line.note, u(e.note));
        EXPECT_EQ(line.staffName, line.cash() ? QString() : u("Lý Thị Thu"));
    }
    EXPECT_EQ(t.goodsIn, 800000);
    EXPECT_EQ(t.goodsOut, 320000);
    EXPECT_EQ(t.cashIn, 12000);
    EXPECT_EQ(t.cashOut, 30000);

    // A person without vouchers: no line, zero sums.
    auto none = giaodich::LoadGiaoDich(db(), *lookups, school::staffAdmin);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().lines.isEmpty());
    EXPECT_EQ(none.value().goodsIn + none.value().goodsOut + none.value().cashIn + none.value().cashOut, 0);
}

// ---- Person picker

TEST_P(StaffTest, PickerListsPeopleByNameWithoutTheReservedCode)
{
    addStaff(doitac::kReservedCode, u("Khách Lẻ"));
    struct Case
    {
        QString tree;
        QStringList codes;
    };
    const Case cases[] = {
        // Vietnamese order of the full names: Lý, Nguyễn, Quản, Trần.
        {QString(), {school::staffCashier, school::staffTeacher, school::staffAdmin, school::staffUnitUser}},
        {school::unitFinance, {school::staffCashier, school::staffAdmin}},
        {school::classAccounting, {school::classAccounting + QStringLiteral("01"), school::classAccounting + QStringLiteral("02")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tree.toStdString());
        auto people = doitac::LoadT(db(), c.tree);
        ASSERT_TRUE(people.ok());
        QStringList codes;
        for (const doitac::Person &p : people.value())
            codes << p.code;
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_P(StaffTest, PickerSaveWritesPartnersUnderTheirOwnIds)
{
    // Partner ids and person ids overlap: the partner with the teacher's id must not be overwritten.
    const qlonglong teacherId = count(QStringLiteral("SELECT ID FROM udeHosoGV WHERE mahs = :c"),
                                      {{QStringLiteral(":c"), school::staffTeacher}});
    for (int i = 0; i < teacherId; ++i)
        insert(QStringLiteral("kivDoiTac"), {{QStringLiteral("donvi"), QStringLiteral("P%1").arg(i + 1)}});
    QList<doitac::Person> people = doitac::LoadT(db(), QString()).valueOr({});
    int teacher = -1;
    for (int i = 0; i < people.size(); ++i) {
        if (people[i].code == school::staffTeacher)
            teacher = i;
    }
    ASSERT_GE(teacher, 0);
    EXPECT_EQ(people[teacher].personId, teacherId);
    people[teacher].address = u("12 Lê Lợi");
    people[teacher].changed = true;
    const int typed = int(people.size());
    people << doitac::Person {};
    people[typed].name = u("Công ty May Mặc");
    people[typed].changed = true;
    const int nameless = int(people.size());
    people << doitac::Person {};
    people[nameless].address = QStringLiteral("x");
    people[nameless].changed = true;
    auto out = doitac::LuuDS(db(), people);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value().saved, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT donvi FROM kivDoiTac WHERE ID = :i"), {{QStringLiteral(":i"), teacherId}}),
              QStringLiteral("P%1").arg(teacherId));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivDoiTac")), teacherId + 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivDoiTac WHERE MaKH = CAST(ID AS VARCHAR(12))")), 2);
    const qint64 partner = people[teacher].partnerId;
    EXPECT_GT(partner, teacherId);
    EXPECT_EQ(people[teacher].code, school::staffTeacher);
    EXPECT_EQ(people[teacher].personId, teacherId);
    EXPECT_FALSE(people[teacher].changed);
    EXPECT_EQ(people[typed].code, QString::number(people[typed].partnerId));
    EXPECT_EQ(people[typed].personId, people[typed].partnerId);
    EXPECT_TRUE(people[nameless].changed);

    // Saved again, the row updates its own partner.
    people[teacher].phone = QStringLiteral("0901");
    people[teacher].changed = true;
    ASSERT_TRUE(doitac::LuuDS(db(), people).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivDoiTac")), teacherId + 2);
    EXPECT_EQ(text(QStringLiteral("SELECT dienthoai FROM kivDoiTac WHERE ID = :i"), {{QStringLiteral(":i"), partner}}),
              QStringLiteral("0901"));

    // A write that fails names its row and its error for the window's box, and keeps the row marked.
    people[typed].phone = QStringLiteral("0902");
    people[typed].changed = true;
    people[nameless].changed = false;
    run(QStringLiteral("ALTER TABLE kivDoiTac RENAME TO kivDoiTac_away"));
    auto failed = doitac::LuuDS(db(), people);
    run(QStringLiteral("ALTER TABLE kivDoiTac_away RENAME TO kivDoiTac"));
    ASSERT_TRUE(failed.ok()) << failed.error().message.toStdString();
    EXPECT_EQ(failed.value().failedRow, typed + 1);
    EXPECT_EQ(failed.value().saved, 0);
    EXPECT_FALSE(failed.value().failure.message.isEmpty());
    EXPECT_TRUE(people[typed].changed);
    EXPECT_TRUE(messages.shown().isEmpty());
}

RECORDS_INSTANTIATE(StaffTest);
RECORDS_INSTANTIATE(StaffKindsTest);

} // namespace
