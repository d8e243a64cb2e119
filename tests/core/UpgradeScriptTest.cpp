/*
 * Runs the upgrade SQL script, compiled in as a resource, against databases built in the test and
 * checks what it leaves. That covers columns and indexes added to older core tables, new tables
 * with exactly their expected columns, and rows seeded in French or German according to the
 * language stored in PARAMETRE. It also covers keys that refuse duplicates and twin class cards
 * merged into one. runUpgrade accepts only failures that IsAlreadyExistsFailure recognises. A
 * second run is compared with the first through dump(), which snapshots every seeded table as
 * sorted text.
 */
#include "TestDatabase.h"
#include "core/DatabaseUpgrade.h"
#include "core/SqlScript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace UpgradeScriptTestFile {

namespace {
// An unopenable resource gives an empty list, which runUpgrade refuses; otherwise the UTF-8 text
// is split on '\n' only, one entry per line.
QStringList resourceLines(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The tables whose rows the script seeds or updates; a second run must
// leave every one of them exactly as the first run left it.
const char* const kSeededTables[]
    = {"PARAMETRE", "CODE_DOCUMENTS", "DOCUMENTS", "IMAGES", "COUNTERS", "TYPE_LIBRAIRIE", "TYPE_JUSTIF",
        "PARAM_CERTIFICAT", "PARAM_CERTIFICAT_DOCUMENT", "TYPE_SANCTION", "ATTESTATIONS"};

// The core tables of a database from before any upgrade: only the columns
// the upgrade does not add (a few the program reads, enough to link rows).
const char* const kOlderCoreTables[] = {
    "CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) NOT NULL PRIMARY KEY, VALEUR INTEGER NOT NULL)",
    "CREATE TABLE PARAMETRE (PARAMETRE_ID INTEGER NOT NULL PRIMARY KEY, VALEUR VARCHAR(500))",
    "CREATE TABLE ELEVES (ELEVE_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50))",
    "CREATE TABLE PROFESSEUR (PROFESSEUR_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(50))",
    "CREATE TABLE ETUDES (ETUDE_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER, ANNEE INTEGER)",
    "CREATE TABLE ADRESSE (ADRESSE_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER)",
    "CREATE TABLE METACLASSE (METACLASSE_ID INTEGER NOT NULL PRIMARY KEY, CLASSE_CODE VARCHAR(20))",
    "CREATE TABLE GRILLE (GRILLE_ID INTEGER NOT NULL PRIMARY KEY, CLASSE_CODE VARCHAR(20), GRILLE_CODE "
    "VARCHAR(20))",
    "CREATE TABLE ABSENCES (ELEVE_ID INTEGER, DATE_ABS TIMESTAMP, HEURE INTEGER)",
    "CREATE TABLE BULLETIN_CLASSE (BULLETINCLASSEID INTEGER NOT NULL PRIMARY KEY, CODEETUDE VARCHAR(20), "
    "CODEGRILLE VARCHAR(20), ANNEESCOLAIRE INTEGER NOT NULL, MODELEID INTEGER)",
    "CREATE INDEX IX_BULLETIN_CLASSE_ANNEE ON BULLETIN_CLASSE (ANNEESCOLAIRE, CODEETUDE, CODEGRILLE)",
    "CREATE TABLE BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID INTEGER NOT NULL REFERENCES BULLETIN_CLASSE, "
    "LIBELLE VARCHAR(40), PERIODENUM INTEGER NOT NULL, PRIMARY KEY (BULLETINCLASSEID, PERIODENUM))",
    "CREATE TABLE BULLETIN_ELEVE (BULLETINID INTEGER NOT NULL PRIMARY KEY, ELEVEID INTEGER NOT NULL, "
    "ANNEESCOLAIRE INTEGER NOT NULL, BULLETINCLASSEID INTEGER NOT NULL REFERENCES BULLETIN_CLASSE, "
    "UNIQUE (ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID))",
    "CREATE TABLE BULLETIN_ELEVE_PERIODE (BULLETINID INTEGER NOT NULL REFERENCES BULLETIN_ELEVE, "
    "PERIODE_NUM INTEGER NOT NULL, COTETOTALE DOUBLE PRECISION, COTE_EDUCATEUR VARCHAR(50), "
    "COTE_EDUCATEUR2 VARCHAR(50), REMARQUES_EDUCATEUR VARCHAR(1000), REMCOMPETDISCIPLINE VARCHAR(1000), "
    "PRIMARY KEY (BULLETINID, PERIODE_NUM))",
    "CREATE TABLE BULLETIN_ELEVE_MATIERE (BULLETINID INTEGER NOT NULL, PERIODE_NUM INTEGER NOT NULL, "
    "MATIEREID INTEGER NOT NULL, COTE VARCHAR(30), PRIMARY KEY (BULLETINID, PERIODE_NUM, MATIEREID), "
    "FOREIGN KEY (BULLETINID, PERIODE_NUM) REFERENCES BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM))",
    "CREATE TABLE TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID INTEGER NOT NULL PRIMARY KEY, FAMILLE INTEGER, "
    "ORD_TYPE INTEGER, CODE VARCHAR(20), LIBELLE VARCHAR(100))",
    "CREATE TABLE TYPE_JUSTIF (TYPE_JUSTIF_ID INTEGER NOT NULL PRIMARY KEY, LIBELLE VARCHAR(50), "
    "TYPE_JUSTIF INTEGER, CODE_JUSTIF VARCHAR(5), VALIDE INTEGER, GET_NUMERO INTEGER, COULEUR INTEGER)",
    // Templates stored before the margins and the logging flag existed.
    "CREATE TABLE DOCUMENTS (DOCUMENT_ID INTEGER NOT NULL PRIMARY KEY, NOM VARCHAR(200) NOT NULL, "
    "TYPE_DOC INTEGER NOT NULL, IMAGE_DOC BYTEA)",
    "INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('TYPE_LIBRAIRIE', 22)",
    "INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE, GET_NUMERO, "
    "COULEUR) "
    "VALUES (1, 'Billet', 1, 'b', 1, 0, 0)",
    "INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE, GET_NUMERO, "
    "COULEUR) "
    "VALUES (2, 'Certificat', 1, 'C', 1, 1, 0)",
    "INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC) VALUES (1, 'Convocation', 2)",
};

// Every column the upgrade brings, on the core tables it alters and on the
// tables it creates.
struct TableColumns {
    const char* table;
    // For a whole table the record's column count must equal this list's size, so an extra column
    // fails too; otherwise only the listed names are required.
    std::vector<const char*> columns;
    bool whole = true;  // the script creates the table: these are all its columns
};

// PARAMETRE and DOCUMENTS exist in the older database yet count as whole, so after the upgrade
// they must hold exactly the listed columns. DOCUMENTS gains MEMORISE and four margins over its
// four older columns.
const TableColumns kExpectedColumns[] = {
    {"ETUDES",
        {"RESULTAT_SESSION1", "RESULTAT_SESSION2", "MENTION_BULLETIN", "LANGUE_GEOGRAPHIE", "LANGUE_HISTOIRE",
            "SECTION_LANGUE", "PROFID", "RESTRICTION_FORME", "RESTRICTION_SECTION", "RESTRICTION_SUBDIVIS"},
        false},
    {"BULLETIN_ELEVE_PERIODE", {"REM_TITULAIRE"}, false},
    {"BULLETIN_ELEVE_MATIERE", {"DIFFERE"}, false},
    {"METACLASSE", {"NIVEAU", "TYPE_ENSEIGNEMENT"}, false},
    {"GRILLE", {"DESCRIPTION"}, false},
    {"ELEVES",
        {"EMAIL", "ECOLE_PREC", "ETUDE_PREC", "PHOTO", "FLG_NO_PHOTO", "FLG_NO_EXP_DATA", "NUMERO_COMPTE"},
        false},
    {"ADRESSE", {"EMAIL"}, false},
    {"PARAMETRE", {"PARAMETRE_ID", "VALEUR"}},
    {"CODE_DOCUMENTS",
        {"CODEDOCUMENT_ID", "NOM_CODE", "LIBELLE_CHAMPS", "PARENT_ID", "FLG_STATIC", "TYPE_USAGE"}},
    {"DOCUMENTS",
        {"DOCUMENT_ID", "NOM", "TYPE_DOC", "IMAGE_DOC", "MEMORISE", "MARGE_HAUT", "MARGE_BAS", "MARGE_GAUCHE",
            "MARGE_DROITE"}},
    {"IMAGES", {"IMAGE_ID", "IMAGE_PHOTO"}},
    {"PARAM_CERTIFICAT", {"NIVEAU", "TYPE_ENSEIGNEMENT", "TYPE_CERTIFICAT"}},
    {"DIPLOME",
        {"DIPLOME_ID", "ELEVE_ID", "CLASSE_CODE", "GRILLE_CODE", "ANNEE_SCOLAIRE", "TYPE_CERTIFICAT",
            "TYPE_RESULTAT_SESSION1", "TYPE_RESULTAT_SESSION2"}},
    {"PARAM_CERTIFICAT_DOCUMENT", {"TYPE_CERTIFICAT", "RAPPORT_ID"}},
    {"REPPORT",
        {"REPPORT_ID", "NOM", "GROUPE_ID", "FLG_PRINT_TOTAL_GRP", "FLG_PRINT_GRP_PAGE",
            "ORIENTATION_PAPIER"}},
    {"REPPORT_ITEM",
        {"REPPORT_ITEM_ID", "PARENT_REPPORT_ID", "CODE_DOCUMENT", "TITRE", "OPERATEUR1", "CONDITION1",
            "OPERATEUR2", "CONDITION2", "POSITION", "LONGUEUR", "INDEX_POS"}},
    {"BULLETIN_MODELE_PERIODE",
        {"MODELEID", "PERIODENUM", "LIBELLE", "COTE_TOTAL", "COTE_COMPOR", "TYPE_COTE_MATIERE",
            "TYPE_COTE_COMPORT", "DATE_DEBUT", "DATE_FIN", "OUVERT", "TYPE_PERIODE"}},
    {"TYPE_SANCTION", {"TYPE_SANCTION_ID", "LIBELLE", "FAMILLE"}},
    {"FAIT_DISCIPLINE",
        {"FAIT_ID", "ELEVE_ID", "DATE_FAIT", "HEURE", "LOCAL", "NOM_PROFESSEUR", "PROF_ID", "RESUMES",
            "DETAILS", "DOCUMENT", "NUM_DOCUMENT", "AGRAVATION", "REMARQUES"}},
    {"SANCTION_DISCIPLINE",
        {"SANCTION_ID", "FAIT_ID", "DATESANCTION", "HEURE", "TYPE", "LIEU", "TRAVAIL", "REALISE",
            "CONTROLEUR", "DATECOURIER", "AGRAV_LVL"}},
    {"SANCTION_PLANIFICATION",
        {"SANCTION_PLANIFICATION_ID", "SANCTION_ID", "DATESANCTION", "HEURE_DEBUT", "HEURE_FIN",
            "HEURE_COURS_DEBUT", "HEURE_COURS_FIN", "REALISE", "CONTROLEUR"}},
    {"ATTESTATIONS",
        {"ATTESTATION_ID", "CODECLASSE", "NIVEAU", "TYPE_ENSEIGNEMENT", "TYPE_RESULTAT", "LIBELLE_COURT",
            "LIBELLE_OFFICIEL", "NUMERO_ANNEXE", "OPTIONS_TYPE", "ANNEE_OBSOLETE", "OBSOLETE", "REMARQUES",
            "LAYOUT"}},
    {"DOCUMENT_ELEVE",
        {"DOCUMENT_ELEVE_ID", "ELEVEID", "ANNEESCOLAIRE", "MODELE_DOCUMENT_ID", "NOM_DOCUMENT",
            "CODE_DOCUMENT", "DATE_ENVOI", "TYPE_COMMUNIC"}},
};

// Creating these indexes again must be refused: the script made them.
const char* const kExpectedIndexes[] = {
    "CREATE INDEX ABSDATE ON ABSENCES (DATE_ABS)",
    "CREATE INDEX DOC_ELEVE_ELEVE ON DOCUMENT_ELEVE (ELEVEID)",
    "CREATE INDEX DOC_ELEVE_ANNEE ON DOCUMENT_ELEVE (ANNEESCOLAIRE)",
    "CREATE INDEX DOC_ELE_AN ON DOCUMENT_ELEVE (ELEVEID, ANNEESCOLAIRE)",
    "CREATE INDEX DOC_ELE_AN_DTE ON DOCUMENT_ELEVE (ELEVEID, ANNEESCOLAIRE, DATE_ENVOI)",
    "CREATE INDEX UQ_BULLETIN_CLASSE ON BULLETIN_CLASSE (ANNEESCOLAIRE, CODEETUDE, CODEGRILLE)",
};

// One expected CODE_DOCUMENTS row: the fields map in order onto NOM_CODE, LIBELLE_CHAMPS,
// PARENT_ID, FLG_STATIC and TYPE_USAGE of the row whose CODEDOCUMENT_ID is id.
struct CatalogueRow {
    int id;
    const char* nomCode;
    const char* libelleChamps;  // nullptr: NULL
    int parentId;               // 0: NULL
    int flgStatic;
    int typeUsage;
};

// Every sample with FLG_STATIC 1 has neither label nor parent, in line with the heading rule
// checked after the sample loop.
const CatalogueRow kCatalogueSamples[] = {
    {1, "Ecole", nullptr, 0, 1, 1},
    {2, "Nom", "Nom de l'école", 1, 0, 1},
    {9, "Elève", nullptr, 0, 1, 3},
    {19, "Adresse", "Adresse élève", 15, 0, 0},
    {34, "Teléphone Domicile", "Téléphone domicile1", 24, 0, 3},
    {74, "Année Scolaire", "Année Scolaire", 73, 0, 1},
    {79, "N° Registre", "Registre National", 15, 0, 3},
    {91, "Case", "Case", 73, 0, 2},
    {152, "N° compte bancaire", "N° compte bancaire", 15, 0, 3},
    {206, "Retard non justifié", "Retard non justifié", 200, 0, 1},
    {300, "Discipline", nullptr, 0, 1, 1},
    {306, "Travail imposé", "Travail imposé", 300, 0, 1},
};

// A TYPE_SANCTION row expected by id; an empty family also passes for a NULL column, since the
// check compares toString results.
struct SanctionRow {
    int id;
    const char* libelle;
    const char* famille;
};

// What one language seeds: the TYPE_SANCTION total, sample rows, ids that must have no row, and
// the ATTESTATIONS count, which is also the value the ATTESTATION counter must hold.
struct LanguageCase {
    const char* langue;
    int sanctionCount;
    std::vector<SanctionRow> sanctions;
    std::vector<int> sanctionIdsAbsent;
    int attestationCount;
};

// French: 18 kinds of sanction with no id 19, and 52 attestations.
const LanguageCase kFrench = {"F", 18,
    {{1, "Exclusion", ""}, {3, "Punition écrite", ""}, {6, "Retenue 1H Horaire", "Retenue"},
        {11, "Renvoi 1/2 jour", "Renvoi"}, {18, "Renvoi définitif", ""}},
    {19}, 52};

// German: 17 kinds with no ids 6 and 8, and no attestation, so the ATTESTATION counter is expected
// at 0.
const LanguageCase kGerman = {"D", 17,
    {{1, "Unterrichtsausschluss", ""}, {3, "Schriftliche Strafarbeit", "Punition"},
        {10, "Nachsitzen 4 Stunde", "Retenue"}, {11, "Unterrichtsausschluss ½ Tag", "Renvoi"},
        {19, "Schriftliche Bemerkung im Tagebuch", ""}},
    {6, 8}, 0};

// Each test builds its own database state, runs the script through runUpgrade or UpgradeDatabase,
// then checks rows with the query helpers below.
class UpgradeScriptTest : public BackendTest {
protected:
    // Builds the older core tables and their rows, then stores the language as PARAMETRE 16, whose
    // value selects the French or German seeds and must survive the upgrade. A failed ASSERT
    // returns from this helper only.
    void createOlderDatabase(const char* langue)
    {
        for (const char* sql : kOlderCoreTables)
            exec(QString::fromUtf8(sql));
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (16, ?)"));
        query.addBindValue(QString::fromLatin1(langue));
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Runs the script and checks that the statements it could not run only
    // met what is there already.
    void runUpgrade()
    {
        // ASSERT_FALSE stops only runUpgrade, so the calling test goes on to its own checks.
        const QStringList lines = resourceLines(QStringLiteral(":/sql/upgrade.sql"));
        ASSERT_FALSE(lines.isEmpty()) << "the upgrade script is not compiled in";
        const QList<ScriptFailure> failures = dataModule().RunScript(lines);
        for (const ScriptFailure& failure : failures) {
            // Every failure must be an already-exists refusal, as met for tables, columns and
            // indexes that are present; any other failure is reported with its statement.
            EXPECT_TRUE(IsAlreadyExistsFailure(failure)) << failure.message.toStdString() << "\n"
                                                         << failure.statement.toStdString();
        }
    }

    // Binds each value in order and returns the first column of the first row. No row gives
    // nullopt, and a query that fails also gives nullopt after recording a failure, so existence
    // checks test the optional's truth.
    std::optional<QVariant> value(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (const QVariant& bind : binds)
            query.addBindValue(bind);
        if (!query.exec()) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return std::nullopt;
        }
        if (!query.next())
            return std::nullopt;
        return query.value(0);
    }

    int count(const char* table)
    {
        // -1 stands for a count that could not be read, so it never equals an expected count.
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).value_or(-1).toInt();
    }

    QString parametre(int id)
    {
        const auto v = value(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = ?"), {id});
        // <missing> marks an absent row, apart from a NULL or empty VALEUR, which reads as the
        // empty string; parametre(17) relies on it.
        return v ? v->toString() : QStringLiteral("<missing>");
    }

    int counter(const char* name)
    {
        // -1 when there is no counter row by that name.
        return value(
            QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = ?"), {QLatin1String(name)})
            .value_or(-1)
            .toInt();
    }

    // Every row of the seeded tables, column by column, in a stable order.
    QStringList dump()
    {
        QStringList out;
        for (const char* table : kSeededTables) {
            QSqlQuery query(db());
            // SELECT * has no ORDER BY, so rows are sorted as text below; only the order of tables
            // is fixed, by kSeededTables.
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table)))
                << table << ": " << query.lastError().text().toStdString();
            QStringList rows;
            while (query.next()) {
                const QSqlRecord record = query.record();
                QStringList cells;
                for (int i = 0; i < record.count(); ++i) {
                    // Each cell is the upper-cased column name and its value, with NULL spelled
                    // out so it differs from an empty value.
                    cells << record.fieldName(i).toUpper() + QLatin1Char('=')
                            + (record.isNull(i) ? QStringLiteral("NULL") : record.value(i).toString());
                }
                rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            // A header with the row count comes before each table's rows, so a lost or extra row
            // changes the dump even when the rest match.
            out << QLatin1String(table) + QStringLiteral(": %1 rows").arg(rows.size());
            out << rows;
        }
        return out;
    }

    void expectLanguageSeeds(const LanguageCase& c)
    {
        SCOPED_TRACE(c.langue);
        EXPECT_EQ(parametre(16), QLatin1String(c.langue)) << "the chosen language is kept";

        EXPECT_EQ(count("TYPE_SANCTION"), c.sanctionCount);
        for (const SanctionRow& row : c.sanctions) {
            QSqlQuery query(db());
            query.prepare(
                QStringLiteral("SELECT LIBELLE, FAMILLE FROM TYPE_SANCTION WHERE TYPE_SANCTION_ID = ?"));
            query.addBindValue(row.id);
            ASSERT_TRUE(query.exec());
            // ASSERT ends this helper at the first missing sample row, skipping the later checks.
            ASSERT_TRUE(query.next()) << "kind of sanction " << row.id;
            EXPECT_EQ(query.value(0).toString(), QString::fromUtf8(row.libelle));
            EXPECT_EQ(query.value(1).toString(), QString::fromUtf8(row.famille));
        }
        // value() gives nullopt when no row has the id, so EXPECT_FALSE holds exactly when the id
        // is absent and the query ran.
        for (int id : c.sanctionIdsAbsent) {
            EXPECT_FALSE(
                value(QStringLiteral("SELECT 1 FROM TYPE_SANCTION WHERE TYPE_SANCTION_ID = ?"), {id}))
                << "kind of sanction " << id;
        }

        EXPECT_EQ(count("ATTESTATIONS"), c.attestationCount);
        // The counter must equal the seeded count, 52 in French, so NextId then hands out 53, as
        // the French test checks.
        EXPECT_EQ(counter("ATTESTATION"), c.attestationCount) << "the counter covers the seeded ids";
    }

    void expectCommonSeeds()
    {
        // 24 PARAMETRE rows in all, counting the language row stored before the upgrade; id 1
        // reads as an empty string and id 17 has no row at all.
        EXPECT_EQ(count("PARAMETRE"), 24);
        EXPECT_EQ(parametre(1), QString());
        EXPECT_EQ(parametre(15), QLatin1String("2010"));
        EXPECT_EQ(parametre(17), QLatin1String("<missing>"));
        EXPECT_EQ(parametre(18), QLatin1String("1"));
        EXPECT_EQ(parametre(19), QLatin1String("2,54"));
        EXPECT_EQ(parametre(22), QLatin1String("3,32"));
        EXPECT_EQ(parametre(23), QLatin1String("12"));
        EXPECT_EQ(parametre(24), QLatin1String("9"));
        EXPECT_EQ(parametre(25), QLatin1String("1"));

        // 116 catalogue rows, of which the samples are compared column by column; a NULL label or
        // parent is checked with isNull.
        EXPECT_EQ(count("CODE_DOCUMENTS"), 116);
        for (const CatalogueRow& row : kCatalogueSamples) {
            SCOPED_TRACE(row.id);
            QSqlQuery query(db());
            query.prepare(QStringLiteral("SELECT NOM_CODE, LIBELLE_CHAMPS, PARENT_ID, FLG_STATIC, TYPE_USAGE "
                                         "FROM CODE_DOCUMENTS WHERE CODEDOCUMENT_ID = ?"));
            query.addBindValue(row.id);
            ASSERT_TRUE(query.exec());
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toString(), QString::fromUtf8(row.nomCode));
            if (row.libelleChamps) {
                EXPECT_EQ(query.value(1).toString(), QString::fromUtf8(row.libelleChamps));
            } else {
                EXPECT_TRUE(query.isNull(1));
            }
            if (row.parentId) {
                EXPECT_EQ(query.value(2).toInt(), row.parentId);
            } else {
                EXPECT_TRUE(query.isNull(2));
            }
            EXPECT_EQ(query.value(3).toInt(), row.flgStatic);
            EXPECT_EQ(query.value(4).toInt(), row.typeUsage);
        }
        // Headings are exactly the rows without a label; 77 and 78 are not
        // part of the catalogue.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CODE_DOCUMENTS WHERE (FLG_STATIC = 1) <> "
                                       "(LIBELLE_CHAMPS IS NULL)"))
                      .value_or(-1)
                      .toInt(),
            0);
        EXPECT_FALSE(value(QStringLiteral("SELECT 1 FROM CODE_DOCUMENTS WHERE CODEDOCUMENT_ID IN (77, 78)")));

        // 19 certificate rules and 15 certificate documents, each checked through one sample row.
        EXPECT_EQ(count("PARAM_CERTIFICAT"), 19);
        EXPECT_TRUE(
            value(QStringLiteral("SELECT 1 FROM PARAM_CERTIFICAT WHERE NIVEAU = 3 AND TYPE_ENSEIGNEMENT = 10 "
                                 "AND TYPE_CERTIFICAT = 1")));
        EXPECT_EQ(count("PARAM_CERTIFICAT_DOCUMENT"), 15);
        EXPECT_TRUE(value(QStringLiteral(
            "SELECT 1 FROM PARAM_CERTIFICAT_DOCUMENT WHERE TYPE_CERTIFICAT = 2 AND RAPPORT_ID = 36")));

        // Image 1 exists with no photo stored.
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM IMAGES WHERE IMAGE_ID = 1 AND IMAGE_PHOTO IS NULL"))
                .value_or(-1)
                .toInt(),
            1);
        // Ids 23 to 37 are all seeded, 15 rows above the 22 the older counter held, and the
        // counter is raised to 37, the last of them.
        EXPECT_EQ(value(QStringLiteral(
                            "SELECT COUNT(*) FROM TYPE_LIBRAIRIE WHERE TYPE_LIBRAIRIE_ID BETWEEN 23 AND 37"))
                      .value_or(-1)
                      .toInt(),
            15);
        EXPECT_EQ(
            value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE FAMILLE = 6 AND ORD_TYPE = 3"))
                .value_or(QVariant())
                .toString(),
            QStringLiteral("Fräulein"));
        EXPECT_EQ(counter("TYPE_LIBRAIRIE"), 37) << "raised over the seeded ids";
        for (const char* name : {"DOCUMENT", "DIPLOME", "REPPORT", "REPPORT_ITEM", "FAIT", "SANCTION",
                 "SANCTION_PLANIFICATION", "DOCUMENT_ELEVE"}) {
            // Each of these counter rows must exist and read 0; a missing row would give -1.
            EXPECT_EQ(counter(name), 0) << name;
        }
    }
};

