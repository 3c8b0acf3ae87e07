/*
 * Takes the old password and the new one typed twice, and passes all three to changePassword,
 * which decides the outcome. ChapNhan turns that outcome into a message: each refusal returns
 * false and leaves the dialog open for another try, and only a completed change closes it through
 * accept(). The dialog itself compares nothing.
 */
#include "shell/ui/sysPass.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/activitylog.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/ui/dialogs.h"
#include "shell/ui/skin.h"
#include "shell/users.h"

namespace shell {

namespace {

// QLineEdit cuts longer input, typed or pasted, at this length: a paste of 15 characters arrives
// as its first 12. The three fields share the limit, so old and new passwords are cut alike.
constexpr int kPasswordLength = 12;

QLineEdit *passwordField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(kPasswordLength);
    return field;
}

} // namespace

sysPass::sysPass(core::Database &db, const core::CurrentUser &user, core::ActivityLog &log,
    const core::Appearance &appearance, QWidget *owner)
    : QDialog(owner)
    , m_db(db)
    , m_user(user)
    , m_log(log)
    , m_old(passwordField(this, "txtOld"))
    , m_new(passwordField(this, "txtNew"))
    , m_repeat(passwordField(this, "txtRepeat"))
    , m_accept(new QPushButton(QStringLiteral("&Chấp nhận"), this))
{
    setObjectName(QStringLiteral("sysPass"));
    setWindowTitle(QStringLiteral("Đổi mật khẩu"));
    setModal(true);
    auto *cancel = new QPushButton(QStringLiteral("&Hủy"), this);
    // Enter in a field presses this button and so runs ChapNhan.
    m_accept->setDefault(true);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Mật khẩu cũ"), m_old);
    form->addRow(QStringLiteral("Mật khẩu mới"), m_new);
    form->addRow(QStringLiteral("Gõ lại"), m_repeat);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    connect(m_accept, &QPushButton::clicked, this, [this] { (void)ChapNhan(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplySkin(this, appearance);
}

sysPass::~sysPass() = default;

void sysPass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_old->setFocus();
}

// The press is logged before the attempt, so refused tries leave an entry too; a failure to log
// does not stop the change.
bool sysPass::ChapNhan()
{
    (void)m_log.GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(m_accept->text()));
    auto changed = changePassword(m_db, m_user.account, m_old->text(), m_new->text(), m_repeat->text());
    if (!changed.ok()) {
        core::ShowError(changed.error().message);
        return false;
    }
    switch (changed.value()) {
    case PasswordChange::Mismatch:
        // Only the new pair is emptied; the old password stays so that it need not be typed again.
        m_new->clear();
        m_repeat->clear();
        core::ShowBalloonTip(m_repeat, this, QStringLiteral("Mật khẩu mới gõ bị sai"), windowTitle());
        return false;
    case PasswordChange::NoUser:
        core::ShowError(QStringLiteral("Không xác định được người sử dụng"));
        return false;
    case PasswordChange::WrongOld:
        core::ShowInfo(QStringLiteral("Mật khẩu cũ không đúng"));
        return false;
    case PasswordChange::Changed:
        break;
    }
    core::ShowInfo(QStringLiteral("Mật khẩu đã được thay đổi"));
    accept();
    return true;
}

} // namespace shell
