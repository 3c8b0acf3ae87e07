// The pay template as the accountant edits it: a code typed into the item list that the catalogue does not
// have is refused and changes no row, one it has chooses its item; a formula that cannot be computed with every
// item at 5 is refused by "Kiểm tra công thức" and by "Lưu bảng lương".

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_congthuc.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

namespace tplcol = payroll::tplcol;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class PayTemplate : public JourneyTest
{
protected:
    // The demo school's template open in the editor.
    payroll::Luong_congthuc *openTemplate()
    {
        clickNode(QStringLiteral("gv201"));
        clickRibbon(QStringLiteral("luong_congthuc"));
        if (!waitFor([this] { return activeFormAs<payroll::Luong_congthuc>() != nullptr; }))
            return nullptr;
        auto *form = activeFormAs<payroll::Luong_congthuc>();
        if (form->templateCode() != QLatin1String("LM01")) {
            EXPECT_TRUE(pickComboText(&form->templateCombo(), u("Bảng lương cán bộ, giảng viên")));
        }
        EXPECT_EQ(form->templateCode(), QStringLiteral("LM01"));
        EXPECT_TRUE(waitFor([form] { return form->grid().Rows() == 5; })) << messageLog();
        return form;
    }

    QStringList storedItems()
    {
        auto rows = db().query(QStringLiteral("SELECT MaCot FROM kvCachTinhLuong WHERE MaBL = 'LM01' ORDER BY stt"));
        QStringList codes;
        for (int i = 0; rows.ok() && i < rows.value().size(); ++i)
            codes << rows.value().text(i, QStringLiteral("MaCot"));
        return codes;
    }

    // The item list over the row's "Tên cột" cell, opened with F2, the text typed into it and Return.
    void typeIntoItemList(payroll::Luong_congthuc *form, int row, const QString &text)
    {
        clickCell(&form->grid(), row, tplcol::Ten);
        key(form->grid().view(), Qt::Key_F2);
        auto *list = form->findChild<grid::TxCombo *>(QStringLiteral("cboLoai"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waited("the item list open", [list] { return list->view()->isVisible(); }));
        QWidget *target = keyTarget();
        ASSERT_NE(target, nullptr);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        settle();
    }

    // The catalogue of pay items ("Danh mục khoản lương"): the pay items' kind chosen, the row copied from a
    // workbook pasted with "Cập nhật từ excel", "Lưu", "Xong".
    void addPayItem(const QString &row)
    {
        clickRibbon(QStringLiteral("luong_dn"));
        records::udeTieuThuc *catalogue = nullptr;
        ASSERT_TRUE(waited("the catalogue of pay items", [&catalogue] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<records::udeTieuThuc *>(w); c && c->isVisible())
                    catalogue = c;
            return catalogue != nullptr;
        })) << messageLog();
        ASSERT_TRUE(pickComboText(&catalogue->kindCombo(), QStringLiteral("LL")));
        ASSERT_EQ(catalogue->currentKind(), QStringLiteral("LL"));
        const int before = catalogue->grid().Rows();
        QGuiApplication::clipboard()->setText(row + QLatin1Char('\n'));
        click(catalogue->button(records::udeTieuThuc::Paste));
        ASSERT_EQ(catalogue->grid().Rows(), before + 1);
        messages().clear();
        clickButton(catalogue, u("Lưu"));
        EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
        // "Xong" may delete the window as it closes.
        const QPointer<records::udeTieuThuc> closing(catalogue);
        clickButton(catalogue, u("Xong"));
        EXPECT_TRUE(waited("the catalogue to close", [closing] { return !closing || !closing->isVisible(); }));
    }
};

