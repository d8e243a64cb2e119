/*
 * Builds a fresh school database for each language on each backend the fixture is given. It runs
 * the schema, the upgrade and the language's reference script through the data module, then checks
 * the loaded rows with SQL: coded lists, kinds of justification, countries and the id counters.
 * School owns the test database and a data module connected to it, and its query helpers return
 * first-column values as text. ReferenceData::newSchool is the one place a School is built.
 */
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"

#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace ReferenceDataTestFile {

namespace {

// What each language's reference data must say in its own words.
struct LanguageCase {
    // The language code, which is also the suffix of the reference script's resource name.
    QString langue;
    QString belgium;
    QString germany;
    QString female;
    QString catholic;
    QString certificate;  // label of the kind coded "B"
};

// Both languages run in every test, each in its own fresh school.
const LanguageCase languageCases[] = {
    {QStringLiteral("F"), QStringLiteral("Belgique"), QStringLiteral("Allemagne"), QStringLiteral("Féminin"),
        QStringLiteral("Religion catholique"), QStringLiteral("Certificat médical")},
    {QStringLiteral("D"), QStringLiteral("Belgien"), QStringLiteral("Deutschland"),
        QStringLiteral("Weiblich"), QStringLiteral("Katholische Religion"),
        QStringLiteral("Ärztliche Bescheinigung")},
};

QString referenceScript(const QString& langue)
{
    // "F" gives ":/sql/reference_F.sql", a Qt resource path.
    return QStringLiteral(":/sql/reference_%1.sql").arg(langue);
}

// A new school database of one language, built as at creation: the core
// tables, the upgrade script, then the reference data under test.
class School {
public:
    // m_database is declared before m_dataModule, so the database exists before the module
    // connects to its target, and the module is destroyed first.
    School(DatabaseBackend backend, SettingsStore& settings)
        : m_database(backend)
        , m_dataModule(settings)
    {
        m_dataModule.Connect(m_database.target(), true);
    }

    TDataModule1& dataModule() { return m_dataModule; }

    // Splits the resource into statements with DatabaseCreator::ScriptLines and runs them,
    // returning the failures RunScript reports; an empty list means all ran.
    QList<ScriptFailure> run(const QString& resource)
    {
        return m_dataModule.RunScript(DatabaseCreator::ScriptLines(resource));
    }

    // The values of the first column, as texts.
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_dataModule.Database());
        // Placeholders are '?' and values are bound in order, so values must list them from left
        // to right.
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QStringList result;
        if (!query.exec()) {
            // The failure is recorded and an empty list returned, so the caller's comparison fails
            // instead of reading a missing row.
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return result;
        }
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }

    QString value(const QString& sql, const QVariantList& values = {})
    {
        const QStringList all = column(sql, values);
        // A query with no rows gives a null QString, which compares unequal to any expected label.
        return all.isEmpty() ? QString() : all.first();
    }

    // The table name is concatenated rather than bound, since a table cannot be a bound value; an
    // empty result reads as 0.
    int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // LIBELLE of an entry of a coded list, by family and code.
    QString labelOfCode(int famille, const QString& code)
    {
        return value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE FAMILLE = ? AND CODE = ?"),
            {famille, code});
    }

    QString codeOfOrder(int famille, int order)
    {
        // When several rows share the order, the first row the database returns wins.
        return value(QStringLiteral("SELECT CODE FROM TYPE_LIBRAIRIE WHERE FAMILLE = ? AND ORD_TYPE = ?"),
            {famille, order});
    }

private:
    ScopedTestDatabase m_database;
    TDataModule1 m_dataModule;
};

