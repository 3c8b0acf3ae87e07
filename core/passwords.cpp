/*
 * Keeps two kinds of password in two ways: a person's password becomes a one-way argon2id hash
 * that typed text is checked against, while the database password is encrypted so that it can be
 * read back. Both ways start at sodiumReady, because libsodium must be initialised before its
 * other functions are used. Encipher and Decipher share the key that key() reads from its file, or
 * makes when there is no file, so a stored text can be read back only with the key file it was
 * written under.
 */
#include "core/passwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include "core/apppaths.h"

namespace core {

namespace {

bool sodiumReady()
{
    // Initialised once, by the first caller; sodium_init gives 0, or 1 when the library was
    // already initialised, and -1 on failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QString kPrefix = QStringLiteral("enc1:");

} // namespace

QString defaultStudentPassword()
{
    return QStringLiteral("407958");
}

// An empty result means failure, and must be tested before storing, since an empty stored text
// reads as no password set.
QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The random salt and the cost limits are written into the encoded text, so hashing one
    // password twice gives different texts and verifying needs only the stored one.
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    // An empty stored text is no hash, so it matches nothing, not even an empty typed password.
    if (!sodiumReady() || !isPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

PasswordCipher::PasswordCipher(QString keyFile)
    : m_keyFile(std::move(keyFile))
{
}

Result<QByteArray> PasswordCipher::key() const
{
    if (!sodiumReady())
        return Error {-1, QStringLiteral("libsodium")};
    const QString path = m_keyFile.isEmpty() ? userConfigFolder() + QStringLiteral("secret.key") : m_keyFile;
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return Error {-1, f.errorString()};
        QByteArray k = QByteArray::fromBase64(f.readAll().trimmed());
        // A damaged key file is an error rather than a reason to make a new key, which would leave
        // the texts already enciphered unreadable.
        if (k.size() != crypto_secretbox_KEYBYTES)
            return Error {-1, QStringLiteral("khoá mã hoá hỏng: ") + path};
        return k;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(k.data()));
    // The key goes to a temporary file that commit() renames into place, so a failed write leaves
    // no partial key; commit() also reports an earlier write error.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Error {-1, out.errorString()};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(k.toBase64());
    if (!out.commit())
        return Error {-1, out.errorString()};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return k;
}

Result<QString> PasswordCipher::Encipher(const QString &plain) const
{
    if (plain.isEmpty())
        return QString();
    auto k = key();
    if (!k.ok())
        return k.error();
    const QByteArray msg = plain.toUtf8();
    // Nonce (24 bytes), then MAC (16), then cipher text: an 8-byte password gives 48 bytes, which
    // is 64 base64 characters after the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(msg.constData()),
                          quint64(msg.size()), nonce, reinterpret_cast<const unsigned char *>(k.value().constData()));
    return QString(kPrefix + QString::fromLatin1(box.toBase64()));
}

Result<QString> PasswordCipher::Decipher(const QString &stored) const
{
    if (stored.isEmpty())
        return QString();
    if (!stored.startsWith(kPrefix))
        return Error {-1, QStringLiteral("mật khẩu lưu không đúng dạng")};
    auto k = key();
    if (!k.ok())
        return k.error();
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Below 40 bytes the sizes computed next would be negative; exactly 40 is an empty message.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return Error {-1, QStringLiteral("mật khẩu lưu không đúng dạng")};
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(cipherLen), nonce,
                                   reinterpret_cast<const unsigned char *>(k.value().constData()))
        != 0)
        return Error {-1, QStringLiteral("không giải mã được mật khẩu")};
    return QString::fromUtf8(plain);
}

} // namespace core
