/*
 * Saves a grid's columns and cells in two text formats and rebuilds a grid from either. The
 * snapshot is one run of UTF-16 units cut into records, the first for the columns and one more per
 * row. The text file is UTF-8 with a tagged line per list, and a save appends to it. Both share
 * the item lists and the helpers that add columns and rows, and columns have to be added before
 * rows. Both saves first check that no text holds a separator of their format, and write nothing
 * if one does.
 */
#include "grid/snapshotfile.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "core/savefile.h"
#include "core/vntext.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

// Closes an item rather than standing between two: "a" and "b" are stored as "a\t~~b\t~~".
const QString kItem = QStringLiteral("\t~~");
const QString kList = QStringLiteral("$$$");
const QString kRecord = QStringLiteral("%%%");
const QString kEnd = QStringLiteral("^^^");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kHeightWidth = 10;
// LoadGridText takes in no more rows than this; saving has no such limit.
constexpr int kMaxTextRows = 5000;
const QString kBadText = QStringLiteral("File không đúng định dạng Thời khóa biểu. ");

// The tags that start the list lines of a text file.
const QString kTagKeys = QStringLiteral("CK ");
const QString kTagHeaders = QStringLiteral("CH ");
const QString kTagHeaderAlign = QStringLiteral("CA ");
const QString kTagValueAlign = QStringLiteral("CV ");
const QString kTagCellKeys = QStringLiteral("RK ");
const QString kTagCellData = QStringLiteral("RD ");
const QString kTagCellTexts = QStringLiteral("RT ");
const QString kTagCellExtra = QStringLiteral("RX ");

// An empty list gives an empty text while one empty item gives a lone separator, so splitItems can
// tell them apart.
QString joinItems(const QStringList &items)
{
    QString out;
    for (const QString &item : items)
        out += item + kItem;
    return out;
}

// The items of a list: the piece after the last separator is not one.
QStringList splitItems(const QString &list)
{
    QStringList items = list.split(kItem);
    // Valid for an empty text too, since split returns at least one piece.
    items.removeLast();
    return items;
}

// Lets a list be shorter than the columns: missing texts become empty and missing numbers 0.
QString itemAt(const QStringList &items, int i)
{
    return i < items.size() ? items.at(i) : QString();
}

// The leading integer of a text, as a lenient number reader takes it ("30   " -> 30, "" -> 0).
int leadingInt(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+)"));
    const auto m = number.match(text);
    // Text without a leading number gives 0, and so does a number too large for an int.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Parallel lists: index c - 1 belongs to column c.
struct Lists
{
    QStringList columnKeys, headers, headerAligns, valueAligns;
};

Lists columnLists(const SheetModel &g)
{
    Lists l;
    for (int c = 1; c <= g.Columns(); ++c) {
        l.columnKeys << g.ColumnKey(c);
        l.headers << g.ColumnHeader(c);
        l.headerAligns << QString::number(g.ColumnAlign(c));
        l.valueAligns << QString::number(g.ColumnValueAlign(c));
    }
    return l;
}

// The keys decide how many columns there are; surplus items in the other lists are ignored.
void addColumns(SheetModel &g, const QStringList &keys, const QStringList &headers, const QStringList &headerAligns,
                const QStringList &valueAligns)
{
    for (int i = 0; i < keys.size(); ++i)
        g.AddColumn(keys.at(i), itemAt(headers, i), leadingInt(itemAt(headerAligns, i)),
                    leadingInt(itemAt(valueAligns, i)));
}

// The grid's column count decides how many cells are filled. The parameters follow the snapshot's
// list order, which is not that of the text file.
void fillRow(SheetModel &g, const QStringList &keys, const QStringList &texts, const QStringList &extras,
             const QStringList &data)
{
    const int row = g.AddRow();
    for (int c = 1; c <= g.Columns(); ++c) {
        g.setCellKey(row, c, itemAt(keys, c - 1));
        g.setCellText(row, c, itemAt(texts, c - 1));
        g.setCellExtraText(row, c, itemAt(extras, c - 1));
        g.setCellData(row, c, leadingInt(itemAt(data, c - 1)));
    }
}

