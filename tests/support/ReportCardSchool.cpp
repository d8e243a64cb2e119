/*
 * Builds the report-card data of the 2012 school on top of SchoolFixture and gives the tests
 * helpers that read and write the stored pupil cards, plus the gtest base that loads the school
 * into the program's globals. Build inserts the subjects, the two class grids, a card model with
 * one model period per PeriodeSpec, and two class cards whose periods copy the same specs.
 * InsertEarlierCard then adds Bob's card on class card 50. The Stored* helpers find the pupil's
 * card through CardId and read or update one column of it. ReportCardTest::SetUp runs before
 * build, which writes with Build and then loads with reloadSchool, and TearDown clears the globals
 * those two set.
 */
#include "ReportCardSchool.h"

#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Parametres.h"

namespace ReportCardSchool {

namespace {

// The category goes in as its decimal text and TYPE_SOUSMATIERE is fixed at '0'; lien is bound as
// given, with no empty-to-NULL step like SchoolFixture's textOrNull.
void insertMatiere(QSqlDatabase db, int id, const QString& name, int category, const QString& lien)
{
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                       "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, '0')"),
        {id, name, QString::number(category), lien});
}

// One MATIERES_CLASSES row: id is the grid-subject id that card rows use, matiere the MATIERES id
// and pos the order in the grid. The trailing fields default to 0, so {Math, 1, 1, 0} leaves root,
// division and seuil at 0.
struct GridRow {
    int id;
    int matiere;
    int pos;
    int category;  // the class subject's TYPE_MATIERE
    // 0 means a top-level row, which insertGridRow stores as NULL; otherwise the id of the parent
    // grid row.
    int root = 0;
    // Build sets 1 only on the religion group and its two courses.
    int division = 0;
    // Build sets it only on French, to FrancaisSeuil (60).
    int seuil = 0;
};

void insertGridRow(QSqlDatabase db, const QString& classe, const QString& grille, const GridRow& row)
{
    // A typed int NULL, so top-level rows get ROOT_MATIERECLASSE NULL instead of 0: Religion (root
    // 0) is stored NULL while Catholique stores 11.
    const QVariant nullInt(QMetaType::fromType<int>());
    // Every row is on Year2, and both period maxima are MaxPeriode and both bilan maxima MaxBilan,
    // whatever the row.
    Exec(db,
        QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                       "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, ROOT_MATIERECLASSE, SEUIL, "
                       "MAX_PERIODE, MAX_PERIODE2, MAX_BILAN, MAX_BILAN2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.id, row.matiere, classe, grille, Year2, row.category, row.division, row.pos,
            row.root ? QVariant(row.root) : nullInt, row.seuil, MaxPeriode, MaxPeriode, MaxBilan, MaxBilan});
}

// Inserts one class card on model Modele and one BULLETIN_CLASSE_PERIODE per spec, numbered from 1
// in the order of the vector.
void insertClasseCard(QSqlDatabase db, int id, const QString& classe, const QString& grille,
    const std::vector<PeriodeSpec>& periodes)
{
    Exec(db,
        QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                       "MODELEID) VALUES (?, ?, ?, ?, ?)"),
        {id, classe, grille, Year2, int(Modele)});
    // The label joins the 1-based number and the class: the second spec of 2A gets PERIODENUM 2
    // and label "P2 2A".
    for (int i = 0; i < int(periodes.size()); ++i) {
        const PeriodeSpec& p = periodes[i];
        Exec(db,
            QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                           "DATE_DEBUT, DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("P%1 %2").arg(i + 1).arg(classe), i + 1, DateTimeToSql(p.debut),
                DateTimeToSql(p.fin), p.coteTotal, p.coteCompor, p.typeComport});
    }
}

// The stored card's key for the reads below; -1 (no row) when none.
int cardOrNone(QSqlDatabase db, int eleveId)
{
    // Uses CardId's default class card, so every read and update below sees only the pupil's card
    // on class card 50.
    const int id = CardId(db, eleveId);
    return id ? id : -1;
}

}  // namespace

// Fields follow PeriodeSpec's order (type, start, end, total, behaviour kind, behaviour total):
// period 1 is kind 1 out of 20 with behaviour kind 1 out of 10, and period 2 is kind 2 out of 40
// with behaviour kind 2 and a total of 0. The test clock of SetUp falls inside period 1.
std::vector<PeriodeSpec> DefaultPeriodes()
{
    return {
        {1, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 20, 1, 10},
        {2, EncodeDate(2013, 1, 7), EncodeDate(2013, 6, 28), 40, 2, 0},
    };
}

