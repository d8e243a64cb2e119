/*
 * Checks the pupil record card, a tabbed page whose guardians, general information, current study,
 * history and notes tabs are filled for the current pupil. Its few editors write single ETUDES or
 * ELEVES columns back. SetUp builds the school, fills the reference tables and publishes their
 * objects through globals, and adds the columns the card reads; TearDown frees the page before
 * clearing those globals. A pupil is shown by setting CurrentEleve and dispatching
 * WM_ORVO_ELEVE_CHANGED to the page, and each write is judged by comparing whole rows read before
 * and after. Several tests change or delete rows through a second TDataModule1 connection and
 * check that the page's saves refuse to overwrite them and show the row as it now is.
 */
#include "records/FrmSignaletique.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/Traductions.h"
#include "model/TypesLibrarie.h"
#include "records/FrmSortieEleve.h"
#include "records/ResponsableBox.h"
#include "shell/FrmMain.h"
#include "shell/MainRibbon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace FrmSignaletiqueTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Shown when a write needs the pupil's record of the displayed year and finds none, as for David.
const QString NoInscription = u"Cet élève n'a pas d'inscription enregistrée pour l'année scolaire affichée : "
                              "la modification n'a pas été enregistrée."_s;
// Shown when a write finds the row changed since the card read it; the card then reads the row
// again.
const QString ChangedElsewhere = u"Ces données ont été modifiées sur un autre poste depuis leur lecture. "
                                 "Elles ont été relues : vérifiez-les puis recommencez la modification."_s;

