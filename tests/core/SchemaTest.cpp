/*
 * Applies the program's schema script to a fresh database on each backend, then checks what it
 * built: the counter and version rows, a full row of every core table written with bound values
 * and read back unchanged, the unique keys, the cascading deletes and the references that are
 * checked only at commit. Rows are built from Cell helpers into Row values, and fullRows() lists
 * them masters first so that each reference already exists when its row is inserted. The fixture's
 * insert(), count() and run() helpers return the database's error text or first value instead of
 * throwing, so each test can assert on refusals directly.
 */
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DateTime.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SchemaTestFile {

namespace {

// One column of a test row; a date is bound and read back through the
// program's own conversion.
struct Cell {
    // The column the value is bound to and read back from.
    QString column;
    // The value to bind; for a date this is the SQL text from DateTimeToSql, not the TDateTime.
    QVariant value;
    // Marks a cell whose stored value is compared as a date, through DateTimeFromSql, instead of
    // as text.
    bool isDate = false;
};

Cell text(const char* column, const QString& value)
{
    return {QString::fromLatin1(column), value};
}
Cell integer(const char* column, int value)
{
    return {QString::fromLatin1(column), value};
}
Cell real(const char* column, double value)
{
    return {QString::fromLatin1(column), value};
}
Cell blob(const char* column, const QByteArray& value)
{
    return {QString::fromLatin1(column), value};
}
// The date is converted once here, so insert binds exactly the text the program itself binds.
Cell date(const char* column, TDateTime value)
{
    return {QString::fromLatin1(column), DateTimeToSql(value), true};
}
// A NULL typed as a string: isNull() is true, which is how the read-back test picks the NULL
// comparison.
Cell null(const char* column)
{
    return {QString::fromLatin1(column), QVariant(QMetaType::fromType<QString>())};
}

// Cells are bound in their listed order, and the read-back selects the columns in that same order.
struct Row {
    QString table;
    std::vector<Cell> cells;
};

// Binary content with the bytes a text column would spoil.
const QByteArray kBlob("\x00\xff\xd8\xff\x01\x80\x0a\x0d\x27", 9);

// One full row of every core table, masters before their details.
std::vector<Row> fullRows()
{
    // The day is reused for the absence and, with 10:30 added, for a study record's date and time;
    // the duplicate absence case repeats it.
    const TDateTime birth = EncodeDate(2000, 5, 15);
    const TDateTime day = EncodeDate(2012, 3, 14);
    // Long texts (500, 1000 and 250 characters) test the stated lengths, and the blob goes in two
    // tables.
    return {
        {QStringLiteral("UTILISATEUR"),
            {integer("UTILISATEUR_ID", 1), text("CODE_UTILISATEUR", QStringLiteral("SECRETARIAT")),
                text("MOT_DE_PASSE", QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(80, u'x')),
                integer("COMPTEUR", 41)}},
        {QStringLiteral("TRADUCTION"),
            {integer("TRADUCTION_ID", 1), text("ORIGINAL", QStringLiteral("Elève :")), null("TRADUIT")}},
        {QStringLiteral("TYPE_JUSTIF"),
            {integer("TYPE_JUSTIF_ID", 5), text("LIBELLE", QStringLiteral("Exclusion du cours")),
                integer("TYPE_JUSTIF", 0), text("CODE_JUSTIF", QStringLiteral("X")), integer("VALIDE", 1),
                integer("GET_NUMERO", 0), integer("COULEUR", 16764108)}},
        {QStringLiteral("PAYS"),
            {integer("PAYS_ID", 1), text("PAYS_CODE", QStringLiteral("BEL")),
                text("NOM", QStringLiteral("Belgique"))}},
        {QStringLiteral("LOCALITE"),
            {integer("LOCALITE_ID", 1), text("LOCALITE_CODE", QStringLiteral("4000")),
                text("NOM", QStringLiteral("Liège"))}},
        {QStringLiteral("METACLASSE"),
            {integer("METACLASSE_ID", 1), text("CLASSE_CODE", QStringLiteral("1C")), integer("NIVEAU", 1),
                integer("TYPE_ENSEIGNEMENT", 6)}},
        {QStringLiteral("GRILLE"),
            {integer("GRILLE_ID", 1), text("CLASSE_CODE", QStringLiteral("1C")),
                text("GRILLE_CODE", QStringLiteral("LAT")), text("DESCRIPTION", QStringLiteral("Latin"))}},
        {QStringLiteral("TYPE_LIBRAIRIE"),
            {integer("TYPE_LIBRAIRIE_ID", 33), integer("FAMILLE", 5), integer("ORD_TYPE", 4),
                text("CODE", QStringLiteral("Erziehungsberecht.")),
                text("LIBELLE", QStringLiteral("Erziehungsberechtigter"))}},
        {QStringLiteral("MATIERES"),
            {integer("MATIEREID", 1), text("LIBELLE_OFFICIEL", QStringLiteral("Langue moderne 1")),
                text("TYPE_MATIERE", QStringLiteral("2")), null("CODE_LIEN"),
                text("TYPE_SOUSMATIERE", QStringLiteral("1"))}},
        {QStringLiteral("PROFESSEUR"),
            {integer("PROFESSEUR_ID", 1), text("NOM", QStringLiteral("Lemaire")),
                text("PRENOM", QStringLiteral("Anne")), integer("CODE_TITRE", 2), null("MOT_PASSE")}},
        {QStringLiteral("ELEVES"),
            {integer("ELEVE_ID", 1), text("CTI_ID", QStringLiteral("2012-0042")),
                text("NOM", QStringLiteral("Dupont")), text("PRENOM", QStringLiteral("Élodie")),
                text("SEXE_TYPE", QStringLiteral("W")), text("LIEU_NAISSANCE", QStringLiteral("Liège")),
                text("CODE_PAYS_NAISSANCE", QStringLiteral("BEL")), date("DATE_NAISSANCE", birth),
                text("CODE_NATIONALITE", QStringLiteral("BEL")),
                text("NISS", QStringLiteral("00.05.15-123.45")),
                text("TELEPHONE", QStringLiteral("0470 12 34 56")),
                text("EMAIL", QStringLiteral("elodie@example.be")),
                text("ECOLE_PREC", QStringLiteral("Ecole n° 3")), text("ETUDE_PREC", QStringLiteral("6P")),
                null("NOTES"), blob("PHOTO", kBlob), integer("FLG_NO_PHOTO", 1), null("FLG_NO_EXP_DATA"),
                text("NUMERO_COMPTE", QStringLiteral("BE68 5390 0754 7034"))}},
        {QStringLiteral("ETUDES"),
            {integer("ETUDE_ID", 1), integer("ELEVE_ID", 1), text("CLASSE_CODE", QStringLiteral("1C")),
                text("GRILLE_CODE", QStringLiteral("LAT")), date("DATE_INSCRIPTION", EncodeDate(2011, 9, 1)),
                integer("ANNEE", 2011), text("SOUS_CLASSE", QStringLiteral("B")),
                text("IMPLANTATION", QStringLiteral("A")), text("CODE_RELIGION", QStringLiteral("K")),
                text("CODE_LANGUE", QStringLiteral("EN")), text("CODE_LANGUE_2", QStringLiteral("NL")),
                null("CODE_LANGUE_3"), null("CODE_INTEXT"), null("ANCIENNE_ECOLE"), null("DATE_SORTIE"),
                date("DATE_LIBRE", day + EncodeTime(10, 30)), null("TYPE_LIBRE"),
                integer("RESULTAT_SESSION1", 3), integer("RESULTAT_SESSION2", 1),
                text("MENTION_BULLETIN", QString(500, u'm')), null("DISPENSE_CG"),
                integer("TYPE_RESULTAT", 0), text("RESTRICTIONS", QStringLiteral("sauf 3TQ")),
                text("CONSEIL", QStringLiteral("Bon travail")), integer("PROFID", 1),
                text("RESTRICTION_FORME", QStringLiteral("TQ")), null("RESTRICTION_SECTION"),
                null("RESTRICTION_SUBDIVIS"), text("LANGUE_GEOGRAPHIE", QStringLiteral("DE")),
                text("LANGUE_HISTOIRE", QStringLiteral("FR")), text("SECTION_LANGUE", QStringLiteral("BI"))}},
        {QStringLiteral("ADRESSE"),
            {integer("ADRESSE_ID", 1), integer("ELEVE_ID", 1),
                text("ADRESSE", QStringLiteral("Rue de l'Église")), text("NUMERO", QStringLiteral("12")),
                null("BOITE"), text("CODE_POSTAL", QStringLiteral("4000")),
                text("LOCALITE", QStringLiteral("Liège")), text("CODE_PAYS", QStringLiteral("BEL")),
                integer("TITRE_RESPONSABLE", 2), text("NOM_RESPONSABLE", QStringLiteral("Dupont")),
                text("PRENOM_RESPONSABLE", QStringLiteral("Marie")),
                text("TEL_DOMICILE", QStringLiteral("04 123 45 67")), null("TEL_BUREAU"),
                text("TEL_GSM", QStringLiteral("0470 00 00 00")),
                text("EMAIL", QStringLiteral("marie@example.be")), integer("QUALITE_RESPONSABLE", 1),
                integer("TYPE_ADRESSE", 0)}},
        {QStringLiteral("MATIERES_CLASSES"),
            {integer("MATIERESCLASSEID", 1), integer("MATIEREID", 1), text("CODEETUDE", QStringLiteral("1C")),
                text("CODEGRILLE", QStringLiteral("LAT")), integer("ANNEESCOLAIRE", 2011),
                integer("TYPE_MATIERE", 0), integer("TYPE_DIVISION", 1), integer("POS", 3), null("PROFID"),
                real("NB_HEURE_MATIERE", 2.5), integer("SEUIL", 100), integer("MAX_PERIODE", 20),
                integer("MAX_PERIODE2", 25), integer("MAX_BILAN", 50), integer("MAX_BILAN2", 60),
                null("ROOT_MATIERECLASSE")}},
        {QStringLiteral("MATIERES_CLASSES_PROFS"),
            {integer("MATIERESCLASSESPROF_ID", 1), integer("MATIERESCLASSEID", 1),
                integer("PROFESSEUR_ID", 1)}},
        {QStringLiteral("MATIERES_CLASSES_PROFS_ELEVES"),
            {integer("MATIERESCLASSESPROF_ID", 1), integer("ELEVE_ID", 1)}},
        {QStringLiteral("BULLETIN_MODELE"),
            {integer("MODELEID", 1), text("LIBELLE", QStringLiteral("Bulletin 1er degré")),
                integer("TYPE_TOTAL", 5), blob("LAYOUT", kBlob), null("OBSOLETE"),
                integer("TYPE_ENSEIGNEMENT", 6), null("DESCRIPTION")}},
        {QStringLiteral("BULLETIN_CLASSE"),
            {integer("BULLETINCLASSEID", 1), text("CODEETUDE", QStringLiteral("1C")),
                text("CODEGRILLE", QStringLiteral("LAT")), integer("ANNEESCOLAIRE", 2011),
                integer("MODELEID", 1)}},
        {QStringLiteral("BULLETIN_CLASSE_PERIODE"),
            {integer("BULLETINCLASSEID", 1), text("LIBELLE", QStringLiteral("Noël")),
                integer("PERIODENUM", 2), date("DATE_DEBUT", EncodeDate(2011, 11, 2)),
                date("DATE_FIN", EncodeDate(2011, 12, 23)), real("COTE_TOTAL", 20), real("COTE_COMPOR", 12.5),
                integer("TYPE_COTE_COMPORT", 2)}},
        {QStringLiteral("BULLETIN_ELEVE"),
            {integer("BULLETINID", 1), integer("ELEVEID", 1), integer("ANNEESCOLAIRE", 2011),
                integer("BULLETINCLASSEID", 1)}},
        {QStringLiteral("BULLETIN_ELEVE_PERIODE"),
            {integer("BULLETINID", 1), integer("PERIODE_NUM", 2), real("COTETOTALE", 0),
                null("COTE_EDUCATEUR"), text("COTE_EDUCATEUR2", QStringLiteral("TB")),
                text("REMARQUES_EDUCATEUR", QStringLiteral("Calme")), null("REMCOMPETDISCIPLINE"),
                text("REM_TITULAIRE", QString(1000, u'r'))}},
        {QStringLiteral("BULLETIN_ELEVE_MATIERE"),
            {integer("BULLETINID", 1), integer("PERIODE_NUM", 2), integer("MATIEREID", 1),
                text("COTE", QStringLiteral("12,5")), text("COTE_COMPORTEMENT", QStringLiteral("S")),
                text("COTE_AT", QStringLiteral("NC")), null("REMARQUES"), integer("MENTION_TYPE", 0),
                text("AJOURNE", QStringLiteral("1")), null("DIFFERE"), null("COTE_2")}},
        {QStringLiteral("JUSTIFICATIFS"),
            {integer("JUSTIF_ID", 1), integer("TYPE_JUSTIF_ID", 5), integer("JUSTIF_NUM", 42),
                text("USER_CODE", QStringLiteral("SECRETARIAT")), integer("VALIDE", 1),
                text("REMARQUES", QString(250, u'j'))}},
        {QStringLiteral("ABSENCES"),
            {integer("ELEVE_ID", 1), date("DATE_ABS", day), integer("HEURE", 2), integer("TYPE_ABSENCE", 2),
                integer("JUSTIF_ID", 1), date("HEURE_RETARD", EncodeTime(8, 35))}},
    };
}

// Each test gets a database built only by the schema script, with no rows besides what the script
// inserts.
class SchemaTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The script is read from the Qt resource compiled into the test.
        QFile file(QStringLiteral(":/sql/schema.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The script is passed as lines; every failing statement is reported as a non-fatal
        // failure with its text and the database's message.
        const QList<ScriptFailure> failures
            = dataModule().RunScript(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
        for (const ScriptFailure& failure : failures)
            ADD_FAILURE() << failure.statement.toStdString() << ": " << failure.message.toStdString();
    }

    // Inserts the row with bound values; answers the database's refusal.
    std::string insert(const Row& row)
    {
        // One "?" per cell, so a row of three cells gives "(A, B, C) VALUES (?, ?, ?)".
        QStringList columns;
        QStringList marks;
        for (const Cell& cell : row.cells) {
            columns.append(cell.column);
            marks.append(QStringLiteral("?"));
        }
        QSqlQuery query(dataModule().Database());
        query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(row.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const Cell& cell : row.cells)
            query.addBindValue(cell.value);
        // An empty string means the row was stored; otherwise the driver's error text, which an
        // equality check against "" prints when it fails.
        return query.exec() ? std::string() : query.lastError().text().toStdString();
    }

    // The fatal assertion returns only from this helper, at the first refused row; the calling
    // test goes on.
    void insertAll(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
            ASSERT_EQ(insert(row), "") << row.table.toStdString();
    }

    // Returns the first column of the first row as an int, or -1 when there is no row; a failing
    // statement is also reported.
    int count(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Returns the database's error text, or an empty string when the statement succeeded.
    std::string run(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        return query.exec(sql) ? std::string() : query.lastError().text().toStdString();
    }
};

// Every counter must start at 0, and the counter names are not always table names: PROFESSEURS and
// MATIERESCLASSESPROF.
TEST_P(SchemaTest, CreatesTheCountersAndTheVersion)
{
    QSqlQuery query(dataModule().Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT TABLE_NAME, VALEUR FROM COUNTERS")));
    QStringList counters;
    while (query.next()) {
        counters.append(query.value(0).toString());
        EXPECT_EQ(query.value(1).toInt(), 0) << query.value(0).toString().toStdString();
    }
    // Sorted here: the two backends order "_" differently.
    counters.sort();
    QStringList expected{QStringLiteral("ADRESSE"), QStringLiteral("BULLETIN_CLASSE"),
        QStringLiteral("BULLETIN_ELEVE"), QStringLiteral("BULLETIN_MODELE"), QStringLiteral("ELEVES"),
        QStringLiteral("ETUDES"), QStringLiteral("GRILLE"), QStringLiteral("JUSTIFICATIFS"),
        QStringLiteral("LOCALITE"), QStringLiteral("MATIERES"), QStringLiteral("MATIERESCLASSESPROF"),
        QStringLiteral("MATIERES_CLASSES"), QStringLiteral("METACLASSE"), QStringLiteral("PAYS"),
        QStringLiteral("PROFESSEURS"), QStringLiteral("TRADUCTION"), QStringLiteral("TYPE_JUSTIF"),
        QStringLiteral("TYPE_LIBRAIRIE"), QStringLiteral("UTILISATEUR")};
    // Both lists are sorted the same way here, so the comparison does not depend on the backend's
    // order.
    expected.sort();
    EXPECT_EQ(counters, expected);
    // The version must be 1 and held in a single row.
    EXPECT_EQ(count(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSION")), 1);
    // A counter at 0 yields 1 as its first key.
    EXPECT_EQ(dataModule().NextId(QStringLiteral("PROFESSEURS")), 1);
}

// Every column the program reads or writes exists with a type that keeps
// what the program stores: texts as written (accents, full stated length),
// numbers, dates with their time, blobs byte for byte, NULLs.
TEST_P(SchemaTest, KeepsFullRowsOfEveryTable)
{
    // Every table is inserted first, since the detail rows need their masters.
    const std::vector<Row> rows = fullRows();
    insertAll(rows);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table.toStdString());
        QStringList columns;
        for (const Cell& cell : row.cells)
            columns.append(cell.column);
        QSqlQuery query(dataModule().Database());
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), row.table)))
            << query.lastError().text().toStdString();
        ASSERT_TRUE(query.next());
        // The comparison follows the bound value's type: NULL, date, bytes, double, int, then
        // text. A date is compared as TDateTime on both sides, so 2012-03-14 10:30 matches
        // whatever form the backend returns; ints go through toLongLong so a 64-bit result still
        // compares.
        for (int i = 0; i < int(row.cells.size()); ++i) {
            const Cell& cell = row.cells[size_t(i)];
            const QVariant stored = query.value(i);
            SCOPED_TRACE(cell.column.toStdString());
            if (cell.value.isNull())
                EXPECT_TRUE(stored.isNull());
            else if (cell.isDate)
                EXPECT_DOUBLE_EQ(DateTimeFromSql(stored), DateTimeFromSql(cell.value));
            else if (cell.value.typeId() == QMetaType::QByteArray)
                EXPECT_EQ(stored.toByteArray(), cell.value.toByteArray());
            else if (cell.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(stored.toDouble(), cell.value.toDouble());
            else if (cell.value.typeId() == QMetaType::Int)
                EXPECT_EQ(stored.toLongLong(), cell.value.toLongLong());
            else
                EXPECT_EQ(stored.toString(), cell.value.toString());
        }
        // Each table must hold exactly the one row inserted.
        EXPECT_FALSE(query.next());
    }
}

// The keys that keep one class card per year, class and grid, one report
// card per pupil, year and class card, and one absence row per pupil, day
// and lesson period.
TEST_P(SchemaTest, RefusesDuplicates)
{
    // Each duplicate has a new key but repeats the full row's other identifying columns: 1C, LAT
    // and 2011 for the class card, pupil 1 and year 2011 for the report card, pupil 1, 2012-03-14
    // and period 2 for the absence. The distinct row changes only the year or the period, so it
    // must be accepted.
    insertAll(fullRows());
    const struct {
        const char* name;
        Row duplicate;
        Row distinct;
    } cases[] = {
        {"class card",
            {QStringLiteral("BULLETIN_CLASSE"),
                {integer("BULLETINCLASSEID", 2), text("CODEETUDE", QStringLiteral("1C")),
                    text("CODEGRILLE", QStringLiteral("LAT")), integer("ANNEESCOLAIRE", 2011)}},
            {QStringLiteral("BULLETIN_CLASSE"),
                {integer("BULLETINCLASSEID", 3), text("CODEETUDE", QStringLiteral("1C")),
                    text("CODEGRILLE", QStringLiteral("LAT")), integer("ANNEESCOLAIRE", 2012)}}},
        {"report card",
            {QStringLiteral("BULLETIN_ELEVE"),
                {integer("BULLETINID", 2), integer("ELEVEID", 1), integer("ANNEESCOLAIRE", 2011),
                    integer("BULLETINCLASSEID", 1)}},
            {QStringLiteral("BULLETIN_ELEVE"),
                {integer("BULLETINID", 3), integer("ELEVEID", 1), integer("ANNEESCOLAIRE", 2012),
                    integer("BULLETINCLASSEID", 1)}}},
        {"absence period",
            {QStringLiteral("ABSENCES"),
                {integer("ELEVE_ID", 1), date("DATE_ABS", EncodeDate(2012, 3, 14)), integer("HEURE", 2),
                    integer("TYPE_ABSENCE", 1)}},
            {QStringLiteral("ABSENCES"),
                {integer("ELEVE_ID", 1), date("DATE_ABS", EncodeDate(2012, 3, 14)), integer("HEURE", 3),
                    integer("TYPE_ABSENCE", 1)}}},
    };
    // The duplicate must be refused with some error, and the distinct row stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(insert(c.duplicate), "");
        EXPECT_EQ(insert(c.distinct), "");
    }
}

// Deleting a master takes the rows that mean nothing without it, and a
// deleted teacher leaves his study records without class teacher.
TEST_P(SchemaTest, DetailRowsGoWithTheirMaster)
{
    // Sub-course 2 has grid subject 1 as its root, and teacher 2 has no subject; after the update
    // he is the only class teacher of the study record.
    insertAll(fullRows());
    // A sub-course under the grid subject, and a second teacher who is only a
    // class teacher.
    insertAll({{QStringLiteral("MATIERES_CLASSES"),
                   {integer("MATIERESCLASSEID", 2), integer("MATIEREID", 1), integer("ANNEESCOLAIRE", 2011),
                       integer("ROOT_MATIERECLASSE", 1)}},
        {QStringLiteral("PROFESSEUR"), {integer("PROFESSEUR_ID", 2)}}});
    exec(QStringLiteral("UPDATE ETUDES SET PROFID = 2"));

    // The cases run in order, each on what the previous ones left. Deleting grid subject 1 must
    // take sub-course 2 and the teacher and pupil links, so the sum of all three counts is 0;
    // deleting teacher 2 must leave the study record with a NULL class teacher.
    const struct {
        const char* deletion;
        const char* remaining;
    } cases[] = {
        {"DELETE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 1",
            "SELECT (SELECT COUNT(*) FROM MATIERES_CLASSES) + (SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS)"
            " + (SELECT COUNT(*) FROM MATIERES_CLASSES_PROFS_ELEVES)"},
        {"DELETE FROM BULLETIN_ELEVE WHERE BULLETINID = 1",
            "SELECT (SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE) + (SELECT COUNT(*) FROM "
            "BULLETIN_ELEVE_MATIERE)"},
        // Its pupils' cards went with the previous case.
        {"DELETE FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = 1",
            "SELECT COUNT(*) FROM BULLETIN_CLASSE_PERIODE"},
        {"DELETE FROM PROFESSEUR WHERE PROFESSEUR_ID = 2",
            "SELECT COUNT(*) FROM ETUDES WHERE PROFID IS NOT NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deletion);
        // Each deletion must succeed, and none of its detail rows may remain.
        EXPECT_EQ(run(QString::fromLatin1(c.deletion)), "");
        EXPECT_EQ(count(QString::fromLatin1(c.remaining)), 0);
    }
    // The pupil and his study record stay.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES")), 1);
}

// A catalogue subject or teacher still named by a grid subject cannot go on
// its own; within one transaction the grid rows may follow it.
TEST_P(SchemaTest, CatalogueEntriesGoOnlyWithTheGridRowsThatNameThem)
{
    // Subject 1 is named by grid subject 1, and teacher 1 by its teacher link, so each deletion on
    // its own is refused.
    insertAll(fullRows());
    EXPECT_NE(run(QStringLiteral("DELETE FROM MATIERES WHERE MATIEREID = 1")), "");
    EXPECT_NE(run(QStringLiteral("DELETE FROM PROFESSEUR WHERE PROFESSEUR_ID = 1")), "");
    // The refused deletion left the subject in place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES")), 1);

    // Inside one transaction the references are checked only at commit, so deleting the grid row
    // last still lets the commit succeed.
    dataModule().BeginTransaction();
    EXPECT_EQ(run(QStringLiteral("DELETE FROM MATIERES WHERE MATIEREID = 1")), "");
    EXPECT_EQ(run(QStringLiteral("DELETE FROM PROFESSEUR WHERE PROFESSEUR_ID = 1")), "");
    EXPECT_EQ(run(QStringLiteral("DELETE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = 1")), "");
    EXPECT_NO_THROW(dataModule().Commit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES")), 0);
    // The study record whose class teacher was teacher 1 remains, with PROFID now NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE PROFID IS NULL")), 1);
}

// Runs every test of the fixture once per backend.
ORVO_INSTANTIATE_BACKENDS(SchemaTest);

}  // namespace

}  // namespace SchemaTestFile
