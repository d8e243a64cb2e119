#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class TAbsences;
class TBulletinEleve;
class TBulletinsElevesSingle;
class TEcole;
class TEleve;

// The cards and absence registers of a print run's pupils, read afresh for
// the run alone: the cards of each grid's pupils in one statement per table,
// every register over the span of the cards' periods in one statement per
// table, however many pupils. The pupils' own cards and registers are not
// touched. The run only reads: its cards are read to be consulted and
// refuse to be saved.
class TBulletinRunData {
public:
    // The council's documents need the cards alone.
    enum class TReads { CardsAndAbsences, CardsOnly };

    TBulletinRunData(TEcole& ecole, const QList<TEleve*>& eleves, TReads reads = TReads::CardsAndAbsences);
    ~TBulletinRunData();
    TBulletinRunData(const TBulletinRunData&) = delete;
    TBulletinRunData& operator=(const TBulletinRunData&) = delete;

    // Null when the pupil has no card; Error then says why.
    TBulletinEleve* Card(TEleve* eleve) const { return FCards.value(eleve); }
    QString Error(TEleve* eleve) const { return FErrors.value(eleve); }
    // The pupils whose card is not made yet, in the order given.
    const QList<TEleve*>& SansBulletin() const { return FSansBulletin; }
    TAbsences* Absences(TEleve* eleve) const;

private:
    void loadAbsences(TEcole& ecole);

    std::vector<std::unique_ptr<TBulletinsElevesSingle>> FLists;
    QHash<TEleve*, TBulletinEleve*> FCards;
    QHash<TEleve*, QString> FErrors;
    QList<TEleve*> FSansBulletin;
    std::unordered_map<TEleve*, std::unique_ptr<TAbsences>> FAbsences;
};