// The school of SchoolFixture in 2011 with what the card shows:
// - Alice (1A, grid GEN "Générale", class teacher BERT) has her three
//   guardians, every general field, languages and diplomas;
// - Bob has a legal domicile and a third guardian, no class teacher;
// - Chloe has only a second guardian; Emma no address at all;
// - David has no record of the year (he is not listed by the school).
class FrmSignaletiqueTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // The reference tables are filled first because the objects that read them are built only
        // at the end of insertReferences.
        insertReferences();
        // Alice gets every general column the card shows; FLG_NO_PHOTO = 1 is what ticks
        // cbPasDroitImage for her.
        Exec(db(),
            u"UPDATE ELEVES SET LIEU_NAISSANCE = ?, CODE_PAYS_NAISSANCE = ?, CODE_NATIONALITE = ?, NISS = ?, "
            "TELEPHONE = ?, EMAIL = ?, ECOLE_PREC = ?, ETUDE_PREC = ?, NUMERO_COMPTE = ?, NOTES = ?, "
            "FLG_NO_PHOTO = 1, FLG_NO_EXP_DATA = 0 WHERE ELEVE_ID = ?"_s,
            {u"Liège"_s, u"FRA"_s, u"BEL"_s, u"00051512345"_s, u"0475 11 22 33"_s, u"alice@example.org"_s,
                u"Athénée de Huy"_s, u"6e primaire"_s, u"BE68 5390 0754 7034"_s, u"Allergique"_s,
                int(Alice)});
        // Codes with no row in PAYS or TYPE_LIBRAIRIE, so the card must show nothing for them
        // rather than the raw code.
        Exec(db(), u"UPDATE ELEVES SET CODE_PAYS_NAISSANCE = 'XXX', SEXE_TYPE = '?' WHERE ELEVE_ID = ?"_s,
            {int(Bob)});
        // Teacher 2 is BERT, and FR, DE and BI are among the codes the language combos list.
        Exec(db(),
            u"UPDATE ETUDES SET CODE_LANGUE = 'N', CODE_LANGUE_2 = 'A', CODE_LANGUE_3 = 'D', PROFID = 2, "
            "LANGUE_HISTOIRE = 'FR', LANGUE_GEOGRAPHIE = 'DE', SOUS_CLASSE = 'a', SECTION_LANGUE = 'BI' "
            "WHERE ETUDE_ID = ?"_s,
            {int(Alice2011)});
        // The records hold what the program writes in a column the fixture
        // leaves NULL, so that a save changes only what it was asked to.
        Exec(db(), u"UPDATE ETUDES SET TYPE_RESULTAT = 0"_s);
        // TYPE_ADRESSE 0, 1 and 2 fill the first, second and third guardian boxes. Bob's type 2
        // row is inserted before his type 0 row, so the box follows the type, not the order of the
        // rows.
        insertAdresse(31, Alice, 0, u"DUBOIS"_s, u"Rue Haute"_s);
        insertAdresse(32, Alice, 1, u"LAMBERT"_s, u"Rue Basse"_s);
        insertAdresse(33, Alice, 2, u"DUBOIS-LAMBERT"_s, u"Place Verte"_s);
        insertAdresse(34, Bob, 2, u"MARTIN-TIERS"_s, u"Quai"_s);
        insertAdresse(35, Bob, 0, u"MARTIN"_s, u"Avenue"_s);
        insertAdresse(36, Chloe, 1, u"LEROY"_s, u"Chemin"_s);
        // Only the first address gets the full detail. Its TITRE_RESPONSABLE 2 and
        // QUALITE_RESPONSABLE 2 are expected to show as Madame and Tutrice, the second entries of
        // families 4 and 5.
        Exec(db(),
            u"UPDATE ADRESSE SET NUMERO = '12', BOITE = 'b3', CODE_POSTAL = '4500', LOCALITE = 'Huy', "
            "CODE_PAYS = 'BEL', TITRE_RESPONSABLE = 2, PRENOM_RESPONSABLE = 'Anne', TEL_DOMICILE = '085', "
            "TEL_BUREAU = '04', TEL_GSM = '0476', EMAIL = 'anne@example.org', QUALITE_RESPONSABLE = 2 "
            "WHERE ADRESSE_ID = 31"_s);

        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        // The school's grids are the ones read from the GRILLE row inserted above.
        m_ecole->Grilles = m_grilles.get();
        // David is owned by the test, not by the school, and has only an id and a name, so every
        // lookup of his record for the year finds nothing.
        m_david = std::make_unique<TEleve>(m_ecole.get());
        m_david->Id = David;
        m_david->NOM = u"PETIT"_s;
        m_david->PRENOM = u"David"_s;
        // French is the default; tests that need German set it before opening the page.
        GlobalParams.Langue = u"F"_s;
    }

    void TearDown() override
    {
        // The page is destroyed before the globals it reads are cleared and before the objects
        // they pointed to are freed.
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        AllProfesseurs = nullptr;
        GlobalParams.TypesLibrarie = nullptr;
        GlobalParams.Pays = nullptr;
        GlobalParams.Grilles = nullptr;
        GlobalParams.Traductions = nullptr;
        GlobalParams.Documents = nullptr;
        // Cleared so that a language set by one test does not carry into the next.
        GlobalParams.Langue.clear();
        m_david.reset();
        m_ecole.reset();
        m_documents.reset();
        m_traductions.reset();
        m_professeurs.reset();
        m_grilles.reset();
        m_pays.reset();
        m_types.reset();
        SchoolDatabaseTest::TearDown();
    }

    void insertReferences()
    {
        // Ids start at 1000 and rise by one for each row.
        int id = 1000;
        // As the tests read them, family 1 holds sexes, 2 philosophy choices, 3 languages, 4
        // titles and 5 guardian qualities. M appears in both families 1 and 2, so a code has
        // meaning only within its family.
        for (const auto& [famille, ordre, code, libelle] : {
                 std::tuple{1, 1, u"M"_s, u"Masculin"_s},
                 std::tuple{1, 2, u"W"_s, u"Féminin"_s},
                 std::tuple{2, 1, u"K"_s, u"Religion catholique"_s},
                 std::tuple{2, 2, u"M"_s, u"Morale laïque"_s},
                 std::tuple{3, 1, u"N"_s, u"Néerlandais"_s},
                 std::tuple{3, 2, u"A"_s, u"Anglais"_s},
                 std::tuple{3, 3, u"D"_s, u"Allemand"_s},
                 std::tuple{4, 1, u"M."_s, u"Monsieur"_s},
                 std::tuple{4, 2, u"Mme"_s, u"Madame"_s},
                 std::tuple{5, 1, u"P"_s, u"Père"_s},
                 std::tuple{5, 2, u"T"_s, u"Tutrice"_s},
             })
            Exec(db(),
                u"INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES (?, ?, ?, ?, ?)"_s,
                {id++, famille, ordre, code, libelle});
        for (const auto& [pid, code, nom] :
            {std::tuple{1, u"BEL"_s, u"Belgique"_s}, std::tuple{2, u"FRA"_s, u"France"_s}})
            Exec(db(), u"INSERT INTO PAYS (PAYS_ID, PAYS_CODE, NOM) VALUES (?, ?, ?)"_s, {pid, code, nom});
        Exec(db(),
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (1, '1A', 'GEN', 'Générale')"_s);
        for (const auto& [pid, nom, prenom] :
            {std::tuple{1, u"ADAM"_s, u"Paul"_s}, std::tuple{2, u"BERT"_s, u"Julie"_s}})
            Exec(db(), u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"_s,
                {pid, nom, prenom});
        // Each object is built only after its rows exist, then published through the global the
        // page reads.
        m_types = std::make_unique<TTypesLibrarie>(dataModule());
        GlobalParams.TypesLibrarie = m_types.get();
        m_pays = std::make_unique<TAllPays>(dataModule());
        GlobalParams.Pays = m_pays.get();
        m_grilles = std::make_unique<TGrilles>(dataModule());
        GlobalParams.Grilles = m_grilles.get();
        m_professeurs = std::make_unique<TProfesseurs>(dataModule());
        AllProfesseurs = m_professeurs.get();
    }

    // Only the id, pupil, type, guardian name and street are set; every other column stays NULL.
    void insertAdresse(int id, int eleveId, int type, const QString& nom, const QString& rue)
    {
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, NOM_RESPONSABLE, ADRESSE) VALUES (?, ?, ?, ?, ?)"_s,
            {id, eleveId, type, nom, rue});
    }

    // Every diploma is for class 1A and grid GEN; passing a null QVariant as session2 leaves that
    // column NULL.
    void insertDiplome(int id, int eleveId, int annee, int type, int session1, const QVariant& session2)
    {
        Exec(db(),
            u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
            u"TYPE_CERTIFICAT, "
            "TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, '1A', 'GEN', ?, ?, ?, ?)"_s,
            {id, eleveId, annee, type, session1, session2});
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void openPage()
    {
        page = std::make_unique<TFrmSignaletique>();
        // Any leaving dialog opened without a test replacing ExecSortie fails the test and is
        // answered as rejected.
        page->ExecSortie = [](TFrmSortieEleve&) {
            ADD_FAILURE() << "unexpected leaving dialog";
            return int(QDialog::Rejected);
        };
        page->resize(900, 700);
        page->show();
        QApplication::setActiveWindow(page.get());
        // The window must be active so that the focus moves in leave and the mouse clicks reach
        // the page.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    // David comes from m_david because the school does not list him.
    TEleve* eleve(int id) { return id == David ? m_david.get() : m_ecole->FindEleve(id); }

    void showPupil(int id)
    {
        CurrentEleve = id ? eleve(id) : nullptr;
        // Sent to this page only, after CurrentEleve is set.
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    void showTab(QWidget* tab) { page->cxPageControl1->setCurrentWidget(tab); }

    // Every column of the row, as text, by name.
    QMap<QString, QString> row(const QString& table, const QString& key, int id)
    {
        QSqlQuery query(db());
        // The table and key names come from the tests; only the id is bound.
        query.prepare(u"SELECT * FROM "_s + table + u" WHERE "_s + key + u" = ?"_s);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec());
        QMap<QString, QString> values;
        // A missing row gives an empty map.
        if (!query.next())
            return values;
        const QSqlRecord record = query.record();
        // Names are upper-cased so that backends reporting them in another case compare alike, and
        // NULL becomes <null> so it is told apart from an empty string.
        for (int i = 0; i < record.count(); ++i)
            values.insert(
                record.fieldName(i).toUpper(), query.isNull(i) ? u"<null>"_s : query.value(i).toString());
        return values;
    }

    // The columns whose values differ between two readings of a row.
    static QStringList changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
    {
        QStringList columns;
        // Only the columns of after are walked; a column absent from before compares as an empty
        // string.
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.value(it.key()) != it.value())
                columns.append(it.key());
        }
        return columns;
    }

    // Gives the control the focus, then moves it on: the control is left as
    // a user leaves it.
    void leave(QWidget* control)
    {
        // TabFocusReason gives focus as the Tab key would; the assertion stops the test if the
        // control cannot take it, for example when it is hidden.
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        // Moving the focus to edCodeClasse is what makes the control's exit handling run; control
        // must not be edCodeClasse itself, or the focus would never leave it.
        page->edCodeClasse->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(control->hasFocus());
    }

    std::unique_ptr<TTypesLibrarie> m_types;
    std::unique_ptr<TAllPays> m_pays;
    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TProfesseurs> m_professeurs;
    std::unique_ptr<TTraductions> m_traductions;
    std::unique_ptr<TDocuments> m_documents;
    std::unique_ptr<TEcole> m_ecole;
    std::unique_ptr<TEleve> m_david;
    std::unique_ptr<TFrmSignaletique> page;
};

// What one guardian box shows, compared as a whole.
struct BoxView {
    bool shown;
    QString nom;  // NOM_RESPONSABLE shown
    QString rue;  // ADRESSE shown
};

BoxView View(const TResponsableBox* box)
{
    return {box->isVisible(), box->edNomResp->text(), box->edAdresse->text()};
}

