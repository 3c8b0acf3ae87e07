// Posting a month's services to the next month's charges, with the uniform issue voucher.

#include <QDate>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "fees/dichvupost.h"
#include "fees/dichvuthang.h"
#include "fees/hocphithang.h"
#include "fees/monthlock.h"
#include "tests/fees/servicefixture.h"
#include "tests/support/farclock.h"

using namespace testing_support;
using namespace fees::dichvu;
namespace school = testing_support::school;

namespace {

class ServicePosting : public ServiceTest
{
protected:
    // Loads the sheet, sets quantities as edits do and posts; the plan's refusal comes back as the error.
    core::Status post(fees::ServiceSheet &g, const QString &kind, const QString &node, int thang, int nam,
                      const QList<std::tuple<QString, const char *, double>> &quantities = {})
    {
        if (g.nodeCode.isEmpty()) {
            load(g, kind, node, thang, nam);
            posted = fees::readPosted(db(), {kind, node, node, thang, nam}).value();
        }
        for (const auto &[mahs, item, q] : quantities)
            setQuantity(g, mahs, QString::fromLatin1(item), q);
        auto plan = fees::preparePosting(db(), {kind, node, node, thang, nam});
        if (!plan.ok())
            return plan.error();
        return fees::KetChuyen(db(), g, plan.value(), school::staffCashier, posted);
    }
    double charge(const QString &mahs, int thang, int nam, const QString &loai)
    {
        auto r = db().query(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                           " AND Nam = :n AND Loai = :l"),
                            {{QStringLiteral(":m"), mahs},
                             {QStringLiteral(":t"), thang},
                             {QStringLiteral(":n"), nam},
                             {QStringLiteral(":l"), loai}});
        EXPECT_TRUE(r.ok());
        return r.ok() && !r.value().isEmpty() ? r.value().value(0, 0).toDouble() : -1;
    }
    void addCharge(const QString &mahs, int thang, int nam, const QString &loai, double sotien)
    {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs},
                                                  {QStringLiteral("Thang"), thang},
                                                  {QStringLiteral("Nam"), nam},
                                                  {QStringLiteral("Loai"), loai},
                                                  {QStringLiteral("SoTien"), sotien}});
    }

    fees::PostedStamps posted;   // what the sheet's posting writes over, as read with it
};

TEST_P(ServicePosting, DecemberPostsIntoJanuaryOfTheNextYearUnlessJanuaryIsLocked)
{
    fees::ServiceSheet g;
    ASSERT_TRUE(fees::setMonthLocked(db(), 1, 2025, true).ok());
    // December itself being locked does not matter; the target month does.
    ASSERT_TRUE(fees::setMonthLocked(db(), 12, 2024, false).ok());
    const core::Status refused = post(g, kKindMeal, school::classRunning, 12, 2024, {{studentBinh, "AN01", 20}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Học phí tháng 1/2025 đã khóa, không thể kết chuyển"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")), 0);

    ASSERT_TRUE(fees::setMonthLocked(db(), 1, 2025, false).ok());
    auto plan = fees::preparePosting(db(), {kKindMeal, school::classRunning, u("Lớp a"), 12, 2024});
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.value().item, QStringLiteral("TO02"));
    EXPECT_EQ(plan.value().question, u("Chắc chắn kết chuyển dữ liệu sang Học phí:\n<<KHOẢN: TIỀN ĂN BÁN TRÚ>> cho: "
                                       "LỚP A\n\nTháng 12/2024 -> Sang Học phí Tháng: 1/2025"));
    ASSERT_TRUE(fees::KetChuyen(db(), g, plan.value(), school::staffCashier, posted).ok());
    EXPECT_DOUBLE_EQ(charge(studentBinh, 1, 2025, QStringLiteral("TO02")), 500000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")), 1);
    // Meals write no voucher.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 0);
}