void Build(QSqlDatabase db, int typeTotal, const std::vector<PeriodeSpec>& periodes)
{
    // SchoolFixture's pupils and studies must exist first, because the cards below belong to them.
    SchoolFixture::Build(db);
    // MATIERES ids 1 to 7; the grid rows below name them by these numbers. Only the two religion
    // courses get a CODE_LIEN.
    insertMatiere(db, 1, QStringLiteral("Math"), 0, QString());
    insertMatiere(db, 2, QStringLiteral("Religion"), 1, QString());
    insertMatiere(db, 3, QStringLiteral("Religion catholique"), 1, QStringLiteral("K"));
    insertMatiere(db, 4, QStringLiteral("Morale"), 1, QStringLiteral("M"));
    insertMatiere(db, 5, QStringLiteral("Français"), 0, QString());
    insertMatiere(db, 6, QStringLiteral("Savoir-être"), 5, QString());
    insertMatiere(db, 7, QStringLiteral("Latin"), 0, QString());

    const QString gen = QStringLiteral("GEN");
    const QString classe2A = QStringLiteral("2A");
    // Rows read {id, matiere, pos, category, root, division, seuil}. The grid category can differ
    // from the subject's: French is 0 in MATIERES but 3 here, and the competence subject is 5 in
    // MATIERES but 0 here.
    insertGridRow(db, classe2A, gen, {Math, 1, 1, 0});
    insertGridRow(db, classe2A, gen, {Religion, 2, 2, 1, 0, 1});
    insertGridRow(db, classe2A, gen, {Catholique, 3, 3, 1, Religion, 1});
    insertGridRow(db, classe2A, gen, {Morale, 4, 4, 1, Religion, 1});
    insertGridRow(db, classe2A, gen, {Francais, 5, 5, 3, 0, 0, FrancaisSeuil});
    insertGridRow(db, classe2A, gen, {Competence, 6, 6, 0});
    // 2B/LAT reuses subject 1 under its own grid id 30, so its rows never share ids with 2A's.
    insertGridRow(db, QStringLiteral("2B"), QStringLiteral("LAT"), {LatMath, 1, 1, 0});
    insertGridRow(db, QStringLiteral("2B"), QStringLiteral("LAT"), {Latin, 7, 2, 0});

    // TYPE_TOTAL is the test's typeTotal; each spec then adds one model period with its own type.
    Exec(db, QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, 'M', ?)"),
        {int(Modele), typeTotal});
    for (int i = 0; i < int(periodes.size()); ++i) {
        Exec(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                "VALUES (?, ?, ?, ?)"),
            {int(Modele), i + 1, QStringLiteral("Période %1").arg(i + 1), periodes[i].type});
    }
    // Both class cards share the same period specs, so Bob's cards on 2A and 2B have the same
    // periods.
    insertClasseCard(db, ClasseCard, classe2A, gen, periodes);
    insertClasseCard(db, LatCard, QStringLiteral("2B"), QStringLiteral("LAT"), periodes);
    // Sets the BULLETIN_ELEVE counter to 100, as SchoolFixture does for its own tables.
    Exec(db, QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_ELEVE'"));
}

