#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringView>

// Dates and times as the pages and documents show them, in the program's
// fixed formats whatever the workstation's locale: day first, "dd/mm/yyyy"
// as the short date format, "hh:mm" for times. The slash stands for the
// separator of the school's language (DateSeparator): "dd.mm.yyyy" in a
// German school. The forms with day or month names take the school's
// language; without it they use GlobalParams.Langue (French until the
// settings are read). The texts with a date give an empty text for a value
// that is no day at all (not finite, beyond the calendar).

// The short date format; empty for 0 (no date) and for a value that is no
// day, so that any stored date, before 1900 too, shows again when read.
QString DateToStrOrEmpty(TDateTime date);
// "dd/mm/yyyy"; empty for exactly 0 only, so a negative value still shows
// its day of 1899 or before.
QString FormatDateOrEmpty(TDateTime date);
// "ddd dd/mm/yyyy", the abbreviated day name first ("jeu. 01/09/2011");
// empty for exactly 0.
QString FormatDayDateOrEmpty(TDateTime date);
QString FormatDayDateOrEmpty(TDateTime date, QStringView langue);
// "d/m/yyyy", day and month without a leading zero ("1/9/2011"); empty
// for exactly 0.
QString FormatShortDateOrEmpty(TDateTime date);
// The form a typed date takes, as placeholders and messages show it:
// "jj/mm/aaaa", in a German school "TT.MM.JJJJ".
QString DateInputForm();
// "hh:mm" of the time of day; empty for exactly 0.
QString FormatTimeOrEmpty(TDateTime value);
// "d mmmm yyyy" ("1 septembre 2011"); 0 is 30/12/1899.
QString FormatLongDate(TDateTime date);
QString FormatLongDate(TDateTime date, QStringView langue);
// "dddd d mmmm yyyy" ("jeudi 1 septembre 2011"); 0 is 30/12/1899.
QString FormatFullDate(TDateTime date);
QString FormatFullDate(TDateTime date, QStringView langue);
// "dddd d mmmm" ("jeudi 1 septembre"); 0 is 30/12/1899.
QString FormatDayMonth(TDateTime date);
QString FormatDayMonth(TDateTime date, QStringView langue);

// The day given by its day, month and year, in the short date format.
// Throws EOrvoError when there is no such day.
QString EncodeDateToStr(int day, int month, int year);

// The date that a text in the short date format gives ("d/m/yyyy", see
// ParseDate); 0 when it gives none. Never throws.
TDateTime StrToDateOrZero(const QString& text);
