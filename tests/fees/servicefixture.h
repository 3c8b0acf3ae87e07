#pragma once

#include <QVariantMap>

#include "core/database.h"
#include "fees/dichvuthang.h"
#include "grid/sheetmodel.h"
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
        if (HasFatalFailure())
            return;
        item(QStringLiteral("TX"), u("Xe đưa rước học sinh"), QVariant(), QVariant(), 0);
        item(QStringLiteral("TX01"), u("Tuyến 1"), 200000.0, QVariant(), 1);
        item(QStringLiteral("TX02"), u("Tuyến 2"), 150000.0, QVariant(), 2);
        item(QStringLiteral("AN"), u("Suất ăn"), QVariant(), QVariant(), 0);
        item(QStringLiteral("AN01"), u("Bữa trưa"), 25000.0, u("99999"), 1);
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO04")},
                                               {QStringLiteral("ten"), u("Xe đưa rước")},
                                               {QStringLiteral("tenE"), QStringLiteral("4")},
                                               {QStringLiteral("trongso"), 0.0},
                                               {QStringLiteral("stt"), 5}});
    }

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

    // Builds the kind's sheet and loads the node's month into it.
    fees::DichVuLoadOutcome load(grid::SheetModel &grid, const QString &kind, const QString &node, int thang,
                                 int nam, const QString &student = {})
    {
        auto items = fees::loadServiceItems(db(), kind);
        EXPECT_TRUE(items.ok());
        fees::InitGrid(grid, items.valueOr({}));
        fees::DichVuLoadArgs args;
        args.nodeCode = node;
        args.nodeName = node;
        args.studentCode = student;
        args.thang = thang;
        args.nam = nam;
        args.editable = true;
        args.stamps = &stamps;
        auto loaded = fees::LoadDichVuThang(db(), grid, args);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        return loaded.valueOr({});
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
        return r.ok() && !r.value().isEmpty() ? r.value().value(0, 0).toDouble() : -1;
    }

    // The row versions of the sheet loaded last.
    fees::ServiceStamps stamps;
};

inline const QString studentBinh = QStringLiteral("1010124A1102");
inline const QString studentDuc = QStringLiteral("1010124A1103");
inline const QString studentBao = QStringLiteral("1010124B1101");

} // namespace testing_support
