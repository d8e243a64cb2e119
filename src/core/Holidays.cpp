/*
 * Keeps one fixed year's holiday dates for French-speaking schools and answers whether a date
 * value is one of them by a linear search over the whole table.
 */
#include "core/Holidays.h"

#include "core/LanguageGlobals.h"

#include <algorithm>

std::array<TDateTime, 37> JoursConge = {};

namespace {
// Plain calendar parts, turned into date values by EncodeDate only when the table is filled.
struct Day {
    int day;
    int month;
    int year;
};

// School year 2011-2012.
// clang-format off
constexpr std::array<Day, 36> FrenchHolidays = {{
    {27, 9, 2011},
    {31, 10, 2011},
    {1, 11, 2011}, {2, 11, 2011}, {3, 11, 2011}, {4, 11, 2011},
    {11, 11, 2011},
    {26, 12, 2011}, {27, 12, 2011}, {28, 12, 2011}, {29, 12, 2011}, {30, 12, 2011},
    {2, 1, 2012}, {3, 1, 2012}, {4, 1, 2012}, {5, 1, 2012}, {6, 1, 2012},
    {20, 2, 2012}, {21, 2, 2012}, {22, 2, 2012}, {23, 2, 2012}, {24, 2, 2012},
    {2, 4, 2012}, {3, 4, 2012}, {4, 4, 2012}, {5, 4, 2012}, {6, 4, 2012},
    {9, 4, 2012}, {10, 4, 2012}, {11, 4, 2012}, {12, 4, 2012}, {13, 4, 2012},
    {1, 5, 2012},
    {17, 5, 2012},
    {18, 5, 2012},
    {28, 5, 2012},
}};
// clang-format on
}  // namespace

void FillJoursConge(const QString& langue)
{
    // Clearing first means a German call made after a French one leaves no stale dates.
    JoursConge.fill(0);
    if (IsGermanLanguage(langue))
        return;
    // Writing starts at entry 1, so the 36 dates fill entries 1 to 36 of the 37 exactly and entry
    // 0 stays 0.
    std::transform(FrenchHolidays.begin(), FrenchHolidays.end(), JoursConge.begin() + 1,
        [](const Day& d) { return EncodeDate(d.year, d.month, d.day); });
}

bool IsConge(TDateTime date)
{
    return std::find(JoursConge.begin(), JoursConge.end(), date) != JoursConge.end();
}
