#pragma once

#include <QString>

#include "core/result.h"

namespace core {

// Staff and student passwords are stored as argon2id hashes (libsodium's encoded form, "$argon2id$...").
// An empty stored text means no password has been set.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &stored, const QString &typed);
bool isPasswordHash(const QString &stored);
// The password a student has until he sets his own; stored hashed like every password.
QString defaultStudentPassword();

// The database password in Tamivo.ini: encrypted (XSalsa20-Poly1305) with a random key kept in a 0600 file
// in the user's configuration folder. Stored form "enc1:<base64 of nonce and cipher text>".
class PasswordCipher
{
public:
    // keyFile empty: "<userConfigFolder>/secret.key", created on first use.
    explicit PasswordCipher(QString keyFile = {});

    Result<QString> Encipher(const QString &plain) const;
    // An empty text deciphers to an empty text; a text that fails authentication is an error.
    Result<QString> Decipher(const QString &stored) const;

private:
    Result<QByteArray> key() const;
    QString m_keyFile;
};

} // namespace core
