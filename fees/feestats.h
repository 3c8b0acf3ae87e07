#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace fees {

// Columns of the fee statistics by unit and class as the window shows them ("udeThongKeKhoa" layout).
namespace tkhpcol {
constexpr int TT = 1;
constexpr int Ten = 2;        // unit or class name
constexpr int NoTruoc = 3;    // owed for the months before
constexpr int PhaiNop = 4;    // charged in the month
constexpr int DaNop = 5;      // paid for the month
constexpr int Thieu = 6;      // still owed: due - paid + owed before
constexpr int Count = 6;
} // namespace tkhpcol

// One row of the fee statistics: a training unit, one of its open classes, or the school's total.
struct FeeStatsRow
{
    enum class Kind { Unit, Class, Total };
    Kind kind = Kind::Class;
    QString code;   // the unit's or class's code; empty on the total
    QString name;
    // The figures; none where the statistics show no amount: a class without charges or receipts in the month, a
    // unit whose classes sum to 0.
    std::optional<double> owedBefore;   // owed for the months before
    std::optional<double> due;          // charged in the month
    std::optional<double> paid;         // paid for the month
    std::optional<double> owed;         // still owed: due - paid + owed before
};

// The fee statistics of month/year (both required): one row per training unit (udeDonvi IsDaotao 1, by stt)
// followed by its own open classes (class code beginning with the unit code, ketthuc 0 or empty, by code), each
// with what its students owed before the month (charges less receipts of every earlier month, as the month views
// count them), the month's charges, the receipts of the month (Thu = 1) and what remains; unit rows carry their
// classes' sums and a last row the sums of the units. Reads the whole school in five statements.
core::Result<QList<FeeStatsRow>> loadFeeStats(core::Database &db, int month, int year,
                                              core::ProgressSink *progress = nullptr);

} // namespace fees
