/*
 * Builds, on top of the report-card page fixture, a school in which Alice has a fully graded card,
 * and turns the records printed for her into a map of field names to values. SetUp fills the
 * school details in GlobalParams and TearDown clears them again. The build methods write straight
 * to the database and end with reloadSchool so the school reads what they stored. fields()
 * installs a fresh grid list, prints one card through TBulletinRecords into a
 * TBulletinRecordWriter, and splits its lines at the first '='. Models the fixture lends to
 * GlobalParams or to the school are owned here and detached before they are freed.
 */
#include "BulletinRecordsFixture.h"

#include "core/GlobalParams.h"
#include "model/BulletinEleve.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/Parametres.h"
#include "reportcards/BulletinRecordWriter.h"

namespace ReportCardSchool {

namespace {

// Ids of the two extra subjects and of the teacher, chosen to be distinct from the ids the base
// fixture uses.
enum { Labo = 16, Projet = 17, Renard = 7 };

// Each writer line is "name=value", split at the first '=' so a value may itself contain '='. A
// line without '=' gives indexOf -1, so both key and value become the whole line. A repeated name
// keeps its last value, because QMap::insert overwrites.
Fields ToFields(const TBulletinRecordWriter& writer)
{
    Fields fields;
    for (const QString& line : writer.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        fields.insert(line.left(eq), line.mid(eq + 1));
    }
    return fields;
}

// Every absence is Alice's; a justifId of 0 stores a typed NULL int rather than 0, so the row has
// no justification.
void insertAbsence(QSqlDatabase db, TDateTime day, int heure, int type, int justifId = 0)
{
    Exec(db,
        QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {int(Alice), DateTimeToSql(day), heure, type,
            justifId ? QVariant(justifId) : QVariant(QMetaType::fromType<int>())});
}

}  // namespace

// The base SetUp may skip the test or fail fatally, and nothing here is set up in that case.
// Otherwise the school's address and contact details are filled in for the record headers, with no
// fax. The day is nine hours long, with thresholds of 1 for morning and afternoon.
void BulletinRecordsFixture::SetUp()
{
    ReportCardPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    GlobalParams.NomEcole = QStringLiteral("Athénée");
    GlobalParams.AdresseEcole = QStringLiteral("Rue Haute 4");
    GlobalParams.CPEcole = QStringLiteral("4000");
    GlobalParams.LocaliteEcole = QStringLiteral("Liège");
    GlobalParams.TelEcole = QStringLiteral("04 000 00 00");
    GlobalParams.FaxEcole.clear();
    GlobalParams.MailEcole = QStringLiteral("ecole@example.be");
    GlobalParams.HeuresParJour = 9;
    GlobalParams.SeuilMatin = 1;
    GlobalParams.SeuilApresMidi = 1;
}

// Borrowed pointers are cleared before their owners are reset, so GlobalParams and the school
// never hold a freed model. The globals set in SetUp and buildFull are cleared so the next test
// starts blank, and the base TearDown runs last.
void BulletinRecordsFixture::TearDown()
{
    GlobalParams.ModeleJustificatifs = nullptr;
    m_modeles.reset();
    if (m_ecole)
        m_ecole->Grilles = nullptr;
    m_grilles.reset();
    GlobalParams.NomEcole.clear();
    GlobalParams.AdresseEcole.clear();
    GlobalParams.CPEcole.clear();
    GlobalParams.LocaliteEcole.clear();
    GlobalParams.TelEcole.clear();
    GlobalParams.FaxEcole.clear();
    GlobalParams.MailEcole.clear();
    GlobalParams.HeuresParJour = 0;
    ReportCardPageTest::TearDown();
}

// Builds the base school and then gives each model period, numbered from 1, the dates of its spec.
// It adds Labo and Projet to grid 2A/GEN for Year2 at positions 7 and 8, with categories 2 and 4
// and the same maxima as the other subjects. RENARD then becomes Math's teacher and the teacher on
// Alice's study.
void BulletinRecordsFixture::buildGraded(
    int typeTotal, const std::vector<PeriodeSpec>& periodes, const QString& secondMath)
{
    Build(db(), typeTotal, periodes);
    const QSqlDatabase base = db();
    // The final period is judged on the model's dates.
    for (int i = 0; i < int(periodes.size()); ++i) {
        Exec(base,
            QStringLiteral(
                "UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = ?, DATE_FIN = ? WHERE PERIODENUM = ?"),
            {DateTimeToSql(periodes[i].debut), DateTimeToSql(periodes[i].fin), i + 1});
    }
    for (const auto& [id, name, category, pos] : {std::tuple{int(Labo), QStringLiteral("Labo"), 2, 7},
             std::tuple{int(Projet), QStringLiteral("Projet"), 4, 8}}) {
        Exec(base,
            QStringLiteral(
                "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                "VALUES (?, ?, 0, '0')"),
            {id, name});
        Exec(base,
            QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL, MAX_PERIODE, MAX_PERIODE2, "
                "MAX_BILAN, MAX_BILAN2) VALUES (?, ?, '2A', 'GEN', ?, ?, 0, ?, 0, ?, ?, ?, ?)"),
            {id, id, Year2, category, pos, MaxPeriode, MaxPeriode, MaxBilan, MaxBilan});
    }
    Exec(base,
        QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, 'RENARD', 'Paul')"),
        {int(Renard)});
    Exec(base, QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"),
        {int(Renard), int(Math)});
    Exec(base, QStringLiteral("UPDATE ETUDES SET PROFID = ? WHERE ETUDE_ID = ?"),
        {int(Renard), int(Alice2012)});
    Exec(base,
        QStringLiteral("INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) "
                       "VALUES (1, '2A', 'GEN', 'Générale')"));
    // Parameter 14 holds the school communication that fields() puts into the print context.
    setParametre(14, QStringLiteral("Congé le 1er novembre"));
    // The school is read again before the card is made, so the card includes the new subjects and
    // the grid.
    reloadSchool();
    makeCard(Alice);

