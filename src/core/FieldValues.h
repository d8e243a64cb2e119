#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QVariant>

// The values the domain classes bind into the columns of their rows, with the
// database's NULL rules: blank texts and zero dates become NULL. A NULL is a
// null QVariant of the column's type, so that the driver knows what it binds.

// NULL for 0, else the integer.
QVariant SetFieldIntOrNull(int value);
// The integer, 0 included.
QVariant SetFieldInt(int value);
// NULL when the text is empty after trimming, else the text as given
// (untrimmed).
QVariant SetFieldStrOrNull(const QString& value);
// "1" for true, "0" for false.
QVariant SetFieldBool(bool value);
// NULL for the date 0, else the date without its time of day.
QVariant SetFieldDate(TDateTime value);
// NULL for 0, else the time of day with seconds and milliseconds set to 0
// on the day 0 (no date part). A time that comes to 00:00 is 0, so NULL too.
QVariant SetFieldTimeOrNull(TDateTime value);

// Reading: true when the column's text is "1".
bool FieldIsTrue(const QVariant& value);
