/*
 * Unpacks three parts of an .xlsx archive into one Workbook that a test can question by cell
 * reference. readWorkbook copies the sheet, styles and shared strings out of the zip and closes
 * it, then parses strings and formats first and the sheet last, because cells point into both by
 * index. Formats are flattened on the way, so a test need not follow font or fill ids. Look-ups on
 * a missing cell give null or empty defaults.
 */
#pragma once

// Reads back what a test needs of an .xlsx file: cells with their formats, merges, rows, columns, page setup.

#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

namespace xlsxtest {

struct Font
{
    bool bold = false, italic = false, underline = false;
    double size = 0;
    QString name;
};

// One entry of cellXfs, with its font, fill and border ids already replaced by what they point to.
struct CellFormat
{
    Font font;
    QString fill;  // "FFRRGGBB" or ""
    // True when the left or top side carries a style; the right and bottom sides are not looked
    // at.
    bool border = false;
    QString horizontal;
    QString vertical;
    bool wrap = false;
    int rotation = 0;
};

struct Cell
{
    QString type;  // "s" a text (shared or written in the cell), "" number, "f" formula present
    QString text;  // the string, or the number as written
    int style = 0;
    // Set when the cell holds an f element; type comes from the t attribute and does not change
    // with it.
    bool hasFormula = false;
};

struct Row
{
    // Unset when the row states no height, which is not the same as a height of 0.
    std::optional<double> height;
    bool hidden = false;
};

// One entry covers the columns min to max, both included: min 2 and max 4 describe columns 2, 3
// and 4.
struct Column
{
    int min = 0, max = 0;
    double width = 0;
    int style = 0;
};

struct Workbook
{
    // Stays false if the archive cannot be opened or lacks the first sheet or the styles; missing
    // shared strings are accepted.
    bool ok = false;
    std::map<QString, Cell> cells;  // by reference "A1"
    std::vector<QString> merges;    // "A1:C1"
    std::map<int, Row> rows;
    std::vector<Column> columns;
    QString orientation;
    std::vector<CellFormat> formats;
    std::vector<QString> strings;
    bool horizontalCentered = false;

