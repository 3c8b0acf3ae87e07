#pragma once

#include <QString>

#include "core/colors.h"

namespace core {

class IniFile;

// The user's appearance, read at log-in from section Options of Tamivo.ini under keys that begin with the
// upper-case account ("<ACCOUNT>matdinh", "<ACCOUNT>skinColorX", ...). The appearance dialog writes them.
struct Appearance
{
    bool DefaultLook = true;
    int SkinColorStyle = 10;
    QString SkinEndColor = QStringLiteral("16371644");   // decimal colour texts (0xBBGGRR)
    QString SkinStartColor = QStringLiteral("16775671");
    int MenuStyle = 9;
};

// "<account>matdinh" trimmed "0" or missing gives the default look. Otherwise the stored values; a style number
// that is missing or not a number keeps the default look's number.
Appearance readAppearance(const IniFile &ini, const QString &account);

// The shared colour table as decimal colour texts, with which list windows colour rows and cells; set at every
// log-in from the values of core/colors.h.
struct ColorTable
{
    QString ColorLightOrange = QString::number(colors::ColorLightOrange);
    QString ColorRose = QString::number(colors::ColorRose);
    QString ColorLightGrey = QString::number(colors::ColorLightGrey);
    QString ColorRed = QString::number(colors::ColorRed);
    QString ColorLightGreen = QString::number(colors::ColorLightGreen);
    QString ColorMagenta = QString::number(colors::ColorMagenta);
    QString ColorLilac = QString::number(colors::ColorLilac);
    QString ColorBrown = QString::number(colors::ColorBrown);
};

} // namespace core
