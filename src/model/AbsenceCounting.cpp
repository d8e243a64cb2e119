/*
 * Counts a pupil's absences and lates over a date range and builds the monthly absence card. Each
 * count goes through one of two templates: one tallies half-days against the morning and afternoon
 * thresholds, the other tallies single periods. TCarteCalendrier turns a date range into card
 * columns with their closure and Wednesday marks, and lists the card's entries: unjustified first,
 * then one entry per justification model. FillCarteCodes walks that calendar against the
 * register's days and picks, for each half-day, the code of the last entry whose tally reaches the
 * threshold. Callers that want text go through FillCarteAbsence.
 */
#include "model/AbsenceCounting.h"

#include "core/DateParts.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Period numbers start at 1. Periods up to LastMorningPeriod are the morning and every later one
// is the afternoon.
bool IsMorning(int heure)
{
    return heure <= LastMorningPeriod;
}

// The justification must exist, be valid and be of the given kind; an invalid one counts as no
// justification.
bool HasValidKind(const THeureAbsence* period, int typeJustif)
{
    return period->Justificatif && period->Justificatif->IsValide()
        && period->Justificatif->TypeJustif() == typeJustif;
}

}  // namespace

// Periods in ascending order, capped by the school's periods per day and by the set's limit. The
// set {1, 3} gives "1, 3".
QString PeriodesToText(const TPeriodSet& periodes)
{
    QStringList items;
    for (int p = 1; p <= std::min(GlobalParams.HeuresParJour, TPeriodSet::MaxPeriod); ++p) {
        if (periodes.Contains(p))
            items.append(QString::number(p));
    }
    return items.join(QStringLiteral(", "));
}

// Periods {1, 3} with hsDay give "1re heure, 3e heure". Only period 1 takes the "re" ending.
// hsMorning and hsAfternoon each keep one half.
QString PeriodesToHeures(const TPeriodSet& periodes, int selector)
{
    QStringList items;
    if (selector == hsMorning || selector == hsDay) {
        for (int p = 1; p <= LastMorningPeriod; ++p) {
            if (periodes.Contains(p))
                items.append(
                    QString::number(p) + (p == 1 ? QStringLiteral("re heure") : QStringLiteral("e heure")));
        }
    }
    if (selector == hsAfternoon || selector == hsDay) {
        for (int p = LastMorningPeriod + 1; p <= std::min(GlobalParams.HeuresParJour, TPeriodSet::MaxPeriod);
             ++p) {
            if (periodes.Contains(p))
                items.append(QString::number(p) + QStringLiteral("e heure"));
        }
    }
    return items.join(QStringLiteral(", "));
}

// A setting of 0 means none is set, and 12 is used.
int GetMaxDemiJoursExcuses()
{
    return GlobalParams.MaxDemiJoursExcuses != 0 ? GlobalParams.MaxDemiJoursExcuses : 12;
}

namespace {

// The half-days of the days of [first, last] whose periods meet the
// criterion: a half counts when its tally reaches its threshold.
template <typename Criterion>
int CountDemiJours(TAbsences& absences, TDateTime first, TDateTime last, Criterion meets)
{
    // Loads the register's days for the range; the register may hold days outside it, which the
    // date test then skips.
    absences.EnsureRange(first, last);
    int total = 0;
    for (int i = 0; i < absences.JourCount(); ++i) {
        const TJourAbsence* jour = absences.Jour(i);
        if (jour->DateAbs < first || jour->DateAbs > last)
            continue;
        int matin = 0;
        int apresMidi = 0;
        for (int p = 1; p <= jour->HeureCount(); ++p) {
            if (meets(jour->GetHeure(p)))
                ++(IsMorning(p) ? matin : apresMidi);
        }
        // Only days present in the register are counted. If the morning threshold were 2, a
        // morning with absences at periods 1 and 2 would count one half-day and a single absent
        // period none.
        total += (matin >= absences.SeuilMatin() ? 1 : 0) + (apresMidi >= absences.SeuilApresMidi() ? 1 : 0);
    }
    return total;
}

// Lates are counted as periods, not half-days.
template <typename Criterion>
int CountPeriods(TAbsences& absences, TDateTime first, TDateTime last, Criterion meets)
{
    // Every matching period adds one, whatever the thresholds.
    absences.EnsureRange(first, last);
    int total = 0;
    for (int i = 0; i < absences.JourCount(); ++i) {
        const TJourAbsence* jour = absences.Jour(i);
        if (jour->DateAbs < first || jour->DateAbs > last)
            continue;
        for (int p = 1; p <= jour->HeureCount(); ++p)
            total += meets(jour->GetHeure(p)) ? 1 : 0;
    }
    return total;
}

}  // namespace