class ReferenceData : public BackendTest {
protected:
    // A school of that language with its reference data loaded; the script
    // must run without a single failure.
    std::unique_ptr<School> newSchool(const QString& langue)
    {
        // GetParam() is the backend of this instance; every school shares the fixture's settings
        // store.
        auto school = std::make_unique<School>(GetParam(), m_settings);
        school->run(QStringLiteral(":/sql/schema.sql"));
        // The failures of these two scripts are not checked here; only the reference script's are
        // reported.
        school->run(QStringLiteral(":/sql/upgrade.sql"));
        const QList<ScriptFailure> failures = school->run(referenceScript(langue));
        // Each failure prints its message and the first 300 characters of its statement.
        for (const ScriptFailure& failure : failures)
            ADD_FAILURE() << failure.message.toStdString() << "\n"
                          << failure.statement.left(300).toStdString();
        return school;
    }
};

TEST_P(ReferenceData, ARerunChangesNothing)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // Each counter is read as "TABLE=value", sorted by table, so the two snapshots compare as
        // lists.
        const QString snapshot = QStringLiteral(
            "SELECT TABLE_NAME || '=' || CAST(VALEUR AS VARCHAR(20)) FROM COUNTERS ORDER BY TABLE_NAME");
        const QStringList counters = school->column(snapshot);
        const int lists = school->count(QStringLiteral("TYPE_LIBRAIRIE"));
        const int kinds = school->count(QStringLiteral("TYPE_JUSTIF"));
        const int countries = school->count(QStringLiteral("PAYS"));

        // A second run of the reference script on the same school must fail nothing, add no row
        // and advance no counter.
        const QList<ScriptFailure> failures = school->run(referenceScript(c.langue));
        // failures.value(0) gives a default ScriptFailure on an empty list, so the message can be
        // streamed even when there is none.
        EXPECT_TRUE(failures.isEmpty()) << failures.value(0).message.toStdString();
        EXPECT_EQ(school->column(snapshot), counters);
        EXPECT_EQ(school->count(QStringLiteral("TYPE_LIBRAIRIE")), lists);
        EXPECT_EQ(school->count(QStringLiteral("TYPE_JUSTIF")), kinds);
        EXPECT_EQ(school->count(QStringLiteral("PAYS")), countries);
    }
}

TEST_P(ReferenceData, SexesAreTheCodesTheStatisticsCount)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // Family 1 must hold exactly the codes M and W, sorted by code.
        EXPECT_EQ(
            school->column(QStringLiteral("SELECT CODE FROM TYPE_LIBRAIRIE WHERE FAMILLE = 1 ORDER BY CODE")),
            (QStringList{QStringLiteral("M"), QStringLiteral("W")}));
        // The pupil import takes the boys' code at order 1, the girls' at 2.
        EXPECT_EQ(school->codeOfOrder(1, 1), QStringLiteral("M"));
        EXPECT_EQ(school->codeOfOrder(1, 2), QStringLiteral("W"));
        EXPECT_EQ(school->labelOfCode(1, QStringLiteral("W")), c.female);
    }
}

TEST_P(ReferenceData, PhilosophicalCoursesGiveEachLetterOfTheReligionCount)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // Counts the family-2 codes by first letter; QMap::value gives 0 for an absent letter, so
        // a missing course fails as 0 and a doubled one as 2.
        QMap<QChar, int> letters;
        for (const QString& code :
            school->column(QStringLiteral("SELECT CODE FROM TYPE_LIBRAIRIE WHERE FAMILLE = 2"))) {
            // Guards at(0), which needs a non-empty string; first letters outside "MKPOAIJ" are
            // not checked.
            ASSERT_FALSE(code.isEmpty());
            ++letters[code.at(0)];
        }
        for (const QChar letter : QStringLiteral("MKPOAIJ"))
            EXPECT_EQ(letters.value(letter), 1) << "course " << QString(letter).toStdString();
        EXPECT_EQ(school->labelOfCode(2, QStringLiteral("K")), c.catholic);
    }
}

