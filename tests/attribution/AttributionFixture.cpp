/*
 * Builds the attribution tests' school on top of the report-card fixture and offers helpers that
 * drive the wizard. SetUp adds subjects, teachers, grid rows, split-teacher rows, study languages
 * and two more pupils, then moves the id counters and reads the school again. It then puts fresh
 * subject and teacher catalogues in the globals and installs a listener that counts year
 * broadcasts and rereads the school on each one. TearDown undoes this in reverse, clearing each
 * global before the object it points to is destroyed.
 */
#include "AttributionFixture.h"

#include "attribution/FrmAttribution.h"
#include "core/Messages.h"
#include "model/Matieres.h"
#include "model/Professeurs.h"
#include "widgets/WizardFrame.h"

#include <QApplication>
#include <QPushButton>

namespace AttributionSchool {

namespace {

// Category and rank are stored as text through QString::number; rank defaults to 0.
void insertMatiere(
    QSqlDatabase db, int id, const QString& name, int category, const QString& lien, int rank = 0)
{
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                       "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, ?)"),
        {id, name, QString::number(category), lien, QString::number(rank)});
}

void insertGridRow(QSqlDatabase db, int id, int matiere, const QString& classe, const QString& grille,
    int annee, int pos, int prof = 0)
{
    // A prof of 0 is written as a typed null int, so a row without a teacher has no PROFID rather
    // than 0.
    const QVariant nullInt(QMetaType::fromType<int>());
    Exec(db,
        QStringLiteral(
            "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
            "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, PROFID) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)"),
        {id, matiere, classe, grille, annee, pos, prof ? QVariant(prof) : nullInt});
}

// Reads the school again on the year broadcast, as the main window does;
// the old school stays until the test ends.
class YearListener : public TOrvoForm {
public:
    explicit YearListener(std::function<void()> changed)
        : m_changed(std::move(changed))
    {
        // Subscribes to WM_ORVO_ANNEE_CHANGED only, so WMAnneeChanged runs the callback once per
        // year broadcast.
        DeclareMessages({WM_ORVO_ANNEE_CHANGED});
    }

protected:
    void WMAnneeChanged() override { m_changed(); }

private:
    std::function<void()> m_changed;
};

}  // namespace

