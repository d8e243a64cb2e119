// Saved designs of the user reports: a report and its columns, resolved
// against the catalogue, saved and deleted all or nothing.
#include "model/Repports.h"

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "model/CodesDocuments.h"
#include "model/ReportConditions.h"

#include <gtest/gtest.h>

namespace RepportsTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

// Each TRepports is built on the catalogue made here. A report's group and each column's Code are
// pointers into that catalogue, so the tests compare them against catalogue->FindById.
class RepportsTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // When the base setup skipped or failed, no catalogue is built, and the test body does not
        // run against a missing database.
        if (IsSkipped() || HasFatalFailure())
            return;
        catalogue = std::make_unique<TCodesDocuments>(dataModule(), 2);
    }

    void TearDown() override
    {
        // The catalogue is released first, before the base fixture's own teardown.
        catalogue.reset();
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }
    // The table name is joined into the SQL text, so only fixed table names are passed.
    int count(const QString& table) { return Scalar(db(), u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    // Builds a column that is in no list yet. The caller hands it to Items().Add and never deletes
    // it itself. Code is whatever FindById returns for the id.
    TRepportItem* column(int codeId, const QString& titre, int position, int longueur, int indexPos)
    {
        auto* item = new TRepportItem;
        item->Code = catalogue->FindById(codeId);
        item->Titre = titre;
        item->Position = position;
        item->Longueur = longueur;
        item->IndexPos = indexPos;
        return item;
    }

    // A report of three columns, stored.
    TRepport* storeClasseList(TRepports& repports)
    {
        // The report is added to the list before its columns, then everything is saved at once.
        // For the column ids 80, 17 and 92 this gives IndexPos 0, 2 and 1, and the last title is
        // empty. The report returned still belongs to the list.
        auto* repport = new TRepport(dataModule());
        repport->Nom = u"Liste des classes"_s;
        repports.Add(repport);
        repport->Items().Add(column(80, u"N°"_s, 0, 4, 0));
        repport->Items().Add(column(17, u"Nom"_s, 1, 20, 2));
        repport->Items().Add(column(92, QString(), 2, 8, 1));
        repports.Save();
        return repport;
    }

    std::unique_ptr<TCodesDocuments> catalogue;
};

TEST_P(RepportsTest, ADesignSavesAndReadsBackWhole)
{
    // The values hold a comma, double quotes, an apostrophe, and blanks at both ends, to show how
    // the condition text quotes each one.
    const QStringList prenoms{u"Zoé"_s, u"Dupont, fils"_s, u"O'Brien \"Jr\""_s, u" à l'école "_s};
    {
        // This scope ends before the reload, so the list that saved is gone and the values checked
        // afterwards come from the database.
        TRepports repports(dataModule(), *catalogue);
        ASSERT_EQ(repports.Total(), 0);
        // A report that was never saved has state osNew and Id -1 until it is saved.
        auto* repport = new TRepport(dataModule());
        EXPECT_EQ(repport->State(), osNew);
        EXPECT_EQ(repport->Id, -1);
        repport->Nom = u"Élèves « à part »"_s;
        repport->Groupe = catalogue->FindById(92);
        repport->TotalParGroupe = true;
        repport->GroupeParPage = true;
        repport->Orientation = 2;
        repports.Add(repport);
        TRepportItem* nom = column(17, u" "_s, 1, 22, 2);
        nom->Operateur1 = u"<>"_s;
        nom->Condition1 = u"O'Brien"_s;
        nom->Operateur2 = u">="_s;
        nom->Condition2 = u"D"_s;
        TRepportItem* prenom = column(18, u"Prénom"_s, 0, 20, 0);
        prenom->Operateur1 = u"in"_s;
        prenom->Condition1 = ConditionText(u"in"_s, prenoms);
        repport->Items().Add(nom);
        repport->Items().Add(prenom);
        // The report is added a second time, after its columns. The reload still finds a single
        // report.
        repports.Add(repport);
        ASSERT_TRUE(repports.Save());
        // The save gives the report a positive Id and sets the report and each saved column back
        // to osNoChange.
        EXPECT_GT(repport->Id, 0);
        EXPECT_EQ(repport->State(), osNoChange);
        EXPECT_EQ(nom->State(), osNoChange);
    }
    // The stored form of a value holding ",".
    EXPECT_EQ(Scalar(db(), u"SELECT CONDITION1 FROM REPPORT_ITEM WHERE CODE_DOCUMENT = 18"_s).toString(),
        u"Zoé,\"Dupont, fils\",O'Brien \"Jr\", à l'école "_s);

    // A list read afresh from the database, which should hold only what the save wrote.
    TRepports repports(dataModule(), *catalogue);
    ASSERT_EQ(repports.Total(), 1);
    TRepport* repport = repports.GetItem(0);
    EXPECT_EQ(repport->Nom, u"Élèves « à part »"_s);
    EXPECT_EQ(repport->Groupe, catalogue->FindById(92));
    EXPECT_TRUE(repport->TotalParGroupe);
    EXPECT_TRUE(repport->GroupeParPage);
    EXPECT_EQ(repport->Orientation, 2);
    // A loaded report points back to the list that loaded it, and each of its columns points back
    // to the report.
    EXPECT_EQ(repport->Owner, &repports);
    ASSERT_EQ(repport->Items().Total(), 2);
    const TRepportItem* nom = repport->Items().FindByCode(catalogue->FindById(17));
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->Parent, repport);
    EXPECT_EQ(nom->Titre, u" "_s);
    EXPECT_EQ(nom->Operateur1, u"<>"_s);
    EXPECT_EQ(nom->Condition1, u"O'Brien"_s);
    EXPECT_EQ(nom->Operateur2, u">="_s);
    EXPECT_EQ(nom->Condition2, u"D"_s);
    EXPECT_EQ(nom->Position, 1);
    EXPECT_EQ(nom->Longueur, 22);
    EXPECT_EQ(nom->IndexPos, 2);
    const TRepportItem* prenom = repport->Items().FindByCode(catalogue->FindById(18));
    ASSERT_NE(prenom, nullptr);
    EXPECT_EQ(prenom->Titre, u"Prénom"_s);
    // The values come back split on the commas outside quotes, with the quotes removed. The blanks
    // around " à l'école " are stored, but ConditionValues returns the value trimmed.
    EXPECT_EQ(ConditionValues(prenom->Operateur1, prenom->Condition1),
        (QStringList{u"Zoé"_s, u"Dupont, fils"_s, u"O'Brien \"Jr\""_s, u"à l'école"_s}));
    EXPECT_TRUE(prenom->Operateur2.isEmpty());
    EXPECT_EQ(prenom->IndexPos, 0);
    // The group field 92 is not among the columns, since only codes 17 and 18 were added.
    EXPECT_EQ(repport->Items().FindByCode(catalogue->FindById(92)), nullptr);
}

