#pragma once

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class Lookups;
} // namespace core

namespace shell {

// "Thống kê", students: per major of the open majors and classes (KetThuc 0 or NULL), in major-code order.
struct MajorCount
{
    QString majorCode;
    QString majorName;
    int studying = 0;   // luu 0 or NULL
    int archived = 0;   // luu 1
};
core::Result<QList<MajorCount>> LoadThongKeHoSo(core::Database &db, core::Lookups &lookups);

// "Thống kê", staff per unit by unit name. Rows whose account is "admin" (any case) or NULL are left out;
// an empty account counts.
struct UnitCount
{
    QString unitName;
    int count = 0;
};
core::Result<QList<UnitCount>> LoadThongKeGV(core::Database &db);

// "Người dùng": the accounts, the counts per rights scope and who is logged in.
struct UserPanel
{
    struct Scope
    {
        QString label1;   // "Quyền" or "Không"
        QString label2;   // "toàn trường", "giảng viên", the unit's name, or "phân quyền"
        int count = 0;
    };
    struct Online
    {
        QString account;
        QString name;
        QString loginTime;   // VarCaption of "BatDau<account>"
    };
    int users = 0;           // accounts neither empty, NULL nor "admin"
    QList<Scope> scopes;     // by AccountRight
    QList<Online> online;    // by the whole log-in time, earliest first
};
core::Result<UserPanel> LoadThongKeUser(core::Database &db, core::Lookups &lookups);

// The reminder note of a staff member: "nhacviec<staff code>", no fallback to a shared row.
core::Result<QString> readReminderNote(core::Database &db, const QString &staffCode);
core::Status saveReminderNote(core::Database &db, const QString &staffCode, const QString &note);

} // namespace shell
