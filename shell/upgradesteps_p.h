#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "core/databasefwd.h"
#include "core/result.h"
#include "shell/upgradesteps.h"

namespace shell::detail {

// The work of one step: runs its statements, keeps their failures (each tagged with the step's marker) and
// whether the step has to wait for a table that the schema does not hold yet.
class StepWork
{
public:
    StepWork(core::Database &db, QString marker);

    core::Database &db() { return m_db; }
    // Whether the table (or view) exists; a failing probe is recorded and reads as absent.
    bool has(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // Runs a statement and records a failure; true on success.
    bool exec(const QString &sql, const core::Params &params = {});
    // Runs it only when the table exists.
    bool execOn(const QString &table, const QString &sql, const core::Params &params = {});
    void fail(const core::Error &error);
    void setPending() { m_pending = true; }

    const QList<core::Error> &errors() const { return m_errors; }
    bool pending() const { return m_pending; }

private:
    core::Database &m_db;
    QString m_marker;
    QList<core::Error> m_errors;
    bool m_pending = false;
};

// One catalogue item of a seeded group.
struct SeedItem
{
    QString ma;
    QString ten;
    QVariant trongso;   // null: the table's default
    QVariant defa;
};

// Adds the group row and its items when no row carries the group's code; an existing group is left as it is.
void seedGroup(StepWork &work, const QString &group, const QString &ten, const QList<SeedItem> &items);
// Adds a text column to a table when it is missing.
void addTextColumn(StepWork &work, const QString &table, const QString &column, int length);
// Registers a field in udeSysFields when the table has no row for it (STT 10, shown, in the admission list).
core::Status addFieldRow(core::Database &db, const QString &tab, const QString &field, const QString &caption,
                         const QString &kieu, int size);
// The DDL type of ThemUdeHoSoSV's type code.
QString columnType(int size, const QString &type);

void stepFeeTables(StepWork &work);
void stepIncomeTax(StepWork &work);
void stepBankAndPayroll(StepWork &work);
void stepStockLines(StepWork &work);
void stepVoucherNumbers(StepWork &work);
void stepOldBusRows(StepWork &work);
void stepSortNames(StepWork &work, const UpgradeSteps::SortKey &sortKey, const UpgradeSteps::Progress &progress);
void stepMonthlyServices(StepWork &work, UpgradeSteps &steps);

} // namespace shell::detail