    // Stores one column of Alice's row for a period and subject. Grades are text, so the decimal
    // comma in "12,5" stays as written; the French remark is spaces only.
    const auto row = [&](int periode, int matiere, const char* column, const QVariant& value) {
        SetStoredRow(base, Alice, periode, matiere, column, value);
    };
    row(1, Math, "COTE", QStringLiteral("15"));
    row(1, Math, "COTE_COMPORTEMENT", QStringLiteral("8"));
    row(1, Math, "COTE_AT", QStringLiteral("B"));
    row(1, Math, "REMARQUES", QStringLiteral("Bien"));
    row(1, Religion, "COTE", QStringLiteral("8"));
    row(1, Religion, "COTE_COMPORTEMENT", QStringLiteral("6"));
    row(1, Religion, "REMARQUES", QStringLiteral("Absente"));
    row(1, Francais, "COTE", QStringLiteral("12,5"));
    row(1, Francais, "REMARQUES", QStringLiteral("  "));
    row(2, Math, "COTE", secondMath);
    // The card id exists only after makeCard, and it keys the per-period rows updated below.
    const int card = CardId(base, Alice);
    // Sets one column of Alice's per-period card row. The column name is spliced into the SQL, so
    // only the literals given here are used.
    const auto periode = [&](int num, const char* column, const QString& value) {
        Exec(base,
            QStringLiteral(
                "UPDATE BULLETIN_ELEVE_PERIODE SET %1 = ? WHERE BULLETINID = ? AND PERIODE_NUM = ?")
                .arg(QLatin1String(column)),
            {value, card, num});
    };
    periode(1, "COTE_EDUCATEUR", QStringLiteral("14"));
    periode(1, "REMARQUES_EDUCATEUR", QStringLiteral("Bavarde"));
    periode(1, "REM_TITULAIRE", QStringLiteral("Bon début"));
    periode(2, "REMCOMPETDISCIPLINE", QStringLiteral("Entretien en mars"));
    periode(2, "REM_TITULAIRE", QStringLiteral("Weiter so"));
    // Only a second period of kind 5, as in mentionPeriodes, gets Math's mention 2 and its German
    // remark.
    if (periodes.size() > 1 && periodes[1].type == 5) {
        row(2, Math, "MENTION_TYPE", 2);
        row(2, Math, "REMARQUES", QStringLiteral("Gut gemacht"));
    }
    // A final reload so the school reads the stored grades and remarks.
    reloadSchool();
}

