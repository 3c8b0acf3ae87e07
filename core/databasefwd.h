#pragma once

#include <QtCore/qcontainerfwd.h>

// The database's names for headers that only pass a connection or a statement's values along; a file that runs
// statements includes core/database.h.
namespace core {

class Database;
class QueryResult;
class Transaction;
struct ConnectionSettings;
using Params = QVariantMap;

} // namespace core
