#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/receiptentry.h"

namespace fees {

// The student as the entry panel shows him; found false for a code without a record.
struct StudentInfo
{
    bool found = false;
    QString hoten;
    QString masv;
    QString ngaySinh;    // dd/MM/yyyy
    QString noiSinh;     // the place's name
    QString lop;         // the class name
    bool luu = false;
    QString lydoluu;
};
core::Result<StudentInfo> GetStudentInfo(core::Database &db, const QString &mahs);

// TimSinhVien's look-up of a typed text: by student number (byNumber) or by code, as typed or else without
// regard to case, limited to the codes under scopeUnit when it is not empty. "" when nothing is found.
core::Result<QString> findStudentCode(core::Database &db, const QString &typed, bool byNumber,
                                      const QString &scopeUnit);

// One item of the student box (LoadSinhVien).
struct StudentChoice
{
    QString mahs;
    QString hoten;
    QString masv;
    QString ngaySinh;
    QString lop;
};
// The named students (12-character codes) under the node, by their sort name. condition is the record-status
// part put before the node test (empty, or ending in " and "), with its bound values.
core::Result<QList<StudentChoice>> LoadSinhVien(core::Database &db, const QString &node,
                                                const QString &condition = {}, const core::Params &params = {});

// The hospitals (kind "BV") whose name holds the typed text whatever the case, "%" and "_" taken literally.
struct CatalogueItem
{
    QString ma;
    QString ten;
};
core::Result<QList<CatalogueItem>> searchHospitals(core::Database &db, const QString &typed);

// LoadNhanVien: the accounts that saved receipts, by name, with the current account when it has none.
core::Result<QStringList> LoadNhanVien(core::Database &db, const QString &account);

} // namespace fees
