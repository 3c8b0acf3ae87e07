// The records clerk: students added, edited, copied down, sorted, hidden, exported and printed through the
// register's tools and the grid menu; the staff register; the class list.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "grid/ui/sheet.h"
#include "records/ui/udeListHosoGV.h"
#include "records/ui/udeListHosoSV.h"
#include "records/ui/udeListLop.h"
#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Key clicks of any text, Vietnamese letters included, to wherever the keyboard goes.
void typeText(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = keyTarget();
        ASSERT_NE(target, nullptr);
        if (ch.unicode() < 128)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), {});
    }
}

void pressKey(Qt::Key k)
{
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, k);
    settle();
}

// A click on the cell, the text typed, Return. A click on the current cell opens its editor once the
// double-click time has passed: the keys wait for it as a hand does.
void typeIntoCell(grid::Sheet *sheet, int row, int col, const QString &text)
{
    const bool current = sheet->Row() == row && sheet->Col() == col;
    clickCell(sheet, row, col);
    if (current) {
        QWidget *viewport = sheet->view()->viewport();
        // The editor in the cell, or the pop-up it opens (the date cell's calendar).
        EXPECT_TRUE(waited("the cell's editor", [viewport] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (viewport->isAncestorOf(focus) || focus->window() != viewport->window());
        }));
    }
    typeText(text);
    pressKey(Qt::Key_Return);
}

// Ticks a row by its check box at the left of the first cell.
void clickRowTick(grid::Sheet *sheet, int row)
{
    QWidget *view = sheet->view()->viewport();
    const QRect cell = sheet->CellRect(row, 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFrom(sheet, QPoint(cell.left() + 10, cell.center().y())));
    settle();
}

QToolButton *toolButton(shell::ChildWindow *form, const QString &command)
{
    for (QAction *a : form->toolBar()->actions()) {
        if (a->objectName() == command)
            return qobject_cast<QToolButton *>(form->toolBar()->widgetForAction(a));
    }
    return nullptr;
}

QStringList columnTexts(grid::Sheet *sheet, int col)
{
    QStringList out;
    for (int r = 1; r <= sheet->Rows(); ++r) {
        if (sheet->RowVisible(r))
            out << sheet->CellText(r, col);
    }
    return out;
}

class RecordsClerk : public JourneyTest
{
protected:
    QString firstClass() { return scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString(); }
};

