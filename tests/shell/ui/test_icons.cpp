/*
 * Checks how a tool gets its picture: by name from the command key or the caption, and as a shared
 * icon from a fixed number. Both tests call free functions and need no window.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QList>

#include "shell/ui/icons.h"

namespace {

struct ToolCase
{
    // Keys and icon names are plain Latin, whereas captions hold Vietnamese text and must be read
    // as UTF-8. An empty icon means that no pictogram is expected.
    const char *key;
    const char *caption;
    const char *icon;
};

// A tool's picture says what it does, by its command key first, then by its caption's first word.
TEST(ToolIcons, PictogramByKeyThenCaption)
{
    // The k_unknown rows force the choice onto the caption. "Không in" finds nothing because "in"
    // is its second word.
    const ToolCase cases[] = {
        {"save", "Lưu học phí tháng", "save"},     {"luu", "Lưu (F2)", "save"},
        {"del", "Xóa xuất kho tháng", "delete"},   {"Xoa", "Xoá", "delete"},
        {"In", "In DS", "print"},                  {"inall", "In phiếu All", "print"},
        {"refresh", "Đọc dữ liệu", "refresh"},     {"loc", "Lọc HS", "filter"},
        {"moi", "Thêm", "add"},                    {"up", "Chuyển vị trí hồ sơ lên trên", "up"},
        {"clipsel", "Chọn hồ sơ vào Clipboard", "basketadd"},
        {"k_unknown", "Lưu lại tên tiêu đề", "save"},
        {"k_unknown", "Xóa một cột lương", "delete"},
        {"k_unknown", "Gửi thư", "mail"},
        {"k_unknown", "Nghiên", ""},
        {"k_unknown", "Không in", ""},
    };
    for (const ToolCase &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString name = shell::toolIconName(QString::fromLatin1(c.key), QString::fromUtf8(c.caption));
        EXPECT_EQ(name, QString::fromLatin1(c.icon));
        if (!name.isEmpty())
            EXPECT_TRUE(shell::hasPictogram(name));
    }
}

// The standard pictures are made once and shared: a tree of thousands of nodes must not make one for each.
TEST(ToolIcons, StandardPicturesAreMadeOnceAndShared)
{
    const int numbers[] = {shell::Icon::TreeRoot, shell::Icon::TreeMajor, shell::Icon::TreeOpen,
                           shell::Icon::TreeClass, shell::Icon::TreePartner, shell::Icon::CloseForm};
    QList<qint64> keys;
    for (int number : numbers) {
        SCOPED_TRACE(number);
        const QIcon first = shell::toolIcon(number);
        EXPECT_FALSE(first.isNull());
        // QIcon copies that share their data have the same cacheKey, so equal keys show that the
        // second call made no new icon.
        EXPECT_EQ(shell::toolIcon(number).cacheKey(), first.cacheKey());
        keys << first.cacheKey();
    }
    EXPECT_EQ(shell::toolIcon(shell::Icon::TreeClassOpen).cacheKey(), shell::toolIcon(shell::Icon::TreeClass).cacheKey());
    // Compares each icon with those before it: sharing must not merge different pictures.
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_FALSE(keys.mid(0, i).contains(keys.at(i))) << i;
}

} // namespace
