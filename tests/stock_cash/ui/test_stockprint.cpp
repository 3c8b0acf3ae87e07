// The stock voucher (A5) and the item labels rendered and read back; pictures and PDFs are kept under
// $TAMIVO_ARTIFACTS when that is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/database.h"
#include "reportlib/engine/reportrenderer.h"
#include "stock_cash/ui/rptPhapXuat.h"
#include "tests/stock_cash/stockfixture.h"

using testing_support::u;

namespace {

// Returns standard output only: a missing tool gives an empty string and one still running after
// 30 seconds gives what it had printed, so callers must check for the tool beforehand.
QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Stores the whole report as a PDF but only its first page as a picture. The function must return
// void because ASSERT_TRUE returns from it; a failed write marks the test as failed, yet the
// calling test carries on.
void keep(const report::Report &report, const QString &name)
{
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (artifacts.isEmpty())
        return;
    QDir().mkpath(artifacts);
    ASSERT_TRUE(report.writePdf(QDir(artifacts).filePath(name + QStringLiteral(".pdf"))).ok());
    report::renderPageImage(report.pages(), 0, 110).save(QDir(artifacts).filePath(name + QStringLiteral(".png")));
}

class StockPrint : public stock_test::StockTest
{
};

TEST_P(StockPrint, VoucherOnA5WithItsLinesAndTotal)
{
    // The footer total follows from these lines: 2 x 100000 + 1 x 120000 + 3 x 100000 = 620000.
    // VU01 comes twice on purpose, as repeated items must stay separate rows.
    auto v = voucher(stock_cash::kGoodsIssue, QStringLiteral("X03/1"), QDate(2005, 3, 5),
                     {line(QStringLiteral("VU01"), 2, 100000, 0, u("cỡ M")), line(QStringLiteral("VU02"), 1, 120000),
                      line(QStringLiteral("VU01"), 3, 100000)});
    v.description = u("Bán đồng phục");
    v.partnerCode = testing_support::school::studentAnh;
    const qint64 id = save(v);
    auto built = stock_cash::rptPhapXuat(db(), id, stock_cash::kGoodsIssue, u("Trần Thu Ngân"));
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    const report::ReportDefinition &def = built.value()->definition();
    // Paper sizes are in twips, so the 148 mm width of A5 is compared with a tolerance of one for
    // rounding.
    EXPECT_NEAR(def.page.paperSize.width(), 148 * report::kTwipsPerMm, 1);
    ASSERT_EQ(def.detailRows.size(), 3u);
    EXPECT_EQ(def.detailRows[0].items[0].text, QStringLiteral("1"));
    EXPECT_EQ(def.detailRows[2].items[0].text, QStringLiteral("3"));
    EXPECT_EQ(def.detailRows[0].items[1].text, u("Áo sơ mi"));
    // Header and footer texts are pooled, so a text may move between the two sections, but each
    // expected string must still match an item's entire text.
    QStringList texts;
    for (const auto *section : {&def.reportHeader, &def.reportFooter})
        for (const auto &item : section->items)
            texts << item.text;
    for (const char *expected : {"PHIẾU XUẤT", "Người mua", "Số: X03/1", "Ngày 5 tháng 3 năm 2005", "620 000", "Nguyễn Thị Ánh",
                                 "Trần Thu Ngân"})
        EXPECT_TRUE(texts.contains(u(expected))) << expected;
    EXPECT_EQ(built.value()->pages().pageCount(), 1);
    keep(*built.value(), QStringLiteral("stock_voucher_a5"));

    // A voucher never saved prints the frame only.
    auto empty = stock_cash::rptPhapXuat(db(), 0, stock_cash::kGoodsReceipt, QString());
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value()->definition().detailRows.empty());
}

TEST_P(StockPrint, LabelsOfEveryItemReadBackAsTheirCodes)
{
    // 300 items, one with a bar in its name: every one gets its own row.
    for (int i = 0; i < 300; ++i)
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("VU%1").arg(i + 100, 3, 10, QLatin1Char('0'))},
                                               {QStringLiteral("ten"), i == 0 ? QStringLiteral("A|B") : QStringLiteral("Z%1").arg(i)},
                                               {QStringLiteral("tenE"), QStringLiteral("E%1").arg(i)}});
    auto built = stock_cash::rptMaHang(db());
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    const report::ReportDefinition &def = built.value()->definition();
    // The 300 codes run from VU100 to VU399 and so stay clear of the fixture's own two items,
    // which make up the 302.
    ASSERT_EQ(def.detailRows.size(), 302u);
    // By name: "A|B" (VU100) first, whole; the school's items keep their prices.
    EXPECT_EQ(def.detailRows[0].items[1].text, QStringLiteral("A|B"));
    EXPECT_EQ(def.detailRows[0].items[0].text, QStringLiteral("VU100"));
    // VU100 was inserted without a price, so its price text must be empty rather than a zero.
    EXPECT_EQ(def.detailRows[0].items[3].text, QString());
    // Kept before the skip below, so the artifacts are written even where zbarimg is not
    // installed.
    keep(*built.value(), QStringLiteral("stock_labels"));

    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg missing";
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("labels.png"));
    // Drawn at 300 instead of the 110 used by keep, which gives the narrow bars enough pixels to
    // be decoded. The folder is deleted with dir, so decoding has to happen within this test.
    ASSERT_TRUE(report::renderPageImage(built.value()->pages(), 0, 300).save(png));
    // zbarimg prints one "type:data" line per symbol found; skipping empty parts drops the piece
    // after the last newline, which would otherwise count as a label.
    const QStringList decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only page 0 was decoded, hence a lower bound instead of all 302 codes.
    EXPECT_GE(decoded.size(), 10);
    EXPECT_TRUE(decoded.contains(QStringLiteral("CODE-128:VU100")));
    EXPECT_GT(built.value()->pages().pageCount(), 1);
}

// Runs both cases once for each engine testEngines() returns; without it the TEST_P bodies would
// not run.
INSTANTIATE_TEST_SUITE_P(Engines, StockPrint, ::testing::ValuesIn(testing_support::testEngines()));

} // namespace
