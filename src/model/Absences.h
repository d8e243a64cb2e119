#pragma once

#include "core/DateTime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;
class TAbsences;
class TDataModule1;
class TJourCarteAbsence;
class TModeleJustificatif;
class TModeleJustificatifs;
class TPeriodSet;
struct TCarteAbsence;
struct TCarteAbsenceCodes;
class TCarteCalendrier;

// Absence types of a lesson period (ABSENCES.TYPE_ABSENCE).
enum TTypeAbsence : int {
    taNone = 0,  // nothing; the row then exists only for its justification
    taAbsent = 1,
    taRetard = 2,
};

// Which periods of a day a setter names.
enum THalfSelector : int {
    hsPeriod = 0,     // the one period given
    hsMorning = 1,    // periods 1 to 5
    hsAfternoon = 2,  // periods 6 to N
    hsDay = 3,        // the morning, then the afternoon
};

// The periods 1 to 5 are the morning, whatever the number of periods a day.
inline constexpr int LastMorningPeriod = 5;

// One JUSTIFICATIFS row: a certificate, a parents' note... shared by every
// period it covers, possibly over several days.
class TJustificatifAbsence {
public:
    int JUSTIF_ID = -1;  // -1 until inserted
    // Never null once read; a kind unknown to the kinds list reads as an
    // invalid general kind coded "?", owned by the register.
    TModeleJustificatif* Modele = nullptr;
    int JUSTIF_NUM = 0;
    QString USER_CODE;
    QString REMARQUES;

    bool IsNew() const { return JUSTIF_ID == -1; }
    bool IsValide() const;
    // The kind's class (TYPE_JUSTIF); a general justification without a kind.
    int TypeJustif() const;

private:
    friend class TAbsences;
    // The row as this workstation last read or wrote it, column by column
    // (TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, VALIDE, REMARQUES): an update
    // applies only where the row still holds it.
    QVariantList FReadRow;
};

// One lesson period of a day.
class THeureAbsence {
public:
    explicit THeureAbsence(int heure = 0)
        : Heure(heure)
    {
    }

    int Heure;
    int TypeAbsence = taNone;
    TJustificatifAbsence* Justificatif = nullptr;
    TDateTime HeureRetard = 0;  // arrival time of a late period, 0 when none

    // Nothing recorded, or an absence or late arrival with a valid
    // justification.
    bool IsCovered() const;
    // An absence or late arrival with an invalid justification.
    bool IsRefused() const;
    // Whether the period is absent (type 1) without a valid justification.
    bool IsAbsentNonJustifie() const;

private:
    friend class TAbsences;
    // What the database held for this period when this register last read or
    // wrote it, so that writing a day touches only the periods changed here
    // and keeps what another workstation wrote to the others.
    struct Stored {
        bool Exists = false;
        int TypeAbsence = taNone;
        int JustifId = -1;  // -1: NULL
        TDateTime HeureRetard = 0;
        bool operator==(const Stored&) const = default;
    };
    Stored FStored;
};

// One school day of a register: the periods 1 to N, created together.
class TJourAbsence {
    // Up to this many periods (more than a school day has) are held in the
    // day itself: no block of their own for each of a register's days.
    static constexpr int InlineHeures = 10;

public:
    TJourAbsence(TDateTime date, int heures);
    ~TJourAbsence();
    TJourAbsence(const TJourAbsence&) = delete;
    TJourAbsence& operator=(const TJourAbsence&) = delete;

    TDateTime DateAbs;
    // Period p for p in 1..HeureCount(); null for any other number.
    THeureAbsence* GetHeure(int heure) const;
    int HeureCount() const { return FCount; }

private:
    // Period p at p - 1, made with the day and never moved: in the day up
    // to InlineHeures periods, beyond that in a list of their own.
    int FCount = 0;
    THeureAbsence* FHeures = nullptr;
    std::array<THeureAbsence, InlineHeures> FInline;
    std::vector<THeureAbsence> FMore;
};

// The absence register of one pupil: the days on which something was
// recorded, over a range of dates that grows on demand, with the
// justifications they carry. Every change is written at once.
//
// Several workstations may mark one pupil without a lock: writing a day
// re-reads its rows and writes only the periods this register changed,
// so that marks made elsewhere on other periods are kept (the later write
// wins on one period).
class TAbsences {
public:
    // Loads the absences of [first, last] with their justifications. The
    // number of periods a day is GlobalParams.HeuresParJour, read here.
    TAbsences(TDataModule1& dataModule, int eleveId, TDateTime first, TDateTime last,
        TModeleJustificatifs* modeles, int seuilMatin, int seuilApresMidi, TDateTime inscription,
        TDateTime sortie);
    ~TAbsences();
    TAbsences(const TAbsences&) = delete;
    TAbsences& operator=(const TAbsences&) = delete;

