#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"

// The discount list (UdeListUuTien): per student of a class or major, the discount group of one term (one of
// the catalogue's groups, or none) with its amount, saved into udemiengiam (one row per student and term).
namespace records::uutien {

// A discount group of the catalogue (kind "DO").
struct Group
{
    QString ma;
    QString ten;
};

// The groups: codes "DO…" longer than two characters, in Vietnamese order of their names.
core::Result<QList<Group>> loadGroups(core::Database &db);

// One student of the list.
struct StudentRow
{
    QString mahs;
    QString shownCode;      // a class: the code (or the student number when shown); a major: the class's name
    QString name;
    QDate born;
    QString placeName;      // of the birthplace
    QString ownGroupName;   // the name of the student record's own group, whatever the term holds
    QString group;          // the term's group, "" none
    std::optional<double> amount;  // the discount of the term's group; none for a student without a row of the term
    QString note;
    bool changed = false;   // edited since read or saved
    bool ticked = false;    // chosen for the basket
};

struct DiscountSheet
{
    bool loaded = false;    // false for a unit of four characters or fewer
    QString caption;        // the unit's name, or "Chọn Ngành/Lớp"
    bool editable = false;  // a class and the edit right
    bool copyable = false;
    QList<StudentRow> rows;

    double total() const;   // the amounts of the rows
};

struct LoadArgs
{
    QString unitCode;        // a major (5 characters) or a class (10)
    QString unitName;
    int term = 1;
    QString statusCondition; // GetDieuKienHoSoSV: empty or ending in "and "
    core::Params statusParams;
    bool editRight = false;  // rights bit 2
    bool copyRight = false;  // rights bit 8
    std::function<void(int done, int total)> progress;
};

// The stamps of the term's rows as read, by student code; a student without a row of the term has none.
using TermStamps = QHash<QString, core::RowStamp>;

// LoadHoSo: the students of the unit under the status condition (by class, then stt), each with the term's group,
// its amount by the term's discount levels and the note. A unit of four characters or fewer loads nothing
// (caption "Chọn Ngành/Lớp"). stamps, when given, is filled with the stamps of the term's rows read.
core::Result<DiscountSheet> LoadHoSo(core::Database &db, const LoadArgs &args, TermStamps *stamps = nullptr);

// A group ticked (or unticked) on a row: the row holds that group alone (or none) and its amount is 0 until read
// again; the row is changed.
void tickGroup(StudentRow &row, const QString &group, bool ticked);

// Fill down ("copy") of a group from the row at index: every row below takes the row's tick of that group (a tick
// replaces their group, no tick takes that group away and keeps any other). False, nothing changed, when index is
// no row or the group is none.
bool fillDown(QList<StudentRow> &rows, int index, const QString &group);
inline const char *const kFillDownRefusal = "xác định ô (cell) miễn giảm để Copy";

// SaveMienGiam: for each changed row, the term's row written with the row's group and note, or deleted for a
// row without a group, while it is as read (`stamps`) and stamped with `by`. One transaction: a row changed,
// added or deleted since it was read fails the whole save with the refusal (kind Changed, naming the student,
// who and when), and on any failure nothing is written. Saved rows lose their mark and their stamps in `stamps`
// become the new ones.
core::Status SaveMienGiam(core::Database &db, QList<StudentRow> &rows, int term, const QString &by,
                          TermStamps &stamps);

// ChuyenKyTruoc: each student's group of the previous term written into the term ("Tự động chuyển"), stamped
// with `by`, the term's row deleted for a student without one. Nothing for term 1. One transaction.
core::Status ChuyenKyTruoc(core::Database &db, const QStringList &students, int term, const QString &by = {});

// The student codes for the basket: the ticked rows, or all rows.
QStringList basketCodes(const QList<StudentRow> &rows, bool all);

} // namespace records::uutien
