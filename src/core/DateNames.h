#pragma once

#include <QString>
#include <QStringView>

// Day and month names in the school's language ("D" German, any other value
// French), from fixed tables: never from the workstation's locale. The day of
// the week runs from 1 (Monday) to 7 (Sunday), as QDate::dayOfWeek() gives
// it, the month from 1 to 12; anything else gives an empty text.

// "lundi", "Montag".
QString LongDayName(int dayOfWeek, QStringView langue);
// "lun.", "Mo".
QString ShortDayName(int dayOfWeek, QStringView langue);
// "janvier", "Januar".
QString LongMonthName(int month, QStringView langue);
