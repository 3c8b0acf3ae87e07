// What one window saves shows in the other open windows of the program without anyone reading them again: a
// receipt saved at the desk in the open receipt list and in the receipt book window, a student added in the register in the open charge sheet of
// his class, a fee level raised in the charge sheet's rates, and a class added in the class list in the tree.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/clock.h"
#include "core/config.h"
#include "core/numberformat.h"
#include "fees/ui/chargesheetview.h"
#include "fees/ui/feelevelsview.h"
#include "fees/thuhocphi.h"
#include "fees/ui/HP_Thang.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/classlist.h"
#include "records/ui/classlistview.h"
#include "records/ui/udeListHosoSV.h"
#include "records/ui/udeListLop.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

const QString kBook = QStringLiteral("HPJ8");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The first row holding text in any column; 0 when none.
int rowHolding(const grid::Sheet &sheet, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        for (int col = 1; col <= sheet.Columns(); ++col)
            if (sheet.CellText(row, col) == text)
                return row;
    return 0;
}

// A click on the cell, the text typed where the keyboard goes, Return: the way the register's date cell takes a
// date. A click on the current cell opens its editor once the double-click time has passed: the keys wait for it.
void typeIntoCell(grid::Sheet *sheet, int row, int col, const QString &text)
{
    const bool current = sheet->Row() == row && sheet->Col() == col;
    clickCell(sheet, row, col);
    if (current) {
        QWidget *viewport = sheet->view()->viewport();
        EXPECT_TRUE(waited("the cell's editor", [viewport] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (viewport->isAncestorOf(focus) || focus->window() != viewport->window());
        }));
    }
    for (const QChar ch : text) {
        QWidget *target = keyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, Qt::Key_Return);
    settle();
}

class SavedChanges : public JourneyTest
{
protected:
    int year() const { return core::today().year(); }
    QString firstMajor() { return scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString(); }
    QString firstClass() { return scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString(); }

    // A receipt book with room, as the accountant sets it up.
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kBook}, {QStringLiteral("ten"), u("Quyển thu thử")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), year()}, {QStringLiteral("loai"), QStringLiteral("HP")},
                               {QStringLiteral("isDay"), 0}})
                        .ok());
    }

    // Opens the ribbon's window over the tree's node and waits for it to become the active child.
    template<typename Form>
    Form *openOver(const QString &nodeKey, const QString &ribbonKey)
    {
        clickNode(nodeKey);
        shell::ChildWindow *before = activeForm();
        clickRibbon(ribbonKey);
        EXPECT_TRUE(waited("the ribbon item's window", [this, before] { return activeForm() && activeForm() != before; }))
            << messageLog();
        return activeFormAs<Form>();
    }

    // The month's charge sheet of the class, read by choosing its year and month.
    fees::HP_Thang *openCharges(const QString &cls, int year, int month)
    {
        auto *form = openOver<fees::HP_Thang>(QStringLiteral("lo") + cls, QStringLiteral("ql_thang"));
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        EXPECT_TRUE(pickComboText(&form->yearCombo(), QString::number(year)));
        EXPECT_TRUE(pickComboText(&form->monthCombo(), QString::number(month)));
        grid::Sheet *sheet = &form->grid();
        EXPECT_TRUE(waited("the month's students", [sheet] { return sheet->Rows() > 2; })) << messageLog();
        return form;
    }

    // F-keys go where a hand's key goes: the focused widget of the active window.
    void press(Qt::Key k)
    {
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited("the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        QWidget *target = QApplication::focusWidget();
        key(target ? target : activeForm(), k);
    }
};

