// The grid's layout file (.bml): JSON of everything the user may change about the grid's looks.
#include "grid/sheetmodel.h"

#include <algorithm>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/savefile.h"

#include "grid/sheetmodel_p.h"

namespace grid {

namespace {

// Written into every layout and compared by applyLayoutJson, which refuses a file with another
// name. Changing it would shut out the layouts already saved.
const QString FormatName = QStringLiteral("tamivo-grid-layout");
constexpr int FormatVersion = 1;

// A font sized in pixels reports a point size of -1. That value is stored as it is, and
// fontFromJson passes over it on reading.
QJsonObject fontJson(const QFont &font)
{
    return QJsonObject { { QStringLiteral("family"), font.family() }, { QStringLiteral("size"), font.pointSizeF() },
        { QStringLiteral("bold"), font.bold() }, { QStringLiteral("italic"), font.italic() },
        { QStringLiteral("underline"), font.underline() } };
}

// Starts from base, so a missing family or a size that is not above 0 leaves the base font's own.
// The three style flags are different: one that is missing turns the style off, even when base has
// it.
QFont fontFromJson(const QJsonObject &o, const QFont &base)
{
    QFont font = base;
    if (o.contains(QStringLiteral("family")))
        font.setFamily(o.value(QStringLiteral("family")).toString());
    if (const double size = o.value(QStringLiteral("size")).toDouble(); size > 0)
        font.setPointSizeF(size);
    font.setBold(o.value(QStringLiteral("bold")).toBool());
    font.setItalic(o.value(QStringLiteral("italic")).toBool());
    font.setUnderline(o.value(QStringLiteral("underline")).toBool());
    return font;
}

} // namespace

// Columns are named by key wherever they are mentioned, in sort keys and header cells too, because
// a column's number may differ in the grid that reads the layout.
QByteArray SheetModel::layoutJson() const
{
    QJsonObject grid {
        { QStringLiteral("caption"), d->caption },
        { QStringLiteral("captionHeight"), d->captionHeight },
        { QStringLiteral("reportTitle"), d->reportTitle },
        { QStringLiteral("headerHeight"), d->headerHeight },
        { QStringLiteral("headerBackColor"), d->headerBackColor },
        { QStringLiteral("defaultRowHeight"), d->defaultRowHeight },
        { QStringLiteral("vertMode"), d->vertMode },
        { QStringLiteral("frozenColumns"), d->frozenColumns },
        { QStringLiteral("font"), fontJson(d->font) },
    };

    QJsonArray columns;
    for (const Column &c : d->columns) {
        QJsonObject o {
            { QStringLiteral("key"), c.key },
            { QStringLiteral("header"), c.header },
            { QStringLiteral("position"), c.position },
            { QStringLiteral("width"), c.width },
            { QStringLiteral("visible"), c.visible },
            { QStringLiteral("format"), c.format },
            { QStringLiteral("valueAlign"), c.valueAlign },
            { QStringLiteral("headerAlign"), c.headerAlign },
            { QStringLiteral("backColor"), c.backColor },
            { QStringLiteral("foreColor"), c.foreColor },
            { QStringLiteral("sortType"), c.sortType },
        };
        // Only a column with a font of its own writes one; the others show by the absence that
        // they have none.
        if (c.font)
            o.insert(QStringLiteral("font"), fontJson(*c.font));
        columns.append(o);
    }

    QJsonArray sortKeys;
    // A sort key whose column number is outside the grid is written with an empty name, so that
    // columns is not read out of bounds.
    for (const SortKey &k : d->sortKeys)
        sortKeys.append(
            QJsonObject { { QStringLiteral("column"),
                              k.column >= 1 && k.column <= Columns() ? d->columns[k.column - 1].key : QString() },
                { QStringLiteral("order"), k.order }, { QStringLiteral("sortType"), k.sortType } });

    QJsonArray headerCells;
    QList<quint64> ids = d->headerCells.keys();
    // A QHash has no fixed order. Sorting the ids puts the cells in order of row, then column, so
    // an unchanged header is written the same way each time.
    std::sort(ids.begin(), ids.end());
    for (quint64 id : ids) {
        const HeaderCell &cell = d->headerCells[id];
        // The low 32 bits hold the column, the high ones the header row: row 2, column 3 comes
        // apart as id >> 32 = 2 and c = 3. The lookup by c - 1 relies on AddColumn, RemoveColumn
        // and Clear keeping headerCells in step with the columns.
        const int c = int(id & 0xFFFFFFFF);
        headerCells.append(QJsonObject { { QStringLiteral("row"), int(id >> 32) },
            { QStringLiteral("column"), d->columns[c - 1].key }, { QStringLiteral("text"), cell.text },
            { QStringLiteral("rowSpan"), cell.rowSpan }, { QStringLiteral("columnSpan"), cell.columnSpan } });
    }

    const QJsonObject root {
        { QStringLiteral("format"), FormatName },
        { QStringLiteral("version"), FormatVersion },
        { QStringLiteral("layoutName"), d->layoutName },
        { QStringLiteral("grid"), grid },
        { QStringLiteral("columns"), columns },
        { QStringLiteral("sortKeys"), sortKeys },
        { QStringLiteral("headerRows"), d->headerRows },
        { QStringLiteral("headerCells"), headerCells },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Both refusals come before the first change, so text that does not parse or is no layout leaves
// the grid as it was. After that nothing fails: a value that is missing or of the wrong type
// mostly falls back to the one the grid has now.
core::Status SheetModel::applyLayoutJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject())
        return core::Error { -1, parseError.errorString() };
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != FormatName)
        return core::Error { -1, QStringLiteral("not a grid layout") };

