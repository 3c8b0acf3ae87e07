/*
 * Checks how report layout options move between a ReportLayoutOptions record, its JSON file and
 * the configuration table, and how font and label strings are parsed. The file tests save or
 * hand-write a file in a temporary folder and load it again. storedOptions looks at the written
 * keys directly, because a key that was left out reads back as a default and hides the difference.
 * The parameterised tests at the end repeat the configuration lookups for each database engine.
 */
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "grid/fontspec.h"
#include "grid/reportoptions.h"
#include "tests/support/testdb.h"

using grid::FontSpec;
using grid::LayoutWriter;
using grid::ReportLayoutOptions;

namespace {

QJsonObject storedOptions(const ReportLayoutOptions &o, LayoutWriter writer)
{
    return QJsonDocument::fromJson(grid::serializeLayoutOptions(o, writer)).object().value(QStringLiteral("options")).toObject();
}

// The helper returns void because ASSERT_TRUE needs that; a failed open ends only this function,
// not the calling test. Leaving the scope closes the file, so the bytes are flushed before the
// caller loads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ReportOptionsFile, MissingEmptyOrBrokenFilesReadAsDefaults)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.brt"));
    const QString broken = dir.filePath(QStringLiteral("broken.brt"));
    writeFile(empty, {});
    writeFile(broken, "\x01\x02not json");
    // The first path is never created, so the three cases are absent, zero bytes long and
    // unparsable, and all must give the same record.
    for (const QString &path : {dir.filePath(QStringLiteral("missing.brt")), empty, broken}) {
        SCOPED_TRACE(path.toStdString());
        const ReportLayoutOptions o = grid::LoadLayoutFile(path);
        EXPECT_EQ(o.Font_tenBC, (FontSpec {QStringLiteral("Times New Roman"), 14, true, false, false}));
        EXPECT_EQ(o.Font_CuoiBC, (FontSpec {QStringLiteral("Times New Roman"), 11, false, true, false}));
        EXPECT_TRUE(o.Rep_NguoiLap);
        EXPECT_EQ(o.Rep_NguoiLap1, QStringLiteral("Người lập"));
        EXPECT_TRUE(o.Rep_InSoTrang);
        EXPECT_TRUE(o.Rep_InngayThang);
        EXPECT_EQ(o.Giay_loai, QStringLiteral("90"));
        EXPECT_EQ(o.Giay_Trai, 10);
        EXPECT_EQ(o.Giay_Duoi, 10);
        EXPECT_EQ(o.Rep_RowHight, QStringLiteral("5"));
        EXPECT_EQ(o.Rep_Kythay, QStringLiteral("Ký thay HT"));
    }
    // Loading must not create the file it failed to find.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.brt"))));
}

TEST(ReportOptionsFile, RoundTripKeepsEveryValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DSHS.brt"));
    ReportLayoutOptions o;
    o.Font_Tieude = FontSpec {QStringLiteral("Arial"), 9, false, true, true};
    o.layRep_SautenBC = QStringLiteral("Năm học 2024 - 2025");
    // Brackets, the comma and the bar also have a meaning in label markup or font text; here they
    // must come back untouched.
    o.Rep_tenBC = QStringLiteral("[16,B]DANH SÁCH|HỌC SINH");
    o.layRep_ThongKe = QStringLiteral("Tổng số: [H]+[A]; ẩn [A]");
    o.layRep_VuaTrang = false;
    o.Rep_Giamdoc = true;
    o.Rep_Giamdoc1 = QStringLiteral("KT. HIỆU TRƯỞNG");
    o.Rep_GiamdocCaoT = 5;
    o.Rep_GhiChuRong = 0;
    o.Giay_loai = QStringLiteral("91");
    o.Giay_Tren = 12.5;
    o.Rep_TDeHight = QStringLiteral("8");
    o.layRep_InTenKhoa = true;
    ASSERT_TRUE(grid::SaveLayoutFile(path, o, LayoutWriter::Dialog).ok());
    const ReportLayoutOptions back = grid::LoadLayoutFile(path);
    EXPECT_EQ(back.Font_Tieude, o.Font_Tieude);
    EXPECT_EQ(back.layRep_SautenBC, o.layRep_SautenBC);
    EXPECT_EQ(back.Rep_tenBC, o.Rep_tenBC);
    EXPECT_EQ(back.layRep_ThongKe, o.layRep_ThongKe);
    EXPECT_FALSE(back.layRep_VuaTrang);
    EXPECT_TRUE(back.Rep_Giamdoc);
    EXPECT_EQ(back.Rep_Giamdoc1, o.Rep_Giamdoc1);
    EXPECT_EQ(back.Rep_GiamdocCaoT, 5);
    EXPECT_EQ(back.Rep_GhiChuRong, 0);  // 0 is not the default (100): written and read back
    EXPECT_EQ(back.Giay_loai, QStringLiteral("91"));
    EXPECT_EQ(back.Giay_Tren, 12.5);
    EXPECT_EQ(back.Rep_TDeHight, QStringLiteral("8"));
    EXPECT_TRUE(back.layRep_InTenKhoa);
    EXPECT_FALSE(back.Rep_NguoiBan);
}

