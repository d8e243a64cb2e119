/*
 * Tests the register operations that write straight to the database: postponing an entry
 * (Repporter), aggravating a sanction (Aggraver), a refused aggravation that must change nothing,
 * and a postponement clashing with another workstation's save. Most tests run the same steps on a
 * full and a reduced register. resetRows restores the seeded rows between those runs, because each
 * operation commits its own changes. The clash test opens a second data module, with its own
 * in-memory settings, on the same backend.
 */
#include "DisciplineFixture.h"
#include "MemorySettings.h"

#include <functional>

#include <gtest/gtest.h>

namespace DisciplineOperationsTestFile {

namespace {

using namespace SchoolFixture;

// Alice's fact 1 of 03/10/2011 with its open sanction 10 of two entries
// (5 and 6 October) and an open entry outside the school year (2 July).
class DisciplineOperationsTest : public DisciplineTest {
protected:
    void SetUp() override
    {
        DisciplineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insertFait(1, Alice, Day(3, 10, 2011), QStringLiteral("M. Dupont"));
        insertSanction(10, 1, QStringLiteral("Retenue 1H"));
        insertHoraire(20, 10, Day(5, 10, 2011));
        insertHoraire(21, 10, Day(6, 10, 2011));
    }

    // The two kinds of register the operations run on.
    struct Kind {
        const char* name;
        // Builds a register for Alice; the reduced kind covers only fact "1", over the same school
        // year.
        std::function<std::unique_ptr<TRegistreDiscipline>(DisciplineOperationsTest&)> make;
    };
    static std::vector<Kind> kinds()
    {
        return {{"full", [](DisciplineOperationsTest& t) { return t.registre(Alice); }},
            {"reduced", [](DisciplineOperationsTest& t) -> std::unique_ptr<TRegistreDiscipline> {
                 return std::make_unique<TRegistreDisciplineReduit>(t.dataModule(), Alice, t.m_kinds.get(),
                     QStringList{QStringLiteral("1")}, First(), Last());
             }}};
    }

    QVariant horaireColumn(int id, const char* column)
    {
        return stored(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SANCTION_PLANIFICATION_ID"),
            id, QString::fromLatin1(column));
    }
    int agravLvl()
    {
        return stored(QStringLiteral("SANCTION_DISCIPLINE"), QStringLiteral("SANCTION_ID"), 10,
            QStringLiteral("AGRAV_LVL"))
            .toInt();
    }

    // Undoes what a previous run wrote: it resets the aggravation level, moves entry 20 back to 5
    // October and reopens all entries. It then deletes every row except the seeded ones, removing
    // entries first, then sanctions, then facts, so no row is left pointing at a deleted parent.
    void resetRows()
    {
        SchoolFixture::Exec(db(), QStringLiteral("UPDATE SANCTION_DISCIPLINE SET AGRAV_LVL = 0"));
        SchoolFixture::Exec(db(),
            QStringLiteral("UPDATE SANCTION_PLANIFICATION SET REALISE = '0', DATESANCTION = ? "
                           "WHERE SANCTION_PLANIFICATION_ID = 20"),
            {DateTimeToSql(Day(5, 10, 2011))});
        SchoolFixture::Exec(db(), QStringLiteral("UPDATE SANCTION_PLANIFICATION SET REALISE = '0'"));
        SchoolFixture::Exec(
            db(), QStringLiteral("DELETE FROM SANCTION_PLANIFICATION WHERE SANCTION_ID <> 10"));
        SchoolFixture::Exec(db(), QStringLiteral("DELETE FROM SANCTION_DISCIPLINE WHERE SANCTION_ID <> 10"));
        SchoolFixture::Exec(db(), QStringLiteral("DELETE FROM FAIT_DISCIPLINE WHERE FAIT_ID <> 1"));
    }
};

TEST_P(DisciplineOperationsTest, PostponementMovesTheEntryAndRaisesTheLevel)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // Reset before the register is built, so each kind reads the original rows.
        resetRows();
        auto reg = kind.make(*this);
        TSanction* sanction = reg->GetItem(0)->GetSanction();
        THoraireSanction* entry = sanction->GetHoraire(0);
        ASSERT_EQ(entry->Id, 20);
        // Postponing entry 20 to 12 October at 10:45 with a 13:00-14:00 slot stores only the day
        // in DATESANCTION and 13:00 in HEURE_DEBUT. It raises AGRAV_LVL from 0 to 1 and moves the
        // entry after entry 21 of 6 October. The register is not left modified, since the change
        // is already stored.
        reg->Repporter(entry, Day(12, 10, 2011) + EncodeTime(10, 45), EncodeTime(13, 0), EncodeTime(14, 0));
        EXPECT_EQ(sanction->GetHoraire(1), entry) << "sorted again";
        EXPECT_EQ(DateTimeFromSql(horaireColumn(20, "DATESANCTION")), Day(12, 10, 2011));
        EXPECT_EQ(FormatTime(DateTimeFromSql(horaireColumn(20, "HEURE_DEBUT"))), QStringLiteral("13:00"));
        EXPECT_EQ(agravLvl(), 1);
        EXPECT_FALSE(reg->IsModified());