TEST_P(UpgradeScriptTest, FrenchDatabaseGetsFrenchSeedsAndSecondRunChangesNothing)
{
    createOlderDatabase("F");
    // The older database is upgraded once, and the common and French seeds are checked before the
    // rerun below.
    runUpgrade();
    expectCommonSeeds();
    expectLanguageSeeds(kFrench);

    // Splices the column name into the SQL text while binding the id; no row gives a null
    // QVariant.
    const auto attestation = [&](const char* column, int id) {
        return value(
            QStringLiteral("SELECT %1 FROM ATTESTATIONS WHERE ATTESTATION_ID = ?").arg(QLatin1String(column)),
            {id})
            .value_or(QVariant());
    };
    EXPECT_EQ(attestation("LIBELLE_COURT", 8).toString(),
        QStringLiteral("Passage de 1ère année différenciée vers 1ère année complémentaire (sous rés"));
    // Attestation 29 carries an annex number with a letter suffix and the OBSOLETE text 1; 14 has
    // no options type and 15 has 1.
    EXPECT_EQ(attestation("NUMERO_ANNEXE", 29).toString(), QStringLiteral("22quater"));
    EXPECT_EQ(attestation("OBSOLETE", 29).toString(), QStringLiteral("1"));
    EXPECT_TRUE(attestation("OPTIONS_TYPE", 14).isNull());
    EXPECT_EQ(attestation("OPTIONS_TYPE", 15).toInt(), 1);
    EXPECT_TRUE(attestation("LIBELLE_OFFICIEL", 1).isNull());
    EXPECT_EQ(attestation("REMARQUES", 18).toString(),
        QStringLiteral(
            "Attestation à délivrer à l'élève qui n'a pas 16 ans et a fréquenté le 1er degré pendant "
            "moins de 3ans."));
    EXPECT_EQ(attestation("REMARQUES", 52).toString(),
        QStringLiteral("Attestation à délivrer à l'élève qui n'est pas titulaire du C.E.B."));
    // 48 of the 52 attestations have no OBSOLETE value.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS WHERE OBSOLETE IS NULL"))
                  .value_or(-1)
                  .toInt(),
        48);

    // The next attestation created by the program takes a fresh id.
    EXPECT_EQ(dataModule().NextId(QStringLiteral("ATTESTATION")), 53);
    // Resets the ATTESTATION counter to the seeded 52, so the snapshot holds the value the upgrade
    // alone left, whatever NextId stored.
    exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 52 WHERE TABLE_NAME = 'ATTESTATION'"));

    const QStringList before = dump();
    runUpgrade();
    // A second run must leave every seeded table row for row as the first did.
    EXPECT_EQ(dump(), before);
}

