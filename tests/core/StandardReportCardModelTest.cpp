/*
 * Checks the standard report-card model that creating a database seeds: one model row, with a
 * layout taken from a per-language resource, and five periods. Their labels, maxima, kinds and
 * dates are compared against the Expected2010 table. The fixture creates databases with a fixed
 * manual clock so the school year is known, and reads rows back through plain SQL. Further tests
 * call StandardReportCardModel::Seed directly on a bare schema. They show that seeding is
 * idempotent, leaves an existing model of the same id and leftover periods alone, raises but never
 * lowers the model counter, and moves period dates to the year it is given.
 */
#include "core/StandardReportCardModel.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/DateTime.h"
#include "core/SchoolYear.h"
#include "model/ModelesBulletins.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace StandardReportCardModelTestFile {

namespace {

// One seeded period as expected. start, end and open are compared as text: the dates in
// day/month/year form after FormatDate, and open as the text OUVERT reads back as. kind is checked
// against TYPE_PERIODE and maximum against COTE_TOTAL.
struct ExpectedPeriod {
    int number;
    const char* labelF;
    const char* labelD;
    int kind;
    int maximum;
    const char* start;  // in the school year 2010 - 2011
    const char* end;
    const char* open;
};

// What a school finds in a new database: three periods of daily work out of
// 20 and two examination sessions out of 40 covering 2010 - 2011 (the year
// the settings of a new database call current), the first one open.
const ExpectedPeriod Expected2010[] = {
    {1, "1re période", "1. Periode", 1, 20, "01/09/2010", "30/11/2010", "1"},
    {2, "Examens de décembre", "Prüfungen Dezember", 2, 40, "01/12/2010", "31/12/2010", "0"},
    {3, "2e période", "2. Periode", 1, 20, "01/01/2011", "31/03/2011", "0"},
    {4, "3e période", "3. Periode", 1, 20, "01/04/2011", "31/05/2011", "0"},
    {5, "Examens de juin", "Prüfungen Juni", 2, 40, "01/06/2011", "30/06/2011", "0"},
};

// Reads a Qt resource whole; a resource that cannot be opened gives an empty array.
QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StandardReportCardModelTest : public BackendTest {
protected:
    // Clears the current clock before the base teardown, since create() installs a pointer to
    // m_clock, which is destroyed with the fixture.
    void TearDown() override
    {
        SetCurrentClock(nullptr);
        BackendTest::TearDown();
    }

    // Installs the clock before Create, so whatever the creator reads as today is m_clock's fixed
    // day. The language, F or D here, picks which labels and template the database is seeded with.
    void create(const QString& langue)
    {
        NewDatabaseOptions options;
        options.langue = langue;
        options.adminPassword = QStringLiteral("Directeur2026");
        SetCurrentClock(&m_clock);  // created during 2010 - 2011
        DatabaseCreator(dataModule()).Create(options);
    }

    ManualClock m_clock{EncodeDate(2010, 10, 1)};

    // Records a nonfatal failure naming the SQL when it does not run, and returns the query either
    // way, positioned before its first row.
    QSqlQuery select(const QString& sql)
    {
        QSqlQuery q(dataModule().Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q;
    }

    // The BULLETIN_MODELE row of COUNTERS, or -1 when that row is missing, so a lost row also
    // changes modelRows.
    int modelCounter()
    {
        QSqlQuery q
            = select(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'BULLETIN_MODELE'"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The model and period rows, as text: what seeding again must not change.
    QStringList modelRows()
    {
        QStringList rows;
        for (const QString& sql : {QStringLiteral("SELECT * FROM BULLETIN_MODELE ORDER BY MODELEID"),
                 QStringLiteral("SELECT * FROM BULLETIN_MODELE_PERIODE ORDER BY MODELEID, PERIODENUM")}) {
            QSqlQuery q = select(sql);
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values.append(q.value(i).toString());
                // Each row becomes its values joined by '|', model rows first and then periods,
                // each in key order, with the counter last. One model and five periods give 1 + 5
                // + 1 = 7 entries, as SeedingAgainAddsNothing asserts.
                rows.append(values.join(QLatin1Char('|')));
            }
        }
        rows.append(QString::number(modelCounter()));
        return rows;
    }

    // Every column of the seeded rows against the expected model.
    void expectSeeded(const QString& langue, const QString& label, const QString& templateMark)
    {
        // Only the exact text D selects the German labels and resource; any other language is
        // checked against the French ones.
        const bool german = langue == QLatin1String("D");
        QSqlQuery model = select(
            QStringLiteral("SELECT MODELEID, LIBELLE, TYPE_TOTAL, OBSOLETE, LAYOUT FROM BULLETIN_MODELE"));
        ASSERT_TRUE(model.next());
        EXPECT_EQ(model.value(0).toInt(), 1);
        EXPECT_EQ(model.value(1).toString(), label);
        // TYPE_TOTAL is 1 and OBSOLETE is NULL, which the object layer reads back as not obsolete.
        EXPECT_EQ(model.value(2).toInt(), 1);
        EXPECT_TRUE(model.value(3).isNull());
        // The layout must equal the language's resource byte for byte and also contain
        // templateMark, a heading that language's template carries.
        const QByteArray layout = model.value(4).toByteArray();
        EXPECT_EQ(layout,
            Resource(german ? QStringLiteral(":/reports/BulletinStandard_D.xml")
                            : QStringLiteral(":/reports/BulletinStandard_F.xml")));
        EXPECT_TRUE(layout.contains(templateMark.toUtf8())) << templateMark.toStdString();
        EXPECT_FALSE(model.next()) << "one model only";

        QSqlQuery periods = select(QStringLiteral(
            "SELECT MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT, "
            "DATE_DEBUT, DATE_FIN, OUVERT, TYPE_PERIODE FROM BULLETIN_MODELE_PERIODE "
            "ORDER BY PERIODENUM"));
        // The query orders by PERIODENUM, so the i-th row is matched with the i-th entry of
        // Expected2010, and SCOPED_TRACE tags any failure with that period's number.
        for (const ExpectedPeriod& e : Expected2010) {
            SCOPED_TRACE(e.number);
            ASSERT_TRUE(periods.next());
            EXPECT_EQ(periods.value(0).toInt(), 1);
            EXPECT_EQ(periods.value(1).toInt(), e.number);
            EXPECT_EQ(periods.value(2).toString(), QString::fromUtf8(german ? e.labelD : e.labelF));
            EXPECT_EQ(periods.value(3).toInt(), e.maximum);
            // For every seeded period COTE_COMPOR is 0 and TYPE_COTE_COMPORT reads back as the
            // text 0.
            EXPECT_EQ(periods.value(4).toInt(), 0);
            EXPECT_EQ(periods.value(5).toString(), QStringLiteral("0"));
            EXPECT_EQ(FormatDate(DateTimeFromSql(periods.value(6))), QLatin1String(e.start));
            EXPECT_EQ(FormatDate(DateTimeFromSql(periods.value(7))), QLatin1String(e.end));
            EXPECT_EQ(periods.value(8).toString(), QLatin1String(e.open));
            EXPECT_EQ(periods.value(9).toInt(), e.kind);
        }
        EXPECT_FALSE(periods.next()) << "five periods only";
    }
};

TEST_P(StandardReportCardModelTest, AFrenchDatabaseStartsWithTheStandardModel)
{
    create(QStringLiteral("F"));
    expectSeeded(
        QStringLiteral("F"), QStringLiteral("Bulletin standard"), QStringLiteral("BULLETIN SCOLAIRE"));
}

TEST_P(StandardReportCardModelTest, AGermanDatabaseGetsItInGerman)
{
    create(QStringLiteral("D"));
    expectSeeded(QStringLiteral("D"), QStringLiteral("Standardzeugnis"), QStringLiteral("SCHULZEUGNIS"));
}

// Loads the seeded rows through the TModelesBulletins object layer rather than SQL, so the same
// values must survive the load, with the periods held in number order.
TEST_P(StandardReportCardModelTest, TheModelLoadsWithItsPeriodsInOrder)
{
    create(QStringLiteral("F"));
    TModelesBulletins models(dataModule());
    ASSERT_EQ(models.Total(), 1);
    TModeleBulletin* modele = models.FindById(StandardReportCardModel::ModelId);
    ASSERT_NE(modele, nullptr);
    EXPECT_EQ(modele->LIBELLE, QStringLiteral("Bulletin standard"));
    EXPECT_EQ(modele->TYPE_TOTAL, 1);
    EXPECT_FALSE(modele->Obsolete);
    EXPECT_EQ(modele->GetLayout().readAll(), Resource(QStringLiteral(":/reports/BulletinStandard_F.xml")));

    ASSERT_NE(modele->Periodes, nullptr);
    ASSERT_EQ(modele->Periodes->Total(), 5);
    for (int i = 0; i < 5; ++i) {
        const TModeleBulletinPeriode* periode = modele->Periodes->GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(periode->PERIODENUM, Expected2010[i].number);
        // The in-memory Id of a period equals its PERIODENUM, and PeriodType looks the kind up by
        // that number.
        EXPECT_EQ(periode->Id, Expected2010[i].number);
        EXPECT_EQ(periode->LIBELLE, QString::fromUtf8(Expected2010[i].labelF));
        EXPECT_EQ(periode->COTE_TOTAL, Expected2010[i].maximum);
        EXPECT_EQ(periode->TYPE_COTE_COMPORT, 0);
        EXPECT_EQ(modele->PeriodType(periode->PERIODENUM), Expected2010[i].kind);
        // The next period starts the day after this one ends.
        if (i > 0) {
            EXPECT_EQ(periode->DATE_DEBUT, modele->Periodes->GetItem(i - 1)->DATE_FIN + 1);
        }
    }
    // Only the first period has its open flag set, so the last open index is 0.
    EXPECT_EQ(modele->Periodes->LastOpenIndex(), 0);

    // Every date lies in the current school year: nothing to move there.
    modele->AdaptPeriodsToYear(2010);
    // AdaptPeriodsToYear for the year the dates already lie in must mark neither the period list
    // nor the model collection as modified.
    EXPECT_FALSE(modele->Periodes->IsModified());
    EXPECT_FALSE(models.IsModified());
}

// The next id for BULLETIN_MODELE must exceed both the seeded model's id and 33, the floor that
// TheCounterIsRaisedButNeverLowered shows seeding gives the counter.
TEST_P(StandardReportCardModelTest, NextIdPassesEveryIdWithAMeaningOfItsOwn)
{
    create(QStringLiteral("F"));
    const int id = dataModule().NextId(QStringLiteral("BULLETIN_MODELE"));
    EXPECT_GT(id, StandardReportCardModel::ModelId);
    EXPECT_GT(id, 33);
}

TEST_P(StandardReportCardModelTest, SeedingAgainAddsNothing)
{
    create(QStringLiteral("F"));
    const QStringList before = modelRows();
    ASSERT_EQ(before.size(), 1 + 5 + 1);
    StandardReportCardModel seed(dataModule());
    // Seeding again, in either language and for another year, must touch neither the rows nor the
    // counter.
    seed.Seed(QStringLiteral("F"), 2010);
    seed.Seed(QStringLiteral("D"), 2015);
    EXPECT_EQ(modelRows(), before);
}

// A model already at id 1 with its own label, total type and single period, and a counter at 50,
// make seeding leave every row and the counter as they were.
TEST_P(StandardReportCardModelTest, AModelOfThatIdIsLeftAsItIs)
{
    createSchoolSchema();
    exec(QStringLiteral(
        "INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (1, 'Mon modèle', 5)"));
    exec(QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL) "
                        "VALUES (1, 1, 'Unique', 10)"));
    exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 50 WHERE TABLE_NAME = 'BULLETIN_MODELE'"));
    const QStringList before = modelRows();
    StandardReportCardModel(dataModule()).Seed(QStringLiteral("F"), 2010);
    EXPECT_EQ(modelRows(), before);
}

TEST_P(StandardReportCardModelTest, PeriodsLeftBehindByAnEarlierModelAreKept)
{
    createSchoolSchema();
    exec(QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL) "
                        "VALUES (1, 2, 'Ancienne', 10)"));
    // With no model row but an orphan period 2 for model 1, seeding adds periods 1, 3, 4 and 5 and
    // keeps period 2 as it was. Period 3 then takes the third standard label, so labels follow
    // period numbers and the standard label for number 2 is not written.
    StandardReportCardModel(dataModule()).Seed(QStringLiteral("F"), 2010);
    QSqlQuery q = select(QStringLiteral(
        "SELECT PERIODENUM, LIBELLE FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = 1 ORDER BY PERIODENUM"));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString());
    EXPECT_EQ(rows,
        QStringList(
            {QStringLiteral("1 1re période"), QStringLiteral("2 Ancienne"), QStringLiteral("3 2e période"),
                QStringLiteral("4 3e période"), QStringLiteral("5 Examens de juin")}));
}