void AttributionTest::SetUp()
{
    ReportCardTest::SetUp();
    // If the base setup skipped the test or failed fatally, nothing below runs.
    if (IsSkipped() || HasFatalFailure())
        return;
    build(1);
    QSqlDatabase database = db();
    insertMatiere(database, MProtestante, QStringLiteral("Religion protestante"), 1, QStringLiteral("P"));
    insertMatiere(database, MIslamique, QStringLiteral("Religion islamique"), 1, QStringLiteral("I"));
    insertMatiere(database, MLangue1, QStringLiteral("Langue moderne 1"), 2, QString(), 1);
    insertMatiere(database, MNeerlandais, QStringLiteral("Néerlandais"), 2, QStringLiteral("NL"));
    insertMatiere(database, MAnglais, QStringLiteral("Anglais"), 2, QStringLiteral("EN"));
    insertMatiere(database, MEducationPhysique, QStringLiteral("Education physique"), 3, QString());
    insertMatiere(database, MFilles, QStringLiteral("EP filles"), 3, QStringLiteral("W"));
    insertMatiere(database, MGarcons, QStringLiteral("EP garçons"), 3, QStringLiteral("M"));
    insertMatiere(database, MHistoire, QStringLiteral("Histoire"), 0, QString());
    insertMatiere(database, MGeographie, QStringLiteral("Géographie"), 0, QString());
    for (const auto& [id, nom, prenom] : {std::tuple{1, "DUPONT", "Jean"}, std::tuple{2, "LAMBERT", "Anne"},
             std::tuple{3, "NOVAK", "Eva"}, std::tuple{4, "SIMON", "Paul"}, std::tuple{5, "THOMAS", "Luc"}}) {
        Exec(database,
            QStringLiteral(
                "INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM, CODE_TITRE) VALUES (?, ?, ?, 0)"),
            {id, QString::fromUtf8(nom), QString::fromUtf8(prenom)});
    }
    Exec(database, QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"),
        {int(Dupont), int(Math)});
    // The language and girls-boys groups get ids 16 and 17; the grid tests look for generated
    // courses whose ROOT_MATIERECLASSE points at these rows.
    insertGridRow(database, Langue1Row, MLangue1, QStringLiteral("2A"), QStringLiteral("GEN"), Year2, 7);
    insertGridRow(database, FillesGarconsRow, MEducationPhysique, QStringLiteral("2A"), QStringLiteral("GEN"),
        Year2, 8);
    // Histoire in 3C for Year1 with Lambert gives 3C a grid last year and none this year, which
    // the grid tests copy from.
    insertGridRow(database, 90, MHistoire, QStringLiteral("3C"), QStringLiteral("GEN"), Year1, 1, Lambert);
    // Two teachers on Français make it a split subject; id 1, Novak's row, is read directly by the
    // finish test.
    Exec(database,
        QStringLiteral(
            "INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, PROFESSEUR_ID) "
            "VALUES (1, ?, ?), (2, ?, ?)"),
        {int(Francais), int(Novak), int(Francais), int(Thomas)});
    // Alice studies NL and Emma EN, the languages from which the grid test expects Néerlandais and
    // Anglais courses.
    Exec(database, QStringLiteral("UPDATE ETUDES SET CODE_LANGUE = 'NL' WHERE ETUDE_ID = ?"),
        {int(Alice2012)});
    Exec(
        database, QStringLiteral("UPDATE ETUDES SET CODE_LANGUE = 'EN' WHERE ETUDE_ID = ?"), {int(Emma2012)});
    InsertEleve(database, Frank, QStringLiteral("BERNARD"), QStringLiteral("Frank"), QStringLiteral("M"),
        EncodeDate(2000, 1, 1));
    // Frank's study has an end date, so the grid tests treat him as having left; Gina's end is 0.
    InsertEtude(database,
        {61, Frank, Year2, QStringLiteral("2A"), QStringLiteral("GEN"), {}, EncodeDate(2012, 9, 1),
            EncodeDate(2012, 11, 15), QStringLiteral("I"), 0, 0});
    InsertEleve(database, Gina, QStringLiteral("ROBERT"), QStringLiteral("Gina"), QStringLiteral("W"),
        EncodeDate(2000, 1, 1));
    InsertEtude(database,
        {71, Gina, Year2, QStringLiteral("3C"), QStringLiteral("GEN"), {}, EncodeDate(2012, 9, 1), 0,
            QStringLiteral("K"), 0, 0});
    // Starts these id counters at 100, above every id inserted here, so rows the wizard creates
    // can be told apart from the fixture's.
    Exec(database,
        QStringLiteral(
            "UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('MATIERES', 'MATIERES_CLASSES', "
            "'MATIERESCLASSESPROF', 'PROFESSEURS')"));
    reloadSchool();
    m_matieres = std::make_unique<TMatieres>(dataModule());
    m_professeurs = std::make_unique<TProfesseurs>(dataModule());
    AllMatieres = m_matieres.get();
    AllProfesseurs = m_professeurs.get();
    // Each broadcast is counted and replaces the reread school, pointing CurrentEcole at the new
    // one; the previous reread is destroyed when replaced.
    m_listener = std::make_unique<YearListener>([this] {
        ++m_yearBroadcasts;
        m_reread = std::make_unique<TEcole>(dataModule(), Year2);
        CurrentEcole = m_reread.get();
    });
}

void AttributionTest::TearDown()
{
    // The wizard goes first, while the catalogues and school it uses still exist; when the
    // QPointer is already null, the delete does nothing.
    delete wizard.data();
    m_listener.reset();
    // Globals are cleared before the objects they point to are released.
    AllMatieres = nullptr;
    AllProfesseurs = nullptr;
    CurrentEcole = nullptr;
    m_reread.reset();
    m_professeurs.reset();
    m_matieres.reset();
    ReportCardTest::TearDown();
}

void AttributionTest::openWizard()
{
    wizard = new TFrmAttribution;
    wizard->resize(1000, 700);
    wizard->show();
}

void AttributionTest::goToPage(int index)
{
    while (wizard->wmWizard1->ActivePage() != wizard->wmWizard1->Page(index))
        wizard->wmWizard1->Button(TWizardButton::Next)->click();
}

void AttributionTest::finish()
{
    // Page 4 is the last page, where Finish is enabled; the deferred deletions are then run so a
    // wizard closed by Finish is destroyed and the QPointer reads null.
    goToPage(4);
    wizard->wmWizard1->Button(TWizardButton::Finish)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int AttributionTest::count(const QString& sql, const QVariantList& values)
{
    // Reads the single value of a query such as COUNT(*) and converts it to int.
    return Scalar(db(), sql, values).toInt();
}

QString AttributionTest::matiereName(int matiereClasseId)
{
    return Scalar(db(),
        QStringLiteral(
            "SELECT M.LIBELLE_OFFICIEL FROM MATIERES_CLASSES C, MATIERES M WHERE C.MATIERESCLASSEID = ? "
            "AND M.MATIEREID = C.MATIEREID"),
        {matiereClasseId})
        .toString();
}

}  // namespace AttributionSchool