TEST_P(PayTemplate, ATypedItemCodeIsChosenOrRefused)
{
    payroll::Luong_congthuc *form = openTemplate();
    ASSERT_NE(form, nullptr) << messageLog();
    grid::Sheet &rows = form->grid();
    clickCell(&rows, 5, tplcol::Ten);
    clickFormTool(QStringLiteral("chen"));
    ASSERT_EQ(rows.Rows(), 6);
    const int fresh = 5;
    ASSERT_TRUE(rows.CellText(fresh, tplcol::Ten).isEmpty());

    // A code the catalogue does not have: refused, the new row stays empty and the others as they were.
    messages().clear();
    const QString missing = u("Không có khoản lương 06 trong danh mục");
    auto refused = answerBox(missing, u("Đồng ý"));
    typeIntoItemList(form, fresh, QStringLiteral("06"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(rows.CellText(fresh, tplcol::Ten).isEmpty()) << rows.CellText(fresh, tplcol::Ten).toStdString();
    EXPECT_TRUE(rows.CellText(fresh, tplcol::MaSo).isEmpty()) << rows.CellText(fresh, tplcol::MaSo).toStdString();
    snap(QStringLiteral("paytemplate_code_refused"));

    // Typed over a stored row the same: the row keeps its item.
    messages().clear();
    refused = answerBox(missing, u("Đồng ý"));
    typeIntoItemList(form, 2, QStringLiteral("06"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_EQ(rows.CellText(2, tplcol::MaSo), QStringLiteral("02"));
    EXPECT_EQ(rows.CellText(2, tplcol::Ten), u("Phụ cấp"));

    // The item added to the catalogue of pay items, pasted there from a workbook's row and saved.
    addPayItem(QStringLiteral("LL06\t") + u("Phụ cấp độc hại") + QStringLiteral("\t### ### ###"));
    ASSERT_EQ(scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'LL06'")).toString(), u("Phụ cấp độc hại"));
    ASSERT_EQ(activeForm(), form);

    // A code the catalogue has: its item.
    messages().clear();
    typeIntoItemList(form, fresh, QStringLiteral("06"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(rows.CellText(fresh, tplcol::MaSo), QStringLiteral("06"));
    EXPECT_EQ(rows.CellText(fresh, tplcol::Ten), u("Phụ cấp độc hại"));
    clickFormTool(QStringLiteral("luu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(storedItems(), (QStringList { u("LL01"), u("LL02"), u("LL03"), u("LL04"), u("LL06"), u("LL05") }));
}

TEST_P(PayTemplate, AFormulaThatCannotBeComputedIsRefused)
{
    payroll::Luong_congthuc *form = openTemplate();
    ASSERT_NE(form, nullptr) << messageLog();
    grid::Sheet &rows = form->grid();
    const QString stored
        = scalar(QStringLiteral("SELECT congthuc FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND MaCot = 'LL04'"))
              .toString();
    const struct
    {
        const char *formula;
        bool valid;
    } cases[] = {
        { "[01]/([02]-[02])", false }, // a division by zero
        { "0/([01]-[02])", false },    // not a number
        { "[01]*105/1000", true },
        { "[01]/([02]-4)", true },     // computes with every item at 5
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        typeInCell(&rows, 4, tplcol::CongThuc, QString::fromLatin1(c.formula));
        ASSERT_EQ(rows.CellText(4, tplcol::CongThuc), QString::fromLatin1(c.formula));
        messages().clear();
        const QString invalid = u("Công thức dòng 4 chưa hợp lệ");
        const auto checked = answerBox(c.valid ? u("Công thức hợp lệ") : invalid, u("Đồng ý"));
        clickFormTool(QStringLiteral("kiemtra"));
        EXPECT_TRUE(boxAnswered(checked));
        if (!c.valid) {
            EXPECT_EQ(rows.Row(), 4);
            EXPECT_EQ(rows.Col(), tplcol::CongThuc);
            messages().clear();
            const auto refused = answerBox(invalid, u("Đồng ý"));
            clickFormTool(QStringLiteral("luu"));
            EXPECT_TRUE(boxAnswered(refused));
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT congthuc FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND MaCot = 'LL04'"))
                    .toString(),
                stored);
        }
    }
    snap(QStringLiteral("paytemplate_formula"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PayTemplate, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