TEST_P(SavedChanges, AReceiptSavedAtTheDeskShowsInTheOpenReceiptList)
{
    // The receipt list of the book, read while it holds nothing.
    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_phieu"));
    ASSERT_TRUE(waited("the receipt list", [this] { return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr; }))
        << messageLog();
    auto *receipts = activeFormAs<fees::HP_udeThuHocPhi_TK>();
    ASSERT_TRUE(pickComboText(receipts->findChild<grid::TxCombo *>(QStringLiteral("CboSo")), kBook));
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *list = activeSheet();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(rowHolding(*list, kBook + QStringLiteral("/1")), 0);

    // A student with charges this month and nothing paid for it.
    const int month = core::today().month();
    auto unpaid = db().query(QStringLiteral("SELECT s.MaHS, s.masv FROM udeHosoSV s"
                                            " JOIN udeHocPhiThang c ON c.MaHS = s.MaHS"
                                            " WHERE c.Thang = :t AND c.Nam = :n AND c.SoTien <> 0"
                                            " AND length(s.MaHS) = 12 AND length(s.HoTen) > 0"
                                            " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = s.MaHS"
                                            " AND l.dot = :t AND l.nam = :n)"
                                            " ORDER BY s.MaHS"),
                             {{QStringLiteral(":t"), month}, {QStringLiteral(":n"), year()}});
    ASSERT_TRUE(unpaid.ok());
    ASSERT_FALSE(unpaid.value().isEmpty()) << "the demo school leaves no student unpaid this month";
    const bool byNumber =
        count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")) > 0;
    const QString typedCode = unpaid.value().text(0, byNumber ? QStringLiteral("masv") : QStringLiteral("MaHS"));

    // The desk: month, year, the students, the book from its chooser.
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waited("the receipt desk", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
        << messageLog();
    auto *desk = activeFormAs<fees::HP_udeThuHocPhi>();
    pickComboRow(&desk->monthBox(), month - 1);
    ASSERT_TRUE(pickComboText(&desk->yearBox(), QString::number(year())));
    clickFormTool(QStringLiteral("loc"));
    QToolButton *bookButton = nullptr;
    for (QToolButton *b : desk->bookBox().findChildren<QToolButton *>())
        if (b->isVisible())
            bookButton = b;
    ASSERT_NE(bookButton, nullptr);
    auto chose = whenModal([](QWidget *dialog) {
        auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
        if (!chooser)
            chooser = dialog->findChild<fees::HP_udeQuyenThu *>();
        ASSERT_NE(chooser, nullptr);
        int row = 0;
        for (int r = 1; r <= chooser->grid().Rows() && row == 0; ++r)
            if (chooser->grid().CellText(r, fees::HP_udeQuyenThu::ColMa) == kBook)
                row = r;
        ASSERT_GT(row, 0);
        clickCell(&chooser->grid(), row, fees::HP_udeQuyenThu::ColMa);
        clickButton(chooser, u("Chọn"));
    });
    click(bookButton);
    ASSERT_TRUE(waitFor([&chose] { return *chose; }));
    settle();
    ASSERT_EQ(desk->bookBox().text(), kBook);

    // The student typed, every item ticked, F2.
    QLineEdit *typed = desk->studentBox().lineEdit();
    retype(typed, typedCode);
    key(typed, Qt::Key_Return);
    ASSERT_GT(desk->itemGrid().Rows(), 0) << messageLog();
    click(&desk->selectAllButton());
    press(Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE soct = :s"),
                    {{QStringLiteral(":s"), QString(kBook + QStringLiteral("/1"))}}),
              1)
        << messageLog();

    // The open list behind the desk shows it, read by nobody's hand.
    EXPECT_TRUE(waited("the receipt in the open receipt list",
                       [&] { return rowHolding(*list, kBook + QStringLiteral("/1")) > 0; }));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();

    // The book window the desk chose from, brought up again, counts the receipt in its book.
    clickRibbon(QStringLiteral("ql_dmso"));
    ASSERT_TRUE(waited("the receipt book window",
                       [] { return fees::HP_udeQuyenThu::instance() && fees::HP_udeQuyenThu::instance()->isVisible(); }))
        << messageLog();
    const grid::Sheet &books = fees::HP_udeQuyenThu::instance()->grid();
    const int bookRow = rowHolding(books, kBook);
    ASSERT_GT(bookRow, 0);
    EXPECT_EQ(books.CellText(bookRow, fees::HP_udeQuyenThu::ColTong), QStringLiteral("1"));
    EXPECT_EQ(books.CellText(bookRow, fees::HP_udeQuyenThu::ColTuSo), QStringLiteral("1"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

TEST_P(SavedChanges, AStudentAddedInTheRegisterShowsInTheOpenChargeSheet)
{
    const QString cls = firstClass();
    ASSERT_FALSE(cls.isEmpty());
    fees::HP_Thang *charges = openCharges(cls, schoolYear(), 10);
    ASSERT_NE(charges, nullptr);
    grid::Sheet *sheet = &charges->grid();
    const int rows = sheet->Rows();
    const QString newName = u("Lê Văn Mới");
    ASSERT_EQ(rowHolding(*sheet, newName), 0);

    // The register of the same class: a student added, named, born and saved.
    clickRibbon(QStringLiteral("ql_sv"));
    ASSERT_TRUE(waited("the register", [this] { return activeFormAs<records::udeListHosoSV>() != nullptr; }))
        << messageLog();
    grid::Sheet *g = activeSheet();
    ASSERT_NE(g, nullptr);
    const int students = count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                               {{QStringLiteral(":c"), cls}});
    ASSERT_TRUE(waited("the class's students", [&] { return g->Rows() == students; }));
    clickFormTool(QStringLiteral("new"));
    ASSERT_TRUE(waited("the new row", [&] { return g->Rows() == students + 1; })) << messageLog();
    const int added = g->Rows();
    const QString code = g->CellText(added, 2);
    typeInCell(g, added, g->ColumnIndex(QStringLiteral("HoTen")), newName);
    typeIntoCell(g, added, g->ColumnIndex(QStringLiteral("NgaySinh")), QStringLiteral("15032010"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(scalar(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), code}}).toString(),
              newName);

    // The charge sheet behind the register has his row.
    EXPECT_TRUE(waited("the new student in the open charge sheet", [&] { return rowHolding(*sheet, newName) > 0; }))
        << messageLog();
    EXPECT_EQ(sheet->Rows(), rows + 1);
    EXPECT_EQ(sheet->RowKey(rowHolding(*sheet, newName)), code);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

TEST_P(SavedChanges, AFeeLevelRaisedIsTheRateTheOpenChargeSheetPuts)
{
    const QString cls = firstClass();
    const QString major = cls.left(5);
    const int year = schoolYear();
    const int month = 10;
    fees::HP_Thang *charges = openCharges(cls, year, month);
    ASSERT_NE(charges, nullptr);
    grid::Sheet *sheet = &charges->grid();
    // An item every student owes (its audience mark neither boarders, non-boarders nor bus).
    const fees::HPThangColumns &cols = charges->view().columns();
    int fee = 0;
    for (int c = cols.firstFee; c <= cols.lastFee && fee == 0; ++c) {
        const QString tag = sheet->model().ColumnTag(c);
        if (c != cols.toan && !tag.endsWith(QLatin1Char('1')) && !tag.endsWith(QLatin1Char('2'))
            && !tag.endsWith(QLatin1Char('5')))
            fee = c;
    }
    ASSERT_GT(fee, 0);

    // The block's level of that item for the month, raised and saved in the fee levels window.
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("sys_hocphi"));
    QWidget *levels = nullptr;
    ASSERT_TRUE(waited("the fee levels window", [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("HP_udeMucHP"))
                levels = top;
        return levels != nullptr;
    }));
    ASSERT_TRUE(pickComboText(levels->findChild<grid::TxCombo *>(QStringLiteral("cboNam")), QString::number(year)));
    clickButton(levels, u("Xem theo cây tổ chức"));
    auto *levelSheet = levels->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(levelSheet, nullptr);
    const int itemRow = levelSheet->FindRow(sheet->ColumnKey(fee));
    ASSERT_GT(itemRow, 0) << messageLog();
    ASSERT_NE(sheet->CellValue(1, fee), 1777000);
    typeInCell(levelSheet, itemRow, fees::muchp::monthColumn(month), QStringLiteral("1777000"));
    clickButton(levels, u("Lưu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = :y AND mahocky = :m"
                                    " AND loai = :l"),
                     {{QStringLiteral(":n"), major}, {QStringLiteral(":y"), year}, {QStringLiteral(":m"), month},
                      {QStringLiteral(":l"), sheet->ColumnKey(fee)}})
                  .toDouble(),
              1777000);
    closeByTitleBar(levels);

    // Back in the charge sheet, the column's rate is the raised level: no refusal that it changed since.
    ASSERT_TRUE(waited("the charge sheet in front", [&] { return activeForm() == charges; })) << messageLog();
    clickCell(sheet, 1, fee);
    const auto sure = answerBox(u("Chắc chắn lấy định mức cho cột: ") + sheet->ColumnHeader(fee).toUpper(), u("Có"));
    clickFormTool(QStringLiteral("dinhmuc"));
    EXPECT_TRUE(boxAnswered(sure));
    EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    EXPECT_EQ(sheet->CellValue(1, fee), 1777000);
}