TEST_P(ServicePosting, MissingPostingItemAndUniformsOutsideABlockAreRefused)
{
    run(QStringLiteral("DELETE FROM udeTieuthuc WHERE ma IN ('TO02', 'TO03', 'TO04')"));
    struct Case
    {
        QString kind;
        QString node;
        const char *refusal;
    };
    const Case cases[] = {
        {kKindBus, school::classRunning, "Không xác định được cột xe đưa rước.\nMenu Học phí -> Các khoản thu -> chọn cột Xe đưa rước"},
        {kKindMeal, school::classRunning, "Không xác định được cột tiền ăn.\nMenu Học phí -> Các khoản thu -> chọn cột Tiền ăn"},
        {kKindUniform, school::majorIT, "Không xác định được cột đồng phục.\nMenu Học phí -> Các khoản thu -> chọn cột Đồng Phục"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        auto plan = fees::preparePosting(db(), {c.kind, c.node, c.node, 9, 2024});
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().message, u(c.refusal));
    }
    // An item named "GhiChu" is no posting item either.
    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("GhiChu")},
                                           {QStringLiteral("tenE"), QStringLiteral("6")}});
    EXPECT_EQ(fees::postingItem(db(), kKindMeal).value(), QString());

    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO03")},
                                           {QStringLiteral("ten"), u("Đồng phục")},
                                           {QStringLiteral("tenE"), QStringLiteral("3")}});
    for (const QString &node : {school::classRunning, school::unitIT}) {
        auto plan = fees::preparePosting(db(), {kKindUniform, node, node, 9, 2024});
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().message,
                  u("Chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")), 0);
}

// A repost writes the charges over in place: each counts its write, so the next month's charge sheet that read
// them before and saves a change of one is refused instead of writing over the posted amount.
TEST_P(ServicePosting, ARepostCountsAsAChangeOfEveryChargeItWrites)
{
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindBus, school::classRunning, 9, 2024, {{studentBinh, "TX01", 1}}).ok());
    fees::ChargeSheet october;
    october.items = fees::loadChargeItems(db()).valueOr({});
    fees::HPThangRequest request;
    request.node = school::classRunning;
    request.thang = 10;
    request.nam = 2024;
    request.editable = true;
    ASSERT_TRUE(fees::loadChargeSheet(db(), request, october).ok());
    int row = -1;
    for (size_t r = 0; r < october.rows.size(); ++r)
        if (october.rows[r].student == studentBinh)
            row = int(r);
    ASSERT_GE(row, 0);
    const int item = october.itemOf(QStringLiteral("TO04"));
    ASSERT_GE(item, 0);
    ASSERT_EQ(fees::monthlyCharge(october.items[size_t(item)], october.rows[size_t(row)]), 200000);

    ASSERT_TRUE(post(g, kKindBus, school::classRunning, 9, 2024, {{studentBinh, "TX01", 2}}).ok());
    fees::typeAmount(october, row, item, 180000);
    const core::Status saved = fees::saveChargeSheet(db(), october, 20, school::staffAdmin);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, core::ErrorKind::Changed);
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO04")), 400000);
}

TEST_P(ServicePosting, BusFromAClassPostsThatClassOnly)
{
    addCharge(studentBao, 10, 2024, QStringLiteral("TO04"), 777);  // another class of the block
    addCharge(studentBinh, 10, 2024, QStringLiteral("TO01"), 1500000);  // another item of the month
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindBus, school::classRunning, 9, 2024,
                     {{studentBinh, "TX01", 1.5}, {studentDuc, "TX02", 1}})
                    .ok());
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO04")), 300000);
    EXPECT_DOUBLE_EQ(charge(studentDuc, 10, 2024, QStringLiteral("TO04")), 150000);
    EXPECT_DOUBLE_EQ(charge(studentBao, 10, 2024, QStringLiteral("TO04")), 777);
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO01")), 1500000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE Loai = 'TO04'")), 3);
}

// Desks whose clocks differ tell one time: on a server the uniform posting's voucher is stamped with the server's
// time, not this desk's.
TEST_P(ServicePosting, AUniformPostingsVoucherOnAServerIsStampedWithTheServersTime)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    testing_support::FarDeskClock clock(db());
    ASSERT_TRUE(clock.ok());
    const QDateTime before = clock.serverNow();
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024, {{studentBinh, "VU01", 2}}).ok());
    const QDateTime at = db().scalar(QStringLiteral("SELECT ngaysua FROM kvPhieuNhapXuat")).value().toDateTime();
    EXPECT_TRUE(clock.fromServer(at, before)) << at.toString().toStdString();
}

