// The fields of a printed report card and complementary card, read from
// the stored cards of the report-card school.
#include "BulletinRecordsFixture.h"
#include "core/GlobalParams.h"
#include "reportcards/BulletinRecordWriter.h"

#include <gtest/gtest.h>

namespace BulletinRecordsTestFile {

namespace {

using namespace ReportCardSchool;

// ---- the naming rule -------------------------------------------------------

TEST(BulletinRecordWriterTest, EmptyValuesLeaveNamesOutAndCaseVariantsReplaceInPlace)
{
    // The writer's rules as tested here: an empty value removes the name, names match whatever
    // their case, and a later value keeps the slot of the first one while taking the later
    // spelling.
    TBulletinRecordWriter writer;
    writer.Set(QStringLiteral("MAT1"), QStringLiteral("Math"));
    writer.Set(QStringLiteral("EMPTY"), QString());
    writer.Set(QStringLiteral("PRO1"), QStringLiteral("Renard"));
    writer.Set(QStringLiteral("pro1"), QStringLiteral("Leroy"));
    writer.Set(QStringLiteral("GONE"), QStringLiteral("x"));
    // The empty value under "Gone" removes the entry stored as "GONE", so removal ignores case
    // too.
    writer.Set(QStringLiteral("Gone"), QString());
    // PRO1 keeps its place before the removed GONE, but the line now reads pro1=Leroy: both the
    // spelling and the value come from the second Set.
    EXPECT_EQ(writer.Lines(), (QStringList{QStringLiteral("MAT1=Math"), QStringLiteral("pro1=Leroy")}));
    EXPECT_TRUE(writer.Contains(QStringLiteral("Pro1")));
    EXPECT_FALSE(writer.Contains(QStringLiteral("GONE")));
    EXPECT_FALSE(writer.Contains(QStringLiteral("EMPTY")));
    // A name taken out comes back with a later value.
    writer.Set(QStringLiteral("GONE"), QStringLiteral("y"));
    // The lookup ignores case, and the value set after the removal is the one stored.
    EXPECT_EQ(writer.Value(QStringLiteral("gone")), QStringLiteral("y"));
}

// ---- report cards of the block scheme ---------------------------------------

class BulletinRecordsTest : public BulletinRecordsFixture { };

TEST_P(BulletinRecordsTest, IdentityAndSchoolWithTheLetterheadFlagOfEachTitle)
{
    buildGraded(1);
    struct Case {
        TEnteteMode mode;
        QString hide;
        QString only;
    };
    // Sans sets only HideEntete to "1", Seule sets only OnlyEntete to "1", and Avec sets neither.
    const Case cases[] = {
        {TEnteteMode::Sans, QStringLiteral("1"), QString()},
        {TEnteteMode::Avec, QString(), QString()},
        {TEnteteMode::Seule, QString(), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const Fields fields = bulletin(Alice, c.mode);
        EXPECT_EQ(fields.value(QStringLiteral("HideEntete")), c.hide);
        EXPECT_EQ(fields.value(QStringLiteral("OnlyEntete")), c.only);
        const Fields expected = {
            {QStringLiteral("CouleurEchec"), QStringLiteral("255")},
            {QStringLiteral("NOMELEVE"), QStringLiteral("DUBOIS")},
            {QStringLiteral("PRENOMELEVE"), QStringLiteral("Alice")},
            {QStringLiteral("SEXE"), QStringLiteral("W")},
            {QStringLiteral("DATENAISSANCE"), QStringLiteral("15/05/2000")},
            {QStringLiteral("Option"), QStringLiteral("Générale")},
            {QStringLiteral("ANNEESCOLAIRE"), QStringLiteral("2012 - 2013")},
            {QStringLiteral("CLASSE"), QStringLiteral("2A")},
            {QStringLiteral("COMMECOLE"), QStringLiteral("Congé le 1er novembre")},
            {QStringLiteral("ECOLENOM"), QStringLiteral("Athénée")},
            {QStringLiteral("ECOLEADRESSE"), QStringLiteral("Rue Haute 4")},
            {QStringLiteral("ECOLECP"), QStringLiteral("4000")},
            {QStringLiteral("ECOLELOCALITE"), QStringLiteral("Liège")},
            {QStringLiteral("ECOLETELEPHONE"), QStringLiteral("04 000 00 00")},
            {QStringLiteral("ECOLEEMAIL"), QStringLiteral("ecole@example.be")},
            {QStringLiteral("TITULAIRE"), QStringLiteral("RENARD Paul")},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(fields.value(it.key()), it.value()) << it.key().toStdString();
        // No fax number is set: the name is left out.
        EXPECT_FALSE(fields.contains(QStringLiteral("ECOLEFAX")));
    }
    // A grid without a description prints a blank; Emma has no birth date.
    exec(QStringLiteral("DELETE FROM GRILLE"));
    // Emma's card is made after the grid rows are gone. reloadSchool follows this and every other
    // direct database change in this file before a card is read again.
    makeCard(Emma);
    reloadSchool();
    const Fields emma = bulletin(Emma);
    // A missing grid description gives a single space, so Option is still written. A missing birth
    // date or titulary instead leaves the name out.
    EXPECT_EQ(emma.value(QStringLiteral("Option")), QStringLiteral(" "));
    EXPECT_FALSE(emma.contains(QStringLiteral("DATENAISSANCE")));
    EXPECT_FALSE(emma.contains(QStringLiteral("TITULAIRE")));
}

TEST_P(BulletinRecordsTest, SubjectBlocksAndAnnualFieldsBeforeAndAfterTheFinalPeriod)
{
    struct Case {
        const char* name;
        QString before;  // today in the first period
        QString after;   // the final period reached
    };
    // An empty before value means the name is absent in the first period, as checked at the end of
    // the loop. An empty after value means the field stays empty once the final period is reached.
    const Case cases[] = {
        // Math, the first block's first subject, graded in both periods.
        {"MAT1", QStringLiteral("Math"), QStringLiteral("Math")},
        {"PRO1", QStringLiteral("RENARD Paul"), QStringLiteral("RENARD Paul")},
        {"M1MAXAN", {}, QStringLiteral("60")},
        {"M1TOTAN", {}, QStringLiteral("45")},
        {"M1TOTANECHEC", {}, {}},
        // French, a subject with an annual threshold: second in the first
        // block and first of COMPETS.
        {"MAT2", QStringLiteral("Français"), QStringLiteral("Français")},
        {"M2MAXAN", {}, QStringLiteral("20")},
        {"M2TOTAN", {}, QStringLiteral("12,5")},
        {"COMPETS1", QStringLiteral("Français"), QStringLiteral("Français")},
        {"CS1TOT", QStringLiteral("60"), QStringLiteral("60")},
        // The competence subject, never graded: no maximum, so no total.
        {"MAT3", QStringLiteral("Savoir-être"), QStringLiteral("Savoir-être")},
        {"M3MAXAN", {}, {}},
        {"M3TOTAN", {}, {}},
        // The religion group, complementary activities: the pupil's course.
        {"ACT1", QStringLiteral("Religion catholique"), QStringLiteral("Religion catholique")},
        {"ACTPRO1", {}, {}},
        {"ACT1MAXAN", {}, QStringLiteral("20")},
        {"ACT1TOTAN", {}, QStringLiteral("8")},
        {"ACT1TOTANECHEC", {}, QStringLiteral("1")},
        // Practical works and the second competence list.
        {"TP1", QStringLiteral("Labo"), QStringLiteral("Labo")},
        {"TP1MAXAN", {}, QStringLiteral("0")},
        {"TP1TOTAN", {}, QStringLiteral("0")},
        {"COMPETD1", QStringLiteral("Projet"), QStringLiteral("Projet")},
        {"MAT4", {}, {}},
    };
    buildGraded(1);
    const Fields before = bulletin(Alice);
    // This date lies in the final period, so the second card also carries the annual fields. For
    // Math, the 15 of 20 in period 1 and the 30 of 40 in period 2 give M1TOTAN 45 out of M1MAXAN
    // 60.
    setToday(EncodeDate(2013, 2, 1));
    const Fields after = bulletin(Alice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(before.value(name), c.before);
        EXPECT_EQ(after.value(name), c.after);
        // Empty values are left out rather than written as empty, following the writer's rule.
        EXPECT_EQ(before.contains(name), !c.before.isEmpty());
    }
}

TEST_P(BulletinRecordsTest, PeriodFieldsOfEachPeriodWithTheBlocksNumbering)
{
    buildGraded(1);
    const Fields fields = bulletin(Alice);
    struct Case {
        const char* name;
        QString value;
    };
    // P1CM and P2CM are the period maxima, 20 and 40. Each subject's grades sit under M<n>P<p>CM.
    // The Echec flag is set for the religion course's 8 but not for Math's 15.
    const Case cases[] = {
        {"P1CM", QStringLiteral("20")},
        {"P1CC", QStringLiteral("10")},
        {"P2CM", QStringLiteral("40")},
        {"P2CC", QStringLiteral("0")},
        {"DATEP1", QStringLiteral("21/12/2012")},
        {"DATEP2", QStringLiteral("28/06/2013")},
        {"COTEDUP1", QStringLiteral("14")},
        {"REMP1", QStringLiteral("Bavarde")},
        {"POURCENTP1", QStringLiteral("59,2%")},
        {"M1P1CM", QStringLiteral("15")},
        {"M1P1CMEchec", {}},
        {"M1P1CP", QStringLiteral("8")},
        {"M1P1AT", QStringLiteral("B")},
        {"M1P2CM", QStringLiteral("30")},
        {"M2P1CM", QStringLiteral("12,5")},
        {"ACT1P1CM", QStringLiteral("8")},
        {"ACT1P1CMEchec", QStringLiteral("1")},
        {"ACT1P1CP", QStringLiteral("6")},
        // The work attitude belongs to the first block alone.
        {"ACT1P1AT", {}},
        {"M3P1CM", {}},
        {"REMMATP1", QStringLiteral("Math : Bien\nReligion : Absente\n")},
        {"REMMATP2", {}},
        {"COMMELEVE", QStringLiteral("Entretien en mars")},
        // A combined grade belongs to models of kind 6 alone.
        {"M1PXCM", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields.value(QLatin1String(c.name)), c.value);
    }
}

TEST_P(BulletinRecordsTest, AbsencesUpToTheLastGradedPeriodByItsPosition)
{
    struct Case {
        const char* name;
        bool gradeSecond;     // makes the second period the last graded
        bool renumberSecond;  // stores the second period as number 5
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"first graded only", false, false,
            {QStringLiteral("ABSNJUSP1=1"), QStringLiteral("RETP1=1"), QStringLiteral("ABSJUSP1=1")},
            {QStringLiteral("ABSNJUSP2"), QStringLiteral("RETP2"), QStringLiteral("ABSJUSP2")}},
        {"both graded", true, false,
            {QStringLiteral("ABSNJUSP1=1"), QStringLiteral("ABSNJUSP2=2"), QStringLiteral("RETP1=1")},
            {QStringLiteral("RETP2"), QStringLiteral("ABSJUSP2")}},
        // Numbers that do not run 1..n: the position 4 does not exist.
        {"no such position", true, true, {},
            {QStringLiteral("ABSNJUSP1"), QStringLiteral("ABSNJUSP5"), QStringLiteral("RETP1")}},
    };
    // Each case tears down and rebuilds the fixture, so the renumbering and cleared grade of one
    // case do not carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildGraded(1);
        insertAbsences();
        if (!c.gradeSecond)
            SetStoredRow(db(), Alice, 2, Math, "COTE", QString());
        if (c.renumberSecond)
            renumberPeriod(2, 5);
        reloadSchool();
        const Fields fields = bulletin(Alice);
        for (const QString& line : c.present) {
            // Each present entry is written as name=value and split on its single equals sign.
            const QStringList parts = line.split(u'=');
            EXPECT_EQ(fields.value(parts[0]), parts[1]) << parts[0].toStdString();
        }
        for (const QString& name : c.absent)
            EXPECT_FALSE(fields.contains(name)) << name.toStdString();
    }
}

TEST_P(BulletinRecordsTest, TheCouncilsDecisionOnceTheFinalPeriodIsReached)
{
    const QString start = QStringLiteral("Le conseil de classe décide que DUBOIS Alice");
    struct Case {
        int result;
        QString reussite;  // after the name
        QString ajourne;
    };
    // Results 0 and 12 give no sentence, so REUSSITE is left out. AJOURNE holds the RESTRICTIONS
    // text for result 2 and the postponed subjects for result 3, joined as "Math, Français", and
    // is empty otherwise.
    const Case cases[] = {
        {0, {}, {}},
        {1, QStringLiteral(" a terminé l'année avec fruit (attestation d'orientation A)"), {}},
        {2,
            QStringLiteral(
                " est admis(e) dans la classe supérieure sauf pour le(s) type(s) d'enseignement(s) suivant:"),
            QStringLiteral("Latin")},
        {3,
            QStringLiteral(
                " est ajourné(e) et doit, pour être admis(e) dans la classe supérieure, réussir, en "
                "septembre, un examen portant sur les compétences essentielles dans la (les) "
                "discipline(s) suivante(s) :"),
            QStringLiteral("Math, Français")},
        {4, QStringLiteral(" n'a pas terminé l'année avec fruit (attestation d'orientation C)"), {}},
        {9, QStringLiteral(" est orienté(e) vers la 2e année différenciée"), {}},
        {11, QStringLiteral(" obtient le certificat d'enseignement secondaire du 1er degré"), {}},
        {12, {}, {}},
    };
    buildGraded(1);
    SetStoredRow(db(), Alice, 1, Math, "AJOURNE", QStringLiteral("1"));
    SetStoredRow(db(), Alice, 1, Francais, "AJOURNE", QStringLiteral("1"));
    // A postponement recorded on a later period's row does not count.
    SetStoredRow(db(), Alice, 2, Competence, "AJOURNE", QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Every case writes the same RESTRICTIONS, "Latin", so only result 2 shows it.
        Exec(db(),
            QStringLiteral("UPDATE ETUDES SET RESULTAT_SESSION1 = ?, RESTRICTIONS = ? WHERE ETUDE_ID = ?"),
            {c.result, QStringLiteral("Latin"), int(Alice2012)});
        reloadSchool();
        // This date falls before the first period's end date of 21/12/2012, so no council sentence
        // is written. The later date lies past the final period's end of 28/06/2013.
        setToday(EncodeDate(2012, 12, 1));
        EXPECT_FALSE(bulletin(Alice).contains(QStringLiteral("REUSSITE")));
        setToday(EncodeDate(2013, 6, 30));
        const Fields fields = bulletin(Alice);
        EXPECT_EQ(
            fields.value(QStringLiteral("REUSSITE")), c.reussite.isEmpty() ? QString() : start + c.reussite);
        EXPECT_EQ(fields.value(QStringLiteral("AJOURNE")), c.ajourne);
    }
}

TEST_P(BulletinRecordsTest, ModelEightListsEverySubjectFirstAndModelElevenStopsAfterTheSubjects)
{
    buildGraded(1);
    setToday(EncodeDate(2013, 2, 1));
    // Under model 8 the religion course and the practical works become MAT entries. The religion
    // grade that was ACT1P1CM is read here as M2P1CM = 8, and no ACT or TP name remains.
    renumberModel(8);
    reloadSchool();
    Fields fields = bulletin(Alice);
    EXPECT_EQ(fields.value(QStringLiteral("MAT1")), QStringLiteral("Math"));
    EXPECT_EQ(fields.value(QStringLiteral("MAT2")), QStringLiteral("Religion catholique"));
    EXPECT_EQ(fields.value(QStringLiteral("M2P1CM")), QStringLiteral("8"));
    EXPECT_EQ(fields.value(QStringLiteral("MAT3")), QStringLiteral("Français"));
    EXPECT_EQ(fields.value(QStringLiteral("COMPETS1")), QStringLiteral("Français"));
    EXPECT_EQ(fields.value(QStringLiteral("MAT5")), QStringLiteral("Labo"));
    EXPECT_EQ(fields.value(QStringLiteral("MAT6")), QStringLiteral("Projet"));
    EXPECT_EQ(fields.value(QStringLiteral("COMPETD1")), QStringLiteral("Projet"));
    for (const char* name : {"ACT1", "TP1", "ACT1P1CM", "ACTPRO1"})
        EXPECT_FALSE(fields.contains(QLatin1String(name))) << name;

    // Model 11 keeps the identity, the subjects and their annual maxima, but writes no period
    // field, no remark and no pupil comment.
    renumberModel(11);
    reloadSchool();
    fields = bulletin(Alice);
    EXPECT_EQ(fields.value(QStringLiteral("MAT1")), QStringLiteral("Math"));
    EXPECT_EQ(fields.value(QStringLiteral("M1MAXAN")), QStringLiteral("60"));
    EXPECT_EQ(fields.value(QStringLiteral("NOMELEVE")), QStringLiteral("DUBOIS"));
    for (const char* name : {"P1CM", "M1P1CM", "REMMATP1", "DATEP1", "COMMELEVE"})
        EXPECT_FALSE(fields.contains(QLatin1String(name))) << name;
}

TEST_P(BulletinRecordsTest, KindSixCombinesTheSecondAndThirdPeriods)
{
    buildKind6();
    const Fields fields = bulletin(Alice);
    // The combined grade is 13, and the third period alone still gives M1P3CM 16. The religion
    // course's combined 6 carries the Echec flag, while Math's 13 does not.
    EXPECT_EQ(fields.value(QStringLiteral("M1PXCM")), QStringLiteral("13"));
    EXPECT_FALSE(fields.contains(QStringLiteral("M1PXCMEchec")));
    EXPECT_EQ(fields.value(QStringLiteral("ACT1PXCM")), QStringLiteral("6"));
    EXPECT_EQ(fields.value(QStringLiteral("ACT1PXCMEchec")), QStringLiteral("1"));
    // Neither the practical works nor another period carry one.
    EXPECT_FALSE(fields.contains(QStringLiteral("TP1PXCM")));
    EXPECT_EQ(fields.value(QStringLiteral("M1P3CM")), QStringLiteral("16"));
}

// ---- kinds 5 and 7 ----------------------------------------------------------

TEST_P(BulletinRecordsTest, KindsFiveAndSevenNameTheirFieldsByCategory)
{
    // Both kinds run against a freshly rebuilt fixture and expect the same field names and values.
    for (int kind : {5, 7}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        buildGraded(kind, mentionPeriodes(), QStringLiteral("0"));
        const Fields fields = bulletin(Alice);
        struct Case {
            const char* name;
            QString value;
        };
        const Case cases[] = {
            // Names: Math and the competence subject (category 0) are M1
            // and M2. French (3), the religion group (1), the practical works
            // (2) and the project (4) are each the first of their category:
            // their names collide by design, and the last row's values win,
            // taking out what the earlier rows set when they are empty.
            {"M1", QStringLiteral("Math")},
            {"M2", QStringLiteral("Savoir-être")},
            {"1", QStringLiteral("Projet")},
            {"1P1CM", {}},
            {"M1PERMAX", QStringLiteral("20")},
            {"M1BILMAX", QStringLiteral("40")},
            {"PRO1", {}},
            // Values of both periods.
            {"M1P1CM", QStringLiteral("15")},
            {"M1P2CM", QStringLiteral("0")},
            {"M1P1CP", QStringLiteral("8")},
            {"M1P1AT", QStringLiteral("B")},
            {"M1P1CMEchec", {}},
            // The reference period (the last graded, a period of kind 5)
            // carries the remarks after the mention's sentence.
            {"REMM1",
                QStringLiteral(
                    "Der Schüler/die Schülerin erfüllt die Erwartungen nur bedingt.  Gut gemacht")},
            {"EVAM1", QStringLiteral("2")},
            {"M1PERTOTMAX", QStringLiteral("20")},
            {"M1PERTOT", QStringLiteral("15")},
            {"M1MAXAN", QStringLiteral("20")},
            {"M1TOTAN", QStringLiteral("15")},
            // Before the final period of a running year: no percentage.
            {"M1POURCTOT", {}},
            {"COTETOTP1", QStringLiteral("35,5")},
            {"POURCENTP1", QStringLiteral("59,2%")},
            {"COTETOTP2", {}},
            {"POURCENTP2", {}},
            {"COTEDUP1", QStringLiteral("14")},
            {"NomPeriode", QStringLiteral("P2 2A")},
            {"LIBPERIODE", QStringLiteral("P2 2A")},
            {"DATEDEBUTPERIODE", QStringLiteral("07/01/2013")},
            {"DATEFINPERIODE", QStringLiteral("28/06/2013")},
            {"DATEFULLFINPERIODE", QStringLiteral("28 juin 2013")},
            {"COMMELEVE", QStringLiteral("Entretien en mars")},
            {"REMTITULAIRE", QStringLiteral("Weiter so")},
            {"REMMATP1", QStringLiteral("Math : Bien\nReligion : Absente\n")},
            {"POURCENTTOTAN", QStringLiteral("59,2%")},
            {"MAT1", {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(fields.value(QLatin1String(c.name)), c.value);
        }
    }
}

TEST_P(BulletinRecordsTest, TheAlternativeLayoutLeavesTheMentionSentenceOut)
{
    buildGraded(7, mentionPeriodes());
    // With the alternative layout, REMM1 holds only the remark. Under the default layout the same
    // remark follows the mention's sentence and two spaces, and EVAM1 keeps the mention number 2.
    GlobalParams.BulletinAlternatif = true;
    const Fields fields = bulletin(Alice);
    EXPECT_EQ(fields.value(QStringLiteral("REMM1")), QStringLiteral("Gut gemacht"));
    EXPECT_EQ(fields.value(QStringLiteral("EVAM1")), QStringLiteral("2"));
}

// ---- complementary cards ------------------------------------------------------

TEST_P(BulletinRecordsTest, AComplementaryCardPrintsTheZwischenzeugnisPeriod)
{
    buildGraded(7, mentionPeriodes(), QStringLiteral("0"));
    // Labelling period 1 "Zwischenzeugnis" makes it the card's reference period. Its remark "Bien"
    // fills REMM1, and the second period's grades are left out.
    labelPeriod(1, QStringLiteral("Zwischenzeugnis"));
    reloadSchool();
    const Fields fields = complementaire(Alice);
    struct Case {
        const char* name;
        QString value;
    };
    const Case cases[] = {
        {"NOMELEVE", QStringLiteral("DUBOIS")},
        {"CLASSE", QStringLiteral("2A")},
        {"ECOLENOM", QStringLiteral("Athénée")},
        {"TITULAIRE", QStringLiteral("RENARD Paul")},
        {"M1", QStringLiteral("Math")},
        {"M1P1CM", QStringLiteral("15")},
        // The given period is the reference, whatever is graded later.
        {"REMM1", QStringLiteral("Bien")},
        {"NomPeriode", QStringLiteral("Zwischenzeugnis")},
        {"REMTITULAIRE", QStringLiteral("Bon début")},
        {"REMEDUCATEUR", QStringLiteral("Bavarde")},
        {"M1P2CM", {}},
        {"POURCENTTOTAN", QStringLiteral("59,2%")},
        // Not on a complementary card.
        {"SEXE", {}},
        {"ECOLEADRESSE", {}},
        {"CouleurEchec", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields.value(QLatin1String(c.name)), c.value);
    }
}

TEST_P(BulletinRecordsTest, AComplementaryCardWithoutTheZwischenzeugnisPeriodHasNoSubjectField)
{
    buildGraded(7, mentionPeriodes());
    const Fields fields = complementaire(Alice);
    EXPECT_EQ(fields.value(QStringLiteral("NOMELEVE")), QStringLiteral("DUBOIS"));
    // Without a period labelled Zwischenzeugnis, the complementary card keeps the pupil's identity
    // but writes no subject, grade, remark or period name.
    for (const char* name : {"M1", "M1P1CM", "REMM1", "NomPeriode"})
        EXPECT_FALSE(fields.contains(QLatin1String(name))) << name;
}

TEST_P(BulletinRecordsTest, AComplementaryCardOfTheBlockSchemeWritesEveryMaximum)
{
    buildGraded(1);
    setToday(EncodeDate(2013, 2, 1));
    const Fields fields = complementaire(Alice);
    EXPECT_EQ(fields.value(QStringLiteral("MAT1")), QStringLiteral("Math"));
    EXPECT_EQ(fields.value(QStringLiteral("M1MAXAN")), QStringLiteral("60"));
    // Unlike the printed card, which leaves M3MAXAN and M3TOTAN out for the never-graded subject,
    // the complementary card writes them as "0". It has no period fields and no council decision.
    EXPECT_EQ(fields.value(QStringLiteral("M3MAXAN")), QStringLiteral("0"));
    EXPECT_EQ(fields.value(QStringLiteral("M3TOTAN")), QStringLiteral("0"));
    EXPECT_EQ(fields.value(QStringLiteral("COMPETS1")), QStringLiteral("Français"));
    EXPECT_EQ(fields.value(QStringLiteral("COMPETD1")), QStringLiteral("Projet"));
    for (const char* name : {"M1P1CM", "P1CM", "REUSSITE"})
        EXPECT_FALSE(fields.contains(QLatin1String(name))) << name;
}

TEST_P(BulletinRecordsTest, GradesThatAreNotNumbersPrintAsStored)
{
    buildGraded(1);
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("abc"));
    exec(QStringLiteral("UPDATE ETUDES SET RESTRICTIONS = 'x' WHERE ETUDE_ID = 21"));
    reloadSchool();
    setToday(EncodeDate(2013, 2, 1));
    const Fields fields = bulletin(Alice);
    // A grade that is not a number is printed as stored and left out of the annual sums. Only
    // period 2's 30 of 40 remains, so M1TOTAN is 30 and M1MAXAN is 40 instead of 45 and 60.
    EXPECT_EQ(fields.value(QStringLiteral("M1P1CM")), QStringLiteral("abc"));
    EXPECT_EQ(fields.value(QStringLiteral("M1TOTAN")), QStringLiteral("30"));
    EXPECT_EQ(fields.value(QStringLiteral("M1MAXAN")), QStringLiteral("40"));
}

TEST_P(BulletinRecordsTest, ACardWithoutPeriodsPrintsThePupilAlone)
{
    for (int kind : {1, 7}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        buildGraded(kind);
        // Emptying the four period and subject tables leaves only the pupil. Both the printed and
        // the complementary card, for both kinds, still carry NOMELEVE and nothing built from
        // periods.
        for (const char* table : {"BULLETIN_ELEVE_MATIERE", "BULLETIN_ELEVE_PERIODE",
                 "BULLETIN_CLASSE_PERIODE", "BULLETIN_MODELE_PERIODE"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        reloadSchool();
        for (const Fields& fields : {bulletin(Alice), complementaire(Alice)}) {
            EXPECT_EQ(fields.value(QStringLiteral("NOMELEVE")), QStringLiteral("DUBOIS"));
            for (const char* name : {"MAT1", "M1", "P1CM", "REUSSITE", "POURCENTTOTAN", "NomPeriode"})
                EXPECT_FALSE(fields.contains(QLatin1String(name))) << name;
        }
    }
}

// The project macro instantiates the parameterized suite. Without an instantiation, none of the
// TEST_P cases above would run.
ORVO_INSTANTIATE_BACKENDS(BulletinRecordsTest);

}  // namespace

}  // namespace BulletinRecordsTestFile
