/*
 * Exercises what leaving the attribution wizard does. Finish writes the catalogues and grid lists,
 * completes existing report cards and broadcasts the year so the fixture's listener reads the
 * school again. Cancel, or deleting the window, drops every change, and the ribbon commands write
 * nothing. A duplicate stored from elsewhere refuses the whole save. Each test opens the wizard on
 * the fixture's school, changes something in memory, leaves through one of these exits, then
 * checks the wizard pointer, the broadcast count, the scripted dialogs and the database.
 */
#include "AttributionFixture.h"
#include "ScriptedDialogs.h"
#include "attribution/AttributionGrillePage.h"
#include "attribution/AttributionMatieresPage.h"
#include "attribution/AttributionProfsPage.h"
#include "attribution/FrmAttribution.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/MatiereClasseProfs.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/HyperGrid.h"
#include "widgets/WizardFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace AttributionFinishTestFile {

using namespace Qt::StringLiterals;

using namespace AttributionSchool;

namespace {

class AttributionFinishTest : public AttributionTest {
protected:
    TGrilleClasse* grille2A() { return ecole().FindGrille(u"2A"_s, u"GEN"_s); }
    // Latin given to 2A on the wizard's list, as page 3 would.
    void addLatinTo2A()
    {
        // Appends Latin straight to the wizard's in-memory list for 2A/GEN, so nothing reaches
        // MATIERES_CLASSES until Finish; latinRows2A() reads 1 after a save and 0 otherwise.
        TMatieresClasse& list = wizard->MatieresOf(grille2A());
        auto* latin = new TMatiereClasse(list);
        latin->Matiere = AllMatieres->FindById(MLatin);
        latin->POS = 9;
        list.Add(latin);
    }
    // Adds a subject named chimie through the first page's form; it lives only in the wizard's
    // catalogue until Finish, which the MATIERES counts on 'chimie' check.
    void addChimie()
    {
        wizard->wpMatiere->edLibelleOfficiel->setText(u"chimie"_s);
        wizard->wpMatiere->btnAjoutMatiere->click();
    }
    int latinRows2A()
    {
        return count(u"SELECT COUNT(*) FROM MATIERES_CLASSES WHERE CODEETUDE = '2A' AND MATIEREID = ?"_s,
            {int(MLatin)});
    }
    int cardRows(int eleveId, int matiereClasseId)
    {
        return count(u"SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND MATIEREID = ?"_s,
            {CardId(db(), eleveId), matiereClasseId});
    }
    // Makes the database abort every insert into BULLETIN_ELEVE_MATIERE for one card, so
    // completing that card fails while other writes go through. SQLite takes the condition and the
    // RAISE in the trigger itself; PostgreSQL needs a trigger function first, then a row-level
    // trigger with the condition in parentheses.
    void refuseRowsOfCard(int bulletinId)
    {
        if (GetParam() == DatabaseBackend::SQLite) {
            exec(
                u"CREATE TRIGGER REFUSE_ROW BEFORE INSERT ON BULLETIN_ELEVE_MATIERE WHEN NEW.BULLETINID = %1 "
                "BEGIN SELECT RAISE(ABORT, 'refus'); END"_s.arg(bulletinId));
        } else {
            exec(u"CREATE FUNCTION REFUSE_ROW() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refus'; END $$ "
                 "LANGUAGE plpgsql"_s);
            exec(u"CREATE TRIGGER REFUSE_ROW BEFORE INSERT ON BULLETIN_ELEVE_MATIERE FOR EACH ROW WHEN "
                 "(NEW.BULLETINID = %1) EXECUTE FUNCTION REFUSE_ROW()"_s.arg(bulletinId));
        }
    }
};

TEST_P(AttributionFinishTest, FinishWritesEverythingCompletesTheCardsAndRereadsTheSchool)
{
    makeCard(Alice);
    openWizard();
    addLatinTo2A();
    // A split teacher's group of pupils is saved with the grid's list.
    TMatiereClasse* francais = wizard->MatieresOf(grille2A()).FindById(Francais);
    francais->GetProfesseurs()->FindByProfesseurId(Novak)->GetEleves()->AddEleve(Alice);
    finish();
    // Finish closed the wizard and broadcast the year once, which replaced CurrentEcole with the
    // listener's reread school.
    EXPECT_EQ(wizard, nullptr);
    EXPECT_EQ(m_yearBroadcasts, 1);
    // Emma has no card: passed over without a word.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(latinRows2A(), 1);
    // The Latin row's id is read back because it is only allocated when the save runs.
    const int latin = Scalar(db(),
        u"SELECT MATIERESCLASSEID FROM MATIERES_CLASSES WHERE CODEETUDE = '2A' AND MATIEREID = ?"_s,
        {int(MLatin)})
                          .toInt();
    EXPECT_EQ(cardRows(Alice, latin), 2);  // one row per period
    EXPECT_EQ(CardCount(db(), Emma), 0);
    // MATIERESCLASSESPROF_ID 1 is Novak's Français row inserted by the fixture, so one row here
    // means Alice's place in that group was stored.
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS_ELEVES WHERE MATIERESCLASSESPROF_ID = 1 AND "
              "ELEVE_ID = ?"_s,
            {int(Alice)}),
        1);
    // The displayed school was read again and sees the new subject.
    ASSERT_EQ(CurrentEcole, m_reread.get());
    TMatieresClasse* reread = CurrentEcole->FindGrille(u"2A"_s, u"GEN"_s)->MatieresClasse();
    bool found = false;
    // The new Latin must appear in the reread list as a top-level subject, with no Parent.
    for (int i = 0; i < reread->Total(); ++i)
        found = found || (reread->GetItem(i)->Matiere->Id == MLatin && !reread->GetItem(i)->Parent);
    EXPECT_TRUE(found);
}

