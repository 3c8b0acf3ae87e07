/*
 * Checks two ways of keeping a print layout. A CustomReport is written to a JSON file and read
 * back, where missing values become defaults and foreign or newer content is refused. A
 * ListTemplate is stored in the table udeMauInDanhSach as one row per value, under a template
 * number and a key. The report tests work on temporary directories and byte arrays, while the
 * template tests run once per engine on a database. Both parts rely on comparing whole objects
 * after a round trip, and then look at the stored form itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/database.h"
#include "grid/customreport.h"
#include "grid/listtemplate.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a report that differs from the defaults in many places, since a value equal to its
// default would survive the round trip even if it were never written. first is 0 here, for
// instance, where the default is 120. The tab and the Vietnamese letters have to pass through the
// JSON unchanged.
grid::CustomReport sampleReport()
{
    grid::CustomReport r;
    r.tenbc = u("Danh sách nợ học phí");
    r.description = u("Theo lớp\tvà tháng");
    r.bophan = 0;
    r.giay = QStringLiteral("91,15,10,10,10");
    r.font0 = {QStringLiteral("Times New Roman"), 16, true, false, false};
    r.first = 0;
    r.header = u("[12,B]Trường THCS Ánh Dương");
    grid::CustomReportColumn a;
    a.coltab = QStringLiteral("udeHoso");
    a.colfield = QStringLiteral("hoten");
    a.colcaption = u("Họ và tên");
    a.colvis = false;
    a.colalig2 = 2;
    a.colwidth = 250;
    grid::CustomReportColumn b;
    b.colfield = QStringLiteral("sotien");
    b.coldk1 = QStringLiteral("> 0");
    r.columns = {a, b};
    return r;
}

TEST(CustomReportFile, RoundTripAndDefaultsLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no.bcr"));
    const grid::CustomReport r = sampleReport();
    auto saved = grid::SaveCustomReport(path, r);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(saved.value(), path);
    auto back = grid::LoadCustomReport(path);
    ASSERT_TRUE(back.ok()) << back.error().message.toStdString();
    EXPECT_EQ(back.value(), r);

    // Looks at the JSON directly, because the comparison above cannot tell a default that was left
    // out from one that was written.
    const QJsonObject doc = QJsonDocument::fromJson(grid::serializeCustomReport(r)).object();
    EXPECT_EQ(doc.value(QStringLiteral("format")).toString(), QStringLiteral("tamivo-custom-report"));
    EXPECT_EQ(doc.value(QStringLiteral("version")).toInt(), 1);
    const QJsonObject rep = doc.value(QStringLiteral("report")).toObject();
    // Changed values are written, defaults (stt, tuychon, last...) are not; a value of 0 is still written.
    EXPECT_EQ(rep.value(QStringLiteral("bophan")).toInt(-1), 0);
    EXPECT_EQ(rep.value(QStringLiteral("first")).toInt(-1), 0);
    for (const char *key : {"stt", "tuychon", "last", "sinhvien", "font1", "footer"})
        EXPECT_FALSE(rep.contains(QLatin1String(key))) << key;
}

TEST(CustomReportFile, MissingKeysAndColumnWidthZeroReadAsDefaults)
{
    // stt has the wrong type on purpose: such a value falls back to its default and does not make
    // the whole file unreadable.
    const QByteArray minimal = R"({"format":"tamivo-custom-report","version":1,
        "report":{"tenbc":"A","stt":"not a number"},"columns":[{"colwidth":0},{}]})";
    auto r = grid::parseCustomReport(minimal);
    ASSERT_TRUE(r.ok());
    const grid::CustomReport d;
    EXPECT_EQ(r.value().tenbc, QStringLiteral("A"));
    EXPECT_EQ(r.value().stt, d.stt);
    EXPECT_EQ(r.value().giay, QStringLiteral("90,20,10,10,10"));
    EXPECT_EQ(r.value().tuychon, QStringLiteral("1111111"));
    EXPECT_EQ(r.value().font0, (grid::FontSpec {QStringLiteral("Arial"), 14}));
    EXPECT_EQ(r.value().first, 120);
    EXPECT_EQ(r.value().last, 90);
    ASSERT_EQ(r.value().columns.size(), 2);
    // A stored width of 0 is read as 90, so no column comes out of a file with no width.
    EXPECT_EQ(r.value().columns[0].colwidth, 90);
    EXPECT_TRUE(r.value().columns[1].colvis);

    // A width of 0 is written as 90.
    grid::CustomReport zero;
    zero.tenbc = QStringLiteral("Z");
    zero.columns = {grid::CustomReportColumn {}};
    zero.columns[0].colwidth = 0;
    auto back = grid::parseCustomReport(grid::serializeCustomReport(zero));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().columns[0].colwidth, 90);
}

TEST(CustomReportFile, RefusalsAndForeignFiles)
{
    QTemporaryDir dir;
    // Only the name is missing from an otherwise complete report, so the refusal can come from
    // nothing else.
    grid::CustomReport unnamed = sampleReport();
    unnamed.tenbc.clear();
    const QString path = dir.filePath(QStringLiteral("x.bcr"));
    auto noName = grid::SaveCustomReport(path, unnamed);
    ASSERT_FALSE(noName.ok());
    EXPECT_EQ(noName.error().message, u("Phải có tên báo cáo"));
    // The name is checked before the file is touched; a refused save leaves no empty file behind.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(grid::SaveCustomReport(QString(), sampleReport()).ok());
    // Missing directories are not created, and the save reports the failure.
    EXPECT_FALSE(grid::SaveCustomReport(dir.filePath(QStringLiteral("no/such/dir/x.bcr")), sampleReport()).ok());

    // A missing file reads as the defaults.
    auto missing = grid::LoadCustomReport(dir.filePath(QStringLiteral("missing.bcr")));
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.value(), grid::CustomReport {});

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The binary case passes its length because it contains a zero byte; read as a C string it
    // would end after two bytes. A version above 1 is refused just like a missing one, and all
    // four cases give the same error code, so callers can test for that alone.
    const Case cases[] = {
        {"binary", QByteArray("\x01\x02\x00\xff", 4)},
        {"other JSON", R"({"format":"something-else","version":1})"},
        {"newer version", R"({"format":"tamivo-custom-report","version":2})"},
        {"no version", R"({"format":"tamivo-custom-report"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = grid::parseCustomReport(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, grid::kErrorCustomReportFormat);
    }
}

// Opens a fresh TestDatabase per test for the engine in GetParam(), without the school data that
// the combo tests load.
class ListTemplateTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(ListTemplateTest, SaveLoadRoundTripPerTemplate)
{
    grid::ListTemplate a;
    a.Tieude = u("DANH SÁCH LỚP");
    // A quote and SQL inside a value must come back as plain text. Were it pasted into the
    // statement, the save would break or the table that the later calls read would be gone.
    a.ThongtinSau = QStringLiteral("x'; DROP TABLE udeMauInDanhSach; --");
    a.Cot23a = QStringLiteral("c");
    a.arrMa[1] = QStringLiteral("MAHS");
    // The arrays count from 1, so 30 is the last valid index.
    a.arrRong[30] = QStringLiteral("1200");
    grid::ListTemplate b;
    b.Tieude = QStringLiteral("B");
    ASSERT_TRUE(grid::SaveListTemplate(db(), 1, a).ok());
    ASSERT_TRUE(grid::SaveListTemplate(db(), 2, b).ok());
    // 21 texts and four arrays of 30 entries per template.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeMauInDanhSach WHERE IDmau = 1")).value().toInt(),
              21 + 4 * 30);

    auto back = grid::LoadListTemplate(db(), 1);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), a);
    // Template 2 was saved after template 1, so both comparisons together show that the template
    // number keeps their rows apart.
    EXPECT_EQ(grid::LoadListTemplate(db(), 2).value(), b);
    // Saving again replaces values instead of adding rows.
    a.Tieude = QStringLiteral("NEW");
    ASSERT_TRUE(grid::SaveListTemplate(db(), 1, a).ok());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeMauInDanhSach WHERE IDmau = 1")).value().toInt(),
              21 + 4 * 30);
    EXPECT_EQ(grid::LoadListTemplate(db(), 1).value().Tieude, QStringLiteral("NEW"));
    // Unknown template: all empty.
    EXPECT_EQ(grid::LoadListTemplate(db(), 99).value(), grid::ListTemplate {});
}

TEST_P(ListTemplateTest, SingleValuesKeysAndNulls)
{
    ASSERT_TRUE(grid::SaveListTemplateValue(db(), 5, QStringLiteral("CaoDong"), QStringLiteral("6"), u("ghi")).ok());
    ASSERT_TRUE(grid::SaveListTemplateValue(db(), 5, QStringLiteral("CaoDong"), QStringLiteral("7"), QString()).ok());
    // The second save replaced "6" with "7". The default "d" is returned only where no row exists,
    // be it for another key or for the same key under another template.
    EXPECT_EQ(grid::GetListTemplateValue(db(), 5, QStringLiteral("CaoDong"), QStringLiteral("d")).value(),
              QStringLiteral("7"));
    EXPECT_EQ(grid::GetListTemplateValue(db(), 5, QStringLiteral("DongTrong"), QStringLiteral("d")).value(),
              QStringLiteral("d"));
    EXPECT_EQ(grid::GetListTemplateValue(db(), 6, QStringLiteral("CaoDong"), QStringLiteral("d")).value(),
              QStringLiteral("d"));

    // Rows written elsewhere: a null value, other letter case, an index outside the arrays, an unknown key.
    for (const auto &[key, value] : {std::pair {QStringLiteral("tieude"), QVariant()},
                                     std::pair {QStringLiteral("ARRCOT3"), QVariant(QStringLiteral("c3"))},
                                     std::pair {QStringLiteral("arrCot40"), QVariant(QStringLiteral("x"))},
                                     std::pair {QStringLiteral("arrCot03"), QVariant(QStringLiteral("y"))},
                                     std::pair {QStringLiteral("Khac"), QVariant(QStringLiteral("z"))}}) {
        // Inserts straight into the table, because the rows are meant to hold keys and values that
        // the save functions need not produce.
        ASSERT_TRUE(db().insert(QStringLiteral("udeMauInDanhSach"),
                                {{QStringLiteral("IDmau"), 5}, {QStringLiteral("thongtin"), key},
                                 {QStringLiteral("GiaTri"), value}})
                        .ok());
    }
    auto t = grid::LoadListTemplate(db(), 5);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().CaoDong, QStringLiteral("7"));
    EXPECT_EQ(t.value().Tieude, QString());
    // ARRCOT3 is matched without regard to case. arrCot03 is not taken as index 3, or its "y"
    // could have replaced "c3", and arrCot40 lies beyond the 30 entries. Such rows are passed over
    // and the load still succeeds.
    EXPECT_EQ(t.value().arrCot[3], QStringLiteral("c3"));
}

// The TEST_P bodies above run only through this line, once for each engine in testEngines().
INSTANTIATE_TEST_SUITE_P(Engines, ListTemplateTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