    // Widens the range of many registers to [first, last] at once: the
    // registers whose range grew read their absences with their
    // justifications, in one statement for all of them. A page showing a
    // class reads its registers over the school year this way.
    static void EnsureRange(const QList<TAbsences*>& registers, TDateTime first, TDateTime last);
    // A register with no range yet, that reads nothing until its range is
    // set by EnsureRange; for loading many registers at once.
    // Past this many registers, EnsureRange reads the range for the whole
    // school and keeps the listed pupils' rows.
    static constexpr int ReadByDateAbove = 300;
    static std::unique_ptr<TAbsences> CreateUnloaded(TDataModule1& dataModule, int eleveId,
        TModeleJustificatifs* modeles, int seuilMatin, int seuilApresMidi, TDateTime inscription,
        TDateTime sortie);

    int EleveId() const { return FEleveId; }
    TDateTime FirstDate() const { return FFirst; }
    TDateTime LastDate() const { return FLast; }
    int HeuresParJour() const { return FHeures; }
    int SeuilMatin() const { return FSeuilMatin; }
    int SeuilApresMidi() const { return FSeuilApresMidi; }
    TDateTime DateInscription() const { return FInscription; }
    TDateTime DateSortie() const { return FSortie; }
    TModeleJustificatifs* Modeles() const { return FModeles; }

    // The days in the order they were created.
    int JourCount() const { return static_cast<int>(FJours.size()); }
    TJourAbsence* Jour(int index) const { return FJours.at(index).get(); }
    int JustificatifCount() const { return static_cast<int>(FJustificatifs.size()); }
    TJustificatifAbsence* Justificatif(int index) const { return FJustificatifs.at(index).get(); }

    void EnsureRange(TDateTime from, TDateTime to);
    TJourAbsence* FindJour(TDateTime date) const;
    TJourAbsence* GetJour(TDateTime date);
    TJourAbsence* AddJour(TDateTime date);
    TJustificatifAbsence* FindJustificatif(int id) const;

    // Marks the periods the selector names on every weekday of [from, to]
    // and writes each day. A new justification is inserted once, before any
    // row names it, and the whole marking is then one transaction. Answers
    // false, changing nothing, when the new justification gets no id (the
    // counter has shown its message). A new justification (made by the
    // caller with new) becomes the register's, stored or not: it lives as
    // long as the register.
    bool SetAbsences(int selector, int heure, TDateTime heureRetard, TJustificatifAbsence* justificatif,
        int typeAbsence, TDateTime from, TDateTime to);
    // Clears one period of a day and writes the day; nothing without a day.
    void ClearPeriod(int heure, bool detach, TDateTime date);
    // After the justification was edited: re-types the periods of [from, to]
    // that carry it (0 for an information kind, else 1) and writes them with
    // the justification, in one transaction. A justification changed
    // elsewhere since it was read raises EConcurrentChange, having read it
    // again; nothing is then written.
    void ChangeJustificatif(
        TJustificatifAbsence* justificatif, const QString& userCode, TDateTime from, TDateTime to);
    // Writes the periods of the day that this register changed, in one
    // transaction; the day then shows what is stored.
    void SaveJour(TJourAbsence* jour);
    // Inserts a new justification (false, writing nothing, when the counter
    // gives no id) or updates a known one, which raises EConcurrentChange
    // when it was changed elsewhere since it was read (having read it again).
    // A new justification becomes the register's, as with SetAbsences.
    bool SaveJustificatif(TJustificatifAbsence* justificatif);

    bool IsNonSchoolPeriod(const TJourAbsence* jour, int selector, int heure) const;
    void MarkPeriods(TJourAbsence* jour, int selector, TDateTime heureRetard, int typeAbsence, int heure);
    void MarkFreePeriods(TJourAbsence* jour, int selector, int typeAbsence, int heure);
    void AttachJustificatif(TJourAbsence* jour, int selector, TJustificatifAbsence* justificatif, int heure);
    void DetachJustificatif(TJourAbsence* jour, int selector, int heure);

