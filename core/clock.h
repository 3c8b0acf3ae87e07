#pragma once

#include <QDate>
#include <QDateTime>

namespace core {

// The program's one clock: every "today" and "now" it uses is read here, never from QDate or QDateTime
// directly. Normally the machine's clock; a test sets it to a moment of its choosing.
QDateTime now();
QDate today();

enum class ClockMode {
    Runs,     // from the moment set, on at the real pace
    Stands,   // the moment set, always
};

// Sets the clock to `moment`; an invalid moment gives the machine's clock back. While set, the server's time
// (GetServerDate) is this clock too.
void setClock(const QDateTime &moment, ClockMode mode = ClockMode::Runs);
bool clockIsSet();

// Sets the clock for a scope and gives back the one before when it ends.
class ClockOverride
{
public:
    explicit ClockOverride(const QDateTime &moment, ClockMode mode = ClockMode::Runs);
    explicit ClockOverride(const QDate &day, ClockMode mode = ClockMode::Runs);   // the day at 09:30
    ~ClockOverride();
    ClockOverride(const ClockOverride &) = delete;
    ClockOverride &operator=(const ClockOverride &) = delete;

private:
    QDateTime m_before;
    ClockMode m_beforeMode = ClockMode::Runs;
};

} // namespace core