TEST_P(RepportsTest, OrientationReadsBackAsStored)
{
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        // Clearing the table on each pass leaves a single row, for both Total and the unfiltered
        // SELECT.
        Exec(db(), u"DELETE FROM REPPORT"_s);
        {
            TRepports repports(dataModule(), *catalogue);
            auto* repport = new TRepport(dataModule());
            repport->Nom = u"Orientation"_s;
            repport->Orientation = orientation;
            repports.Add(repport);
            repports.Save();
        }
        TRepports repports(dataModule(), *catalogue);
        ASSERT_EQ(repports.Total(), 1);
        EXPECT_EQ(repports.GetItem(0)->Orientation, orientation);
        EXPECT_EQ(Scalar(db(), u"SELECT ORIENTATION_PAPIER FROM REPPORT"_s).toInt(), orientation);
    }
}

TEST_P(RepportsTest, ABlankNameIsRefusedAndNothingSaved)
{
    TRepports repports(dataModule(), *catalogue);
    for (const QString& nom : {QString(), u"   "_s}) {
        // Add refuses the report, so the unique_ptr still owns it and frees it.
        auto repport = std::make_unique<TRepport>(dataModule());
        repport->Nom = nom;
        try {
            repports.Add(repport.get());
            FAIL() << "a blank name was taken";
        } catch (const ERepportError& e) {
            EXPECT_EQ(e.message(), u"Un nom est obligatoire pour ce rapport"_s);
        }
    }
    // A refused Add leaves the list empty, and the Save after it writes no report.
    EXPECT_EQ(repports.Total(), 0);
    repports.Save();
    EXPECT_EQ(count(u"REPPORT"_s), 0);
}

