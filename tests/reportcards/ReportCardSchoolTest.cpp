// What the page tests take for granted of their school: the cards it makes
// read back through the domain with the periods, kinds and rows asked for.
#include "ReportCardSchool.h"
#include "model/BulletinEleve.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModelesBulletins.h"

#include <gtest/gtest.h>

namespace ReportCardSchoolTestFile {

namespace {

using namespace ReportCardSchool;

// Parameterised over the storage backends. build, makeCard, ecole and reloadSchool come from
// ReportCardTest.
class ReportCardSchoolTest : public ReportCardTest { };

// Collects the ids in list order, so a comparison also checks the order of the subjects, not just
// which ones are present.
QList<int> rowIds(const TBulletinElevePeriode* periode)
{
    QList<int> ids;
    for (int i = 0; i < periode->Matieres->Total(); ++i)
        ids.append(periode->Matieres->GetItem(i)->Id);
    return ids;
}

TEST_P(ReportCardSchoolTest, ACardTakesTheModelsKindAndTheClassCardsPeriods)
{
    std::vector<PeriodeSpec> periodes = DefaultPeriodes();
    periodes.push_back({5, EncodeDate(2013, 6, 1), EncodeDate(2013, 6, 30), 0, 0, 0});
    // The 7 is read back below as the model's TYPE_TOTAL. The spec appended above becomes the
    // card's third period, of type 5, starting on 1 Jun 2013.
    build(7, periodes);
    // Before makeCard the student has no card. After it the card exists, but the Math row of
    // period 1 holds no grade yet.
    EXPECT_EQ(CardCount(db(), Alice), 0);
    makeCard(Alice);
    ASSERT_NE(CardId(db(), Alice), 0);
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QString());

    TBulletinEleve* card = ecole().FindEleve(Alice)->Bulletin();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Modele()->TYPE_TOTAL, 7);
    ASSERT_EQ(card->Periodes->Total(), 3);
    struct Expected {
        int type;
        QString libelle;
        TDateTime debut;
        int typeComport;
    };
    const Expected expected[] = {
        {1, QStringLiteral("P1 2A"), EncodeDate(2012, 9, 1), 1},
        {2, QStringLiteral("P2 2A"), EncodeDate(2013, 1, 7), 2},
        {5, QStringLiteral("P3 2A"), EncodeDate(2013, 6, 1), 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TBulletinElevePeriode* periode = card->Periodes->GetItem(i);
        EXPECT_EQ(periode->TypePeriode, expected[i].type);
        EXPECT_EQ(periode->Libelle(), expected[i].libelle);
        EXPECT_EQ(periode->DateDebut(), expected[i].debut);
        EXPECT_EQ(periode->TypeCoteComport(), expected[i].typeComport);
        // Top-level subjects only, the group's courses folded into it.
        EXPECT_EQ(rowIds(periode), (QList<int>{Math, Religion, Francais, Competence}));
    }
    // The maximum depends on the period: MaxPeriode for the first period and MaxBilan for the
    // second.
    EXPECT_EQ(card->Periodes->GetItem(0)->Matieres->FindById(Math)->MaxPeriode(), MaxPeriode);
    EXPECT_EQ(card->Periodes->GetItem(1)->Matieres->FindById(Math)->MaxPeriode(), MaxBilan);
    EXPECT_EQ(card->Periodes->GetItem(0)->Matieres->FindById(Religion)->LibelleCours(),
        QStringLiteral("Religion catholique"));
}

TEST_P(ReportCardSchoolTest, BobsEarlierCardIsTheOneOfHisFormerClass)
{
    build(1);
    // Card 90 is written straight into the database before Bob's current card is made. The school
    // is then reloaded before the lookups.
    InsertEarlierCard(db(), 90, 2);
    makeCard(Bob);
    reloadSchool();
    TEleve* bob = ecole().FindEleve(Bob);
    ASSERT_NE(bob, nullptr);
    TBulletinEleve* current = bob->Bulletin();
    ASSERT_NE(current, nullptr);
    // The current card is the one of Bob's LatCard class. The earlier one is card 90, whose
    // period-1 Math grade is 15. Alice, who has no earlier card, gets nullptr.
    EXPECT_EQ(current->Id, CardId(db(), Bob, LatCard));
    TBulletinEleve* earlier = bob->PreviousBulletin();
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->Id, 90);
    EXPECT_EQ(earlier->Periodes->GetItem(0)->Matieres->FindById(Math)->COTE, QStringLiteral("15"));
    EXPECT_EQ(ecole().FindEleve(Alice)->PreviousBulletin(), nullptr);
}

ORVO_INSTANTIATE_BACKENDS(ReportCardSchoolTest);

}  // namespace

}  // namespace ReportCardSchoolTestFile