TEST_P(ServicePosting, UniformRepostReplacesChargesAndVoucher)
{
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024,
                     {{studentBinh, "VU01", 2}, {studentDuc, "VU01", 1}, {studentDuc, "VU02", 1}, {studentBao, "VU02", 3}})
                    .ok());
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO03")), 200000);
    EXPECT_DOUBLE_EQ(charge(studentDuc, 10, 2024, QStringLiteral("TO03")), 220000);
    EXPECT_DOUBLE_EQ(charge(studentBao, 10, 2024, QStringLiteral("TO03")), 360000);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT MaKetXuat FROM kvPhieuNhapXuat")), QStringLiteral("1010192024"));
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat")), QStringLiteral("X09/1"));
    EXPECT_EQ(text(QStringLiteral("SELECT diengiai FROM kvPhieuNhapXuat")), u("Kết chuyển từ: Công nghệ thông tin"));
    EXPECT_EQ(text(QStringLiteral("SELECT NhanVien FROM kvPhieuNhapXuat")), school::staffCashier);
    EXPECT_EQ(count(QStringLiteral("SELECT loai FROM kvPhieuNhapXuat")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(MaKh, '') FROM kvPhieuNhapXuat")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE mavt = 'VU01'")), 3);
    // Never received: the line costs its sale price.
    EXPECT_EQ(count(QStringLiteral("SELECT GTVON FROM kvCT_NhapXuat WHERE mavt = 'VU02'")), 480000);
    EXPECT_EQ(count(QStringLiteral("SELECT tt FROM kvCT_NhapXuat WHERE mavt = 'VU02'")), fees::dichvu::kFirstItemPlace + 1);

    // Bình brought to 0 loses the charge; the voucher is replaced with the new sums and drawn anew.
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024, {{studentBinh, "VU01", 0}, {studentBao, "VU02", 1}})
                    .ok());
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO03")), -1);
    EXPECT_DOUBLE_EQ(charge(studentBao, 10, 2024, QStringLiteral("TO03")), 120000);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat l JOIN kvPhieuNhapXuat p ON p.ID = l.maphieu")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE mavt = 'VU01'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE mavt = 'VU02'")), 2);
}

TEST_P(ServicePosting, UniformIssueLinesCostTheAverageReceiptPrice)
{
    // VU02 received at 70 000 and 70 001: average 70 000.5, a unit cost of 70 000 (halves to even). VU01 was never
    // received and costs its sale price.
    for (const double price : {70000.0, 70001.0})
        insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("maphieu"), 999},
                                                 {QStringLiteral("mavt"), QStringLiteral("VU02")},
                                                 {QStringLiteral("soluong"), 1},
                                                 {QStringLiteral("dongia"), price},
                                                 {QStringLiteral("loai"), 2},
                                                 {QStringLiteral("ngayct"), QDate(2024, 8, 1)}});
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024, {{studentBinh, "VU01", 3}, {studentBao, "VU02", 4}})
                    .ok());
    auto cost = [this](const char *item) {
        return count(QStringLiteral("SELECT l.GTVON FROM kvCT_NhapXuat l JOIN kvPhieuNhapXuat p ON p.ID = l.maphieu"
                                    " WHERE l.loai = 3 AND l.mavt = '%1'")
                         .arg(QLatin1String(item)));
    };
    EXPECT_EQ(cost("VU02"), 280000);
    EXPECT_EQ(cost("VU01"), 300000);
    // The charge stays at the sale price.
    EXPECT_DOUBLE_EQ(charge(studentBao, 10, 2024, QStringLiteral("TO03")), 480000);
}