// Lets EXPECT_EQ compare two BoxViews.
bool operator==(const BoxView& a, const BoxView& b)
{
    return a.shown == b.shown && a.nom == b.nom && a.rue == b.rue;
}

// gtest prints a failing BoxView with this instead of raw bytes.
void PrintTo(const BoxView& view, std::ostream* os)
{
    *os << (view.shown ? "shown " : "hidden ") << view.nom.toStdString() << " / " << view.rue.toStdString();
}

}  // namespace

TEST_P(FrmSignaletiqueTest, GuardianBoxesFollowThePupilsAddressTypes)
{
    openPage();
    // Before any pupil, only the first box is shown.
    EXPECT_FALSE(page->gbResponsable2->isVisible());
    EXPECT_FALSE(page->gbResponsable3->isVisible());
    // The guardians tab is the one shown on opening, so the boxes fill without a tab being chosen.
    EXPECT_EQ(page->cxPageControl1->currentWidget(), page->TabResponsable);
    struct Step {
        int eleve;
        BoxView box1, box2, box3;
    };
    // A hidden box is expected to hold no text either.
    const BoxView hidden{false, {}, {}};
    const Step steps[] = {
        {Alice, {true, u"DUBOIS"_s, u"Rue Haute"_s}, {true, u"LAMBERT"_s, u"Rue Basse"_s},
            {true, u"DUBOIS-LAMBERT"_s, u"Place Verte"_s}},
        {Bob, {true, u"MARTIN"_s, u"Avenue"_s}, hidden, {true, u"MARTIN-TIERS"_s, u"Quai"_s}},
        // No legal domicile: the first box is emptied, not left with Bob's.
        {Chloe, {true, {}, {}}, {true, u"LEROY"_s, u"Chemin"_s}, hidden},
        {Alice, {true, u"DUBOIS"_s, u"Rue Haute"_s}, {true, u"LAMBERT"_s, u"Rue Basse"_s},
            {true, u"DUBOIS-LAMBERT"_s, u"Place Verte"_s}},
        {Emma, {true, {}, {}}, hidden, hidden},
        {David, {true, {}, {}}, hidden, hidden},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.eleve);
        showPupil(step.eleve);
        EXPECT_EQ(View(page->gbResponsable), step.box1);
        EXPECT_EQ(View(page->gbResponsable2), step.box2);
        EXPECT_EQ(View(page->gbResponsable3), step.box3);
    }
}

TEST_P(FrmSignaletiqueTest, GuardianFieldsShowTheAddressWithItsCodesAsLabels)
{
    openPage();
    showPupil(Alice);
    const TResponsableBox* box = page->gbResponsable;
    const std::pair<const QLineEdit*, QString> expected[] = {
        {box->edAdresse, u"Rue Haute"_s},
        {box->edNumero, u"12"_s},
        {box->edBoite, u"b3"_s},
        {box->edCP, u"4500"_s},
        {box->edLocalite, u"Huy"_s},
        {box->edPays, u"Belgique"_s},
        {box->edTitResp, u"Madame"_s},
        {box->edNomResp, u"DUBOIS"_s},
        {box->edPrenomResp, u"Anne"_s},
        {box->edQualiteResp, u"Tutrice"_s},
        {box->edTelResp, u"085"_s},
        {box->edTelBurResp, u"04"_s},
        {box->edGsmResp, u"0476"_s},
        {box->edEmailResp, u"anne@example.org"_s},
    };
    // Each field must hold its value and be read-only; a label, not the code, is shown for the
    // country, title and quality.
    for (const auto& [edit, text] : expected) {
        EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
        EXPECT_TRUE(edit->isReadOnly());
    }
    // The other boxes' codes are 0 or NULL: no label.
    EXPECT_EQ(page->gbResponsable2->edTitResp->text(), QString());
    EXPECT_EQ(page->gbResponsable2->edPays->text(), QString());
    // The boxes' edits are told apart by a suffix on their object names.
    EXPECT_EQ(page->gbResponsable2->edNomResp->objectName(), u"edNomResp2"_s);
    EXPECT_EQ(page->gbResponsable3->edNomResp->objectName(), u"edNomResp3"_s);
}

