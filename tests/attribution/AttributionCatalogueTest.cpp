/*
 * Drives the subject and teacher pages of the attribution wizard through the AttributionTest
 * fixture: listing subjects by tab, adding and modifying with refusal of blank and duplicate
 * names, deleting according to where a subject or teacher is used, and storing teachers' passwords
 * hashed. Each test opens the wizard, acts through widgets or by calling the pages' click slots
 * with a grid row, checks the in-memory catalogues AllMatieres and AllProfesseurs and the scripted
 * dialogs, and ends with finish before checking the tables when storage matters. The helpers find
 * grid rows by the text of column 0.
 */
#include "AttributionFixture.h"
#include "ScriptedDialogs.h"
#include "attribution/AttributionMatieresPage.h"
#include "attribution/AttributionProfsPage.h"
#include "attribution/FrmAttribution.h"
#include "core/PasswordHash.h"
#include "model/Classe.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/WizardFrame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace AttributionCatalogueTestFile {

using namespace Qt::StringLiterals;

using namespace AttributionSchool;

namespace {

class AttributionCatalogueTest : public AttributionTest {
protected:
    // Returns the first row whose column-0 item has exactly this text, skipping rows without an
    // item; -1 when none matches.
    int rowOf(QTableWidget* grid, const QString& text)
    {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 0) && grid->item(row, 0)->text() == text)
                return row;
        }
        return -1;
    }
    QStringList texts(QTableWidget* grid)
    {
        QStringList result;
        for (int row = 0; row < grid->rowCount(); ++row)
            result << (grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
        return result;
    }
    void clickMatiere(const QString& name)
    {
        TAttributionMatieresPage* page = wizard->wpMatiere;
        const int row = rowOf(page->grdMatieres, name);
        // The assert leaves only this helper, so the calling test goes on; the failure is still
        // reported with the name.
        ASSERT_GE(row, 0) << name.toStdString();
        page->grdMatieresClick(row);
    }
    void clickProf(const QString& name)
    {
        TAttributionProfsPage* page = wizard->wpProfs;
        const int row = rowOf(page->grdProfs, name);
        ASSERT_GE(row, 0) << name.toStdString();
        page->grdProfsClick(row);
    }
};

TEST_P(AttributionCatalogueTest, TabsListTheirSubjectsAndShowTheirFields)
{
    openWizard();
    TAttributionMatieresPage* page = wizard->wpMatiere;
    EXPECT_EQ(wizard->wmWizard1->ActivePage(), page);
    EXPECT_EQ(page->TabSet1->tabText(0), u"Cours Généraux "_s);
    EXPECT_EQ(texts(page->grdMatieres),
        QStringList({u"Education physique"_s, u"Français"_s, u"Géographie"_s, u"Histoire"_s,
            u"Langue moderne 1"_s, u"Latin"_s, u"Math"_s, u"Religion"_s, u"Savoir-être"_s}));
    // isVisibleTo checks visibility relative to the page, so it works whatever the window's own
    // state. Tab 0 shows the category combo and hides the link code; category index 2 also shows
    // the sub-subject type.
    EXPECT_TRUE(page->cmbCategorieMatiere->isVisibleTo(page));
    EXPECT_FALSE(page->edCodeLien->isVisibleTo(page));
    page->cmbCategorieMatiere->setCurrentIndex(2);
    EXPECT_TRUE(page->cmbTypeSousMatiere->isVisibleTo(page));

    // A real mouse click on tab 1's rectangle: its courses hide the category and sub-subject
    // fields and show the link code.
    QTest::mouseClick(page->TabSet1, Qt::LeftButton, {}, page->TabSet1->tabRect(1).center());
    EXPECT_EQ(texts(page->grdMatieres),
        QStringList(
            {u"Morale"_s, u"Religion catholique"_s, u"Religion islamique"_s, u"Religion protestante"_s}));
    EXPECT_FALSE(page->cmbCategorieMatiere->isVisibleTo(page));
    EXPECT_TRUE(page->edCodeLien->isVisibleTo(page));
    EXPECT_FALSE(page->cmbTypeSousMatiere->isVisibleTo(page));
    // Tab 2 is reached by calling the slot directly.
    page->TabSet1Click(2);
    EXPECT_EQ(texts(page->grdMatieres), QStringList({u"Anglais"_s, u"Néerlandais"_s}));

    // A language course added on its tab is a language with its code.
    page->edLibelleOfficiel->setText(u"Allemand"_s);
    page->edCodeLien->setText(u"DE"_s);
    page->btnAjoutMatiere->click();
    const TMatiere* allemand = AllMatieres->FindByName(u"Allemand"_s, nullptr);
    ASSERT_NE(allemand, nullptr);
    // Added on the language tab, the subject gets TYPE_MATIERE 2 and the typed code, is sorted
    // into the list and becomes the current row (row 0 here).
    EXPECT_EQ(allemand->TYPE_MATIERE, 2);
    EXPECT_EQ(allemand->CODE_LIEN, u"DE"_s);
    EXPECT_EQ(texts(page->grdMatieres), QStringList({u"Allemand"_s, u"Anglais"_s, u"Néerlandais"_s}));
    EXPECT_EQ(page->grdMatieres->currentRow(), 0);
}