TEST_P(UpgradeScriptTest, GermanDatabaseGetsGermanSeedsAndSecondRunChangesNothing)
{
    createOlderDatabase("D");
    runUpgrade();
    expectCommonSeeds();
    expectLanguageSeeds(kGerman);

    const QStringList before = dump();
    runUpgrade();
    // The German seeds must be as stable across a rerun as the French ones.
    EXPECT_EQ(dump(), before);
}

TEST_P(UpgradeScriptTest, OlderDatabaseGetsEveryTableColumnAndIndex)
{
    createOlderDatabase("F");
    runUpgrade();

    for (const TableColumns& expected : kExpectedColumns) {
        QSqlQuery query(db());
        // WHERE 1 = 0 returns no rows yet still gives the table's record, which lists its columns;
        // an ASSERT here stops the test at the first missing table.
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(expected.table))))
            << expected.table << ": " << query.lastError().text().toStdString();
        const QSqlRecord record = query.record();
        for (const char* column : expected.columns)
            EXPECT_TRUE(record.contains(QLatin1String(column))) << expected.table << "." << column;
        if (expected.whole) {
            EXPECT_EQ(record.count(), static_cast<int>(expected.columns.size())) << expected.table;
        }
    }
    for (const char* sql : kExpectedIndexes) {
        QSqlQuery query(db());
        // Each CREATE INDEX must be refused, taken as proof the script made an index of that name.
        EXPECT_FALSE(query.exec(QString::fromLatin1(sql))) << sql;
    }
}

