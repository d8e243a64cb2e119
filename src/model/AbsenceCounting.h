#pragma once

#include "core/DateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TModeleJustificatifs;

// The read-only computations over a pupil's absence register: the half-day
// counts, the texts describing sets of periods, the list of unjustified
// days and the month card. The counts themselves are methods of TAbsences
// (Absences.h), defined with these in AbsenceCounting.cpp.

// A set of lesson periods 1 to 15; other numbers are never in it.
class TPeriodSet {
public:
    static constexpr int MaxPeriod = 15;

    void Include(int heure)
    {
        if (heure >= 1 && heure <= MaxPeriod)
            m_bits |= std::uint16_t(1u << heure);
    }
    void Exclude(int heure)
    {
        if (heure >= 1 && heure <= MaxPeriod)
            m_bits &= std::uint16_t(~(1u << heure));
    }
    bool Contains(int heure) const { return heure >= 1 && heure <= MaxPeriod && (m_bits >> heure) & 1u; }
    bool IsEmpty() const { return m_bits == 0; }
    void Clear() { m_bits = 0; }
    bool operator==(const TPeriodSet&) const = default;

private:
    std::uint16_t m_bits = 0;
};

// One day of a pupil's list of unjustified days: flag p (1 to 10) is 1 when
// period p is absent without a valid justification; flag 0 is 1 when all
// morning periods are, 2 when all afternoon periods are, 3 when all are.
class TJourCarteAbsence {
public:
    TDateTime DateAbs = 0;
    std::array<int, 11> Flags{};
};

// A month of a pupil's attendance card: 4 rows by 32 columns, column c the
// day c of the month (column 0 unused). Rows: the morning code, the
// afternoon code, the justification number of the morning, that of the
// afternoon.
struct TCarteAbsence {
    enum Row { CodeMatin = 0, CodeApresMidi = 1, NumeroMatin = 2, NumeroApresMidi = 3 };
    std::array<std::array<QString, 32>, 4> Cells;

    QString& operator()(int row, int column) { return Cells[row][column]; }
    const QString& operator()(int row, int column) const { return Cells[row][column]; }
};

// A half-day code of the month card: "", "|" (present), "O" (absent
// without a valid justification), "M" (a general justification), "E" (a
// counted excuse), "-" (not enrolled that day).
enum class TCodeCarte : std::uint8_t { Vide, Present, Absent, Justifie, Excuse, HorsInscription };
inline constexpr int CodeCarteCount = 6;
const QString& CodeCarteText(TCodeCarte code);

// A month card as codes: column c the day c of the month (column 0 unused);
// a number 0 is none.
struct TCarteAbsenceCodes {
    std::array<TCodeCarte, 32> Matin{};
    std::array<TCodeCarte, 32> ApresMidi{};
    std::array<int, 32> NumeroMatin{};
    std::array<int, 32> NumeroApresMidi{};
};

// What every month card of one range shares as of one day: the calendar of
// the range and the tally's entries of a kinds list ("O", then each kind of
// general justification or counted excuse, in the list's order). Made once
// when the cards of many pupils are filled.
class TCarteCalendrier {
public:
    TCarteCalendrier(const TModeleJustificatifs* modeles, TDateTime today, TDateTime last, TDateTime first);

    struct Jour {
        TDateTime Date = 0;
        int Colonne = 0;        // 1..31; 0 for a date the card has no column for
        bool Ferme = false;     // a weekend day or a holiday
        bool Mercredi = false;  // the card leaves its afternoon blank
    };
    struct Entree {
        TCodeCarte Code = TCodeCarte::Absent;
        QString Cle;  // the kind's letter; empty for "O"
    };

    const TModeleJustificatifs* Modeles() const { return FModeles; }
    TDateTime Today() const { return FToday; }
    TDateTime First() const { return FFirst; }
    TDateTime Last() const { return FLast; }
    // The dates of [first, last] up to today, one a day from the first.
    const std::vector<Jour>& Jours() const { return FJours; }
    const std::vector<Entree>& Entrees() const { return FEntrees; }
    // The entry of a kind's letter; -1 for none.
    int EntreeOf(const QString& cle) const;

private:
    const TModeleJustificatifs* FModeles;
    TDateTime FToday;
    TDateTime FFirst;
    TDateTime FLast;
    std::vector<Jour> FJours;
    std::vector<Entree> FEntrees;
};

// The periods 1 to N of the set, in order, joined by ", ".
QString PeriodesToText(const TPeriodSet& periodes);
// "1re heure, 3e heure": the morning periods of the set for selector 1 or 3,
// the afternoon ones for selector 2 or 3.
QString PeriodesToHeures(const TPeriodSet& periodes, int selector);
// The half-days a pupil may excuse with counted excuses.
int GetMaxDemiJoursExcuses();
