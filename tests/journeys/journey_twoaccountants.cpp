// Two accountants on two workstations over one database: the month's pay sheet and the pay template loaded on
// both. Different cells of one staff row, or different rows of the template, changed on each are both kept; the
// same cell changed on each is stored from the first save, and the later save is refused with who and when,
// keeps what was typed, and shows the stored values once the user asks to read them again.

#include <QScrollBar>
#include <QTableView>

#include "core/numberformat.h"
#include "core/rowguard.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_Thang.h"
#include "payroll/ui/Luong_congthuc.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kPassword = QStringLiteral("Ke@Toan2026");
const QString kFirst = QStringLiteral("2010001");
const QString kSecond = QStringLiteral("2010002");

class TwoAccountants : public JourneyTest
{
protected:
    void prepare(core::Database &) override
    {
        prepareAccount(QStringLiteral("KETOAN"), kPassword,
                       {QStringLiteral("luong_thang"), QStringLiteral("luong_congthuc")});
    }
    void SetUp() override
    {
        JourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        m_other = addWorkstation(QStringLiteral("KETOAN"), kPassword);
        ASSERT_FALSE(HasFatalFailure());
        useWorkstation(0);
    }

    QString itemName(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :c"), {{QStringLiteral(":c"), code}})
            .toString()
            .trimmed();
    }
    QString staffName(const QString &code)
    {
        return scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), code}})
            .toString()
            .trimmed();
    }

    // The month's sheet of the finance office on the workstation, under the demo school's template.
    payroll::Luong_Thang *openSheet(int workstation)
    {
        useWorkstation(workstation);
        clickNode(QStringLiteral("gv201"));
        clickRibbon(QStringLiteral("luong_thang"));
        EXPECT_TRUE(waited("the pay sheet", [this] { return activeFormAs<payroll::Luong_Thang>() != nullptr; }))
            << messageLog();
        auto *sheet = activeFormAs<payroll::Luong_Thang>();
        if (!sheet)
            return nullptr;
        auto *tpl = sheet->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
        if (tpl->SelectedKey() != QLatin1String("LM01")) {
            EXPECT_TRUE(pickComboText(tpl, itemName(QStringLiteral("LM01"))));
        }
        EXPECT_EQ(tpl->SelectedKey(), QStringLiteral("LM01"));
        clickFormTool(QStringLiteral("refresh"));
        EXPECT_GT(sheet->grid().FindRow(kSecond), 1) << messageLog();
        return sheet;
    }
    // Drags the sheet's scroll bar until the cell shows whole, then types into it.
    void typeInItem(payroll::Luong_Thang *sheet, const QString &mahs, const char *item, const QString &text)
    {
        grid::Sheet *g = &sheet->grid();
        const int row = g->FindRow(mahs);
        const int col = g->ColumnIndex(QString::fromLatin1(item));
        ASSERT_TRUE(row > 1 && col > 0);
        QTableView *view = g->view();
        QScrollBar *bar = view->horizontalScrollBar();
        const QRect port(view->viewport()->mapTo(g, QPoint(0, 0)), view->viewport()->size());
        scrollUntil(bar, [&] { return port.contains(g->CellRect(row, col).center()); });
        typeInCell(g, row, col, text);
    }
    QString shown(payroll::Luong_Thang *sheet, const QString &mahs, const char *item)
    {
        const grid::Sheet &g = sheet->grid();
        return g.CellText(g.FindRow(mahs), g.ColumnIndex(QString::fromLatin1(item)));
    }
    double stored(const QString &mahs, const char *item)
    {
        return scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND loai = :l AND thang = 11"
                                     " AND nam = 2026"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), QString::fromLatin1(item)}})
            .toDouble();
    }

    // The template editor on the workstation, showing the demo school's template.
    payroll::Luong_congthuc *openTemplate(int workstation)
    {
        useWorkstation(workstation);
        clickRibbon(QStringLiteral("luong_congthuc"));
        EXPECT_TRUE(
            waited("the template editor", [this] { return activeFormAs<payroll::Luong_congthuc>() != nullptr; }))
            << messageLog();
        auto *editor = activeFormAs<payroll::Luong_congthuc>();
        if (!editor)
            return nullptr;
        auto *tpl = editor->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
        if (tpl->SelectedKey() != QLatin1String("LM01")) {
            EXPECT_TRUE(pickComboText(tpl, itemName(QStringLiteral("LM01"))));
        }
        EXPECT_EQ(editor->grid().Rows(), 5) << messageLog();
        return editor;
    }
    QString storedNote(const char *item)
    {
        return scalar(QStringLiteral("SELECT Ghichu FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND MaCot = :c"),
                      {{QStringLiteral(":c"), QString::fromLatin1(item)}})
            .toString();
    }

    int m_other = 0;
};

