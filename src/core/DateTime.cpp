/*
 * Converts the program's day-count dates to and from Qt's date types, database values and the
 * fixed display texts. Decompose splits a value into a signed day number and a millisecond of the
 * day, rounded to the millisecond, and Compose rebuilds a value from those two parts. The date
 * conversions go through QDate's Julian day shifted by JulianDayOfZero. The readers check exact
 * runs of ASCII digits with Digits and ShortNumber, and the writers append zero-padded numbers
 * with Pad to a QString reserved beforehand. The only shared state read is GlobalParams.Langue,
 * which picks the date separator for FormatDate and ParseDate.
 */
#include "core/DateTime.h"

#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"

#include <QMetaType>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
constexpr qint64 MSecsPerDay = 86400000;
// QDate's Julian day of 30/12/1899, the day 0.
constexpr qint64 JulianDayOfZero = 2415019;
// Far beyond 31/12/9999; keeps the arithmetic below exact and defined.
constexpr double MaxDays = 1.0e7;

// The parts Decompose gives: the day is counted towards zero, so -1.25 has day -1, and msecs runs
// from 0 to 86399999 as the absolute time of day.
struct DayAndTime {
    qint64 day;  // days since 30/12/1899, negative before
    int msecs;   // time of day
};

// Inverse of Decompose: the fraction is added to a day of 0 or more and subtracted from a negative
// one, so day -1 with 21600000 ms (06:00) gives -1.25. Day 0 always composes a positive value, the
// form a time alone takes.
TDateTime Compose(qint64 day, qint64 msecs)
{
    const double fraction = double(msecs) / double(MSecsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

// Rounds the whole value to the millisecond first, so that a reading just
// short of midnight never shows as 24:00.
std::optional<DayAndTime> Decompose(TDateTime value)
{
    if (!std::isfinite(value) || std::fabs(value) > MaxDays)
        return std::nullopt;
    // Whole milliseconds, rounded: 0.99999999999 gives 86400000, which is day 1 at 00:00. Division
    // truncates towards zero and the remainder is taken on the absolute value, matching Compose:
    // -1.25 gives -108000000, day -1, msecs 21600000.
    const qint64 total = std::llround(value * double(MSecsPerDay));
    return DayAndTime{total / MSecsPerDay, int(std::llabs(total) % MSecsPerDay)};
}

QTime TimeOfDay(int msecs)
{
    return QTime::fromMSecsSinceStartOfDay(msecs);
}

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> Digits(QStringView text, qsizetype pos, qsizetype count)
{
    // Fails at the end of the text instead of reading past it; FromIsoText relies on this to prove
    // a length before it indexes single characters.
    if (pos + count > text.size())
        return std::nullopt;
    int result = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        result = result * 10 + (c - u'0');
    }
    return result;
}

// One or two ASCII digits making the whole of `part`.
std::optional<int> ShortNumber(QStringView part)
{
    if (part.isEmpty() || part.size() > 2)
        return std::nullopt;
    return Digits(part, 0, part.size());
}

void Pad(QString& out, int number, int width)
{
    if (number < 0) {
        const QString digits = QString::number(number);
        for (qsizetype i = digits.size(); i < width; ++i)
            out += u'0';
        out += digits;
        return;
    }
    // Written in place: a date written per saved row must not allocate.
    char16_t digits[12];
    int count = 0;
    // The digits come out lowest first into the local buffer, which is large enough for any int,
    // and are appended in reverse after the zero padding: 7 at width 2 gives "07", and 2011 at
    // width 2 stays "2011".
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (int i = count; i < width; ++i)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}

bool IsDigitAt(QStringView text, qsizetype pos)
{
    return pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9';
}

// "yyyy-MM-dd[( |T)hh:mm[:ss[.fff]]][zone]", the zone ignored.
TDateTime FromIsoText(QStringView text)
{
    text = text.trimmed();
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    // The three digit reads are tested first: a successful day read proves at least 10 characters,
    // so text[4] and text[7] are only indexed after the short-circuit.
    if (!year || !month || !day || text[4] != u'-' || text[7] != u'-')
        return 0;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return 0;
    // Days since 30/12/1899, negative before it.
    const qint64 dayNumber = date.toJulianDay() - JulianDayOfZero;
    qsizetype pos = 10;
    if (pos == text.size())
        return Compose(dayNumber, 0);
    if (text[pos] != u'T' && text[pos] != u' ')
        return 0;
    const auto hour = Digits(text, pos + 1, 2);
    const auto minute = Digits(text, pos + 4, 2);
    // The minute read likewise proves that text[pos + 3] exists. An hour above 23 or a minute
    // above 59 is refused, not carried over.
    if (!hour || !minute || text[pos + 3] != u':' || *hour > 23 || *minute > 59)
        return 0;
    pos += 6;
    double seconds = 0;
    // Seconds and a fraction are optional; the fraction takes any number of digits, each worth a
    // tenth of the one before, and needs at least one digit after the point.
    if (pos < text.size() && text[pos] == u':') {
        const auto wholeSeconds = Digits(text, pos + 1, 2);
        if (!wholeSeconds || *wholeSeconds > 59)
            return 0;
        seconds = *wholeSeconds;
        pos += 3;
        if (pos < text.size() && text[pos] == u'.') {
            double scale = 0.1;
            ++pos;
            if (!IsDigitAt(text, pos))
                return 0;
            for (; IsDigitAt(text, pos); ++pos, scale /= 10)
                seconds += (text[pos].unicode() - u'0') * scale;
        }
    }
    // Only the first character of a zone is checked and the rest is ignored; any other character
    // after the time fails the whole text.
    if (pos < text.size() && text[pos] != u'Z' && text[pos] != u'+' && text[pos] != u'-')
        return 0;
    const qint64 msecs = std::llround((*hour * 3600.0 + *minute * 60.0 + seconds) * 1000.0);
    // Rounding to the millisecond can reach a whole day ("23:59:59.9996" gives 86400000); it
    // becomes 00:00 of the next day instead of 24:00.
    if (msecs >= MSecsPerDay)
        return Compose(dayNumber + 1, msecs - MSecsPerDay);
    return Compose(dayNumber, msecs);
}
}  // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    return DateTimeFromQDate(QDate(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    // 00:00 gives 0, just like an invalid time does.
    return DateTimeFromQTime(QTime(hour, minute, second, msec));
}

