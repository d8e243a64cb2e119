#pragma once

#include "core/DateTime.h"

// Where the program reads the current date and time. Everything that needs
// "now" or "today" asks CurrentClock(), so tests can fix the day.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day.
    virtual TDateTime Now() const = 0;
    // Now() without its time of day.
    TDateTime Today() const;
};

// The workstation's clock, in its local time.
class SystemClock : public Clock {
public:
    TDateTime Now() const override;
};

// A clock that shows what it is told; for tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(TDateTime now = 0)
        : m_now(now)
    {
    }
    TDateTime Now() const override { return m_now; }
    void SetNow(TDateTime now) { m_now = now; }

private:
    TDateTime m_now;
};

// The clock in use: the system clock unless another one is installed.
const Clock& CurrentClock();
// Installs a clock (not owned); nullptr goes back to the system clock.
void SetCurrentClock(const Clock* clock);