// Three kind-1 periods with their own dates. The second-period Math of "10" goes through
// buildGraded, while the third-period Math and both religion grades are written afterwards, so one
// more reload is needed.
void BulletinRecordsFixture::buildKind6()
{
    buildGraded(6,
        {
            {1, EncodeDate(2012, 9, 1), EncodeDate(2012, 11, 30), 20, 0, 0},
            {1, EncodeDate(2012, 12, 1), EncodeDate(2013, 3, 31), 20, 0, 0},
            {1, EncodeDate(2013, 4, 1), EncodeDate(2013, 6, 28), 20, 0, 0},
        },
        QStringLiteral("10"));
    SetStoredRow(db(), Alice, 3, Math, "COTE", QStringLiteral("16"));
    SetStoredRow(db(), Alice, 2, Religion, "COTE", QStringLiteral("4"));
    SetStoredRow(db(), Alice, 3, Religion, "COTE", QStringLiteral("8"));
    reloadSchool();
}

// Kind 6 needs its three-period build and every other kind uses the default periods. The
// unfiltered UPDATE then makes RENARD the teacher of every class subject, Labo included.
void BulletinRecordsFixture::buildFull(int typeTotal)
{
    if (typeTotal == 6)
        buildKind6();
    else
        buildGraded(typeTotal);
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = ?"), {int(Renard)});
    // French 2 and 4 in the second and third periods, and Labo's first-period grade with a
    // behaviour grade.
    SetStoredRow(db(), Alice, 2, Francais, "COTE", QStringLiteral("2"));
    SetStoredRow(db(), Alice, 3, Francais, "COTE", QStringLiteral("4"));
    SetStoredRow(db(), Alice, 1, Labo, "COTE", QStringLiteral("3"));
    SetStoredRow(db(), Alice, 1, Labo, "COTE_COMPORTEMENT", QStringLiteral("5"));
    // Math is postponed in the first period, and session result 3 is stored on Alice's study.
    SetStoredRow(db(), Alice, 1, Math, "AJOURNE", QStringLiteral("1"));
    Exec(
        db(), QStringLiteral("UPDATE ETUDES SET RESULTAT_SESSION1 = 3 WHERE ETUDE_ID = ?"), {int(Alice2012)});
    insertAbsences();
    GlobalParams.FaxEcole = QStringLiteral("04 000 00 01");
    // Today is set after kind 6's last period, which ends on 28/06/2013, before the final reload.
    setToday(EncodeDate(2013, 6, 30));
    reloadSchool();
}

// Its second spec has kind 5, which is what makes buildGraded store the mention.
std::vector<PeriodeSpec> BulletinRecordsFixture::mentionPeriodes()
{
    return {
        {1, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 20, 0, 0},
        {5, EncodeDate(2013, 1, 7), EncodeDate(2013, 6, 28), 20, 0, 0},
    };
}

// The clock is set half a day past the given date, so anything the code does with the time of day
// reads the middle of that day.
void BulletinRecordsFixture::setToday(TDateTime day)
{
    m_clock.SetNow(day + 0.5);
}

// These UPDATEs have no WHERE clause, so every row of the three tables gets the id; this relies on
// the school holding a single model.
void BulletinRecordsFixture::renumberModel(int id)
{
    for (const char* table : {"BULLETIN_MODELE", "BULLETIN_MODELE_PERIODE", "BULLETIN_CLASSE"})
        Exec(db(), QStringLiteral("UPDATE %1 SET MODELEID = ?").arg(QLatin1String(table)), {id});
}

