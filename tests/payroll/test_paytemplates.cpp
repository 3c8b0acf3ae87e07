#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "payroll/paytemplates.h"
#include "tests/support/testdb.h"

using payroll::TemplateRow;

namespace {

TemplateRow row(const char *maCot, const char *formula = "", qint64 id = 0)
{
    TemplateRow r;
    r.id = id;
    r.maCot = QString::fromLatin1(maCot);
    r.congthuc = QString::fromLatin1(formula);
    return r;
}

class PayTemplates : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    QStringList codes(const QString &maBL)
    {
        QStringList list;
        auto rows = payroll::loadTemplate(db(), maBL);
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const TemplateRow &r : rows.value())
                list << r.maCot;
        return list;
    }
    int count(const QString &sql) { return db().scalar(sql).value().toInt(); }
    // A save over the template as it is stored now, as one editor alone saves it.
    core::Result<QList<TemplateRow>> save(const QString &maBL, const QList<TemplateRow> &rows)
    {
        auto loaded = payroll::loadTemplate(db(), maBL);
        EXPECT_TRUE(loaded.ok());
        return payroll::SaveBangLuongCT(db(), maBL, rows, loaded.valueOr({}), QStringLiteral("2010001"));
    }
    static QList<qint64> ids(const QList<TemplateRow> &rows)
    {
        QList<qint64> list;
        for (const TemplateRow &r : rows)
            list << r.id;
        return list;
    }
    void savedMonth(const char *loai, const char *maBL)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kvLuongThang (mahs, nam, thang, loai, maBL, SoTien)"
                                             " VALUES ('1010001', 2025, 3, :l, :b, 100)"),
                              {{QStringLiteral(":l"), QString::fromLatin1(loai)}, {QStringLiteral(":b"), QString::fromLatin1(maBL)}})
                        .ok());
    }
    std::unique_ptr<testing_support::TestDatabase> t;
};