TEST_P(AttributionFinishTest, APupilWhoseCardCannotBeCompletedIsNamed)
{
    makeCard(Alice);
    makeCard(Emma);
    // Only Emma's card refuses rows; Alice's card is completed as usual.
    refuseRowsOfCard(CardId(db(), Emma));
    openWizard();
    addLatinTo2A();
    finish();
    EXPECT_EQ(wizard, nullptr);
    // The failure is reported in one message naming the pupil, yet the wizard still closes and the
    // Latin grid row stays stored: the refused card does not undo the rest of the save.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        u"Les bulletins des élèves suivants n'ont pas pu être complétés :\nMARTIN Emma"_s);
    EXPECT_EQ(latinRows2A(), 1);
}

TEST_P(AttributionFinishTest, CancelDropsEveryChangeAndRereadsTheSchool)
{
    openWizard();
    addChimie();
    // Page 1 holds the teachers; selecting Simon's row and saving the edit renames him in the
    // shared AllProfesseurs catalogue, which the ASSERT confirms before the cancel.
    goToPage(1);
    TAttributionProfsPage* profs = wizard->wpProfs;
    for (int row = 0; row < profs->grdProfs->rowCount(); ++row) {
        if (profs->RowProfesseur(row)->Id == Simon)
            profs->grdProfsClick(row);
    }
    profs->edNom->setText(u"SIMONS"_s);
    profs->Button2->click();
    ASSERT_EQ(AllProfesseurs->FindById(Simon)->NOM, u"SIMONS"_s);
    addLatinTo2A();
    wizard->wmWizard1->Button(TWizardButton::Cancel)->click();
    // Runs deferred deletions so the wizard closed by Cancel is destroyed and the QPointer reads
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizard, nullptr);
    // Cancel broadcasts the year once too, and the catalogues return to their stored state: Chimie
    // gone, Simon renamed back, neither marked modified, nothing written.
    EXPECT_EQ(m_yearBroadcasts, 1);
    EXPECT_EQ(AllMatieres->FindByName(u"Chimie"_s, nullptr), nullptr);
    EXPECT_EQ(AllProfesseurs->FindById(Simon)->NOM, u"SIMON"_s);
    EXPECT_FALSE(AllMatieres->IsModified());
    EXPECT_FALSE(AllProfesseurs->IsModified());
    EXPECT_EQ(latinRows2A(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES WHERE LIBELLE_OFFICIEL = 'chimie'"_s), 0);
}

TEST_P(AttributionFinishTest, ClosingThePageOtherwiseDropsTheChangesToo)
{
    openWizard();
    addChimie();
    wizard->wpMatiere->TabSet1Click(0);
    // Deleting the window directly, without Cancel, must still roll the catalogue back.
    delete wizard.data();
    EXPECT_EQ(AllMatieres->FindByName(u"Chimie"_s, nullptr), nullptr);
    EXPECT_FALSE(AllMatieres->IsModified());
}

TEST_P(AttributionFinishTest, TheRibbonCommandsWriteNothing)
{
    openWizard();
    addChimie();
    addLatinTo2A();
    // Each ribbon command is answered by the wizard yet neither saves nor closes it: the wizard
    // stays open, nothing reaches the database and the catalogue is still marked modified.
    for (int command : {WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE}) {
        EXPECT_TRUE(wizard->Answers(command));
        wizard->Dispatch(command);
    }
    EXPECT_NE(wizard, nullptr);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES WHERE LIBELLE_OFFICIEL = 'chimie'"_s), 0);
    EXPECT_EQ(latinRows2A(), 0);
    EXPECT_TRUE(AllMatieres->IsModified());
}

// Another workstation stored a subject of the same name, or gave the grid
// the same subject, since the wizard read them: the whole save is refused,
// the wizard stays open on its changes.
TEST_P(AttributionFinishTest, ADuplicateStoredElsewhereRefusesTheWholeSave)
{
    struct Case {
        const char16_t* elsewhere;
        const char16_t* message;
    };
    // The cases are a subject 'Chimie' under another id, Latin (MATIEREID 7) given to 2A/GEN for
    // the year, and a teacher 'vert' 'léa' that counts as the same name as the typed VERT Léa
    // despite the case.
    const Case cases[] = {
        {u"INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, TYPE_SOUSMATIERE) "
         "VALUES (200, 'Chimie', '0', '', '0')",
            u"Une matière avec un nom identique existe déjà dans le système"},
        {u"INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
         "TYPE_MATIERE, TYPE_DIVISION, POS) VALUES (201, 7, '2A', 'GEN', 2012, 0, 0, 9)",
            u"La matiere est déjà attribuée"},
        {u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (202, 'vert', 'léa')",
            u"Un professeur avec un nom identique existe déjà dans le système"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        m_dialogs.clear();
        openWizard();
        addChimie();
        addLatinTo2A();
        wizard->wpProfs->edNom->setText(u"VERT"_s);
        wizard->wpProfs->edPrenom->setText(u"Léa"_s);
        wizard->wpProfs->btnAjourProf->click();
        // The conflicting row is written after the wizard has read the database and made its own
        // changes.
        exec(QString::fromUtf16(c.elsewhere));
        finish();
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->wmWizard1->ActivePage(), wizard->wpend);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, QString::fromUtf16(c.message));
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES WHERE LIBELLE_OFFICIEL = 'chimie'"_s), 0);
        // The fixture starts the MATIERES_CLASSES counter at 100, so zero rows in this range means
        // no grid row of the refused save was kept.
        EXPECT_EQ(
            count(u"SELECT COUNT(*) FROM MATIERES_CLASSES WHERE MATIERESCLASSEID BETWEEN 100 AND 199"_s), 0);
        EXPECT_EQ(m_yearBroadcasts, 0);
        // Removes the conflicting rows, cancels and reloads the school so the next case starts
        // from the fixture's state again.
        exec(u"DELETE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 201"_s);
        exec(u"DELETE FROM MATIERES WHERE MATIEREID = 200"_s);
        exec(u"DELETE FROM PROFESSEUR WHERE PROFESSEUR_ID = 202"_s);
        wizard->wmWizard1->Button(TWizardButton::Cancel)->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_yearBroadcasts = 0;
        reloadSchool();
    }
}

ORVO_INSTANTIATE_BACKENDS(AttributionFinishTest);

}  // namespace

}  // namespace AttributionFinishTestFile