TEST_P(AttributionCatalogueTest, AddAndModifyRefuseDuplicatesAndBlankNames)
{
    openWizard();
    TAttributionMatieresPage* page = wizard->wpMatiere;
    const int total = AllMatieres->Total();
    // Spaces only: nothing is added, and no message is checked.
    page->edLibelleOfficiel->setText(u"   "_s);
    page->btnAjoutMatiere->click();
    EXPECT_EQ(AllMatieres->Total(), total);

    // Surrounding spaces and case are ignored, so " math " matches the listed Math and is refused
    // with the duplicate message.
    page->edLibelleOfficiel->setText(u" math "_s);
    page->btnAjoutMatiere->click();
    EXPECT_EQ(AllMatieres->Total(), total);
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.last().text, u"Une matière avec un nom identique existe déjà dans le système"_s);

    m_dialogs.clear();
    clickMatiere(u"Latin"_s);
    EXPECT_EQ(page->edLibelleOfficiel->text(), u"Latin"_s);
    // Renaming Latin to an existing name in another case is refused with a plain message and
    // leaves the subject unchanged and not marked modified.
    page->edLibelleOfficiel->setText(u"MATH"_s);
    page->btnModifieMatiere->click();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(m_dialogs.last().text, u"Une matière avec un nom identique existe déjà dans le système"_s);
    EXPECT_EQ(AllMatieres->FindById(MLatin)->LIBELLE_OFFICIEL, u"Latin"_s);
    EXPECT_EQ(AllMatieres->FindById(MLatin)->State(), osNoChange);

    page->edLibelleOfficiel->setText(u"Latin ancien"_s);
    page->btnModifieMatiere->click();
    EXPECT_EQ(AllMatieres->FindById(MLatin)->LIBELLE_OFFICIEL, u"Latin ancien"_s);
    EXPECT_GE(rowOf(page->grdMatieres, u"Latin ancien"_s), 0);
    // An accepted change renames the subject in the grid and clears the name field.
    EXPECT_TRUE(page->edLibelleOfficiel->text().isEmpty());
}

// Deleting a subject, by where it is used.
TEST_P(AttributionCatalogueTest, DeletingASubjectFollowsItsUses)
{
    struct Case {
        const char16_t* name;
        int tab;
        int id;
        bool refused;
    };
    // A subject used at the top level of a grid, this year or in another year only, is refused; a
    // course used only this year is deleted with its grid entry; an unused one is deleted.
    const Case cases[] = {
        {u"Math", 0, MMath, true},                        // top level this year
        {u"Histoire", 0, MHistoire, true},                // another year only
        {u"Religion catholique", 1, MCatholique, false},  // a course this year only
        {u"Géographie", 0, MGeographie, false},           // used nowhere
    };
    openWizard();
    TAttributionMatieresPage* page = wizard->wpMatiere;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        m_dialogs.clear();
        page->TabSet1Click(c.tab);
        clickMatiere(QString::fromUtf16(c.name));
        page->btnEffaceMatiere->click();
        EXPECT_EQ(AllMatieres->FindById(c.id) == nullptr, !c.refused);
        EXPECT_EQ(rowOf(page->grdMatieres, QString::fromUtf16(c.name)) < 0, !c.refused);
        if (c.refused) {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text,
                u"Cette matière ne peut être supprimée car celle-ci est attribuée à une ou plusieurs grille."_s);
        } else {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        }
    }
    // The course went from the grid with its subject.
    TGrilleClasse* grille = ecole().FindGrille(u"2A"_s, u"GEN"_s);
    // The deleted course's entry is gone from the 2A/GEN grid in memory.
    EXPECT_EQ(wizard->MatieresOf(grille).FindById(Catholique), nullptr);
    finish();
    // Deletions reach the database only on finish; the refused subjects' rows remain.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES WHERE MATIEREID IN (?, ?)"_s,
                  {int(MCatholique), int(MGeographie)}),
        0);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"_s, {int(Catholique)}), 0);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM MATIERES WHERE MATIEREID IN (?, ?)"_s, {int(MMath), int(MHistoire)}), 2);
}

