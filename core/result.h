#pragma once

#include <optional>
#include <utility>

#include <QString>

namespace core {

// What kind of failure an Error is, where the program acts on it (a unique clash answered by the next number,
// a lost connection tried again); Other for the rest.
enum class ErrorKind {
    Other,
    Unique,           // a row with the same key or unique value exists
    Busy,             // another workstation held the lock longer than the wait
    ConnectionLost,   // the server cannot be reached, or the connection dropped
    DiskFull,         // the disk is full or cannot be written
    Timeout,          // the server gave up on the statement
    BadInput,         // a value the database refuses (a NUL, a text too long, a number out of range)
    Changed,          // the rows to be written changed since they were read
    OutcomeUnknown,   // the answer to a COMMIT (or a save's statement) was lost: the work may have been stored
    Stopped,          // the user stopped the read (LongReads::stop)
};

// An expected failure: a code (the driver's native code where there is one, else -1), the message the user
// reads, its kind, and the driver's own words (for the program's log, never shown).
struct Error
{
    Error() = default;
    Error(int code_, QString message_, ErrorKind kind_ = ErrorKind::Other, QString detail_ = {})
        : code(code_)
        , message(std::move(message_))
        , kind(kind_)
        , detail(std::move(detail_))
    {
    }

    int code = -1;
    QString message;
    ErrorKind kind = ErrorKind::Other;
    QString detail;
};

// Either a value or an Error. Callers test ok() before value(); value() on a failure is a programmer error.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) { }
    Result(Error error) : m_error(std::move(error)) { }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) { }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

using Status = Result<void>;

} // namespace core
