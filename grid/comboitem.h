#pragma once

#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace grid {

// Alignment of a combo column. General puts texts left and numbers right.
enum class ComboAlign
{
    General,
    Left,
    Centre,
    Right
};

// One entry of a multi-column list.
struct ComboItem
{
    QStringList texts; // one text per column
    QString key; // the code a form stores
    qint32 itemData = 0; // the item number
    int indent = 0; // 0 group, 8 detail, 16 sub-detail (pixels, also the item's level)
    bool bold = false;
    std::optional<quint32> colour; // text colour 0xRRGGBB; none keeps the list's colour

    // The columns joined by tabs, as the item's text reads.
    QString text() const;
};

// A column caption of a header format.
struct ComboColumn
{
    QString caption;
    ComboAlign align = ComboAlign::General;
};

// Splits a header format: captions separated by "|"; a leading "<" aligns the column left, "^" centres it,
// ">" aligns it right; no mark gives General.
QList<ComboColumn> parseComboHeader(const QString &format);

// A list as a filler builds it; the combo's setList puts it in. Unset members leave the combo as it was.
struct ComboList
{
    std::optional<QString> header;
    std::optional<bool> headerVisible;
    QMap<int, int> columnWidths; // column (from 0) -> width in pixels; 0 hides the column
    QMap<int, ComboAlign> columnAligns; // overrides the header's mark
    int rowHeight = 0; // 0 keeps the combo's row height
    QList<ComboItem> items;
    int selected = -1; // item selected at the end without the change event; -1 none

    int indexOfKey(const QString &key) const; // -1 when absent
};

} // namespace grid
