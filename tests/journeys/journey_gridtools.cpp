// The grid tools of a list window, as a records clerk uses them: the grid menu from a column header, the list
// copied to the clipboard and pasted back through the clipboard import, a print template saved under a new name
// typed over a chosen one, the list exported to a workbook named in the file dialog (and once more while the disk
// has no room), and the list printed to a preview on top.

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/dateutil.h"
#include "grid/ui/MauInLuoi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "records/ui/udeListHosoSV.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Key clicks carrying any text, Vietnamese letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    settle();
}

// A left click on a column's header: the list window answers with the grid menu.
QMenu *openGridMenu(grid::Sheet *sheet, int col)
{
    QHeaderView *header = sheet->view()->horizontalHeader();
    const int logical = col - 1;
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMenu *menu = nullptr;
    EXPECT_TRUE(waited("the grid menu", [&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    return menu;
}

template<typename T>
T *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

int columnOf(grid::Sheet *sheet, const QString &key)
{
    for (int c = 1; c <= sheet->Columns(); ++c)
        if (sheet->ColumnKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

class GridTools : public JourneyTest
{
protected:
    records::udeListHosoSV *openStudentList()
    {
        const QString firstCode = scalar(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV")).toString();
        clickNode(QStringLiteral("lo") + firstCode.left(10));
        clickRibbon(QStringLiteral("ql_sv"));
        EXPECT_TRUE(waited("the student register", [this] { return activeFormAs<records::udeListHosoSV>() != nullptr; }));
        return activeFormAs<records::udeListHosoSV>();
    }
};

TEST_P(GridTools, CopyPasteTemplatePrintAndExport)
{
    records::udeListHosoSV *list = openStudentList();
    ASSERT_NE(list, nullptr) << messageLog();
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->Rows(), 2);
    const int nameCol = columnOf(sheet, QStringLiteral("HOTEN"));
    ASSERT_GT(nameCol, 0);
    const QString firstName = sheet->CellText(1, nameCol);
    ASSERT_FALSE(firstName.isEmpty());

    // Copy: the grid menu's "Sao chép vào bộ nhớ" puts the header line and every shown row on the clipboard.
    QApplication::clipboard()->clear();
    QMenu *menu = openGridMenu(sheet, nameCol);
    ASSERT_NE(menu, nullptr) << "no grid menu";
    clickMenuItem(menu, QStringLiteral("Sao chép vào bộ nhớ"));
    settle();
    QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_TRUE(!lines.isEmpty() && lines.last().isEmpty()); // every line ends with its break
    lines.removeLast();
    int shown = 0;
    for (int r = 1; r <= sheet->Rows(); ++r)
        shown += sheet->view()->isRowHidden(r - 1) ? 0 : 1;
    ASSERT_EQ(lines.size(), shown + 1) << messageLog() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.at(0).split(QLatin1Char('\t')).contains(sheet->ColumnHeader(nameCol)));
    EXPECT_TRUE(lines.at(1).split(QLatin1Char('\t')).contains(firstName));

    // The copied list pasted back through the import, the first name changed on the way by the import's own
    // find and replace.
    clickFormTool(QStringLiteral("Cập nhật dữ liệu từ Windows Clipboard"));
    auto *import = topLevel<grid::tmClipImport>();
    ASSERT_NE(import, nullptr) << messageLog();
    grid::Sheet *preview = &import->preview();
    ASSERT_EQ(preview->Rows(), shown + 2); // the mapping row, the header line, the rows
    const int previewNameCol = int(lines.at(0).split(QLatin1Char('\t')).indexOf(sheet->ColumnHeader(nameCol))) + 1;
    ASSERT_GT(previewNameCol, 0);
    // The copied header line goes ("Loại bỏ").
    clickCell(preview, 2, 1);
    clickButton(import, QStringLiteral("Loại bỏ"));
    ASSERT_EQ(preview->Rows(), shown + 1);
    EXPECT_EQ(preview->CellText(2, previewNameCol), firstName);
    clickCell(preview, 2, previewNameCol);
    EXPECT_EQ(import->findBox().text(), firstName); // the current cell's value is offered for the search
    click(&import->replaceBox());
    key(&import->replaceBox(), Qt::Key_A, Qt::ControlModifier);
    typeText(&import->replaceBox(), QStringLiteral("Tâm"));
    clickButton(import, QStringLiteral("Thay thế"));
    ASSERT_EQ(preview->CellText(2, previewNameCol), QStringLiteral("Tâm")) << messageLog();
    // The name column mapped through the combo of row 1, pasted from the grid's first row.
    clickCell(preview, 1, previewNameCol);
    ASSERT_TRUE(waitFor([&] { return import->mappingCombo().isVisible(); }));
    ASSERT_TRUE(pickComboText(&import->mappingCombo(), sheet->ColumnHeader(nameCol)));
    EXPECT_EQ(preview->CellKey(1, previewNameCol).toUpper(), QStringLiteral("HOTEN"));
    if (!import->startAtRowOne().isChecked())
        click(&import->startAtRowOne());
    if (import->matchByCode().isChecked())
        click(&import->matchByCode());
    messages().clear();
    const auto sure = answerBox(QStringLiteral("Chắc chắn cập nhật dữ liệu ở đây vào bảng dữ liệu đã chọn từ vị trí"
                                               " dòng hiện thời trong bảng đó?"),
                                QStringLiteral("Có"));
    clickButton(import, QStringLiteral("Cập nhật"));
    EXPECT_TRUE(boxAnswered(sure));
    EXPECT_EQ(sheet->CellText(1, nameCol), QStringLiteral("Tâm")) << messageLog();
    EXPECT_EQ(sheet->CellText(2, nameCol), lines.at(2).split(QLatin1Char('\t')).at(previewNameCol - 1));
    clickButton(import, QStringLiteral("Xong"));
    settle();

    // A print template saved, then a new name typed over the chosen one saves a second template.
    menu = openGridMenu(sheet, nameCol);
    ASSERT_NE(menu, nullptr);
    clickMenuItem(menu, QStringLiteral("Thêm và in theo mẫu"));
    auto *templates = topLevel<grid::MauInLuoi>();
    ASSERT_NE(templates, nullptr) << messageLog();
    QLineEdit *name = templates->templateList()->lineEdit();
    click(name);
    typeText(name, QStringLiteral("Danh sách lớp"));
    clickButton(templates, QStringLiteral("Lưu"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMauLuoi")), 1) << messageLog();
    retype(name, QString());
    typeText(name, QStringLiteral("Danh sách ký tên"));
    ASSERT_TRUE(templates->button(QStringLiteral("Lưu"))->isEnabled());
    clickButton(templates, QStringLiteral("Lưu"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMauLuoi")), 2) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMauLuoi WHERE Tenmau = :n"),
                    {{QStringLiteral(":n"), QStringLiteral("Danh sách lớp")}}),
              1);
    clickButton(templates, QStringLiteral("Xong"));
    settle();

    // The list exported through the grid menu to a workbook named in the file dialog.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/danhsach.xlsx");
    menu = openGridMenu(sheet, nameCol);
    ASSERT_NE(menu, nullptr);
    std::shared_ptr<bool> chosen = whenFileDialog(file);
    clickMenuItem(menu, QStringLiteral("Xuất ra Excel"));
    ASSERT_TRUE(waitFor([chosen] { return *chosen; })) << messageLog();
    const QStringList cells = workbookTexts(file);
    ASSERT_FALSE(cells.isEmpty()) << "no workbook at " << file.toStdString() << messageLog();
    const int codeCol = columnOf(sheet, QStringLiteral("MAHS"));
    ASSERT_GT(codeCol, 0);
    EXPECT_TRUE(cells.contains(sheet->ColumnHeader(codeCol)));
    for (int r = 1; r <= sheet->Rows(); ++r)
        EXPECT_TRUE(cells.contains(sheet->CellText(r, codeCol))) << "row " << r << " not exported";
    EXPECT_TRUE(cells.contains(QStringLiteral("Tâm"))); // the imported name, one word: a given name alone

    // Exported again while the disk has no room: the box says the workbook was not written and that a file of that
    // name would be kept; nothing is left in the folder.
    const QString full = folder.path() + QStringLiteral("/daydia.xlsx");
    menu = openGridMenu(sheet, nameCol);
    ASSERT_NE(menu, nullptr);
    const auto refused = answerBox(QStringLiteral("Không ghi được tệp ") + QDir::toNativeSeparators(full)
                                       + QStringLiteral(". Tệp cũ cùng tên (nếu có) vẫn được giữ nguyên."),
                                   QStringLiteral("Đồng ý"));
    {
        // The disk fills while the file dialog is open, after the list's options were read.
        std::optional<testing_support::FileSizeLimit> noRoom;
        std::shared_ptr<bool> named;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *files = qobject_cast<QFileDialog *>(w); files && files->isVisible()) {
                    watch.stop();
                    noRoom.emplace(4 * 1024);
                    named = whenFileDialog(full);
                    return;
                }
            }
        });
        watch.start();
        clickMenuItem(menu, QStringLiteral("Xuất ra Excel"));
        EXPECT_TRUE(waitFor([&named] { return named && *named; })) << messageLog();
        EXPECT_TRUE(boxAnswered(refused)) << messageLog();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("danhsach.xlsx")});

    // The list printed: its preview opens on top of the list, with a title line.
    ASSERT_EQ(activeForm(), list);
    menu = openGridMenu(sheet, nameCol);
    ASSERT_NE(menu, nullptr);
    clickMenuItem(menu, QStringLiteral("In danh sách"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<shell::ReportPreviewWindow>() != nullptr; })) << messageLog();
    auto *printed = activeFormAs<shell::ReportPreviewWindow>();
    const report::Report *report = printed->viewer()->report();
    ASSERT_NE(report, nullptr);
    const report::ReportPages &pages = report->pages();
    ASSERT_GT(pages.pageCount(), 0);
    EXPECT_FALSE(pages.findAll(QStringLiteral("TenBC")).empty()) << "no title line";
    snap(QStringLiteral("gridtools_print"));
}