TEST_P(SavedChanges, AClassAddedInTheClassListShowsInTheTree)
{
    const QString major = firstMajor();
    const QString majorKey = QStringLiteral("ko") + major;
    auto *form = openOver<records::udeListLop>(majorKey, QStringLiteral("ql_loplist"));
    ASSERT_NE(form, nullptr);
    grid::Sheet *g = &form->grid();
    const int rows = g->Rows();

    // A class of next year, letter Z: added, named and saved.
    ASSERT_TRUE(pickComboText(&form->yearCombo(), QString::number(schoolYear() + 1)));
    retype(&form->letterBox(), QStringLiteral("Z"));
    clickButton(form, u("Thêm"));
    ASSERT_TRUE(waited("the new class row", [&] { return g->Rows() == rows + 1; })) << messageLog();
    const int added = g->Row();
    const QString code = g->CellText(added, records::classlist::ColMaLop);
    ASSERT_EQ(code.left(5), major);
    const QString name = u("Lớp mới Z");
    typeInCell(g, added, records::classlist::ColTenLop, name);
    clickButton(form, u("Lưu"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), code}}), 1);

    // The tree has its node under the major, and the major stays the node the user is on.
    shell::OrgTree *tree = mainWindow().tree();
    QTreeWidgetItem *node = nullptr;
    ASSERT_TRUE(waited("the class in the tree",
                       [&] { return (node = tree->findNode(QStringLiteral("lo") + code)) != nullptr; }));
    EXPECT_EQ(node->text(0), name);
    EXPECT_EQ(node->parent()->data(0, Qt::UserRole).toString(), majorKey);
    EXPECT_EQ(tree->currentKey(), majorKey);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, SavedChanges, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
