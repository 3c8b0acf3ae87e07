// A student moved to another class in the register takes his new code into the other open windows of the
// program: the receipt list, the month's debt sheet and the lists of goods issues and cash receipts show his
// receipts, debt and vouchers under the new code and class, read again by nobody's hand.

#include <QCheckBox>
#include <QTableView>
#include <QTest>

#include "fees/thuhocphilist.h"
#include "fees/ui/HP_Thang_Thang.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/udeListHosoSV.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

using stock_cash::DP_listNhapXuat;
using stock_cash::NB_ListThuChi;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The first row whose key (or the key of its first cell) is key; 0 when none.
int rowKeyed(const grid::Sheet &sheet, const QString &key)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.RowKey(row) == key || sheet.CellKey(row, 1) == key)
            return row;
    return 0;
}

// The first row holding text in column col; 0 when none.
int rowHolding(const grid::Sheet &sheet, int col, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.CellText(row, col) == text)
            return row;
    return 0;
}

// The row of the record ID, 0 when the list does not show it.
int rowOf(const grid::Sheet &sheet, qint64 id)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.RowData(row) == id)
            return row;
    return 0;
}

// The tick box at the left of a row, as a hand clicks it, the row scrolled into view first.
void tickRow(grid::Sheet *sheet, int row)
{
    QPoint at;
    ASSERT_NE(cellTarget(sheet, row, 1, &at), nullptr);
    QWidget *view = sheet->view()->viewport();
    const QRect cell = sheet->CellRect(row, 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFrom(sheet, QPoint(cell.left() + 10, cell.center().y())));
    settle();
}

class CodeMove : public JourneyTest
{
protected:
    // A student of an open class with a receipt of this year and charges in October, another open class of another
    // name; his goods issue and cash receipt of today.
    void prepare(core::Database &db) override
    {
        auto classes = db.query(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ketthuc = 0 OR ketthuc IS NULL"
                                               " ORDER BY malop"));
        ASSERT_TRUE(classes.ok());
        const core::QueryResult &c = classes.value();
        for (int i = 0; i < c.size() && m_student.isEmpty(); ++i) {
            auto found = db.query(
                QStringLiteral("SELECT s.MaHS, s.HoTen, s.ID, MIN(h.soct) AS soct FROM udeHosoSV s"
                               " JOIN udeHocPhi h ON h.mahs = s.MaHS AND h.Thu = 1 AND h.nam = :y"
                               " WHERE substr(s.MaHS, 1, 10) = :c AND (s.luu = 0 OR s.luu IS NULL)"
                               " AND EXISTS (SELECT 1 FROM udeHocPhiThang t WHERE t.MaHS = s.MaHS"
                               " AND t.Thang = 10 AND t.Nam = :sy AND t.SoTien <> 0)"
                               " GROUP BY s.MaHS, s.HoTen, s.ID ORDER BY s.MaHS"),
                {{QStringLiteral(":y"), core::today().year()}, {QStringLiteral(":c"), c.text(i, 0)},
                 {QStringLiteral(":sy"), schoolYear()}});
            ASSERT_TRUE(found.ok());
            for (int j = 0; j < c.size() && m_to.isEmpty(); ++j)
                if (j != i && c.text(j, 1) != c.text(i, 1))
                    m_to = c.text(j, 0);
            if (found.value().isEmpty() || m_to.isEmpty())
                continue;
            m_from = c.text(i, 0);
            m_fromName = c.text(i, 1);
            for (int j = 0; j < c.size(); ++j)
                if (c.text(j, 0) == m_to)
                    m_toName = c.text(j, 1);
            m_student = found.value().text(0, QStringLiteral("MaHS"));
            m_name = found.value().text(0, QStringLiteral("HoTen"));
            m_studentId = found.value().value(0, QStringLiteral("ID")).toLongLong();
            m_receipt = found.value().text(0, QStringLiteral("soct"));
        }
        ASSERT_FALSE(m_student.isEmpty()) << "the school has no student with a receipt and charges beside a class";

