/*
 * Runs one SQL statement straight through sqlite3 or libpq on the connection a core::Database
 * already holds, and collects the answer in an EngineRows. engineReadNamed turns named places into
 * "?" and passes on to engineRead, which picks readSqlite or readPostgres by the type name of the
 * handle that Qt's driver gives out. The reader sets the column count with clear() and then adds
 * the cells row by row, left to right; at() finds a cell by that order alone. The connection stays
 * the driver's: the readers release their statement or result, not the handle.
 */
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "core/database.h"

// The reads of a baseline at the engine's limit: the statement run through the engine's own interface on the
// program's connection, every value of every row kept in plain arrays, texts as the engine's bytes; no driver
// wrapper, no QVariant or QString per cell. SQLite: sqlite3_prepare_v2, the values bound, sqlite3_step and the
// column's own type read in place. PostgreSQL: libpq's PQexecParams taking the whole answer (text form, as the
// program's driver asks for it), numbers parsed from their digits, texts copied as sent.
namespace benchbase {

// One answer as a flat run of cells, with the bytes of its texts joined in one string. clear()
// must come before the adds, and a row is complete only once it has as many cells as there are
// columns.
class EngineRows
{
public:
    // Says which member of a cell's union holds its value. Text also takes whatever is not null,
    // integer or real, such as a SQLite blob or a PostgreSQL date.
    enum class Kind : std::uint8_t { Null, Integer, Real, Text };

    // Derived from the cells: 12 cells in 4 columns are 3 rows. Without columns, as after a write,
    // the answer is 0 and nothing is divided by zero.
    int rows() const { return m_columns ? int(m_cells.size() / size_t(m_columns)) : 0; }
    int columns() const { return m_columns; }
    Kind kind(int row, int column) const { return at(row, column).kind; }
    bool isNull(int row, int column) const { return at(row, column).kind == Kind::Null; }
    std::int64_t integer(int row, int column) const
    {
        // A real is cut towards zero, 2.9 to 2. Null and text both give 0, so ask isNull() to tell
        // a null from a stored 0.
        const Cell &c = at(row, column);
        return c.kind == Kind::Integer ? c.i : c.kind == Kind::Real ? std::int64_t(c.d) : 0;
    }
    double number(int row, int column) const
    {
        const Cell &c = at(row, column);
        return c.kind == Kind::Real ? c.d : c.kind == Kind::Integer ? double(c.i) : 0;
    }
    std::string_view text(int row, int column) const
    {
        // The view points into m_bytes and holds only until the next addText() or clear(). Numbers
        // are not turned into text: they give an empty view, as null does.
        const Cell &c = at(row, column);
        return c.kind == Kind::Text ? std::string_view(m_bytes.data() + c.t.at, c.t.length) : std::string_view();
    }