int TAbsences::CountDemiJoursAbsents(TDateTime first, TDateTime last)
{
    return CountDemiJours(
        *this, first, last, [](const THeureAbsence* period) { return period->TypeAbsence == taAbsent; });
}

int TAbsences::CountDemiJoursNonJustifies(TDateTime first, TDateTime last)
{
    return CountDemiJours(
        *this, first, last, [](const THeureAbsence* period) { return period->IsAbsentNonJustifie(); });
}

int TAbsences::CountDemiJoursJustifies(TDateTime first, TDateTime last)
{
    return CountDemiJours(*this, first, last, [](const THeureAbsence* period) {
        return period->TypeAbsence == taAbsent && period->Justificatif && period->Justificatif->IsValide();
    });
}

int TAbsences::CountDemiJoursExcuses(TDateTime first, TDateTime last)
{
    return CountDemiJours(*this, first, last, [](const THeureAbsence* period) {
        return period->TypeAbsence == taAbsent && HasValidKind(period, TModeleJustificatif::ExcuseComptee);
    });
}

int TAbsences::CountDemiJoursJustifGenerales(TDateTime first, TDateTime last)
{
    return CountDemiJours(*this, first, last, [](const THeureAbsence* period) {
        return period->TypeAbsence == taAbsent
            && HasValidKind(period, TModeleJustificatif::JustificationGenerale);
    });
}

int TAbsences::CountRetards(TDateTime first, TDateTime last)
{
    return CountPeriods(
        *this, first, last, [](const THeureAbsence* period) { return period->TypeAbsence == taRetard; });
}

int TAbsences::CountRetardsNonJustifies(TDateTime first, TDateTime last)
{
    return CountPeriods(*this, first, last, [](const THeureAbsence* period) {
        // A late whose justification is missing or invalid counts as unjustified.
        return period->TypeAbsence == taRetard && !(period->Justificatif && period->Justificatif->IsValide());
    });
}

// selection picks the set: 0 unjustified, 1 general justification, 2 counted excuse; any other
// value selects nothing. Only absences are looked at, never lates.
void TAbsences::DescribeDay(int selection, TDateTime date, TPeriodSet& periodes, bool& matinComplet,
    bool& apresMidiComplet, bool& journeeComplete) const
{
    periodes.Clear();
    matinComplet = false;
    apresMidiComplet = false;
    journeeComplete = false;
    const TJourAbsence* jour = FindJour(date);
    if (!jour)
        return;
    for (int p = 1; p <= jour->HeureCount(); ++p) {
        const THeureAbsence* period = jour->GetHeure(p);
        if (period->TypeAbsence != taAbsent)
            continue;
        const bool in = selection == 0 ? period->IsAbsentNonJustifie()
            : selection == 1           ? HasValidKind(period, TModeleJustificatif::JustificationGenerale)
            : selection == 2           ? HasValidKind(period, TModeleJustificatif::ExcuseComptee)
                                       : false;
        if (in)
            periodes.Include(p);
    }
    // The afternoon runs up to FHeures, not to the global period count.
    matinComplet = true;
    for (int p = 1; p <= LastMorningPeriod; ++p)
        matinComplet = matinComplet && periodes.Contains(p);
    apresMidiComplet = true;
    for (int p = LastMorningPeriod + 1; p <= FHeures; ++p)
        apresMidiComplet = apresMidiComplet && periodes.Contains(p);
    journeeComplete = matinComplet && apresMidiComplet;
    // A complete half is reported through its flag and its periods are removed, so periodes keeps
    // only the periods of partial halves.
    if (matinComplet) {
        for (int p = 1; p <= LastMorningPeriod; ++p)
            periodes.Exclude(p);
    }
    if (apresMidiComplet) {
        for (int p = LastMorningPeriod + 1; p <= FHeures; ++p)
            periodes.Exclude(p);
    }
}

