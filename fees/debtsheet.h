#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/nodestudents.h"

namespace fees {

// What the two debt sheets (year and month) share: the students they list, the row filter, the notice codes.

// What a debt sheet load reads: the tree node (a major of five characters or a class of ten), its name for the
// caption band, the rights it grants and the record-status condition of the record lists (put straight after
// "where ", empty or ending in " and ") with its values.
struct DebtSheetRequest
{
    QString node;
    QString nodeName;
    bool editable = false;   // rights bit 2 (on a class only)
    bool copyable = false;   // rights bit 8
    QString condition;
    core::Params conditionParams;
};

// A node of four characters or fewer is no major or class: a debt sheet asks for one instead of loading.
bool debtNodeChosen(const QString &node);

// An amount of a debt sheet's cell; empty where nothing was charged or paid.
using DebtAmount = std::optional<double>;

// What every debt sheet carries besides its rows: the caption (the node's name), whether the node is a class (its
// rows show the student number, a major's the class name) and the rights the sheet grants.
struct DebtSheetHead
{
    QString caption;
    bool isClass = false;
    bool editable = false;
    bool copyable = false;
};

DebtSheetHead debtSheetHead(const DebtSheetRequest &request);

// The code a student's row shows beside the name: the student number on a class, the class name on a major.
QString shownCode(const NodeStudent &student, bool isClass);

// The node's students ordered by class and stt; withEnded also lists the students of finished classes, otherwise
// only classes whose KetThuc is 0 or empty count.
core::Result<QList<NodeStudent>> loadDebtStudents(core::Database &db, const DebtSheetRequest &request, bool withEnded);

// The filter strip's comparison of a cell value c with the number v: "=", ">", ">=", "<", "<=", "<>". False for
// any other operator (the row is left as it is).
bool Dieukien(double c, const QString &op, double v, bool &visible);

// The month and year a month column stands for ("T92023", "DT102023"): year = the number in the key's last four
// characters, month = the rest without "T" and "D". A key of four characters or fewer, or one that names no
// month from 1 to 12, gives month 0.
int monthOfColumnKey(const QString &key, int &year);

} // namespace fees
