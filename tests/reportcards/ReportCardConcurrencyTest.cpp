// Two workstations on one report card: neither undoes the other's edit.
#include "MemorySettings.h"
#include "ReportCardPageDriver.h"
#include "model/BulletinEleve.h"
#include "model/Eleve.h"

#include <gtest/gtest.h>

namespace ReportCardConcurrencyTestFile {

namespace {

using namespace ReportCardSchool;

// Alice's card open on the page, and the same school on a second
// connection that stores its edits while the page shows the card.
class ReportCardConcurrencyTest : public ReportCardPageTest {
protected:
    // Math's period-1 grade is stored as "12" before the page opens, and the second school is
    // loaded afterwards, so both read the same row.
    void SetUp() override
    {
        ReportCardPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        build(1);
        makeCard(Alice);
        SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("12"));
        open(Alice);
        // The second school is built on this module, so the module is created first.
        m_otherModule = std::make_unique<TDataModule1>(m_otherSettings);
        m_otherModule->Connect(target());
        m_other = std::make_unique<TEcole>(*m_otherModule, Year2);
    }

    // The second school is released before the module it was built on, then the base fixture is
    // torn down.
    void TearDown() override
    {
        m_other.reset();
        m_otherModule.reset();
        ReportCardPageTest::TearDown();
    }

    // The second workstation grades the subject of the first period.
    void gradeElsewhere(int matiere, const QString& cote)
    {
        // Edits the second school's own copy of the card: its first period and the subject's row
        // by id. Add and Save then store that period's rows.
        TBulletinEleve* card = m_other->FindEleve(Alice)->Bulletin();
        TBulletinElevePeriode* periode = card->Periodes->GetItem(0);
        TBulletinEleveMatiere* row = periode->Matieres->FindById(matiere);
        row->SetCote(cote);
        periode->Matieres->Add(row);
        periode->Matieres->Save();
    }

    MemorySettings m_otherSettings;
    std::unique_ptr<TDataModule1> m_otherModule;
    std::unique_ptr<TEcole> m_other;
};

TEST_P(ReportCardConcurrencyTest, AnEditOfARowChangedElsewhereIsRefusedAndTheStoredValueShown)
{
    gradeElsewhere(Math, QStringLiteral("14"));
    const int col = column(QStringLiteral("COTATION_MATIERE"));
    const int row = rowOf(QStringLiteral("Math"));
    // The page still holds "12" for Math, so storing "9" is refused with one dialog. The row is
    // reread and shows the other workstation's "14".
    type(col, row, QStringLiteral("9"));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été "
                       "relues : vérifiez-les puis recommencez la modification."));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("14"));
    EXPECT_EQ(grid().Cell(col, row), QStringLiteral("14"));
    // Read again, the row takes the next edit.
    m_dialogs.clear();
    // After the reread, the same edit is stored.
    type(col, row, QStringLiteral("9"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("9"));
}

TEST_P(ReportCardConcurrencyTest, EditsOfTwoRowsOfOneCardAreBothKept)
{
    // The conflict check is per row: French changed elsewhere does not block the Math edit, and
    // both values end up stored.
    gradeElsewhere(Francais, QStringLiteral("11"));
    type(column(QStringLiteral("COTATION_MATIERE")), rowOf(QStringLiteral("Math")), QStringLiteral("9"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("9"));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Francais, "COTE").toString(), QStringLiteral("11"));
}

ORVO_INSTANTIATE_BACKENDS(ReportCardConcurrencyTest);

}  // namespace

}  // namespace ReportCardConcurrencyTestFile