TEST_P(PayTemplates, SaveChecksEveryFormulaFirstThenWritesInOrder)
{
    const QString lm = QStringLiteral("LM01");
    // Row 2 refers to a code the template lacks: nothing is written.
    auto refused = save(lm, {row("LL01"), row("LL02", "[01]+[09]")});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, QString::fromUtf8("Công thức dòng 2 chưa hợp lệ"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong")), 0);

    auto saved = save(lm, {row("LL01"), row(""), row("LL02", "[01]*2"), row("CH01")});
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_EQ(saved.value().size(), 4);
    EXPECT_EQ(saved.value().at(1).id, 0); // a new row without an item is not stored
    EXPECT_EQ(codes(lm), QStringList({QStringLiteral("LL01"), QStringLiteral("LL02"), QStringLiteral("CH01")}));

    // Moved rows and saved again: the order follows; ids are kept, no duplicate rows.
    const QList<qint64> first = ids(saved.value());
    auto again = save(lm, {row("CH01", "", first[3]), row("LL01", "", first[0]), row("LL02", "[01]*2", first[2])});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(ids(again.value()), QList<qint64>({first[3], first[0], first[2]}));
    EXPECT_EQ(codes(lm), QStringList({QStringLiteral("CH01"), QStringLiteral("LL01"), QStringLiteral("LL02")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong")), 3);

    // The same item twice is refused.
    EXPECT_FALSE(save(lm, {row("LL01"), row("LL01")}).ok());
    // A note with a character no column holds is refused before anything is written.
    TemplateRow noted = row("LL01", "", first[0]);
    noted.ghichu = QStringLiteral("a") + QChar(0);
    auto bad = save(lm, {noted});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, QString::fromUtf8("Thông tin <<Ghi Chú>> tại dòng: 1 có ký tự không hợp lệ (U+0000)."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong")), 3);
}

TEST_P(PayTemplates, ChangingOrClearingAStoredItemLeavesNoGhostRow)
{
    const QString lm = QStringLiteral("LM01");
    auto saved = save(lm, {row("LL01"), row("LL02")});
    ASSERT_TRUE(saved.ok());
    const qint64 second = saved.value().at(1).id;

    // LL02's row now holds LL03: the old column is gone.
    auto changed = save(lm, {row("LL01", "", saved.value().at(0).id), row("LL03", "", second)});
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(codes(lm), QStringList({QStringLiteral("LL01"), QStringLiteral("LL03")}));

    // Clearing LL03 deletes it; clearing LL01, which a saved month uses, is refused and nothing changes.
    const qint64 third = changed.value().at(1).id;
    savedMonth("LL01", "LM01");
    auto refused = save(lm, {row("", "", changed.value().at(0).id), row("", "", third)});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("3/2025")));
    EXPECT_EQ(codes(lm), QStringList({QStringLiteral("LL01"), QStringLiteral("LL03")}));
    ASSERT_TRUE(save(lm, {row("LL01", "", changed.value().at(0).id), row("", "", third)}).ok());
    EXPECT_EQ(codes(lm), QStringList({QStringLiteral("LL01")}));
}

TEST_P(PayTemplates, AUsedItemLeavesTheTemplateNeitherClearedNorReplaced)
{
    const QString lm = QStringLiteral("LM01");
    // Rows: LL01 (used by a saved month), LL02 (unused). Each case starts from that template.
    const struct
    {
        const char *first;  // the item given to LL01's row
        const char *second; // the item given to LL02's row
        bool refusedRow1;   // refused, naming row 1
        const char *after;  // the template's items afterwards
    } cases[] = {
        {"LL05", "LL02", true, "LL01 LL02"},  // another item on the used row
        {"", "LL02", true, "LL01 LL02"},      // the used row cleared
        {"LL02", "LL01", false, "LL02 LL01"}, // the two swapped: LL01 stays in the template
        {"LL01", "LL05", false, "LL01 LL05"}, // the unused row takes another item
        {"LL01", "", false, "LL01"},          // the unused row cleared
    };
    savedMonth("LL01", "LM01");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvCachTinhLuong")).ok());
        auto saved = save(lm, {row("LL01"), row("LL02")});
        ASSERT_TRUE(saved.ok());
        auto changed = save(lm, {row(c.first, "", saved.value().at(0).id), row(c.second, "", saved.value().at(1).id)});
        EXPECT_EQ(!changed.ok(), c.refusedRow1);
        if (!changed.ok()) {
            EXPECT_EQ(changed.error().code, 1);
            EXPECT_EQ(changed.error().message, QString::fromUtf8("Cột này đã định nghĩa lương tháng 3/2025\nnên không xóa được"));
        }
        EXPECT_EQ(codes(lm).join(QLatin1Char(' ')), QString::fromLatin1(c.after));
    }
}

// A paste replaces the target's rows as the editor read them: a row another workstation changed or added since
// keeps the target whole, and the refusal names the template and the item.
TEST_P(PayTemplates, APasteOverATemplateChangedSinceItWasReadReplacesNothing)
{
    ASSERT_TRUE(save(QStringLiteral("LM01"), {row("LL01"), row("LL02", "[01]/2")}).ok());
    ASSERT_TRUE(save(QStringLiteral("LM02"), {row("LL09")}).ok());
    struct Case
    {
        const char *name;
        QList<TemplateRow> (*other)(const QList<TemplateRow> &stored);
    };
    const Case cases[] = {
        {"a row changed", [](const QList<TemplateRow> &stored) {
             QList<TemplateRow> rows = stored;
             rows[0].congthuc = QStringLiteral("1000");
             return rows;
         }},
        {"a row added", [](const QList<TemplateRow> &stored) { return stored + QList<TemplateRow> {row("LL10")}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TemplateRow> read = payroll::loadTemplate(db(), QStringLiteral("LM02")).value();
        ASSERT_TRUE(save(QStringLiteral("LM02"), c.other(read)).ok());
        const QStringList after = codes(QStringLiteral("LM02"));
        auto pasted = payroll::pasteTemplate(db(), QStringLiteral("LM01"), QStringLiteral("LM02"), read);
        ASSERT_FALSE(pasted.ok());
        EXPECT_EQ(pasted.error().kind, core::ErrorKind::Changed);
        EXPECT_TRUE(pasted.error().message.startsWith(QStringLiteral("Bảng lương LM02, cột ")))
            << pasted.error().message.toStdString();
        EXPECT_TRUE(pasted.error().message.endsWith(QStringLiteral("nên chưa xoá gì.")));
        EXPECT_EQ(codes(QStringLiteral("LM02")), after);
    }
    EXPECT_TRUE(payroll::pasteTemplate(db(), QStringLiteral("LM01"), QStringLiteral("LM02"),
                                       payroll::loadTemplate(db(), QStringLiteral("LM02")).value())
                    .value());
    EXPECT_EQ(codes(QStringLiteral("LM02")), codes(QStringLiteral("LM01")));
}

TEST_P(PayTemplates, DeleteAndPasteRespectSavedMonths)
{
    ASSERT_TRUE(save(QStringLiteral("LM01"), {row("LL01"), row("LL02", "[01]/2")}).ok());
    ASSERT_TRUE(save(QStringLiteral("LM02"), {row("LL09")}).ok());

    // Paste onto itself, or with no source, changes nothing.
    EXPECT_FALSE(payroll::pasteTemplate(db(), QStringLiteral("LM01"), QStringLiteral("LM01"), payroll::loadTemplate(db(), QStringLiteral("LM01")).value()).value());
    EXPECT_FALSE(payroll::pasteTemplate(db(), QString(), QStringLiteral("LM02"), payroll::loadTemplate(db(), QStringLiteral("LM02")).value()).value());
    EXPECT_EQ(codes(QStringLiteral("LM01")).size(), 2);

    EXPECT_TRUE(payroll::pasteTemplate(db(), QStringLiteral("LM01"), QStringLiteral("LM02"), payroll::loadTemplate(db(), QStringLiteral("LM02")).value()).value());
    EXPECT_EQ(codes(QStringLiteral("LM02")), codes(QStringLiteral("LM01")));
    auto copied = payroll::loadTemplate(db(), QStringLiteral("LM02"));
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied.value().at(1).congthuc, QStringLiteral("[01]/2"));

    // A template that saved months use is neither replaced nor cleared.
    savedMonth("LL01", "LM02");
    EXPECT_FALSE(payroll::pasteTemplate(db(), QStringLiteral("LM01"), QStringLiteral("LM02"), payroll::loadTemplate(db(), QStringLiteral("LM02")).value()).value());
    EXPECT_FALSE(payroll::XoaCongThucTinhluong(db(), QStringLiteral("LM02"), payroll::loadTemplate(db(), QStringLiteral("LM02")).value()).value());
    EXPECT_EQ(codes(QStringLiteral("LM02")).size(), 2);

    auto lm01 = payroll::loadTemplate(db(), QStringLiteral("LM01"));
    ASSERT_TRUE(lm01.ok());
    ASSERT_EQ(lm01.value().size(), 2);
    const core::Status used = payroll::deleteTemplateItem(db(), QStringLiteral("LM01"), lm01.value().at(0));
    ASSERT_FALSE(used.ok());
    EXPECT_EQ(used.error().message, QString::fromUtf8("Cột này đã định nghĩa lương tháng 3/2025\nnên không xóa được"));
    EXPECT_TRUE(payroll::deleteTemplateItem(db(), QStringLiteral("LM01"), lm01.value().at(1)).ok());
    EXPECT_EQ(codes(QStringLiteral("LM01")), QStringList({QStringLiteral("LL01")}));
}

TEST_P(PayTemplates, TwoEditorsOfOneTemplateKeepDifferentRowsAndRefuseARowBothChanged)
{
    const core::ClockOverride clock(QDateTime(QDate(2025, 4, 2), QTime(8, 30, 0)), core::ClockMode::Stands);
    const QString lm = QStringLiteral("LM01");
    ASSERT_TRUE(save(lm, {row("LL01"), row("LL02"), row("LL03", "[01]+[02]")}).ok());
    auto read = payroll::loadTemplate(db(), lm);
    ASSERT_TRUE(read.ok());
    QList<TemplateRow> a = read.value();
    QList<TemplateRow> b = read.value();
    const QList<TemplateRow> readA = a;
    const QList<TemplateRow> readB = b;

    // Different rows: both kept; only the row changed is written.
    a[0].ghichu = QStringLiteral("a");
    b[1].ghichu = QStringLiteral("b");
    auto savedA = payroll::SaveBangLuongCT(db(), lm, a, readA, QStringLiteral("2010001"));
    ASSERT_TRUE(savedA.ok()) << savedA.error().message.toStdString();
    auto savedB = payroll::SaveBangLuongCT(db(), lm, b, readB, QStringLiteral("2010002"));
    ASSERT_TRUE(savedB.ok()) << savedB.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE Ghichu IN ('a', 'b')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM kvCachTinhLuong WHERE MaCot = 'LL03'")),
              read.value().at(2).stamp.version);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE nguoisua = '2010002' AND MaCot = 'LL02'")), 1);

    // One row on both: the later save is refused whole, naming who and when.
    a[2].congthuc = QStringLiteral("[01]*2");
    b[1].ghichu = QStringLiteral("b1");   // its own row: written in the save, gone with its refusal
    b[2].ghichu = QStringLiteral("b2");
    ASSERT_TRUE(payroll::SaveBangLuongCT(db(), lm, a, savedA.value(), QStringLiteral("2010001")).ok());
    auto refused = payroll::SaveBangLuongCT(db(), lm, b, savedB.value(), QStringLiteral("2010002"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message,
              QString::fromUtf8("Bảng lương LM01, cột LL03 đã được 2010001 sửa lúc 08:30:00 02/04/2025 sau khi máy này đọc dữ"
                                " liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE Ghichu = 'b1'")), 0);

    // A row changed on one is not deleted on the other; a row deleted on one refuses the other's save of it.
    auto fresh = payroll::loadTemplate(db(), lm);
    ASSERT_TRUE(fresh.ok());
    QList<TemplateRow> e = fresh.value();
    e[2].ghichu = QStringLiteral("e");
    ASSERT_TRUE(payroll::SaveBangLuongCT(db(), lm, e, fresh.value(), QStringLiteral("2010001")).ok());
    const core::Status kept = payroll::deleteTemplateItem(db(), lm, fresh.value().at(2));
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE MaCot = 'LL03'")), 1);
    fresh = payroll::loadTemplate(db(), lm);
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(payroll::deleteTemplateItem(db(), lm, fresh.value().at(2)).ok());
    QList<TemplateRow> c = fresh.value();
    c[2].ghichu = QStringLiteral("c");
    auto deleted = payroll::SaveBangLuongCT(db(), lm, c, fresh.value(), QStringLiteral("2010002"));
    ASSERT_FALSE(deleted.ok());
    EXPECT_TRUE(deleted.error().message.contains(QString::fromUtf8("đã bị xoá trên máy khác"))) << deleted.error().message.toStdString();
    // An item added on one refuses the other's adding it.
    c = fresh.value();
    c[2] = row("LL04");
    QList<TemplateRow> d = c;
    ASSERT_TRUE(payroll::SaveBangLuongCT(db(), lm, c, fresh.value(), QStringLiteral("2010001")).ok());
    auto added = payroll::SaveBangLuongCT(db(), lm, d, fresh.value(), QStringLiteral("2010002"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE MaCot = 'LL04'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayTemplates, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