TEST_P(TwoAccountants, OnePaySheetOnTwoWorkstations)
{
    payroll::Luong_Thang *mine = openSheet(0);
    payroll::Luong_Thang *theirs = openSheet(m_other);
    ASSERT_TRUE(mine && theirs);

    // Different items of one staff member's row: both kept, and the computed items over both.
    useWorkstation(0);
    typeInItem(mine, kFirst, "LL01", QStringLiteral("7000000"));
    useWorkstation(m_other);
    typeInItem(theirs, kFirst, "LL02", QStringLiteral("1500000"));
    useWorkstation(0);
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    useWorkstation(m_other);
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL01"), 7000000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL02"), 1500000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL03"), 8500000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL05"), 8500000 - 735000);
    // The later save shows the row as stored, the other accountant's amount included.
    EXPECT_EQ(shown(theirs, kFirst, "LL01"), QStringLiteral("7000000"));
    EXPECT_EQ(shown(theirs, kFirst, "LL05"), core::generalNumber(8500000 - 735000));

    // Saved once, a workstation saves again over its own save.
    useWorkstation(0);
    typeInItem(mine, kFirst, "LL01", QStringLiteral("7100000"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL01"), 7100000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL02"), 1500000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL03"), 8600000);

    // The same item of one row on both: the first save is stored, the later one refused with who and when.
    typeInItem(mine, kSecond, "LL02", QStringLiteral("600000"));
    useWorkstation(m_other);
    typeInItem(theirs, kSecond, "LL02", QStringLiteral("900000"));
    typeInItem(theirs, kFirst, "LL02", QStringLiteral("1600000"));
    useWorkstation(0);
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    useWorkstation(m_other);
    const QString what = u("Lương tháng 11/2026 của %1, khoản %2")
                             .arg(staffName(kSecond),
                                  itemName(QStringLiteral("LL02")));
    auto refused = answerBox(changedByText(what, QStringLiteral("ADMIN")), u("Đồng ý"));
    auto reload = answerBox(core::reloadQuestion(), u("Không"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    ASSERT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_EQ(messages().shown().at(0).text, changedByText(what, QStringLiteral("ADMIN")));
    EXPECT_EQ(messages().shown().at(1).text, core::reloadQuestion());
    // Nothing of that save is stored, and what was typed stays.
    EXPECT_DOUBLE_EQ(stored(kSecond, "LL02"), 600000);
    EXPECT_DOUBLE_EQ(stored(kFirst, "LL02"), 1500000);
    EXPECT_EQ(shown(theirs, kSecond, "LL02"), QStringLiteral("900000"));
    EXPECT_EQ(shown(theirs, kFirst, "LL02"), QStringLiteral("1600000"));
    // Asked again and answered yes: the sheet shows what is stored.
    messages().clear();
    refused = answerBox(changedByText(what, QStringLiteral("ADMIN")), u("Đồng ý"));
    reload = answerBox(core::reloadQuestion(), u("Có"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    EXPECT_EQ(shown(theirs, kSecond, "LL02"), QStringLiteral("600000"));
    EXPECT_EQ(shown(theirs, kFirst, "LL02"), QStringLiteral("1500000"));
    EXPECT_EQ(shown(theirs, kFirst, "LL01"), QStringLiteral("7100000"));
    EXPECT_DOUBLE_EQ(stored(kSecond, "LL02"), 600000);
}

TEST_P(TwoAccountants, OnePayTemplateOnTwoWorkstations)
{
    payroll::Luong_congthuc *mine = openTemplate(0);
    payroll::Luong_congthuc *theirs = openTemplate(m_other);
    ASSERT_TRUE(mine && theirs);
    constexpr int note = payroll::tplcol::GhiChu;

    // Different rows: both kept.
    useWorkstation(0);
    typeInCell(&mine->grid(), 1, note, u("cơ bản"));
    useWorkstation(m_other);
    typeInCell(&theirs->grid(), 2, note, u("phụ cấp"));
    useWorkstation(0);
    messages().clear();
    clickFormTool(QStringLiteral("luu"));
    useWorkstation(m_other);
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(storedNote("LL01"), u("cơ bản"));
    EXPECT_EQ(storedNote("LL02"), u("phụ cấp"));

    // Saved once, a workstation saves again over its own save.
    typeInCell(&theirs->grid(), 2, note, u("phụ cấp tháng"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(storedNote("LL02"), u("phụ cấp tháng"));

    // The same row on both: the first save is stored, the later one refused.
    useWorkstation(0);
    typeInCell(&mine->grid(), 3, note, u("tổng"));
    useWorkstation(m_other);
    typeInCell(&theirs->grid(), 3, note, u("cộng"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    useWorkstation(0);
    const QString what = u("Bảng lương %1, cột %2")
                             .arg(itemName(QStringLiteral("LM01")),
                                  itemName(QStringLiteral("LL03")));
    auto refused = answerBox(changedByText(what, QStringLiteral("KETOAN")), u("Đồng ý"));
    auto reload = answerBox(core::reloadQuestion(), u("Không"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    ASSERT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_EQ(messages().shown().at(0).text, changedByText(what, QStringLiteral("KETOAN")));
    EXPECT_EQ(messages().shown().at(1).text, core::reloadQuestion());
    EXPECT_EQ(storedNote("LL03"), u("cộng"));
    EXPECT_EQ(mine->grid().CellText(3, note), u("tổng"));
    messages().clear();
    refused = answerBox(changedByText(what, QStringLiteral("KETOAN")), u("Đồng ý"));
    reload = answerBox(core::reloadQuestion(), u("Có"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    EXPECT_EQ(mine->grid().CellText(3, note), u("cộng"));
    EXPECT_EQ(mine->grid().CellText(2, note), u("phụ cấp tháng"));
    EXPECT_EQ(storedNote("LL01"), u("cơ bản"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoAccountants, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
