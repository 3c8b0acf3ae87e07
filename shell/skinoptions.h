#pragma once

#include <QString>

#include "core/appearance.h"
#include "core/result.h"

namespace core {
class IniFile;
}

namespace shell {

// The colour styles of the appearance dialog kivSkin: 1 to 12, for the windows (SkinColorStyle) and for the
// ribbon (MenuStyle).
constexpr int kSkinStyles = 12;

// The colours a window style gives: the back colour (SkinEndColor) and the label text colour used below
// style 10 (SkinStartColor), as stored colour numbers 0xBBGGRR.
struct SkinStyleColors
{
    int start = 0;
    int end = 0;
};
// Style numbers outside 1 to 12 give the colours of the default look.
SkinStyleColors skinStyleColors(int style);

// The appearance with the window style chosen and the colours it gives (decimal texts).
core::Appearance withColorStyle(core::Appearance look, int style);

// What the appearance dialog shows and stores besides the appearance values: the background picture of the
// main window and the hidden second picture, each a path (empty for none).
struct SkinPictures
{
    QString logoRes; // "<ACCOUNT>logoResX"
    QString header; // "<ACCOUNT>header"
};

// The stored pictures whose files exist (a missing file reads as no picture).
SkinPictures readSkinPictures(const core::IniFile &ini, const QString &account);

enum class SkinSaved
{
    Saved,
    SavedRestartNeeded, // the default look: "Khởi động lại chương trình để giao diện mới có hiệu lực"
    NoColorStyle, // "Phải chọn một kiểu giao diện nào đó"; nothing stored
    NoMenuStyle, // "Phải chọn một kiểu menu nào đó"; nothing stored
};

// SaveSkin: section Options of the settings file, keys beginning with the account in upper case. The default
// look stores "0" under "<ACCOUNT>matdinh" with the other values as they stand; a window or ribbon style
// outside 1 to 12 counts as no choice unless the default look is ticked.
core::Result<SkinSaved> SaveSkin(
    core::IniFile &ini, const QString &account, const core::Appearance &look, const SkinPictures &pictures);

// The message SaveSkin's outcome shows, empty for Saved.
QString skinSavedMessage(SkinSaved outcome);

} // namespace shell
