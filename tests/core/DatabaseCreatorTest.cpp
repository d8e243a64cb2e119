/*
 * Tests that a database creator builds a complete, seeded schema on an empty database for each
 * backend the suite is instantiated with. Each test builds the schema through create(), which
 * fixes the clock and a known administrator password, then inspects the result with small SQL
 * helpers. dump() turns every row of every table into sorted text, so two snapshots can be
 * compared to show that a rerun or a refused call left the data unchanged. The tests also check
 * that bad options and mid-way failures leave no tables behind.
 */
#include "core/DatabaseCreator.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/PasswordHash.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace DatabaseCreatorTestFile {

namespace {

class DatabaseCreatorTest : public BackendTest {
protected:
    // The clock is cleared before the base teardown because it points at m_clock, which dies with
    // this fixture; a later test would otherwise read a dangling clock.
    void TearDown() override
    {
        SetCurrentClock(nullptr);
        BackendTest::TearDown();
    }

    void create(const QString& langue = QStringLiteral("F"))
    {
        NewDatabaseOptions options;
        options.langue = langue;
        options.adminPassword = QStringLiteral("Directeur2026");
        // The clock must be set before Create so that date-dependent seeds follow 15 January 2027
        // and not the machine's date.
        SetCurrentClock(&m_clock);  // the school year 2026 - 2027 is under way
        DatabaseCreator(dataModule()).Create(options);
    }

    ManualClock m_clock{EncodeDate(2027, 1, 15)};

    QStringList tables() const
    {
        // Names are upper-cased because backends can report table names in different cases, and
        // sorted so callers never depend on the backend's order.
        QStringList names = m_dataModule->Database().tables();
        for (QString& name : names)
            name = name.toUpper();
        names.sort();
        return names;
    }

    int count(const QString& sql)
    {
        QSqlQuery q(dataModule().Database());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void; a failed query still falls through to the sentinel below.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        // -1 cannot be a real COUNT(*), so a missing row shows up as a mismatch instead of a
        // plausible zero.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QString text(const QString& sql)
    {
        QSqlQuery q(dataModule().Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }

    // Every row of every table, as text: what a second run must not change.
    QStringList dump()
    {
        // SELECT without ORDER BY has no defined row order, so rows are tagged with their table,
        // joined with '|' and sorted before comparison.
        QStringList rows;
        for (const QString& table : tables()) {
            QSqlQuery q(dataModule().Database());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(table)));
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    values.append(q.value(i).toString());
                rows.append(values.join(QLatin1Char('|')));
            }
        }
        rows.sort();
        return rows;
    }
};

TEST_P(DatabaseCreatorTest, CreatesEveryTableWithItsSeeds)
{
    create();
    const QStringList expected = {QStringLiteral("ABSENCES"), QStringLiteral("ADRESSE"),
        QStringLiteral("ATTESTATIONS"), QStringLiteral("BULLETIN_CLASSE"),
        QStringLiteral("BULLETIN_CLASSE_PERIODE"), QStringLiteral("BULLETIN_ELEVE"),
        QStringLiteral("BULLETIN_ELEVE_MATIERE"), QStringLiteral("BULLETIN_ELEVE_PERIODE"),
        QStringLiteral("BULLETIN_MODELE"), QStringLiteral("BULLETIN_MODELE_PERIODE"),
        QStringLiteral("CODE_DOCUMENTS"), QStringLiteral("COUNTERS"), QStringLiteral("DIPLOME"),
        QStringLiteral("DOCUMENTS"), QStringLiteral("DOCUMENT_ELEVE"), QStringLiteral("ELEVES"),
        QStringLiteral("ETUDES"), QStringLiteral("FAIT_DISCIPLINE"), QStringLiteral("GRILLE"),
        QStringLiteral("IMAGES"), QStringLiteral("JUSTIFICATIFS"), QStringLiteral("LOCALITE"),
        QStringLiteral("MATIERES"), QStringLiteral("MATIERES_CLASSES"),
        QStringLiteral("MATIERES_CLASSES_PROFS"), QStringLiteral("MATIERES_CLASSES_PROFS_ELEVES"),
        QStringLiteral("METACLASSE"), QStringLiteral("PARAMETRE"), QStringLiteral("PARAM_CERTIFICAT"),
        QStringLiteral("PARAM_CERTIFICAT_DOCUMENT"), QStringLiteral("PAYS"), QStringLiteral("PROFESSEUR"),
        QStringLiteral("REPPORT"), QStringLiteral("REPPORT_ITEM"), QStringLiteral("SANCTION_DISCIPLINE"),
        QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SCHEMA_VERSION"),
        QStringLiteral("TRADUCTION"), QStringLiteral("TYPE_JUSTIF"), QStringLiteral("TYPE_LIBRAIRIE"),
        QStringLiteral("TYPE_SANCTION"), QStringLiteral("UTILISATEUR")};
    const QStringList present = tables();
    for (const QString& table : expected)
        EXPECT_TRUE(present.contains(table)) << table.toStdString();

    EXPECT_EQ(
        text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 16")), QStringLiteral("F"));
    // With the clock at January 2027, ID 15 is expected to read 2026, the year the school year
    // under way began.
    EXPECT_EQ(
        text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15")), QStringLiteral("2026"));
    // The creator must not write ID 17 at all, not even as an empty value.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARAMETRE WHERE PARAMETRE_ID = 17")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS")), 52);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARAM_CERTIFICAT")), 19);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARAM_CERTIFICAT_DOCUMENT")), 15);
    EXPECT_EQ(text(QStringLiteral("SELECT LIBELLE FROM TYPE_SANCTION WHERE TYPE_SANCTION_ID = 2")),
        QStringLiteral("Réprimande orale"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM IMAGES WHERE IMAGE_ID = 1 AND IMAGE_PHOTO IS NULL")), 1);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM CODE_DOCUMENTS")), 0);
    // A lower bound rather than an exact count keeps the test stable if the country list grows.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM PAYS")), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TYPE_JUSTIF WHERE CODE_JUSTIF = 'B'")), 1);
    // Nothing the staff create is there yet.
    for (const QString& table :
        {QStringLiteral("ELEVES"), QStringLiteral("METACLASSE"), QStringLiteral("GRILLE"),
            QStringLiteral("MATIERES"), QStringLiteral("PROFESSEUR"), QStringLiteral("LOCALITE")})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table.toStdString();
}

TEST_P(DatabaseCreatorTest, TheAdministratorGetsAHashedPassword)
{
    create();
    QSqlQuery q(dataModule().Database());
    // The query reads every user, so the later q.next() check proves the administrator is the only
    // one.
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE, COMPTEUR FROM UTILISATEUR")));
    ASSERT_TRUE(q.next());
    const int adminId = q.value(0).toInt();
    EXPECT_GT(adminId, 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("VEDEDURAV"));
    const QString stored = q.value(2).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Directeur2026"), Qt::CaseInsensitive));
    // The stored hash is expected to accept the password in a different case, and to reject a
    // different year.
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("directeur2026")));
    EXPECT_FALSE(VerifyPassword(stored, QStringLiteral("Directeur2027")));
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_FALSE(q.next());
    // The next user does not get the administrator's id.
    EXPECT_GT(dataModule().NextId(QStringLiteral("UTILISATEUR")), adminId);
}

