#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace fees {

// One student row of the monthly fee and service sheets.
struct NodeStudent
{
    QString mahs;
    QString masv;
    QString hoten;
    QString tenlop;
    QDate ngaysinh;
    bool noitru = false;
    bool thuexe = false;
};

// The students of a tree node (a block of five characters or a class of ten) in running classes
// (udeLop.ketthuc not 1), ordered by class and stt. studentCode of 12 characters narrows to that student.
// condition is the record-status part put straight after "where " (empty, or ending in " and "), with its
// bound parameters; it comes from the record lists' status filter.
core::Result<QList<NodeStudent>> loadNodeStudents(core::Database &db, const QString &nodeCode,
                                                  const QString &studentCode, const QString &condition = {},
                                                  const core::Params &conditionParams = {});

} // namespace fees
