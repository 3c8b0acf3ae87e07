/*
 * Prepares a small school with transport, meal and uniform items for tests of the monthly service
 * sheet. Tests own their ServiceSheet: load() fills it for a kind, node and month, and
 * setQuantity() and setNote() change it in memory and return the edited cell. service() and
 * soLuong() bypass the sheet and write or read kivThueXeThang directly, for preparing rows and
 * checking stored results. Nothing here saves a sheet; a test does that itself.
 */
#pragma once

#include <QVariantMap>

#include "core/database.h"
#include "fees/dichvuthang.h"
#include "tests/fixtures/schooltest.h"

namespace testing_support {

// The small school with the service items of the three kinds and the bus posting item:
//   TX01 200 000 and TX02 150 000 (trongso), AN01 25 000 (trongso 25 000, MaDN "99 999"),
//   VU01 and VU02 as the school has them (trongso 80 000 / 90 000, sale price MaDN 100 000 / 120 000),
//   TO04 "Xe đưa rước" with tenE "4" beside the school's TO02 (meals, "6") and TO03 (uniforms, "3").
class ServiceTest : public SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // The base class may have stopped at a fatal assertion, which does not end this function
        // by itself; inserting would then run on an incomplete school.
        if (HasFatalFailure())
            return;
        // The rows TX and AN stand for the kinds themselves: they have no trongso or MaDN and come
        // first with stt 0. Their items add two digits to the code, such as TX01.
        item(QStringLiteral("TX"), u("Xe đưa rước học sinh"), QVariant(), QVariant(), 0);
        item(QStringLiteral("TX01"), u("Tuyến 1"), 200000.0, QVariant(), 1);
        item(QStringLiteral("TX02"), u("Tuyến 2"), 150000.0, QVariant(), 2);
        item(QStringLiteral("AN"), u("Suất ăn"), QVariant(), QVariant(), 0);
        // MaDN is passed as text while trongso is a number, so the sale price 99999 is a string
        // here.
        item(QStringLiteral("AN01"), u("Bữa trưa"), 25000.0, u("99999"), 1);
        // Inserted directly because item() has no parameter for tenE.
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO04")},
                                               {QStringLiteral("ten"), u("Xe đưa rước")},
                                               {QStringLiteral("tenE"), QStringLiteral("4")},
                                               {QStringLiteral("trongso"), 0.0},
                                               {QStringLiteral("stt"), 5}});
    }

    // trongso and madn are QVariant so that a caller can leave them without a value, as the kind
    // rows do.
    void item(const QString &ma, const QString &ten, const QVariant &trongso, const QVariant &madn, int stt)
    {
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), ma},
                                               {QStringLiteral("ten"), ten},
                                               {QStringLiteral("trongso"), trongso},
                                               {QStringLiteral("MaDN"), madn},
                                               {QStringLiteral("stt"), stt}});
    }

    // A stored quantity or note row of kivThueXeThang.
    void service(const QString &mahs, int thang, int nam, const QString &loai, double soluong,
                 const QString &ghichu = {})
    {
        insert(QStringLiteral("kivThueXeThang"), {{QStringLiteral("MaHS"), mahs},
                                                  {QStringLiteral("Thang"), thang},
                                                  {QStringLiteral("Nam"), nam},
                                                  {QStringLiteral("Loai"), loai},
                                                  {QStringLiteral("SoLuong"), soluong},
                                                  {QStringLiteral("GhiChu"), ghichu}});
    }

    // Reads the kind's items and the node's month into sheet.
    fees::DichVuLoadOutcome load(fees::ServiceSheet &sheet, const QString &kind, const QString &node, int thang,
                                 int nam, const QString &student = {},
                                 const QString &table = QStringLiteral("kivThueXeThang"))
    {
        auto items = fees::loadServiceItems(db(), kind);
        EXPECT_TRUE(items.ok());
        // The items are replaced at each call and set before the month is loaded into the same
        // sheet. If they cannot be read, the test fails but goes on with an empty list.
        sheet.items = items.valueOr({});
        fees::DichVuLoadArgs args;
        args.nodeCode = node;
        args.nodeName = node;
        args.studentCode = student;
        args.thang = thang;
        args.nam = nam;
        // Another table can be given here, but service() and soLuong() stay with kivThueXeThang.
        args.table = table;
        auto loaded = fees::LoadDichVuThang(db(), sheet, args);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        // On an error the test fails and the caller gets a default outcome, so it can go on
        // without checking a result.
        return loaded.valueOr({});
    }

    // The cell of the student's item (or fees::kNoteItem), set to quantity as an edit sets it.
    static fees::ServiceCell cellOf(const fees::ServiceSheet &sheet, const QString &mahs, const QString &item)
    {
        const int row = fees::rowIndex(sheet, mahs);
        EXPECT_GE(row, 0) << mahs.toStdString();
        // The note is not among the sheet's items, so its key is mapped to kNoteItem before a
        // lookup by item code is tried.
        const int index = item == fees::dichvu::kNoteKey ? fees::kNoteItem : fees::itemIndex(sheet, item);
        EXPECT_TRUE(index >= 0 || index == fees::kNoteItem) << item.toStdString();
        // The cell is returned even when a check above failed; these checks do not stop the test,
        // so callers must test the indexes before using them.
        return {row, index};
    }
    static fees::ServiceCell setQuantity(fees::ServiceSheet &sheet, const QString &mahs, const QString &item,
                                         double quantity)
    {
        const fees::ServiceCell cell = cellOf(sheet, mahs, item);
        // An unknown student or item would index outside the vectors, and the note has no
        // quantity; in these cases the sheet stays unchanged.
        if (cell.row >= 0 && cell.item >= 0)
            sheet.rows[cell.row].quantities[cell.item] = quantity;
        return cell;
    }
    static fees::ServiceCell setNote(fees::ServiceSheet &sheet, const QString &mahs, const QString &note)
    {
        const fees::ServiceCell cell = cellOf(sheet, mahs, fees::dichvu::kNoteKey);
        // Only the row needs checking, because a student has one note for the whole row.
        if (cell.row >= 0)
            sheet.rows[cell.row].note = note;
        return cell;
    }

    // The stored quantity of a service row, -1 when there is none.
    double soLuong(const QString &mahs, int thang, int nam, const QString &loai)
    {
        auto r = db().query(QStringLiteral("SELECT SoLuong FROM kivThueXeThang WHERE MaHS = :m AND Thang = :t"
                                           " AND Nam = :n AND Loai = :l"),
                            {{QStringLiteral(":m"), mahs},
                             {QStringLiteral(":t"), thang},
                             {QStringLiteral(":n"), nam},
                             {QStringLiteral(":l"), loai}});
        EXPECT_TRUE(r.ok());
        // A missing row shows as an empty result and gives -1, which keeps it apart from a stored
        // quantity of 0. Only the first row is read.
        return r.ok() && !r.value().isEmpty() ? r.value().value(0, 0).toDouble() : -1;
    }
};

// Codes are the class code followed by the two-digit number: 1010124A11 and 02 give 1010124A1102.
// Being inline, the constants can sit in a header used by several test sources.
inline const QString studentBinh = QStringLiteral("1010124A1102");
inline const QString studentDuc = QStringLiteral("1010124A1103");
inline const QString studentBao = QStringLiteral("1010124B1101");

} // namespace testing_support
