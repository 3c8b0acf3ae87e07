#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
} // namespace core

namespace shell {

// The program's own upgrade steps, run on top of the migrated schema (UpdateCSDL): the start's fixes of the
// students' accounts and passwords (UpdateCSDL_ThuongXuyen; each sweeps the student table only while its own
// marker is unset, so a start over an unchanged school reads no student) and nine one-time steps, each guarded by its shared udeConfig marker "UPDATE_…"
// ("0" or no row = not done; any other value = done). A step whose work succeeds sets its marker to "1";
// a step with a failed statement leaves its marker unset so that it runs again at the next call (every step
// is safe to repeat). A statement on a table that the schema does not hold is passed over.
class UpgradeSteps
{
public:
    struct Outcome
    {
        QStringList stepsRun;           // markers of the steps that ran in this call, in order
        QList<core::Error> errors;      // failures, each with the step's marker in its message
        bool ok() const { return errors.isEmpty(); }
        // The failures' messages, one a line, for the one box the program shows with "UpdateCSDL".
        QString errorText() const;
    };

    // Progress of the long step (done, total), called on the caller's thread.
    using Progress = std::function<void(int done, int total)>;
    // The sort key stored in udeHosoSV.tenViet for a name; core::GetSortKeyVN unless set.
    using SortKey = std::function<QString(const QString &name)>;

    explicit UpgradeSteps(core::Database &db);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setSortKey(SortKey sortKey) { m_sortKey = std::move(sortKey); }

    // The every-start fixes, then every step whose marker is not set, in the marker table's order.
    Outcome UpdateCSDL();
    // The start's fixes alone; each runs whether or not the other failed.
    core::Status UpdateCSDL_ThuongXuyen();
    // Adds a typed column to udeHoSoSV (when missing) and registers it in udeSysFields (when missing).
    // Type code: "3" int, "4" float, "135" date and time, "11" yes/no, anything else text of the given size.
    // The column name must be a plain identifier (letters, digits, "_").
    core::Status ThemUdeHoSoSV(const QString &column, const QString &caption, int size, const QString &type);

    // The nine marker keys in the order the steps run.
    static const QStringList &markerKeys();
    // The default student password the start gives students without one (core::defaultStudentPassword).
    static QString defaultStudentPassword();
    // The shared udeConfig marker of the one sweep that gives every student without a password the default
    // one ("0" or no row = not done).
    static QString studentPasswordMarker();
    // The shared udeConfig marker of the sweep that sets every student's account to his student number:
    // "1" once it ran with "ma58" on, "0" while "ma58" is off.
    static QString accountMarker();

private:
    core::Database &m_db;
    Progress m_progress;
    SortKey m_sortKey;
};

} // namespace shell
