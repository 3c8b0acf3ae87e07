#pragma once

#include <utility>

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace payroll {

// Texts of the send check.
namespace mailtext {
inline const QString NoSender = QString::fromUtf8("Chưa có Email người gửi.");
inline const QString NoPassword = QString::fromUtf8("Chưa có Mật khẩu người gửi.");
inline const QString NoSubject = QString::fromUtf8("Mail chưa có tiêu đề.");
} // namespace mailtext

// The sender's settings. The domain the sender address must belong to ("emailmien", default gmail.com; empty:
// any) and the sender address ("emailnguoigui") are shared in udeConfig. There is no built-in sender or
// password: the mailbox password is kept only for the workstation's own user, enciphered with the program's
// secret key (core::PasswordCipher) in "<folder>mail.ini" (0600), together with the address it belongs to and
// the mail server it goes to ("emailmaychu", default smtps://smtp.gmail.com:465), so that no shared row can
// send the password elsewhere.
class MailSender
{
public:
    // folder empty: the user's configuration folder.
    MailSender(core::Database &db, QString folder = {});

    QString server() const;
    // Refuses a server checkServer refuses.
    core::Status saveServer(const QString &server);
    QString domain() const;
    QString senderAddress() const;
    // The stored password of that address; "" when none is stored for it or it cannot be deciphered.
    QString password(const QString &address) const;

    core::Status saveSenderAddress(const QString &address);
    core::Status savePassword(const QString &address, const QString &password);

    enum class Missing { None, Sender, Password, Subject, WrongSender };
    // The check before sending: the first thing missing, in the order sender, password, subject; then an
    // address that is not "<name>@<domain>".
    Missing check(const QString &address, const QString &password, const QString &subject) const;
    // The information text for a failed check.
    QString checkText(Missing missing) const;
    // The typed sender name, sender address and subject against what the header and the settings hold (no
    // controls, no lone surrogates, at most 255 characters); the refusal names the field.
    static core::Status checkTexts(const QString &senderName, const QString &address, const QString &subject);

private:
    QString file() const;
    core::Status writeIni(const QList<std::pair<QString, QString>> &values);
    core::Database &m_db;
    QString m_folder;
};

} // namespace payroll