    void clear(int columns)
    {
        m_columns = columns;
        m_cells.clear();
        m_bytes.clear();
    }
    void addNull() { m_cells.push_back(Cell {}); }
    void addInteger(std::int64_t v)
    {
        Cell c;
        c.kind = Kind::Integer;
        c.i = v;
        m_cells.push_back(c);
    }
    void addReal(double v)
    {
        Cell c;
        c.kind = Kind::Real;
        c.d = v;
        m_cells.push_back(c);
    }
    void addText(const char *bytes, size_t length)
    {
        Cell c;
        c.kind = Kind::Text;
        // The offset is taken before the append: after "abc", the text "de" is kept as at 3,
        // length 2. Both fields have 32 bits, so the texts of one answer must stay below 4 GiB
        // together.
        c.t = {std::uint32_t(m_bytes.size()), std::uint32_t(length)};
        m_bytes.append(bytes, length);
        m_cells.push_back(c);
    }
    // Counts cells, not rows: rows times columns.
    void reserve(size_t cells) { m_cells.reserve(cells); }

private:
    // A text is kept as offset and length instead of a pointer, because m_bytes may move its bytes
    // when it grows.
    struct Cell
    {
        Kind kind = Kind::Null;
        union {
            std::int64_t i;
            double d;
            struct
            {
                std::uint32_t at;
                std::uint32_t length;
            } t;
        };
        Cell() : i(0) { }
    };
    // Row and column count from 0 and are not checked here: with 3 columns, row 2 and column 1
    // give cell 7.
    const Cell &at(int row, int column) const { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }

    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::string m_bytes;
};

namespace enginerows_detail {

inline QVariant driverHandle(core::Database &db, const char *type)
{
    // The false keeps Qt from opening a closed connection. The type name is compared before the
    // variant is handed out, because engineRead casts its contents to that pointer type unchecked.
    const QSqlDatabase connection = QSqlDatabase::database(db.connectionName(), false);
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    return v.isValid() && qstrcmp(v.typeName(), type) == 0 ? v : QVariant();
}

// A value as the engine takes it in text (PostgreSQL) or as SQLite keeps it (dates as ISO texts).
inline QByteArray valueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate).toUtf8();
    // QVariant's own text would be "true" or "false"; "1" and "0" are read by PostgreSQL for a
    // boolean and for an integer place alike.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    return v.toString().toUtf8();
}

// "?" places, outside quotes, numbered for PostgreSQL ($1, $2 ...).
inline std::string numberedPlaces(const std::string &sql)
{
    std::string out;
    out.reserve(sql.size() + 8);
    int place = 0;
    char quote = 0;
    // "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled quote
    // inside a literal closes and reopens it at once, so the state is right again after the pair.
    for (char ch : sql) {
        if (quote) {
            quote = ch == quote ? 0 : quote;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            out += '$' + std::to_string(++place);
            continue;
        }
        out += ch;
    }
    return out;
}

inline bool readSqlite(sqlite3 *handle, const std::string &sql, const std::vector<QVariant> &values, EngineRows &out)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    std::vector<QByteArray> texts;   // kept until the statement is done
    texts.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        const int place = int(i) + 1;
        // Asked before the type, since a null QVariant still has one: a null string would
        // otherwise be bound as an empty text.
        if (v.isNull()) {
            sqlite3_bind_null(statement, place);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(statement, place, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, place, v.toDouble());
            break;
        default:
            // SQLITE_STATIC makes SQLite read the bytes where they lie, without a copy, so they
            // must outlive the last step.
            texts.push_back(valueText(v));
            sqlite3_bind_text(statement, place, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
        }
    }
    // Known before the first step; a write without RETURNING has 0 columns and runs to its end in
    // that step.
    const int columns = sqlite3_column_count(statement);
    out.clear(columns);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Asked for each cell, because SQLite types the value and not the column: one column
            // may hold integers and texts.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                out.addInteger(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                out.addReal(sqlite3_column_double(statement, c));
                break;
            case SQLITE_NULL:
                out.addNull();
                break;
            default: {
                // The text is fetched before its length, so that the length is that of the
                // converted UTF-8 bytes.
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                out.addText(bytes, size_t(sqlite3_column_bytes(statement, c)));
            }
            }
        }
    }
    sqlite3_finalize(statement);
    // Ending on anything but SQLITE_DONE is a failure, though the rows read until then remain in
    // out.
    return step == SQLITE_DONE;
}

// The type numbers of PostgreSQL's integer and real types (pg_type.h).
inline bool integerType(Oid type)
{
    return type == 20 || type == 21 || type == 23;
}
inline bool realType(Oid type)
{
    return type == 700 || type == 701 || type == 1700;
}