        // Zero times store a NULL HEURE_DEBUT; a second postponement brings the level to 2 and
        // marks the fact as aggravated.
        reg->Repporter(entry, Day(13, 10, 2011), 0, 0);
        EXPECT_EQ(agravLvl(), 2);
        EXPECT_TRUE(horaireColumn(20, "HEURE_DEBUT").isNull());
        EXPECT_TRUE(reg->GetItem(0)->IsAggravated());
    }
}

TEST_P(DisciplineOperationsTest, AggravationClosesTheSanctionAndRecordsTheNewFact)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        resetRows();
        auto reg = kind.make(*this);
        // The entry's 13:30 start becomes the new fact's hour. The new fact takes the entry's day,
        // 5 October, and the teacher of the original fact. Both entries of sanction 10 are closed,
        // and entry 21 gets no CONTROLEUR. The new sanction is stored as done, at level 0, under
        // the new fact, and the new entry under the new sanction.
        THoraireSanction* entry = reg->GetItem(0)->GetSanction()->GetHoraire(0);
        entry->HeureDebut = EncodeTime(13, 30);
        auto* fait = new TFaitDiscipline(dataModule());
        fait->RESUMES = QStringLiteral("La sanction suivante a été imposée : Retenue 1H");
        auto* sanction = new TSanction(dataModule());
        sanction->TYPE = QStringLiteral("Retenue 2H");
        auto* h = new THoraireSanction;
        h->DateSanction = Day(20, 10, 2011);
        sanction->AddHoraire(h);
        reg->Aggraver(entry, fait, sanction);

        EXPECT_EQ(horaireColumn(20, "REALISE").toString(), QStringLiteral("1"));
        EXPECT_EQ(horaireColumn(21, "REALISE").toString(), QStringLiteral("1"));
        EXPECT_TRUE(horaireColumn(21, "CONTROLEUR").isNull());
        const QString F = QStringLiteral("FAIT_DISCIPLINE"), FK = QStringLiteral("FAIT_ID");
        ASSERT_GT(fait->Id, 100);
        EXPECT_EQ(stored(F, FK, fait->Id, QStringLiteral("AGRAVATION")).toString(), QStringLiteral("1"));
        EXPECT_EQ(DateTimeFromSql(stored(F, FK, fait->Id, QStringLiteral("DATE_FAIT"))), Day(5, 10, 2011));
        EXPECT_EQ(FormatTime(DateTimeFromSql(stored(F, FK, fait->Id, QStringLiteral("HEURE")))),
            QStringLiteral("13:30"));
        EXPECT_EQ(stored(F, FK, fait->Id, QStringLiteral("NOM_PROFESSEUR")).toString(),
            QStringLiteral("M. Dupont"));
        const QString S = QStringLiteral("SANCTION_DISCIPLINE"), SK = QStringLiteral("SANCTION_ID");
        EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("FAIT_ID")).toInt(), fait->Id);
        EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("REALISE")).toString(), QStringLiteral("1"));
        EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("AGRAV_LVL")).toInt(), 0);
        EXPECT_EQ(horaireColumn(h->Id, "SANCTION_ID").toInt(), sanction->Id);
        // The register now holds the original fact and the new one.
        EXPECT_EQ(reg->Total(), 2);
        EXPECT_TRUE(fait->IsAggravation());
    }
}

