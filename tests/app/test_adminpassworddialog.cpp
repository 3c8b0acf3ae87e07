/*
 * Drives the admin password dialog through its child widgets and checks what a click on OK does.
 * Three refused pairs go first, then a matching pair on the same open dialog, so the test also
 * shows that a refusal leaves it usable.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/messages.h"
#include "core/ui/adminpassworddialog.h"

TEST(AdminPasswordDialog, BothBoxesMustMatchAndNotBeEmpty)
{
    core::MessageRecorder messages;
    core::AdminPasswordDialog dialog;
    dialog.open();
    auto *first = dialog.findChild<QLineEdit *>(QStringLiteral("txtMatKhau"));
    auto *second = dialog.findChild<QLineEdit *>(QStringLiteral("txtNhapLai"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(first && second && ok);
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    EXPECT_EQ(second->echoMode(), QLineEdit::Password);

    struct Case
    {
        const char *name;
        QString first;
        QString second;
        QString message;
    };
    const Case refused[] = {
        {"empty", QString(), QString(), QStringLiteral("Mật khẩu không được để trống")},
        {"different", QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("Hai lần nhập mật khẩu không giống nhau")},
        {"case differs", QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("Hai lần nhập mật khẩu không giống nhau")},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        messages.clear();
        first->setText(c.first);
        second->setText(c.second);
        ok->click();
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_TRUE(dialog.isVisible());
        // A QDialog's result is already Rejected before anything is decided, so this only shows
        // that no accept happened; the visibility check is what tells a refusal from a closed
        // dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(second->text().isEmpty());   // typed again after a refusal
    }

    // Cleared so that the check for no messages sees this click alone and not the last refusal.
    messages.clear();
    first->setText(QStringLiteral("Quan@Tri1"));
    second->setText(QStringLiteral("Quan@Tri1"));
    ok->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral("Quan@Tri1"));
}