TEST_P(ReferenceData, LanguagesTitlesAndQualitiesAreThereForThePages)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // The enrolment proposes French as first language.
        EXPECT_FALSE(school->labelOfCode(3, QStringLiteral("F")).isEmpty());
        // Titles and qualities are stored by order: the import writes 1 to 3.
        for (const int famille : {4, 5}) {
            for (const int order : {1, 2, 3}) {
                EXPECT_FALSE(school
                                 ->value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE "
                                                        "WHERE FAMILLE = ? AND ORD_TYPE = ?"),
                                     {famille, order})
                                 .isEmpty())
                    << "family " << famille << " order " << order;
            }
        }
    }
    // The import of a French school finds the qualities by these codes.
    auto school = newSchool(QStringLiteral("F"));
    // The schools of the loop were destroyed with their iterations; this fresh French school must
    // code family 5 orders 1, 2 and 3 as below.
    EXPECT_EQ(school->codeOfOrder(5, 1), QStringLiteral("PERE"));
    EXPECT_EQ(school->codeOfOrder(5, 2), QStringLiteral("MERE"));
    EXPECT_EQ(school->codeOfOrder(5, 3), QStringLiteral("TUTEUR"));
    // Family 4 at order 1 of a French school is the first title.
    EXPECT_EQ(school->value(
                  QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE FAMILLE = 4 AND ORD_TYPE = 1")),
        QStringLiteral("Monsieur"));
}

TEST_P(ReferenceData, CodedListsLeaveTheUpgradeRowsAlone)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // Every row of the reference data went in, none under the upgrade's ids.
        EXPECT_EQ(school
                      ->value(QStringLiteral("SELECT COUNT(*) FROM TYPE_LIBRAIRIE "
                                             "WHERE TYPE_LIBRAIRIE_ID BETWEEN 1 AND 22"))
                      .toInt(),
            22);
        // Rows 33 and 37 must carry the same labels in both languages' schools, so the reference
        // script must not overwrite them; row 33 stays German even in a French school.
        EXPECT_EQ(
            school->value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE TYPE_LIBRAIRIE_ID = 37")),
            QStringLiteral("C.P.C."));
        EXPECT_EQ(
            school->value(QStringLiteral("SELECT LIBELLE FROM TYPE_LIBRAIRIE WHERE TYPE_LIBRAIRIE_ID = 33")),
            QStringLiteral("Erziehungsberechtigter"));
        // Lookups by order take the first entry: an order must not be doubled.
        EXPECT_TRUE(
            school
                ->column(QStringLiteral("SELECT FAMILLE FROM TYPE_LIBRAIRIE GROUP BY FAMILLE, ORD_TYPE "
                                        "HAVING COUNT(*) > 1"))
                .isEmpty());
        // Within families 1 to 3 a code may occur only once, because labelOfCode looks rows up by
        // family and code. The check before this one also groups rows whose ORD_TYPE is NULL
        // together, so a family may hold at most one row without an order.
        EXPECT_TRUE(
            school
                ->column(QStringLiteral("SELECT FAMILLE FROM TYPE_LIBRAIRIE WHERE FAMILLE BETWEEN 1 AND 3 "
                                        "GROUP BY FAMILLE, CODE HAVING COUNT(*) > 1"))
                .isEmpty());
    }
}

