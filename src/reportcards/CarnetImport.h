#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <functional>

class TCarnetCotes;
class TEcole;
class TEleve;
class TModeleBulletin;
class TProfesseur;
struct TCoteCarnet;

// Why a record of a grade book wrote nothing.
enum class TCarnetSkip {
    EleveAbsent,      // no pupil of the school has the record's id
    AutreProfesseur,  // the pupil and subject are not the session teacher's
    PeriodeFermee,    // the pupil's card model has no open period
    AutrePeriode,     // the record is for another period than the open one
    MatiereAbsente,   // the open period of the card has no row of the subject
};
inline constexpr int CarnetSkipCount = 5;

// What an import did, for its closing summary.
struct TCarnetSummary {
    int Total = 0;      // records in the file
    int Lus = 0;        // records gone through, the failing one included
    int Ecrits = 0;     // rows written
    int Inchanges = 0;  // rows that already held the record's values
    std::array<int, CarnetSkipCount> Ignores{};
    // The record that stopped the import (numbered from 0; -1: none), its
    // pupil's name when known and the reason.
    int Echec = -1;
    QString EchecEleve;
    QString EchecMessage;

    int Ignored(TCarnetSkip reason) const { return Ignores[static_cast<int>(reason)]; }
    bool Failed() const { return Echec >= 0; }
    // The summary the page shows, in French.
    QString Text() const;
};

// Writes the records of a teacher's grade book into the pupils' report
// cards, in the period open in each card's model. Each record is one
// subject row: its pupil's card is read afresh (grades typed on another
// workstation meanwhile are seen) and freed after, and a changed row is
// saved at once. A row another workstation changed between that read and
// the write, a grade the rules refuse, a pupil without a card or a
// database failure stops the import; the records before stay saved.
class TCarnetImport {
public:
    explicit TCarnetImport(TEcole& ecole);

    // In a teacher's session: only the pairs of pupil and subject that
    // teacher teaches are written (a course counts for its group's row too);
    // null: none at all.
    void RestrictTo(const TProfesseur* professeur);

    // Before each record of a pupil of the school: its number from 0, the
    // record count and the pupil.
    std::function<void(int index, int count, TEleve* eleve)> OnProgress;
    // Between a record's reading of the card and its write (tests change
    // the row on another connection there).
    std::function<void()> BeforeSave;

    // Goes through the whole book, or up to the record that fails.
    TCarnetSummary Run(TCarnetCotes& carnet);

private:
    enum class TOutcome { Ecrit, Inchange, Ignore };
    TOutcome step(const TCoteCarnet& record, TEleve* eleve, TCarnetSkip& reason);
    static quint64 pairKey(int eleveId, int matiereId);

    TEcole& FEcole;
    bool FRestricted = false;
    QSet<quint64> FPairs;
    QSet<const TModeleBulletin*> FModelesRelus;  // models whose periods this run read again
};
