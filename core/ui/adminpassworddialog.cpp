/*
 * Collects a new password typed twice and lets the dialog close as accepted only after
 * validateNewPassword passes both entries. Callers normally go through ask(), which runs the form
 * on the stack and turns its outcome into an optional. The typed texts live only in the two line
 * edits, so password() has to be read before the dialog is destroyed, as ask() does.
 */
#include "core/ui/adminpassworddialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/startup.h"

namespace core {

AdminPasswordDialog::AdminPasswordDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminPasswordDialog"));
    setWindowTitle(MessageTitle());
    setModal(true);

    auto *intro = new QLabel(QStringLiteral("Tài khoản ADMIN chưa có mật khẩu.\n"
                                            "Hãy chọn mật khẩu cho người quản trị chương trình."),
                             this);
    intro->setWordWrap(true);

    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("txtMatKhau"));
    m_first->setEchoMode(QLineEdit::Password);
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("txtNhapLai"));
    m_second->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Mật khẩu mới:"), m_first);
    form->addRow(QStringLiteral("&Nhập lại mật khẩu:"), m_second);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Đồng ý"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Hủy bỏ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK goes to tryAccept instead of straight to accept, so a refused password keeps the dialog
    // open. Cancel rejects without any check.
    connect(ok, &QPushButton::clicked, this, &AdminPasswordDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

QString AdminPasswordDialog::password() const
{
    return m_first->text();
}

void AdminPasswordDialog::tryAccept()
{
    Status st = validateNewPassword(m_first->text(), m_second->text());
    if (!st.ok()) {
        ShowError(st.error().message);
        // After a refusal the repeat is emptied and the first entry selected, so the next
        // keystroke replaces it and both have to be typed again.
        m_second->clear();
        m_first->setFocus();
        m_first->selectAll();
        return;
    }
    accept();
}

std::optional<QString> AdminPasswordDialog::ask(QWidget *parent)
{
    AdminPasswordDialog dialog(parent);
    // Esc and the window's close button end here too, with the same nullopt as Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

} // namespace core