TEST_P(RepportsTest, AGroupSetThenRemovedIsStoredAsNone)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    repport->Groupe = catalogue->FindById(92);
    // After a change the report is added again, so that the next Save writes it.
    repports.Add(repport);
    repports.Save();
    EXPECT_EQ(Scalar(db(), u"SELECT GROUPE_ID FROM REPPORT"_s).toInt(), 92);
    repport->Groupe = nullptr;
    repports.Add(repport);
    repports.Save();
    // Once the group is cleared, GROUPE_ID is stored as NULL, and a report read back has a null
    // Groupe.
    EXPECT_TRUE(Scalar(db(), u"SELECT GROUPE_ID FROM REPPORT"_s).isNull());
    TRepports reloaded(dataModule(), *catalogue);
    EXPECT_EQ(reloaded.GetItem(0)->Groupe, nullptr);
}

TEST_P(RepportsTest, AnUntickedColumnIsDeletedAtTheSave)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    ASSERT_EQ(count(u"REPPORT_ITEM"_s), 3);
    TRepportItem* nom = repport->Items().FindByCode(catalogue->FindById(17));
    // Delete takes the column out of the list at once. Its row is removed only at the Save.
    repport->Items().Delete(nom);
    EXPECT_EQ(repport->Items().FindByCode(catalogue->FindById(17)), nullptr);
    // A column added and taken out before any save is never written.
    TRepportItem* sexe = column(16, QString(), 3, 5, 0);
    repport->Items().Add(sexe);
    repport->Items().Delete(sexe);
    repports.Save();
    // Of the three stored columns, 17 is removed and 16 was never written, so two rows remain.
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 2);
    EXPECT_EQ(
        Scalar(db(), u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE CODE_DOCUMENT IN (16, 17)"_s).toInt(), 0);
}

TEST_P(RepportsTest, DeletingRemovesTheColumnsThenTheReport)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* withColumns = storeClasseList(repports);
    auto* empty = new TRepport(dataModule());
    empty->Nom = u"Sans colonnes"_s;
    repports.Add(empty);
    repports.Save();
    ASSERT_EQ(count(u"REPPORT"_s), 2);

    // Both deletions take effect in the list at once, whether the report has columns or not.
    repports.Delete(withColumns);
    repports.Delete(empty);
    EXPECT_EQ(repports.Total(), 0);
    // Nothing is written before the save.
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 3);
    // The save removes the columns as well as the report, so both tables end empty.
    repports.Save();
    EXPECT_EQ(count(u"REPPORT"_s), 0);
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 0);

    // A report never stored is only dropped.
    auto* unsaved = new TRepport(dataModule());
    unsaved->Nom = u"Brouillon"_s;
    repports.Add(unsaved);
    // A report that was never stored has no row, so deleting it only takes it out of the list.
    repports.Delete(unsaved);
    EXPECT_EQ(repports.Total(), 0);
    repports.Save();
    EXPECT_EQ(count(u"REPPORT"_s), 0);
}

TEST_P(RepportsTest, ADeletionThatFailsLeavesTheColumnsStored)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    // Renamed on another workstation: the report's row no longer holds what
    // was read of it.
    Exec(db(), u"UPDATE REPPORT SET NOM = ? WHERE REPPORT_ID = ?"_s, {u"Renommé ailleurs"_s, repport->Id});
    repports.Delete(repport);
    try {
        repports.Save();
        FAIL() << "the deletion overwrote a change made elsewhere";
    } catch (const EConcurrentChange& e) {
        EXPECT_EQ(e.message(), EConcurrentChange::Message());
    }
    // After the refusal, both the report and its three columns are still in the database.
    EXPECT_EQ(count(u"REPPORT"_s), 1);
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 3) << "the columns went without their report";
    // Read again in place: the other workstation's name.
    TRepports reloaded(dataModule(), *catalogue);
    EXPECT_EQ(reloaded.GetItem(0)->Nom, u"Renommé ailleurs"_s);
    EXPECT_EQ(reloaded.GetItem(0)->Items().Total(), 3);
}

TEST_P(RepportsTest, TwoColumnsForOneFieldSaveNothing)
{
    TRepports repports(dataModule(), *catalogue);
    auto* repport = new TRepport(dataModule());
    repport->Nom = u"Doublon"_s;
    repports.Add(repport);
    repport->Items().Add(column(17, u"Nom"_s, 0, 20, 0));
    // A second column on field 17 makes the Save fail with EDistributor.
    repport->Items().Add(column(17, u"Encore le nom"_s, 1, 20, 0));
    EXPECT_THROW(repports.Save(), EDistributor);
    // Nothing is written, so report and columns are saved all or nothing, and the report stays
    // osNew.
    EXPECT_EQ(count(u"REPPORT"_s), 0);
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 0);
    EXPECT_EQ(repport->State(), osNew);
}