// Adds periods 1 to periodes, each with rows for Math, Religion, French and the competence subject
// only. Math gets COTE "15", the others an empty string, and all get MENTION_TYPE -1. With
// periodes = 2 this makes 2 period rows and 8 subject rows; with 0 it makes a card without
// periods.
void InsertEarlierCard(QSqlDatabase db, int bulletinId, int periodes)
{
    Exec(db,
        QStringLiteral("INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                       "VALUES (?, ?, ?, ?)"),
        {bulletinId, int(Bob), Year2, int(ClasseCard)});
    for (int num = 1; num <= periodes; ++num) {
        Exec(db, QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (?, ?)"),
            {bulletinId, num});
        for (int matiere : {int(Math), int(Religion), int(Francais), int(Competence)}) {
            Exec(db,
                QStringLiteral(
                    "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                    "MENTION_TYPE) VALUES (?, ?, ?, ?, -1)"),
                {bulletinId, num, matiere, matiere == Math ? QStringLiteral("15") : QString()});
        }
    }
}

int CardId(QSqlDatabase db, int eleveId, int classeCard)
{
    // Scalar gives an invalid QVariant when no row matches and toInt turns it into 0, hence 0 for
    // no card.
    return Scalar(db,
        QStringLiteral("SELECT BULLETINID FROM BULLETIN_ELEVE WHERE ELEVEID = ? AND ANNEESCOLAIRE = ? AND "
                       "BULLETINCLASSEID = ?"),
        {eleveId, Year2, classeCard})
        .toInt();
}

int CardCount(QSqlDatabase db, int eleveId)
{
    // Counts over all years and class cards, unlike CardId: Bob with his 2B card and the earlier
    // 2A card counts 2.
    return Scalar(db, QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE ELEVEID = ?"), {eleveId})
        .toInt();
}

QVariant StoredRow(QSqlDatabase db, int eleveId, int periodeNum, int matiereId, const char* column)
{
    // Only the column name is spliced into the text; the keys are bound. The row is found by card,
    // period number and grid-subject id (a MatiereId).
    return Scalar(db,
        QStringLiteral("SELECT %1 FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND PERIODE_NUM = ? AND "
                       "MATIEREID = ?")
            .arg(QLatin1String(column)),
        {cardOrNone(db, eleveId), periodeNum, matiereId});
}

QVariant StoredPeriode(QSqlDatabase db, int eleveId, int periodeNum, const char* column)
{
    return Scalar(db,
        QStringLiteral("SELECT %1 FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ? AND PERIODE_NUM = ?")
            .arg(QLatin1String(column)),
        {cardOrNone(db, eleveId), periodeNum});
}

// An update that matches no row still succeeds, so a missing row changes nothing and fails no
// test.
void SetStoredRow(
    QSqlDatabase db, int eleveId, int periodeNum, int matiereId, const char* column, const QVariant& value)
{
    Exec(db,
        QStringLiteral(
            "UPDATE BULLETIN_ELEVE_MATIERE SET %1 = ? WHERE BULLETINID = ? AND PERIODE_NUM = ? AND "
            "MATIEREID = ?")
            .arg(QLatin1String(column)),
        {value, cardOrNone(db, eleveId), periodeNum, matiereId});
}

QString StoredParametre(QSqlDatabase db, int id)
{
    // A missing parameter gives an invalid QVariant, which toString turns into an empty QString.
    return Scalar(db, QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = ?"), {id}).toString();
}

// ---- the test base ---------------------------------------------------------

void ReportCardTest::SetUp()
{
    BackendTest::SetUp();
    // Stops when the base has skipped or fatally failed, so nothing below runs without a database.
    if (IsSkipped() || HasFatalFailure())
        return;
    createSchoolSchema();
    // The clock is installed before any domain code runs; this date lies inside DefaultPeriodes'
    // first period.
    m_clock.SetNow(EncodeDate(2012, 10, 15) + 0.5);
    SetCurrentClock(&m_clock);
    GlobalParams.Langue = QStringLiteral("F");
    FillLanguageGlobals(GlobalParams.Langue);
}

void ReportCardTest::TearDown()
{
    // Globals are cleared before the objects they point at are destroyed, and the clock is removed
    // because m_clock dies with the fixture. The two flags are reset so a value set by one test
    // does not carry into the next.
    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    CurrentEcole = nullptr;
    m_ecole.reset();
    Parametres = nullptr;
    m_parametres.reset();
    SetCurrentClock(nullptr);
    GlobalParams.Langue.clear();
    GlobalParams.BulletinAlternatif = false;
    GlobalParams.ListeCotesEtendue = false;
    ClearLanguageGlobals();
    BackendTest::TearDown();
}

void ReportCardTest::build(int typeTotal, const std::vector<PeriodeSpec>& periodes)
{
    // Order matters: Build writes the database and reloadSchool then reads it back.
    Build(db(), typeTotal, periodes);
    reloadSchool();
}

void ReportCardTest::reloadSchool()
{
    // Globals are cleared before m_ecole.reset() destroys the old school. The new TParametres and
    // the BulletinAlternatif flag, taken from setting 23, are both in place before the new TEcole
    // is built.
    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    CurrentEcole = nullptr;
    m_ecole.reset();
    m_parametres = std::make_unique<TParametres>(dataModule());
    Parametres = m_parametres.get();
    GlobalParams.BulletinAlternatif = Parametres->Find(23)->IsTrue();
    m_ecole = std::make_unique<TEcole>(dataModule(), Year2);
    CurrentEcole = m_ecole.get();
}

void ReportCardTest::makeCard(int eleveId)
{
    // Works on a TEcole of its own, not on m_ecole, which keeps its state as loaded; on failure
    // ASSERT_NE returns from this method and fails the test.
    TEcole ecole(dataModule(), Year2);
    TEleve* eleve = ecole.FindEleve(eleveId);
    ASSERT_NE(eleve, nullptr);
    ASSERT_NE(eleve->GenerateBulletin(), nullptr);
}

void ReportCardTest::setParametre(int id, const QString& value)
{
    // Only updates an existing row, and the loaded TParametres is not rebuilt; reloadSchool makes
    // a new one from the database.
    Exec(db(), QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = ?"), {value, id});
}

}  // namespace ReportCardSchool
