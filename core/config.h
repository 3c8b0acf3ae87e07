#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {

class IniFile;

// The settings table udeConfig (VarName, VarValue, VarCapTion). A per-user row puts the user's staff code
// IN FRONT of the name and reading falls back to the shared row. Keys compare without regard to case and are
// unique in the schema; saving is an upsert, so two workstations never create the same key twice.
class Config
{
public:
    Config(Database &db, QString staffCode);

    // The value of "<prefix><name>" (prefix = staff code when perUser and the code is not empty), else of
    // "<name>", else the default. On a hit *caption receives VarCapTion; on a miss it is left as it was.
    Result<QString> GetConfig(const QString &name, const QString &defaultValue, bool perUser = false,
                              QString *caption = nullptr) const;
    // Creates or rewrites the row; a NULL stored value counts as different from any value given.
    Status SaveConfig(const QString &name, const QVariant &value, const QString &caption = {}, bool perUser = false);

    Result<QString> GetConfigShared(const QString &name, const QString &defaultValue) const;
    Status SaveConfigShared(const QString &name, const QVariant &value, const QString &caption = {});
    // The shared values of the names in their order, an empty text for a name without a row: a few reads for many
    // names (a window's column captions), where GetConfigShared is a read each.
    Result<QStringList> GetConfigsShared(const QStringList &names) const;

    // GetConfig of "<section><key>"; when that gives the default, the settings file's value.
    Result<QString> GetSetting(const IniFile &ini, const QString &section, const QString &key,
                               const QString &defaultValue, bool perUser = false) const;
    Status SaveSetting(const QString &section, const QString &key, const QVariant &value, bool perUser = false);

    // Reads one row by its exact key with no fallback (keys with the staff code behind the name).
    Result<bool> Exists(const QString &key) const;
    Status Remove(const QString &key);

    const QString &staffCode() const { return m_staffCode; }

private:
    QString key(const QString &name, bool perUser) const;

    Database &m_db;
    QString m_staffCode;
};

// Value text of a variant as udeConfig stores it: booleans as "True"/"False", dates as dd/MM/yyyy.
QString configText(const QVariant &value);

// The first column of the first row of "select <field> from <table> where <where>", as text, else the default.
// field, table and where are fixed texts from code; every value goes in params.
Result<QString> DLookup(Database &db, const QString &field, const QString &table, const QString &where,
                        const Params &params, const QString &defaultValue = {});

// Sets one column in the matching rows and returns how many rows it wrote (0 when none matched).
Result<int> DSetValue(Database &db, const QString &field, const QString &table, const QString &where,
                      const Params &params, const QVariant &value);

// The server's current date and time (the program's clock while a test has set it, core/clock.h).
Result<QDateTime> GetServerDate(Database &db);
// The same from a value a statement read as the dialect's now() beside what else it read.
QDateTime serverDateOf(const QVariant &serverNow);

// True for a Boolean true and for the text "True" (any case) or "1".
bool IsTrue(const QVariant &value);

} // namespace core