TEST_P(FrmSignaletiqueTest, GeneralInformationShowsThePupilsOwnColumns)
{
    openPage();
    // General information is filled only while its tab is shown, so the tab is chosen before the
    // pupils.
    showTab(page->TabInfoGenerale);
    struct Case {
        int eleve;
        QStringList texts;  // birth date, place, country, nationality, niss, phone, sex, email, account,
                            // previous school, previous study
        bool noPhoto, noExport;
    };
    // Dates show day first with slashes because the language is F; Emma has only her sex code set.
    const Case cases[] = {
        {Alice,
            {u"15/05/2000"_s, u"Liège"_s, u"France"_s, u"Belgique"_s, u"00051512345"_s, u"0475 11 22 33"_s,
                u"Féminin"_s, u"alice@example.org"_s, u"BE68 5390 0754 7034"_s, u"Athénée de Huy"_s,
                u"6e primaire"_s},
            true, false},
        // An unknown country and sex code show nothing.
        {Bob, {u"03/02/1999"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, false, false},
        {Emma, {{}, {}, {}, {}, {}, {}, u"Féminin"_s, {}, {}, {}, {}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eleve);
        showPupil(c.eleve);
        const QStringList shown{page->edDateNais->text(), page->edLieuNais->text(), page->edPaysNais->text(),
            page->edNationalite->text(), page->edRegistreNat->text(), page->edTelEleve->text(),
            page->edSexe->text(), page->edEmail->text(), page->edCompteBancaire->text(),
            page->edNomEcolePrec->text(), page->edEtudePrec->text()};
        EXPECT_EQ(shown, c.texts);
        // The two boxes mirror FLG_NO_PHOTO and FLG_NO_EXP_DATA; only Alice has FLG_NO_PHOTO set.
        EXPECT_EQ(page->cbPasDroitImage->isChecked(), c.noPhoto);
        EXPECT_EQ(page->cbPasExportCoordonee->isChecked(), c.noExport);
    }
}

// The birth, enrolment and leaving dates take the school's separator.
TEST_P(FrmSignaletiqueTest, TheDateFieldsTakeTheSchoolsSeparator)
{
    const struct {
        const char* langue;
        QStringList dates;  // Bob's birth, Chloé's enrolment and leaving
    } cases[] = {{"F", {u"03/02/1999"_s, u"01/09/2011"_s, u"10/03/2012"_s}},
        {"D", {u"03.02.1999"_s, u"01.09.2011"_s, u"10.03.2012"_s}}};
    // A new page is opened for each language; assigning page destroys the previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        GlobalParams.Langue = QLatin1String(c.langue);
        openPage();
        showTab(page->TabInfoGenerale);
        showPupil(Bob);
        // Bob's birth date is read on the general tab, then Chloe's record dates on the current
        // study tab.
        QStringList shown{page->edDateNais->text()};
        showTab(page->TabEtudeEnCours);
        showPupil(Chloe);
        shown << page->edDateInscription->text() << page->edDateSortie->text();
        EXPECT_EQ(shown, c.dates);
    }
}

TEST_P(FrmSignaletiqueTest, OnlyTheActiveTabIsFilledAndNothingWithoutAPupil)
{
    openPage();
    showPupil(Alice);
    EXPECT_EQ(page->gbResponsable->edNomResp->text(), u"DUBOIS"_s);
    // Only the guardians tab, the one shown, was filled.
    EXPECT_EQ(page->edLieuNais->text(), QString());
    EXPECT_EQ(page->memNotes->toPlainText(), QString());
    EXPECT_EQ(page->lstHistorique->topLevelItemCount(), 0);
    // The pupil leaves the tree's selection: the card stays as it was.
    showPupil(0);
    EXPECT_EQ(page->gbResponsable->edNomResp->text(), u"DUBOIS"_s);
    showTab(page->TabNotes);
    // A tab shown while no pupil is current stays empty.
    EXPECT_EQ(page->memNotes->toPlainText(), QString());
    // Set without a message: showing a tab reads whichever pupil is current at that moment.
    CurrentEleve = eleve(Alice);
    showTab(page->TabInfoGenerale);
    EXPECT_EQ(page->edLieuNais->text(), u"Liège"_s);
    showTab(page->TabNotes);
    EXPECT_EQ(page->memNotes->toPlainText(), u"Allergique"_s);
    // A class chosen in the tree is no message of the page.
    EXPECT_FALSE(page->Answers(WM_ORVO_CLASSE_CHANGED));
}

TEST_P(FrmSignaletiqueTest, CurrentStudyShowsTheRecordOfTheYear)
{
    struct Case {
        int eleve;
        QStringList
            texts;  // inscription, sortie, class, grid, sub-class, description, religion, languages 1-3
        QString titulaire;
        int histoire, geo, section;
    };
    // A German school writes its dates with points.
    const std::pair<QString, Case> cases[] = {
        {u"F"_s,
            {Alice,
                {u"01/09/2011"_s, {}, u"1A"_s, u"GEN"_s, u"a"_s, u"Générale"_s, u"Religion catholique"_s,
                    u"Néerlandais"_s, u"Anglais"_s, u"Allemand"_s},
                u"BERT Julie"_s, 1, 0, 1}},
        {u"D"_s,
            {Alice,
                {u"01.09.2011"_s, {}, u"1A"_s, u"GEN"_s, u"a"_s, u"Générale"_s, u"Religion catholique"_s,
                    u"Néerlandais"_s, u"Anglais"_s, u"Allemand"_s},
                u"BERT Julie"_s, 1, 0, 1}},
        {u"D"_s,
            {Chloe, {u"01.09.2011"_s, u"10.03.2012"_s, u"1B"_s, u"GEN"_s, {}, {}, {}, {}, {}, {}}, {}, -1, -1,
                -1}},
        {u"D"_s, {David, {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, {}, -1, -1, -1}},
    };
    // The page is opened again only when the language changes, so Chloe and David are shown on the
    // page already opened for D.
    for (const auto& [langue, c] : cases) {
        SCOPED_TRACE(langue.toStdString() + " " + std::to_string(c.eleve));
        // !page covers the first case, when no page exists yet.
        if (!page || GlobalParams.Langue != langue) {
            GlobalParams.Langue = langue;
            openPage();
            showTab(page->TabEtudeEnCours);
        }
        showPupil(c.eleve);
        const QStringList shown{page->edDateInscription->text(), page->edDateSortie->text(),
            page->edCodeClasse->text(), page->edCodeGrille->text(), page->edSousClasse->text(),
            page->edOption->text(), page->edChoixPhilo->text(), page->edLangue1->text(),
            page->edLangue2->text(), page->edLangue3->text()};
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(page->cmbTitulaire->currentText(), c.titulaire);
        // Alice's FR, DE and BI give indexes 1, 0 and 1; for Chloe and David, -1 means no item is
        // shown.
        EXPECT_EQ(page->cmbLangueHistoire->currentIndex(), c.histoire);
        EXPECT_EQ(page->cmbLangueGeo->currentIndex(), c.geo);
        EXPECT_EQ(page->cmbSectionLangue->currentIndex(), c.section);
    }
    // One item for each teacher in PROFESSEUR.
    EXPECT_EQ(page->cmbTitulaire->count(), 2);
    // These three controls stay hidden whichever pupil is shown.
    EXPECT_FALSE(page->btnCommunication->isVisible());
    EXPECT_FALSE(page->cbEleveLibre->isVisible());
    EXPECT_FALSE(page->edDispenseCoursGeneraux->isVisible());
}

TEST_P(FrmSignaletiqueTest, LanguageCombosShowOnlyInGermanModeWithTheirLabels)
{
    for (const QString& langue : {u"F"_s, u"D"_s}) {
        SCOPED_TRACE(langue.toStdString());
        GlobalParams.Langue = langue;
        openPage();
        showTab(page->TabEtudeEnCours);
        const bool german = langue == u"D"_s;
        // The language combos and their labels are shown in German mode only.
        for (const QWidget* control : std::initializer_list<const QWidget*>{page->cmbLangueGeo,
                 page->lblLangueGeo, page->cmbLangueHistoire, page->lblLangueHistoire, page->cmbSectionLangue,
                 page->lblSectionLangue})
            EXPECT_EQ(control->isVisible(), german) << control->objectName().toStdString();
        EXPECT_TRUE(page->cmbTitulaire->isVisible());
        const QStringList german2
            = {u"Schülerzahlen philosophische fächer"_s, u"Schulbesuchsbescheinigung"_s};
        // In German mode the page offers two printable reports; in French mode it offers none.
        EXPECT_EQ(page->PrintableDocuments(), german ? german2 : QStringList());
    }
}

TEST_P(FrmSignaletiqueTest, DocumentListHoldsThePupilTemplatesAfterTheGermanReports)
{
    // The TYPE_DOC 3 documents come after the two reports in name order, not id order, and the
    // TYPE_DOC 4 one is left out.
    for (const auto& [id, nom, type] : {std::tuple{1, u"Convocation"_s, 3}, std::tuple{2, u"Retenue"_s, 4},
             std::tuple{3, u"Attestation"_s, 3}})
        Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (?, ?, ?)"_s, {id, nom, type});
    m_documents = std::make_unique<TDocuments>(dataModule());
    GlobalParams.Documents = m_documents.get();
    GlobalParams.Langue = u"D"_s;
    openPage();
    EXPECT_EQ(page->PrintableDocuments(),
        (QStringList{u"Schülerzahlen philosophische fächer"_s, u"Schulbesuchsbescheinigung"_s,
            u"Attestation"_s, u"Convocation"_s}));
}

TEST_P(FrmSignaletiqueTest, HistoryListsEveryRecordWithItsResultAndPassedDiplomas)
{
    // As the expected rows show, a diploma is listed when either session holds 1. Rows 1, 3 and 4
    // are listed; row 2, with 2 and 0, is not.
    insertDiplome(1, Alice, Year1, 6, 1, QVariant());
    insertDiplome(2, Alice, Year1, 3, 2, 0);  // failed: not listed
    insertDiplome(3, Alice, Year1, 1, 2, 1);  // passed in the second session
    insertDiplome(4, Alice, Year2, 7, 1, 0);
    // Not listed, since only years in which the pupil has a record give a row.
    insertDiplome(5, Alice, 2010, 2, 1, 0);  // a year without record
    insertDiplome(6, Bob, Year1, 6, 1, 0);
    openPage();
    showTab(page->TabHistorique);
    struct Case {
        int eleve;
        QList<QStringList> rows;
    };
    // Each row holds an empty column 0, the school year span, class, sub-class, grid, column 5,
    // and the names of the diplomas passed that year joined by a comma, type 6 before type 1.
    const Case cases[] = {
        {Alice,
            {{{}, u"2011-2012"_s, u"1A"_s, u"a"_s, u"GEN"_s, u"A"_s,
                 u"CEB, certificat d'enseignement secondaire du deuxième degré"_s},
                {{}, u"2012-2013"_s, u"2A"_s, {}, u"GEN"_s, {}, u"Certificat 2P"_s}}},
        {Bob,
            {{{}, u"2011-2012"_s, u"1A"_s, {}, u"GEN"_s, u"B"_s, u"CEB"_s},
                {{}, u"2012-2013"_s, u"2A"_s, {}, u"GEN"_s, {}, {}},
                {{}, u"2012-2013"_s, u"2B"_s, {}, u"LAT"_s, {}, {}}}},
        {David, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eleve);
        showPupil(c.eleve);
        QList<QStringList> rows;
        for (int i = 0; i < page->lstHistorique->topLevelItemCount(); ++i) {
            QStringList cells;
            // Seven columns are read for each row.
            for (int col = 0; col < 7; ++col)
                cells.append(page->lstHistorique->topLevelItem(i)->text(col));
            rows.append(cells);
        }
        EXPECT_EQ(rows, c.rows);
    }
    // The certificates are named in the school's language.
    GlobalParams.Langue = u"D"_s;
    // Shown again after the language change, the diploma names come in German while the column
    // header stays in French.
    showPupil(Alice);
    ASSERT_EQ(page->lstHistorique->topLevelItemCount(), 2);
    EXPECT_EQ(page->lstHistorique->topLevelItem(0)->text(6),
        u"Abschlusszeugnis der Grundschule, Abschlusszeugnis der Unterstufe des Sekundarunterrichts"_s);
    // The first column is kept at zero width.
    EXPECT_EQ(page->lstHistorique->columnWidth(0), 0);
    EXPECT_EQ(page->lstHistorique->headerItem()->text(6), u"Diplôme & Certificat"_s);
    int used = 0;
    for (int col = 1; col <= 5; ++col)
        used += page->lstHistorique->columnWidth(col);
    // The last column takes the list's width less columns 1 to 5 and 20 more pixels, and the same
    // rule still holds after a resize.
    EXPECT_EQ(page->lstHistorique->columnWidth(6), page->lstHistorique->width() - used - 20);
    page->resize(1100, 700);
    // Lets the resize's layout run before the widths are read again.
    QApplication::processEvents();
    EXPECT_EQ(page->lstHistorique->columnWidth(6), page->lstHistorique->width() - used - 20);
}

TEST_P(FrmSignaletiqueTest, TitulaireIsWrittenOnLeavingWithAChoiceAndOnlyThen)
{
    openPage();
    showTab(page->TabEtudeEnCours);
    struct Case {
        int eleve;
        int choose;           // item chosen before leaving; -1 none
        QStringList written;  // the ETUDES columns that change
        QString message;      // shown, or empty
        QString shownAfter;   // the combo afterwards
    };
    // Bob had no teacher, so choosing ADAM writes PROFID 1. Clearing Alice's combo writes nothing.
    // Choosing for David writes nothing, shows NoInscription and empties the combo.
    const Case cases[] = {
        {Bob, 0, {u"PROFID"_s}, {}, u"ADAM Paul"_s},
        {Alice, -1, {}, {}, QString()},
        {Alice, 0, {u"PROFID"_s}, {}, u"ADAM Paul"_s},
        {David, 1, {}, NoInscription, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eleve);
        m_dialogs.clear();
        showPupil(c.eleve);
        // For David, Bob's record is read only to check that nothing changes it.
        const int etudeId = c.eleve == Alice ? Alice2011 : Bob2011;
        const auto before = row(u"ETUDES"_s, u"ETUDE_ID"_s, etudeId);
        // The count proves that no record is added for a pupil without one.
        const QVariant etudes = Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s);
        // Set without the mouse, so nothing is written until leave moves the focus on.
        page->cmbTitulaire->setCurrentIndex(c.choose);
        leave(page->cmbTitulaire);
        // Every ETUDES column is compared, so a write of any column other than PROFID would be
        // listed too.
        EXPECT_EQ(changed(before, row(u"ETUDES"_s, u"ETUDE_ID"_s, etudeId)), c.written);
        if (!c.written.isEmpty()) {
            // Item 0 is ADAM, teacher 1, in both cases that write.
            EXPECT_EQ(Scalar(db(), u"SELECT PROFID FROM ETUDES WHERE ETUDE_ID = ?"_s, {etudeId}).toInt(), 1);
        }
        EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s), etudes);
        EXPECT_EQ(m_dialogs.calls().isEmpty() ? QString() : m_dialogs.last().text, c.message);
        // After the refused write for David, the combo shows nothing.
        EXPECT_EQ(page->cmbTitulaire->currentText(), c.shownAfter);
    }
}

