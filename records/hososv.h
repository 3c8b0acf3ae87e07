#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>

#include "core/database.h"
#include "core/recordfilter.h"
#include "core/result.h"
#include "records/loadedrows.h"
#include "records/registerrows.h"

namespace core {
class Database;
class Dialect;
class Lookups;
} // namespace core

namespace records::hososv {

// The student register: three fixed columns (TT, Mã HS, Lớp), then one column per shown field of the student
// metadata. Cells hold the text shown and, for look-up kinds, the stored code as the cell's key.
constexpr int ColTT = 1;
constexpr int ColMaHS = 2;
constexpr int ColLop = 3;
constexpr int kFixedColumns = 3;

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
};

// Reads the shared option "nhapdiachicodinh" and the student-number caption into options.
core::Status readRegisterOptions(core::Database &db, RegisterOptions &options);

// How a register column's cell is edited.
// One shown field of the register, after the fixed columns.
struct RegisterColumn
{
    QString key;            // the field's name (TenField), "masv" for the student number
    QString caption;
    QString kind;           // field kind code (core::fieldkind)
    CellEdit edit = CellEdit::Text;
    CellAlign align = CellAlign::Left;
    bool readOnly = false;  // a field the user may not update, or an audit column
    bool audit = false;     // NGUOITAO, NGUOISUA, NGAYTAO, NGAYSUA: shown grey
    bool codeColumn = false; // the student number: shown like the code, narrow and unique
};

// SetupGrid's columns: the fields of the metadata shown in the list, in order. Fields the user may not update
// (listAcc) and the audit columns are read-only. hoTen and nopHS are the list column numbers of HOTEN and NOPHS
// (kFixedColumns + 1 + index; 0 when absent).
struct RegisterLayout
{
    QList<RegisterColumn> fields;
    int hoTen = 0;
    int nopHS = 0;
    bool editable = false;  // the command's edit right, or the administrator
    bool copyable = false;  // its copy right, or the administrator
};
core::Result<RegisterLayout> registerLayout(core::Database &db, const RegisterOptions &options);
// The index in fields of the column with the key (any case), -1 when none.
int fieldIndex(const QList<RegisterColumn> &fields, const QString &key);

bool isPasswordColumn(const QString &key);
bool isAuditColumn(const QString &key); // NGUOITAO, NGUOISUA, NGAYTAO, NGAYSUA

// The record's columns a load of fields reads: ID, MaHS, luu, stt, the stamp's and each field's that the table
// has under a plain name, as select items in the table's own spelling. A whole school's records are read, so the
// columns no cell shows are left in the table.
core::Result<QStringList> registerColumns(core::Database &db, const QList<RegisterColumn> &fields);

// The SQL of a group's students under the status condition: one statement that brings the columns (select items
// of registerColumns), the class name and whether the student has a discount group. Classes whose ketthuc is 1
// are left out; NULL counts as running.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &groupCode, const QStringList &columns);

// The cell of one column for a stored value, as the load writes it.
struct CellFill
{
    QString text;
    QString key;
    bool hasKey = false;
};

// One student as the load reads him: the fixed columns' values and a cell per field of the layout.
struct StudentRow
{
    qint64 id = 0;
    QString code;
    QString className;
    bool archived = false;   // shown yellow
    bool discount = false;   // in udemiengiam: the code shown light blue
    QList<CellFill> cells;   // one per field, in the layout's order
};
// Receives each student as he is read; the row is reused for the next one.
using StudentSink = std::function<void(const StudentRow &)>;

// LoadHoSo: the students of the group under the status condition, handed to sink one by one in list order
// with their cells per column kind. Names behind codes are looked up once per distinct code. Returns the number
// of students. loaded, when given, receives each student's stamp by record ID (entries of others are kept). A
// read that fails on the way has handed some students already: the caller drops them, and loaded is cleared.
core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                           const QString &groupCode, const core::RecordCondition &status, const StudentSink &sink,
                           LoadedRows *loaded = nullptr);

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
