/*
 * Lays catalogue items into a grid and reads them back, where the meaning of several columns
 * depends on the kind. setupGrid creates the columns, applyKindLayout adapts them to a kind, and
 * layItems calls it before filling the rows. items needs the same kind as layItems, since the kind
 * decides whether a value sits in a cell's text or in its data. showCodes and showSaved match
 * items to rows by position, so the rows must still stand in the order in which the items were
 * read.
 */
#include "records/ui/catalogueview.h"

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace records {

namespace {

using catalogue::Field;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAmountFormat = QStringLiteral("### ### ###");

bool among(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds) {
        if (kind == QLatin1String(k))
            return true;
    }
    return false;
}

// A weight as its cell shows it: 0 as "".
QString weightText(double weight)
{
    return weight == 0 ? QString() : core::generalNumber(weight);
}

} // namespace

CatalogueView::CatalogueView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void CatalogueView::setupGrid(int gridWidth)
{
    grid::SheetModel &grid = m_grid;
    // The Column enum numbers the columns from 1 in the order of the AddColumn calls below, so ma
    // is 1 and madn is 7. A column inserted or moved here needs the enum changed with it.
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setRowCheckBoxes(true);
    // Wider than the 50 pixels of old: the row tick box shares the column.
    grid.AddColumn(QStringLiteral("ma"), s("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 70, true, {},
                   grid::SortText, grid::EditText, catalogue::kCodeMaxLength, true);
    // The name column takes what the others leave, but at least 120 pixels: a grid of 900 gives
    // 380, while one of 600 would leave 80 and so gets 120.
    grid.AddColumn(QStringLiteral("ten"), s("Tên gọi"), grid::HeaderCentre, grid::AlignLeft, -1,
                   qMax(120, gridWidth - 520), true, {}, grid::SortText, grid::EditText, 255);
    grid.AddColumn(QStringLiteral("tenE"), s("Tên tiếng Anh"), grid::HeaderCentre, grid::AlignLeft, -1, 40, true, {},
                   grid::SortText, grid::EditText, 50);
    grid.AddColumn(QStringLiteral("trongso"), s("Trọng số"), grid::HeaderCentre, grid::AlignRight, -1,
                   grid::DefaultColumnWidth, false, {}, grid::SortNumeric, grid::EditNumber);
    grid.AddColumn(QStringLiteral("defa"), s("Mặc định"), grid::HeaderCentre, grid::AlignRight, -1,
                   grid::DefaultColumnWidth, false, {}, grid::SortText, grid::EditCheck);
    grid.AddColumn(QStringLiteral("an"), s("Ẩn"), grid::HeaderCentre, grid::AlignCentre, -1, grid::DefaultColumnWidth,
                   false, {}, grid::SortText, grid::EditCheck);
    grid.AddColumn(QStringLiteral("madn"), s("Ghi chu"), grid::HeaderCentre, grid::AlignLeft, -1, 100, true, {},
                   grid::SortText, grid::EditText);
}

// Can switch the grid from one kind to another: whatever a kind's branch changes is first put back
// to its default, so leaving VU does not keep the numeric sort and amount format on the last
// column. A new setting in a branch needs its reset above the branches too.
void CatalogueView::applyKindLayout(const QString &kind)
{
    grid::SheetModel &grid = m_grid;
    const struct
    {
        int column;
        Field field;
    } fields[] = {{ColMa, Field::Ma},       {ColTen, Field::Ten}, {ColTenE, Field::TenE}, {ColTrongSo, Field::TrongSo},
                  {ColDefa, Field::Defa}, {ColAn, Field::An},   {ColMaDN, Field::MaDN}};
    for (const auto &f : fields) {
        grid.setColumnHeader(f.column, catalogue::fieldCaption(kind, f.field));
        grid.setColumnVisible(f.column, catalogue::fieldShown(kind, f.field));
    }
    // The settings of creation first.
    grid.setColumnType(ColTenE, grid::EditText);
    grid.setColumnValueAlign(ColTenE, grid::AlignLeft);
    grid.setColumnFormat(ColTrongSo, QString());
    grid.setColumnSortType(ColTrongSo, grid::SortNumeric);
    grid.setColumnType(ColDefa, grid::EditCheck);
    grid.setColumnType(ColMaDN, grid::EditText);
    grid.setColumnFormat(ColMaDN, QString());
    grid.setColumnSortType(ColMaDN, grid::SortText);
    grid.setColumnValueAlign(ColMaDN, grid::AlignLeft);

    if (kind == QLatin1String("LL")) {
        grid.setColumnType(ColMaDN, grid::EditList);
        grid.setColumnValueAlign(ColTenE, grid::AlignCentre);
    } else if (among(kind, {"TX", "AN", "TH", "CH"})) {
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
    } else if (kind == QLatin1String("VU")) {
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
        grid.setColumnType(ColMaDN, grid::EditNumber);
        grid.setColumnFormat(ColMaDN, kAmountFormat);
        grid.setColumnSortType(ColMaDN, grid::SortNumeric);
        grid.setColumnValueAlign(ColMaDN, grid::AlignCentre);
    } else if (among(kind, {"TO", "T9"})) {
        grid.setColumnType(ColTenE, grid::EditList);
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
    }
}

void CatalogueView::layItems(const QString &kind, const QList<catalogue::Item> &items)
{
    grid::SheetModel &grid = m_grid;
    applyKindLayout(kind);
    grid::FillScope fill(grid);
    // Unlike the Clear(true) in setupGrid, this must leave the columns in place, because the
    // layout was applied just before.
    grid.Clear();
    for (const catalogue::Item &item : items) {
        const int row = grid.AddRow(-1, {}, item.id);
        grid.setCellText(row, ColMa, item.ma);
        grid.setCellText(row, ColTen, item.ten);
        if (kind == QLatin1String("TO")) {
            // For TO the tenE field holds a fee kind's number as text. If 3 is a listed kind, "3"
            // shows that kind's name and keeps 3 as cell data; a number without a name is shown as
            // it stands. Empty text gives 0, which items turns back into empty text.
            const int feeKind = item.tenE.toInt();
            const QString name = catalogue::choiceText(catalogue::feeKinds(), feeKind);
            grid.setCellText(row, ColTenE, name.isEmpty() ? item.tenE : name);
            grid.setCellData(row, ColTenE, feeKind);
        } else {
            grid.setCellText(row, ColTenE, item.tenE);
        }
        // For T8 the weight is a number that has a name: the name is shown and the number is kept
        // as whole cell data. A weight of 0 takes the other branch and shows as blank.
        if (kind == QLatin1String("T8") && item.trongso != 0) {
            grid.setCellText(row, ColTrongSo, item.trongsoName);
            grid.setCellData(row, ColTrongSo, int(item.trongso));
        } else {
            grid.setCellText(row, ColTrongSo, weightText(item.trongso));
        }
        grid.setCellText(row, ColDefa, item.defa ? QStringLiteral("1") : QString());
        grid.setCellText(row, ColAn, item.an ? QStringLiteral("1") : QString());
        if (kind == QLatin1String("LL")) {
            // The cell shows the income class's name, and its number travels as cell data for
            // items to read.
            grid.setCellText(row, ColMaDN, catalogue::choiceText(catalogue::incomeClasses(), item.maDN.toInt()));
            grid.setCellData(row, ColMaDN, item.maDN.toInt());
        } else {
            grid.setCellText(row, ColMaDN, item.maDN);
        }
        // The code alone decides, whatever the kind.
        if (item.ma == catalogue::kDailyRateCode)
            grid.setRowBackColor(row, kDailyRateColor);
        // Comes after the cell writes, so a freshly laid row counts as unchanged until it is
        // edited.
        grid.setRowChanged(row, false);
    }
}

QList<catalogue::Item> CatalogueView::items(const QString &kind) const
{
    const grid::SheetModel &grid = m_grid;
    QList<catalogue::Item> out;
    out.reserve(grid.Rows());
    // Grid rows count from 1 and the list from 0, so item i is row i + 1; showCodes and showSaved
    // rely on this.
    for (int row = 1; row <= grid.Rows(); ++row) {
        catalogue::Item item;
        item.id = grid.RowData(row);
        item.ma = grid.CellText(row, ColMa);
        item.ten = grid.CellText(row, ColTen);
        if (kind == QLatin1String("TO")) {
            // Read from the cell data, since the text is a name. Numbers that are not above 0
            // become empty text.
            const int feeKind = grid.CellData(row, ColTenE);
            item.tenE = feeKind > 0 ? QString::number(feeKind) : QString();
        } else {
            item.tenE = grid.CellText(row, ColTenE);
        }
        item.trongso = kind == QLatin1String("T8") ? grid.CellData(row, ColTrongSo) : grid.CellValue(row, ColTrongSo);
        item.defa = grid.CellValue(row, ColDefa) != 0;
        item.an = grid.CellValue(row, ColAn) != 0;
        item.maDN = kind == QLatin1String("LL") ? QString::number(grid.CellData(row, ColMaDN))
                                                 : grid.CellText(row, ColMaDN);
        item.changed = grid.RowChanged(row);
        item.ticked = grid.RowChecked(row);
        out << item;
    }
    return out;
}

void CatalogueView::showCodes(const QList<catalogue::Item> &items)
{
    // Stops at the shorter of list and grid, and writes only the codes that differ, leaving the
    // other cells untouched.
    for (int i = 0; i < items.size() && i < m_grid.Rows(); ++i) {
        if (m_grid.CellText(i + 1, ColMa) != items.at(i).ma)
            m_grid.setCellText(i + 1, ColMa, items.at(i).ma);
    }
}

// Codes are written first, so that the change marks are cleared after the last cell write.
void CatalogueView::showSaved(const QList<catalogue::Item> &items)
{
    showCodes(items);
    for (int i = 0; i < items.size() && i < m_grid.Rows(); ++i) {
        // An item still marked as changed was not saved: its row keeps its mark and its old ID.
        // The others take over the item's ID, which gives a newly added row the one from its
        // record.
        if (items.at(i).changed)
            continue;
        m_grid.setRowData(i + 1, items.at(i).id);
        m_grid.setRowChanged(i + 1, false);
    }
}

QList<catalogue::Choice> CatalogueView::cellChoices(const QString &kind, int column)
{
    // In these two cells layItems shows a choice's name and stores its number as cell data, and
    // items reads the number. A further list cell needs the same handling in both methods.
    if (kind == QLatin1String("TO") && column == ColTenE)
        return catalogue::feeKinds();
    if (kind == QLatin1String("LL") && column == ColMaDN)
        return catalogue::incomeClasses();
    return {};
}

} // namespace records
