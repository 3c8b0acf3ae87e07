// The stock voucher document: begun, its lines added, changed, moved and removed, saved by itself and reloaded as
// saved; saved again it stores nothing twice, and a draft whose earlier save was stored unheard says what differs
// and stores the choice made.

#include <vector>

#include "stock_cash/stockvoucherdocument.h"
#include "tests/stock_cash/stockfixture.h"

using testing_support::u;
namespace school = testing_support::school;
using namespace stock_cash;

namespace {

struct Line
{
    const char *item;
    double quantity;
    double price;
};

class StockVoucherDocuments : public stock_test::StockTest
{
protected:
    qlonglong headers() { return count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")); }
    qlonglong rows() { return count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")); }

    static StockLine item(const char *code, double quantity, double price)
    {
        StockLine l;
        l.itemCode = QString::fromLatin1(code);
        l.itemName = l.itemCode == QStringLiteral("VU01") ? u("Áo sơ mi") : u("Quần âu");
        l.shortName = l.itemCode == QStringLiteral("VU01") ? QStringLiteral("ASM") : QStringLiteral("QA");
        l.quantity = quantity;
        l.unitPrice = price;
        l.unitCost = price;
        return l;
    }
    // A goods receipt N03/1 of three lines: VU01 × 10, VU02 × 1 (noted), VU01 × 5.
    StockVoucherDocument typed()
    {
        StockVoucherDocument doc;
        doc.begin(db(), kGoodsReceipt);
        EXPECT_TRUE(doc.proposed());
        EXPECT_FALSE(doc.number().isEmpty());
        doc.setNumber(QStringLiteral("N03/1"));
        doc.dropProposal();
        doc.setDate(QDate(2024, 3, 4));
        doc.setDescription(u("Nhập đồng phục"));
        doc.setPartner(school::staffTeacher);
        doc.addLine(item("VU01", 1, 80000));
        doc.addLine(item("VU02", 1, 90000));
        doc.addLine(item("VU01", 1, 80000));
        doc.setQuantity(0, 10);
        doc.setQuantity(2, 5);
        doc.setNote(1, QStringLiteral("size M"));
        return doc;
    }
    core::Result<StockVoucher> save(StockVoucherDocument &doc)
    {
        auto saved = doc.save(db(), school::staffCashier);
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
        return saved;
    }
    StockVoucherDocument reloaded(qint64 id)
    {
        StockVoucherDocument doc;
        auto loaded = doc.load(db(), id);
        EXPECT_TRUE(loaded.ok() && loaded.value());
        return doc;
    }
    static void expectSame(const StockVoucherDocument &a, const StockVoucherDocument &b)
    {
        EXPECT_EQ(a.id(), b.id());
        EXPECT_EQ(a.number(), b.number());
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.description(), b.description());
        EXPECT_EQ(a.partnerCode(), b.partnerCode());
        EXPECT_EQ(a.stored().stamp.version, b.stored().stamp.version);
        ASSERT_EQ(a.lines().size(), b.lines().size());
        for (qsizetype i = 0; i < a.lines().size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.lines().at(i).id, b.lines().at(i).id);
            EXPECT_GT(a.lines().at(i).id, 0);
            EXPECT_EQ(a.lines().at(i).itemCode, b.lines().at(i).itemCode);
            EXPECT_EQ(a.lines().at(i).quantity, b.lines().at(i).quantity);
            EXPECT_EQ(a.lines().at(i).unitPrice, b.lines().at(i).unitPrice);
            EXPECT_EQ(a.lines().at(i).note, b.lines().at(i).note);
        }
    }
    static void expectLines(const StockVoucherDocument &doc, const std::vector<Line> &lines)
    {
        ASSERT_EQ(doc.lines().size(), qsizetype(lines.size()));
        int i = 0;
        for (const Line &l : lines) {
            SCOPED_TRACE(i);
            EXPECT_EQ(doc.lines().at(i).itemCode, QString::fromLatin1(l.item));
            EXPECT_EQ(doc.lines().at(i).quantity, l.quantity);
            EXPECT_EQ(doc.lines().at(i).unitPrice, l.price);
            ++i;
        }
    }
};

// A saved voucher loaded and edited each way is saved as one record: the reload reads the lines in their order with
// their edits, removed lines' rows gone, and saving it again stores nothing twice. Every line removed, it goes.
TEST_P(StockVoucherDocuments, EachEditOfALoadedVoucherIsWhatAReloadReads)
{
    const struct
    {
        const char *name;
        void (*edit)(StockVoucherDocument &);
        std::vector<Line> lines;
    } cases[] = {
        {"nothing edited", [](StockVoucherDocument &) {},
         {{"VU01", 10, 80000}, {"VU02", 1, 90000}, {"VU01", 5, 80000}}},
        {"a quantity and a price",
         [](StockVoucherDocument &d) {
             d.setQuantity(1, 7);
             d.setPrice(1, 95000);
         },
         {{"VU01", 10, 80000}, {"VU02", 7, 95000}, {"VU01", 5, 80000}}},
        {"the last line moved up", [](StockVoucherDocument &d) { EXPECT_TRUE(d.moveLine(2, -1)); },
         {{"VU01", 10, 80000}, {"VU01", 5, 80000}, {"VU02", 1, 90000}}},
        {"the first line removed and one added",
         [](StockVoucherDocument &d) {
             EXPECT_TRUE(d.removeLine(0));
             d.addLine(item("VU02", 3, 90000));
         },
         {{"VU02", 1, 90000}, {"VU01", 5, 80000}, {"VU02", 3, 90000}}},
        {"edits outside the lines", [](StockVoucherDocument &d) {
             EXPECT_FALSE(d.moveLine(0, -1));
             EXPECT_FALSE(d.removeLine(3));
             d.setQuantity(-1, 4);
         },
         {{"VU01", 10, 80000}, {"VU02", 1, 90000}, {"VU01", 5, 80000}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvCT_NhapXuat")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuNhapXuat")).ok());
        StockVoucherDocument doc = typed();
        const QString firstKey = doc.draftKey();
        ASSERT_TRUE(save(doc).ok());
        ASSERT_GT(doc.id(), 0);
        EXPECT_NE(doc.draftKey(), firstKey);
        expectSame(reloaded(doc.id()), doc);

        StockVoucherDocument loaded = reloaded(doc.id());
        c.edit(loaded);
        ASSERT_TRUE(save(loaded).ok());
        EXPECT_EQ(loaded.id(), doc.id());
        EXPECT_TRUE(loaded.removedLineIds().isEmpty());
        const StockVoucherDocument read = reloaded(doc.id());
        expectSame(read, loaded);
        expectLines(read, c.lines);
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(rows(), qlonglong(c.lines.size()));

        // Saved again as it is: the same record, its rows as they were.
        const QString key = loaded.draftKey();
        ASSERT_TRUE(save(loaded).ok());
        EXPECT_NE(loaded.draftKey(), key);
        expectSame(reloaded(doc.id()), loaded);
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(rows(), qlonglong(c.lines.size()));
    }