// Each entry is one day with at least one unjustified absence, in date order. Flags[p] marks
// period p; Flags[0] is 1 for a whole morning, 2 for a whole afternoon, and 3 when every period
// is.
void TAbsences::CollectJoursNonJustifies(
    std::vector<std::unique_ptr<TJourCarteAbsence>>& list, TDateTime first, TDateTime last)
{
    list.clear();
    EnsureRange(first, last);
    std::vector<const TJourAbsence*> jours;
    for (const auto& jour : FJours) {
        if (jour->DateAbs >= first && jour->DateAbs <= last)
            jours.push_back(jour.get());
    }
    // Sorted here because FJours holds days in no order the code relies on.
    std::sort(jours.begin(), jours.end(),
        [](const TJourAbsence* a, const TJourAbsence* b) { return a->DateAbs < b->DateAbs; });
    for (const TJourAbsence* jour : jours) {
        auto entry = std::make_unique<TJourCarteAbsence>();
        entry->DateAbs = jour->DateAbs;
        int count = 0;
        int matin = 0;
        int apresMidi = 0;
        for (int p = 1; p <= jour->HeureCount(); ++p) {
            if (!jour->GetHeure(p)->IsAbsentNonJustifie())
                continue;
            ++count;
            ++(IsMorning(p) ? matin : apresMidi);
            if (p < int(entry->Flags.size()))
                entry->Flags[p] = 1;
        }
        if (count == 0)
            continue;
        // The checks run in order and each one overwrites the last. With 4 morning periods of 8, a
        // day missing periods 1 to 4 gets 1, periods 5 to 8 gets 2, and all eight gets 3.
        const int afternoonPeriods = std::max(FHeures - LastMorningPeriod, 0);
        if (FHeures >= LastMorningPeriod && matin == LastMorningPeriod)
            entry->Flags[0] = 1;
        if (afternoonPeriods > 0 && apresMidi == afternoonPeriods)
            entry->Flags[0] = 2;
        if (count == FHeures)
            entry->Flags[0] = 3;
        list.push_back(std::move(entry));
    }
}

QString TAbsences::JoursNonJustifiesText(TDateTime first, TDateTime last)
{
    std::vector<std::unique_ptr<TJourCarteAbsence>> list;
    CollectJoursNonJustifies(list, first, last);
    QStringList dates;
    for (const auto& entry : list)
        dates.append(FormatDate(entry->DateAbs));
    return dates.join(QStringLiteral(", "));
}

// Indexed by the enum's value. The first value has the empty text that the card shows as blank.
const QString& CodeCarteText(TCodeCarte code)
{
    static const QString texts[CodeCarteCount] = {QString(), QStringLiteral("|"), QStringLiteral("O"),
        QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("-")};
    return texts[static_cast<int>(code)];
}

