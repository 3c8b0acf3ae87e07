#pragma once

#include <QString>
#include <Qt>

namespace grid {

// Edit types of a column (ColumnType). 8 to 11 are the read-only twins of 0, 1, 3 and 6; 9 is also
// the type of computed (formula) columns.
enum EditType : int
{
    EditText = 0,
    EditNumber = 1,
    EditDate = 3,
    EditLongText = 4, // edited by the window's own editor (EditorRequest)
    EditList = 5, // edited by the window's list editor (EditorRequest)
    EditCheck = 6, // "1" ticked, anything else not
    ReadOnlyText = 8,
    ReadOnlyNumber = 9,
    ReadOnlyDate = 10,
    ReadOnlyCheck = 11,
};

inline bool isReadOnlyType(int type)
{
    return type >= ReadOnlyText && type <= ReadOnlyCheck;
}
inline bool isCheckType(int type)
{
    return type == EditCheck || type == ReadOnlyCheck;
}
inline bool isNumberType(int type)
{
    return type == EditNumber || type == ReadOnlyNumber;
}
inline bool isDateType(int type)
{
    return type == EditDate || type == ReadOnlyDate;
}

// Sort types (ColumnSortType, SortKeys). 101 and 103 are this grid's additions.
enum SortType : int
{
    SortNumeric = 100,
    SortDate = 101, // dd/MM/yyyy texts (also d/M/yy, yyyy-MM-dd); other texts sort first
    SortText = 102, // Vietnamese alphabetical order
    SortCellKey = 103, // the cells' keys code unit by code unit (keys such as core::GetSortKeyVN's)
};

enum SortOrder : int
{
    Ascending = 1,
    Descending = 2
};

// Cell alignment flags (ColumnValueAlign, SetHeaderCell): the system's text-drawing flags.
// Horizontal = flags & 3 (0 left, 1 centre, 2 right); 4 centres vertically, 8 puts the text at the bottom;
// 16 breaks long texts into lines.
constexpr int AlignLeft = 264228;
constexpr int AlignCentre = 264229;
constexpr int AlignRight = 264230;
constexpr int AlignPlain = 262176; // left, top, one line

// Header alignment (ColumnAlign). 6 turns the header text upright.
enum HeaderAlign : int
{
    HeaderLeft = 0,
    HeaderRight = 1,
    HeaderCentre = 2,
    HeaderVertical = 6
};

// Qt alignment of the text-drawing flags above.
Qt::Alignment alignmentFromFlags(int flags);
// Qt alignment of a ColumnAlign value (vertical headers are centred).
Qt::Alignment alignmentFromHeaderAlign(int headerAlign);

// Row levels in column 1.
constexpr int LevelGroup = 0;
constexpr int LevelDetail = 16;

// ColumnSortType and key fields of one sort key (SortKeys). sortType -1 takes the column's own.
struct SortKey
{
    int column = 0;
    int order = Ascending;
    int sortType = -1;
};

// Merge area of a header cell, in header rows (1 = top) and columns.
struct HeaderSpan
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// A column given by its number (from 1) or by its key (any case).
class ColumnRef
{
public:
    ColumnRef(int number)
        : m_number(number)
    {
    }
    ColumnRef(const QString &key)
        : m_key(key)
    {
    }
    ColumnRef(const char16_t *key)
        : m_key(QString::fromUtf16(key))
    {
    }

    bool byKey() const { return m_number < 0; }
    int number() const { return m_number; }
    const QString &key() const { return m_key; }

private:
    int m_number = -1;
    QString m_key;
};

// Roles of the model beside Qt's own. DisplayRole is the formatted text, EditRole the stored text.
enum SheetRole : int
{
    RawValueRole = Qt::UserRole + 1, // double for numeric cells, else the stored text
    KeyRole,
    ItemDataRole,
    LevelRole,
    SubTextRole,
    ExtraIconRole,
    TotalRowRole, // true on the total row
    HasDetailsRole, // column 1 of a row followed by deeper rows: it can fold
    FoldedRole,
    RowCheckRole, // column 1: Qt::CheckState of the row check box, invalid when the row has none
    EditTypeRole,
};

// The most header rows a grid has (HeaderRows); more could not be drawn in any header height.
constexpr int MaxHeaderRows = 16;

constexpr int DefaultColumnWidth = 64;
constexpr int DefaultRowHeight = 20;
constexpr int DefaultHeaderHeight = 24;

} // namespace grid