// Moves period `from` to `to` in four places in turn. The period row is copied to the new number
// with INSERT…SELECT, then the subject rows are renumbered, then the old period row is deleted,
// and last the class card's and the model's period rows are renumbered. The copy has to come
// before the delete, or the educator and titular remarks would be lost.
void BulletinRecordsFixture::renumberPeriod(int from, int to)
{
    const int card = CardId(db(), Alice);
    Exec(db(),
        QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, COTE_EDUCATEUR, "
                       "REMARQUES_EDUCATEUR, REMCOMPETDISCIPLINE, REM_TITULAIRE) SELECT BULLETINID, ?, "
                       "COTE_EDUCATEUR, REMARQUES_EDUCATEUR, REMCOMPETDISCIPLINE, REM_TITULAIRE FROM "
                       "BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ? AND PERIODE_NUM = ?"),
        {to, card, from});
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_ELEVE_MATIERE SET PERIODE_NUM = ? WHERE BULLETINID = ? AND PERIODE_NUM = ?"),
        {to, card, from});
    Exec(db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ? AND PERIODE_NUM = ?"),
        {card, from});
    Exec(db(),
        QStringLiteral("UPDATE BULLETIN_CLASSE_PERIODE SET PERIODENUM = ? WHERE BULLETINCLASSEID = ? AND "
                       "PERIODENUM = ?"),
        {to, int(ClasseCard), from});
    Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET PERIODENUM = ? WHERE PERIODENUM = ?"),
        {to, from});
}

// Labels only class card 50's row for that period.
void BulletinRecordsFixture::labelPeriod(int num, const QString& label)
{
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_CLASSE_PERIODE SET LIBELLE = ? WHERE BULLETINCLASSEID = ? AND PERIODENUM = ?"),
        {label, int(ClasseCard), num});
}

// Adds one justification type and one valid justification with id 1, which the third absence
// refers to. It then lends GlobalParams a justification model owned by the fixture, which TearDown
// detaches.
void BulletinRecordsFixture::insertAbsences()
{
    Exec(db(),
        QStringLiteral("INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE, "
                       "GET_NUMERO, COULEUR) VALUES (1, 'Certificat médical', 0, 'B', 1, 0, 0)"));
    Exec(db(),
        QStringLiteral("INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, VALIDE, "
                       "REMARQUES) VALUES (1, 1, 1, 'SEC', 1, '')"));
    m_modeles = std::make_unique<TModeleJustificatifs>(dataModule());
    GlobalParams.ModeleJustificatifs = m_modeles.get();
    // The first three dates fall in the first default period and the last two in the second; the
    // second date is hour 3 with type 2.
    insertAbsence(db(), EncodeDate(2012, 10, 1), 1, 1);
    insertAbsence(db(), EncodeDate(2012, 10, 2), 3, 2);
    insertAbsence(db(), EncodeDate(2012, 10, 3), 1, 1, 1);
    insertAbsence(db(), EncodeDate(2013, 2, 4), 1, 1);
    insertAbsence(db(), EncodeDate(2013, 2, 5), 1, 1);
}

// The ordinary card, without the header unless the caller asks for it.
Fields BulletinRecordsFixture::bulletin(int eleveId, TEnteteMode mode)
{
    return fields(eleveId, false, mode);
}

// The complementary record is always written with its header.
Fields BulletinRecordsFixture::complementaire(int eleveId)
{
    return fields(eleveId, true, TEnteteMode::Avec);
}

// An unknown pupil fails the test without stopping it and answers an empty map.
Fields BulletinRecordsFixture::fields(int eleveId, bool complementary, TEnteteMode mode)
{
    TEleve* eleve = ecole().FindEleve(eleveId);
    if (!eleve) {
        ADD_FAILURE() << "no pupil " << eleveId;
        return {};
    }
    // The main window lends the school its grid list; so does the test.
    m_grilles = std::make_unique<TGrilles>(dataModule());
    ecole().Grilles = m_grilles.get();
    TBulletinPrintContext context;
    // The print context takes the fixture's clock, parameter 14's text and the global
    // alternative-card setting at the time of the call.
    context.Now = CurrentClock().Now();
    context.CommEcole = Parametres->Find(14)->VALEUR;
    context.Alternatif = GlobalParams.BulletinAlternatif;
    eleve->FreeAbsences();
    TBulletinRecords records(*eleve->Bulletin(), eleve->Absences(), context);
    TBulletinRecordWriter writer;
    if (complementary)
        records.WriteComplementaire(writer);
    else
        records.WriteBulletin(writer, mode);
    return ToFields(writer);
}

}  // namespace ReportCardSchool
