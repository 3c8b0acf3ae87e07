#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>

#include "core/result.h"
#include "core/textcheck.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace records {

// The field metadata (udeSysFields, udeSysTabs) as the metadata window edits it, and the per-user update
// rights and required flags that the record registers enforce.
namespace fieldmeta {

// The rows of the metadata window: a table's title, a group of its fields, a field of the table, a field of a
// detail table.
enum class RowKind { Title, Group, Field, DetailField };
// The depth of a row's kind: a setting given to a row goes down to the following deeper rows.
int depthOf(RowKind kind);

// One row as read and as edited.
struct FormatRow
{
    RowKind kind = RowKind::Field;
    QString tab;        // the field's table; empty for title and group rows
    QString name;       // TenField; the table's name on a title row, the group's number on a group row
    QString caption;    // TenGoi; the table's title, "Nhóm: n"
    QString note;       // BoSung
    bool viewList = false;
    bool tuyenSinh = false;
    bool hocPhi = false;
    bool kiemTra = false;
    QString kindText;   // what kind of data the field holds (GetTenKieu)
    int nhom = 0;
    int stt = 0;
};

// The settings a row gives to the rows under it.
enum class Setting { ViewList, TuyenSinh, HocPhi, KiemTra, Nhom, Stt };

enum class Table { Students, Staff };
QString tabName(Table table);       // "udehososv" / "udehosogv"
QString tableTitle(Table table);    // "Hồ sơ học sinh" / "Hồ sơ giảng viên"

// The shared udeConfig marker of the one-time emptying of every listAcc.
QString listAccMarker();

// GetTenKieu: the editor's text of a data kind.
QString GetTenKieu(const QString &kieu, core::Lookups &lookups);

// LoadFormat: the title row, then the table's fields by group and order under one row per group, then each
// detail table of udeSysTabs (its title row) with its fields. userKey non-empty is the update mode: viewList and
// tuyenSinh are the user's entries in listAcc instead of the stored flags. Staff rows read no student-list flags.
core::Result<QList<FormatRow>> LoadFormat(core::Database &db, Table table, const QString &userKey);

// A setting edited on rows[index] goes down to the following rows of a greater depth, up to the first row that is
// not deeper. Returns how many rows took it.
int propagateDown(QList<FormatRow> &rows, int index, Setting setting);

// GetListAcc: "," then "<key><suffix>," per chosen user; "" when the result is shorter than 7 characters.
QString GetListAcc(const QStringList &userKeys, const QString &suffix);
// The stored listAcc after the save (doubled commas collapsed): with ticked every entry of `entries` longer
// than 6 characters is taken out and appended again (an empty list becomes `entries`); without, they are
// taken out.
QString MergeListAcc(const QString &stored, const QString &entries, bool ticked);

// SaveFormat: empties every listAcc once per database (marker above); then for each field row after the first
// row either merges L / LT into listAcc (update mode, L not empty) or writes caption, note, flags, group and
// order (display mode; detail-table fields keep their group and order). One transaction. Gives the
// caption of the student-number field afterwards. In display mode a caption or note with control
// characters (line breaks are allowed in the note) or over 50 characters refuses the save before anything
// is written (core::kErrorBadInput), naming the row by its place from 1.
core::Result<QString> SaveFormat(core::Database &db, const QList<FormatRow> &rows, Table table, const QString &L,
                                 const QString &LT);

// Whether the user may update a field with this listAcc in the record list (or the enrolment list): a field
// without any entry is open to everyone; otherwise only the users it names, and the administrator. The
// enrolment list's own entries ("<staff code>TS") do not limit the record list.
bool mayUpdate(const QString &listAcc, const QString &staffCode, bool enrolmentList, bool isAdmin);

// The fields of a table that must not be left empty (kiemtra), in order, as (field, caption) pairs.
struct RequiredField
{
    QString field;
    QString caption;
};
core::Result<QList<RequiredField>> requiredFields(core::Database &db, const QString &tab);

// What typed text each field of a table may hold, keyed by the upper-cased field name: the caption TenGoi,
// the size KichThuoc for the text kinds (core::fieldkind::isText; 0 for the others) and line breaks for LongText.
core::Result<QHash<QString, core::TextField>> textFields(core::Database &db, const QString &tab);

} // namespace fieldmeta

} // namespace records