TEST_P(UpgradeScriptTest, RerunRestoresOnlyWhatTheScriptOwns)
{
    createOlderDatabase("F");
    runUpgrade();

    // The school's own values and rows stay; missing seed rows come back;
    // margins left empty are filled; the three teaching-type labels are
    // written again.
    exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2024' WHERE PARAMETRE_ID = 15"));
    // Deleting PARAMETRE 19 and attestation 7 removes seed rows the rerun puts back with their
    // seeded values, while PARAMETRE 15 keeps the school's 2024.
    exec(QStringLiteral("DELETE FROM PARAMETRE WHERE PARAMETRE_ID = 19"));
    // Ids 27 and 30 get the same edit. After the rerun 27 is written back while 30 keeps the edit,
    // so 27 is among the labels the script rewrites and 30 is not.
    exec(QStringLiteral("UPDATE TYPE_LIBRAIRIE SET LIBELLE = 'Autre' WHERE TYPE_LIBRAIRIE_ID IN (27, 30)"));
    exec(QStringLiteral("DELETE FROM ATTESTATIONS WHERE ATTESTATION_ID = 7"));
    // Raised above the seeded 52 to check that a rerun leaves a higher counter alone, even while
    // restoring attestation 7.
    exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 60 WHERE TABLE_NAME = 'ATTESTATION'"));
    // Document 2 has every margin but the bottom one; document 1, from the older schema, has none.
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, MARGE_HAUT, MARGE_BAS, MARGE_GAUCHE, "
        "MARGE_DROITE) VALUES (2, 'Lettre', 2, 1.5, NULL, 2, 2)"));
    // Justification 1, coded b, is moved to another type so the rerun can be seen to set it back.
    exec(QStringLiteral("UPDATE TYPE_JUSTIF SET TYPE_JUSTIF = 2 WHERE TYPE_JUSTIF_ID = 1"));
    runUpgrade();

    EXPECT_EQ(parametre(15), QLatin1String("2024"));
    EXPECT_EQ(parametre(19), QLatin1String("2,54"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE TYPE_LIBRAIRIE_ID = 27"))
                  .value_or(QVariant())
                  .toString(),
        QStringLiteral("allgemeinbildender Unterricht"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE TYPE_LIBRAIRIE_ID = 30"))
                  .value_or(QVariant())
                  .toString(),
        QStringLiteral("Autre"));
    // Attestation 7 is back, giving all 52 again.
    EXPECT_EQ(count("ATTESTATIONS"), 52);
    EXPECT_EQ(counter("ATTESTATION"), 60) << "a counter is never lowered";

    // QString::number drops trailing zeros, so 2.0 prints as 2 and 1.5 as 1.5; a missing row gives
    // an empty string.
    const auto margins = [&](int id) {
        QStringList out;
        QSqlQuery query(db());
        query.prepare(QStringLiteral(
            "SELECT MARGE_HAUT, MARGE_BAS, MARGE_GAUCHE, MARGE_DROITE FROM DOCUMENTS WHERE DOCUMENT_ID = ?"));
        query.addBindValue(id);
        if (query.exec() && query.next()) {
            for (int i = 0; i < 4; ++i)
                out << QString::number(query.value(i).toDouble());
        }
        return out.join(QLatin1Char(' '));
    };
    // The margin defaults are 2.54 for top and bottom and 3.32 for left and right, the figures
    // PARAMETRE 19 and 22 hold with a decimal comma.
    EXPECT_EQ(margins(1), QStringLiteral("2.54 2.54 3.32 3.32")) << "template stored before the margins";
    EXPECT_EQ(margins(2), QStringLiteral("1.5 2.54 2 2")) << "only the empty margin is filled";

    // The justification coded "b" is a general one again; other kinds keep
    // theirs.
    EXPECT_EQ(value(QStringLiteral("SELECT TYPE_JUSTIF FROM TYPE_JUSTIF WHERE TYPE_JUSTIF_ID = 1"))
                  .value_or(-1)
                  .toInt(),
        0);
    // Justification 2, coded C, keeps its type 1.
    EXPECT_EQ(value(QStringLiteral("SELECT TYPE_JUSTIF FROM TYPE_JUSTIF WHERE TYPE_JUSTIF_ID = 2"))
                  .value_or(-1)
                  .toInt(),
        1);
}

TEST_P(UpgradeScriptTest, NewDatabaseMeetsOnlyWhatItsCoreTablesHoldAlready)
{
    // As a new database is made: the core tables, the chosen language, then
    // the upgrade.
    const QList<ScriptFailure> schemaFailures
        = dataModule().RunScript(resourceLines(QStringLiteral(":/sql/schema.sql")));
    // Every failure of the schema script is reported, since nothing exists yet to be refused as
    // already there.
    for (const ScriptFailure& failure : schemaFailures)
        ADD_FAILURE() << failure.message.toStdString() << "\n" << failure.statement.toStdString();
    // IF NOT EXISTS leaves PARAMETRE as the schema script made it, if it did, before the language
    // row goes in.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PARAMETRE (PARAMETRE_ID INTEGER NOT NULL PRIMARY KEY, "
                        "VALEUR VARCHAR(500))"));
    exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (16, 'D')"));

    // This database starts with the schema's tables, so the upgrade meets them, and runUpgrade
    // still accepts only already-exists failures.
    runUpgrade();
    expectCommonSeeds();
    expectLanguageSeeds(kGerman);
    // Only checks that each expected table can be queried; exact column lists are left to the
    // older-database test.
    for (const TableColumns& expected : kExpectedColumns) {
        QSqlQuery query(db());
        EXPECT_TRUE(
            query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(expected.table))))
            << expected.table << ": " << query.lastError().text().toStdString();
    }

    const QStringList before = dump();
    runUpgrade();
    EXPECT_EQ(dump(), before);
}