TDateTime DateTimeFromQDate(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return Compose(date.toJulianDay() - JulianDayOfZero, 0);
}

TDateTime DateTimeFromQTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return Compose(0, time.msecsSinceStartOfDay());
}

TDateTime DateTimeFromQDateTime(const QDateTime& dateTime)
{
    // Not isValid(): a local reading in a day-saving gap (as the PostgreSQL
    // driver answers for such a stored timestamp) is no valid instant, yet its
    // date and time are still the reading that was stored.
    const QDate date = dateTime.date();
    if (!date.isValid())
        return 0;
    const QTime time = dateTime.time();
    // An invalid time part counts as 00:00, so the date is still kept.
    return Compose(date.toJulianDay() - JulianDayOfZero, time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

QDate DateFromDateTime(TDateTime value)
{
    // 0 is "no date"; any other value between -1 and 1 still gives 30/12/1899.
    if (value == 0)
        return {};
    const auto parts = Decompose(value);
    if (!parts)
        return {};
    return QDate::fromJulianDay(JulianDayOfZero + parts->day);
}

QTime TimeFromDateTime(TDateTime value)
{
    const auto parts = Decompose(value);
    // Unlike the date, 0 gives a valid 00:00; only a value that is no day gives an invalid QTime.
    return parts ? TimeOfDay(parts->msecs) : QTime();
}

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    if (value == 0)
        return {};
    const auto parts = Decompose(value);
    if (!parts)
        return {};
    return QDateTime(QDate::fromJulianDay(JulianDayOfZero + parts->day), TimeOfDay(parts->msecs), Qt::UTC);
}

QVariant DateTimeToSql(TDateTime value)
{
    // 0 and a value that is no day both bind as NULL: a null QVariant that still carries the
    // QDateTime type.
    const auto parts = value == 0 ? std::nullopt : Decompose(value);
    if (!parts)
        return QVariant(QMetaType::fromType<QDateTime>());
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(JulianDayOfZero + parts->day).getDate(&year, &month, &day);
    const QTime time = TimeOfDay(parts->msecs);
    QString text;
    // 23 characters for a four-digit year, "2011-09-01T06:00:00.000", the form FromIsoText reads
    // back.
    text.reserve(23);
    Pad(text, year, 4);
    text += u'-';
    Pad(text, month, 2);
    text += u'-';
    Pad(text, day, 2);
    text += u'T';
    Pad(text, time.hour(), 2);
    text += u':';
    Pad(text, time.minute(), 2);
    text += u':';
    Pad(text, time.second(), 2);
    text += u'.';
    Pad(text, time.msec(), 3);
    return text;
}

TDateTime DateTimeFromSql(const QVariant& value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeFromQDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeFromQDate(value.toDate());
    case QMetaType::QString:
        return FromIsoText(value.toString());
    // Any other type, a number for one, gives 0 just as NULL does.
    default:
        return 0;
    }
}

