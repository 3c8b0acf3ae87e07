/*
 * Reads and saves what a payslip sender needs, from two stores: core::Config over m_db for the
 * domain and the sender address, and an ini file in m_folder for the server and the enciphered
 * password. Nothing is cached, so each getter goes back to its store and sees the latest save. The
 * ini savers both end in writeIni(), which reports a failed write. Before sending, check() picks
 * the first problem and checkText() words it for the user.
 */
#include "payroll/mailsettings.h"

#include <QFile>
#include <QSettings>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/passwords.h"
#include "core/textcheck.h"
#include "payroll/mailsend.h"

namespace payroll {

namespace {

const QString kServer = QStringLiteral("emailmaychu");
const QString kDomain = QStringLiteral("emailmien");
const QString kSender = QStringLiteral("emailnguoigui");
const QString kPassword = QStringLiteral("passnguoigui");
constexpr int kMailTextSize = 255;

} // namespace

MailSender::MailSender(core::Database &db, QString folder)
    : m_db(db)
    , m_folder(folder.isEmpty() ? core::userConfigFolder() : std::move(folder))
{
    // file() and the secret.key path are made by plain joining, so the folder must end in a slash:
    // "/home/a" would otherwise give "/home/amail.ini".
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QString MailSender::file() const
{
    return m_folder + QStringLiteral("mail.ini");
}

QString MailSender::server() const
{
    QString stored;
    if (QFile::exists(file()))
        stored = QSettings(file(), QSettings::IniFormat).value(kServer).toString().trimmed();
    // A missing file, a missing key and a blank value all end here and give the default.
    return stored.isEmpty() ? QStringLiteral("smtps://smtp.gmail.com:465") : stored;
}

core::Status MailSender::saveServer(const QString &server)
{
    // The check comes before the write, so a refused server leaves the stored one as it was.
    if (core::Status ok = checkServer(server.trimmed()); !ok.ok())
        return ok;
    return writeIni({{kServer, server.trimmed()}});
}

QString MailSender::domain() const
{
    const core::Config config(m_db, QString());
    // An empty result switches off the domain test in check().
    return config.GetConfigShared(kDomain, QStringLiteral("gmail.com")).valueOr(QString()).trimmed();
}

QString MailSender::senderAddress() const
{
    const core::Config config(m_db, QString());
    return config.GetConfigShared(kSender, QString()).valueOr(QString()).trimmed();
}

QString MailSender::password(const QString &address) const
{
    if (address.isEmpty() || !QFile::exists(file()))
        return {};
    const QSettings ini(file(), QSettings::IniFormat);
    // The password is given out only for the address saved beside it, so a changed shared sender
    // address never gets the former mailbox's password. Case is ignored, but savePassword() stores
    // the address trimmed, so one passed here with outer spaces finds nothing.
    if (ini.value(kSender).toString().compare(address, Qt::CaseInsensitive) != 0)
        return {};
    const core::PasswordCipher cipher(m_folder + QStringLiteral("secret.key"));
    return cipher.Decipher(ini.value(kPassword).toString()).valueOr(QString());
}

core::Status MailSender::saveSenderAddress(const QString &address)
{
    core::Config config(m_db, QString());
    return config.SaveConfigShared(kSender, address.trimmed());
}

core::Status MailSender::savePassword(const QString &address, const QString &password)
{
    const core::PasswordCipher cipher(m_folder + QStringLiteral("secret.key"));
    auto enciphered = cipher.Encipher(password);
    // Leaving here keeps the old address and password pair in the ini. Past this point both keys
    // go into one writeIni() call, so that they stay a pair.
    if (!enciphered.ok())
        return enciphered.error();
    return writeIni({{kSender, address.trimmed()}, {kPassword, enciphered.value()}});
}

core::Status MailSender::writeIni(const QList<std::pair<QString, QString>> &values)
{
    {
        QSettings ini(file(), QSettings::IniFormat);
        for (const auto &[key, value] : values)
            ini.setValue(key, value);
        // setValue() only changes the settings in memory; sync() writes them now, so that status()
        // can tell of a failure.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return core::Error {-1, QString::fromUtf8("Không ghi được ") + file()};
    }
    // Set after every write and outside the block, when the ini object is gone and the file
    // exists; the first save is what creates it.
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

MailSender::Missing MailSender::check(const QString &address, const QString &password, const QString &subject) const
{
    if (address.trimmed().isEmpty())
        return Missing::Sender;
    if (password.isEmpty())
        return Missing::Password;
    if (subject.trimmed().isEmpty())
        return Missing::Subject;
    const QString want = domain();
    const QString trimmed = address.trimmed();
    if (!isMailAddress(trimmed)
        || (!want.isEmpty() && trimmed.section(QLatin1Char('@'), 1).compare(want, Qt::CaseInsensitive) != 0))
        return Missing::WrongSender;
    return Missing::None;
}

QString MailSender::checkText(Missing missing) const
{
    switch (missing) {
    case Missing::None: return {};
    case Missing::Sender: return mailtext::NoSender;
    case Missing::Password: return mailtext::NoPassword;
    case Missing::Subject: return mailtext::NoSubject;
    case Missing::WrongSender:
        return QString::fromUtf8("Email người gửi không đúng. Email người gửi phải có dạng: tenhopthu@%1")
            .arg(domain().isEmpty() ? QStringLiteral("tenmien") : domain());
    }
    return {};
}

core::Status MailSender::checkTexts(const QString &senderName, const QString &address, const QString &subject)
{
    // The pairs hold references to the caller's strings, not copies. The fields are tried in this
    // order and the first refusal is returned.
    const std::pair<const QString &, const char *> fields[] = {
        {senderName, "Người gửi"}, {address, "Email"}, {subject, "Tiêu đề"}};
    for (const auto &[text, caption] : fields)
        if (core::Status ok = core::CheckInputText(text, core::TextField {QString::fromUtf8(caption), kMailTextSize, false});
            !ok.ok())
            return ok;
    return {};
}

} // namespace payroll
