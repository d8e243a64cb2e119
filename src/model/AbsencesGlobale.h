#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>

class TDataModule1;

// The school-wide absence statistics: half-days counted for every pupil at
// once by the database, one statement each, without reading any register.
// Each selection fills the ids of the pupils kept and, in the same order,
// their numbers of half-days, both as decimal texts (both lists emptied first), ordered by pupil id. A
// pupil is kept when his total lies in [low, high); a pupil without any
// matching period never appears. Validity here is the VALIDE stored with
// each justification.
class TAbsencesGlobale {
public:
    TAbsencesGlobale(TDataModule1& dataModule, int seuilMatin, int seuilApresMidi, TDateTime debutAnnee,
        TDateTime finAnnee);

    // Unjustified half-days (no justification, or one stored as invalid).
    void SelectNonJustifiesAnnee(int low, int high, QStringList& ids, QStringList& counts);
    void SelectNonJustifiesEntre(
        int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts);
    // Half-days justified by a valid general justification.
    void SelectJustifGenerales(
        int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts);
    // Half-days justified by a valid counted excuse.
    void SelectExcuses(
        int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts);
    // Half-days of clear periods carrying a valid exclusion from the lesson
    // (the kind of id 5).
    void SelectExclusions(
        int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts);

    void SelectNonJustifies(
        int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts);
    void SelectJustifiesParType(int low, int high, TDateTime first, TDateTime last, int typeJustif,
        QStringList& ids, QStringList& counts);
    void SelectJustifiesParId(int low, int high, TDateTime first, TDateTime last, int typeJustifId,
        QStringList& ids, QStringList& counts);

    TDateTime DebutAnnee() const { return FDebutAnnee; }
    TDateTime FinAnnee() const { return FFinAnnee; }

    // The kind of justification that marks an exclusion from the lesson.
    static constexpr int ExclusionTypeJustifId = 5;

private:
    // Runs the statement for one criterion: `condition` restricts a row of
    // ABSENCES (alias A), joined to `join` when given, and binds
    // `conditionValues`.
    void select(int low, int high, TDateTime first, TDateTime last, int typeAbsence, const QString& join,
        const QString& condition, const QVariantList& conditionValues, QStringList& ids, QStringList& counts);

    TDataModule1& FDataModule;
    int FSeuilMatin;
    int FSeuilApresMidi;
    TDateTime FDebutAnnee;
    TDateTime FFinAnnee;
};