        const QDate today = core::today();
        auto item = db.scalar(QStringLiteral("SELECT MIN(mavt) FROM kvCT_NhapXuat"));
        ASSERT_TRUE(item.ok());
        auto issue = db.insert(QStringLiteral("kvPhieuNhapXuat"),
                               {{QStringLiteral("soct"), QStringLiteral("XK-CM01")}, {QStringLiteral("ngayCT"), today},
                                {QStringLiteral("diengiai"), u("Bán đồng phục")},
                                {QStringLiteral("NhanVien"), QString()}, {QStringLiteral("MaKh"), m_student},
                                {QStringLiteral("loai"), 3}});
        ASSERT_TRUE(issue.ok());
        m_issue = issue.value();
        ASSERT_TRUE(db.insert(QStringLiteral("kvCT_NhapXuat"),
                              {{QStringLiteral("maphieu"), m_issue}, {QStringLiteral("mavt"), item.value()},
                               {QStringLiteral("soluong"), 1}, {QStringLiteral("dongia"), 150000},
                               {QStringLiteral("tt"), 1}, {QStringLiteral("loai"), 3},
                               {QStringLiteral("ngayct"), today}, {QStringLiteral("MaKh"), m_student},
                               {QStringLiteral("soct"), QStringLiteral("XK-CM01")}})
                        .ok());
        auto cash = db.insert(QStringLiteral("kvPhieuThuChi"),
                              {{QStringLiteral("soct"), QStringLiteral("PT-CM01")}, {QStringLiteral("ngayCT"), today},
                               {QStringLiteral("maKH"), m_student}, {QStringLiteral("nguoi"), QString()},
                               {QStringLiteral("diengiai"), u("Thu tiền đồng phục")},
                               {QStringLiteral("SoTien"), 150000}, {QStringLiteral("Thu"), 1}});
        ASSERT_TRUE(cash.ok());
        m_cash = cash.value();
    }

    // Opens the ribbon's window over the node and waits until a new window of its kind is the active one.
    template<typename Form>
    Form *openOver(const QString &nodeKey, const QString &ribbonKey)
    {
        clickNode(nodeKey);
        shell::ChildWindow *before = activeForm();
        clickRibbon(ribbonKey);
        EXPECT_TRUE(waited(qPrintable(ribbonKey),
                           [this, before] { return activeFormAs<Form>() && activeForm() != before; }))
            << messageLog();
        return activeFormAs<Form>();
    }

    QString m_from, m_to, m_fromName, m_toName;
    QString m_student, m_name, m_receipt;
    qint64 m_studentId = 0;
    qint64 m_issue = 0;
    qint64 m_cash = 0;
};