    // The pointer leads into cells, so it lasts no longer than the workbook. An unknown reference
    // gives null.
    const Cell *cell(const QString &ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? nullptr : &it->second;
    }
    QString text(const QString &ref) const
    {
        const Cell *c = cell(ref);
        return c ? c->text : QString();
    }
    // A cell that is missing, or whose style lies past the formats, reads as a default format; use
    // cell() to tell a plain cell from none.
    CellFormat format(const QString &ref) const
    {
        const Cell *c = cell(ref);
        return c && c->style < int(formats.size()) ? formats.at(size_t(c->style)) : CellFormat {};
    }
    // The range must match as written: A1:C1 is found, A1:B1 inside it is not.
    bool merged(const QString &range) const
    {
        for (const QString &m : merges)
            if (m == range)
                return true;
        return false;
    }
    const Column *column(int n) const
    {
        for (const Column &c : columns)
            if (n >= c.min && n <= c.max)
                return &c;
        return nullptr;
    }
};

// Reads one entry whole, into a buffer of its uncompressed size. A missing entry, one that cannot
// be opened and a short read all give an empty array; the archive stays open for the caller to
// close.
inline QByteArray zipEntry(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    QByteArray bytes(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size) ? bytes : QByteArray();
}

// Absent means false; present means true unless the value is 0 or false, so 1 and true both work.
inline bool attrBool(const QXmlStreamAttributes &a, const char *name)
{
    if (!a.hasAttribute(QLatin1String(name)))
        return false;
    const auto v = a.value(QLatin1String(name));
    return v != QLatin1String("0") && v != QLatin1String("false");
}

inline Workbook readWorkbook(const QString &path)
{
    Workbook wb;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return wb;
    const QByteArray sheet = zipEntry(z, "xl/worksheets/sheet1.xml");
    const QByteArray styles = zipEntry(z, "xl/styles.xml");
    const QByteArray shared = zipEntry(z, "xl/sharedStrings.xml");
    zip_close(z);
    if (sheet.isEmpty() || styles.isEmpty())
        return wb;

    if (!shared.isEmpty()) {
        QXmlStreamReader x(shared);
        // A string may be split into several t runs when its parts are formatted differently; they
        // are joined, so Ab and cd become Abcd. It is stored at the close of si even when empty,
        // since cells refer to strings by position.
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                wb.strings.push_back(current);
                inSi = false;
            }
        }
    }

    {
        QXmlStreamReader x(styles);
        // Gathered by position, because xf names them by index. One pass is enough since
        // styles.xml lists fonts, fills and borders ahead of cellXfs.
        std::vector<Font> fonts;
        std::vector<QString> fills;
        std::vector<bool> borders;
        // The list being read. It keeps the xf entries of cellStyleXfs out of formats, where one
        // extra entry would shift style 0 to 1, and leaves out fonts defined elsewhere in the
        // styles.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                const auto a = x.attributes();
                if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders")
                    || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
                    section = n.toString();
                else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                    fonts.emplace_back();
                else if (section == QLatin1String("fonts") && !fonts.empty()) {
                    // A bare b element means bold; val can switch it off, so val 0 gives false.
                    // Italic works alike.
                    if (n == QLatin1String("b"))
                        fonts.back().bold = !a.hasAttribute(QLatin1String("val")) || attrBool(a, "val");
                    else if (n == QLatin1String("i"))
                        fonts.back().italic = !a.hasAttribute(QLatin1String("val")) || attrBool(a, "val");
                    else if (n == QLatin1String("u"))
                        fonts.back().underline = true;
                    else if (n == QLatin1String("sz"))
                        fonts.back().size = a.value(QLatin1String("val")).toDouble();
                    else if (n == QLatin1String("name"))
                        fonts.back().name = a.value(QLatin1String("val")).toString();
                } else if (n == QLatin1String("fill") && section == QLatin1String("fills"))
                    fills.emplace_back();
                else if (n == QLatin1String("fgColor") && section == QLatin1String("fills") && !fills.empty())
                    fills.back() = a.value(QLatin1String("rgb")).toString();
                else if (n == QLatin1String("border") && section == QLatin1String("borders"))
                    borders.push_back(false);
                else if (section == QLatin1String("borders") && !borders.empty()
                         && (n == QLatin1String("left") || n == QLatin1String("top")) && a.hasAttribute(QLatin1String("style")))
                    borders.back() = true;
                else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                    CellFormat f;
                    // A missing id becomes 0 through toInt and so picks the first font; an id past
                    // the list leaves the default in place.
                    const int font = a.value(QLatin1String("fontId")).toInt();
                    const int fill = a.value(QLatin1String("fillId")).toInt();
                    const int border = a.value(QLatin1String("borderId")).toInt();
                    if (font < int(fonts.size()))
                        f.font = fonts.at(size_t(font));
                    if (fill < int(fills.size()))
                        f.fill = fills.at(size_t(fill));
                    if (border < int(borders.size()))
                        f.border = borders.at(size_t(border));
                    // Added at the opening tag, so that the alignment child coming next can fill
                    // in the last entry.
                    wb.formats.push_back(f);
                } else if (n == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !wb.formats.empty()) {
                    CellFormat &f = wb.formats.back();
                    f.horizontal = a.value(QLatin1String("horizontal")).toString();
                    f.vertical = a.value(QLatin1String("vertical")).toString();
                    f.wrap = attrBool(a, "wrapText");
                    f.rotation = a.value(QLatin1String("textRotation")).toInt();
                }
            } else if (x.isEndElement()) {
                const auto n = x.name();
                if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders")
                    || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
                    section.clear();
            }
        }
    }

    QXmlStreamReader x(sheet);
    // Reference of the cell last opened. The f, v and t elements that follow carry no reference
    // and are credited to it.
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("row")) {
            Row row;
            if (a.hasAttribute(QLatin1String("ht")))
                row.height = a.value(QLatin1String("ht")).toDouble();
            row.hidden = attrBool(a, "hidden");
            wb.rows[a.value(QLatin1String("r")).toInt()] = row;
        } else if (n == QLatin1String("col")) {
            wb.columns.push_back({a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("max")).toInt(),
                                  a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("style")).toInt()});
        } else if (n == QLatin1String("c")) {
            ref = a.value(QLatin1String("r")).toString();
            Cell c;
            c.type = a.value(QLatin1String("t")).toString();
            if (c.type == QLatin1String("inlineStr"))
                c.type = QStringLiteral("s");
            c.style = a.value(QLatin1String("s")).toInt();
            wb.cells[ref] = c;
        } else if (n == QLatin1String("f")) {
            wb.cells[ref].hasFormula = true;
        } else if (n == QLatin1String("v")) {
            Cell &c = wb.cells[ref];
            const QString v = x.readElementText();
            // For a shared text v is an index: 3 means strings[3], and an index past the table
            // throws. Otherwise v is kept as written, so 1500000 stays text with no conversion.
            c.text = c.type == QLatin1String("s") ? wb.strings.at(size_t(v.toInt())) : v;
        } else if (n == QLatin1String("t")) {
            wb.cells[ref].text += x.readElementText();  // a text written in its cell (<is><t>)
        } else if (n == QLatin1String("mergeCell")) {
            wb.merges.push_back(a.value(QLatin1String("ref")).toString());
        } else if (n == QLatin1String("pageSetup")) {
            wb.orientation = a.value(QLatin1String("orientation")).toString();
        } else if (n == QLatin1String("printOptions")) {
            wb.horizontalCentered = attrBool(a, "horizontalCentered");
        }
    }
    wb.ok = true;
    return wb;
}

} // namespace xlsxtest
