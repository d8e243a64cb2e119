#pragma once

#include "reportcards/BulletinRecords.h"

#include <QList>
#include <QStringList>

class QWidget;
class TEcole;
class TEleve;
struct TPrintReply;

// The print runs of the report-card page: the cards of the pupils the print
// wizard chose, each pupil's record in the batch group of his card's model,
// printed with that model's template.
//
// A run prints what is stored when it starts: the cards and absence
// registers are read afresh for the run, a whole grid's pupils at once, and
// the cards the pupils hold in memory (the one the page shows among them)
// are left alone. A pupil without a card gets it made first, as the page
// makes it when it shows him; the pupils who still cannot be printed are
// named in one message after the run.
class TBulletinPrinting {
public:
    // `owner` parents the progress window and the preview.
    TBulletinPrinting(TEcole* ecole, QWidget* owner);

    // The titles the page offers the wizard, by the school's language.
    static QStringList TitresBulletins(const QString& langue);
    static QStringList TitresDelibe(const QString& langue);

    // Grade entry: the run the chosen title stands for.
    void PrintReply(const TPrintReply& reply, const QString& langue);

    void PrintBulletins(const QList<TEleve*>& eleves, TEnteteMode mode);
    void PrintBulletinsComplementaires(const QList<TEleve*>& eleves);

    // The template of complementary cards; the alternative one when the
    // school chose the alternative layout.
    static QByteArray ComplementaireLayout(bool alternatif);

private:
    enum class Run { Bulletins, Complementaires };
    void run(const QList<TEleve*>& eleves, Run kind, TEnteteMode mode);

    TEcole* FEcole;
    QWidget* FOwner;
};