TEST(ReportOptionsFile, WritersLeaveOutDefaults)
{
    const ReportLayoutOptions defaults;
    // QJsonObject sorts its keys, so capitals come before layRep_RowTen. Three titles appear
    // although the record is untouched, because for them the writer leaves out an empty string;
    // Rep_Giamdoc1 is compared with its standard title and so is missing.
    QJsonObject stored = storedOptions(defaults, LayoutWriter::Dialog);
    // Fonts and the paper are always written; the name-column width differs from its default of 850.
    EXPECT_EQ(stored.keys(), (QStringList {QStringLiteral("Font_CuoiBC"), QStringLiteral("Font_Tieude"),
                                           QStringLiteral("Font_noidung"), QStringLiteral("Font_tenBC"),
                                           QStringLiteral("Giay_loai"), QStringLiteral("Rep_NguoiLap1"), QStringLiteral("Rep_TruongKhoa1"),
                                           QStringLiteral("Rep_TruongPhong1"), QStringLiteral("layRep_RowTen")}));
    EXPECT_EQ(stored.value(QStringLiteral("layRep_RowTen")).toString(), QStringLiteral("700"));

    ReportLayoutOptions o;
    // Omission goes by value, not by whether a field was assigned: 100 and the standard title
    // match the writer's defaults. The width matches at 850, although a new record starts at 700,
    // so setting 850 removes a key that an untouched record would have.
    o.Rep_GhiChuRong = 100;
    o.Rep_Giamdoc1 = QStringLiteral("Hiệu trưởng");
    o.nameColumnWidth = QStringLiteral("850");
    stored = storedOptions(o, LayoutWriter::Dialog);
    EXPECT_FALSE(stored.contains(QStringLiteral("Rep_GhiChuRong")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Rep_Giamdoc1")));
    EXPECT_FALSE(stored.contains(QStringLiteral("layRep_RowTen")));
}

TEST(ReportOptionsFile, BlockTitlesClearedReadBackAsStandard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.brt"));
    ReportLayoutOptions o;
    // An empty title has two outcomes. Rep_NguoiLap1 and Rep_TruongPhong1 are dropped from the
    // file when empty, so loading falls back to their standard text; Rep_Giamdoc1 is written when
    // empty, so its emptiness survives the round trip.
    o.Rep_NguoiLap1.clear();
    o.Rep_TruongPhong1.clear();
    o.Rep_TruongKhoa1 = QStringLiteral("Trưởng khoa");
    o.Rep_Giamdoc1.clear();
    const QJsonObject stored = storedOptions(o, LayoutWriter::Dialog);
    EXPECT_FALSE(stored.contains(QStringLiteral("Rep_NguoiLap1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("Rep_TruongKhoa1")));  // the standard title is written
    EXPECT_TRUE(stored.contains(QStringLiteral("Rep_Giamdoc1")));     // empty differs from "Hiệu trưởng"
    ASSERT_TRUE(grid::SaveLayoutFile(path, o, LayoutWriter::Dialog).ok());
    const ReportLayoutOptions back = grid::LoadLayoutFile(path);
    EXPECT_EQ(back.Rep_NguoiLap1, QStringLiteral("Người lập"));
    EXPECT_EQ(back.Rep_TruongPhong1, QStringLiteral("Trưởng phòng"));
    EXPECT_EQ(back.Rep_TruongKhoa1, QStringLiteral("Trưởng khoa"));
    EXPECT_EQ(back.Rep_Giamdoc1, QString());
}

TEST(ReportOptionsFile, TemplateWriterKeysAndItsFileReadsTheOthersAsDefaults)
{
    // 51 less 47 is four, yet five names are absent from the Template list, so it is not just the
    // Dialog list with these five taken out. Changing either list means updating its count here.
    EXPECT_EQ(grid::layoutKeys(LayoutWriter::Dialog).size(), 51);
    const QStringList templateKeys = grid::layoutKeys(LayoutWriter::Template);
    EXPECT_EQ(templateKeys.size(), 47);
    for (const char *left : {"layRep_SautenBC", "layRep_KyHoTen", "layRep_InTenKhoa", "layRep_RowTen", "Rep_NguoiBan"})
        EXPECT_FALSE(templateKeys.contains(QLatin1String(left))) << left;
    EXPECT_EQ(grid::layoutKeys(LayoutWriter::Dialog).first(), QStringLiteral("Font_tenBC"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DSHS__7.brt"));
    ReportLayoutOptions o;
    // The first three values have no Template key, so saving drops them and loading gives
    // defaults. Rep_SauBC does have one and shows that the file really was written and read.
    o.layRep_SautenBC = QStringLiteral("dưới tiêu đề");
    o.layRep_KyHoTen = true;
    o.layRep_InTenKhoa = true;
    o.Rep_SauBC = QStringLiteral("sau bảng");
    ASSERT_TRUE(grid::SaveLayoutFile(path, o, LayoutWriter::Template).ok());
    const ReportLayoutOptions back = grid::LoadLayoutFile(path);
    EXPECT_EQ(back.layRep_SautenBC, QString());
    EXPECT_FALSE(back.layRep_KyHoTen);
    EXPECT_FALSE(back.layRep_InTenKhoa);
    EXPECT_EQ(back.Rep_SauBC, QStringLiteral("sau bảng"));
}

TEST(ReportOptionsFile, ValuesOfTheWrongTypeReadAsDefaults)
{
    // Conversion depends on the target. "15" becomes the number 15 and 7 becomes the text "7",
    // while an array for Giay_Phai, "yes" for Rep_NguoiLap and 42 for Font_Tieude leave the
    // default in place. Unknown keys are passed over.
    const QByteArray json = R"({"format":"Tamivo.brt","version":1,"options":{
        "Rep_NguoiLap":"yes","Giay_Trai":"15","Giay_Phai":[1],"Rep_RowHight":7,"Font_tenBC":"Arial|9|0|1|0",
        "Font_Tieude":42,"Rep_NguoiBan":true,"layRep_RowTen":"999","Unknown":1}})";
    const ReportLayoutOptions o = grid::parseLayoutOptions(json);
    EXPECT_TRUE(o.Rep_NguoiLap);
    EXPECT_EQ(o.Giay_Trai, 15);
    EXPECT_EQ(o.Giay_Phai, 10);
    EXPECT_EQ(o.Rep_RowHight, QStringLiteral("7"));
    EXPECT_EQ(o.Font_tenBC, (FontSpec {QStringLiteral("Arial"), 9, false, true, false}));
    EXPECT_EQ(o.Font_Tieude, ReportLayoutOptions().Font_Tieude);
    EXPECT_TRUE(o.Rep_NguoiBan);
    EXPECT_EQ(o.nameColumnWidth, QStringLiteral("700"));  // written for the record, never read back
}

TEST(ReportOptionsFile, FailedSaveIsReported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    writeFile(file, "x");
    const QString folder = dir.filePath(QStringLiteral("isdir.brt"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Three ways to fail: the parent folder is missing, the target is itself a folder, and a plain
    // file stands where a folder is needed.
    for (const QString &path : {dir.filePath(QStringLiteral("no/such.brt")), folder, QString(file + QStringLiteral("/a.brt"))}) {
        SCOPED_TRACE(path.toStdString());
        const core::Status saved = grid::SaveLayoutFile(path, ReportLayoutOptions(), LayoutWriter::Dialog);
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().message.contains(path));
    }
}

TEST(ReportOptionsFile, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.brt"));
    ReportLayoutOptions first;
    first.Rep_tenBC = QStringLiteral("cũ");
    ASSERT_TRUE(grid::SaveLayoutFile(path, first, LayoutWriter::Dialog).ok());

    // A folder that cannot be written: the temporary file cannot be made, the old file is not touched.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ReportLayoutOptions second;
    second.Rep_tenBC = QStringLiteral("mới");
    const core::Status saved = grid::SaveLayoutFile(path, second, LayoutWriter::Dialog);
    // Write permission comes back before any exit from the test, because QTemporaryDir needs it to
    // delete the folder's contents.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A privileged user can write in spite of the mode bits; the file then holds the second title
    // and the check below would have nothing to prove.
    if (saved.ok())
        GTEST_SKIP() << "folder permissions do not hold for this user";
    EXPECT_EQ(grid::LoadLayoutFile(path).Rep_tenBC, QStringLiteral("cũ"));
}

TEST(FontText, ConvertsBothWays)
{
    EXPECT_EQ(grid::FontToText({QStringLiteral("Times New Roman"), 10, true, false, false}),
              QStringLiteral("Times New Roman|10|1|0|0"));
    EXPECT_EQ(grid::FontToText({QStringLiteral("Arial"), 9, false, false, false}), QStringLiteral("Arial|9|0|0|0"));
    // All fallback flags are on, so a flag taken from it would show. Empty text returns it whole;
    // "Arial" alone borrows only the size 8 and turns the missing flags off.
    const FontSpec fallback {QStringLiteral("Tahoma"), 8, true, true, true};
    EXPECT_EQ(grid::TextToFont(QString(), fallback), fallback);
    EXPECT_EQ(grid::TextToFont(QStringLiteral("Arial|12.5|0|1|1"), fallback),
              (FontSpec {QStringLiteral("Arial"), 12.5, false, true, true}));
    EXPECT_EQ(grid::TextToFont(QStringLiteral("Arial"), fallback), (FontSpec {QStringLiteral("Arial"), 8, false, false, false}));
}

TEST(LabelMarkup, ReadsFlagsAndSize)
{
    const FontSpec base {QStringLiteral("Times New Roman"), 11, false, false, false};
    // The text is the piece between the first and the second ], so "[16,B]Tổng]x" gives "Tổng" and
    // "Tổng]x]y" gives "x". A size counts only before a comma: "[14]" leaves 11. The cases with a
    // ] come out bold, except BEIU, which gives italic and underline without bold.
    const struct
    {
        QString markup;
        bool changed;
        QString text;
        double size;
        bool bold, italic, underline;
    } cases[] = {
        {QStringLiteral("[12,BEIU]Thông tin"), true, QStringLiteral("Thông tin"), 12, false, true, true},
        {QStringLiteral("[B]Tên"), true, QStringLiteral("Tên"), 11, true, false, false},
        {QStringLiteral("[14]Tên"), true, QStringLiteral("Tên"), 11, true, false, false},
        {QStringLiteral("[16,B]Tổng]x"), true, QStringLiteral("Tổng"), 16, true, false, false},
        {QStringLiteral("Tổng]x]y"), true, QStringLiteral("x"), 11, true, false, false},
        {QStringLiteral("no markup"), false, QStringLiteral("keep"), 11, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markup.toStdString());
        // The call can overwrite both, so each case starts afresh; without a ] the word "keep"
        // must still be there.
        FontSpec font = base;
        QString text = QStringLiteral("keep");
        EXPECT_EQ(grid::SetFormattedText(c.markup, text, font), c.changed);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(font.size, c.size);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(font.underline, c.underline);
    }
}

class ReportOptionsConfig : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ReportOptionsConfig, SettingsTableMembersComeFromTheConfiguration)
{
    testing_support::TestDatabase tdb(GetParam());
    ASSERT_TRUE(tdb.ok());
    core::Config config(tdb.db(), QStringLiteral("GV01"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.brt"));

    // Nothing is ever saved at path, so a change between the loads can come only from the
    // configuration.
    ReportLayoutOptions o = grid::LoadLayoutFile(path, &config);
    EXPECT_EQ(o.nameColumnWidth, QStringLiteral("700"));
    EXPECT_FALSE(o.leftAlignedInfo);

    // With the last argument true the width belongs to GV01 alone, as the GV02 check below shows;
    // the second setting is saved without it.
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("OptionsTen"), QStringLiteral("900"), {}, true).ok());
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("inthongtincanhtrai"), QStringLiteral("1")).ok());
    o = grid::LoadLayoutFile(path, &config);
    EXPECT_EQ(o.nameColumnWidth, QStringLiteral("900"));
    EXPECT_TRUE(o.leftAlignedInfo);
    // Another user keeps the default width.
    core::Config other(tdb.db(), QStringLiteral("GV02"));
    EXPECT_EQ(grid::LoadLayoutFile(path, &other).nameColumnWidth, QStringLiteral("700"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportOptionsConfig, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