TEST_P(FrmSignaletiqueTest, LanguagesAreWrittenTogetherOnLeavingAnyOfTheirCombosInGermanModeOnly)
{
    GlobalParams.Langue = u"D"_s;
    openPage();
    showTab(page->TabEtudeEnCours);
    struct Case {
        int histoire, geo, section;
        int left;          // 0 history, 1 geography, 2 section
        QString expected;  // LANGUE_HISTOIRE/LANGUE_GEOGRAPHIE/SECTION_LANGUE
    };
    // Indexes 0 and 1 mean DE and FR in the history and geography combos and DS and BI in the
    // section combo; -1 leaves nothing chosen.
    const Case cases[] = {
        {0, 1, 0, 0, u"DE/FR/DS"_s},
        {1, 0, 1, 1, u"FR/DE/BI"_s},
        {-1, 0, -1, 2, u"<null>/DE/<null>"_s},
        {1, -1, 0, 1, u"FR/<null>/DS"_s},
    };
    showPupil(Alice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Each case starts from the row left by the case before it.
        const auto before = row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011);
        page->cmbLangueHistoire->setCurrentIndex(c.histoire);
        page->cmbLangueGeo->setCurrentIndex(c.geo);
        page->cmbSectionLangue->setCurrentIndex(c.section);
        QComboBox* combos[] = {page->cmbLangueHistoire, page->cmbLangueGeo, page->cmbSectionLangue};
        // Leaving any one of the three combos writes all three, so the combos not left are written
        // too.
        leave(combos[c.left]);
        const auto after = row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011);
        // A NULL column reads back as <null> through row.
        const QString stored = after.value(u"LANGUE_HISTOIRE"_s) + u'/' + after.value(u"LANGUE_GEOGRAPHIE"_s)
            + u'/' + after.value(u"SECTION_LANGUE"_s);
        // An empty code is stored as NULL (the blank-as-NULL rule of the records).
        EXPECT_EQ(stored, c.expected);
        // No column other than the three language columns may change.
        for (const QString& column : changed(before, after))
            EXPECT_TRUE(column == u"LANGUE_HISTOIRE"_s || column == u"LANGUE_GEOGRAPHIE"_s
                || column == u"SECTION_LANGUE"_s)
                << column.toStdString();
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // Without a record nothing is written and the combos show nothing again.
    showPupil(David);
    const QVariant etudes = Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s);
    page->cmbLangueGeo->setCurrentIndex(0);
    leave(page->cmbLangueGeo);
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s), etudes);
    // Exactly one message, NoInscription.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, NoInscription);
    // After NoInscription, the combo that was left goes back to no choice.
    EXPECT_EQ(page->cmbLangueGeo->currentIndex(), -1);
}

