// The cells as the grid paints them, pixel for pixel. Each case lays a small sheet out, clicks where it needs a
// selection or a focused cell, and compares the view's picture with the one kept in tests/grid/pictures/. The
// pictures are of the offscreen platform with DejaVu Sans 9: the test is skipped where that font is missing.
// TAMIVO_WRITE_PICTURES=1 writes the pictures instead, after a change meant to alter how cells look.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "grid/ui/sheet.h"

using namespace grid;

namespace {

constexpr int kYellow = 0x80FFFF;   // BGR
constexpr int kBlue = 0xC00000;
constexpr int kRose = 0xE1CCFF;
constexpr int kGreen = 0x008000;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QFont sheetFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

QString picturePath(const QString &name)
{
    return QStringLiteral(TAMIVO_GRID_PICTURES "/") + name + QStringLiteral(".png");
}

QPoint cellCentre(Sheet &sheet, int row, int col)
{
    QTableView *view = sheet.view();
    return view->visualRect(view->model()->index(row - 1, col - 1)).center();
}

// Texts of every alignment, fitting and elided, with trailing spaces (the statistics' "12.50% "), numbers in a
// money format, empty cells, row, column and cell colours, a cell font of its own, a row lower than its text,
// and the bold total row.
void textsCase(Sheet &sheet)
{
    sheet.AddColumn(u("trai"), u("Trái"), HeaderCentre, AlignLeft, -1, 120);
    sheet.AddColumn(u("giua"), u("Giữa"), HeaderCentre, AlignCentre, -1, 80);
    sheet.AddColumn(u("phai"), u("Phải"), HeaderCentre, AlignRight, -1, 80);
    sheet.AddColumn(u("tien"), u("Tiền"), HeaderCentre, AlignRight, -1, 90, true, u("### ### ###"), SortNumeric,
        EditNumber);
    sheet.AddColumn(u("hep"), u("Hẹp"), HeaderCentre, AlignLeft, -1, 46);
    sheet.AddColumn(u("tron"), u("Trơn"), HeaderCentre, AlignPlain, -1, 70);
    sheet.setColumnBackColor(6, kRose);
    const char *rows[][6] = {
        {"Nguyễn Văn An", "Lớp 10A1", "Nơi 12", "1234567", "Một văn bản dài bị cắt", "Trên"},
        {"Nam   ", "Tỷ lệ", "12.50% ", "0", "ngắn", ""},
        {"", "", "", "", "", ""},
        {"Ỗng Ữ Ậ Ằ ỹ", "Trần Thị Bình Minh Nguyệt", "Phạm Thị Thu Hương Lan", "-25000", "WWWWWWWW", "xyz"},
        {"Nghiêng", "Đỏ", "Xanh nền", "999999999", "ok", "Thấp"},
        {"Dòng thấp", "Dòng thấp", "Dòng thấp", "1000", "Dòng thấp", "Dòng"},
        {"Tổng cộng", "", "", "1234567", "", ""},
    };
    {
        FillScope fill(sheet.model());
        for (const auto &texts : rows) {
            const int r = sheet.AddRow();
            for (int c = 1; c <= 6; ++c)
                sheet.setCellText(r, c, u(texts[c - 1]));
        }
    }
    sheet.setRowBackColor(3, kYellow);
    QFont italic(sheetFont());
    italic.setItalic(true);
    italic.setPointSize(11);
    sheet.setCellFont(5, 1, italic);
    sheet.setCellForeColor(5, 2, 0x0000FF);
    sheet.setCellBackColor(5, 3, kBlue);
    sheet.setCellForeColor(5, 3, 0xFFFFFF);
    sheet.setRowForeColor(4, kGreen);
    sheet.setCellAlignment(2, 1, AlignRight);
    sheet.setRowHeight(6, 11);
    sheet.setSummary(true);
}

// What is drawn beside or around the text: check cells ticked and not on a coloured column, row boxes with their
// numbers, levels with open and folded groups, a sub-text under a text, a text of two lines.
void marksCase(Sheet &sheet)
{
    sheet.AddColumn(u("tt"), u("TT"), HeaderCentre, AlignRight, -1, 70);
    sheet.AddColumn(u("ten"), u("Tên"), HeaderCentre, AlignLeft, -1, 140);
    sheet.AddColumn(u("chon"), u("Chọn"), HeaderCentre, AlignCentre, -1, 44, true, QString(), SortText, EditCheck);
    sheet.AddColumn(u("ghichu"), u("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    sheet.setColumnBackColor(3, kRose);
    sheet.setRowCheckBoxes(true);
    const char *names[] = {"Nhóm A", "Nguyễn Văn An", "Trần Thị Bình", "Nhóm B", "Lê Chi", "Nhóm C", "Đỗ Dũng",
        "Võ Em", "Hồ Gấm", "Lâm Hà"};
    const int levels[] = {0, 16, 16, 0, 16, 0, 16, 32, 0, 0};
    {
        FillScope fill(sheet.model());
        for (int i = 0; i < 10; ++i) {
            const int r = sheet.AddRow();
            sheet.setCellLevel(r, 1, levels[i]);
            sheet.setCellText(r, 1, QString::number(r));
            sheet.setCellText(r, 2, u(names[i]));
            sheet.setCellText(r, 3, i % 3 ? u("1") : u("0"));
        }
    }
    sheet.setRowChecked(2, true);
    sheet.setCellSubText(2, 2, u("ghi chú dưới"));
    sheet.setRowHeight(2, 36);
    sheet.setCellText(3, 4, u("dòng một\ndòng hai"));
    sheet.setRowHeight(3, 36);
    sheet.setCellText(5, 4, u("một dòng"));
    sheet.setRowFolded(6, true);
}

// A cell clicked (selected, with the focus), a range chosen with Shift and a cell added with Ctrl, over plain and
// coloured cells.
void selectionCase(Sheet &sheet)
{
    sheet.AddColumn(u("ma"), u("Mã"), HeaderCentre, AlignLeft, -1, 80);
    sheet.AddColumn(u("ten"), u("Tên"), HeaderCentre, AlignLeft, -1, 120);
    sheet.AddColumn(u("tien"), u("Tiền"), HeaderCentre, AlignRight, -1, 90, true, u("### ### ###"), SortNumeric,
        EditNumber);
    {
        FillScope fill(sheet.model());
        for (int i = 1; i <= 6; ++i) {
            const int r = sheet.AddRow(-1, QStringLiteral("HS%1").arg(i));
            sheet.setCellText(r, 1, sheet.RowKey(r));
            sheet.setCellText(r, 2, u("Học sinh thứ %1 có tên dài").arg(i));
            sheet.setCellText(r, 3, QString::number(i * 150000));
        }
    }
    sheet.setRowBackColor(4, kYellow);
}

// The first column frozen while the others are scrolled: the frozen view paints its cells with the same painter.
void frozenCase(Sheet &sheet)
{
    textsCase(sheet);
    sheet.setFrozenColumns(1);
}

void scrollPast(Sheet &sheet)
{
    sheet.view()->horizontalScrollBar()->setValue(sheet.view()->horizontalScrollBar()->maximum());
}

void clickCells(Sheet &sheet)
{
    QWidget *viewport = sheet.view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(sheet, 2, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellCentre(sheet, 4, 2));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, cellCentre(sheet, 6, 3));
}

void clickOneCell(Sheet &sheet)
{
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, cellCentre(sheet, 5, 2));
}

struct PaintCase
{
    const char *name;
    std::function<void(Sheet &)> lay;
    std::function<void(Sheet &)> hand;   // clicks once shown; may be empty
    QSize size;
    QString panelSheet;   // a style sheet over the grid, as the statistics window's white panel sets one
};

void PrintTo(const PaintCase &c, std::ostream *os)
{
    *os << c.name;
}

class SheetPainting : public ::testing::TestWithParam<PaintCase>
{
};

TEST_P(SheetPainting, CellsLookAsKept)
{
    if (QFontInfo(sheetFont()).family() != QStringLiteral("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const PaintCase &c = GetParam();
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new Sheet(&panel);
    layout->addWidget(grid);
    Sheet &sheet = *grid;
    panel.setStyleSheet(c.panelSheet);
    sheet.setFont(sheetFont());
    panel.resize(c.size);
    c.lay(sheet);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    if (c.hand)
        c.hand(sheet);
    QCoreApplication::sendPostedEvents();
    // The viewports of the grid's views side by side: the frozen columns' view, when shown, after the main one.
    QList<QImage> parts;
    int width = 0;
    int height = 0;
    for (QTableView *view : sheet.findChildren<QTableView *>()) {
        if (!view->isVisible())
            continue;
        parts << view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        width += parts.back().width();
        height = std::max(height, parts.back().height());
    }
    QImage picture = parts.size() == 1 ? parts.front() : QImage(width, height, QImage::Format_ARGB32);
    if (parts.size() > 1) {
        picture.fill(Qt::black);
        QPainter join(&picture);
        int x = 0;
        for (const QImage &part : parts) {
            join.drawImage(x, 0, part);
            x += part.width();
        }
    }
    const QString path = picturePath(QString::fromLatin1(c.name));
    if (qEnvironmentVariable("TAMIVO_WRITE_PICTURES") == QLatin1String("1")) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(picture.save(path));
        return;
    }
    QImage kept(path);
    ASSERT_FALSE(kept.isNull()) << path.toStdString();
    kept = kept.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), kept.size());
    int differing = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            differing += picture.pixel(x, y) != kept.pixel(x, y) ? 1 : 0;
    if (differing > 0 && qEnvironmentVariableIsSet("TAMIVO_ARTIFACTS"))
        picture.save(qEnvironmentVariable("TAMIVO_ARTIFACTS") + QStringLiteral("/painted_") + QString::fromLatin1(c.name)
            + QStringLiteral(".png"));
    EXPECT_EQ(differing, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cells, SheetPainting,
    ::testing::Values(PaintCase {"texts", textsCase, {}, QSize(560, 230)},
        PaintCase {"texts_focused", textsCase, clickOneCell, QSize(560, 230)},
        PaintCase {"marks", marksCase, {}, QSize(420, 330)},
        PaintCase {"selection", selectionCase, clickCells, QSize(330, 200)},
        PaintCase {"frozen", frozenCase, scrollPast, QSize(360, 230)},
        PaintCase {"texts_white_panel", textsCase, {}, QSize(560, 230), QStringLiteral("background: white;")},
        PaintCase {"selection_white_panel", selectionCase, clickCells, QSize(330, 200),
            QStringLiteral("background: white;")}),
    [](const ::testing::TestParamInfo<PaintCase> &info) { return std::string(info.param.name); });

} // namespace
