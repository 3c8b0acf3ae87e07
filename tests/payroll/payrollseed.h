/*
 * Puts the pay configuration needed to compute a pay sheet into a test database, and adds single
 * cash vouchers to it on request. The seeding writes the item definitions, then the templates that
 * name those items by code, then the tax brackets, and last changes one staff record. The first
 * statement that fails ends the seeding, and its error is handed back to the caller. The staff
 * records must already be there, because the last step updates one of them and inserts none.
 */
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include "core/database.h"
#include "core/result.h"

namespace payroll_test {

// Pay items, tax codes, brackets and two templates over the small school (staff 2010001 and 2010002 in unit
// 201; 2010002 is taxed at the flat 10 %):
//
//   LM01  7 LL11 "Lương cơ bản"  8 LL12 "Phụ cấp"  9 LL13 "Thu nhập chịu thuế" = [11]+[12] (MaDN 1)
//         10 LL14 "Thuế TNCN" (MaDN 2)  11 CH02 "Phụ cấp trách nhiệm" (cash)  12 LL15 "Thực lĩnh" = [13]-[14]+[02]
//         13 the note
//   LM02  7 LL11  8 LL12  9 LL16 "Tỷ lệ" = [11]/[12]
//
// Brackets: 5 000 000 at 5 %, 5 000 000 at 10 %, 8 000 000 at 15 %.
inline core::Status seedPayroll(core::Database &db)
{
    auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Reduces the insert's result to a Status, so that each loop below can stop at the first
    // failure with a one-line check.
    auto add = [&db](const QString &table, const QVariantMap &values) -> core::Status {
        auto r = db.insert(table, values);
        if (!r.ok())
            return r.error();
        return {};
    };
    // trongso is the weight from which the tax mode is chosen: TK02 with 2 gives the flat 10 %,
    // TK01 with 1 gives the progressive schedule.
    const struct
    {
        const char *ma;
        const char *ten;
        const char *tenE;
        const char *madn;
        double trongso;
    } items[] = {
        {"LM", "Định nghĩa các mẫu lương", "", "", 0},  {"LM01", "Lương cơ hưu", "", "", 0},
        {"LM02", "Lương hợp đồng", "", "", 0},           {"LL", "Định nghĩa các khoản lương", "", "", 0},
        {"LL11", "Lương cơ bản", "### ### ###", "", 0}, {"LL12", "Phụ cấp", "### ### ###", "", 0},
        {"LL13", "Thu nhập chịu thuế", "### ### ###", "1", 0},
        {"LL14", "Thuế TNCN", "### ### ###", "2", 0},   {"LL15", "Thực lĩnh", "### ### ###", "", 0},
        {"LL16", "Tỷ lệ", "", "", 0},                    {"TK", "Thuế TNCN", "", "", 0},
        {"TK01", "Cư trú có HĐLD >=3 tháng", "", "", 1}, {"TK02", "Cư trú có HĐLD <3 tháng", "", "", 2},
    };
    int stt = 0;
    for (const auto &i : items) {
        // ten holds Vietnamese text in UTF-8 and has to go through u(); fromLatin1 would turn a
        // letter such as "ơ" into two wrong characters. The other columns are plain ASCII. stt
        // runs from 1 to 13 over the whole list.
        if (core::Status s = add(QStringLiteral("udeTieuthuc"),
                                 {{QStringLiteral("ma"), QString::fromLatin1(i.ma)}, {QStringLiteral("ten"), u(i.ten)},
                                  {QStringLiteral("tenE"), QString::fromLatin1(i.tenE)},
                                  {QStringLiteral("MaDN"), QString::fromLatin1(i.madn)},
                                  {QStringLiteral("trongso"), i.trongso}, {QStringLiteral("Defa"), 0},
                                  {QStringLiteral("stt"), ++stt}});
            !s.ok())
            return s;
    }
    // A number in brackets is the digits of an item code: [11] is LL11 and [02] is CH02. With LL11
    // at 7 000 000 and LL12 at 1 500 000, LL13 is 8 500 000. The progressive tax on that is 250
    // 000 + 350 000 = 600 000, so LL15 is 7 900 000 plus the cash of CH02.
    const struct
    {
        const char *bl;
        const char *cot;
        const char *formula;
        int mau;
        int dam;
    } rows[] = {
        {"LM01", "LL11", "", -1, 0},           {"LM01", "LL12", "", -1, 0},
        {"LM01", "LL13", "[11]+[12]", 12640511, 0}, {"LM01", "LL14", "", -1, 1},
        {"LM01", "CH02", "", -1, 0},           {"LM01", "LL15", "[13]-[14]+[02]", 8454016, 1},
        {"LM02", "LL11", "", -1, 0},           {"LM02", "LL12", "", -1, 0},
        {"LM02", "LL16", "[11]/[12]", -1, 0},
    };
    int position = 0;
    QString last;
    for (const auto &r : rows) {
        // Numbering starts again at 1 for a new template: LM01 gets 1 to 6 and LM02 gets 1 to 3.
        // The rows of one template must therefore stay next to each other in the list; interleaved
        // rows would repeat positions.
        if (last != QLatin1String(r.bl))
            position = 0;
        last = QLatin1String(r.bl);
        if (core::Status s = add(QStringLiteral("kvCachTinhLuong"),
                                 {{QStringLiteral("MaBL"), QString::fromLatin1(r.bl)},
                                  {QStringLiteral("MaCot"), QString::fromLatin1(r.cot)},
                                  {QStringLiteral("stt"), ++position},
                                  {QStringLiteral("congthuc"), QString::fromLatin1(r.formula)},
                                  {QStringLiteral("mau"), r.mau},
                                  {QStringLiteral("dam"), r.dam},
                                  {QStringLiteral("Nghien"), 0},
                                  {QStringLiteral("noChuyen"), 0}});
            !s.ok())
            return s;
    }
    int order = 0;
    // thunhap is the width of a bracket and not its upper limit, so these brackets end at 5, 10
    // and 18 million. stt gives the order in which they are applied.
    for (const auto &[width, rate] : {std::pair {5000000.0, 5.0}, std::pair {5000000.0, 10.0}, std::pair {8000000.0, 15.0}})
        if (core::Status s = add(QStringLiteral("kvTNCN"), {{QStringLiteral("stt"), ++order},
                                                           {QStringLiteral("thunhap"), width},
                                                           {QStringLiteral("thuesuat"), rate}});
            !s.ok())
            return s;
    // Refers to the TK02 item inserted above, whose weight gives this person the flat 10 %. An
    // UPDATE that matches no row is still a success, so a missing staff record would go unreported
    // here.
    auto flat = db.exec(QStringLiteral("UPDATE udeHosoGV SET LoaiTinhTNCN = 'TK02', taikhoan = '0071000123456',"
                                       " TaiNganHan = 'Vietcombank' WHERE mahs = '2010002'"));
    if (!flat.ok())
        return flat.error();
    return {};
}

// A cash voucher of the cash book: item, staff member, date, amount.
inline core::Status cashVoucher(core::Database &db, const QString &khoan, const QString &makh, const QDate &date, double amount)
{
    // The voucher number is the same on each call, so tests that add several vouchers have to tell
    // them apart by item, staff member, date or amount.
    auto r = db.insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), makh},
                                                         {QStringLiteral("ngayCT"), date},
                                                         {QStringLiteral("soct"), QStringLiteral("C01")},
                                                         {QStringLiteral("Thu"), 0},
                                                         {QStringLiteral("SoTien"), amount},
                                                         {QStringLiteral("Khoan"), khoan}});
    if (!r.ok())
        return r.error();
    return {};
}

} // namespace payroll_test
