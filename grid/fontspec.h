#pragma once

#include <QString>

namespace grid {

// A font as the report layout options keep it (no QtGui in the rules layer).
struct FontSpec
{
    QString name = QStringLiteral("Times New Roman");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

// "name|size|bold|italic|underline", flags as "1"/"0": Times New Roman 10 bold gives "Times New Roman|10|1|0|0".
QString FontToText(const FontSpec &font);
// The reverse; an empty text gives the default font, a missing size keeps the default's size.
FontSpec TextToFont(const QString &text, const FontSpec &defaultFont);

// Label markup of report texts: "[12,BEIU]text" sets size 12, not bold (E), italic, underlined, and leaves "text".
// A text without "]" changes nothing and returns false. The letters are looked for anywhere in the part before the
// first "]", in either case: I italic, U underline, E not bold (else bold). The size is the first comma-separated
// item when there are at least two and it is a number. The text becomes what lies between the first and the
// second "]"; anything after a second "]" is dropped.
bool SetFormattedText(const QString &markup, QString &text, FontSpec &font);

} // namespace grid
