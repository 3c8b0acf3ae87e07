// The grid's data as Qt's item views read it.
#include "grid/sheetmodel.h"

#include <QColor>

#include "core/colors.h"
#include "core/numberformat.h"
#include "grid/sheetmodel_p.h"

namespace grid {

namespace {

// An invalid QVariant tells Qt's standard delegate that the model sets no colour, so the view's
// own palette applies.
QVariant colorVariant(int value)
{
    if (!core::isColor(value))
        return QVariant();
    const core::Rgb rgb = core::rgbFromColor(value);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Negative means "not set", while 0 is a colour and wins. For example -1, 255, 0 gives 255, and
// three negatives give the last one, which colorVariant then has to judge.
int firstColor(int a, int b, int c)
{
    return a >= 0 ? a : b >= 0 ? b : c;
}

} // namespace

// A table has no child rows, so Qt expects 0 for any valid parent; only the invisible root has
// rows. columnCount follows the same rule.
int SheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Rows();
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns();
}

// Qt counts rows and columns from 0 and the grid from 1, so index (0, 0) is row 1, column 1. The
// vectors in d are 0-based again, hence the "- 1" on each access.
QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row() + 1;
    const int c = index.column() + 1;
    if (!index.isValid() || !valid(row, c))
        return QVariant();
    const Row &r = d->rows[row - 1];
    const grid::CellText &written = d->textAt(r, c);
    // Null when the cell has no extra data, so every use below needs its fallback.
    const CellExtra *own = r.extraAt(c);
    const Column &column = d->columns[c - 1];
    // Only column 1 can carry the row's check box, and a total row never does. flags and setData
    // repeat this test; all three must agree, or a box would be drawn that cannot be clicked, or
    // the reverse.
    const bool rowCheck = c == 1 && d->rowCheckBoxes && r.hasCheckBox && !IsTotalRow(row);
    switch (role) {
    case Qt::DisplayRole:
        // A check column shows just its box, not the stored "1" or "0". Where the row's box takes
        // that place, the text is shown beside it.
        return isCheckType(column.editType) && !rowCheck ? QVariant() : QVariant(displayText(row, c));
    case Qt::EditRole:
        return CellText(row, c);
    case Qt::CheckStateRole:
        if (rowCheck)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        if (isCheckType(column.editType))
            return written.view() == u"1" ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case RowCheckRole:
        // Lets a caller tell the row's box from that of a check column, which Qt::CheckStateRole
        // reports alike.
        return rowCheck ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::FontRole: {
        QFont font = CellFont(row, c);
        if (IsTotalRow(row))
            font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        // The nearest setting wins: the cell's, then the row's, then the column's.
        return colorVariant(firstColor(own ? own->backColor : -1, r.backColor(), column.backColor));
    case Qt::ForegroundRole:
        return colorVariant(firstColor(own ? own->foreColor : -1, r.foreColor(), column.foreColor));
    case Qt::TextAlignmentRole:
        if (isCheckType(column.editType))
            return QVariant(int(Qt::AlignCenter));
        return QVariant(int(alignmentFromFlags(CellAlignment(row, c))));
    case RawValueRole: {
        const QString text = CellText(row, c);
        // Text that reads as a number comes back as a number, so the type of the result can differ
        // from cell to cell in one column.
        return core::isNumberText(text) ? QVariant(core::numberValue(text)) : QVariant(text);
    }
    case KeyRole:
        return d->keyAt(r, c).toString();
    case ItemDataRole:
        return own ? own->data : 0;
    case LevelRole:
        return CellLevel(row, c);
    case SubTextRole:
        return own && own->rare ? own->rare->subText : QString();
    case ExtraIconRole:
        return own ? own->extraIcon : 0;
    case TotalRowRole:
        return IsTotalRow(row);
    case HasDetailsRole:
        return c == 1 && RowHasDetails(row);
    case FoldedRole:
        return r.folded;
    case EditTypeRole:
        return column.editType;
    default:
        return QVariant();
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical sections are rows and show their 1-based number; other roles, and sections outside
    // the rows, get an invalid QVariant.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < Rows())
            return section + 1;
        return QVariant();
    }
    const int c = section + 1;
    if (c < 1 || c > Columns())
        return QVariant();
    const Column &column = d->columns[c - 1];
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::TextAlignmentRole:
        return QVariant(int(alignmentFromHeaderAlign(column.headerAlign)));
    case Qt::FontRole:
        return d->font;
    case Qt::BackgroundRole:
        return colorVariant(d->headerBackColor);
    default:
        return QVariant();
    }
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    const int row = index.row() + 1;
    const int c = index.column() + 1;
    if (!index.isValid() || !valid(row, c))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable = CellEditable(row, c);
    const int type = d->columns[c - 1].editType;
    // The row's box can be ticked even when the cell is not editable, whereas a check column needs
    // an editable cell.
    if (c == 1 && d->rowCheckBoxes && d->rows[row - 1].hasCheckBox && !IsTotalRow(row))
        flags |= Qt::ItemIsUserCheckable;
    else if (isCheckType(type) && editable)
        flags |= Qt::ItemIsUserCheckable;
    // Check columns never get the editable flag, so no text editor opens over the box.
    if (editable && !isCheckType(type))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Returns false for an invalid index or an unsupported role; cell edits go through UserEdit, whose
// answer is passed on.
bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row() + 1;
    const int c = index.column() + 1;
    if (!index.isValid() || !valid(row, c))
        return false;
    if (role == Qt::EditRole)
        return UserEdit(row, c, value.toString());
    if (role == Qt::CheckStateRole) {
        // Only Qt::Checked counts as ticked, so a partially checked state is stored as unticked.
        const bool checked = value.toInt() == Qt::Checked;
        // Tested before the check column, so in column 1 a click on the row's box changes the
        // row's state and leaves the cell text alone.
        if (c == 1 && d->rowCheckBoxes && d->rows[row - 1].hasCheckBox && !IsTotalRow(row)) {
            setRowChecked(row, checked);
            return true;
        }
        if (isCheckType(d->columns[c - 1].editType))
            return UserEdit(row, c, checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return false;
}

} // namespace grid