TCarteCalendrier::TCarteCalendrier(
    const TModeleJustificatifs* modeles, TDateTime today, TDateTime last, TDateTime first)
    : FModeles(modeles)
    , FToday(today)
    , FFirst(first)
    , FLast(last)
{
    // Entry 0 stands for unjustified absence and has no key. Only general-justification and
    // counted-excuse models become entries, in model order.
    FEntrees.push_back({TCodeCarte::Absent, QString()});
    if (FModeles) {
        for (int i = 0; i < FModeles->Total(); ++i) {
            const TModeleJustificatif* modele = FModeles->GetItem(i);
            if (modele->TYPE_JUSTIF == TModeleJustificatif::JustificationGenerale)
                FEntrees.push_back({TCodeCarte::Justifie, modele->CODE_JUSTIF});
            else if (modele->TYPE_JUSTIF == TModeleJustificatif::ExcuseComptee)
                FEntrees.push_back({TCodeCarte::Excuse, modele->CODE_JUSTIF});
        }
    }
    // The calendar is walked a day at a time beside the dates: a day before
    // the 28th is followed by the next of its month.
    QDate day = CalendarDate(first).addDays(-1);
    int c = 0;
    for (TDateTime d = first; d <= last && d <= today; d += 1) {
        day = day.addDays(1);
        // After the 28th, and on the first day, the column is read from the date again, so the
        // count goes 28 and then the real date: 29, or 1 after February 28.
        c = c >= 1 && c < 28 ? c + 1 : (day.isValid() ? day.day() : 0);
        Jour& jour = FJours.emplace_back();
        jour.Date = d;
        // A day with an invalid date keeps only its date, and FillCarteCodes skips it through its
        // column.
        if (c < 1 || c > 31)
            continue;
        jour.Colonne = c;
        const int weekday = day.dayOfWeek();
        jour.Ferme = weekday >= 6 || IsConge(d);
        jour.Mercredi = weekday == 3;
    }
}

// The search starts at 1 so that the keyless unjustified entry is never matched. With duplicate
// model codes, the first one wins.
int TCarteCalendrier::EntreeOf(const QString& cle) const
{
    for (std::size_t e = 1; e < FEntrees.size(); ++e) {
        if (FEntrees[e].Cle == cle)
            return int(e);
    }
    return -1;
}

void TAbsences::FillCarteAbsence(TCarteAbsence& card, TDateTime today, TDateTime last, TDateTime first)
{
    TCarteAbsenceCodes codes;
    FillCarteCodes(codes, TCarteCalendrier(FModeles, today, last, first));
    const auto numero = [](int n) { return n > 0 ? QString::number(n) : QString(); };
    // Column 0 is never given by the calendar, so it carries the zero codes that FillCarteCodes
    // starts from.
    for (int c = 0; c < 32; ++c) {
        card(TCarteAbsence::CodeMatin, c) = CodeCarteText(codes.Matin[c]);
        card(TCarteAbsence::CodeApresMidi, c) = CodeCarteText(codes.ApresMidi[c]);
        card(TCarteAbsence::NumeroMatin, c) = numero(codes.NumeroMatin[c]);
        card(TCarteAbsence::NumeroApresMidi, c) = numero(codes.NumeroApresMidi[c]);
    }
}

