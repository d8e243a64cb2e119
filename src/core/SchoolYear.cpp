/*
 * Derives school years from dates: SchoolYearOfDay turns a valid calendar day into its school
 * year, and the public functions build on it, giving 0 (or session 2) for a value that is no day.
 */
#include "core/SchoolYear.h"

#include "core/DateParts.h"

#include <QDate>

#include <optional>

namespace {
std::optional<int> SchoolYearOfDay(TDateTime date)
{
    const QDate day = CalendarDate(date);
    if (!day.isValid())
        return std::nullopt;
    // 15 March 2012 gives 2011; 1 July 2012 gives 2012.
    return day.month() <= 6 ? day.year() - 1 : day.year();
}
}  // namespace

int SchoolYearOf(TDateTime date)
{
    return SchoolYearOfDay(date).value_or(0);
}

TDateTime SchoolYearStartOf(TDateTime date)
{
    const auto year = SchoolYearOfDay(date);
    return year ? EncodeDate(*year, 9, 1) : 0;
}

TDateTime SchoolYearEndOf(TDateTime date)
{
    const auto year = SchoolYearOfDay(date);
    return year ? EncodeDate(*year + 1, 6, 30) : 0;
}

int SessionOf(int schoolYear, TDateTime date)
{
    const auto year = SchoolYearOfDay(date);
    return year && *year == schoolYear ? 1 : 2;
}

QString SchoolYearLabel(int schoolYear)
{
    return QString::number(schoolYear) + QStringLiteral(" - ") + QString::number(qint64(schoolYear) + 1);
}
