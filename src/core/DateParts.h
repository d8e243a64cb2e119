#pragma once

#include "core/DateTime.h"

#include <QDate>

// Parts of a date value, computed on the day number itself.

// The calendar day of a value. Unlike DateFromDateTime, 0 is not "no date"
// here but the day 30/12/1899, as for any other number; a value that is no
// day at all (not finite, far beyond the calendar) gives an invalid QDate.
QDate CalendarDate(TDateTime value);

// The date without its time of day; before 30/12/1899 the day counted
// backwards (-1.25 gives -1). A value that is no day gives 0.
TDateTime DateOnly(TDateTime date);

// The day of the month, 1-31 (30 for the value 0); 0 for a value that is no
// day.
int DayOfDate(TDateTime date);

// The time of day of the value with its seconds and milliseconds dropped,
// without a date part: a fraction of a day.
TDateTime TimeWithoutSeconds(TDateTime value);
