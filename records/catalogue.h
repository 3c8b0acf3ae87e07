#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/notice.h"
#include "core/result.h"
#include "records/loadedrows.h"

namespace core {
class Database;
}

namespace records {

// The code catalogue udeTieuthuc as the catalogue window edits it: the items of one kind at a time, as values.
// The window lays them out in its grid and hands them back, in the grid's order, to be coded, checked, saved
// or deleted.
namespace catalogue {

struct Kind
{
    QString code;
    QString name;
};

// The kinds the window offers: rows whose code is exactly two characters, by name; with a non-empty
// vChucNang only the kinds whose code occurs in it.
core::Result<QList<Kind>> loadKinds(core::Database &db, const QString &vChucNang);

// One item of a kind as stored and as edited. Its place in the list is its order (stt = index + 1).
struct Item
{
    qint64 id = 0;          // the record ID; 0 for an item not stored yet
    QString ma;
    QString ten;
    QString tenE;           // for kind TO the fee kind's number ("" none)
    double trongso = 0;     // for kind T8 the weight of a kind CD item
    QString trongsoName;    // kind T8: the name of the CD item under the weight (read, never written)
    bool defa = false;
    bool an = false;
    QString maDN;           // for kind LL the income class's number
    bool changed = false;   // edited since it was read
    bool ticked = false;    // chosen for deleting
};

// The fields of an item, for their captions.
enum class Field { Ma, Ten, TenE, TrongSo, Defa, An, MaDN };
// What a field is called for the kind (the grid's caption and the name a refused text is named by).
QString fieldCaption(const QString &kind, Field field);
// Whether the field means something for the kind (the window shows only those).
bool fieldShown(const QString &kind, Field field);

// Codes are at most 6 characters (7 for kind "H9").
constexpr int kCodeMaxLength = 7;
// The code of the daily meal rate item.
inline const QString kDailyRateCode = QStringLiteral("TOAN");

// A list of an in-cell editor: texts with their numbers.
struct Choice
{
    QString text;
    int data = 0;
};
const QList<Choice> &feeKinds();        // TO: "Nội trú" 1 ... "Tiền ăn" 6
const QList<Choice> &incomeClasses();   // LL: "Thu nhập tính thuế" 1, "Thuế TNCN phải nộp" 2
// The text of a choice's number; empty when the list has none.
QString choiceText(const QList<Choice> &choices, int data);

// The help text of the kind (lines each after a line break); empty for kinds without one.
QString HienChuThich(const QString &kind);

// LoadTieuThuc: the items of the kind by stt, then code. loaded, when given, receives each item's stamp and stored
// stt by record ID.
core::Result<QList<Item>> LoadTieuThuc(core::Database &db, const QString &kind, LoadedRows *loaded = nullptr);

// TaoMaTuDong: gives every item that has a name and no code the kind and the first number, zero-padded to
// the width of the first item's suffix (at least 1), that no item holds. Returns how many were coded.
int TaoMaTuDong(QList<Item> &items, const QString &kind);

// Why a save was refused: the message to show and the row concerned (0 none).
struct Refusal
{
    QString message;
    int row = 0;    // the item's place, from 1
};

// The checks of savedata over the items that have a code (codes put upper case): name present, no control
// characters in the texts, at least 3 characters, at most 6 (7 for "H9"), beginning with the kind, no code
// twice in the list. The first failure, or none.
std::optional<Refusal> validate(QList<Item> &items, const QString &kind);

// What savedata gives: the rows written, or the refusal (nothing written) for the window to show.
struct SaveOutcome
{
    std::optional<Refusal> refusal;
    bool saved() const { return !refusal; }
};

// savedata: TaoMaTuDong, validate, then in one transaction the items with a code that are new, changed or stand
// at another place than the stt they were read with (`loaded`, by record ID): read items by their record ID
// while they are as read, the stored code unchanged; new items added while no item has their code, their new
// ID put in the item. Each written item is stamped with `by`, takes its new stamp in `loaded` and is no longer
// changed. The save is noted as a catalogue change.
// A refusal comes back with nothing written; a row changed, deleted or (for a new code) added since it was read
// fails the whole save with the refusal (kind Changed, naming the item, who and when); a database error comes
// back as the error.
core::Result<SaveOutcome> savedata(core::Database &db, QList<Item> &items, const QString &kind, const QString &by,
                                   LoadedRows &loaded);

// Whether a stored code is used for the kind by a table of the fee, stock, cash or pay side, by a fixed
// record column, or by any field whose metadata (udeSysFields.Kieu) names the kind, in the person tables
// and the detail tables of udeSysTabs; a kind nothing holds is never in use.
core::Result<bool> isInUse(core::Database &db, const QString &kind, const QString &code);
// The fixed tables and columns isInUse reads for a kind (the metadata fields come on top).
QStringList usageColumns(const QString &kind);

struct DeleteOutcome
{
    int deleted = 0;
    core::RowErrors refused;  // the used items by place, each "Đã phát sinh dữ liệu, không xoá được.", in order
    core::Status status;      // a database error or a refusal: then nothing is deleted
};

// Deletes the ticked items that have a record ID, in one transaction. Each item is tested by the code stored
// under its ID, not by the code shown: a used one is refused and stays. An item changed since it was read
// (`loaded`, by record ID), or never read, fails the whole delete with the refusal in status (kind Changed,
// naming the item, who and when); nothing is deleted then. An item already gone counts as deleted. The delete is
// noted as a catalogue change.
DeleteOutcome deleteTicked(core::Database &db, const QList<Item> &items, const QString &kind, const LoadedRows &loaded);

} // namespace catalogue

} // namespace records
