#include <gtest/gtest.h>

#include "shell/ui/icons.h"

namespace {

struct ToolCase
{
    const char *key;
    const char *caption;
    const char *icon;
};

// A tool's picture says what it does, by its command key first, then by its caption's first word.
TEST(ToolIcons, PictogramByKeyThenCaption)
{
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

} // namespace
