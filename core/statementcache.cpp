#include "core/statementcache.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace core {

struct StatementCache::Entry
{
    explicit Entry(const QSqlDatabase &db) : query(db) {}
    QSqlQuery query;
    QStringList keys;   // the names bound at the first use: a use with other names gets a statement of its own
    std::uint64_t lastUse = 0;
    bool lent = false;
};

size_t StatementCache::KeyHash::operator()(const std::pair<QString, bool> &key) const
{
    return qHash(key.first) ^ size_t(key.second);
}

namespace {

// A statement whose columns the text fixes: a "*" that stands for columns ("SELECT *", "t.*", ", *") takes the
// columns a table has when it runs. A kept statement with one would go on with the columns it was prepared for
// (SQLite's driver reads only those, and PostgreSQL refuses a plan whose result changed), so it is prepared for each
// use. A "*" after an operand multiplies and COUNT(*) counts: those leave the columns fixed.
bool columnsFixed(const QString &sql)
{
    if (!sql.contains(QLatin1Char('*')))
        return true;
    static const QRegularExpression wildcard(QStringLiteral("(?:\\bSELECT|\\bDISTINCT|\\bALL|,|\\.)\\s*\\*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return !sql.contains(wildcard);
}

} // namespace

StatementCache::StatementCache(QString connection)
    : m_connection(std::move(connection))
{
}

StatementCache::~StatementCache() = default;

StatementCache::Lease StatementCache::take(const QString &sql, const QVariantMap &params, bool forwardOnly,
                                           QSqlError *error, const Prepare &prepare)
{
    const auto prepared = [&](QSqlQuery &q) { return prepare ? prepare([&] { return q.prepare(sql); }) : q.prepare(sql); };
    Lease lease;
    const std::pair<QString, bool> key {sql, forwardOnly};
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    auto it = m_entries.find(key);
    if (it != m_entries.end() && !it->second->lent && it->second->keys == params.keys()) {
        Entry &e = *it->second;
        e.lent = true;
        e.lastUse = ++m_uses;
        lease.query = &e.query;
        lease.kept = &e;
        return lease;
    }
    // In use already, bound by other names, or with columns the schema decides: a statement for this use alone.
    if (it != m_entries.end() || !columnsFixed(sql)) {
        lease.own = std::make_unique<QSqlQuery>(db);
        lease.own->setForwardOnly(forwardOnly);
        if (!prepared(*lease.own)) {
            *error = lease.own->lastError();
            return {};
        }
        lease.query = lease.own.get();
        return lease;
    }
    auto entry = std::make_unique<Entry>(db);
    // Forward-only is set before the statement is prepared: the driver decides how to read by it.
    entry->query.setForwardOnly(forwardOnly);
    if (!prepared(entry->query)) {
        *error = entry->query.lastError();
        return {};
    }
    if (int(m_entries.size()) >= kCapacity)
        evictOne();
    entry->keys = params.keys();
    entry->lent = true;
    entry->lastUse = ++m_uses;
    lease.query = &entry->query;
    lease.kept = entry.get();
    m_entries.emplace(key, std::move(entry));
    return lease;
}

void StatementCache::giveBack(Lease &lease, bool drop, bool retire)
{
    if (!lease.query)
        return;
    lease.query->finish();
    lease.query = nullptr;
    lease.own.reset();
    Entry *kept = std::exchange(lease.kept, nullptr);
    if (!kept)
        return;
    kept->lent = false;
    auto dropped = std::find_if(m_dropped.begin(), m_dropped.end(), [kept](const auto &e) { return e.get() == kept; });
    if (dropped != m_dropped.end()) {
        m_dropped.erase(dropped);
        return;
    }
    if (!drop)
        return;
    // Prepared again at its next use: a plan the server no longer accepts is not kept.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.get() != kept)
            continue;
        if (retire)
            m_retired.push_back(std::move(it->second));
        m_entries.erase(it);
        return;
    }
}

void StatementCache::evictOne()
{
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it->second->lent && (oldest == m_entries.end() || it->second->lastUse < oldest->second->lastUse))
            oldest = it;
    }
    if (oldest == m_entries.end())
        return;
    m_entries.erase(oldest);
}

void StatementCache::clear()
{
    for (auto &[key, entry] : m_entries) {
        if (entry->lent)
            m_dropped.push_back(std::move(entry));
    }
    m_entries.clear();
    m_retired.clear();
}

void StatementCache::releaseRetired()
{
    m_retired.clear();
}

} // namespace core
