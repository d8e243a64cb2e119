#pragma once

#include "core/DateTime.h"

#include <QString>

#include <vector>

class TAbsences;
class TBulletinEleve;
class TBulletinEleveMatiere;
class TBulletinElevePeriode;
class TBulletinRecordWriter;

// How a printed report card treats the school's letterhead.
enum class TEnteteMode {
    Sans = 0,   // "Bulletin scolaire": the card alone ("HideEntete")
    Avec = 1,   // "Bulletin scolaire avec entête"
    Seule = 2,  // "Entête du bulletin": the letterhead alone ("OnlyEntete")
};

// What a run knows beyond the card itself.
struct TBulletinPrintContext {
    TDateTime Now = 0;        // the final period is judged reached on it
    QString CommEcole;        // the general communication
    bool Alternatif = false;  // the school's alternative layout of German cards
};

// The fields of one pupil's printed card: the names every model template of
// a school reads (docs/report-templates.md lists them). Models of kinds 5
// and 7 name their fields by subject category; the other kinds by blocks of
// subjects (M, ACT, TP, COMPETS, COMPETD) numbered in the order of the
// card's first period.
class TBulletinRecords {
public:
    // `absences` is the pupil's register over the card's periods; without
    // one no absence field is written.
    TBulletinRecords(TBulletinEleve& bulletin, TAbsences* absences, const TBulletinPrintContext& context);

    // The record of a report card with its letterhead mode.
    void WriteBulletin(TBulletinRecordWriter& record, TEnteteMode mode);
    // The record of a complementary card.
    void WriteComplementaire(TBulletinRecordWriter& record);

    // Models of kinds 5 and 7: the fields of one period's subject rows,
    // their names and maxima (`names`) or their values and then the
    // period's own; `given` makes the period the reference period rather
    // than the last graded one. Nothing without a period.
    void AddPeriodFields(
        const TBulletinElevePeriode* periode, TBulletinRecordWriter& record, bool given, bool names);
    // Models of kinds 5 and 7: every period's values (only the
    // "Zwischenzeugnis" period's on a complementary card), then the annual
    // percentage.
    void AddAnnualFields(TBulletinRecordWriter& record, bool complementary);

    // The period a complementary card prints; null when the card has none.
    const TBulletinElevePeriode* PeriodeZwischenzeugnis() const;

private:
    struct BlockEntry {
        QString Prefix;  // "M", "ACT", "TP", "COMPETS" or "COMPETD"
        int Number = 0;
        const TBulletinEleveMatiere* Row = nullptr;  // the subject's row of the first period
    };

    void writeIdentity(TBulletinRecordWriter& record, bool complete);
    void writeBlocks(TBulletinRecordWriter& record, bool complementary);
    void writeDecision(TBulletinRecordWriter& record);
    void writePeriod(const TBulletinElevePeriode* periode, TBulletinRecordWriter& record);
    void writeAbsences(const TBulletinElevePeriode* periode, TBulletinRecordWriter& record, bool byPosition);
    bool isKind5Or7() const;
    int modeleId() const;

    TBulletinEleve& FBulletin;
    TAbsences* FAbsences;
    TBulletinPrintContext FContext;
    bool FFinalReached = false;
    int FLastGraded = 0;
    std::vector<BlockEntry> FBlocks;
};