TEST_P(ServicePosting, NegativeQuantitiesCountInTheTotalButNotInTheVoucher)
{
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024,
                     {{studentBinh, "VU01", 2}, {studentBinh, "VU02", -1}, {studentDuc, "VU01", -1}})
                    .ok());
    // Bình: 2 x 100 000 - 120 000; Đức: a return only, -100 000.
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO03")), 80000);
    EXPECT_DOUBLE_EQ(charge(studentDuc, 10, 2024, QStringLiteral("TO03")), -100000);
    // VU01: only the positive 2; VU02 has nothing positive and gets no line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE mavt = 'VU01'")), 2);
}

TEST_P(ServicePosting, IssueNumbersCountTheMonthOfAnyYearAndSkipNumbersInUse)
{
    auto voucher = [this](const QString &soct, const QDate &day, int loai) {
        insert(QStringLiteral("kvPhieuNhapXuat"),
               {{QStringLiteral("soct"), soct}, {QStringLiteral("ngayCT"), day}, {QStringLiteral("loai"), loai}});
    };
    EXPECT_EQ(fees::nextIssueNumber(db(), 9).value(), QStringLiteral("X09/1"));
    voucher(QStringLiteral("X09/1"), QDate(2022, 9, 3), 3);
    voucher(QStringLiteral("X09/2"), QDate(2023, 9, 8), 3);
    voucher(QStringLiteral("N09/1"), QDate(2024, 9, 8), 2);     // receipts are not counted
    voucher(QStringLiteral("X10/1"), QDate(2024, 10, 1), 3);    // nor other months
    EXPECT_EQ(fees::nextIssueNumber(db(), 9).value(), QStringLiteral("X09/3"));
    voucher(QStringLiteral("X09/3"), QDate(2024, 8, 30), 2);    // typed by hand on another voucher
    EXPECT_EQ(fees::nextIssueNumber(db(), 9).value(), QStringLiteral("X09/4"));
    EXPECT_EQ(fees::nextIssueNumber(db(), 10).value(), QStringLiteral("X10/2"));

    // A number is unique in the schema.
    auto twice = db().insert(QStringLiteral("kvPhieuNhapXuat"),
                             {{QStringLiteral("soct"), QStringLiteral("X09/1")}, {QStringLiteral("loai"), 3}});
    EXPECT_FALSE(twice.ok());
}

TEST_P(ServicePosting, AFailedPostingLeavesEverythingAsItWas)
{
    fees::ServiceSheet g;
    ASSERT_TRUE(post(g, kKindUniform, school::majorIT, 9, 2024, {{studentBinh, "VU01", 2}}).ok());
    const QString number = text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat"));
    // The voucher lines cannot be written any more: the posting fails after the charges were rewritten.
    run(QStringLiteral("ALTER TABLE kvCT_NhapXuat RENAME TO kvCT_NhapXuat_gone"));
    const core::Status failed = post(g, kKindUniform, school::majorIT, 9, 2024, {{studentBinh, "VU01", 5},
                                                                                 {studentDuc, "VU01", 1}});
    EXPECT_FALSE(failed.ok());
    run(QStringLiteral("ALTER TABLE kvCT_NhapXuat_gone RENAME TO kvCT_NhapXuat"));
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, QStringLiteral("TO03")), 200000);
    EXPECT_DOUBLE_EQ(charge(studentDuc, 10, 2024, QStringLiteral("TO03")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat")), number);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat")), 2);
}

