#pragma once

#include <QDateTime>
#include <QString>

#include "core/databasefwd.h"
#include "core/identity.h"
#include "core/result.h"

namespace shell {

// The administrator's notice and the published installer, shared by every workstation through udeConfig:
// "mailthongbao" (text, caption = publisher's staff code), "daguithongbao" (time of publishing),
// "thongbaopathupdate" (installer path, caption = its SHA-256) and "daxemthongbao<staff code>" (seen at).
struct Notice
{
    QString text;
    QString author;     // staff code of the publishing administrator
    QString path;       // web address or file path of the installer, "" when none
    QString sha256;     // lower-case hex of the installer, "" when none
};

inline constexpr int kErrorNoticeNotAdmin = 1091;
inline constexpr int kErrorNoticeSum = 1092;

// True when the path is taken as a web address: its first four characters are exactly "http".
bool IsWebAddress(const QString &path);

// Lower-case hex SHA-256 of a file's bytes.
core::Result<QString> FileSha256(const QString &file);

// The sum as stored: trimmed, lower case, exactly 64 hex digits; "" when it is not one.
QString NormalizeSha256(const QString &sum);

core::Result<Notice> LoadNotice(core::Database &db);

// The administrator's Publish: writes the three shared rows in one transaction. A web address needs the
// installer's SHA-256; a file path left without one takes it from the file now. Anyone else is refused.
core::Status PublishNotice(core::Database &db, const core::CurrentUser &user, const QString &text,
                           const QString &path, const QString &sha256, const QDateTime &now);

// Seen: "daxemthongbao<staff code>" = now.
core::Status MarkNoticeSeen(core::Database &db, const core::CurrentUser &user, const QDateTime &now);

} // namespace shell
