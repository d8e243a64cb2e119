#pragma once

#include "core/DateTime.h"

#include <QList>
#include <QStringList>

class QWidget;
class TEcole;
class TEleve;
class TNameValues;
struct TPrintReply;

// What the record card prints: in German mode the count of pupils per
// philosophical course and the attendance certificates, then the letter
// templates of the pupils' module, merged per pupil.
class TRecordCardPrinting {
public:
    // The report and the PDF title of the count.
    static const QString ReligionCountTitle;
    static const QString AttestationTitle;

    explicit TRecordCardPrinting(QWidget* owner);

    // Lists the titles afresh: the two German reports first in German mode,
    // then the letter templates as the collection orders them.
    void FillDocuments(bool german);
    void Clear();
    const QStringList& Titles() const { return FTitles; }

    // Prints the title the wizard's reply chose, for its pupils and classes.
    void Print(const TPrintReply& reply);

private:
    void PrintReligionCount();
    void PrintAttestations(const QList<TEleve*>& eleves);
    void PrintLetter(int letterIndex, const QList<TEleve*>& eleves);

    QWidget* FOwner;
    QStringList FTitles;
    QList<int> FLetterIds;  // the templates' ids, after the German reports
    bool FGerman = false;
};

// The reply's pupils in their order, then every pupil of each of its
// classes in turn, those who left included.
QList<TEleve*> PupilsToPrint(const TPrintReply& reply);

// The count's values: for each row of levels and teaching types, per
// course and in total, the pupils of the school still enrolled; the
// levels' totals and the grand total.
void FillReligionCount(TEcole& ecole, TNameValues& values);

// The values of one pupil's attendance certificate. `today` is the day it
// is issued; `currentYear` the school year under way.
void FillAttestation(TEleve& eleve, TNameValues& record, TDateTime today, int currentYear);
