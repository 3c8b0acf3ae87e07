#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

#include "core/database.h"
#include "core/recordfilter.h"
#include "core/result.h"
#include "records/loadedrows.h"

namespace core {
class Database;
class Dialect;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::hososv {

// The student register's grid: three fixed columns (TT, Mã HS, Lớp), then one column per shown field of the
// student metadata. Cells hold the text shown and, for look-up kinds, the stored code as the cell's key.
constexpr int ColTT = 1;
constexpr int ColMaHS = 2;
constexpr int ColLop = 3;
constexpr int kFixedColumns = 3;

constexpr int kArchivedColor = 65535;       // yellow row of an archived student
constexpr int kDiscountColor = 16769981;    // light blue code cell of a student with a discount group
constexpr int kWhite = 16777215;
constexpr int kYesNoColumnColor = 12640511; // light orange
constexpr int kAuditForeColor = 8421504;    // grey text of the audit columns

// A password cell never shows the stored hash: set passwords read as this mask, empty ones as "".
QString passwordMask();

// Who edits the register and how its columns behave.
struct RegisterOptions
{
    QString staffCode;
    bool isAdmin = false;
    int rights = 0;              // rights word of the opening command: bit 2 edit, bit 8 copy
    bool fixedAddress = false;   // udeConfig "nhapdiachicodinh" = "1"
    QString studentNumberCaption;
    QFont font3;                 // third display font of the code columns
};

// Reads the shared option "nhapdiachicodinh" and the student-number caption into options.
core::Status readRegisterOptions(core::Database &db, RegisterOptions &options);

// SetupGrid: clears the grid and builds its columns. Fields the user may not update (listAcc) become
// read-only; the audit columns are read-only grey. Positions of HOTEN and NOPHS come back (0 when absent).
struct GridColumns
{
    int hoTen = 0;
    int nopHS = 0;
};
core::Result<GridColumns> SetupGrid(core::Database &db, grid::SheetModel &grid, const RegisterOptions &options);

bool isPasswordColumn(const QString &key);
bool isAuditColumn(const QString &key); // NGUOITAO, NGUOISUA, NGAYTAO, NGAYSUA

// The SQL of a group's students under the status condition: one statement that brings the class name and
// whether the student has a discount group along with each record. Classes whose ketthuc is 1 are left out;
// NULL counts as running.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &groupCode);

// LoadHoSo's fill: one row per student of the group with its cells per column kind, archived rows yellow,
// the code cell light blue for a student in udemiengiam. Names behind codes are looked up once per distinct
// code. No row is left marked changed. Returns the number of rows. loaded, when given, receives each row's
// stamp by record ID (entries of other rows are kept).
core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid,
                           const QString &groupCode, const core::RecordCondition &status, LoadedRows *loaded = nullptr);

// The cell of one column for a stored value, as the load writes it.
struct CellFill
{
    QString text;
    QString key;
    bool hasKey = false;
};
// A stored date (a date, a date-time or an ISO text, as the engines give it back) as dd/MM/yyyy; other texts
// as they are.
QString dateCellText(const QVariant &value);

// A birth date typed into its cell, as the cell keeps it: ChuanHoaNgay's form of the date core::readTypedDate reads
// (the date box's reader) with a two-digit year in the past; a month and year alone ("3/1999") too, unless the
// column holds whole dates (wholeDate). ok is false (and the result empty) for any other text: a day or month
// that does not exist, a year before 1900 or a date after today.
QString birthDateCellText(const QString &typed, bool &ok, bool wholeDate = false);

class NameCache;
CellFill fillCell(const QString &columnKey, const QString &kind, const QVariant &value, NameCache &names);

// Names behind codes, each looked up once.
class NameCache
{
public:
    explicit NameCache(core::Lookups &lookups)
        : m_lookups(lookups)
    {
    }
    QString major(const QString &code);
    QString place(const QString &code);
    QString catalogue(const QString &code);
    QString staff(const QString &code);

private:
    core::Lookups &m_lookups;
    QHash<QString, QString> m_cache[4];
};

} // namespace records::hososv
