#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "core/database.h"
#include "core/result.h"

namespace money_test {

// What one save of a document came to.
enum class Outcome
{
    Saved,
    BookFull,   // the book has no number left
    Refused,    // the pay month changed since the sheet read it
    Failed,     // anything else: a fault
};

struct Attempt
{
    Outcome outcome = Outcome::Failed;
    QString message;
};

// A kind of money document as the tests save and check it: receipts into book HP01, cash vouchers into the
// empty book, stock receipts and issues of March 2025 (two lines each), the pay month 3/2025 of unit 201.
struct Kind
{
    const char *name;
    // Saves the serial-th document of a writer as its window does: the number it proposes, then the save.
    // bookSize bounds the receipt and cash books (numbers 1..bookSize).
    Attempt (*save)(core::Database &db, int writer, int serial, int bookSize);
    // Documents stored; -1 for the pay month, which every save writes again.
    qlonglong (*stored)(core::Database &db);
    // A figure of the kind's tables that every committed write changes.
    const char *writtenSql;
    // What is wrong with what is stored: a number given twice, a gap in a book or a month's numbers, a document
    // without all its lines or whose total is not their sum, a line without its document, a pay month not
    // written whole by one save.
    QStringList (*faults)(core::Database &db);
};

const std::vector<Kind> &kinds();
const Kind *kindNamed(const QString &name);

// The small school with its payroll items and templates, written into a migrated database.
core::Status seed(core::Database &db);

} // namespace money_test