    // Every line removed: the save deletes the voucher and the document is a new one.
    StockVoucherDocument all = reloaded(count(QStringLiteral("SELECT MAX(ID) FROM kvPhieuNhapXuat")));
    while (all.removeLine(0)) {
    }
    ASSERT_TRUE(save(all).ok());
    EXPECT_EQ(all.id(), 0);
    EXPECT_TRUE(all.number().isEmpty());
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(rows(), 0);
}

// The first save's answer was lost (a copy of the document saved it): saving the same draft stores nothing twice;
// the draft changed since says what differs and writes nothing, then the stored voucher is kept or the change saved.
TEST_P(StockVoucherDocuments, ADraftSavedAgainStoresNothingTwiceAndReportsWhatChanged)
{
    const struct
    {
        const char *name;
        bool changeLine;
        bool takeDifference;
        double quantity;
    } cases[] = {
        {"the same draft", false, false, 10},
        {"a changed line, the stored voucher kept", true, false, 10},
        {"a changed line, the difference saved", true, true, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvCT_NhapXuat")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuNhapXuat")).ok());
        StockVoucherDocument doc = typed();
        StockVoucherDocument lost = doc;
        ASSERT_TRUE(save(lost).ok());
        if (c.changeLine)
            doc.setQuantity(0, 4);
        const QString key = doc.draftKey();
        auto again = save(doc);
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(again.value().storedBefore);
        EXPECT_EQ(again.value().storedDraftId, lost.id());
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(rows(), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT MAX(soluong) FROM kvCT_NhapXuat")), 10);
        if (!c.changeLine) {
            // The document is the stored voucher, under a key of its own.
            EXPECT_FALSE(again.value().storedDiffers());
            EXPECT_EQ(again.value().id, lost.id());
            EXPECT_NE(doc.draftKey(), key);
            expectSame(reloaded(lost.id()), doc);
            continue;
        }
        ASSERT_TRUE(again.value().storedDiffers());
        ASSERT_FALSE(again.value().differences.isEmpty());
        EXPECT_EQ(again.value().differences.first().what, u("Dòng 1"));
        // Nothing changed in the document until the choice.
        EXPECT_EQ(doc.id(), 0);
        EXPECT_EQ(doc.draftKey(), key);
        if (c.takeDifference) {
            auto stored = loadStockVoucher(db(), again.value().storedDraftId);
            ASSERT_TRUE(stored.ok());
            doc.takeDifference(stored.value());
            EXPECT_EQ(doc.id(), lost.id());
            EXPECT_NE(doc.draftKey(), key);
            auto changed = save(doc);
            ASSERT_TRUE(changed.ok());
            EXPECT_FALSE(changed.value().storedBefore);
        } else {
            auto kept = doc.load(db(), again.value().storedDraftId);
            ASSERT_TRUE(kept.ok() && kept.value());
        }
        EXPECT_EQ(doc.lines().first().quantity, c.quantity);
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(rows(), 3);
        expectSame(reloaded(lost.id()), doc);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockVoucherDocuments, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