TEST_P(RepportsTest, AReportChangedElsewhereIsReadAgainInPlace)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    Exec(db(), u"UPDATE REPPORT SET NOM = ? WHERE REPPORT_ID = ?"_s, {u"Changé ailleurs"_s, repport->Id});
    repport->Nom = u"Changé ici"_s;
    repport->Orientation = 2;
    repports.Add(repport);
    TRepportItem* nom = repport->Items().FindByCode(catalogue->FindById(17));
    nom->Titre = u"Élève"_s;
    repport->Items().Add(nom);
    // The Save is refused because of the name changed elsewhere. The list keeps the same object,
    // now holding the stored values.
    EXPECT_THROW(repports.Save(), EConcurrentChange);
    EXPECT_EQ(repports.GetItem(0), repport) << "the same object, read again";
    EXPECT_EQ(repport->Nom, u"Changé ailleurs"_s);
    // The column title changed in the same refused save was not written either.
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE TITRE = 'Élève'"_s).toInt(), 0);
}

// A save refused by a change made elsewhere: the report and its columns are
// read again as stored, every change of the refused save dropped, and
// saving again writes nothing over the other workstation's rows.
TEST_P(RepportsTest, ReadingAgainDropsTheRefusedChangesOfTheReportAndItsColumns)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    Exec(db(), u"UPDATE REPPORT SET NOM = ?, ORIENTATION_PAPIER = 2 WHERE REPPORT_ID = ?"_s,
        {u"Changé ailleurs"_s, repport->Id});
    Exec(db(), u"UPDATE REPPORT_ITEM SET TITRE = ?, LONGUEUR = 12 WHERE CODE_DOCUMENT = 17"_s, {u"Élève"_s});
    repport->Nom = u"Changé ici"_s;
    repports.Add(repport);
    TRepportItems& items = repport->Items();
    TRepportItem* nom = items.FindByCode(catalogue->FindById(17));
    nom->Titre = u"Nom ici"_s;
    items.Add(nom);
    // The changes of the refused save are: the report renamed, column 17 retitled, column 80
    // deleted and column 18 added.
    items.Delete(items.FindByCode(catalogue->FindById(80)));
    items.Add(column(18, u"Prénom"_s, 3, 20, 0));
    EXPECT_THROW(repports.Save(), EConcurrentChange);

    // ReadAgain returns true while the report is still stored, and reloads it into the same
    // object.
    ASSERT_TRUE(repports.ReadAgain(repport));
    EXPECT_EQ(repports.GetItem(0), repport);
    EXPECT_EQ(repport->Nom, u"Changé ailleurs"_s);
    EXPECT_EQ(repport->Orientation, 2);
    QList<int> codes;
    for (int i = 0; i < items.Total(); ++i)
        codes.append(items.GetItem(i)->Code->Id);
    // Column 80 is back and column 18 is gone. The columns follow the stored key order, not the
    // order of the edits.
    EXPECT_EQ(codes, QList<int>({80, 17, 92}));
    EXPECT_EQ(nom->Titre, u"Élève"_s);
    EXPECT_EQ(nom->Longueur, 12);
    // After reading again nothing is pending, so the following Save writes nothing over the other
    // workstation's values.
    EXPECT_FALSE(repports.IsModified());
    EXPECT_FALSE(items.IsModified());

    repports.Save();
    EXPECT_EQ(Scalar(db(), u"SELECT NOM FROM REPPORT"_s).toString(), u"Changé ailleurs"_s);
    EXPECT_EQ(
        Scalar(db(), u"SELECT TITRE FROM REPPORT_ITEM WHERE CODE_DOCUMENT = 17"_s).toString(), u"Élève"_s);
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 3);

    // Deleted elsewhere: out of the list.
    Exec(db(), u"DELETE FROM REPPORT_ITEM"_s);
    Exec(db(), u"DELETE FROM REPPORT"_s);
    // Once the rows have been deleted elsewhere, ReadAgain returns false and drops the report from
    // the list.
    EXPECT_FALSE(repports.ReadAgain(repport));
    EXPECT_EQ(repports.Total(), 0);
}

TEST_P(RepportsTest, DeletingAReportAlreadyGoneCountsAsDone)
{
    TRepports repports(dataModule(), *catalogue);
    TRepport* repport = storeClasseList(repports);
    Exec(db(), u"DELETE FROM REPPORT_ITEM"_s);
    Exec(db(), u"DELETE FROM REPPORT"_s);
    repports.Delete(repport);
    // The report's rows are already gone, so deleting it saves without error and leaves the list
    // empty.
    EXPECT_NO_THROW(repports.Save());
    EXPECT_EQ(repports.Total(), 0);
}