TEST_P(AttributionCatalogueTest, DeletingATeacherFollowsHisUses)
{
    struct Case {
        const char16_t* name;
        int id;
        bool refused;
    };
    // Teaching this year, commonly or split, or in another year only refuses the deletion; a
    // teacher without any class is deleted.
    const Case cases[] = {
        {u"DUPONT Jean", Dupont, true},    // common teacher this year
        {u"NOVAK Eva", Novak, true},       // split teacher this year
        {u"LAMBERT Anne", Lambert, true},  // another year only
        {u"SIMON Paul", Simon, false},     // teaches nothing
    };
    openWizard();
    goToPage(1);
    TAttributionProfsPage* page = wizard->wpProfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        m_dialogs.clear();
        clickProf(QString::fromUtf16(c.name));
        page->Button3->click();
        EXPECT_EQ(AllProfesseurs->FindById(c.id) == nullptr, !c.refused);
        if (c.refused) {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text,
                u"Ce professeur ne peut être supprimé car celui-ci est attribué à une ou plusieurs classes."_s);
        }
    }
    finish();
    // After finish four teachers remain in the table.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROFESSEUR"_s), 4);
}

TEST_P(AttributionCatalogueTest, TeachersAreAddedWithAHashedPasswordAndModifiedWithoutDuplicates)
{
    openWizard();
    goToPage(1);
    TAttributionProfsPage* page = wizard->wpProfs;
    page->cmbTitre->setCurrentIndex(1);
    // Leading spaces are trimmed, so the teacher is found as "VERT".
    page->edNom->setText(u"  VERT"_s);
    page->edPrenom->setText(u"Léa"_s);
    page->edMotDePasse->setText(u"secret"_s);
    page->btnAjourProf->click();
    TProfesseur* vert = AllProfesseurs->FindByName(u"VERT"_s, u"Léa"_s);
    ASSERT_NE(vert, nullptr);
    EXPECT_EQ(vert->CODE_TITRE, 1);
    // The typed password is stored as a hash, and only rows of teachers with a password show the
    // image.
    EXPECT_TRUE(IsPasswordHash(vert->MOT_PASSE));
    EXPECT_TRUE(page->RowHasPasswordImage(rowOf(page->grdProfs, u"VERT Léa"_s)));
    EXPECT_FALSE(page->RowHasPasswordImage(rowOf(page->grdProfs, u"SIMON Paul"_s)));
    EXPECT_EQ(page->grdProfs->currentRow(), rowOf(page->grdProfs, u"VERT Léa"_s));
    // The password is never shown again.
    clickProf(u"VERT Léa"_s);
    EXPECT_TRUE(page->edMotDePasse->text().isEmpty());

    // Neither blank names nor the names of a listed teacher add anyone.
    const int total = AllProfesseurs->Total();
    // Names of a listed teacher in another case, then blank names: neither click adds anyone.
    page->edNom->setText(u"simon"_s);
    page->edPrenom->setText(u"paul"_s);
    page->btnAjourProf->click();
    page->edNom->clear();
    page->edPrenom->clear();
    page->btnAjourProf->click();
    EXPECT_EQ(AllProfesseurs->Total(), total);

    // A duplicate is refused before anything changes.
    m_dialogs.clear();
    clickProf(u"SIMON Paul"_s);
    page->edNom->setText(u"DUPONT"_s);
    page->edPrenom->setText(u"Jean"_s);
    // Renaming to an existing teacher shows one message and leaves the edited teacher unchanged
    // and not marked modified.
    page->Button2->click();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, u"Un professeur avec un nom identique existe déjà dans le système"_s);
    EXPECT_EQ(AllProfesseurs->FindById(Simon)->NOM, u"SIMON"_s);
    EXPECT_EQ(AllProfesseurs->FindById(Simon)->State(), osNoChange);

    page->edNom->setText(u"SIMONS"_s);
    page->edPrenom->setText(u"Paul"_s);
    page->Button2->click();
    EXPECT_EQ(AllProfesseurs->FindById(Simon)->NOM, u"SIMONS"_s);
    // Modifying a teacher without typing a password keeps the password empty.
    EXPECT_TRUE(AllProfesseurs->FindById(Simon)->MOT_PASSE.isEmpty());
    finish();
    EXPECT_EQ(Scalar(db(), u"SELECT NOM FROM PROFESSEUR WHERE PROFESSEUR_ID = ?"_s, {int(Simon)}).toString(),
        u"SIMONS"_s);
    // The new teacher's password is still a hash once written.
    const QString stored = Scalar(db(), u"SELECT MOT_PASSE FROM PROFESSEUR WHERE NOM = 'VERT'"_s).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
}

ORVO_INSTANTIATE_BACKENDS(AttributionCatalogueTest);

}  // namespace

}  // namespace AttributionCatalogueTestFile
