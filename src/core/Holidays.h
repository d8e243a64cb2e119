#pragma once

#include "core/DateTime.h"

#include <QString>

#include <array>

// The school holidays. Entry 0 is never filled and stays 0, so the date 0
// counts as a holiday.
extern std::array<TDateTime, 37> JoursConge;

// Fills entries 1-36 with the holidays of the French-speaking schools; in
// German every entry is 0.
void FillJoursConge(const QString& langue);

// Whether the value equals one of the entries exactly: a date carrying a
// time of day is never a holiday.
bool IsConge(TDateTime date);