TEST_P(FrmSignaletiqueTest, LanguagesAreNeverWrittenInFrenchMode)
{
    openPage();
    showTab(page->TabEtudeEnCours);
    showPupil(Alice);
    const auto before = row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011);
    page->cmbLangueHistoire->setCurrentIndex(0);
    // Called directly: in French mode the exit handler writes nothing, even though the history
    // combo changed.
    page->cmbLangueGeoExit();
    EXPECT_EQ(changed(before, row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011)), QStringList());
}

TEST_P(FrmSignaletiqueTest, NotesAreSavedWithTheSchoolAndMarkTheirTab)
{
    openPage();
    showPupil(Bob);
    const int notesTab = page->cxPageControl1->indexOf(page->TabNotes);
    // Without notes, the notes tab has no icon.
    EXPECT_TRUE(page->cxPageControl1->tabIcon(notesTab).isNull());
    showTab(page->TabNotes);
    EXPECT_EQ(page->memNotes->toPlainText(), QString());
    // Another pupil changed in memory goes with the school's save.
    eleve(Emma)->EMAIL = u"emma@example.org"_s;
    // Emma is changed in memory only; her EMAIL reaching the database after the save below shows
    // that the button saves the school's pupils, not just the one shown.
    m_ecole->AddEleve(eleve(Emma));
    const auto before = row(u"ELEVES"_s, u"ELEVE_ID"_s, Bob);
    page->memNotes->setFocus();
    // Typed with the keyboard, so the memo is marked modified as it would be by a user.
    QTest::keyClicks(page->memNotes, u"Asthme"_s);
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    // NOTES is the only column of Bob's row that changes.
    EXPECT_EQ(changed(before, row(u"ELEVES"_s, u"ELEVE_ID"_s, Bob)), QStringList{u"NOTES"_s});
    EXPECT_EQ(
        Scalar(db(), u"SELECT NOTES FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(), u"Asthme"_s);
    EXPECT_EQ(Scalar(db(), u"SELECT EMAIL FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Emma)}).toString(),
        u"emma@example.org"_s);
    // The icon appears once the pupil has notes.
    EXPECT_FALSE(page->cxPageControl1->tabIcon(notesTab).isNull());

    // Clearing the notes and saving removes the icon.
    page->memNotes->clear();
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_TRUE(page->cxPageControl1->tabIcon(notesTab).isNull());

    // Alice has notes: the icon follows the pupil shown.
    showPupil(Alice);
    // Alice's notes were set in SetUp.
    EXPECT_FALSE(page->cxPageControl1->tabIcon(notesTab).isNull());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(FrmSignaletiqueTest, NotesStopAtTheColumnsLength)
{
    openPage();
    showPupil(Bob);
    showTab(page->TabNotes);
    // 4100 characters are cut to 4000 as soon as they are set, before any save.
    page->memNotes->setPlainText(QString(4100, u'é'));
    EXPECT_EQ(page->memNotes->toPlainText().size(), 4000);
    page->btnSaveClick();
    // The stored text has the same 4000 characters.
    EXPECT_EQ(Scalar(db(), u"SELECT NOTES FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(),
        QString(4000, u'é'));
}

TEST_P(FrmSignaletiqueTest, EditorsWriteNothingWithoutAPupil)
{
    GlobalParams.Langue = u"D"_s;
    openPage();
    showPupil(Alice);
    showTab(page->TabEtudeEnCours);
    // No pupil is current from here on; the handlers are called directly.
    showPupil(0);
    const auto etude = row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011);
    const auto eleveRow = row(u"ELEVES"_s, u"ELEVE_ID"_s, Alice);
    page->cmbTitulaire->setCurrentIndex(0);
    page->cmbTitulaireExit();
    page->cmbLangueGeo->setCurrentIndex(1);
    page->cmbLangueGeoExit();
    page->memNotes->setPlainText(u"Rien"_s);
    page->btnSaveClick();
    // Neither row changes.
    EXPECT_EQ(changed(etude, row(u"ETUDES"_s, u"ETUDE_ID"_s, Alice2011)), QStringList());
    EXPECT_EQ(changed(eleveRow, row(u"ELEVES"_s, u"ELEVE_ID"_s, Alice)), QStringList());
}

// Another workstation changed the row since this one read it: the save
// writes nothing, says so, and the card shows the row as it now is.
TEST_P(FrmSignaletiqueTest, EditorsNeverPutBackWhatAnotherWorkstationStored)
{
    // A second connection to the same database, acting as another workstation.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    GlobalParams.Langue = u"D"_s;
    openPage();
    showPupil(Alice);
    showTab(page->TabEtudeEnCours);
    {
        QSqlQuery there(other.Database());
        // Changes SOUS_CLASSE and clears PROFID of the record the card shows, after the card has
        // read it.
        ASSERT_TRUE(there.exec(u"UPDATE ETUDES SET SOUS_CLASSE = 'z', PROFID = NULL WHERE ETUDE_ID = 11"_s));
    }
    page->cmbTitulaire->setCurrentIndex(0);
    // Choosing item 0 would write PROFID; the write is refused instead.
    leave(page->cmbTitulaire);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    // The NULL written by the other connection stays.
    EXPECT_TRUE(Scalar(db(), u"SELECT PROFID FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}).isNull());
    // The card was read again and shows the other workstation's sub-class and no teacher.
    EXPECT_EQ(page->edSousClasse->text(), u"z"_s);
    EXPECT_EQ(page->cmbTitulaire->currentIndex(), -1);

    m_dialogs.clear();
    {
        QSqlQuery there(other.Database());
        // LANGUE_HISTOIRE is one of the three columns written together, so the change of section
        // below is refused.
        ASSERT_TRUE(there.exec(u"UPDATE ETUDES SET LANGUE_HISTOIRE = 'DE' WHERE ETUDE_ID = 11"_s));
    }
    page->cmbSectionLangue->setCurrentIndex(0);
    leave(page->cmbSectionLangue);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_EQ(
        Scalar(db(), u"SELECT SECTION_LANGUE FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}).toString(),
        u"BI"_s);
    // The combos read again show the stored DE and BI as Deutsch and bilingual.
    EXPECT_EQ(page->cmbLangueHistoire->currentText(), u"Deutsch"_s);
    EXPECT_EQ(page->cmbSectionLangue->currentText(), u"bilingual"_s);

    m_dialogs.clear();
    // The dialog is accepted with a date, so without the change below the exit date would be
    // written.
    page->ExecSortie = [](TFrmSortieEleve& dialog) {
        dialog.dtpDateSortie->setDate(QDate(2012, 2, 28));
        return int(QDialog::Accepted);
    };
    {
        QSqlQuery there(other.Database());
        // Only SOUS_CLASSE changes here, a column other than DATE_SORTIE, and the exit date is
        // still refused.
        ASSERT_TRUE(there.exec(u"UPDATE ETUDES SET SOUS_CLASSE = 'y' WHERE ETUDE_ID = 11"_s));
    }
    // Called directly because btnCommunication stays hidden.
    page->btnCommunicationClick();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_TRUE(
        Scalar(db(), u"SELECT DATE_SORTIE FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}).isNull());
    EXPECT_EQ(page->edSousClasse->text(), u"y"_s);
    // The card shows the row as read again, with no exit date.
    EXPECT_EQ(page->edDateSortie->text(), QString());
}

// Two workstations write notes of one pupil: the one refused shows the notes
// stored meanwhile above its own text, still to be saved, so that neither
// note is lost by saving again.
TEST_P(FrmSignaletiqueTest, NotesRefusedForAChangeElsewhereShowTheStoredNotesAboveTheTypedOnes)
{
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    const QString noteA = u"Note de A : allergie aux arachides."_s;
    const QString noteB = u"Note de B : porte des lunettes."_s;
    // The notes stored elsewhere, a dashed line, then the notes typed here.
    const QString both = noteA + u"\n--------------------\n"_s + noteB;
    const auto storedNotes = [this] {
        return Scalar(db(), u"SELECT NOTES FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString();
    };
    openPage();
    showPupil(Bob);
    showTab(page->TabNotes);
    ASSERT_EQ(page->memNotes->toPlainText(), QString());
    {
        QSqlQuery there(other.Database());
        there.prepare(u"UPDATE ELEVES SET NOTES = ? WHERE ELEVE_ID = ?"_s);
        there.addBindValue(noteA);
        there.addBindValue(int(Bob));
        ASSERT_TRUE(there.exec()) << there.lastError().text().toStdString();
    }
    page->memNotes->setFocus();
    QTest::keyClicks(page->memNotes, noteB);
    // The save finds NOTES written by the other connection since the card read them.
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_EQ(storedNotes(), noteA);
    // The memo now holds both notes and is still marked modified, so the notes icon is shown.
    EXPECT_EQ(page->memNotes->toPlainText(), both);
    EXPECT_TRUE(page->memNotes->document()->isModified());
    const int notesTab = page->cxPageControl1->indexOf(page->TabNotes);
    EXPECT_FALSE(page->cxPageControl1->tabIcon(notesTab).isNull());

    // Still to be settled: leaving the pupil asks, "Oui" stores both notes.
    m_dialogs.clear();
    // Yes to the question QueryLeave asks stores the merged text.
    m_dialogs.answerNext(mrYes);
    // True: the pupil may be left.
    EXPECT_TRUE(page->QueryLeave());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Question);
    EXPECT_EQ(storedNotes(), both);
    EXPECT_FALSE(page->memNotes->document()->isModified());

    // Typed over notes changed elsewhere once more, then cleared here: the
    // memo shows the stored notes alone and has nothing left to save.
    {
        QSqlQuery there(other.Database());
        // Pupil 2 is the one whose notes storedNotes reads, Bob.
        ASSERT_TRUE(there.exec(u"UPDATE ELEVES SET NOTES = 'Vu par le PMS' WHERE ELEVE_ID = 2"_s));
    }
    // Clearing the memo leaves nothing of its own to put above the stored notes.
    page->memNotes->clear();
    m_dialogs.clear();
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_EQ(page->memNotes->toPlainText(), u"Vu par le PMS"_s);
    // Not modified, so leaving asks nothing.
    EXPECT_FALSE(page->memNotes->document()->isModified());
    EXPECT_EQ(storedNotes(), u"Vu par le PMS"_s);
}

// Typed notes are settled before the pupil changes or the page goes: "Oui"
// stores them, "Non" drops them, "Annuler" keeps them with the pupil. Until
// then they stay on screen, whichever tab is shown in between.
TEST_P(FrmSignaletiqueTest, TypedNotesAreSavedDroppedOrKeptByTheAnswerToTheQuestion)
{
    const QString question
        = u"Voulez-vous Sauvegarder les modifications apportées aux notes de cet élève ?"_s;
    const struct {
        const char* name;
        int pupil;
        int answer;
        bool leaves;
        QString stored;
        QString shown;
    } cases[] = {
        {"Oui", Bob, mrYes, true, u"Asthme"_s, u"Asthme"_s},
        {"Non", Chloe, mrNo, true, QString(), QString()},
        {"Annuler", Emma, mrCancel, false, QString(), u"Asthme"_s},
    };
    openPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showPupil(c.pupil);
        showTab(page->TabNotes);
        m_dialogs.clear();
        // With nothing typed, QueryLeave returns true and asks nothing.
        EXPECT_TRUE(page->QueryLeave()) << "nothing typed, nothing asked";
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        page->memNotes->setFocus();
        QTest::keyClicks(page->memNotes, u"Asthme"_s);
        // Switching tabs away and back, then sending the same pupil again, keeps the typed text.
        showTab(page->TabHistorique);
        showTab(page->TabNotes);
        showPupil(c.pupil);
        EXPECT_EQ(page->memNotes->toPlainText(), u"Asthme"_s);

        m_dialogs.answerNext(c.answer);
        // Yes and No let the pupil go; Cancel keeps him, with the text still in the memo and
        // nothing stored.
        EXPECT_EQ(page->QueryLeave(), c.leaves);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Question);
        EXPECT_EQ(m_dialogs.last().text, question);
        EXPECT_EQ(
            Scalar(db(), u"SELECT NOTES FROM ELEVES WHERE ELEVE_ID = ?"_s, {c.pupil}).toString(), c.stored);
        EXPECT_EQ(page->memNotes->toPlainText(), c.shown);
        if (!c.leaves) {
            // Still pending: asked again next time.
            m_dialogs.answerNext(mrNo);
            EXPECT_TRUE(page->QueryLeave());
            EXPECT_EQ(page->memNotes->toPlainText(), QString());
        }
        m_dialogs.clear();
        // Once settled, the next QueryLeave asks nothing.
        EXPECT_TRUE(page->QueryLeave());
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
}

// Another workstation deleted the pupil: saving his notes says that he no
// longer exists, and no later save brings his row back.
TEST_P(FrmSignaletiqueTest, NotesOfAPupilDeletedElsewhereAreRefusedAndHisRowNeverComesBack)
{
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    const QString gone = u"Cet élève n'existe plus : il a été supprimé sur un autre poste. "
                         "Ses notes n'ont pas été enregistrées."_s;
    openPage();
    showPupil(Emma);
    showTab(page->TabNotes);
    const int pupils = Scalar(db(), u"SELECT COUNT(*) FROM ELEVES"_s).toInt();
    {
        QSqlQuery there(other.Database());
        // Deletes the pupil's ADRESSE and ETUDES rows before his ELEVES row, through the other
        // connection.
        for (const QString& table : {u"ADRESSE"_s, u"ETUDES"_s, u"ELEVES"_s})
            ASSERT_TRUE(there.exec(u"DELETE FROM "_s + table + u" WHERE ELEVE_ID = 5"_s))
                << there.lastError().text().toStdString();
    }
    page->memNotes->setFocus();
    QTest::keyClicks(page->memNotes, u"Asthme"_s);
    // "Oui" to the question, then the disk button.
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "Oui" : "button");
        m_dialogs.clear();
        if (asked) {
            m_dialogs.answerNext(mrYes);
            m_dialogs.answerNext(mrCustom1);  // "Ok"
            // True even though nothing was saved, since no pupil is left to stay for.
            EXPECT_TRUE(page->QueryLeave()) << "nothing left to stay for";
        } else {
            m_dialogs.answerNext(mrCustom1);
            QTest::mouseClick(page->btnSave, Qt::LeftButton);
        }
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(m_dialogs.last().text, gone);
        // One pupil fewer than before proves the deleted row was not inserted again.
        EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ELEVES"_s).toInt(), pupils - 1);
        EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ELEVES WHERE NOTES = 'Asthme'"_s).toInt(), 0);
    }
    // Typed again, nothing can be saved: leaving the pupil asks nothing.
    QTest::keyClicks(page->memNotes, u" aigu"_s);
    m_dialogs.clear();
    // After the refusal, further typing leaves nothing to save, so QueryLeave asks nothing.
    EXPECT_TRUE(page->QueryLeave());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(FrmSignaletiqueTest, LeavingButtonStaysHiddenAndItsDialogWritesTheExitDate)
{
    openPage();
    showPupil(Alice);
    showTab(page->TabEtudeEnCours);
    // The button is never shown; its handler is called directly.
    EXPECT_FALSE(page->btnCommunication->isVisible());
    struct Case {
        int eleve;
        int answer;
        QString shown;  // edDateSortie afterwards
        QString message;
    };
    // Rejecting writes nothing; accepting writes the dialog's date and shows it; for David the
    // dialog is accepted, but NoInscription is shown and nothing is written.
    const Case cases[] = {
        {Alice, QDialog::Rejected, QString(), QString()},
        {Alice, QDialog::Accepted, u"28/02/2012"_s, QString()},
        {David, QDialog::Accepted, QString(), NoInscription},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_dialogs.clear();
        showPupil(c.eleve);
        const QVariant etudes = Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s);
        // c is captured by reference; the lambda is replaced in each pass before c changes.
        page->ExecSortie = [&c](TFrmSortieEleve& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Départ d'un élève"_s);
            dialog.dtpDateSortie->setDate(QDate(2012, 2, 28));
            return c.answer;
        };
        page->btnCommunicationClick();
        EXPECT_EQ(page->edDateSortie->text(), c.shown);
        // The exit date updates the existing record; no record is ever added.
        EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM ETUDES"_s), etudes);
        EXPECT_EQ(m_dialogs.calls().isEmpty() ? QString() : m_dialogs.last().text, c.message);
    }
    // The date comes from the accepted Alice case, since the David case wrote nothing.
    EXPECT_EQ(Scalar(db(), u"SELECT DATE_SORTIE FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}).toDate(),
        QDate(2012, 2, 28));
}

TEST_P(FrmSignaletiqueTest, CaptionsPassThroughTheTranslationTableAsPlainText)
{
    // The third translation holds HTML tags, to check that they are not rendered.
    for (const auto& [id, original, traduit] :
        {std::tuple{1, u"Historique"_s, u"Verlauf"_s}, std::tuple{2, u"Domicile Légal"_s, u"Wohnsitz"_s},
            std::tuple{3, u"Titulaire:"_s, u"<b>Klassenlehrer:</b>"_s}})
        Exec(db(), u"INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"_s,
            {id, original, traduit});
    m_traductions = std::make_unique<TTraductions>(dataModule());
    GlobalParams.Traductions = m_traductions.get();
    openPage();
    EXPECT_EQ(
        page->cxPageControl1->tabText(page->cxPageControl1->indexOf(page->TabHistorique)), u"Verlauf"_s);
    EXPECT_EQ(page->gbResponsable->title(), u"Wohnsitz"_s);
    QLabel* label = nullptr;
    // The label is found by its translated text, tags included.
    for (QLabel* candidate : page->TabEtudeEnCours->findChildren<QLabel*>()) {
        if (candidate->text() == u"<b>Klassenlehrer:</b>"_s)
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    // In plain text format the tags show as typed instead of being rendered.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

ORVO_INSTANTIATE_BACKENDS(FrmSignaletiqueTest);

TEST(FrmSignaletiqueRibbon, SignaletiqueOfThePupilPageHostsTheRecordCard)
{
    // The ribbon button whose command opens the record card.
    const TRibbonCommand* command = FindRibbonCommand(u"AdvGlowButton2"_s);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(QString::fromUtf16(command->caption), u"Signalétique"_s);
    EXPECT_EQ(command->open, &OpenRibbonPage<TFrmSignaletique>);
    // Sent after opening, so the card fills for the current pupil.
    EXPECT_EQ(command->then, WM_ORVO_ELEVE_CHANGED);
}

}  // namespace FrmSignaletiqueTestFile