// A row a key or unique constraint must refuse; %1 in the insert marks where a fresh id goes.
struct DuplicateCase {
    const char* name;
    const char* insert;
};

// Rows the tables' keys and unique constraints refuse a second time.
const DuplicateCase kDuplicates[] = {
    {"DiplomaOfAPupilClassGridYearAndType",
        "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
        "TYPE_CERTIFICAT, "
        "TYPE_RESULTAT_SESSION1) VALUES (%1, 1, '1A', 'G1', 2010, 6, 1)"},
    {"PeriodOfAModel",
        "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE) VALUES (1, 1, 'P%1')"},
    {"ColumnOfAReport",
        "INSERT INTO REPPORT_ITEM (REPPORT_ITEM_ID, PARENT_REPPORT_ID, CODE_DOCUMENT, POSITION, LONGUEUR) "
        "VALUES (%1, 1, 17, 1, 10)"},
    {"CertificateRule",
        "INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) VALUES (3, 1, 1)"},
    {"ClassCardOfAYearClassAndGrid",
        "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE) "
        "VALUES (%1, '1A', 'G1', 2010)"},
    {"CertificateDocument",
        "INSERT INTO PARAM_CERTIFICAT_DOCUMENT (TYPE_CERTIFICAT, RAPPORT_ID) VALUES (1, 22)"},
};