TEST_P(DisciplineOperationsTest, RefusedAggravationLeavesEverythingAsItWas)
{
    // Entry 22 on 2 July 2012 lies past the school year's end, 30 June 2012.
    insertHoraire(22, 10, Day(2, 7, 2012));  // outside the school year
    const struct {
        const char* name;
        int entryId;
        QString type;  // a blank kind breaks the sanction's NOT NULL column
        bool dayRefused;
    } cases[] = {
        {"day outside the year", 22, QStringLiteral("Retenue 2H"), true},
        {"write refused", 20, QStringLiteral("  "), false},
    };
    for (const Kind& kind : kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // No resetRows is needed between cases: each refusal must leave the rows as they were,
            // which the checks below confirm. Afterwards there is still one fact and no done
            // entry, the old sanction is open, the new fact and sanction are not linked, and no
            // transaction is left open.
            auto reg = kind.make(*this);
            TSanction* old = reg->GetItem(0)->GetSanction();
            THoraireSanction* entry = nullptr;
            for (int i = 0; i < old->HoraireCount(); ++i)
                if (old->GetHoraire(i)->Id == c.entryId)
                    entry = old->GetHoraire(i);
            ASSERT_NE(entry, nullptr);
            auto fait = std::make_unique<TFaitDiscipline>(dataModule());
            auto sanction = std::make_unique<TSanction>(dataModule());
            sanction->TYPE = c.type;
            if (c.dayRefused)
                EXPECT_THROW(reg->Aggraver(entry, fait.get(), sanction.get()), EFaitDisciplineHorsDate);
            else
                EXPECT_THROW(reg->Aggraver(entry, fait.get(), sanction.get()), EDistributor);
            EXPECT_EQ(count(QStringLiteral("FAIT_DISCIPLINE")), 1);
            EXPECT_EQ(count(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("REALISE = '1'")), 0);
            EXPECT_FALSE(old->IsDone());
            EXPECT_EQ(reg->Total(), 1);
            EXPECT_EQ(fait->GetSanction(), nullptr) << "the caller still owns both, apart";
            EXPECT_FALSE(dataModule().InTransaction());
        }
    }
}

TEST_P(DisciplineOperationsTest, TwoWorkstationsOnOneEntryNeverBothLand)
{
    // A second data module with its own in-memory settings, connected to the same backend, stands
    // in for another workstation. Its register is built without a kind table.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    auto reg = registre(Alice);
    TRegistreDiscipline elsewhere(other, Alice, nullptr, First(), Last());

    // Elsewhere the entry is marked done by a user.
    THoraireSanction* there = elsewhere.GetItem(0)->GetSanction()->GetHoraire(0);
    there->Realise = true;
    there->Controleur = QStringLiteral("DIRECTION");
    elsewhere.GetItem(0)->GetSanction()->AddHoraire(there);
    ASSERT_TRUE(elsewhere.Save());

    // Here the same entry, as read before, is postponed.
    THoraireSanction* here = reg->GetItem(0)->GetSanction()->GetHoraire(0);
    // Here the entry was read before the other save, so the postponement throws EConcurrentChange.
    // The stored row keeps the other side's done flag, controller and date, and the level stays 0.
    EXPECT_THROW(reg->Repporter(here, Day(12, 10, 2011), 0, 0), EConcurrentChange);
    EXPECT_EQ(horaireColumn(20, "REALISE").toString(), QStringLiteral("1"));
    EXPECT_EQ(horaireColumn(20, "CONTROLEUR").toString(), QStringLiteral("DIRECTION"));
    EXPECT_EQ(DateTimeFromSql(horaireColumn(20, "DATESANCTION")), Day(5, 10, 2011));
    EXPECT_EQ(agravLvl(), 0);
    // The register was read again in place: it shows the other's change.
    EXPECT_TRUE(here->Realise);
    EXPECT_EQ(here->DateSanction, Day(5, 10, 2011));
    EXPECT_EQ(reg->GetItem(0)->GetSanction()->AGRAV_LVL, 0);
    EXPECT_FALSE(reg->IsModified());
}

ORVO_INSTANTIATE_BACKENDS(DisciplineOperationsTest);

}  // namespace

}  // namespace DisciplineOperationsTestFile
