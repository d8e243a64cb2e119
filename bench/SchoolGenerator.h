#pragma once

#include <QSqlDatabase>

// Fills an empty school database (schema created) with a generated school:
// about `pupilsPerYear` pupils in each of `years` school years from
// `firstYear` on. Each year a sixth of the pupils enter in first year and
// the sixth-years leave; a few pupils change class during a year (a closed
// record, then an open one) and a few leave during a year. Deterministic:
// the same arguments give the same rows. Everything in one transaction.
void GenerateSchool(QSqlDatabase db, int pupilsPerYear, int firstYear, int years);

// Adds absences to a generated school: for each pupil and school year of
// the studies from `firstYear` on, a few days of the year, each one of five
// patterns (unjustified periods, a whole day with a justification, a late
// period, clear periods with an exclusion, periods with a justification
// stored as invalid). Deterministic; about 30 rows per pupil and year.
void GenerateAbsences(QSqlDatabase db, int firstYear, int years);

// Adds to a generated school what a pupil's record card shows beside his
// studies: a legal domicile for every pupil, a second guardian for two
// pupils in three and a third for one in five; for each record of the second
// or sixth level from `firstYear` on, the certificate of that level, passed
// in the first or second session or failed. Deterministic.
void GenerateAdressesAndDiplomes(QSqlDatabase db, int firstYear, int years);
