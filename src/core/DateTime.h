#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

// A date as the program computes with it: the number of days since
// 30/12/1899, the fraction being the time of day; 0 means "no date". Before
// 30/12/1899 the whole part counts the days backwards and the fraction is
// still the time of day, taken as an absolute value: -1.25 is 29/12/1899
// 06:00. A value between -1 and 0 is a time on 30/12/1899, like its absolute
// value.
//
// Every conversion between this number and Qt's date types, the database
// and the fixed display formats lives here. The values are wall-clock
// readings without a time zone: no conversion to or from UTC is ever made.
using TDateTime = double;

// The date (time 00:00) of a day; 0 when the day does not exist.
TDateTime EncodeDate(int year, int month, int day);
// The fraction of a day of a time; 0 when the time does not exist.
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);

// An invalid QDate, QTime or QDateTime gives 0.
TDateTime DateTimeFromQDate(const QDate& date);
TDateTime DateTimeFromQTime(const QTime& time);
// Takes the date and time as the value reads them, whatever its time zone setting.
TDateTime DateTimeFromQDateTime(const QDateTime& dateTime);

// 0 (and a value that is not a day) gives an invalid QDate; the time of day
// is dropped.
QDate DateFromDateTime(TDateTime value);
// The time of day, to the millisecond; the date part is dropped.
QTime TimeFromDateTime(TDateTime value);
// 0 gives an invalid QDateTime. The result is in Qt::UTC so that no
// day-saving gap or overlap of the workstation's zone can move the reading.
QDateTime QDateTimeFromDateTime(TDateTime value);

// The value to bind for a date column: a null QDateTime for 0, otherwise the
// text "yyyy-MM-ddThh:mm:ss.zzz". Text rather than a QDateTime because the
// PostgreSQL driver sends a QDateTime as a UTC instant that the server turns
// back into a wall-clock reading in its own session zone, which would shift
// it; a text is stored as written on both backends (SQLite keeps it as is,
// PostgreSQL reads it into the TIMESTAMP column). SQLite compares dates as
// text, so every stored date must come from here.
QVariant DateTimeToSql(TDateTime value);
// Reads a date column back: NULL gives 0; accepts a QDateTime or QDate (what
// PostgreSQL answers) and ISO text (what SQLite answers) with 'T' or a blank
// between date and time, with or without seconds, milliseconds and a zone
// suffix (which is ignored: the reading stays as written). Text that is not
// a date gives 0.
TDateTime DateTimeFromSql(const QVariant& value);

// The fixed display formats, never taken from the workstation's locale.
// The date separator of a school's language: the point in a German-speaking
// school ("D"), the slash in any other.
QChar DateSeparator(QStringView langue);
// "dd/mm/yyyy" with the separator of the school's language
// (GlobalParams.Langue): "dd.mm.yyyy" in a German school. 0 gives
// "30/12/1899" (callers that show 0 as empty test it).
QString FormatDate(TDateTime value);
// "dd/mm/yyyy" with the given separator whatever the school's language, for
// the texts that are exchanged rather than shown.
QString FormatDate(TDateTime value, QChar separator);
// Accepts "d/m/yyyy" with one or two digits for the day and the month and
// four for the year, blanks around it ignored; in a German school
// (GlobalParams.Langue "D") "d.m.yyyy" too. On failure answers 0 and sets
// *ok to false.
TDateTime ParseDate(const QString& text, bool* ok = nullptr);
// "hh:mm" (24 hours) of the time of day.
QString FormatTime(TDateTime value);
// Accepts "h:mm" or "hh:mm" (hours 0-23, minutes 0-59), blanks around it
// ignored; answers the fraction of the day. On failure answers 0 and sets
// *ok to false.
TDateTime ParseTime(const QString& text, bool* ok = nullptr);
