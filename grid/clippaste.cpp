#include "grid/clippaste.h"

#include <algorithm>

#include <QDate>

#include "core/colors.h"
#include "core/dateutil.h"
#include "core/numberformat.h"
#include "core/vntext.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

bool isNumberKind(const QString &kind)
{
    bool ok = false;
    kind.toInt(&ok);
    return ok;
}

ClipCell textCell(const QString &text)
{
    return ClipCell {text, std::nullopt, {}};
}

QString quoted(const QString &value)
{
    return QLatin1Char('"') + value.trimmed() + QLatin1Char('"');
}

// A number cell: the number's value written back as text; nothing for an empty value.
std::optional<ClipCell> numberCell(const SheetModel &dest, int col, const QString &value)
{
    if (value.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> number = clipNumber(value);
    if (!number)
        return ClipCell {{}, {}, dest.ColumnHeader(col) + QStringLiteral(": ") + quoted(value)
                                     + QStringLiteral(" không phải là số")};
    return textCell(core::generalNumber(*number));
}

// The last row that pasted rows may use: the total row stays below them.
int lastDataRow(const SheetModel &dest)
{
    const int rows = dest.Rows();
    return rows > 0 && dest.IsTotalRow(rows) ? rows - 1 : rows;
}

} // namespace

QString clipUnmappedText()
{
    return QStringLiteral("<<Chọn cột>>");
}

void fillClipPreview(SheetModel &preview, const ClipTable &table)
{
    const bool redraw = preview.Redraw();
    preview.setRedraw(false);
    preview.Clear(true);
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    for (int c = 1; c <= columns; ++c)
        preview.AddColumn(QStringLiteral("c"), QStringLiteral("Cột %1").arg(c), HeaderCentre, AlignLeft, -1,
                          ClipPreviewColumnWidth);
    if (columns > 0) {
        const int mapping = preview.AddRow();
        for (int c = 1; c <= columns; ++c) {
            preview.setCellText(mapping, c, clipUnmappedText());
            preview.setCellData(mapping, c, 0);
        }
    }
    for (const QStringList &line : table) {
        const int row = preview.AddRow();
        const int n = std::min(columns, int(line.size()));
        for (int c = 1; c <= n; ++c)
            preview.setCellText(row, c, line.at(c - 1));
    }
    preview.setRedraw(redraw);
}

QList<ClipPair> clipPairs(const SheetModel &preview, const SheetModel &dest)
{
    QList<ClipPair> pairs;
    if (preview.Rows() < 1)
        return pairs;
    for (int c = 1; c <= preview.Columns(); ++c) {
        const QString key = preview.CellKey(1, c);
        if (!key.isEmpty())
            pairs << ClipPair {c, dest.ColumnIndex(key), key};
    }
    return pairs;
}

bool hasClipDestination(const QList<ClipPair> &pairs)
{
    return std::any_of(pairs.cbegin(), pairs.cend(), [](const ClipPair &p) { return p.destination > 0; });
}

QString clipMappingName(const QString &staffCode, const QString &layoutName, int previewColumn)
{
    return QStringLiteral("clip") + staffCode + layoutName + QString::number(previewColumn);
}

std::optional<ClipCell> readClipValue(const SheetModel &dest, int col, const QString &value, ClipPasteMode mode,
                                      const ClipReader &reader)
{
    if (col < 1 || col > dest.Columns())
        return std::nullopt;
    if (reader) {
        if (std::optional<ClipCell> own = reader(col, value))
            return own;
    }
    QString kind = dest.ColumnKind(col).trimmed();
    if (kind.isEmpty())
        kind = QString::number(dest.ColumnType(col));
    const bool byRow = mode == ClipPasteMode::ByRow;
    if (!isNumberKind(kind)) {
        // A look-up column: the pasted text is its code unless the column is edited as a number.
        if (byRow && dest.ColumnType(col) == EditNumber)
            return textCell(value);
        return ClipCell {std::nullopt, value, {}};
    }
    switch (kind.toInt()) {
    case 1:
    case 2:
        return textCell(byRow ? value.trimmed() : value);
    case 4:
        return byRow ? std::optional<ClipCell>(textCell(value.trimmed())) : numberCell(dest, col, value);
    case 11:
        return numberCell(dest, col, value);
    case 135: {
        if (value.trimmed().isEmpty())
            return std::nullopt;
        const QDate date = core::readTypedDate(value);
        if (!date.isValid())
            return ClipCell {{}, {}, dest.ColumnHeader(col) + QStringLiteral(": ") + quoted(value)
                                         + QStringLiteral(" không phải là ngày tháng hợp lệ")};
        return textCell(date.toString(QStringLiteral("dd/MM/yyyy")));
    }
    default:
        return textCell(value);
    }
}

