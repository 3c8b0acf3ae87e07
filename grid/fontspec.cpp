/*
 * Turns fonts to and from their one-line text and reads the markup in front of report labels. Both
 * readers start from a font that already has values and change its size only for a number above
 * zero, so an unusable size leaves the former one standing.
 */
#include "grid/fontspec.h"

#include <QStringList>

namespace grid {

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString FontToText(const FontSpec &font)
{
    return font.name + QLatin1Char('|') + QString::number(font.size) + QLatin1Char('|') + flag(font.bold)
        + QLatin1Char('|') + flag(font.italic) + QLatin1Char('|') + flag(font.underline);
}

FontSpec TextToFont(const QString &text, const FontSpec &defaultFont)
{
    if (text.isEmpty())
        return defaultFont;
    const QStringList parts = text.split(QLatin1Char('|'));
    // A missing flag counts as off and does not fall back to the default: "Arial|12|1" gives bold,
    // with italic and underline cleared.
    const auto on = [&parts](int i) { return parts.size() > i && parts.at(i).trimmed() == QLatin1String("1"); };
    FontSpec font = defaultFont;
    font.name = parts.at(0);
    bool ok = false;
    const double size = parts.size() > 1 ? parts.at(1).trimmed().toDouble(&ok) : 0;
    if (ok && size > 0)
        font.size = size;
    font.bold = on(2);
    font.italic = on(3);
    font.underline = on(4);
    return font;
}

bool SetFormattedText(const QString &markup, QString &text, FontSpec &font)
{
    const QStringList pieces = markup.split(QLatin1Char(']'));
    if (pieces.size() < 2)
        return false;
    text = pieces.at(1);
    QString prefix = pieces.at(0);
    const QString upper = prefix.toUpper();
    font.italic = upper.contains(QLatin1Char('I'));
    font.underline = upper.contains(QLatin1Char('U'));
    font.bold = !upper.contains(QLatin1Char('E'));
    prefix.remove(QLatin1Char('['));
    const QStringList items = prefix.split(QLatin1Char(','));
    // A lone item is not taken as a size: "[14]Total" keeps the font's size and sets bold,
    // "[14,E]Total" sets 14 and clears bold.
    if (items.size() >= 2) {
        bool ok = false;
        const double size = items.at(0).trimmed().toDouble(&ok);
        if (ok && size > 0)
            font.size = size;
    }
    return true;
}

} // namespace grid
