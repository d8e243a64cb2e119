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

// The teacher whose subjects GenerateGrilles lays out on purpose: six
// subjects of the last year over twelve class grids (three grids of Math,
// two of Physique, the Morale course of two religion groups, the Dutch
// course of two second-language groups, his group of the split Histoire of
// two grids, Informatique in one grid).
inline constexpr int GeneratedTeacher = 1;

// Adds to a generated school its teachers (GeneratedTeacher and 40 others),
// the subject catalogue and, for every class grid of each school year from
// `firstYear` on, its subjects: ten ordinary subjects each with a common
// teacher, Histoire split between two teachers whose groups share the
// grid's pupils, a religion group with seven courses and a second-language
// group with two (the pupils' second language set to match). Deterministic;
// one transaction.
void GenerateGrilles(QSqlDatabase db, int firstYear, int years);

// Adds to a school with grids a report-card model of `periods` periods, a
// class card per class grid of the year and a card for every pupil
// enrolled in it that year, with a grade, a behaviour grade and, now and
// then, a remark in every row. Deterministic; one transaction.
void GenerateBulletins(QSqlDatabase db, int year, int periods);