namespace {

bool writeCell(SheetModel &dest, int row, int col, const ClipCell &cell)
{
    bool written = false;
    if (cell.text)
        written = dest.setCellText(row, col, *cell.text) || written;
    if (cell.key) {
        dest.setCellKey(row, col, *cell.key);
        written = true;
    }
    return written;
}

// The cells of one preview row for its destination columns, each read; the refusals of the values that are not.
struct ReadRow
{
    QList<QPair<int, ClipCell>> cells;
    QStringList refusals;
};

ReadRow readRow(const SheetModel &preview, int p, const SheetModel &dest, const QList<ClipPair> &pairs,
                ClipPasteMode mode, const ClipReader &reader)
{
    ReadRow out;
    for (const ClipPair &pair : pairs) {
        if (pair.destination <= 0)
            continue;
        const std::optional<ClipCell> cell = readClipValue(dest, pair.destination, preview.CellText(p, pair.source),
                                                           mode, reader);
        if (!cell)
            continue;
        if (!cell->refusal.isEmpty())
            out.refusals << cell->refusal;
        else
            out.cells.append({pair.destination, *cell});
    }
    return out;
}

} // namespace

bool writeClipValue(SheetModel &dest, int row, int col, const QString &value, ClipPasteMode mode,
                    const ClipReader &reader)
{
    if (row < 1 || row > dest.Rows() || col < 1 || col > dest.Columns())
        return false;
    const std::optional<ClipCell> cell = readClipValue(dest, col, value, mode, reader);
    return cell && cell->refusal.isEmpty() && writeCell(dest, row, col, *cell);
}

QString clipRefusedRowText(int previewRow, const QStringList &refusals)
{
    // The preview's first row maps the columns: its clipboard lines start at row 2.
    return QStringLiteral("Dòng %1 không được cập nhật: ").arg(previewRow - 1) + refusals.join(QStringLiteral("; "))
        + QLatin1Char('.');
}

QString clipRefusedRowsText(const core::RowErrors &refused)
{
    QStringList lines {QStringLiteral("Những dòng sau có giá trị không đọc được nên không được cập nhật"
                                      " (các dòng khác đã cập nhật):")};
    for (const core::RowError &e : refused)
        lines << e.message;
    return lines.join(QLatin1Char('\n'));
}

QList<int> pasteClipByRow(const SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs, int startRow,
                          const ClipProgress &progress, const ClipReader &reader, core::RowErrors *refused)
{
    QList<int> written;
    const int total = preview.Rows() - 1;
    int destRow = std::max(1, startRow);
    for (int p = 2; p <= preview.Rows(); ++p) {
        while (destRow <= lastDataRow(dest) && !dest.RowVisible(destRow))
            ++destRow;
        const ReadRow row = readRow(preview, p, dest, pairs, ClipPasteMode::ByRow, reader);
        if (!row.refusals.isEmpty()) {
            if (refused)
                refused->append({p, clipRefusedRowText(p, row.refusals)});
            // Over the rows already there the positions stay as pasted; no row is appended for a refused one.
            if (destRow <= lastDataRow(dest))
                ++destRow;
        } else {
            if (destRow > lastDataRow(dest)) {
                const int rows = dest.Rows();
                destRow = dest.AddRow(rows > 0 && dest.IsTotalRow(rows) ? rows : -1);
            }
            for (const auto &[col, cell] : row.cells)
                writeCell(dest, destRow, col, cell);
            written << destRow;
            ++destRow;
        }
        if (progress)
            progress(p - 1, total);
    }
    return written;
}

int findClipRowByMa(const SheetModel &dest, const QString &code)
{
    int col = 0;
    for (int c = 1; c <= dest.Columns() && col == 0; ++c) {
        if (dest.ColumnKey(c).toUpper() == QStringLiteral("MAHS"))
            col = c;
    }
    if (col == 0)
        return 0;
    for (int r = 1; r <= dest.Rows(); ++r) {
        if (dest.CellText(r, col) == code)
            return r;
    }
    return 0;
}

QList<int> pasteClipByCode(SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs,
                           const ClipProgress &progress, const ClipReader &reader, core::RowErrors *refused)
{
    QList<int> missed;
    const int total = preview.Rows() - 1;
    for (int p = 2; p <= preview.Rows(); ++p) {
        const int row = findClipRowByMa(dest, preview.CellText(p, 1));
        if (row == 0) {
            preview.setRowBackColor(p, core::colors::ColorRose);
            missed << p;
        } else {
            const ReadRow read = readRow(preview, p, dest, pairs, ClipPasteMode::ByCode, reader);
            if (!read.refusals.isEmpty() && refused)
                refused->append({p, clipRefusedRowText(p, read.refusals)});
            if (read.refusals.isEmpty()) {
                for (const auto &[col, cell] : read.cells)
                    writeCell(dest, row, col, cell);
            }
        }
        if (progress)
            progress(p - 1, total);
    }
    return missed;
}

int replaceInClipColumn(SheetModel &preview, int col, const QString &find, const QString &replace)
{
    if (col < 1 || col > preview.Columns())
        return 0;
    int count = 0;
    for (int r = 1; r <= preview.Rows(); ++r) {
        if (preview.CellText(r, col) == find) {
            preview.setCellText(r, col, replace);
            ++count;
        }
    }
    return count;
}

void clipColumnTcvn3ToUnicode(SheetModel &preview, int col)
{
    if (col < 1 || col > preview.Columns())
        return;
    for (int r = 2; r <= preview.Rows(); ++r)
        preview.setCellText(r, col, core::AbcToUnicode(preview.CellText(r, col)));
}

} // namespace grid