TEST_P(UpgradeScriptTest, KeysAndUniqueConstraintsRefuseDuplicates)
{
    createOlderDatabase("F");
    runUpgrade();
    // Pupil 1 and report 1 are the ids the inserts below name.
    exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM) VALUES (1, 'Dupont')"));
    exec(QStringLiteral("INSERT INTO REPPORT (REPPORT_ID, NOM, ORIENTATION_PAPIER) VALUES (1, 'Liste', 0)"));
    EXPECT_EQ(value(QStringLiteral("SELECT FLG_PRINT_TOTAL_GRP + FLG_PRINT_GRP_PAGE FROM REPPORT"))
                  .value_or(-1)
                  .toInt(),
        0);

    for (const DuplicateCase& c : kDuplicates) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.insert);
        QSqlQuery query(db());
        // With %1 the insert runs with id 1 and must succeed, then with id 2 and must be refused.
        // Without it the row repeats one the upgrade seeded, so its single run must fail.
        const bool seeded = !sql.contains(QLatin1String("%1"));
        if (!seeded) {
            EXPECT_TRUE(query.exec(sql.arg(1))) << query.lastError().text().toStdString();
        }
        EXPECT_FALSE(query.exec(seeded ? sql : sql.arg(2)));
    }

    // A fact must name a pupil of the school.
    QSqlQuery orphan(db());
    // Pupil 99 does not exist, so the row is refused for naming no pupil.
    EXPECT_FALSE(orphan.exec(QStringLiteral(
        "INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT) VALUES (1, 99, '2010-10-05 00:00:00')")));
}

