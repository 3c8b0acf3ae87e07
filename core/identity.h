#pragma once

#include <QString>

namespace core {

// The logged-in user, filled at log-in and read everywhere.
struct CurrentUser
{
    QString account;        // upper case
    bool isAdmin = false;   // account == "ADMIN"
    QString fullName;
    QString staffCode;      // 7 characters: unit code of 3 + 4 digits
    QString accountRight;   // "9999" whole school, a unit's code number, "" or "0" none
    QString rightScope;     // accountRight of the row as a number, written back as text
    QString unitName;

    QString unitCode() const { return staffCode.left(3); }
};

// The organisation's letterhead, loaded before log-in.
struct OrgIdentity
{
    QString parentName;
    QString orgName;
    QString orgName2;
    QString schoolNameMarked;   // "|" where the letterhead breaks the line
    QString schoolName() const; // schoolNameMarked without its bars
    QString address;
    QString phone;
};

} // namespace core
