/*
 * Gives day and month names from fixed French and German tables. IsGermanLanguage picks the German
 * table, and any other language gets the French one. NameAt turns a 1-based number into an index
 * of the chosen table.
 */
#include "core/DateNames.h"

#include "core/LanguageGlobals.h"

#include <array>

namespace {
constexpr std::array<QStringView, 7> LongDaysFR
    = {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"};
constexpr std::array<QStringView, 7> LongDaysDE
    = {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"};
constexpr std::array<QStringView, 7> ShortDaysFR
    = {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."};
constexpr std::array<QStringView, 7> ShortDaysDE = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
constexpr std::array<QStringView, 12> LongMonthsFR = {u"janvier", u"février", u"mars", u"avril", u"mai",
    u"juin", u"juillet", u"août", u"septembre", u"octobre", u"novembre", u"décembre"};
constexpr std::array<QStringView, 12> LongMonthsDE = {u"Januar", u"Februar", u"März", u"April", u"Mai",
    u"Juni", u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};

template <std::size_t N> QString NameAt(const std::array<QStringView, N>& names, int number)
{
    // The int(N) cast keeps the comparison signed. A day of 7 reads names[6], "dimanche" or
    // "Sonntag", while 0 or 8 gives an empty text.
    if (number < 1 || number > int(N))
        return {};
    return names[std::size_t(number - 1)].toString();
}
}  // namespace

QString LongDayName(int dayOfWeek, QStringView langue)
{
    return NameAt(IsGermanLanguage(langue) ? LongDaysDE : LongDaysFR, dayOfWeek);
}

QString ShortDayName(int dayOfWeek, QStringView langue)
{
    return NameAt(IsGermanLanguage(langue) ? ShortDaysDE : ShortDaysFR, dayOfWeek);
}

QString LongMonthName(int month, QStringView langue)
{
    return NameAt(IsGermanLanguage(langue) ? LongMonthsDE : LongMonthsFR, month);
}
