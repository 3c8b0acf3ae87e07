#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlError;
class QSqlQuery;

namespace core {

// The prepared statements of one connection, kept for reuse by their SQL text. Qt's PostgreSQL driver prepares,
// executes and deallocates a statement in three round trips; a kept one runs in one. SQLite parses it once.
// A statement is lent while it runs: a second use of the same text meanwhile gets a statement of its own, never the
// one being read. A statement that selects "*" is never kept: its columns follow the table. The owner lets every kept statement go before its connection closes or the schema changes.
class StatementCache
{
public:
    static constexpr int kCapacity = 64;

    struct Entry;
    // A statement lent out by take(), given back by giveBack().
    struct Lease
    {
        QSqlQuery *query = nullptr;
        Entry *kept = nullptr;              // the cache's entry; null for a statement of its own
        std::unique_ptr<QSqlQuery> own;     // a statement made for this use alone
    };

    explicit StatementCache(QString connection);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // A statement for sql, prepared (or kept prepared from an earlier use), with every value of params bound.
    // A forward-only statement and another one of the same text are kept apart. On failure query is null and
    // error holds the driver's. A statement prepared anew is prepared through prepare when given (the server may
    // wait on the way: a table another connection holds).
    using Prepare = std::function<bool(const std::function<bool()> &)>;
    Lease take(const QString &sql, const QVariantMap &params, bool forwardOnly, QSqlError *error,
               const Prepare &prepare = {});
    // After use: the result is let go (no read stays open, SQLite holds no lock). A statement given back with drop
    // (one that failed) is not kept; in a transaction (retire) it is let go once the transaction has ended, since a
    // PostgreSQL transaction that failed refuses even the deallocation.
    void giveBack(Lease &lease, bool drop, bool retire);
    // Every kept statement let go; those in use stay with their users and are let go when given back.
    void clear();
    // The statements retired in a transaction, let go now that it has ended.
    void releaseRetired();
    int size() const { return int(m_entries.size()); }

private:
    struct KeyHash
    {
        size_t operator()(const std::pair<QString, bool> &key) const;
    };
    void evictOne();

    QString m_connection;
    std::unordered_map<std::pair<QString, bool>, std::unique_ptr<Entry>, KeyHash> m_entries;
    std::vector<std::unique_ptr<Entry>> m_retired;
    std::vector<std::unique_ptr<Entry>> m_dropped;   // cleared while lent: let go when given back
    std::uint64_t m_uses = 0;
};

} // namespace core
