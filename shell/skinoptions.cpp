/*
 * Maps the numbered window styles to their colours and moves the appearance choices to and from
 * the settings file. withColorStyle takes its colours from skinStyleColors, and the resulting
 * appearance can then go to SaveSkin, which checks it before writing. Reading and saving build
 * their keys from the same upper-case account prefix, so each account keeps its own settings in
 * one shared section. skinSavedMessage turns the outcome of a save into the text for the user.
 */
#include "shell/skinoptions.h"

#include "core/colors.h"
#include "core/inifile.h"
#include "core/utility.h"

namespace shell {

namespace {

const QString kOptions = QStringLiteral("Options");

struct StyleRgb
{
    core::Rgb start;
    core::Rgb end;
};

// Label text and back colour of each window style. From style 10 on labels are drawn black whatever the
// start colour says; style 10 is the default look's blue.
constexpr StyleRgb kStyles[kSkinStyles] = {
    { { 21, 66, 139 }, { 191, 219, 255 } }, // 1 blue
    { { 60, 60, 60 }, { 220, 224, 232 } }, // 2 silver
    { { 80, 100, 40 }, { 226, 234, 200 } }, // 3 olive
    { { 255, 255, 255 }, { 96, 96, 96 } }, // 4 dark
    { { 0, 100, 0 }, { 204, 236, 204 } }, // 5 green
    { { 140, 70, 0 }, { 255, 228, 196 } }, // 6 orange
    { { 128, 0, 32 }, { 250, 218, 221 } }, // 7 rose
    { { 75, 0, 130 }, { 224, 208, 240 } }, // 8 lilac
    { { 0, 90, 100 }, { 200, 238, 240 } }, // 9 aqua
    { { 247, 249, 255 }, { 188, 207, 249 } }, // 10 light blue
    { { 0, 0, 0 }, { 238, 232, 213 } }, // 11 sand
    { { 0, 0, 0 }, { 236, 236, 236 } }, // 12 grey
};

bool validStyle(int style)
{
    // This also guards the index into kStyles.
    return style >= 1 && style <= kSkinStyles;
}

// An empty path and a path to a missing file both come back empty, so callers have one case to
// test for.
QString existingFile(const QString &path)
{
    return !path.isEmpty() && core::UtilityObject::FileExists(path) ? path : QString();
}

} // namespace

SkinStyleColors skinStyleColors(int style)
{
    if (!validStyle(style)) {
        // The fallback colours come from a default-constructed Appearance, so they follow whatever
        // defaults that type has.
        const core::Appearance plain;
        return { core::colorFromText(plain.SkinStartColor), core::colorFromText(plain.SkinEndColor) };
    }
    // Styles count from 1 and the array from 0: style 10 reads kStyles[9].
    const StyleRgb &s = kStyles[style - 1];
    // Red ends up in the lowest byte: the start colour of style 1 (21, 66, 139) is 0x8B4215,
    // stored as the decimal text 9126421.
    return { core::colorFromRgb(s.start), core::colorFromRgb(s.end) };
}

core::Appearance withColorStyle(core::Appearance look, int style)
{
    const SkinStyleColors colors = skinStyleColors(style);
    // The number is kept even when it is outside the valid range, with the default colours beside
    // it; SaveSkin is where such a choice is refused.
    look.SkinColorStyle = style;
    look.SkinStartColor = QString::number(colors.start);
    look.SkinEndColor = QString::number(colors.end);
    return look;
}

SkinPictures readSkinPictures(const core::IniFile &ini, const QString &account)
{
    // The prefix must be formed as in SaveSkin, or the stored values are not found: account "an"
    // reads "ANlogoResX".
    const QString prefix = account.toUpper();
    return { existingFile(ini.read(kOptions, prefix + QStringLiteral("logoResX"))),
        existingFile(ini.read(kOptions, prefix + QStringLiteral("header"))) };
}

core::Result<SkinSaved> SaveSkin(
    core::IniFile &ini, const QString &account, const core::Appearance &look, const SkinPictures &pictures)
{
    SkinSaved outcome = SkinSaved::Saved;
    // The default look skips both style checks. Otherwise the window style is tested first, so
    // with both styles invalid the outcome is NoColorStyle.
    if (look.DefaultLook)
        outcome = SkinSaved::SavedRestartNeeded;
    else if (!validStyle(look.SkinColorStyle))
        return SkinSaved::NoColorStyle;
    else if (!validStyle(look.MenuStyle))
        return SkinSaved::NoMenuStyle;

    const QString prefix = account.toUpper();
    // The flag under "matdinh" is inverted: "0" means the default look is on, "1" that the chosen
    // styles apply.
    const std::pair<QString, QString> values[] = {
        { QStringLiteral("skinColorX"), QString::number(look.SkinColorStyle) },
        { QStringLiteral("skinendX"), look.SkinEndColor },
        { QStringLiteral("skinstartX"), look.SkinStartColor },
        { QStringLiteral("menuX"), QString::number(look.MenuStyle) },
        { QStringLiteral("logoResX"), pictures.logoRes },
        { QStringLiteral("header"), pictures.header },
        { QStringLiteral("matdinh"), look.DefaultLook ? QStringLiteral("0") : QStringLiteral("1") },
    };
    // Saving stops at the first failure and does not put back the keys already saved. "matdinh"
    // comes last, so it is not touched when an earlier key fails.
    for (const auto &[key, value] : values) {
        if (core::Status st = ini.save(kOptions, prefix + key, value); !st.ok())
            return st.error();
    }
    return outcome;
}

QString skinSavedMessage(SkinSaved outcome)
{
    switch (outcome) {
    case SkinSaved::SavedRestartNeeded:
        return QStringLiteral("Khởi động lại chương trình để giao diện mới có hiệu lực");
    case SkinSaved::NoColorStyle:
        return QStringLiteral("Phải chọn một kiểu giao diện nào đó");
    case SkinSaved::NoMenuStyle:
        return QStringLiteral("Phải chọn một kiểu menu nào đó");
    case SkinSaved::Saved:
        break;
    }
    return {};
}

} // namespace shell