inline bool readPostgres(PGconn *connection, const std::string &sql, const std::vector<QVariant> &values,
                         EngineRows &out)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> given;
    texts.reserve(values.size());
    for (const QVariant &v : values) {
        texts.push_back(valueText(v));
        // A null pointer is libpq's SQL null. The other pointers lead into texts, which has to
        // live until PQexecParams returns.
        given.push_back(v.isNull() ? nullptr : texts.back().constData());
    }
    // Without parameter types the server infers them from the statement; the last 0 asks for the
    // answer in text form.
    PGresult *answer = PQexecParams(connection, numberedPlaces(sql).c_str(), int(given.size()), nullptr,
                                    given.data(), nullptr, nullptr, 0);
    if (PQresultStatus(answer) == PGRES_COMMAND_OK) {   // a write: no rows
        PQclear(answer);
        out.clear(0);
        return true;
    }
    // A null result also lands here: libpq reports it as a fatal error, and PQclear accepts it.
    if (PQresultStatus(answer) != PGRES_TUPLES_OK) {
        PQclear(answer);
        return false;
    }
    const int rows = PQntuples(answer);
    const int columns = PQnfields(answer);
    std::vector<Oid> types(static_cast<size_t>(columns), Oid(0));
    for (int c = 0; c < columns; ++c)
        types[size_t(c)] = PQftype(answer, c);
    out.clear(columns);
    out.reserve(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // PQgetvalue gives an empty string for a null as well, so only this call tells the two
            // apart.
            if (PQgetisnull(answer, r, c)) {
                out.addNull();
                continue;
            }
            const char *value = PQgetvalue(answer, r, c);
            const int length = PQgetlength(answer, r, c);
            if (integerType(types[size_t(c)])) {
                std::int64_t n = 0;
                // Needs no closing zero and ignores the locale, so a decimal comma in the user's
                // settings changes nothing.
                std::from_chars(value, value + length, n);
                out.addInteger(n);
            } else if (realType(types[size_t(c)])) {
                double d = 0;
                std::from_chars(value, value + length, d);
                out.addReal(d);
            } else {
                out.addText(value, size_t(length));
            }
        }
    }
    PQclear(answer);
    return true;
}

} // namespace enginerows_detail

// Runs sql ("?" for each value, in order) on db's connection and keeps its rows in out (none for a write); false when
// it fails.
inline bool engineRead(core::Database &db, const std::string &sql, const std::vector<QVariant> &values, EngineRows &out)
{
    using namespace enginerows_detail;
    // The variant holds the pointer itself, so constData() is the address of a pointer and is
    // dereferenced once.
    if (const QVariant h = driverHandle(db, "sqlite3*"); h.isValid())
        return readSqlite(*static_cast<sqlite3 *const *>(h.constData()), sql, values, out);
    // PGconn is a typedef of struct pg_conn, and the variant's type name may carry either
    // spelling.
    for (const char *type : {"PGconn*", "pg_conn*"}) {
        if (const QVariant h = driverHandle(db, type); h.isValid())
            return readPostgres(*static_cast<PGconn *const *>(h.constData()), sql, values, out);
    }
    return false;
}

// The same for a statement with named values (":name", as the program writes them): each place becomes "?" with its
// value, in the order the places stand.
inline bool engineReadNamed(core::Database &db, const QString &sql, const core::Params &params, EngineRows &out)
{
    const std::string text = sql.toStdString();
    std::string plain;
    plain.reserve(text.size());
    std::vector<QVariant> values;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quote) {
            quote = ch == quote ? 0 : quote;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            plain += "::";   // a PostgreSQL cast
            ++i;
            continue;
        } else if (ch == ':' && i + 1 < text.size()
                   && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
            // The name ends at the first character that is no letter, digit or underscore: in
            // ":id)" it is ":id", looked up with its colon. A name used twice yields two places
            // and two values.
            size_t end = i + 1;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            values.push_back(params.value(QString::fromStdString(text.substr(i, end - i))));
            plain += '?';
            // The loop's own ++i then lands on the first character after the name.
            i = end - 1;
            continue;
        }
        plain += ch;
    }
    return engineRead(db, plain, values, out);
}

} // namespace benchbase
