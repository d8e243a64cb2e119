/*
 * Derives date and time parts through CalendarDate, which reads 0 as the day 30/12/1899 rather
 * than as no date.
 */
#include "core/DateParts.h"

#include <QTime>

QDate CalendarDate(TDateTime value)
{
    return value == 0 ? QDate(1899, 12, 30) : DateFromDateTime(value);
}

TDateTime DateOnly(TDateTime date)
{
    return DateTimeFromQDate(CalendarDate(date));
}

int DayOfDate(TDateTime date)
{
    const QDate day = CalendarDate(date);
    return day.isValid() ? day.day() : 0;
}

TDateTime TimeWithoutSeconds(TDateTime value)
{
    const QTime time = TimeFromDateTime(value);
    return time.isValid() ? EncodeTime(time.hour(), time.minute()) : 0;
}
