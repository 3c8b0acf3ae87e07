/*
 * Checks the rules a child window's form follows, with no window shown. Menu and tool keys are
 * built from a window id, a name and a command, then taken apart again to find the command and the
 * window. A form is given its rights first, then its tools are declared, and running a command
 * tests the rights once more before the form's own handler is reached. A recording form stands in
 * for a real one and notes which commands got that far. The list of open windows is tested by
 * itself.
 */
#include <gtest/gtest.h>

#include "core/messages.h"
#include "shell/childform.h"
#include "shell/rights.h"

using namespace shell;

namespace {

// The command doubles as the caption, since these tests depend only on the command and the bits it
// needs.
ToolSpec tool(const QString &command, int needed)
{
    ToolSpec spec;
    spec.command = command;
    spec.caption = command;
    spec.rightsNeeded = needed;
    return spec;
}

// Its list grows only when DoToolBar is reached, so an empty list proves that a command was
// stopped earlier.
class RecordingForm final : public ChildForm
{
public:
    QString formCaption() const override { return QStringLiteral("Quản trị người dùng"); }
    QStringList calls;

protected:
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override
    {
        // One string holds all three arguments: "save", checked, with the caption "Lưu" is noted
        // as "save+Lưu", and an unchecked command has "-" in place of "+".
        calls << vKey + (bCheck ? QStringLiteral("+") : QStringLiteral("-")) + btnCap;
        return {};
    }
};

} // namespace

TEST(FormKeys, BuiltAndTakenApart)
{
    EXPECT_EQ(formMenuKey(42, QStringLiteral("sysgv")), QStringLiteral("form:42sysgv"));
    EXPECT_EQ(formMenuKey2(42, QStringLiteral("G")), QStringLiteral("form42G"));
    const QString save = formToolKey(formMenuKey(42, QStringLiteral("sysgv")), QStringLiteral("save"));
    EXPECT_EQ(save, QStringLiteral("form:42sysgv_save"));
    EXPECT_EQ(separatorKey(save), QStringLiteral("form:42sysgv_save:separator"));

    // The command and the window id are found independently: "form:sysgv_save" has no digits after
    // the prefix, so its id is -1, yet its command is still "save". A key without "_" is its own
    // command.
    const struct
    {
        const char *key;
        const char *command;
        int windowId;
    } cases[] = {
        {"form:42sysgv_save", "save", 42},
        {"form:7hososv_del", "del", 7},
        {"form:7x_a_b", "a_b", 7},            // everything after the first "_"
        {"form42G_excel", "excel", 42},      // AddFormMenu2's keys have no colon
        {"nokey", "nokey", -1},
        {"form:sysgv_save", "save", -1},
        {"ql_hocphi", "hocphi", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetToolCmd(QString::fromLatin1(c.key)), QString::fromLatin1(c.command));
        EXPECT_EQ(windowIdFromFormKey(QString::fromLatin1(c.key)), c.windowId);
    }
}

TEST(FormLogLines, CarryCaptions)
{
    EXPECT_EQ(toolLogText(QStringLiteral("Sổ quỹ tiền mặt"), QStringLiteral("In"), QStringLiteral("Lưới")),
              QStringLiteral("Sổ quỹ tiền mặt -> In: Lưới"));
    EXPECT_EQ(closeLogText(QStringLiteral("Giám sát tiến trình làm việc")),
              QStringLiteral("Giám sát tiến trình làm việc -> Đóng cửa sổ"));
}

TEST(ChildFormTools, OfferedOnlyWithEveryNeededBit)
{
    // Rights are bit masks and all needed bits must be present: 14 is 8+4+2 and so covers 8, while
    // 2 lacks the 4 that 6 asks for. A need of 0 is met by anyone, and the last row shows an
    // administrator passing with no bits at all.
    const struct
    {
        int rights;
        int needed;
        bool admin;
        bool offered;
    } cases[] = {
        {0, 0, false, true}, {2, 2, false, true}, {2, 6, false, false}, {6, 6, false, true},
        {14, 8, false, true}, {6, 8, false, false}, {0, 8, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rights << " needs " << c.needed << (c.admin ? " admin" : ""));
        // A new form for each row keeps rights and declared tools from carrying over.
        RecordingForm form;
        form.setFormRights(c.rights, c.admin);
        EXPECT_EQ(form.declareTool(tool(QStringLiteral("x"), c.needed)),
                  c.offered);
    }
}

TEST(ChildFormTools, CommandIsCheckedAgainWhereItRuns)
{
    core::MessageRecorder messages;
    RecordingForm form;
    form.setFormRights(RightBit::Edit, false);
    form.declareTool(tool(QStringLiteral("save"), RightBit::Edit));
    // The tool is refused when declared, and the command must be refused again when run below.
    EXPECT_FALSE(form.declareTool(tool(QStringLiteral("del"), RightBit::Delete)));

    // A shortcut or a stale pop-up still reaches the form: the missing bit refuses it there.
    const auto refused = form.RunToolBar(QStringLiteral("del"), false, QStringLiteral("Xóa"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, kErrorNoRight);
    EXPECT_EQ(refused.error().message, QStringLiteral("Bạn không có quyền thực hiện chức năng này"));
    // The window shows the refusal (shell::ChildWindow); the rule only gives it.
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(form.calls.isEmpty());

    EXPECT_TRUE(form.RunToolBar(QStringLiteral("save"), true, QStringLiteral("Lưu")).ok());
    // "refresh" was not declared on this form and still runs, so a missing declaration is not in
    // itself a reason to refuse.
    EXPECT_TRUE(form.RunToolBar(QStringLiteral("refresh"), false, QStringLiteral("Nạp")).ok());
    EXPECT_EQ(form.calls, (QStringList {QStringLiteral("save+Lưu"), QStringLiteral("refresh-Nạp")}));

    RecordingForm admin;
    admin.setFormRights(0, true);
    admin.declareTool(tool(QStringLiteral("del"), RightBit::Delete));
    EXPECT_TRUE(admin.RunToolBar(QStringLiteral("del"), false, QStringLiteral("Xóa")).ok());
    // The administrator flag outweighs the 0 passed with it: the form reports the full
    // administrator rights.
    EXPECT_EQ(admin.formRights(), kAdminRights);
}

TEST(ChildWindowListTest, EachWindowOnceInOrderOfShowing)
{
    ChildWindowList list;
    EXPECT_TRUE(list.add(5, 120));
    // An icon number of 0 or below is replaced by 154, the same number given for a window that is
    // not in the list, such as 77.
    EXPECT_TRUE(list.add(9, 0));
    EXPECT_FALSE(list.add(5, 33));  // shown again: not listed twice, icon kept
    EXPECT_TRUE(list.add(11, -4));
    ASSERT_EQ(list.entries().size(), 3);
    EXPECT_EQ(list.iconFor(5), 120);
    EXPECT_EQ(list.iconFor(9), 154);
    EXPECT_EQ(list.iconFor(11), 154);
    EXPECT_EQ(list.iconFor(77), 154);

    EXPECT_TRUE(list.remove(9));
    // The first removal took the window out, so a second one reports that nothing changed. The
    // others keep their order.
    EXPECT_FALSE(list.remove(9));
    ASSERT_EQ(list.entries().size(), 2);
    EXPECT_EQ(list.entries().at(0).windowId, 5);
    EXPECT_EQ(list.entries().at(1).windowId, 11);
}