TEST_P(DatabaseCreatorTest, GermanSchoolGetsItsOwnSeeds)
{
    create(QStringLiteral("D"));
    EXPECT_EQ(
        text(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 16")), QStringLiteral("D"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT LIBELLE FROM TYPE_SANCTION WHERE TYPE_SANCTION_ID = 19")),
        QStringLiteral("Schriftliche Bemerkung im Tagebuch"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PAYS WHERE NOM = 'Belgien'")), 1);
}

TEST_P(DatabaseCreatorTest, RunningTheUpgradeAgainChangesNothing)
{
    create();
    const QStringList before = dump();
    const QList<ScriptFailure> failures
        = dataModule().RunScript(DatabaseCreator::ScriptLines(QStringLiteral(":/sql/upgrade.sql")));
    for (const ScriptFailure& f : failures)
        EXPECT_TRUE(IsAlreadyExistsFailure(f)) << f.message.toStdString() << "\n"
                                               << f.statement.toStdString();
    EXPECT_EQ(dump(), before);
}

TEST_P(DatabaseCreatorTest, ADatabaseWithTablesIsRefusedUnchanged)
{
    create();
    const QStringList before = dump();
    try {
        // The second call asks for German so that, if it were accepted, the seeds and the snapshot
        // would visibly differ.
        create(QStringLiteral("D"));
        // FAIL() returns from the test rather than throwing, so the catch below cannot swallow it.
        FAIL() << "a second creation went through";
    } catch (const EOrvoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("contient déjà des tables"))) << e.what();
    }
    EXPECT_EQ(dump(), before);
}

TEST_P(DatabaseCreatorTest, AFailureHalfWayLeavesNoTableBehind)
{
    // A view in the way of one of the tables makes the creation fail after
    // other tables were made.
    exec(QStringLiteral("CREATE VIEW ELEVES AS SELECT 1 AS X"));
    // The view takes the name of a table the creator needs, so creation is expected to throw only
    // after other tables already exist.
    EXPECT_THROW(create(), EOrvoError);
    // tables() lists only tables, not views, so an empty list means every table made before the
    // failure was removed again.
    EXPECT_TRUE(tables().isEmpty()) << tables().join(QLatin1Char(' ')).toStdString();
    // The failed creation must also end its transaction rather than leave it open on the
    // connection.
    EXPECT_FALSE(dataModule().InTransaction());
}

TEST_P(DatabaseCreatorTest, RefusesAnEmptyPasswordAndAnUnknownLanguage)
{
    NewDatabaseOptions options;
    options.adminPassword.clear();
    // Only the password is set wrong here; the language is left at the options' default.
    EXPECT_THROW(DatabaseCreator(dataModule()).Create(options), EOrvoError);
    options.adminPassword = QStringLiteral("x");
    options.langue = QStringLiteral("E");
    EXPECT_THROW(DatabaseCreator(dataModule()).Create(options), EOrvoError);
    // Both refusals must happen before any table is created.
    EXPECT_TRUE(tables().isEmpty());
}

// Each TEST_P above runs once for every backend parameter this macro supplies.
ORVO_INSTANTIATE_BACKENDS(DatabaseCreatorTest);

}  // namespace

}  // namespace DatabaseCreatorTestFile