    // With redraw off the changes are only noted, and the views hear of them once at the end. The
    // former state is kept because a caller may have switched redraw off already; then the signals
    // wait for that caller.
    const bool redraw = d->redraw;
    setRedraw(false);

    const QJsonObject grid = root.value(QStringLiteral("grid")).toObject();
    d->caption = grid.value(QStringLiteral("caption")).toString(d->caption);
    d->captionHeight = grid.value(QStringLiteral("captionHeight")).toInt(d->captionHeight);
    d->reportTitle = grid.value(QStringLiteral("reportTitle")).toString(d->reportTitle);
    d->headerHeight = grid.value(QStringLiteral("headerHeight")).toInt(d->headerHeight);
    d->headerBackColor = grid.value(QStringLiteral("headerBackColor")).toInt(d->headerBackColor);
    d->defaultRowHeight = std::max(1, grid.value(QStringLiteral("defaultRowHeight")).toInt(d->defaultRowHeight));
    d->vertMode = grid.value(QStringLiteral("vertMode")).toInt(d->vertMode);
    d->frozenColumns = grid.value(QStringLiteral("frozenColumns")).toInt(d->frozenColumns);
    if (grid.contains(QStringLiteral("font")))
        d->font = fontFromJson(grid.value(QStringLiteral("font")).toObject(), d->font);
    // The fields were written directly, not through touchGrid, so the flag has to be set by hand
    // for setRedraw to emit gridLookChanged.
    d->gridDirty = true;