TEST_P(GridTools, APastedRowIsTakenWholeWithItsPlaceNamesAsCodesOrRefusedWholeAndNamed)
{
    records::udeListHosoSV *list = openStudentList();
    ASSERT_NE(list, nullptr) << messageLog();
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->Rows(), 4);
    const int nameCol = columnOf(sheet, QStringLiteral("HOTEN"));
    const int placeCol = columnOf(sheet, QStringLiteral("NOISINH"));
    const int bornCol = columnOf(sheet, QStringLiteral("NGAYSINH"));
    ASSERT_TRUE(nameCol > 0 && placeCol > 0 && bornCol > 0);
    const QString secondName = sheet->CellText(2, nameCol);
    const QString secondBorn = sheet->CellText(2, bornCol);
    const QString thirdName = sheet->CellText(3, nameCol);
    const QString thirdPlace = sheet->CellKey(3, placeCol);

    // A spreadsheet's four lines: a place by its name, an impossible day, a place no list holds, a place by code.
    QApplication::clipboard()->setText(QStringLiteral("Lê Văn Một\thà nội\t05/09/2008\r\n"
                                                      "Lê Văn Hai\tĐà Nẵng\t30/02/2008\r\n"
                                                      "Lê Văn Ba\tXứ Không Có\t01/01/2008\r\n"
                                                      "Lê Văn Bốn\t79\t1.2.08\r\n"));
    clickFormTool(QStringLiteral("Cập nhật dữ liệu từ Windows Clipboard"));
    auto *import = topLevel<grid::tmClipImport>();
    ASSERT_NE(import, nullptr) << messageLog();
    grid::Sheet *preview = &import->preview();
    ASSERT_EQ(preview->Rows(), 5);
    const int destination[] = {nameCol, placeCol, bornCol};
    for (int c = 1; c <= 3; ++c) {
        clickCell(preview, 1, c);
        ASSERT_TRUE(waitFor([&] { return import->mappingCombo().isVisible(); }));
        ASSERT_TRUE(pickComboText(&import->mappingCombo(), sheet->ColumnHeader(destination[c - 1])));
    }
    if (!import->startAtRowOne().isChecked())
        click(&import->startAtRowOne());
    if (import->matchByCode().isChecked())
        click(&import->matchByCode());
    messages().clear();
    const auto sure = answerBox(QStringLiteral("Chắc chắn cập nhật dữ liệu ở đây vào bảng dữ liệu đã chọn từ vị trí"
                                               " dòng hiện thời trong bảng đó?"),
                                QStringLiteral("Có"));
    const auto told = answerBox(QString(), QStringLiteral("Đồng ý"));
    clickButton(import, QStringLiteral("Cập nhật"));
    EXPECT_TRUE(boxAnswered(sure));
    ASSERT_TRUE(boxAnswered(told)) << messageLog();
    const QString refusal = messages().lastText();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Dòng 2 không được cập nhật: ") + sheet->ColumnHeader(bornCol)
                                 + QStringLiteral(": \"30/02/2008\" không phải là ngày tháng hợp lệ")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Dòng 3 không được cập nhật: ") + sheet->ColumnHeader(placeCol)
                                 + QStringLiteral(": không có \"Xứ Không Có\" trong danh sách")))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Dòng 1 "))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Dòng 4 "))) << refusal.toStdString();
    // Lines 1 and 4 taken whole; lines 2 and 3 leave their rows as they were.
    EXPECT_EQ(sheet->CellText(1, nameCol), QStringLiteral("Lê Văn Một"));
    EXPECT_EQ(sheet->CellKey(1, placeCol), QStringLiteral("01"));
    EXPECT_EQ(sheet->CellText(1, placeCol), QStringLiteral("Hà Nội"));
    EXPECT_EQ(sheet->CellText(2, nameCol), secondName);
    EXPECT_EQ(sheet->CellText(2, bornCol), secondBorn);
    EXPECT_EQ(sheet->CellText(3, nameCol), thirdName);
    EXPECT_EQ(sheet->CellKey(3, placeCol), thirdPlace);
    EXPECT_EQ(sheet->CellText(4, nameCol), QStringLiteral("Lê Văn Bốn"));
    EXPECT_EQ(sheet->CellKey(4, placeCol), QStringLiteral("79"));
    clickButton(import, QStringLiteral("Xong"));
    settle();

    // Saved and read again, the codes and dates stand.
    const QString first = sheet->RowKey(1);
    const QString fourth = sheet->RowKey(4);
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().size() == 2) << messageLog();
    auto stored = [this](const QString &column, const QString &mahs) {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM udeHosoSV WHERE MaHS = :m"),
                      {{QStringLiteral(":m"), mahs}});
    };
    EXPECT_EQ(stored(QStringLiteral("NoiSinh"), first).toString(), QStringLiteral("01"));
    EXPECT_EQ(stored(QStringLiteral("NoiSinh"), fourth).toString(), QStringLiteral("79"));
    EXPECT_EQ(core::readTypedDate(stored(QStringLiteral("NgaySinh"), first).toString().left(10)), QDate(2008, 9, 5));
    EXPECT_EQ(core::readTypedDate(stored(QStringLiteral("NgaySinh"), fourth).toString().left(10)), QDate(2008, 2, 1));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridTools, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
