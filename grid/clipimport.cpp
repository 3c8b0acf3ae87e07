#include "grid/clipimport.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace grid {

ClipTable parseClipboardText(const QString &text)
{
    ClipTable rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool fieldStart = true;  // nothing of the field read yet
    const qsizetype n = text.size();
    auto endRow = [&] {
        row << field;
        rows << row;
        row.clear();
        field.clear();
        fieldStart = true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == u'\t') {
            row << field;
            field.clear();
            fieldStart = true;
        } else if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            ++i;
            endRow();
        } else if (c == u'\n') {
            endRow();
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (!fieldStart || !row.isEmpty())
        endRow();
    return rows;
}

ClipTable parseHtmlTable(const QString &html)
{
    ClipTable rows;
    static const QRegularExpression table(QStringLiteral("<table\\b.*?</table>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rowRe(QStringLiteral("<tr\\b[^>]*>(.*?)(?=<tr\\b|</table>|$)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellRe(QStringLiteral("<t[dh]\\b[^>]*>(.*?)(?=<t[dh]\\b|</tr>|$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    const QRegularExpressionMatch found = table.match(html);
    if (!found.hasMatch())
        return rows;
    const QString body = found.captured(0);
    for (const QRegularExpressionMatch &r : rowRe.globalMatch(body)) {
        QStringList cells;
        const QString rowText = r.captured(1);
        for (const QRegularExpressionMatch &c : cellRe.globalMatch(rowText)) {
            QString cell = c.captured(1);
            cell.replace(breaks, QStringLiteral("\n"));
            cell.remove(tags);
            // Only entities are left once the tags are gone; Qt's HTML reader decodes them.
            cell = QTextDocumentFragment::fromHtml(cell).toPlainText();
            cells << cell.simplified();
        }
        rows << cells;
    }
    return rows;
}

std::optional<double> clipNumber(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QChar(u' '));
    t.remove(QChar(0xA0));
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    static const QRegularExpression comma(QStringLiteral("^[-+]?\\d+(,\\d+)?$"));
    static const QRegularExpression point(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (grouped.match(t).hasMatch()) {
        t.remove(QChar(u'.'));
        t.replace(QChar(u','), QChar(u'.'));
    } else if (comma.match(t).hasMatch()) {
        t.replace(QChar(u','), QChar(u'.'));
    } else if (!point.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace grid