// Two desks post the bus or uniform sheet of one class or block, each from the sheet it loaded. The later posting
// runs only over the charges, vouchers and quantities as its sheet read them: the other desk's posting, a voucher
// saved since or a quantity saved since refuses it whole, naming what, who and when, and the first posting stays.
// Read again, it posts.
TEST_P(ServicePosting, OfTwoDesksPostingOneSheetTheLaterIsRefusedUntilItReadsAgain)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 10, 1), QTime(10, 0, 0)), core::ClockMode::Stands);
    struct Case
    {
        const char *name;
        QString kind;
        QString node;
        const char *item;       // the quantity of Bình's
        const char *charge;     // the posting item
    };
    const Case cases[] = {
        {"bus of a class", kKindBus, school::classRunning, "TX01", "TO04"},
        {"uniforms of a block", kKindUniform, school::majorIT, "VU01", "TO03"},
    };
    const QString tail = u(" đã được Lý Thị Thu (2010002) sửa lúc 10:00:00 01/10/2024 sau khi máy này đọc dữ liệu, nên"
                           " chưa kết chuyển gì.");
    auto voucherIds = [this] {
        return count(QStringLiteral("SELECT COALESCE(SUM(ID), 0) FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL"));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QString::fromLatin1(c.item);
        const QString chargeItem = QString::fromLatin1(c.charge);
        service(studentBinh, 9, 2024, item, 1);
        auto open = [&](fees::ServiceSheet &g, fees::PostedStamps &p) {
            load(g, c.kind, c.node, 9, 2024);
            p = fees::readPosted(db(), {c.kind, c.node, c.node, 9, 2024}).value();
        };
        fees::ServiceSheet theirs;
        fees::PostedStamps theirPosted;
        open(theirs, theirPosted);
        fees::ServiceSheet mine;
        fees::PostedStamps minePosted;
        open(mine, minePosted);
        auto plan = fees::preparePosting(db(), {c.kind, c.node, c.node, 9, 2024});
        ASSERT_TRUE(plan.ok());

        // The other desk posts first; this desk's posting would remove it unseen.
        ASSERT_TRUE(fees::KetChuyen(db(), theirs, plan.value(), school::staffCashier, theirPosted).ok());
        const double posted = charge(studentBinh, 10, 2024, chargeItem);
        const qlonglong vouchers = voucherIds();
        core::Status refused = fees::KetChuyen(db(), mine, plan.value(), school::staffAdmin, minePosted);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_TRUE(refused.error().message.startsWith(u("Học phí tháng 10/2024 của Trần Văn Bình, khoản ")))
            << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.endsWith(tail)) << refused.error().message.toStdString();
        EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, chargeItem), posted);
        EXPECT_EQ(voucherIds(), vouchers);
        EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM udeHocPhiThang WHERE MaHS = :m AND Loai = :l"),
                       {{QStringLiteral(":m"), studentBinh}, {QStringLiteral(":l"), chargeItem}}),
                  school::staffCashier);

        if (c.kind == kKindUniform) {
            // Its issue voucher saved since on the other desk.
            open(mine, minePosted);
            const qint64 id = count(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL"));
            const QString number = text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat WHERE ID = :id"),
                                        {{QStringLiteral(":id"), id}});
            auto edited = core::updateIfUnchanged(
                db(), QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}},
                {{QStringLiteral("diengiai"), u("sửa")}},
                core::currentStamp(db(), QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}}).value(),
                school::staffCashier);
            ASSERT_TRUE(edited.ok() && edited.value());
            refused = fees::KetChuyen(db(), mine, plan.value(), school::staffAdmin, minePosted);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error().message, u("Phiếu xuất kho ") + number + tail);
            EXPECT_EQ(voucherIds(), vouchers);
        }

        // A quantity saved since on the other desk.
        open(mine, minePosted);
        const fees::ServiceCell cell = setQuantity(theirs, studentBinh, item, 3);
        ASSERT_TRUE(fees::LuuO(db(), theirs, {cell}, school::staffCashier).ok());
        refused = fees::KetChuyen(db(), mine, plan.value(), school::staffAdmin, minePosted);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().message.endsWith(tail)) << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.contains(u("tháng 9/2024 của Trần Văn Bình")))
            << refused.error().message.toStdString();
        EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, chargeItem), posted);

        // Read again, it posts, and posts again over its own posting.
        open(mine, minePosted);
        ASSERT_TRUE(fees::KetChuyen(db(), mine, plan.value(), school::staffAdmin, minePosted).ok());
        EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024, chargeItem), 3 * posted);
        ASSERT_TRUE(fees::KetChuyen(db(), mine, plan.value(), school::staffAdmin, minePosted).ok());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL")),
                  c.kind == kKindUniform ? 1 : 0);
    }
}

TAMIVO_INSTANTIATE_ENGINES(ServicePosting);

} // namespace