    // Columns: matched by key. The saved display order is given to the matched columns, in the display
    // places they held, so that columns the file does not know keep their own places.
    // A column the file lists again is skipped: each column takes one place, so the positions stay 1..n.
    std::vector<std::pair<int, int>> placed; // (saved position, column)
    // Indexed by the column number, which starts at 1, hence the extra element.
    std::vector<bool> seen(std::size_t(Columns()) + 1, false);
    for (const QJsonValue &value : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = value.toObject();
        const int c = ColumnIndex(o.value(QStringLiteral("key")).toString());
        // ColumnIndex ignores case and gives 0 for a key this grid does not have.
        if (!c || seen[std::size_t(c)])
            continue;
        seen[std::size_t(c)] = true;
        Column &column = d->columns[c - 1];
        column.header = o.value(QStringLiteral("header")).toString(column.header);
        column.width = std::max(0, o.value(QStringLiteral("width")).toInt(column.width));
        column.visible = o.value(QStringLiteral("visible")).toBool(column.visible);
        column.format = o.value(QStringLiteral("format")).toString(column.format);
        column.valueAlign = o.value(QStringLiteral("valueAlign")).toInt(column.valueAlign);
        column.headerAlign = o.value(QStringLiteral("headerAlign")).toInt(column.headerAlign);
        column.backColor = o.value(QStringLiteral("backColor")).toInt(column.backColor);
        column.foreColor = o.value(QStringLiteral("foreColor")).toInt(column.foreColor);
        column.sortType = o.value(QStringLiteral("sortType")).toInt(column.sortType);
        // Built on the grid's font, which must therefore have been read before the columns. A
        // column listed without a font keeps the one it has.
        if (o.contains(QStringLiteral("font")))
            column.font = fontFromJson(o.value(QStringLiteral("font")).toObject(), d->font);
        placed.emplace_back(o.value(QStringLiteral("position")).toInt(column.position), c);
    }
    if (!placed.empty()) {
        // For columns A, B, C in places 1, 2, 3 and a file with A at 2 and C at 1, places is {1,
        // 3} and placed becomes C, A. C gets 1, A gets 3, and B, unknown to the file, stays at 2.
        std::vector<int> places;
        for (const auto &p : placed)
            places.push_back(d->columns[p.second - 1].position);
        std::sort(places.begin(), places.end());
        // Stable, so columns saved with the same position keep the order in which the file lists
        // them.
        std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < placed.size(); ++i)
            d->columns[placed[i].second - 1].position = places[i];
    }

    if (root.contains(QStringLiteral("sortKeys"))) {
        // An empty list in the file clears the sorting; a file without the entry leaves it alone.
        d->sortKeys.clear();
        for (const QJsonValue &value : root.value(QStringLiteral("sortKeys")).toArray()) {
            const QJsonObject o = value.toObject();
            // A key unknown to this grid stays in the list with column 0.
            d->sortKeys.push_back({ ColumnIndex(o.value(QStringLiteral("column")).toString()),
                o.value(QStringLiteral("order")).toInt(Ascending), o.value(QStringLiteral("sortType")).toInt(-1) });
        }
    }

    if (root.contains(QStringLiteral("headerRows"))) {
        // The row count must be settled before the cells are read, since it decides which of them
        // fit and how far they may span.
        d->headerRows = std::clamp(root.value(QStringLiteral("headerRows")).toInt(1), 1, MaxHeaderRows);
        d->headerCells.clear();
        for (const QJsonValue &value : root.value(QStringLiteral("headerCells")).toArray()) {
            const QJsonObject o = value.toObject();
            const int hr = o.value(QStringLiteral("row")).toInt();
            const int c = ColumnIndex(o.value(QStringLiteral("column")).toString());
            if (!c || hr < 1 || hr > d->headerRows)
                continue;
            // A place the file lists twice ends with the later entry, as both write to the same
            // cell.
            HeaderCell &cell = d->headerCells[cellId(hr, c)];
            cell.text = o.value(QStringLiteral("text")).toString();
            // Spans end at the header's edge: with 3 header rows a cell in row 2 may span 2 at
            // most, and with 5 columns a cell in column 4 also 2.
            cell.rowSpan = std::clamp(o.value(QStringLiteral("rowSpan")).toInt(1), 1, d->headerRows - hr + 1);
            cell.columnSpan = std::clamp(o.value(QStringLiteral("columnSpan")).toInt(1), 1, Columns() - c + 1);
        }
    }

    d->columnsDirty = true;
    // Formats, colours and alignment affect how every cell is shown, so the whole grid is marked.
    // If a model reset is pending, touchCells adds nothing, as the reset covers it.
    if (Rows() > 0 && Columns() > 0)
        touchCells(1, 1, Rows(), Columns());
    setRedraw(redraw);
    return {};
}

core::Status SheetModel::SaveLayout(const QString &fileName) const
{
    return core::WriteFileWhole(fileName, layoutJson());
}

// A file that cannot be opened returns its error before the grid is touched; an empty one fails in
// the parser, with the same effect.
core::Status SheetModel::LoadLayout(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return core::Error { -1, file.errorString() };
    return applyLayoutJson(file.readAll());
}

} // namespace grid