QChar DateSeparator(QStringView langue)
{
    return IsGermanLanguage(langue) ? u'.' : u'/';
}

QString FormatDate(TDateTime value)
{
    return FormatDate(value, DateSeparator(GlobalParams.Langue));
}

QString FormatDate(TDateTime value, QChar separator)
{
    const auto parts = Decompose(value);
    if (!parts)
        return {};
    const QDate date = QDate::fromJulianDay(JulianDayOfZero + parts->day);
    QString text;
    text.reserve(10);
    // The year is padded to four digits: 900 gives "0900".
    Pad(text, date.day(), 2);
    text += separator;
    Pad(text, date.month(), 2);
    text += separator;
    Pad(text, date.year(), 4);
    return text;
}

TDateTime ParseDate(const QString& text, bool* ok)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // A German school types its dates with points; the slash is read in any school.
    const QChar separator = trimmed.contains(u'/') ? QChar(u'/') : DateSeparator(GlobalParams.Langue);
    // Exactly three parts and a four-digit year are required, so "1/9/11" and "1/9/2011 10:00"
    // fail. "1.9.2011" passes in a German school; in any other school it has no slash, is split on
    // the slash and gives one part.
    const QList<QStringView> parts = trimmed.split(separator);
    QDate date;
    if (parts.size() == 3 && parts[2].size() == 4) {
        const auto day = ShortNumber(parts[0]);
        const auto month = ShortNumber(parts[1]);
        const auto year = Digits(parts[2], 0, 4);
        if (day && month && year)
            date = QDate(*year, *month, *day);
    }
    if (ok)
        *ok = date.isValid();
    // An invalid date gives 0, so a failed parse answers 0 whether or not ok is given.
    return DateTimeFromQDate(date);
}

QString FormatTime(TDateTime value)
{
    const auto parts = Decompose(value);
    if (!parts)
        return {};
    QString text;
    text.reserve(5);
    // Hours and minutes are cut from the milliseconds and the seconds are dropped without
    // rounding: 06:59:59.9 shows "06:59".
    Pad(text, parts->msecs / 3600000, 2);
    text += u':';
    Pad(text, parts->msecs / 60000 % 60, 2);
    return text;
}

TDateTime ParseTime(const QString& text, bool* ok)
{
    const QList<QStringView> parts = QStringView(text).trimmed().split(u':');
    std::optional<int> hour;
    std::optional<int> minute;
    // Minutes need exactly two digits and hours one or two: "9:05" passes, while "9:5" and
    // "09:05:00" fail.
    if (parts.size() == 2 && parts[1].size() == 2) {
        hour = ShortNumber(parts[0]);
        minute = Digits(parts[1], 0, 2);
    }
    const bool valid = hour && minute && *hour <= 23 && *minute <= 59;
    if (ok)
        *ok = valid;
    // A valid "0:00" answers 0 with *ok true; only ok tells it apart from a failure.
    return valid ? EncodeTime(*hour, *minute) : 0;
}
