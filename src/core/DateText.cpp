/*
 * Formats day numbers as text in the school's language. The overloads that take no language read
 * GlobalParams.Langue. The OrEmpty forms give an empty text for 0, and NamedDate builds the named
 * forms from the DateNames tables. EncodeDateToStr throws, quoting the numbers it was given, when
 * they make no date.
 */
#include "core/DateText.h"

#include "core/DateNames.h"
#include "core/DateParts.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"

#include <QDate>

namespace {
// "d mmmm yyyy", with the long day name and a blank first when asked.
QString NamedDate(TDateTime value, QStringView langue, bool withDayName, bool withYear)
{
    // CalendarDate makes 0 the day 30/12/1899, so the named forms print that day for 0, unlike the
    // OrEmpty forms.
    const QDate date = CalendarDate(value);
    if (!date.isValid())
        return {};
    QString text;
    if (withDayName) {
        text += LongDayName(date.dayOfWeek(), langue);
        text += u' ';
    }
    text += QString::number(date.day());
    text += u' ';
    text += LongMonthName(date.month(), langue);
    if (withYear) {
        text += u' ';
        text += QString::number(date.year());
    }
    return text;
}
}  // namespace

QString DateToStrOrEmpty(TDateTime date)
{
    return date == 0 ? QString() : FormatDate(date);
}

QString FormatDateOrEmpty(TDateTime date)
{
    return date == 0 ? QString() : FormatDate(date);
}

QString FormatDayDateOrEmpty(TDateTime date)
{
    return FormatDayDateOrEmpty(date, GlobalParams.Langue);
}

QString FormatDayDateOrEmpty(TDateTime date, QStringView langue)
{
    // 0 is tested first because CalendarDate alone would turn it into 30/12/1899.
    const QDate day = date == 0 ? QDate() : CalendarDate(date);
    if (!day.isValid())
        return {};
    return ShortDayName(day.dayOfWeek(), langue) + u' ' + FormatDate(date, DateSeparator(langue));
}

QString FormatShortDateOrEmpty(TDateTime date)
{
    const QDate day = date == 0 ? QDate() : CalendarDate(date);
    if (!day.isValid())
        return {};
    const QChar separator = DateSeparator(GlobalParams.Langue);
    // The numbers are not padded, so day 5 of month 3 shows as "5" and "3", joined by the
    // language's separator.
    return QString::number(day.day()) + separator + QString::number(day.month()) + separator
        + QString::number(day.year());
}

QString DateInputForm()
{
    return IsGermanLanguage(GlobalParams.Langue) ? QStringLiteral("TT.MM.JJJJ")
                                                 : QStringLiteral("jj/mm/aaaa");
}

QString FormatTimeOrEmpty(TDateTime value)
{
    return value == 0 ? QString() : FormatTime(value);
}

QString FormatLongDate(TDateTime date)
{
    return FormatLongDate(date, GlobalParams.Langue);
}

QString FormatLongDate(TDateTime date, QStringView langue)
{
    return NamedDate(date, langue, false, true);
}

QString FormatFullDate(TDateTime date)
{
    return FormatFullDate(date, GlobalParams.Langue);
}

QString FormatFullDate(TDateTime date, QStringView langue)
{
    return NamedDate(date, langue, true, true);
}

QString FormatDayMonth(TDateTime date)
{
    return FormatDayMonth(date, GlobalParams.Langue);
}

QString FormatDayMonth(TDateTime date, QStringView langue)
{
    // The day name comes first and the year is left out.
    return NamedDate(date, langue, true, false);
}

QString EncodeDateToStr(int day, int month, int year)
{
    // QDate rejects an impossible day such as 31, 2, 2024, which then reaches the exception with
    // its three numbers joined by the language's separator.
    const QDate date(year, month, day);
    // FormatDate is empty for a day beyond the range of day numbers.
    const QString text = date.isValid() ? FormatDate(DateTimeFromQDate(date)) : QString();
    if (text.isEmpty()) {
        const QChar separator = DateSeparator(GlobalParams.Langue);
        throw EOrvoError(QStringLiteral("Date incorrecte : ") + QString::number(day) + separator
            + QString::number(month) + separator + QString::number(year));
    }
    return text;
}

TDateTime StrToDateOrZero(const QString& text)
{
    return ParseDate(text);
}
