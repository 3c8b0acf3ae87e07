/*
 * Prepares a small school for tests of the monthly charge sheet and wraps the steps a user takes
 * with it. SetUp adds charge items and price levels and reads the catalogue into the member sheet;
 * load() then fills the rows for a node and month, type() edits them in memory and save() writes
 * them to udeHocPhiThang. stored() and rowsOf() read that table directly, so a test can compare
 * what the sheet holds with what was written. Helpers that take a ChargeSheet let a test run a
 * second sheet against the same database.
 */
#pragma once

#include <memory>

#include <QVariant>

#include "core/database.h"
#include "core/numberformat.h"
#include "fees/chargesheet.h"
#include "fees/hocphithang.h"
#include "tests/fixtures/schooltest.h"

namespace hpthang_test {

namespace school = testing_support::school;
using testing_support::u;

// Drops the value and keeps only success or the error, so results of different value types can be
// checked in one way.
template<typename T>
core::Status statusOf(const core::Result<T> &result)
{
    return result.ok() ? core::Status() : core::Status(result.error());
}

// Students of the running class 1010124A11 (01 Ánh, 02 Bình boards, 03 Đức takes the bus, 04 Ý, 05 Ơn).
inline QString student(const char *number)
{
    // The number is the two-digit position in the class: "02" gives 1010124A1102.
    return school::classRunning + QLatin1String(number);
}

// The small school with audience items beside its own (TO11 boarders "1", TO12 non-boarders "2", TO15 bus "5",
// TO19 anyone "9") and levels of the IT major for September 2024; TO02 has no level.
class HPThangTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so the failure
        // must be checked here before anything is inserted.
        if (HasFatalFailure())
            return;
        const struct
        {
            const char *ma;
            const char *ten;
            const char *tenE;
            int stt;
        } items[] = {{"TO11", "Phí nội trú", "1", 5}, {"TO12", "Phí ngoại trú", "2", 6},
                     {"TO15", "Phí xe buýt", "5", 7}, {"TO19", "Quỹ lớp", "9", 8}};
        // Names go through u() because they hold Vietnamese text, while the codes are plain ASCII
        // and fit fromLatin1.
        for (const auto &i : items)
            insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QString::fromLatin1(i.ma)},
                                                   {QStringLiteral("ten"), u(i.ten)},
                                                   {QStringLiteral("tenE"), QString::fromLatin1(i.tenE)},
                                                   {QStringLiteral("an"), 0},
                                                   {QStringLiteral("stt"), i.stt}});
        const struct
        {
            const char *loai;
            double amount;
        } levels[] = {{"TO01", 1500000}, {"TO11", 300000}, {"TO12", 200000},
                      {"TO15", 150000},  {"TO19", 50000},  {"TOAN", 31000}};
        for (const auto &l : levels)
            level(school::majorIT, 2024, 9, QString::fromLatin1(l.loai), l.amount);
        // Read after the inserts, so that the catalogue includes the four items added above.
        auto catalogue = fees::loadChargeItems(db());
        ASSERT_TRUE(catalogue.ok());
        sheet.items = catalogue.value();
    }

    void level(const QString &major, int year, int month, const QString &loai, double amount)
    {
        // The month goes into the column mahocky.
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), major},
                                            {QStringLiteral("nam"), year},
                                            {QStringLiteral("mahocky"), month},
                                            {QStringLiteral("loai"), loai},
                                            {QStringLiteral("sotien"), amount}});
    }
    void charge(const QString &mahs, int month, int year, const QString &loai, double amount,
                const QVariant &note = QVariant())
    {
        // Without a note argument an invalid QVariant is handed on, not an empty string.
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs},
                                                  {QStringLiteral("Thang"), month},
                                                  {QStringLiteral("Nam"), year},
                                                  {QStringLiteral("Loai"), loai},
                                                  {QStringLiteral("SoTien"), amount},
                                                  {QStringLiteral("GhiChu"), note}});
    }
    // The stored amount, -1 when there is no row.
    double stored(const QString &mahs, int month, int year, const QString &loai)
    {
        auto r = db().scalar(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                            " AND Nam = :n AND Loai = :l"),
                             {{QStringLiteral(":m"), mahs},
                              {QStringLiteral(":t"), month},
                              {QStringLiteral(":n"), year},
                              {QStringLiteral(":l"), loai}});
        EXPECT_TRUE(r.ok());
        // A row whose amount is NULL also gives -1, so this result alone does not prove that the
        // row is absent. A failed query gives -1 too, but fails the test as well.
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    qlonglong rowsOf(int month, int year)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = :t AND Nam = :n"),
                     {{QStringLiteral(":t"), month}, {QStringLiteral(":n"), year}});
    }

    // From here on the table refuses rows of that item in that month (a write that fails midway).
    void refuseCharges(const QString &loai, int month)
    {
        // A row is refused only when both parts are false: for TO11 and month 9, a TO11 row of
        // month 9 fails, while TO11 in month 10 or another item in month 9 passes.
        const QString check = QStringLiteral("CHECK (Loai <> '%1' OR Thang <> %2)").arg(loai).arg(month);
        if (db().engine() == core::Engine::Postgres) {
            // PostgreSQL checks existing rows when the constraint is added, so this must run
            // before a matching row is stored. The fixed constraint name allows one call per
            // database.
            run(QStringLiteral("ALTER TABLE udeHocPhiThang ADD CONSTRAINT refused ") + check);
            return;
        }
        // On the other engine the table is rebuilt with the check in its definition, which
        // discards the charges stored so far; call this before writing those a test needs.
        run(QStringLiteral("DROP TABLE udeHocPhiThang"));
        // expandDdl replaces the %…% type placeholders with the engine's own types. The column
        // list has to cover what the save and the helpers here write.
        run(db().dialect().expandDdl(
            QStringLiteral("CREATE TABLE udeHocPhiThang (ID %ID%, MaHS VARCHAR(12) NOT NULL, Thang %INT% NOT NULL,"
                           " Nam %INT% NOT NULL, Loai VARCHAR(20) NOT NULL, SoTien %MONEY%, GhiChu %TEXT%,"
                           " rowver %INT% NOT NULL DEFAULT 0, nguoisua VARCHAR(7), ngaysua %DATETIME%, ")
            + check + QStringLiteral(")")));
    }

    static fees::HPThangRequest request(const QString &node, int month = 9, int year = 2024, const QString &one = {},
                                        bool editable = true)
    {
        fees::HPThangRequest r;
        r.node = node;
        r.nodeName = u("Nút ") + node;
        r.studentCode = one;
        r.thang = month;
        r.nam = year;
        r.editable = editable;
        r.copyable = true;
        return r;
    }
    // A sheet of another workstation over the same month, or this one's.
    bool load(fees::ChargeSheet &into, const QString &node, int month = 9, int year = 2024, const QString &one = {})
    {
        // The catalogue is read only for a sheet without items, so a sheet can be loaded again for
        // another month with the items it has. A failed read leaves the list empty.
        if (into.items.empty())
            into.items = fees::loadChargeItems(db()).valueOr({});
        auto loaded = fees::loadChargeSheet(db(), request(node, month, year, one), into);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        // False means either an error, which has already failed the test, or a load that succeeded
        // and itself returned false.
        return loaded.ok() && loaded.value();
    }
    bool load(const QString &node, int month = 9, int year = 2024, const QString &one = {})
    {
        return load(sheet, node, month, year, one);
    }
    static int rowOf(const fees::ChargeSheet &in, const QString &mahs)
    {
        for (size_t r = 0; r < in.rows.size(); ++r) {
            // Codes match regardless of case, and the first match wins.
            if (in.rows[r].student.compare(mahs, Qt::CaseInsensitive) == 0)
                return int(r);
        }
        return -1;
    }
    int row(const QString &mahs) const { return rowOf(sheet, mahs); }
    int item(const char *code) const { return sheet.itemOf(QString::fromLatin1(code)); }
    // What the user types into a student's item cell (a number as the grid reads it) or note ("GhiChu").
    static void typeInto(fees::ChargeSheet &in, const QString &mahs, const char *key, const QString &text)
    {
        const int r = rowOf(in, mahs);
        // The fatal assertion returns from this helper only: the sheet stays as it was and the
        // calling test goes on.
        ASSERT_GE(r, 0) << mahs.toStdString();
        // The note is handled before the item lookup because GhiChu is a key of its own and not an
        // item code.
        if (QLatin1String(key) == QLatin1String("GhiChu")) {
            fees::typeNote(in, r, text);
            return;
        }
        const int i = in.itemOf(QString::fromLatin1(key));
        ASSERT_GE(i, 0) << key;
        // The text passes through core::numberValue first, so tests give amounts as typed text.
        fees::typeAmount(in, r, i, core::numberValue(text));
    }
    void type(const QString &mahs, const char *key, const QString &text) { typeInto(sheet, mahs, key, text); }
    // The amount the sheet holds for the student and item.
    double amount(const QString &mahs, const char *key) const
    {
        const int r = row(mahs);
        const int i = item(key);
        EXPECT_TRUE(r >= 0 && i >= 0) << mahs.toStdString() << " " << key;
        // The amount is computed by monthlyCharge from the item and the whole row instead of being
        // read from the cell. A missing student or item fails the test and gives -1.
        return r >= 0 && i >= 0 ? fees::monthlyCharge(sheet.items[size_t(i)], sheet.rows[size_t(r)]) : -1;
    }
    fees::CellMark markOf(const QString &mahs, const char *key) const
    {
        const int r = row(mahs);
        const int i = item(key);
        // An unknown student or item gives None without failing, unlike amount(), so it looks the
        // same as an unmarked cell.
        return r >= 0 && i >= 0 ? sheet.rows[size_t(r)].cells[size_t(i)].mark : fees::CellMark::None;
    }
    // The sheet is passed by non-const reference. Saving two sheets loaded from the same month,
    // each with its own user, plays out two workstations.
    core::Status save(fees::ChargeSheet &in, double days, const QString &by)
    {
        return fees::saveChargeSheet(db(), in, days, by);
    }
    core::Status save(double days, const QString &by) { return save(sheet, days, by); }

    // SetUp fills only the items; the rows appear with the first load().
    fees::ChargeSheet sheet;
};

} // namespace hpthang_test