TEST_P(ReferenceData, KindsOfJustificationAreUsable)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // Gives "kind/valid" for a code, e.g. "0/1" for kind 0 marked valid.
        const QString kindOfCode
            = QStringLiteral("SELECT CAST(TYPE_JUSTIF AS VARCHAR(5)) || '/' || "
                             "CAST(VALIDE AS VARCHAR(5)) FROM TYPE_JUSTIF WHERE CODE_JUSTIF = ?");
        // "B" is a valid general justification, as the upgrade makes it.
        EXPECT_EQ(school->value(kindOfCode, {QStringLiteral("B")}), QStringLiteral("0/1"));
        // The label of "B" is the one language-specific text checked in this test.
        EXPECT_EQ(school->value(QStringLiteral("SELECT LIBELLE FROM TYPE_JUSTIF WHERE CODE_JUSTIF = ?"),
                      {QStringLiteral("B")}),
            c.certificate);
        // The exclusion statistics count the clear periods under kind 5: an
        // information kind (its periods stay clear) that is valid.
        EXPECT_EQ(school->value(
                      QStringLiteral("SELECT CAST(TYPE_JUSTIF AS VARCHAR(5)) || '/' || "
                                     "CAST(VALIDE AS VARCHAR(5)) FROM TYPE_JUSTIF WHERE TYPE_JUSTIF_ID = 5")),
            QStringLiteral("2/1"));
        // A valid counted excuse exists for the parents' notes.
        EXPECT_FALSE(school
                         ->column(QStringLiteral(
                             "SELECT CODE_JUSTIF FROM TYPE_JUSTIF WHERE TYPE_JUSTIF = 1 AND VALIDE = 1"))
                         .isEmpty());
        // Each code is a letter of its own button and key, beside "O" and "R".
        QSet<QString> codes;
        // Every code must be a single letter from A to Z, neither O nor R, and appear only once;
        // the set holds the codes seen so far.
        for (const QString& code : school->column(QStringLiteral("SELECT CODE_JUSTIF FROM TYPE_JUSTIF"))) {
            EXPECT_TRUE(code.size() == 1 && code.at(0) >= QLatin1Char('A') && code.at(0) <= QLatin1Char('Z'))
                << code.toStdString();
            EXPECT_NE(code, QStringLiteral("O"));
            EXPECT_NE(code, QStringLiteral("R"));
            EXPECT_FALSE(codes.contains(code)) << code.toStdString();
            codes.insert(code);
        }
    }
}

TEST_P(ReferenceData, CountriesAreNamedInTheSchoolLanguage)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        // More than 200 countries, without fixing the exact number.
        EXPECT_GT(school->count(QStringLiteral("PAYS")), 200);
        const QString nameOf = QStringLiteral("SELECT NOM FROM PAYS WHERE PAYS_CODE = ?");
        // The pupil pages default to and leave out the code "BEL".
        EXPECT_EQ(school->value(nameOf, {QStringLiteral("BEL")}), c.belgium);
        EXPECT_EQ(school->value(nameOf, {QStringLiteral("DEU")}), c.germany);
        // Every code must be three characters long and every name non-empty.
        EXPECT_TRUE(school
                        ->column(QStringLiteral("SELECT PAYS_CODE FROM PAYS WHERE LENGTH(PAYS_CODE) <> 3 "
                                                "OR NOM IS NULL OR NOM = ''"))
                        .isEmpty());
        // No code appears twice, so a lookup by PAYS_CODE finds a single name.
        EXPECT_TRUE(
            school->column(
                      QStringLiteral("SELECT PAYS_CODE FROM PAYS GROUP BY PAYS_CODE HAVING COUNT(*) > 1"))
                .isEmpty());
    }
}

TEST_P(ReferenceData, NewIdsContinueAboveTheSeededOnes)
{
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.langue.toStdString());
        auto school = newSchool(c.langue);
        const struct {
            const char* table;
            const char* key;
        } tables[] = {
            {"TYPE_LIBRAIRIE", "TYPE_LIBRAIRIE_ID"}, {"TYPE_JUSTIF", "TYPE_JUSTIF_ID"}, {"PAYS", "PAYS_ID"}};
        // For each seeded table, the next id must be the highest seeded key plus one, so new rows
        // start above the seeded ones. On an empty table MAX gives NULL, which reads as 0, so
        // NextId would have to give 1.
        for (const auto& t : tables) {
            const QString table = QString::fromLatin1(t.table);
            const int highest
                = school
                      ->value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QString::fromLatin1(t.key), table))
                      .toInt();
            EXPECT_EQ(school->dataModule().NextId(table), highest + 1) << t.table;
        }
    }
}

// Creates the suite's instances; each supplies the DatabaseBackend that GetParam() returns in
// newSchool.
ORVO_INSTANTIATE_BACKENDS(ReferenceData);

}  // namespace

}  // namespace ReferenceDataTestFile
