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

namespace records::hosogv {

// The staff register: TT, the staff code and the name, then one column per shown field of the staff metadata.
// Look-up cells show a name and keep the stored code as the cell's key.
constexpr int ColTT = 1;
constexpr int ColMa = 2;
constexpr int ColHoten = 3;
constexpr int kFixedColumns = 3;

struct RegisterOptions
{
    bool isAdmin = false;
    int rights = 0;      // rights word of the opening command: bit 2 edit, bit 8 copy
};

// How a register column's cell is edited.
// One shown field of the register, after the fixed columns.
struct RegisterColumn
{
    QString key;             // the field's name (TenField)
    QString caption;
    QString kind;            // field kind code (core::fieldkind)
    CellEdit edit = CellEdit::Text;
    CellAlign align = CellAlign::Left;
    bool readOnly = false;   // an administrator's field for anyone else
};

// SetupGrid's columns: the fields of the metadata shown in the list, in order, at column positions
// kFixedColumns + 1 + index.
struct RegisterLayout
{
    QList<RegisterColumn> fields;
    QString nameCaption;     // the name column's caption, as refusals name it
    bool editable = false;   // the command's edit right, or the administrator
    bool copyable = false;   // its copy right, or the administrator
};

// Columns never shown here (the password) and columns only the administrator edits (account, rights scope).
bool isHiddenColumn(const QString &field);
bool isAdminColumn(const QString &field);
// Whether a metadata kind gets a column: YesNo, Integer, Real, Date, Text (core/fieldkind.h) and every look-up.
bool kindHasColumn(const QString &kind);

// SetupGrid's fields: the metadata rows of "udehosogv" (Hidden 0, ViewList 1, by STT), leaving out MAHS, HOTEN,
// the password and fields that are no column of the table. The administrator's fields are read-only for anyone
// else.
core::Result<RegisterLayout> registerLayout(core::Database &db, const RegisterOptions &options);
// The index in fields of the field with the key (any case), -1 when none.
int fieldIndex(const QList<RegisterColumn> &fields, const QString &key);

// The SQL of a unit's staff under the status condition, by stt then code.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &unitCode);

// A cell of the register as shown: its text and, for look-up kinds, the stored code.
struct StaffCell
{
    QString text;
    QString key;
};

// One person as the load reads him: the fixed columns' values and a cell per field of the layout.
struct StaffRow
{
    qint64 id = 0;
    QString code;
    QString name;
    QList<StaffCell> cells;  // one per field, in the layout's order
};
// Receives each person as he is read; the row is reused for the next one.
using StaffSink = std::function<void(const StaffRow &)>;

// LoadHoSo: the people of the unit under the status condition, by stt then code, handed to sink one by one with
// a cell per field by kind: a tick as "1"/"0", a zero real as empty, a date as dd/MM/yyyy, a look-up as the name
// with the stored code as key. Names behind codes are looked up once per distinct code. Returns the number of
// people. loaded, when given, receives each person's stamp and stored stt by record ID.
core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                           const QString &unitCode, const core::RecordCondition &status, const StaffSink &sink,
                           LoadedRows *loaded = nullptr);

} // namespace records::hosogv