// Where a text would break the file: the first cell or column text holding one of the separators.
core::Status checkSeparators(const SheetModel &g, const QStringList &separators)
{
    auto bad = [&](const QString &text) {
        for (const QString &s : separators)
            if (text.contains(s))
                return true;
        return false;
    };
    // Alignments and cell data are written as plain numbers, so only keys, headers and texts need
    // the check.
    for (int c = 1; c <= g.Columns(); ++c)
        if (bad(g.ColumnKey(c)) || bad(g.ColumnHeader(c)))
            return core::Error {kErrorSnapshotSeparator, QStringLiteral("column %1").arg(c)};
    for (int r = 1; r <= g.Rows(); ++r)
        for (int c = 1; c <= g.Columns(); ++c)
            if (bad(g.CellKey(r, c)) || bad(g.CellText(r, c)) || bad(g.CellExtraText(r, c)))
                return core::Error {kErrorSnapshotSeparator, QStringLiteral("row %1, column %2").arg(r).arg(c)};
    return {};
}

} // namespace

// The trim takes any white space at the ends, but inside the text only ordinary spaces are
// removed; a tab there stays.
QString RemoveBlanks(const QString &text)
{
    QString out = text.trimmed();
    out.remove(QLatin1Char(' '));
    return out;
}

// Low byte first whatever the machine, and no byte order mark: "A" becomes 41 00.
core::Status WriteRawFile(const QString &path, const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xff));
        bytes.append(char(ch.unicode() >> 8));
    }
    return core::WriteFileWhole(path, bytes);
}

// A file that cannot be opened gives an empty text, the same as an empty file.
QString ReadRawFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString out;
    out.reserve(bytes.size() / 2);
    // A single byte left over at the end is ignored. The casts to uchar keep bytes from 80 hex up
    // from being widened as negative numbers.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return out;
}

QString snapshotFileName(const QString &name, const QDateTime &when)
{
    // Windows allows no colon in a file name.
    const QString part = RemoveBlanks(core::KhongDau(name)).replace(QLatin1Char(':'), QLatin1Char('_'));
    return QStringLiteral("Grid_") + part + when.toString(QStringLiteral("_ddMMyyyy_hhmmss")) + QStringLiteral(".kiv");
}

QString gridTextFileName(const QDateTime &when)
{
    return QStringLiteral("Grid") + when.toString(QStringLiteral("ddMMyyyy_hhmmss")) + QStringLiteral(".txt");
}

QString snapshotText(const SheetModel &g)
{
    Lists l = columnLists(g);
    if (!l.columnKeys.isEmpty())
        l.columnKeys[0] = QString::number(g.HeaderHeight()) + QString(kHeightWidth, QLatin1Char(' ')) + l.columnKeys[0];
    QString out = joinItems(l.columnKeys) + kList + joinItems(l.headers) + kList + joinItems(l.headerAligns) + kList
                  + joinItems(l.valueAligns) + kRecord;
    for (int r = 1; r <= g.Rows(); ++r) {
        QStringList keys, texts, extras, data;
        for (int c = 1; c <= g.Columns(); ++c) {
            keys << g.CellKey(r, c);
            texts << g.CellText(r, c);
            extras << g.CellExtraText(r, c);
            data << QString::number(g.CellData(r, c));
        }
        out += joinItems(keys) + kList + joinItems(texts) + kList + joinItems(extras) + kList + joinItems(data)
               + kRecord;
    }
    return out;
}

// An empty text leaves the grid cleared.
void applySnapshotText(SheetModel &g, const QString &text)
{
    FillScope fill(g);
    g.Clear(true);
    QStringList records = text.split(kRecord);
    // Every record is closed by its separator, so what follows the last one is not a record; a
    // record cut short is dropped as well.
    records.removeLast();
    for (int r = 0; r < records.size(); ++r) {
        QStringList lists = records.at(r).split(kList);
        // Pads short records so that the four accesses below stay in range.
        while (lists.size() < 4)
            lists << QString();
        QStringList a = splitItems(lists.at(0));
        const QStringList b = splitItems(lists.at(1));
        const QStringList c = splitItems(lists.at(2));
        const QStringList d = splitItems(lists.at(3));
        if (r == 0) {
            if (!a.isEmpty()) {
                // For "30", ten blanks and the key, the left part reads as 30. The rest still
                // starts with two blanks, hence the trim, which also takes blanks at the ends of
                // the key itself.
                g.setHeaderHeight(leadingInt(a[0].left(kHeightWidth)));
                a[0] = a[0].mid(kHeightWidth).trimmed();
            }
            addColumns(g, a, b, c, d);
        } else {
            fillRow(g, a, b, c, d);
        }
    }
    // Widths are not stored in the text, so sizing is asked for here, after the rows are in.
    AutoSizeCols(g, 6);
}