void TAbsences::FillCarteCodes(TCarteAbsenceCodes& codes, const TCarteCalendrier& calendrier)
{
    // The rebuilt calendar carries this register's models, so the recursion ends after one step.
    if (calendrier.Modeles() != FModeles) {
        // A calendar of another kinds list: this register's own.
        FillCarteCodes(
            codes, TCarteCalendrier(FModeles, calendrier.Today(), calendrier.Last(), calendrier.First()));
        return;
    }
    codes = {};
    EnsureRange(calendrier.First(), calendrier.Last());

    const std::vector<TCarteCalendrier::Jour>& jours = calendrier.Jours();
    const std::vector<TCarteCalendrier::Entree>& entries = calendrier.Entrees();
    const int seuils[2] = {FSeuilMatin, FSeuilApresMidi};

    // The register's days of the calendar, by their place in it: a month's
    // register holds a few, found without a lookup per date.
    constexpr std::size_t Direct = 64;
    std::array<const TJourAbsence*, Direct> placed{};
    const bool direct = jours.size() <= Direct;
    if (direct && !jours.empty()) {
        for (const auto& jour : FJours) {
            // Dates are day counts and the calendar's days follow each other, so the offset is the
            // day index; adding 0.5 rounds it. A day on the 4th, against a calendar that starts on
            // the 1st, gives 3.5, which lands at index 3.
            const TDateTime offset = jour->DateAbs - jours.front().Date + 0.5;
            if (offset < 0 || offset >= TDateTime(jours.size()))
                continue;
            const std::size_t at = std::size_t(offset);
            // The exact comparison rejects register days whose value carries a time of day.
            if (jours[at].Date == jour->DateAbs)
                placed[at] = jour.get();
        }
    }

    // The tally of the two halves, entry by entry.
    const std::size_t n = entries.size();
    std::array<int, 64> few{};
    // counts[0] and counts[1] are each n long and back to back. With 5 entries the morning uses
    // few[0..4] and the afternoon few[5..9]. Beyond 32 entries the array is too small, so a vector
    // is used.
    std::vector<int> many(n > few.size() / 2 ? 2 * n : 0);
    int* const counts[2]
        = {many.empty() ? few.data() : many.data(), (many.empty() ? few.data() : many.data()) + n};
    for (std::size_t i = 0; i < jours.size(); ++i) {
        const TCarteCalendrier::Jour& day = jours[i];
        const int c = day.Colonne;
        if (c == 0)
            continue;
        // A column met twice (a range over two months) starts from what
        // the earlier date left.
        TCodeCarte* code[2] = {&codes.Matin[c], &codes.ApresMidi[c]};
        int* numero[2] = {&codes.NumeroMatin[c], &codes.NumeroApresMidi[c]};
        const TJourAbsence* jour = direct ? placed[i] : FindJour(day.Date);
        // Counts and the number start afresh for each date; without a day
        // and with both thresholds above 0 they are never read.
        if (jour || seuils[0] <= 0 || seuils[1] <= 0)
            std::fill(counts[0], counts[0] + 2 * n, 0);
        // The half's number is that of the first justification met in it.
        int numeros[2] = {0, 0};
        // Whether a half counted anything: with nothing counted and a
        // threshold above 0, no entry reaches it (most half-days).
        bool counted[2] = {false, false};
        for (int p = 1; jour && p <= jour->HeureCount(); ++p) {
            const THeureAbsence* period = jour->GetHeure(p);
            if (period->TypeAbsence != taAbsent)
                continue;
            const int half = IsMorning(p) ? 0 : 1;
            const TJustificatifAbsence* justificatif = period->Justificatif;
            if (!(justificatif && justificatif->IsValide())) {
                ++counts[half][0];
                counted[half] = true;
                continue;
            }
            // Justifications of kinds beyond the counted excuse are left off the card, as are
            // those whose model has no entry.
            if (justificatif->TypeJustif() > TModeleJustificatif::ExcuseComptee)
                continue;
            const int e = calendrier.EntreeOf(justificatif->Modele->CODE_JUSTIF);
            if (e < 0)
                continue;
            ++counts[half][e];
            counted[half] = true;
            if (numeros[half] == 0)
                numeros[half] = justificatif->JUSTIF_NUM;
        }
        for (int half = 0; half < 2; ++half) {
            // Later entries overwrite earlier ones, so the last entry reaching the threshold gives
            // the code. Only justifications carry a number; entry 0 never does.
            for (std::size_t e = 0; (counted[half] || seuils[half] <= 0) && e < n; ++e) {
                if (counts[half][e] < seuils[half])
                    continue;
                *code[half] = entries[e].Code;
                if (e > 0 && numeros[half] > 0)
                    *numero[half] = numeros[half];
            }
            // If no entry reached the threshold and no earlier date set the column, the half is
            // shown as present.
            if (*code[half] == TCodeCarte::Vide) {
                *code[half] = TCodeCarte::Present;
                *numero[half] = 0;
            }
        }
        if (day.Ferme) {
            *code[0] = *code[1] = TCodeCarte::Vide;
            *numero[0] = *numero[1] = 0;
        } else if (day.Mercredi) {
            // The official card leaves Wednesday afternoon blank, whatever
            // the school's setting.
            *code[1] = TCodeCarte::Vide;
            *numero[1] = 0;
        }
        // The enrolment range applies last and overrides even a closed day. An exit date of 0
        // means the pupil has not left.
        if (day.Date < FInscription || (FSortie != 0 && day.Date >= FSortie)) {
            *code[0] = *code[1] = TCodeCarte::HorsInscription;
            *numero[0] = *numero[1] = 0;
        }
    }
}
