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

bool IsMorning(int heure)
{
    return heure <= LastMorningPeriod;
}

bool HasValidKind(const THeureAbsence* period, int typeJustif)
{
    return period->Justificatif && period->Justificatif->IsValide()
        && period->Justificatif->TypeJustif() == typeJustif;
}

}  // namespace

QString PeriodesToText(const TPeriodSet& periodes)
{
    QStringList items;
    for (int p = 1; p <= std::min(GlobalParams.HeuresParJour, TPeriodSet::MaxPeriod); ++p) {
        if (periodes.Contains(p))
            items.append(QString::number(p));
    }
    return items.join(QStringLiteral(", "));
}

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
        total += (matin >= absences.SeuilMatin() ? 1 : 0) + (apresMidi >= absences.SeuilApresMidi() ? 1 : 0);
    }
    return total;
}

// Lates are counted as periods, not half-days.
template <typename Criterion>
int CountPeriods(TAbsences& absences, TDateTime first, TDateTime last, Criterion meets)
{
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
        return period->TypeAbsence == taRetard && !(period->Justificatif && period->Justificatif->IsValide());
    });
}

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
    matinComplet = true;
    for (int p = 1; p <= LastMorningPeriod; ++p)
        matinComplet = matinComplet && periodes.Contains(p);
    apresMidiComplet = true;
    for (int p = LastMorningPeriod + 1; p <= FHeures; ++p)
        apresMidiComplet = apresMidiComplet && periodes.Contains(p);
    journeeComplete = matinComplet && apresMidiComplet;
    if (matinComplet) {
        for (int p = 1; p <= LastMorningPeriod; ++p)
            periodes.Exclude(p);
    }
    if (apresMidiComplet) {
        for (int p = LastMorningPeriod + 1; p <= FHeures; ++p)
            periodes.Exclude(p);
    }
}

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

void TAbsences::FillCarteAbsence(TCarteAbsence& card, TDateTime today, TDateTime last, TDateTime first)
{
    for (auto& row : card.Cells)
        row.fill(QString());
    EnsureRange(first, last);

    // The entries of a half's tally, in order: "O", then every kind of
    // general justification or counted excuse of the kinds list.
    struct Entry {
        QString code;  // the card's code: "O", "M" or "E"
        QString key;   // the kind's letter; empty for "O"
    };
    QList<Entry> entries{{QStringLiteral("O"), QString()}};
    if (FModeles) {
        entries.reserve(1 + FModeles->Total());
        for (int i = 0; i < FModeles->Total(); ++i) {
            const TModeleJustificatif* modele = FModeles->GetItem(i);
            if (modele->TYPE_JUSTIF == TModeleJustificatif::JustificationGenerale)
                entries.append({QStringLiteral("M"), modele->CODE_JUSTIF});
            else if (modele->TYPE_JUSTIF == TModeleJustificatif::ExcuseComptee)
                entries.append({QStringLiteral("E"), modele->CODE_JUSTIF});
        }
    }
    const auto entryOf = [&entries](const QString& key) {
        for (int e = 1; e < entries.size(); ++e) {
            if (entries[e].key == key)
                return e;
        }
        return -1;
    };
    const int seuils[2] = {FSeuilMatin, FSeuilApresMidi};

    // The calendar is walked a day at a time beside the dates: a day before
    // the 28th is followed by the next of its month.
    QDate day = CalendarDate(first).addDays(-1);
    int c = 0;
    std::vector<int> counts[2] = {std::vector<int>(entries.size()), std::vector<int>(entries.size())};
    for (TDateTime d = first; d <= last && d <= today; d += 1) {
        day = day.addDays(1);
        c = c >= 1 && c < 28 ? c + 1 : (day.isValid() ? day.day() : 0);
        if (c < 1 || c > 31)
            continue;
        // Counts and the number start afresh for each date.
        for (std::vector<int>& half : counts)
            std::fill(half.begin(), half.end(), 0);
        int numeros[2] = {0, 0};
        if (const TJourAbsence* jour = FindJour(d)) {
            for (int p = 1; p <= jour->HeureCount(); ++p) {
                const THeureAbsence* period = jour->GetHeure(p);
                if (period->TypeAbsence != taAbsent)
                    continue;
                const int half = IsMorning(p) ? 0 : 1;
                const TJustificatifAbsence* justificatif = period->Justificatif;
                if (!(justificatif && justificatif->IsValide())) {
                    ++counts[half][0];
                    continue;
                }
                if (justificatif->TypeJustif() > TModeleJustificatif::ExcuseComptee)
                    continue;
                const int e = entryOf(justificatif->Modele->CODE_JUSTIF);
                if (e < 0)
                    continue;
                ++counts[half][e];
                if (numeros[half] == 0)
                    numeros[half] = justificatif->JUSTIF_NUM;
            }
        }
        for (int half = 0; half < 2; ++half) {
            QString& code = card(TCarteAbsence::CodeMatin + half, c);
            QString& numero = card(TCarteAbsence::NumeroMatin + half, c);
            for (int e = 0; e < entries.size(); ++e) {
                if (counts[half][e] < seuils[half])
                    continue;
                code = entries[e].code;
                if (e > 0 && numeros[half] > 0)
                    numero = QString::number(numeros[half]);
            }
            if (code.isEmpty()) {
                code = QStringLiteral("|");
                numero.clear();
            }
        }
        const int weekday = day.dayOfWeek();
        if (weekday >= 6 || IsConge(d)) {
            for (int row = 0; row < 4; ++row)
                card(row, c).clear();
        } else if (weekday == 3) {
            // The official card leaves Wednesday afternoon blank, whatever
            // the school's setting.
            card(TCarteAbsence::CodeApresMidi, c).clear();
            card(TCarteAbsence::NumeroApresMidi, c).clear();
        }
        if (d < FInscription || (FSortie != 0 && d >= FSortie)) {
            card(TCarteAbsence::CodeMatin, c) = QStringLiteral("-");
            card(TCarteAbsence::CodeApresMidi, c) = QStringLiteral("-");
            card(TCarteAbsence::NumeroMatin, c).clear();
            card(TCarteAbsence::NumeroApresMidi, c).clear();
        }
    }
}