TEST_P(CodeMove, AStudentMovedInTheRegisterShowsUnderHisNewCodeInTheOtherOpenWindows)
{
    // The lists over the whole school.
    const QString school = QStringLiteral("ro1");

    // The receipt list of the year, every month and day.
    auto *receipts = openOver<fees::HP_udeThuHocPhi_TK>(school, QStringLiteral("ql_phieu"));
    ASSERT_NE(receipts, nullptr);
    for (const char *box : {"lblhocKy", "bmCheck2"}) {
        auto *check = receipts->findChild<QCheckBox *>(QString::fromLatin1(box));
        ASSERT_NE(check, nullptr) << box;
        if (check->isChecked())
            click(check);
        ASSERT_FALSE(check->isChecked()) << box;
    }
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *receiptList = activeSheet();
    ASSERT_NE(receiptList, nullptr);
    const auto receiptRow = [&] { return rowHolding(*receiptList, fees::listcol::SoCT, m_receipt); };
    ASSERT_TRUE(waited("the student's receipt", [&] { return receiptRow() > 0; })) << messageLog();
    ASSERT_EQ(receiptList->CellKey(receiptRow(), fees::listcol::TT), m_student);
    ASSERT_EQ(receiptList->CellText(receiptRow(), fees::listcol::Lop), m_fromName);

    // October's debt sheet of the class he goes to (a sheet reads a class or a major), without him yet.
    auto *debts = openOver<fees::HP_Thang_Thang>(QStringLiteral("lo") + m_to, QStringLiteral("ql_thang_thang"));
    ASSERT_NE(debts, nullptr);
    const auto combo = [debts](const char *name) {
        return debts->findChild<grid::TxCombo *>(QString::fromLatin1(name));
    };
    ASSERT_TRUE(pickComboText(combo("cboNam"), QString::number(schoolYear())));
    ASSERT_TRUE(pickComboText(combo("cboThang"), QStringLiteral("10")));
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *debtSheet = &debts->grid();
    ASSERT_TRUE(waited("the class's debts", [&] { return debtSheet->Rows() > 2; })) << messageLog();
    const int debtRows = debtSheet->Rows();

    // The lists of today's goods issues and cash receipts.
    auto *issues = openOver<DP_listNhapXuat>(school, QStringLiteral("dp_xuat"));
    ASSERT_NE(issues, nullptr);
    grid::Sheet *issueList = &issues->grid();
    ASSERT_TRUE(waited("the student's goods issue", [&] { return rowOf(*issueList, m_issue) > 0; })) << messageLog();
    ASSERT_EQ(issueList->CellText(rowOf(*issueList, m_issue), DP_listNhapXuat::ColLop), m_fromName);
    auto *cash = openOver<NB_ListThuChi>(school, QStringLiteral("nb_thu"));
    ASSERT_NE(cash, nullptr);
    grid::Sheet *cashList = &cash->grid();
    ASSERT_TRUE(waited("the student's cash receipt", [&] { return rowOf(*cashList, m_cash) > 0; })) << messageLog();
    ASSERT_EQ(cashList->CellText(rowOf(*cashList, m_cash), NB_ListThuChi::ColLop), m_fromName);

    // The register of his class: his row ticked and put into the basket.
    auto *from = openOver<records::udeListHosoSV>(QStringLiteral("lo") + m_from, QStringLiteral("ql_sv"));
    ASSERT_NE(from, nullptr);
    grid::Sheet *fromSheet = activeSheet();
    ASSERT_NE(fromSheet, nullptr);
    ASSERT_TRUE(waited("the student in his class's register", [&] { return rowKeyed(*fromSheet, m_student) > 0; }));
    tickRow(fromSheet, rowKeyed(*fromSheet, m_student));
    ASSERT_TRUE(fromSheet->RowChecked(rowKeyed(*fromSheet, m_student)));
    clickFormTool(QStringLiteral("clipsel"));

    // The register of the other class takes the basket: two questions, then how many moved.
    auto *to = openOver<records::udeListHosoSV>(QStringLiteral("lo") + m_to, QStringLiteral("ql_sv"));
    ASSERT_NE(to, nullptr);
    messages().clear();
    const auto basket = answerBox(QString(), u("Có"));
    const auto sure = answerBox(QString(), u("Có"));
    const auto moved = answerBox(u("1 hồ sơ được chuyển vào lớp mới"), u("Đồng ý"));
    clickFormTool(QStringLiteral("clipmove"));
    ASSERT_TRUE(boxAnswered(basket));
    ASSERT_TRUE(boxAnswered(sure));
    ASSERT_TRUE(boxAnswered(moved));
    EXPECT_TRUE(messages().shown().first().text.contains(u("Chắc chắn chuyển vào lớp này?"))) << messageLog();
    const QString newCode = scalar(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ID = :id"),
                                   {{QStringLiteral(":id"), m_studentId}})
                                .toString();
    ASSERT_TRUE(newCode.startsWith(m_to)) << newCode.toStdString();
    grid::Sheet *toSheet = activeSheet();
    ASSERT_NE(toSheet, nullptr);
    EXPECT_TRUE(waited("the student in his new class's register", [&] { return rowKeyed(*toSheet, newCode) > 0; }));

    // Every other open window shows him under the new code and class, read again by nobody's hand.
    EXPECT_TRUE(waited("the receipt list's row under the new code", [&] {
        return receiptRow() > 0 && receiptList->CellKey(receiptRow(), fees::listcol::TT) == newCode
            && receiptList->CellText(receiptRow(), fees::listcol::Lop) == m_toName;
    })) << messageLog();
    EXPECT_TRUE(waited("the debt sheet's row under the new code", [&] { return rowKeyed(*debtSheet, newCode) > 0; }))
        << messageLog();
    EXPECT_EQ(debtSheet->CellText(rowKeyed(*debtSheet, newCode), 3), m_name);
    EXPECT_EQ(debtSheet->Rows(), debtRows + 1);
    EXPECT_TRUE(waited("the goods issue under the new class", [&] {
        const int row = rowOf(*issueList, m_issue);
        return row > 0 && issueList->CellKey(row, DP_listNhapXuat::ColDoiTac) == newCode
            && issueList->CellText(row, DP_listNhapXuat::ColLop) == m_toName;
    })) << messageLog();
    EXPECT_TRUE(waited("the cash receipt under the new class", [&] {
        const int row = rowOf(*cashList, m_cash);
        return row > 0 && cashList->RowKey(row) == newCode
            && cashList->CellText(row, NB_ListThuChi::ColLop) == m_toName;
    })) << messageLog();
    EXPECT_TRUE(waited("the student gone from his old class's register",
                       [&] { return rowKeyed(*fromSheet, m_student) == 0; }));
    EXPECT_EQ(messages().shown().size(), 3) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, CodeMove, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