core::Status SaveGridSnapshot(const SheetModel &g, const QString &path)
{
    // Line breaks and "^^^" are allowed in cells here, as they mean nothing in this format.
    const core::Status clean = checkSeparators(g, {kItem, kList, kRecord});
    if (!clean.ok())
        return clean;
    return WriteRawFile(path, snapshotText(g));
}

// There is no status to check: an unreadable file ends as a cleared grid.
void LoadGridSnapshot(SheetModel &g, const QString &path)
{
    applySnapshotText(g, ReadRawFile(path));
}

core::Status SaveGridText(const SheetModel &g, const QString &path, const QDateTime &when)
{
    // A line break inside a cell would shift the lines that LoadGridText counts by position, so it
    // is refused.
    const core::Status clean
        = checkSeparators(g, {kItem, kEnd, QStringLiteral("\n"), QStringLiteral("\r")});
    if (!clean.ok())
        return clean;
    const Lists l = columnLists(g);
    QString out = when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + kCrLf;
    out += kTagKeys + joinItems(l.columnKeys) + kCrLf + kTagHeaders + joinItems(l.headers) + kCrLf + kTagHeaderAlign
           + joinItems(l.headerAligns) + kCrLf + kTagValueAlign + joinItems(l.valueAligns) + kCrLf;
    for (int r = 1; r <= g.Rows(); ++r) {
        QStringList keys, data, texts, extras;
        for (int c = 1; c <= g.Columns(); ++c) {
            keys << g.CellKey(r, c);
            data << QString::number(g.CellData(r, c));
            texts << g.CellText(r, c);
            extras << g.CellExtraText(r, c);
        }
        // Four lines per row in the order keys, data, texts, extras. LoadGridText relies on both
        // the number and the order.
        out += kTagCellKeys + joinItems(keys) + kCrLf + kTagCellData + joinItems(data) + kCrLf + kTagCellTexts
               + joinItems(texts) + kCrLf + kTagCellExtra + joinItems(extras) + kCrLf;
    }
    out += kEnd + kCrLf;
    // Appended: the file keeps what it held and the grid follows; the whole is written anew.
    QByteArray bytes;
    if (QFile old(path); old.exists()) {
        // A missing file is simply started, but an existing one that cannot be read stops the
        // save, as writing on would lose its content.
        if (!old.open(QIODevice::ReadOnly))
            return core::Error {int(old.error()), old.errorString()};
        bytes = old.readAll();
    }
    bytes += out.toUtf8();
    return core::WriteFileWhole(path, bytes);
}

core::Status LoadGridText(SheetModel &g, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::Error {int(file.error()), kBadText + file.errorString()};
    QStringList lines = QString::fromUtf8(file.readAll()).split(kCrLf);
    // Lines up to the first "^^^" (or the end), the date line skipped.
    qsizetype end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A file with several appended grids therefore yields its first one.
        if (lines.at(i).contains(kEnd)) {
            end = i;
            break;
        }
    }
    if (end == lines.size() && !lines.isEmpty() && lines.last().isEmpty())
        --end; // the break after the last line
    // The date line and the four column lists are the least a file must have.
    if (end < 5)
        return core::Error {-1, kBadText + QStringLiteral("Input past end of file")};
    // Skips the tag by length without comparing it, so the tags must stay three characters long.
    auto items = [&](qsizetype i) { return splitItems(lines.at(i).mid(3)); };
    const qsizetype rowLines = end - 5;
    // Three rows make 17 lines: 5 in front and 12 for the rows. A remainder means a row is
    // incomplete.
    if (rowLines % 4 != 0)
        return core::Error {-1, kBadText + QStringLiteral("Input past end of file")};

    // The grid is touched only after the checks, so a rejected file leaves it as it was.
    FillScope fill(g);
    g.Clear(true);
    addColumns(g, items(1), items(2), items(3), items(4));
    const qsizetype rows = std::min<qsizetype>(rowLines / 4, kMaxTextRows);
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype at = 5 + r * 4;
        // The data line is second in the file but the last argument of fillRow.
        fillRow(g, items(at), items(at + 2), items(at + 3), items(at + 1));
    }
    return {};
}

} // namespace grid