    // The counts (AbsenceCounting.cpp): each widens the range to [first,
    // last] and counts the days of the register in it.
    int CountDemiJoursAbsents(TDateTime first, TDateTime last);
    int CountDemiJoursNonJustifies(TDateTime first, TDateTime last);
    int CountDemiJoursJustifies(TDateTime first, TDateTime last);
    int CountDemiJoursExcuses(TDateTime first, TDateTime last);
    int CountDemiJoursJustifGenerales(TDateTime first, TDateTime last);
    int CountRetards(TDateTime first, TDateTime last);
    int CountRetardsNonJustifies(TDateTime first, TDateTime last);
    // Selection 0: absent without a valid justification; 1: with a valid
    // general justification; 2: with a valid counted excuse. Only for a date
    // the register has a day for.
    void DescribeDay(int selection, TDateTime date, TPeriodSet& periodes, bool& matinComplet,
        bool& apresMidiComplet, bool& journeeComplete) const;
    // The days of [first, last] with a period absent without a valid
    // justification, in date order; the list owns its entries.
    void CollectJoursNonJustifies(
        std::vector<std::unique_ptr<TJourCarteAbsence>>& list, TDateTime first, TDateTime last);
    QString JoursNonJustifiesText(TDateTime first, TDateTime last);
    // The month card of [first, last] as of `today`.
    void FillCarteAbsence(TCarteAbsence& card, TDateTime today, TDateTime last, TDateTime first);
    // The same card as codes, over a calendar made once for many pupils.
    void FillCarteCodes(TCarteAbsenceCodes& codes, const TCarteCalendrier& calendrier);

private:
    TAbsences(TDataModule1& dataModule, int eleveId, TModeleJustificatifs* modeles, int seuilMatin,
        int seuilApresMidi, TDateTime inscription, TDateTime sortie);

    // Reads the absences of every register given over its loaded range,
    // with their justifications, in one statement for all.
    static void loadRange(const QList<TAbsences*>& registers);
    void readJustificatif(const QSqlQuery& query, TJustificatifAbsence* justificatif);
    void applyRow(TJourAbsence* jour, int heure, int type, const QVariant& justifId, TDateTime retard);
    TModeleJustificatif* modeleFor(int typeJustifId);
    // The periods a selector other than hsDay names, as [first, last].
    std::pair<int, int> periodRange(int selector, int heure) const;
    void restoreStored(TJourAbsence* jour);
    // Reads the justifications of these ids that the register does not
    // hold yet (written by another workstation on a day re-read).
    void loadJustificatifsById(const QList<int>& ids);
    void adopt(TJustificatifAbsence* justificatif);
    // Raises EIncorrectText for a remark its column cannot hold.
    void checkRemarques(const TJustificatifAbsence* justificatif) const;
    void insertJustificatif(TJustificatifAbsence* justificatif, int id);
    void updateJustificatif(TJustificatifAbsence* justificatif);
    void rereadJustificatif(TJustificatifAbsence* justificatif);
    static void moveOwned(TJustificatifAbsence* justificatif,
        std::vector<std::unique_ptr<TJustificatifAbsence>>& from,
        std::vector<std::unique_ptr<TJustificatifAbsence>>& to);
    static bool isChanged(const THeureAbsence* period);

    TDataModule1& FDataModule;
    int FEleveId;
    TDateTime FFirst = 0;
    TDateTime FLast = 0;
    int FHeures;
    TModeleJustificatifs* FModeles;
    int FSeuilMatin;
    int FSeuilApresMidi;
    TDateTime FInscription;
    TDateTime FSortie;
    // Days and justifications are found by a scan while the register holds
    // few (most registers of a month hold none or one), by an index of every
    // one of them past IndexAbove.
    static constexpr std::size_t IndexAbove = 8;
    void indexJustificatif(TJustificatifAbsence* justificatif);

    std::vector<std::unique_ptr<TJourAbsence>> FJours;
    QHash<TDateTime, TJourAbsence*> FJoursByDate;  // by exact date
    std::vector<std::unique_ptr<TJustificatifAbsence>> FJustificatifs;
    QHash<int, TJustificatifAbsence*> FJustificatifsById;
    // New justifications handed to the register and not stored.
    std::vector<std::unique_ptr<TJustificatifAbsence>> FUnstored;
    // Stand-ins for kinds that are no longer in the kinds list.
    std::vector<std::unique_ptr<TModeleJustificatif>> FUnknownModeles;
};