TEST_P(RepportsTest, AColumnOrGroupOutOfTheCatalogueIsLeftOut)
{
    // 306 is a field of the templates only.
    Exec(db(),
        u"INSERT INTO REPPORT (REPPORT_ID, NOM, GROUPE_ID, FLG_PRINT_TOTAL_GRP, FLG_PRINT_GRP_PAGE, "
        "ORIENTATION_PAPIER) VALUES (7, 'Ancien', 306, 1, 0, 1)"_s);
    Exec(db(),
        u"INSERT INTO REPPORT_ITEM (REPPORT_ITEM_ID, PARENT_REPPORT_ID, CODE_DOCUMENT, POSITION, LONGUEUR) "
        "VALUES (71, 7, 306, 0, 10), (72, 7, 17, 1, 20)"_s);
    TRepports repports(dataModule(), *catalogue);
    ASSERT_EQ(repports.Total(), 1);
    // The group read as 306 resolves to no catalogue entry, so it loads as null.
    EXPECT_EQ(repports.GetItem(0)->Groupe, nullptr);
    ASSERT_EQ(repports.GetItem(0)->Items().Total(), 1);
    EXPECT_EQ(repports.GetItem(0)->Items().GetItem(0)->Code->Id, 17);
    // Columns come in key order.
    Exec(db(),
        u"INSERT INTO REPPORT_ITEM (REPPORT_ITEM_ID, PARENT_REPPORT_ID, CODE_DOCUMENT, POSITION, LONGUEUR) "
        "VALUES (70, 7, 92, 2, 8)"_s);
    TRepports again(dataModule(), *catalogue);
    EXPECT_EQ(again.GetItem(0)->Items().GetItem(0)->Code->Id, 92);
    EXPECT_EQ(again.GetItem(0)->Items().GetItem(1)->Code->Id, 17);
}

TEST_P(RepportsTest, ALongListOfValuesSaves)
{
    QStringList values;
    // Eighty values make a condition text longer than 250 characters, and the assert checks that
    // it is.
    for (int i = 0; i < 80; ++i)
        values.append(u"Valeur n°%1"_s.arg(i));
    const QString condition = ConditionText(u"in"_s, values);
    ASSERT_GT(condition.size(), 250);
    {
        TRepports repports(dataModule(), *catalogue);
        TRepport* repport = storeClasseList(repports);
        TRepportItem* nom = repport->Items().FindByCode(catalogue->FindById(17));
        nom->Operateur1 = u"in"_s;
        nom->Condition1 = condition;
        nom->Operateur2 = u"in"_s;
        nom->Condition2 = condition;
        // Both conditions hold the long text, and both must come back whole after the reload.
        repport->Items().Add(nom);
        repports.Save();
    }
    TRepports repports(dataModule(), *catalogue);
    const TRepportItem* nom = repports.GetItem(0)->Items().FindByCode(catalogue->FindById(17));
    EXPECT_EQ(nom->Condition1, condition);
    EXPECT_EQ(nom->Condition2, condition);
}

TEST_P(RepportsTest, TheReportNameAndTitleKeepTheirLengths)
{
    TRepports repports(dataModule(), *catalogue);
    auto* repport = new TRepport(dataModule());
    // A name of 51 characters is refused at the Save, while 50 is accepted.
    repport->Nom = QString(51, u'n');
    repports.Add(repport);
    EXPECT_THROW(repports.Save(), EIncorrectText);
    repport->Nom = QString(50, u'n');
    // With the name fixed, a column title of 31 characters is now what refuses the Save. No report
    // row is written while either text is too long.
    repport->Items().Add(column(17, QString(31, u't'), 0, 20, 0));
    EXPECT_THROW(repports.Save(), EIncorrectText);
    EXPECT_EQ(count(u"REPPORT"_s), 0);
    // At 30 characters the title fits, and the report saves with its one column.
    repport->Items().GetItem(0)->Titre = QString(30, u't');
    repports.Save();
    EXPECT_EQ(count(u"REPPORT_ITEM"_s), 1);
}

// Instantiates the parameterized tests of this fixture. Without it, none of the TEST_P cases run.
ORVO_INSTANTIATE_BACKENDS(RepportsTest);

}  // namespace

}  // namespace RepportsTestFile
