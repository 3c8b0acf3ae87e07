#pragma once

#include <QString>

#include "core/database.h"
#include "core/result.h"

namespace shell {

// The backup agent's connection file, which the package installs as /etc/tamivo/backup-agent.conf (readable by root
// and the agent's account only, the password in clear). Lines "KEY=value"; "#" starts a comment:
//   TAMIVO_DB_ENGINE    postgres or sqlite
//   TAMIVO_DB_SERVER, TAMIVO_DB_PORT, TAMIVO_DB_NAME, TAMIVO_DB_USER, TAMIVO_DB_PASSWORD   PostgreSQL
//   TAMIVO_DB_FILE      the SQLite file
// Every error says in plain words what is missing and where to write it.
core::Result<core::ConnectionSettings> ReadAgentConnection(const QString &path);

// The agent's folder exists (made when missing) and its account can write there; otherwise what to do.
core::Status CheckAgentFolder(const QString &folder);

// The database holds Tamivo's data (its table udeConfig); otherwise which database the file names.
core::Status CheckAgentDatabase(core::Database &db, const QString &connectionFile);

} // namespace shell