// Twin class cards, as two workstations made them before the key: the
// lowest id is kept and everything hanging on a twin ends on it, the kept
// card's own rows winning where both hold one.
TEST_P(UpgradeScriptTest, TwinClassCardsAreMergedIntoTheFirst)
{
    createOlderDatabase("F");
    // Cards 5, 7 and 9 share class, grid and year, so 5 is kept; card 6 is of another class and
    // stays as it is.
    for (const char* sql :
        {
            "INSERT INTO ELEVES (ELEVE_ID, NOM) VALUES (1, 'Un')",
            "INSERT INTO ELEVES (ELEVE_ID, NOM) VALUES (2, 'Deux')",
            "INSERT INTO ELEVES (ELEVE_ID, NOM) VALUES (3, 'Trois')",
            "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE) "
            "VALUES (5, '1A', 'G1', 2010)",
            "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE) "
            "VALUES (6, '1B', 'G1', 2010)",
            "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE) "
            "VALUES (7, '1A', 'G1', 2010)",
            "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE) "
            "VALUES (9, '1A', 'G1', 2010)",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (5, 1, 'K1')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (5, 2, 'K2')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (7, 1, 'S1')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (7, 3, 'S3')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (9, 3, 'T3')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (9, 4, 'T4')",
            "INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, PERIODENUM, LIBELLE) VALUES (6, 1, 'B1')",
            // Pupil 1 has a card on the kept class card and on a twin.
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (100, 1, 2010, 5)",
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (101, 1, 2010, 7)",
            // Pupil 2 only on a twin; pupil 3 on both twins.
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (102, 2, 2010, 9)",
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (103, 3, 2010, 7)",
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (104, 3, 2010, 9)",
            // A card of another class stays where it is.
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (105, 2, 2010, 6)",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, REMARQUES_EDUCATEUR) "
            "VALUES (100, 1, 'kept')",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, REMARQUES_EDUCATEUR) "
            "VALUES (101, 1, 'twin')",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, REMARQUES_EDUCATEUR) "
            "VALUES (101, 2, 'twin only')",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (102, 1)",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (103, 1)",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (104, 1)",
            "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (105, 1)",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (100, 1, 11, '12')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (101, 1, 11, '9')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (101, 1, 12, '15')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (101, 2, 11, '14')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (102, 1, 11, '10')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (103, 1, 11, 'B')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (104, 1, 12, 'A')",
            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE) "
            "VALUES (105, 1, 11, '7')",
        })
        exec(QString::fromUtf8(sql));

    // Formats rows with '-' for NULL, cells joined by blanks and rows by " | ".
    const auto rows = [&](const QString& sql) {
        QStringList out;
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells << (query.isNull(i) ? QStringLiteral("-") : query.value(i).toString());
            out << cells.join(QLatin1Char(' '));
        }
        return out.join(QStringLiteral(" | "));
    };
    const auto everything = [&] {
        return QStringList{
            rows(QStringLiteral("SELECT BULLETINCLASSEID, CODEETUDE FROM BULLETIN_CLASSE "
                                "ORDER BY BULLETINCLASSEID")),
            rows(QStringLiteral("SELECT BULLETINCLASSEID, PERIODENUM, LIBELLE FROM BULLETIN_CLASSE_PERIODE "
                                "ORDER BY BULLETINCLASSEID, PERIODENUM")),
            rows(QStringLiteral("SELECT BULLETINID, ELEVEID, BULLETINCLASSEID FROM BULLETIN_ELEVE "
                                "ORDER BY BULLETINID")),
            rows(QStringLiteral("SELECT BULLETINID, PERIODE_NUM, REMARQUES_EDUCATEUR FROM "
                                "BULLETIN_ELEVE_PERIODE ORDER BY BULLETINID, PERIODE_NUM")),
            rows(QStringLiteral("SELECT BULLETINID, PERIODE_NUM, MATIEREID, COTE FROM BULLETIN_ELEVE_MATIERE "
                                "ORDER BY BULLETINID, PERIODE_NUM, MATIEREID")),
        };
    };

    runUpgrade();
    const QStringList merged = everything();
    // Twins 7 and 9 fold into 5. Class periods 5/1 and 5/2 stay over 7/1, 7/3 and 9/4 move to 5,
    // and 9/3 loses to 7/3. Pupil 1's card 101 merges into 100: 100's period 1 remark and its
    // subject 11 mark 12 win over 9, while 101's period 2 and subject 12 move over. Pupil 2's card
    // 102 just moves to 5, and pupil 3's 104 merges into 103, which gains subject 12.
    EXPECT_EQ(merged,
        (QStringList{QStringLiteral("5 1A | 6 1B"),
            QStringLiteral("5 1 K1 | 5 2 K2 | 5 3 S3 | 5 4 T4 | 6 1 B1"),
            QStringLiteral("100 1 5 | 102 2 5 | 103 3 5 | 105 2 6"),
            QStringLiteral("100 1 kept | 100 2 twin only | 102 1 - | 103 1 - | 105 1 -"),
            QStringLiteral("100 1 11 12 | 100 1 12 15 | 100 2 11 14 | 102 1 11 10 | 103 1 11 B | "
                           "103 1 12 A | 105 1 11 7")}));

    runUpgrade();
    EXPECT_EQ(everything(), merged) << "a second run changes nothing";
    QSqlQuery twin(db());
    // After the merge, the unique key over year, class and grid refuses another twin.
    EXPECT_FALSE(twin.exec(QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, "
                                          "CODEGRILLE, ANNEESCOLAIRE) VALUES (20, '1A', 'G1', 2010)")))
        << "the key refuses a new twin";
}

