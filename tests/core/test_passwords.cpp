/*
 * Checks the two forms a password is kept in: a salted hash that can be verified, and a text
 * enciphered under a key file that can be read back. Each test makes one stored value and then
 * tries wrong inputs on it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/passwords.h"

TEST(Passwords, HashesVerifyExactlyAndNeverHoldThePassword)
{
    const QString h = core::hashPassword(QStringLiteral("Mật-khẩu 1"));
    ASSERT_TRUE(core::isPasswordHash(h));
    EXPECT_FALSE(h.contains(QStringLiteral("khẩu")));
    EXPECT_TRUE(core::verifyPassword(h, QStringLiteral("Mật-khẩu 1")));
    EXPECT_FALSE(core::verifyPassword(h, QStringLiteral("mật-khẩu 1")));
    EXPECT_FALSE(core::verifyPassword(h, QString()));
    EXPECT_NE(core::hashPassword(QStringLiteral("Mật-khẩu 1")), h); // salted
    EXPECT_FALSE(core::verifyPassword(QString(), QString()));
    // Equal texts still fail: a stored value that is not a hash is never compared as plain text.
    EXPECT_FALSE(core::verifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
}

TEST(PasswordCipher, RoundTripWithKeyFile)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
    core::PasswordCipher cipher(keyFile);
    auto stored = cipher.Encipher(QStringLiteral("s3cret'pw"));
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored.value().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(cipher.Decipher(stored.value()).value(), QStringLiteral("s3cret'pw"));
    EXPECT_EQ(cipher.Decipher(QString()).value(), QString());
    // The mask keeps only the read bits of group and others, and both must be off.
    EXPECT_EQ(QFile::permissions(keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Another key cannot read it, and tampering is detected.
    core::PasswordCipher other(dir.filePath(QStringLiteral("other.key")));
    EXPECT_FALSE(other.Decipher(stored.value()).ok());
    QString tampered = stored.value();
    const int mid = int(tampered.size()) / 2;
    // Picks a letter that differs from the one there: A becomes B, anything else becomes A.
    tampered[mid] = tampered.at(mid) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(cipher.Decipher(tampered).ok());
}
