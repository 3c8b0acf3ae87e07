/*
 * Reads one account's look from the settings, starting from the defaults of Appearance. The
 * account's matdinh entry decides whether its stored colours and styles are read at all.
 */
#include "core/appearance.h"

#include "core/inifile.h"

namespace core {

namespace {

int numberOr(const QString &text, int fallback)
{
    // The whole trimmed text must be an int: " 9 " gives 9, "9px" the fallback.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

Appearance readAppearance(const IniFile &ini, const QString &account)
{
    const QString section = QStringLiteral("Options");
    Appearance a;
    a.DefaultLook = ini.read(section, account + QStringLiteral("matdinh"), QStringLiteral("0")).trimmed()
        == QStringLiteral("0");
    // Stored colours are ignored here, so the struct's initial values stand.
    if (a.DefaultLook)
        return a;
    a.SkinColorStyle = numberOr(ini.read(section, account + QStringLiteral("skinColorX"), QStringLiteral("12")),
                                a.SkinColorStyle);
    a.SkinEndColor = ini.read(section, account + QStringLiteral("skinendX"));
    a.SkinStartColor = ini.read(section, account + QStringLiteral("skinstartX"));
    a.MenuStyle = numberOr(ini.read(section, account + QStringLiteral("menuX")), a.MenuStyle);
    return a;
}

} // namespace core
