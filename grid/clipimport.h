#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace grid {

using ClipTable = QList<QStringList>;

// Tab-separated text as a spreadsheet copies it: lines end with CR LF or LF, a field in double quotes may hold
// tabs, line breaks and doubled quotes. The line break that ends the text makes no row.
ClipTable parseClipboardText(const QString &text);

// The rows of the first HTML table: cells of <td>/<th>, tags stripped, entities decoded, blanks collapsed.
ClipTable parseHtmlTable(const QString &html);

// A number as typed in a cell: Vietnamese grouping with dots ("1.500.000") or blanks, a decimal comma
// ("1,5"), or a plain decimal point ("2.5"). nullopt for a text that is no number.
std::optional<double> clipNumber(const QString &text);

} // namespace grid
