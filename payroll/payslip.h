#pragma once

#include <QString>
#include <QStringList>

#include <QList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace payroll {

// Text escaped for HTML element content and single- or double-quoted attributes.
QString htmlEscape(const QString &text);
// The free note of a payslip: escaped as a whole, then only the simple formatting tags come back, without any
// attribute: b, i, u, strong, em, br, p, center (open and close). Everything else shows as typed text.
QString noteHtml(const QString &note);

struct PayslipRequest
{
    QString mahs;
    QString staffName;
    int thang = 0;
    int nam = 0;
    QString note;           // the free text placed at the top
    bool noteOnly = false;  // "Không mail thông tin lương"
    QString schoolName;
    QString schoolAddress;
};

// Refused, naming the column and why, when a formula column of the template cannot be computed.
core::Status templateComputes(core::Database &db, const QString &maBL);

// The payslip page of one staff member: the school's heading and one line per template item with a saved
// amount other than 0, in template order. Every name, formula and the note go through the escaping above.
// Refused (templateComputes) when the month's amounts were saved under a template that cannot compute.
core::Result<QString> GetNoiDungLuong(core::Database &db, const PayslipRequest &request);

// The subjects of recent sends, kept in udeConfig under "email_tieude<date and time>".
inline constexpr int kSubjectHistory = 20;
// The newest non-empty subjects first (at most kSubjectHistory), each with the date part of its key.
struct SubjectEntry
{
    QString subject;
    QString when;
};
core::Result<QList<SubjectEntry>> LoadTieuDe(core::Database &db);
// Stores one subject row under the stamp and removes the older rows beyond the newest kSubjectHistory.
core::Status SaveTieuDe(core::Database &db, const QString &subject, const QString &stamp);

} // namespace payroll