TEST_P(RecordsClerk, StudentsThroughTheRegistersToolsAndTheGridMenu)
{
    const QString malop = firstClass();
    ASSERT_FALSE(malop.isEmpty());
    clickNode(QStringLiteral("lo") + malop);
    clickRibbon(QStringLiteral("ql_sv"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<records::udeListHosoSV>() != nullptr; })) << messageLog();
    auto *form = activeFormAs<records::udeListHosoSV>();
    grid::Sheet *g = activeSheet();
    ASSERT_NE(g, nullptr);
    const int students = count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                               {{QStringLiteral(":c"), malop}});
    ASSERT_GT(students, 2);
    ASSERT_TRUE(waitFor([&] { return g->Rows() == students; }));

    // The tools show the captions their commands are known by, each with a picture of its own.
    QStringList pictures;
    for (const auto &[command, caption] : {std::pair {"new", "Thêm hồ sơ mới"}, std::pair {"del", "Xóa hồ sơ"},
                                          std::pair {"save", "Lưu danh sách hồ sơ"}, std::pair {"in", "In danh sách"},
                                          std::pair {"sort", "Sắp xếp thứ tự họ tên theo bảng chữ cái"}}) {
        SCOPED_TRACE(command);
        QToolButton *button = toolButton(form, QString::fromLatin1(command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), u(caption));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        QByteArray bits(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
        EXPECT_FALSE(pictures.contains(QString::fromLatin1(bits.toBase64()))) << "same picture as another tool";
        pictures << QString::fromLatin1(bits.toBase64());
    }

    const QString newName = u("Nguyễn Hoàng Thị Phương Thảo Mới");
    const int name = g->ColumnIndex(QStringLiteral("HoTen"));
    const int born = g->ColumnIndex(QStringLiteral("NgaySinh"));
    ASSERT_GT(name, 0);
    ASSERT_GT(born, 0);

    // Add: a new row with its code, a name (longer than the class's) and a birth date typed without slashes;
    // saved. The name shows whole.
    clickFormTool(QStringLiteral("new"));
    ASSERT_TRUE(waitFor([&] { return g->Rows() == students + 1; })) << messageLog();
    const int added = g->Rows();
    const QString code = g->CellText(added, 2);
    ASSERT_EQ(code.left(10), malop);
    typeIntoCell(g, added, name, newName);
    typeIntoCell(g, added, born, QStringLiteral("15032006"));
    EXPECT_EQ(g->CellText(added, name), newName);
    EXPECT_EQ(cutTexts(*g, {name}), "");
    EXPECT_EQ(g->CellText(added, born).toStdString(), "15/03/2006");
    // An impossible day is refused with a message and the cell keeps its date.
    messages().clear();
    const auto refused = answerBox(u("Ngày tháng không hợp lệ: 31022006"), u("Đồng ý"));
    typeIntoCell(g, added, born, QStringLiteral("31022006"));
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    EXPECT_EQ(g->CellText(added, born).toStdString(), "15/03/2006");
    pressKey(Qt::Key_Escape);
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(scalar(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), code}}).toString(),
              newName);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NgaySinh FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), code}})
                  .toDate(),
              QDate(2006, 3, 15));

    // Edit: the first student's name typed over and saved (Ctrl+Home takes the list back to its top).
    QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    const QString first = g->RowKey(1);
    typeIntoCell(g, 1, name, u("Trần Văn Sửa"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), first}}).toString(),
              u("Trần Văn Sửa"));

    // Copy: the birth date of the row before the new one copied down onto it (Ctrl+End: the list's end).
    QTest::keyClick(g->view(), Qt::Key_End, Qt::ControlModifier);
    settle();
    clickCell(g, added - 1, born);
    clickFormTool(QStringLiteral("copy"));
    const QString copied = g->CellText(added - 1, born);
    ASSERT_FALSE(copied.isEmpty());
    EXPECT_EQ(g->CellText(added, born), copied);
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NgaySinh FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), code}})
                  .toDate(),
              QDate::fromString(copied, QStringLiteral("dd/MM/yyyy")));

    // Sort by the code column through the grid menu, down and up again; the first column keeps its numbers.
    const QString renumberText = u("Cập nhật lại STT tăng dần tại cột đầu tiên?");
    auto keep = answerBox(renumberText, u("Không"));
    gridMenu(g, 2, u("Sắp xếp giảm dần"));
    EXPECT_TRUE(boxAnswered(keep));
    QStringList codes = columnTexts(g, 2);
    EXPECT_EQ(codes.first(), code);
    keep = answerBox(renumberText, u("Không"));
    gridMenu(g, 2, u("Sắp xếp tăng dần"));
    EXPECT_TRUE(boxAnswered(keep));
    QStringList ascending = columnTexts(g, 2);
    std::reverse(codes.begin(), codes.end());
    EXPECT_EQ(ascending, codes);

    // Filter: ticked rows hidden through the grid menu.
    const QStringList hiddenCodes {g->CellText(1, 2), g->CellText(2, 2)};
    clickRowTick(g, 1);
    clickRowTick(g, 2);
    // The question that follows, "renumber the first column?", answered yes: the shown rows count from 1.
    messages().clear();
    const auto renumber = answerBox(renumberText, u("Có"));
    gridMenu(g, 2, u("Ẩn các dòng đã chọn"));
    EXPECT_TRUE(boxAnswered(renumber));
    EXPECT_EQ(columnTexts(g, 2).size(), students + 1 - 2);
    QStringList numbers;
    for (int n = 1; n <= students + 1 - 2; ++n)
        numbers << QString::number(n);
    EXPECT_EQ(columnTexts(g, 1), numbers);

    // Export: the shown rows to a workbook named in the file dialog, in a folder of the test's own; the full
    // names go out split into family and given names.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/hocsinh.xlsx");
    std::shared_ptr<bool> chosen;
    gridMenu(g, 2, u("Xuất ra Excel"), [&chosen, file] { chosen = whenFileDialog(file); });
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(waitFor([chosen] { return *chosen; })) << messageLog();
    const QStringList cells = workbookTexts(file);
    ASSERT_FALSE(cells.isEmpty()) << "no workbook at " << file.toStdString() << messageLog();
    EXPECT_TRUE(cells.contains(g->ColumnHeader(2)));
    for (const QString &shown : columnTexts(g, 2))
        EXPECT_TRUE(cells.contains(shown)) << "shown row not exported: " << shown.toStdString();
    for (const QString &hidden : hiddenCodes)
        EXPECT_FALSE(cells.contains(hidden)) << "hidden row exported: " << hidden.toStdString();
    EXPECT_TRUE(cells.contains(u("Nguyễn Hoàng Thị Phương Thảo")) && cells.contains(u("Mới")));

    // Print: the preview opens on top of the register, with a title line.
    messages().clear();
    clickFormTool(QStringLiteral("in"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<shell::ReportPreviewWindow>() != nullptr; })) << messageLog();
    const report::Report *printed = activeFormAs<shell::ReportPreviewWindow>()->viewer()->report();
    ASSERT_NE(printed, nullptr);
    ASSERT_GT(printed->pages().pageCount(), 0);
    EXPECT_FALSE(printed->pages().findAll(QStringLiteral("TenBC")).empty()) << "no title line";
    snap(QStringLiteral("records_students_preview"));
}