// The values of a report column's filters: an older database made them
// 250 characters long; a long list of values under "in" must fit.
TEST_P(UpgradeScriptTest, ReportFilterValuesTakeALongList)
{
    createOlderDatabase("F");
    // REPPORT_ITEM is made beforehand with both filter columns at 250 characters, so the upgrade
    // meets the table already there.
    exec(QStringLiteral("CREATE TABLE REPPORT_ITEM (REPPORT_ITEM_ID INTEGER NOT NULL PRIMARY KEY, "
                        "PARENT_REPPORT_ID INTEGER, CODE_DOCUMENT INTEGER, TITRE VARCHAR(30), "
                        "OPERATEUR1 VARCHAR(10), CONDITION1 VARCHAR(250), OPERATEUR2 VARCHAR(10), "
                        "CONDITION2 VARCHAR(250), POSITION INTEGER NOT NULL, LONGUEUR INTEGER NOT NULL, "
                        "INDEX_POS INTEGER, UNIQUE (PARENT_REPPORT_ID, CODE_DOCUMENT))"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // Runs twice through UpgradeDatabase rather than runUpgrade, reporting any failure it
        // returns.
        for (const ScriptFailure& failure : UpgradeDatabase(dataModule()))
            ADD_FAILURE() << failure.message.toStdString() << "\n" << failure.statement.toStdString();
    }
    // 400 characters, past the older 250, written to both filter columns; CONDITION2 must read
    // back whole.
    const QString list(400, u'x');
    QSqlQuery query(db());
    query.prepare(
        QStringLiteral("INSERT INTO REPPORT_ITEM (REPPORT_ITEM_ID, PARENT_REPPORT_ID, CODE_DOCUMENT, "
                       "CONDITION1, CONDITION2, POSITION, LONGUEUR) VALUES (1, 1, 17, ?, ?, 0, 10)"));
    query.addBindValue(list);
    query.addBindValue(list);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT CONDITION2 FROM REPPORT_ITEM"))->toString(), list);
}

ORVO_INSTANTIATE_BACKENDS(UpgradeScriptTest);
}  // namespace

}  // namespace UpgradeScriptTestFile