// The counter ends at max(stored, 33): 0 and 12 are raised to 33, while 33 and 80 stay.
TEST_P(StandardReportCardModelTest, TheCounterIsRaisedButNeverLowered)
{
    createSchoolSchema();
    struct Case {
        int stored;
        int expected;
    };
    for (const Case c : {Case{0, 33}, Case{12, 33}, Case{33, 33}, Case{80, 80}}) {
        SCOPED_TRACE(c.stored);
        // Both tables are emptied before each case, so each seed creates the model afresh rather
        // than finding the previous case's model and leaving it alone.
        exec(QStringLiteral("DELETE FROM BULLETIN_MODELE_PERIODE"));
        exec(QStringLiteral("DELETE FROM BULLETIN_MODELE"));
        QSqlQuery store(dataModule().Database());
        store.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'BULLETIN_MODELE'"));
        store.addBindValue(c.stored);
        ASSERT_TRUE(store.exec());
        StandardReportCardModel(dataModule()).Seed(QStringLiteral("F"), 2010);
        EXPECT_EQ(modelCounter(), c.expected);
    }
}

// For each school year Y, every period keeps its day and month and moves to Y or Y + 1, and
// SchoolYearOf maps each start and end back to Y.
TEST_P(StandardReportCardModelTest, PeriodDatesFollowTheSchoolYear)
{
    createSchoolSchema();
    struct Case {
        int year;
        const char* dates;  // start-end of each period
    };
    const Case cases[] = {
        {2010,
            "01/09/2010-30/11/2010 01/12/2010-31/12/2010 01/01/2011-31/03/2011 01/04/2011-31/05/2011 "
            "01/06/2011-30/06/2011"},
        {2023,
            "01/09/2023-30/11/2023 01/12/2023-31/12/2023 01/01/2024-31/03/2024 01/04/2024-31/05/2024 "
            "01/06/2024-30/06/2024"},
        {2026,
            "01/09/2026-30/11/2026 01/12/2026-31/12/2026 01/01/2027-31/03/2027 01/04/2027-31/05/2027 "
            "01/06/2027-30/06/2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        exec(QStringLiteral("DELETE FROM BULLETIN_MODELE_PERIODE"));
        exec(QStringLiteral("DELETE FROM BULLETIN_MODELE"));
        StandardReportCardModel(dataModule()).Seed(QStringLiteral("F"), c.year);
        QSqlQuery q = select(
            QStringLiteral("SELECT DATE_DEBUT, DATE_FIN FROM BULLETIN_MODELE_PERIODE ORDER BY PERIODENUM"));
        QStringList dates;
        while (q.next()) {
            const TDateTime start = DateTimeFromSql(q.value(0));
            const TDateTime end = DateTimeFromSql(q.value(1));
            EXPECT_EQ(SchoolYearOf(start), c.year);
            EXPECT_EQ(SchoolYearOf(end), c.year);
            dates.append(FormatDate(start) + QLatin1Char('-') + FormatDate(end));
        }
        EXPECT_EQ(dates.join(QLatin1Char(' ')), QLatin1String(c.dates));
    }
}

// Template is called with no database: the two languages give different bytes, each carrying its
// own heading.
TEST(StandardReportCardTemplate, EachLanguageHasItsOwnTemplate)
{
    const QByteArray french = StandardReportCardModel::Template(QStringLiteral("F"));
    const QByteArray german = StandardReportCardModel::Template(QStringLiteral("D"));
    EXPECT_TRUE(french.contains("BULLETIN SCOLAIRE"));
    EXPECT_TRUE(german.contains("SCHULZEUGNIS"));
    EXPECT_NE(french, german);
}

ORVO_INSTANTIATE_BACKENDS(StandardReportCardModelTest);

}  // namespace

}  // namespace StandardReportCardModelTestFile
