#pragma once

#include "core/DateTime.h"

#include <QString>

// A school year runs from 1 September to 30 June and is named after the
// calendar year of its 1 September; July and August belong to the year that
// begins in the following September. Its deliberation session is 1 while the
// year runs and 2 afterwards.

// The school year of a date: its calendar year, less 1 from January to June.
// 0 is a day of 1899 like any other; a value that is no day gives 0.
int SchoolYearOf(TDateTime date);
// 1 September of the date's school year; 0 for a value that is no day.
TDateTime SchoolYearStartOf(TDateTime date);
// 30 June that ends the date's school year; 0 for a value that is no day.
TDateTime SchoolYearEndOf(TDateTime date);
// 1 when the date lies in the school year (or in the summer before it),
// otherwise 2. Pages pass CurrentClock().Now() for "now".
int SessionOf(int schoolYear, TDateTime date);
// "2011 - 2012".
QString SchoolYearLabel(int schoolYear);