TEST_P(RecordsClerk, StaffRegisterAddEditSaveDelete)
{
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("ql_canbo"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<records::udeListHosoGV>() != nullptr; })) << messageLog();
    grid::Sheet *g = activeSheet();
    ASSERT_NE(g, nullptr);
    const int people = count(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE substr(mahs, 1, 3) = '201'"));
    ASSERT_TRUE(waitFor([&] { return g->Rows() == people; }));

    clickFormTool(QStringLiteral("new"));
    ASSERT_TRUE(waitFor([&] { return g->Rows() == people + 1; }));
    const int added = g->Rows();
    const QString code = g->CellText(added, 2);
    ASSERT_TRUE(code.startsWith(QStringLiteral("201")));
    typeIntoCell(g, added, 3, u("Lê Thị Kế Toán"));
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :m"), {{QStringLiteral(":m"), code}}).toString(),
              u("Lê Thị Kế Toán"));

    typeIntoCell(g, added, 3, u("Lê Thị Thủ Quỹ"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :m"), {{QStringLiteral(":m"), code}}).toString(),
              u("Lê Thị Thủ Quỹ"));

    // "del" with nothing ticked says so once; the ticked person goes after one question.
    messages().clear();
    const auto none = answerBox(u("Chưa chọn hồ sơ nào."), u("Đồng ý"));
    clickFormTool(QStringLiteral("del"));
    EXPECT_TRUE(boxAnswered(none));
    EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    clickRowTick(g, added);
    ASSERT_TRUE(g->RowChecked(added));
    messages().clear();
    const auto sure = answerBox(u("Chắc chắn xóa hồ sơ đang chọn?"), u("Có"));
    clickFormTool(QStringLiteral("del"));
    EXPECT_TRUE(boxAnswered(sure));
    EXPECT_EQ(messages().shown().size(), 1) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :m"), {{QStringLiteral(":m"), code}}), 0);
    EXPECT_FALSE(g->RowVisible(added));
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

TEST_P(RecordsClerk, XongClosesTheClassList)
{
    const QString major = scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString();
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("ql_loplist"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<records::udeListLop>() != nullptr; })) << messageLog();
    const qsizetype frames = mainWindow().mdiArea()->subWindowList().size();
    clickButton(activeSubWindow()->widget(), u("Xong"));
    EXPECT_TRUE(waitFor([&] { return mainWindow().mdiArea()->subWindowList().size() == frames - 1; }));
    EXPECT_EQ(mainWindow().findChild<records::udeListLop *>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordsClerk, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
