/*
 * Keeps a pointer to an installed clock, with a static system clock as the fallback.
 */
#include "core/Clock.h"

#include <QDateTime>

#include <cmath>

namespace {
const Clock* installedClock = nullptr;
}

TDateTime Clock::Today() const
{
    // Dropping the fraction removes the time of day, so 45000.75 becomes 45000.
    return std::trunc(Now());
}

TDateTime SystemClock::Now() const
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

const Clock& CurrentClock()
{
    static const SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void SetCurrentClock(const Clock* clock)
{
    installedClock = clock;
}
