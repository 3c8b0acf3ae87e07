#pragma once

#include <QIcon>
#include <QString>

namespace shell {

// Pictures of the main window's image lists, by icon number. The numbers the program itself names (tree nodes,
// status strip, window tool) have fixed pictures; any other tool gets a coloured badge with the first letter of
// its caption, its colour taken from its key so that a command looks the same wherever it appears.
QIcon toolIcon(int number, const QString &key = {}, const QString &caption = {});

// The picture of a menu-file icon name: a badge with a pictogram for the names the menu file uses ("students",
// "receipt", "options", ...), with the caption's first letter for any other.
QIcon namedIcon(const QString &name, const QString &key, const QString &caption);

// The pictogram name of a window's tool by what it does: from its command key ("save", "del", "in", ...), else
// from the first word of its caption ("Lưu", "Xóa", "In", ...); empty when neither tells.
QString toolIconName(const QString &key, const QString &caption);
// Whether an icon name has a pictogram (names without one show the caption's first letter).
bool hasPictogram(const QString &iconName);

// A badge picture of the given size for a command key and caption.
QIcon badgeIcon(const QString &key, const QString &caption, int size, const QString &iconName = {});

namespace Icon {
constexpr int TreeRoot = 152;
constexpr int TreeMajor = 156;
constexpr int TreeClass = 146;
constexpr int TreePartner = 155;
constexpr int TreeOpen = 54;
constexpr int TreeClassOpen = 74;
constexpr int CloseForm = 163;
constexpr int Panel = 133;
constexpr int Clip = 160;
constexpr int User = 600;
constexpr int Window = 154;
} // namespace Icon

} // namespace shell
