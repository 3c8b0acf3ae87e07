/*
 * Checks the data of a printed fee receipt: 19 text values, a barcode, the page size and a box and
 * font for each value. Each test writes receipts, and where needed a layout, straight into the
 * tables, then has fees::vIDPhieu build the print from the receipt id, an optional item code and
 * the shared options. The options are read on each call, so a test changes them before it prints
 * and they stay changed until its end. The last step, encoding a value for its font, is tested on
 * hand-made fields.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <QDate>

#include "core/amountwords.h"
#include "core/database.h"
#include "core/vntext.h"
#include "fees/hoadonprint.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// Layout tables hold millimetres while the print holds twips, at 56.7 to the millimetre: 210 mm is
// 11 907.
constexpr double kMm = fees::kInvoiceTwipsPerMm;

class HoaDonPrintTest : public testing_support::SchoolTest
{
protected:
    // The base set-up comes first because it prepares the database for the inserts. A fatal
    // failure inside it returns only from the base method, so it has to be asked for here before
    // going on.
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        // Payment forms (H1, the first default one wins) and a course with one of its sections.
        for (const auto &[ma, ten, defa] : {std::tuple {"H1", "Hình thức thanh toán", 0},
                                            std::tuple {"H101", "Chuyển khoản", 0},
                                            std::tuple {"H102", "Tiền mặt", 1}, std::tuple {"H103", "Thẻ", 1}})
            insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QString::fromLatin1(ma)},
                                                   {QStringLiteral("ten"), u(ten)}, {QStringLiteral("Defa"), defa}});
        // The section code below is the course code HP00001 followed by 240101. The item codes in
        // ReasonPiecesByItemCode are built from these two.
        insert(QStringLiteral("udeHocPhan"), {{QStringLiteral("mahp"), QStringLiteral("HP00001")},
                                              {QStringLiteral("tenHP"), u("Toán cao cấp")}});
        insert(QStringLiteral("udeLopHocPhan"), {{QStringLiteral("malopHP"), QStringLiteral("HP00001240101")},
                                                 {QStringLiteral("TenLop"), u("Nhóm 1")}});
        // Default options for every test; the tests overwrite single members.
        options.staffCode = school::staffCashier;
        options.namHoc = QStringLiteral("2024-2025");
    }

    // Writes a receipt with fixed number, date, term and note, so tests can expect "HP01/15" and 5
    // March 2024 for any of them. The amount is independent of the lines, and an amount above
    // their sum stands for old debt.
    qint64 receipt(const QString &mahs, double amount, const QList<std::pair<const char *, double>> &lines,
                   const QString &hinhthuc = QStringLiteral("H101"))
    {
        insert(QStringLiteral("udeHocPhi"),
               {{QStringLiteral("soct"), QStringLiteral("HP01/15")}, {QStringLiteral("mahs"), mahs},
                {QStringLiteral("ngayct"), QDate(2024, 3, 5)}, {QStringLiteral("hocky"), 24291},
                {QStringLiteral("sotien"), amount}, {QStringLiteral("GhiChu"), u("Nộp đủ")},
                {QStringLiteral("hinhthuc"), hinhthuc}, {QStringLiteral("Thu"), 1}});
        // Takes the highest id as that of the row just inserted, which holds while ids grow and
        // nothing else adds receipts in between.
        const qint64 id = count(QStringLiteral("select max(id) from udeHocPhi"));
        for (const auto &[khoan, value] : lines)
            insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("idPhieu"), id}, {QStringLiteral("mahs"), mahs},
                                                    {QStringLiteral("khoan"), QString::fromLatin1(khoan)},
                                                    {QStringLiteral("sotien"), value}});
        return id;
    }

    // A layout with rows (indexs, left mm, font, size, KoIn).
    void layout(qint64 id, QVariant rong, QVariant dai,
                const QList<std::tuple<int, double, const char *, QVariant, int>> &rows)
    {
        // Page sizes and font size are QVariant so that a test can store zero or null. Top, width,
        // height and alignment are the same for all rows; only the five listed values vary.
        insert(QStringLiteral("udemauIn"), {{QStringLiteral("id"), id}, {QStringLiteral("tenthe"), QStringLiteral("L")},
                                            {QStringLiteral("loai"), 2}, {QStringLiteral("rong"), rong},
                                            {QStringLiteral("dai"), dai}});
        for (const auto &[index, left, font, size, koin] : rows)
            insert(QStringLiteral("Udechitietin"),
                   {{QStringLiteral("mathe"), id}, {QStringLiteral("indexs"), index}, {QStringLiteral("trai"), left},
                    {QStringLiteral("tren"), 20}, {QStringLiteral("rong"), 40}, {QStringLiteral("cao"), 6},
                    {QStringLiteral("fname"), QString::fromLatin1(font)}, {QStringLiteral("fsize"), size},
                    {QStringLiteral("KoIn"), koin}, {QStringLiteral("canhle"), 3}});
    }

    // Builds the print and records a failure if that goes wrong, returning an empty print so that
    // the checks after it still run. An empty khoan asks for the whole receipt. A test that
    // expects an error calls vIDPhieu itself.
    fees::HoaDonPrint print(qint64 id, const QString &khoan = QString())
    {
        auto p = fees::vIDPhieu(db(), options, id, khoan);
        EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().message.toStdString());
        return p.ok() ? p.value() : fees::HoaDonPrint {};
    }

    fees::HoaDonOptions options;
};

} // namespace

// The position in the array is the field number used throughout these tests: 0 is the receipt
// number, 1 to 3 the date, 4 and 13 the name, 10 to 12 reason, amount and words, 18 the payment
// form. TO02 is inserted before TO01 but the reason names TO01 first, since the pieces follow the
// item code and not the order of entry.
TEST_P(HoaDonPrintTest, NineteenValuesOfAReceipt)
{
    const qint64 id = receipt(school::studentAnh, 800000, {{"TO02", 300000}, {"TO01", 500000}});
    const QString name = u("Nguyễn Thị Ánh");
    // Fields 5 and 16 stay empty even for a complete receipt.
    const QString values[fees::kInvoiceFieldCount] = {
        QStringLiteral("HP01/15"), QStringLiteral("05"), QStringLiteral("03"), QStringLiteral("2024"), name,
        QString(), QStringLiteral("2024-2027"), school::studentAnh, u("CNTT K24A"), u("Công nghệ thông tin"),
        u("Học phí, Tiền ăn bán trú"), QStringLiteral("800 000"), u("Tám trăm nghìn đồng"), name,
        u("Lý Thị Thu"), u("Nộp đủ"), QString(), QStringLiteral("2024-2025"), u("Chuyển khoản"),
    };
    const fees::HoaDonPrint p = print(id);
    for (int i = 0; i < fees::kInvoiceFieldCount; ++i)
        EXPECT_EQ(p.fields[size_t(i)].value, values[i]) << "field " << i;
    EXPECT_EQ(p.barcode, school::studentAnh);
    EXPECT_EQ(p.fields[12].value, core::AmountInWords(800000, true));

    // With the student-number option: the number in field 7 and in the barcode.
    options.showStudentNumber = true;
    const fees::HoaDonPrint numbered = print(id);
    EXPECT_EQ(numbered.fields[7].value, QStringLiteral("24001"));
    EXPECT_EQ(numbered.barcode, QStringLiteral("24001"));
}

// Class and major are found from the student code, not from the student's row, so they survive
// when the row is gone. A payment form that is unknown, such as H9, leaves field 18 empty; only a
// receipt without any form falls back to the default, here H102 because it comes before H103.
TEST_P(HoaDonPrintTest, StudentClassMajorAndPaymentFormCases)
{
    // A code beginning "2" shows sohs; class and major unknown leave their fields empty.
    insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QStringLiteral("2990124A1101")},
                                         {QStringLiteral("HoTen"), u("Lê Văn Hai")}, {QStringLiteral("sohs"), 17},
                                         {QStringLiteral("masv"), QStringLiteral("99001")}});
    // The numbers option acts differently by kind of code. For 2990124A1101 field 7 shows sohs 17
    // either way and only the barcode changes, from the code to masv 99001. For the missing
    // student the barcode is the receipt's own code without the option and empty with it.
    const struct
    {
        QString mahs;
        QString hinhthuc;
        bool numbers;
        QString hoten, masv, lop, nganh, form, barcode;
    } cases[] = {
        {QStringLiteral("2990124A1101"), QStringLiteral("H101"), false, u("Lê Văn Hai"), QStringLiteral("17"), {}, {},
         u("Chuyển khoản"), QStringLiteral("2990124A1101")},
        {QStringLiteral("2990124A1101"), QStringLiteral("H101"), true, u("Lê Văn Hai"), QStringLiteral("17"), {}, {},
         u("Chuyển khoản"), QStringLiteral("99001")},
        // No payment form on the receipt: the first default of kind H1.
        {school::studentAnh, QString(), false, u("Nguyễn Thị Ánh"), school::studentAnh, u("CNTT K24A"),
         u("Công nghệ thông tin"), u("Tiền mặt"), school::studentAnh},
        // A student that no longer exists: name and code empty; the class and major of the code remain.
        {QStringLiteral("1010124A1199"), QStringLiteral("H9"), false, {}, {}, u("CNTT K24A"), u("Công nghệ thông tin"),
         {}, QStringLiteral("1010124A1199")},
        {QStringLiteral("1010124A1199"), QStringLiteral("H101"), true, {}, {}, u("CNTT K24A"),
         u("Công nghệ thông tin"), u("Chuyển khoản"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mahs.toStdString() + " " + c.hinhthuc.toStdString());
        options.showStudentNumber = c.numbers;
        // Each case gets a receipt of its own, as student and payment form are stored on the
        // receipt.
        const fees::HoaDonPrint p = print(receipt(c.mahs, 100000, {{"TO01", 100000}}, c.hinhthuc));
        EXPECT_EQ(p.fields[4].value, c.hoten);
        EXPECT_EQ(p.fields[13].value, c.hoten);
        EXPECT_EQ(p.fields[7].value, c.masv);
        EXPECT_EQ(p.fields[8].value, c.lop);
        EXPECT_EQ(p.fields[9].value, c.nganh);
        EXPECT_EQ(p.fields[18].value, c.form);
        EXPECT_EQ(p.barcode, c.barcode);
        EXPECT_EQ(p.fields[0].value, QStringLiteral("HP01/15"));
    }
}

// A whole receipt shows its stored amount: 500 000 + 300 000 + 300 000 of old debt = 1 100 000,
// where a sum of the lines would give 800 000. With one item, only that line's amount and name are
// shown. Empty and "All" both ask for the whole.
TEST_P(HoaDonPrintTest, WholeReceiptOrOneItem)
{
    // 300 000 of old debt paid on top of the two lines.
    const qint64 id = receipt(school::studentAnh, 1100000, {{"TO01", 500000}, {"TO02", 300000}});
    // Without any line the amount is still printed, but there is no item to name, so the reason is
    // empty.
    const qint64 debtOnly = receipt(school::studentAnh, 450000, {});
    const struct
    {
        qint64 id;
        const char *khoan;
        const char *amount;
        const char *reason;
        double words;
    } cases[] = {
        {id, "", "1 100 000", "Học phí, Tiền ăn bán trú", 1100000},
        {id, "All", "1 100 000", "Học phí, Tiền ăn bán trú", 1100000},
        {id, "TO02", "300 000", "Tiền ăn bán trú", 300000},
        {id, "TO03", "", "", 0},
        {debtOnly, "", "450 000", "", 450000},
        {debtOnly, "All", "450 000", "", 450000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.khoan);
        const fees::HoaDonPrint p = print(c.id, QString::fromLatin1(c.khoan));
        EXPECT_EQ(p.fields[11].value, QString::fromLatin1(c.amount));
        EXPECT_EQ(p.fields[10].value, u(c.reason));
        // For TO03, which is not on the receipt, the amount is blank while the words are those for
        // zero. Name and date stay, because they come from the receipt.
        EXPECT_EQ(p.fields[12].value, core::AmountInWords(c.words, true));
        EXPECT_EQ(p.fields[4].value, u("Nguyễn Thị Ánh"));
        EXPECT_EQ(p.fields[1].value, QStringLiteral("05"));
    }
}

// Length tells the course codes apart. HP00001 plus one digit is a course and HP00001240101 plus
// one digit a section; the digit 1 gives "Thi lại", 2 gives "Học lại". The bare section code also
// ends in 1, but with 13 characters it has no such digit and prints the section name alone. An
// unknown code adds nothing.
TEST_P(HoaDonPrintTest, ReasonPiecesByItemCode)
{
    const struct
    {
        QList<std::pair<const char *, double>> lines;
        int mode;
        const char *reason;
    } cases[] = {
        {{{"0", 1}}, 1, "Học phí HK 24291"},
        {{{"0", 1}}, 2, "Học phí đợt 24291"},
        {{{"HP000011", 1}}, 1, "Thi lại: Toán cao cấp"},
        {{{"HP000012", 1}}, 1, "Học lại: Toán cao cấp"},
        {{{"HP000012401011", 1}}, 1, "Thi lại: Toán cao cấp - Nhóm: Nhóm 1"},
        {{{"HP000012401012", 1}}, 1, "Học lại: Toán cao cấp"},
        {{{"HP00001240101", 1}}, 1, "Nhóm 1"},
        // The prefix of the last course line goes in front of everything.
        {{{"HP000011", 1}, {"HP000012", 1}}, 1, "Học lại: Toán cao cấp, Toán cao cấp"},
        {{{"TO01", 1}, {"0", 1}, {"HP000011", 1}}, 2, "Thi lại: Học phí đợt 24291, Toán cao cấp, Học phí"},
        {{{"XX99", 1}}, 1, ""},
        {{}, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        // Decides only the wording of item "0": 1 writes "HK" and 2 writes "đợt", both followed by
        // the receipt's hocky.
        options.thuHocPhiTheoKy = c.mode;
        // The line amounts do not matter here. Pieces come in code order, so TO01, 0, HP000011
        // prints as 0, HP000011, TO01.
        EXPECT_EQ(print(receipt(school::studentAnh, 1, c.lines)).fields[10].value, u(c.reason));
    }
}

TEST_P(HoaDonPrintTest, MissingReceiptPrintsItsIdOnly)
{
    // Staff name and school year come from the options and not from the receipt, so they are
    // cleared to leave the id as the only text.
    options.staffCode.clear();
    options.namHoc.clear();
    const fees::HoaDonPrint p = print(987654);
    // An unknown id is no error: the build succeeds, puts the id in field 13 and leaves the others
    // empty, including the amount in words and the default payment form.
    for (int i = 0; i < fees::kInvoiceFieldCount; ++i)
        EXPECT_EQ(p.fields[size_t(i)].value, i == 13 ? QStringLiteral("987654") : QString()) << "field " << i;
    EXPECT_EQ(p.barcode, QString());
}

// A page needs a usable width: layout 9 has width 0, so its height of 99 is ignored too and the
// default of 210 x 148 mm applies, 11 907 x 8 391.6 twips. Layout 8 keeps its own size although it
// has no rows.
TEST_P(HoaDonPrintTest, PageAndFieldBoxesFromTheLayout)
{
    // Rows exist for fields 0 and 2 only. The gap at 1 shows the defaults, and also that rows are
    // placed by their indexs value and not by counting them.
    layout(7, 297, 210, {{0, 10, "Arial", 11, 0}, {2, 30, ".VnTime", QVariant(), 1}});
    layout(8, 210, 99, {});
    layout(9, 0, 99, {});
    const qint64 id = receipt(school::studentAnh, 800000, {{"TO01", 800000}});
    const struct
    {
        qint64 layoutId;
        double width, height;
        // A field without a row gets size 13 if the layout has other rows and 12 if it has none. A
        // row whose size is null gives 12 as well, as checked at the end.
        double defaultSize;
    } cases[] = {
        {7, 16839.9, 11907, 13},   // fields without their own row
        {8, 11907, 5613.3, 12},    // no rows at all
        {9, 11907, 8391.6, 12},    // no width: the default page
        {55, 11907, 8391.6, 12},   // no such layout
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layoutId);
        options.layoutId = c.layoutId;
        const fees::HoaDonPrint p = print(id);
        EXPECT_NEAR(p.page.width(), c.width, 1e-6);
        EXPECT_NEAR(p.page.height(), c.height, 1e-6);
        const fees::InvoiceField &d = p.fields[1].layout;
        // The default box is 1 mm in position and in size, that is 56.7 twips for each value.
        EXPECT_EQ(d.box, QRectF(56.7, 56.7, 56.7, 56.7));
        EXPECT_EQ(d.fontName, QStringLiteral("Times New Roman"));
        EXPECT_DOUBLE_EQ(d.fontSize, c.defaultSize);
        EXPECT_EQ(d.align, 1);
        EXPECT_FALSE(d.notPrinted || d.bold || d.italic);
    }
    // Rows go to the field of their number, whatever is missing before them.
    options.layoutId = 7;
    const fees::HoaDonPrint p = print(id);
    EXPECT_NEAR(p.fields[0].layout.box.left(), 10 * kMm, 1e-9);
    EXPECT_NEAR(p.fields[2].layout.box.left(), 30 * kMm, 1e-9);
    EXPECT_NEAR(p.fields[2].layout.box.width(), 40 * kMm, 1e-9);
    EXPECT_DOUBLE_EQ(p.fields[0].layout.fontSize, 11);
    EXPECT_DOUBLE_EQ(p.fields[2].layout.fontSize, 12);  // null size
    EXPECT_TRUE(p.fields[2].layout.notPrinted);
    EXPECT_EQ(p.fields[2].layout.fontName, QStringLiteral(".VnTime"));
}

// The font name picks the encoding of the printed bytes. ".VnTime" takes ABC and "VNI-Times" takes
// VNI, but the hyphen matters: "VNI Times" and "VNITimes" keep their Unicode text, as does an
// empty name.
TEST_P(HoaDonPrintTest, LegacyFontsTakeTheirOwnEncoding)
{
    const QString value = u("Nguyễn Thị Ánh");
    const struct
    {
        const char *font;
        QString printed;
    } cases[] = {
        {".VnTime", core::UnicodeToABC(value)},
        {"VNI-Times", core::UnicodeToVNI(value)},
        {"VNI Times", value},
        {"VNITimes", value},
        {"Times New Roman", value},
        {"", value},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font);
        fees::HoaDonField f;
        f.value = value;
        f.layout.fontName = QString::fromLatin1(c.font);
        EXPECT_EQ(fees::hoaDonPrintedText(f), c.printed);
    }
    // Shows that the VNI conversion changes this name. If it did not, the cases above could not
    // tell a converted text from an untouched one.
    EXPECT_NE(core::UnicodeToVNI(value), value);
}

// The table is dropped after the receipt is written, so the insert works and the error arises
// while the print is built. The error must reach the caller; a print with an empty class would
// look like the valid case of an unknown class.
TEST_P(HoaDonPrintTest, DatabaseErrorStopsThePrint)
{
    const qint64 id = receipt(school::studentAnh, 800000, {{"TO01", 800000}});
    run(QStringLiteral("DROP TABLE udeLop"));
    auto p = fees::vIDPhieu(db(), options, id, QString());
    EXPECT_FALSE(p.ok());
}

// Supplies the parameters for the TEST_P bodies above; a new suite in this style needs its own
// such line.
TAMIVO_INSTANTIATE_ENGINES(HoaDonPrintTest);
