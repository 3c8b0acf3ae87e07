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

bool readsAsDate(const QString &text)
{
    const QString normal = core::ChuanHoaNgay(text.trimmed());
    return QDate::fromString(normal, QStringLiteral("d/M/yyyy")).isValid();
}

bool writeNumber(SheetModel &dest, int row, int col, const QString &value)
{
    const std::optional<double> number = clipNumber(value);
    if (!number)
        return false;
    return dest.setCellText(row, col, core::generalNumber(*number));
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

bool writeClipValue(SheetModel &dest, int row, int col, const QString &value, ClipPasteMode mode)
{
    if (row < 1 || row > dest.Rows() || col < 1 || col > dest.Columns())
        return false;
    QString kind = dest.ColumnKind(col).trimmed();
    if (kind.isEmpty())
        kind = QString::number(dest.ColumnType(col));
    const bool byRow = mode == ClipPasteMode::ByRow;
    if (!isNumberKind(kind)) {
        // A look-up column: the pasted text is its code unless the column is edited as a number.
        if (byRow && dest.ColumnType(col) == EditNumber)
            return dest.setCellText(row, col, value);
        dest.setCellKey(row, col, value);
        return true;
    }
    const int k = kind.toInt();
    switch (k) {
    case 1:
    case 2:
        return dest.setCellText(row, col, byRow ? value.trimmed() : value);
    case 4:
        return byRow ? dest.setCellText(row, col, value.trimmed()) : writeNumber(dest, row, col, value);
    case 11:
        return writeNumber(dest, row, col, value);
    case 135:
        return readsAsDate(value) && dest.setCellText(row, col, value.trimmed());
    default:
        return dest.setCellText(row, col, value);
    }
}

QList<int> pasteClipByRow(const SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs, int startRow,
                          const ClipProgress &progress)
{
    QList<int> written;
    const int total = preview.Rows() - 1;
    int destRow = std::max(1, startRow);
    for (int p = 2; p <= preview.Rows(); ++p) {
        while (destRow <= lastDataRow(dest) && !dest.RowVisible(destRow))
            ++destRow;
        if (destRow > lastDataRow(dest)) {
            const int rows = dest.Rows();
            destRow = dest.AddRow(rows > 0 && dest.IsTotalRow(rows) ? rows : -1);
        }
        for (const ClipPair &pair : pairs) {
            if (pair.destination > 0)
                writeClipValue(dest, destRow, pair.destination, preview.CellText(p, pair.source), ClipPasteMode::ByRow);
        }
        written << destRow;
        ++destRow;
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
                           const ClipProgress &progress)
{
    QList<int> missed;
    const int total = preview.Rows() - 1;
    for (int p = 2; p <= preview.Rows(); ++p) {
        const int row = findClipRowByMa(dest, preview.CellText(p, 1));
        if (row == 0) {
            preview.setRowBackColor(p, core::colors::ColorRose);
            missed << p;
        } else {
            for (const ClipPair &pair : pairs) {
                if (pair.destination > 0)
                    writeClipValue(dest, row, pair.destination, preview.CellText(p, pair.source),
                                   ClipPasteMode::ByCode);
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
