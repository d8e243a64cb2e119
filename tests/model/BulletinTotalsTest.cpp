/*
 * Tests how a pupil's report card accepts typed grades and computes its totals, percentages and
 * failures, against a database filled per test. The fixture inserts two subjects, a card model and
 * a class card with its periods, then loads the school and generates the fixture pupil's card;
 * tests write or type grades on that card's rows and read the results back. Typed entry goes
 * through the row setters, where a refusal must leave the row's former value unchanged. Tests that
 * rebuild the card inside a loop must release the school and delete the inserted rows first,
 * because the card builder always reuses the same ids.
 */
#include "MemorySettings.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "model/BulletinEleve.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/GradeScales.h"
#include "model/MatieresClasse.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace BulletinTotalsTestFile {

namespace {

using namespace SchoolFixture;

// One period of the model and class card; brace initialisation fills the fields in order, so {1,
// 20} is a kind-1 period graded out of 20. The fields feed TYPE_PERIODE, COTE_TOTAL,
// TYPE_COTE_COMPORT and COTE_COMPOR.
struct PeriodeSpec {
    int type = 1;  // TYPE_PERIODE
    double coteTotal = 20;
    // 0 means no behaviour grade, 1 a numeric one out of coteCompor, and 2 a letter scale (see the
    // behaviour tests).
    int typeComport = 0;
    double coteCompor = 0;
};

// Per-subject limits written to MATIERES_CLASSES; MatiereSpec{100} sets only the annual cap seuil,
// and 0 leaves a limit unset.
struct MatiereSpec {
    int seuil = 0;
    int maxPeriode = 0;
    int maxPeriode2 = 0;
    int maxBilan = 0;
    int maxBilan2 = 0;
};

// Alice's card in 2A/GEN of 2012, on a model and class card built by each
// test: Math (10, category 0) and French (14, category 1), both top-level.
class BulletinTotalsTest : public BackendTest {
protected:
    // Math and Francais are MATIERESCLASSEID values that rows are found by; ClasseCard is the
    // BULLETINCLASSEID of the class card.
    enum { Math = 10, Francais = 14, ClasseCard = 50 };

    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend or a failed base setup leaves no database to fill.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        // Subjects 1 and 5 must exist before card() refers to them from MATIERES_CLASSES.
        Exec(db(),
            QStringLiteral(
                "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) VALUES "
                "(1, 'Math', '0', '0'), (5, 'Français', '0', '0')"));
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_ELEVE'"));
        // French language globals by default; a test that needs another language clears them and
        // fills its own before building the card.
        FillLanguageGlobals(QStringLiteral("F"));
    }

    void TearDown() override
    {
        // The school goes first, while the database and language globals it was built with still
        // exist.
        m_ecole.reset();
        ClearLanguageGlobals();
        // One test turns the extended grade list on; it is reset so the flag cannot leak into the
        // next test.
        GlobalParams.ListeCotesEtendue = false;
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Builds the grid, model and class card, then Alice's card.
    TBulletinEleve* card(int typeTotal, const std::vector<PeriodeSpec>& periodes,
        const MatiereSpec& math = {}, const MatiereSpec& francais = {}, int modeleId = 3)
    {
        // Inserts one subject of class 2A/GEN for the fixture year; category becomes TYPE_MATIERE,
        // which the per-category percentages group by, and the maxima go to the seuil and MAX_*
        // columns.
        const auto subject = [&](int id, int matiere, int pos, int category, const MatiereSpec& maxima) {
            Exec(db(),
                QStringLiteral(
                    "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, "
                    "CODEGRILLE, ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL, MAX_PERIODE, "
                    "MAX_PERIODE2, MAX_BILAN, MAX_BILAN2) "
                    "VALUES (?, ?, '2A', 'GEN', ?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                {id, matiere, Year2, category, pos, maxima.seuil, maxima.maxPeriode, maxima.maxPeriode2,
                    maxima.maxBilan, maxima.maxBilan2});
        };
        subject(Math, 1, 1, 0, math);
        subject(Francais, 5, 2, 1, francais);
        // TYPE_TOTAL is the kind of card the tests call kinds 1 to 7; it decides which maxima
        // bound a grade and which periods count in the annual total.
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, 'M', ?)"),
            {modeleId, typeTotal});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, "
                           "ANNEESCOLAIRE, MODELEID) VALUES (?, '2A', 'GEN', ?, ?)"),
            {int(ClasseCard), Year2, modeleId});
        // Period numbers are 1-based and labelled P1, P2...; each entry adds a model period and a
        // matching class period, so position i in Periodes is PERIODENUM i + 1.
        for (int i = 0; i < int(periodes.size()); ++i) {
            const PeriodeSpec& p = periodes[i];
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, "
                               "TYPE_PERIODE) VALUES (?, ?, ?, ?)"),
                {modeleId, i + 1, QStringLiteral("P%1").arg(i + 1), p.type});
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) VALUES (?, ?, ?, ?, ?, ?)"),
                {int(ClasseCard), QStringLiteral("P%1").arg(i + 1), i + 1, p.coteTotal, p.coteCompor,
                    p.typeComport});
        }
        // Created only after every row is inserted; the card is generated from this school.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year2);
        TEleve* alice = m_ecole->FindEleve(Alice);
        // Each test asserts the card is not null before using it.
        if (!alice)
            return nullptr;
        return alice->GenerateBulletin();
    }

    // position is the zero-based index in Periodes; the subject is found by its MATIERESCLASSEID.
    static TBulletinEleveMatiere* row(TBulletinEleve* bulletin, int position, int matiere)
    {
        return bulletin->Periodes->GetItem(position)->Matieres->FindById(matiere);
    }
    // Grades of one subject, position by position (stored as they are).
    static void grades(TBulletinEleve* bulletin, int matiere, const QStringList& cotes)
    {
        for (int i = 0; i < cotes.size(); ++i)
            row(bulletin, i, matiere)->COTE = cotes[i];
    }

    std::unique_ptr<TEcole> m_ecole;
};

// Tries a text on a row: the stored grade, or "!" and the message of a
// refusal (the row then keeps its former grade).
QString Typed(TBulletinEleveMatiere* matiere, const QString& text,
    void (TBulletinEleveMatiere::*set)(const QString&), QString TBulletinEleveMatiere::*field)
{
    const QString before = matiere->*field;
    try {
        (matiere->*set)(text);
    } catch (const EIncorrectValue& error) {
        EXPECT_EQ(matiere->*field, before) << "a refused grade changed the row";
        // The "!" prefix keeps a refusal distinct from any stored value; Incorrecte and Inconnue
        // below carry it.
        return u'!' + error.message();
    }
    return matiere->*field;
}

QString TypedCote(TBulletinEleveMatiere* matiere, const QString& text)
{
    return Typed(matiere, text, &TBulletinEleveMatiere::SetCote, &TBulletinEleveMatiere::COTE);
}

// A number with every digit it keeps.
QString Num(TDecimal value)
{
    // MaxDigits shows every digit the decimal keeps, so 62,45 is not rounded to 62,5 as the
    // display texts are.
    return value.ToGeneral(TDecimal::MaxDigits);
}

const QString Incorrecte = QStringLiteral("!La valeur introduite est incorrecte");
const QString Inconnue = QStringLiteral("!Valeur inconnue");

TEST_P(BulletinTotalsTest, AGradeIsWithinThePeriodMaximumOrANotGradedForm)
{
    // A single kind-1 period graded out of 20 on a kind-1 card.
    TBulletinEleve* bulletin = card(1, {{1, 20}});
    ASSERT_NE(bulletin, nullptr);
    TBulletinEleveMatiere* math = row(bulletin, 0, Math);
    math->COTE = QStringLiteral("7");
    const struct {
        const char* typed;
        QString result;
    } cases[] = {
        {"20", QStringLiteral("20")},
        {"12,5", QStringLiteral("12,5")},
        {"0", QStringLiteral("0")},
        {"20,5", Incorrecte},
        {"20,0000000000000000001", Incorrecte},  // above the maximum, however little
        {"-1", Incorrecte},
        {"-0,5", Incorrecte},
        {"12.5", Incorrecte},  // the decimal comma is the workstation's separator
        {"douze", Incorrecte},
        {" ", Incorrecte},
        {"nc", QStringLiteral("NC")},
        {"N.C.", QStringLiteral("NC")},
        {"-", QStringLiteral("NC")},
        {"nb", Incorrecte},  // the German form in a French school
        {"", QString()},
    };
    for (const auto& c : cases) {
        // Each case starts from 7, so Typed can check that a refused text left 7 in place.
        math->COTE = QStringLiteral("7");
        // The empty text is expected to clear the grade rather than be refused.
        EXPECT_EQ(TypedCote(math, QString::fromUtf8(c.typed)), c.result.isNull() ? QString() : c.result)
            << c.typed;
    }
    EXPECT_EQ(bulletin->Periodes->GetItem(0)->CoteHint(),
        QStringLiteral("La cote doit être comprise entre 0 et 20"));
}

TEST_P(BulletinTotalsTest, AGermanSchoolTakesItsOwnNotGradedForms)
{
    // The language globals are replaced before the card is built.
    ClearLanguageGlobals();
    FillLanguageGlobals(QStringLiteral("D"));
    TBulletinEleve* bulletin = card(1, {{1, 20}});
    ASSERT_NE(bulletin, nullptr);
    TBulletinEleveMatiere* math = row(bulletin, 0, Math);
    EXPECT_EQ(TypedCote(math, QStringLiteral("n.b.")), QStringLiteral("NB"));
    // The French not-graded form is refused here, and the row keeps the NB stored just before.
    EXPECT_EQ(TypedCote(math, QStringLiteral("nc")), Incorrecte);
    EXPECT_EQ(math->COTE, QStringLiteral("NB"));
}

TEST_P(BulletinTotalsTest, ANumericGradeIsStoredInItsNormalFormAndAnyOtherNumberTextIsRefused)
{
    TBulletinEleve* bulletin = card(1, {{1, 20}});
    ASSERT_NE(bulletin, nullptr);
    TBulletinEleveMatiere* math = row(bulletin, 0, Math);
    const struct {
        const char* typed;
        QString result;
    } cases[] = {
        {" 12", QStringLiteral("12")},
        {"12\t", QStringLiteral("12")},
        {"012", QStringLiteral("12")},
        {"12,50", QStringLiteral("12,5")},
        {"12,0", QStringLiteral("12")},
        {"020,000", QStringLiteral("20")},
        {",5", QStringLiteral("0,5")},
        {"00", QStringLiteral("0")},
        {"0,0", QStringLiteral("0")},
        {"12,35", QStringLiteral("12,35")},  // counts as 12,4
        {"1E1", Incorrecte},
        {"1,5e1", Incorrecte},
        {"-0", Incorrecte},
        {"+5", Incorrecte},
        {"12,", Incorrecte},
        {",", Incorrecte},
        {"1,2,3", Incorrecte},
        {"1 2", Incorrecte},
        {"1.000", Incorrecte},
        {"\xef\xbc\x91\xef\xbc\x92", Incorrecte},  // full-width digits
        {"25", Incorrecte},
    };
    for (const auto& c : cases) {
        math->COTE = QStringLiteral("7");
        // Leading or trailing blanks, leading zeros and trailing decimal zeros are dropped from
        // the stored text; exponents, signs, a dangling comma, inner blanks, full-width digits and
        // values above 20 are refused.
        EXPECT_EQ(TypedCote(math, QString::fromUtf8(c.typed)), c.result) << c.typed;
    }
    // The normal form counts as the number typed.
    EXPECT_EQ(TypedCote(math, QStringLiteral("12,35")), QStringLiteral("12,35"));
    // COTE keeps the digits typed while CoteText shows them rounded to three significant digits.
    EXPECT_EQ(math->CoteText(), QStringLiteral("12,4"));
}

TEST_P(BulletinTotalsTest, AnAnnualCapBoundsTheSumOfTheSubjectsGrades)
{
    // Three periods out of 20 and an annual cap of 100 on Math only, so French rows have no cap.
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 20}}, MatiereSpec{100});
    ASSERT_NE(bulletin, nullptr);
    // The third period is left empty; its hint and bound are read with the other two graded at 30
    // and 40.
    grades(bulletin, Math, {QStringLiteral("30"), QStringLiteral("40"), QString()});
    TBulletinEleveMatiere* third = row(bulletin, 2, Math);
    EXPECT_TRUE(third->HasSeuil());
    EXPECT_FALSE(row(bulletin, 0, Francais)->HasSeuil());
    EXPECT_EQ(third->SeuilHint(QString()), QStringLiteral("La cote doit être comprise entre 0 et 30"));
    EXPECT_EQ(TypedCote(third, QStringLiteral("31")), Incorrecte);
    EXPECT_EQ(
        TypedCote(third, QStringLiteral("30")), QStringLiteral("30"));  // the period's 20 does not apply

    TBulletinEleveMatiere* second = row(bulletin, 1, Math);
    EXPECT_EQ(second->SeuilHint(second->COTE), QStringLiteral("La cote doit être comprise entre 0 et 40"));
    EXPECT_EQ(TypedCote(second, QStringLiteral("45")), Incorrecte);
    EXPECT_EQ(TypedCote(second, QStringLiteral("40")), QStringLiteral("40"));
}

TEST_P(BulletinTotalsTest, KindsFiveToSevenBoundAGradeByTheSubjectsMaximumForThePeriodKind)
{
    MatiereSpec math;
    math.maxPeriode = 25;
    math.maxPeriode2 = 30;
    math.maxBilan = 40;
    math.maxBilan2 = 60;
    // Periods of kinds 1, 4, 2, 3, 6 and 5 in that order, so positions 0 to 3 meet the subject's
    // four maxima 25, 30, 40 and 60.
    TBulletinEleve* bulletin = card(5, {{1}, {4}, {2}, {3}, {6}, {5}}, math);
    ASSERT_NE(bulletin, nullptr);
    const struct {
        int position;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {0, "25", "26"}, {1, "30", "30,5"}, {2, "40", "41"}, {3, "60", "61"},
        {4, "50", "51"},  // an exam period of kind 6 has the fixed maximum 50
        {5, "0", "1"},    // kind 5 has no maximum at all
    };
    for (const auto& c : cases) {
        TBulletinEleveMatiere* matiere = row(bulletin, c.position, Math);
        // The refused text is tried first, so the accepted one is typed on a row still holding its
        // former grade.
        EXPECT_EQ(TypedCote(matiere, QString::fromLatin1(c.refused)), Incorrecte) << c.position;
        EXPECT_EQ(TypedCote(matiere, QString::fromLatin1(c.accepted)), QString::fromLatin1(c.accepted))
            << c.position;
    }
}

TEST_P(BulletinTotalsTest, BehaviourAndAttitudeGradesFollowThePeriodKindAndTheCardsScale)
{
    struct Case {
        int typeTotal;
        bool etendue;
        int typeComport;
        const char* typed;
        QString comportement;
        QString attitude;
    };
    const Case cases[] = {
        {3, false, 2, "s", QStringLiteral("S"), QStringLiteral("S")}, {3, false, 2, "X", Inconnue, Inconnue},
        {3, false, 2, "n.c.", QStringLiteral("NC"), QStringLiteral("NC")},
        {1, false, 2, "tb", QStringLiteral("TB"), QStringLiteral("TB")},
        {1, false, 2, "S", Inconnue, Inconnue},  // not in the three-level scale
        {7, false, 2, "A", Inconnue, Inconnue},
        {7, false, 2, "sg", QStringLiteral("SG"), QStringLiteral("SG")},
        {7, true, 2, "A", QStringLiteral("A"), QStringLiteral("A")},
        {1, false, 1, "10", QStringLiteral("10"), Inconnue}, {1, false, 1, "10,5", Incorrecte, Inconnue},
        {1, false, 1, "-1", Incorrecte, Inconnue}, {1, false, 1, "B", Incorrecte, QStringLiteral("B")},
        {1, false, 1, "nc", QStringLiteral("NC"), QStringLiteral("NC")},
        {1, false, 1, " 08,0", QStringLiteral("8"), Inconnue}, {1, false, 1, "1E1", Incorrecte, Inconnue},
        {1, false, 1, "-0", Incorrecte, Inconnue}, {1, false, 1, "8,", Incorrecte, Inconnue},
        {1, false, 0, "B", QStringLiteral("old"), QStringLiteral("B")},  // no behaviour grade: nothing stored
    };
    for (const Case& c : cases) {
        // The card is rebuilt per case with the same ids, so the school is released and every
        // inserted row deleted first.
        m_ecole.reset();
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_MODELE_PERIODE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_MODELE"));
        Exec(db(), QStringLiteral("DELETE FROM MATIERES_CLASSES"));
        GlobalParams.ListeCotesEtendue = c.etendue;
        PeriodeSpec periode;
        periode.typeComport = c.typeComport;
        // A numeric behaviour grade is bounded by 10 when typeComport is 1.
        periode.coteCompor = 10;
        TBulletinEleve* bulletin = card(c.typeTotal, {periode});
        ASSERT_NE(bulletin, nullptr);
        TBulletinEleveMatiere* math = row(bulletin, 0, Math);
        // Seeded so the kind-0 case can show that nothing is stored, since that setter neither
        // throws nor writes.
        math->COTE_COMPORTEMENT = QStringLiteral("old");
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(Typed(math, typed, &TBulletinEleveMatiere::SetCoteComportement,
                      &TBulletinEleveMatiere::COTE_COMPORTEMENT),
            c.comportement)
            << c.typeTotal << ' ' << c.typeComport << ' ' << c.typed;
        EXPECT_EQ(
            Typed(math, typed, &TBulletinEleveMatiere::SetCoteAttitude, &TBulletinEleveMatiere::COTE_AT),
            c.attitude)
            << c.typeTotal << ' ' << c.typed;
        // Typing an empty attitude always clears it, whatever the scale.
        EXPECT_EQ(
            Typed(math, QString(), &TBulletinEleveMatiere::SetCoteAttitude, &TBulletinEleveMatiere::COTE_AT),
            QString());
    }
}

TEST_P(BulletinTotalsTest, TheBehaviourHintDescribesWhatThePeriodAccepts)
{
    PeriodeSpec numeric{1, 20, 1, 10};
    PeriodeSpec letters{1, 20, 2, 0};
    // The third period is a default spec with typeComport 0, which has no behaviour hint.
    TBulletinEleve* bulletin = card(3, {numeric, letters, {}});
    ASSERT_NE(bulletin, nullptr);
    EXPECT_EQ(bulletin->Periodes->GetItem(0)->ComportementHint(),
        QStringLiteral(
            "La cote doit être comprise entre 0 et 10.\n\nPour ne pas coter cette matiere tapez le "
            "code : NC"));
    EXPECT_EQ(bulletin->Periodes->GetItem(1)->ComportementHint(),
        QStringLiteral("I (Insatisfaisant)\nF (Faible)\nS (Satifaisant)\nB (Bon)\nTB (Très bon)\n"));
    EXPECT_EQ(bulletin->Periodes->GetItem(2)->ComportementHint(), QString());
}

TEST_P(BulletinTotalsTest, EveryGradeCountsRoundedToThreeSignificantDigits)
{
    // A period maximum of 2000 lets the four-digit grade below stand as a period grade.
    TBulletinEleve* bulletin = card(1, {{1, 2000}});
    ASSERT_NE(bulletin, nullptr);
    TBulletinEleveMatiere* math = row(bulletin, 0, Math);
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"12,26", "12,3"},
        // A tie goes up on the digits typed, which a double holds just below
        // the tie.
        {"12,25", "12,3"},
        {"12,35", "12,4"},
        {"14,45", "14,5"},
        {"13,95", "14"},
        {"1,005", "1,01"},
        {"12,24", "12,2"},
        {"12,3499999999999999999", "12,3"},  // more digits than a double holds
        {"12,2500000000000000001", "12,3"},
        {"7", "7"},
        {"0,5", "0,5"},
        {"0,125", "0,125"},
        {"0,1255", "0,126"},
        {"0,0125", "0,0125"},
        {"99,95", "100"},
        {"1234", "1,23E03"},
        {"NC", "NC"},
        {"12.5", "12.5"},  // typed outside grade entry: shown as stored
        {"", ""},
    };
    for (const auto& c : cases) {
        // Stored directly, so texts no setter would accept are shown as they are.
        math->COTE = QString::fromLatin1(c.stored);
        EXPECT_EQ(math->CoteText(), QString::fromLatin1(c.shown)) << c.stored;
    }
    grades(bulletin, Math, {QStringLiteral("12,26")});
    grades(bulletin, Francais, {QStringLiteral("1234")});
    // Each grade counts as shown: 12,26 as 12,3 and 1234 as 1,23E03, that is 1230, giving 1242,3.
    EXPECT_EQ(Num(bulletin->Periodes->GetItem(0)->TotalPoints()), QStringLiteral("1242,3"));
    // The annual total of Math on a single period is its one rounded grade.
    EXPECT_EQ(Num(math->TotalAnnuel()), QStringLiteral("12,3"));
}

TEST_P(BulletinTotalsTest, TotalsAndPercentagesAreExactDecimalsRoundedOnce)
{
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 20}});
    ASSERT_NE(bulletin, nullptr);
    TBulletinEleveMatiere* math = row(bulletin, 0, Math);

    // Each grade counts as shown, before the sum: 12,4 + 12,3.
    grades(bulletin, Math, {QStringLiteral("12,35"), QStringLiteral("12,25"), QString()});
    // French not graded in any period, so only Math enters the card's figures.
    grades(bulletin, Francais, {QStringLiteral("NC"), QStringLiteral("NC"), QStringLiteral("NC")});
    EXPECT_EQ(Num(math->TotalAnnuel()), QStringLiteral("24,7"));

    // Exactly half is no failure: 30 out of 60 in single precision fell
    // below a half computed as 30,000002.
    grades(bulletin, Math, {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10")});
    // 10 + 10 + 10 is 30 out of 60, exactly half.
    EXPECT_FALSE(math->IsEchecAnnuel());
    EXPECT_EQ(bulletin->EchecCount(), 0);
    EXPECT_EQ(bulletin->PourcentageText(), QStringLiteral("50%"));

    // 24,98 out of 40 is 62,45: rounded once, half up (single precision
    // made it 62,4499969 and showed 62,4).
    grades(bulletin, Math, {QStringLiteral("9,98"), QStringLiteral("15"), QString()});
    EXPECT_EQ(Num(math->TotalAnnuel()), QStringLiteral("24,98"));
    // ScaledTotalText(100) is the total scaled to 100 and rounded for display: 24,98 / 40 × 100 =
    // 62,45, shown 62,5.
    EXPECT_EQ(math->ScaledTotalText(100), QStringLiteral("62,5"));
    EXPECT_EQ(Num(bulletin->Pourcentage()), QStringLiteral("62,45"));
    EXPECT_EQ(bulletin->PourcentageText(), QStringLiteral("62,5%"));
    grades(bulletin, Francais, {QStringLiteral("15"), QString(), QString()});
    // The first period now holds Math 9,98 and French 15 out of 20 each.
    const TBulletinElevePeriode* first = bulletin->Periodes->GetItem(0);
    EXPECT_EQ(Num(first->TotalPoints()), QStringLiteral("24,98"));
    EXPECT_EQ(first->PourcentageText(), QStringLiteral("62,5%"));
    // Category 0 is Math alone in that period: 9,98 out of 20 is 49,9.
    EXPECT_EQ(Num(first->PourcentageCategorie(0)), QStringLiteral("49,9"));

    // A card with nothing graded reads 0%.
    grades(bulletin, Math, {QStringLiteral("NC"), QString(), QString()});
    grades(bulletin, Francais, {QString(), QString(), QString()});
    EXPECT_EQ(Num(bulletin->Pourcentage()), QStringLiteral("0"));
    EXPECT_EQ(bulletin->PourcentageText(), QStringLiteral("0%"));
}

TEST_P(BulletinTotalsTest, PeriodPercentagesAndFailures)
{
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 20}});
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math, {QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("NC")});
    grades(bulletin, Francais, {QStringLiteral("15"), QString(), QStringLiteral("12.5")});
    const TBulletinElevePeriode* first = bulletin->Periodes->GetItem(0);
    const TBulletinElevePeriode* second = bulletin->Periodes->GetItem(1);
    const TBulletinElevePeriode* third = bulletin->Periodes->GetItem(2);
    // 10 + 15 out of 40 is 62,5%.
    EXPECT_EQ(first->PourcentageText(), QStringLiteral("62,5%"));
    // French is empty there, so only Math's 1 out of 20 counts: 5%, padded to the width of a
    // longer percentage.
    EXPECT_EQ(second->PourcentageText(), QStringLiteral("  5%"));
    EXPECT_EQ(third->PourcentageText(), QString());  // nothing graded counts
    EXPECT_EQ(Num(first->SeuilEchec()), QStringLiteral("10"));
    EXPECT_EQ(first->EchecCount(), 0);  // 10 out of 20 is not below half
    EXPECT_EQ(second->EchecCount(), 1);
    EXPECT_EQ(third->EchecCount(), 0);  // neither NC nor an odd stored text fails
    // Category 1 is French in the first period: 15 out of 20.
    EXPECT_EQ(Num(first->PourcentageCategorie(1)), QStringLiteral("75"));
    // A category with no subject reads 0.
    EXPECT_EQ(Num(first->PourcentageCategorie(4)), QStringLiteral("0"));
}

TEST_P(BulletinTotalsTest, AnnualTotalsPercentagesAndFailuresOfTheCard)
{
    // The third period is out of 40, which shows maxima counting only for graded periods.
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 40}});
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math, {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("NC")});
    grades(bulletin, Francais, {QStringLiteral("NC"), QStringLiteral("NC"), QStringLiteral("NC")});
    TBulletinEleveMatiere* math = row(bulletin, 2, Math);
    TBulletinEleveMatiere* francais = row(bulletin, 0, Francais);
    // Math's NC in the third period leaves 10 + 8 out of 20 + 20.
    EXPECT_EQ(Num(math->TotalAnnuel()), QStringLiteral("18"));
    EXPECT_EQ(Num(math->TotalMax()), QStringLiteral("40"));
    EXPECT_TRUE(math->IsEchecAnnuel());
    EXPECT_EQ(math->PourcentageText(), QStringLiteral("45"));
    // 18 out of 40 scaled to 20 is 9.
    EXPECT_EQ(math->ScaledTotalText(20), QStringLiteral("9"));
    // Not graded all year: nothing to count and not failed.
    EXPECT_EQ(Num(francais->TotalAnnuel()), QStringLiteral("0"));
    EXPECT_EQ(Num(francais->TotalMax()), QStringLiteral("0"));
    // With no maximum there is nothing to scale, so the text is empty.
    EXPECT_EQ(francais->ScaledTotalText(100), QString());
    EXPECT_FALSE(francais->IsEchecAnnuel());

    EXPECT_EQ(Num(bulletin->Pourcentage()), QStringLiteral("45"));
    EXPECT_EQ(bulletin->PourcentageText(), QStringLiteral("45%"));
    EXPECT_EQ(bulletin->EchecCount(), 1);
    EXPECT_EQ(Num(bulletin->PourcentageCategorie(0)), QStringLiteral("45"));
    EXPECT_EQ(Num(bulletin->PourcentageCategorie(1)), QStringLiteral("0"));
    // The third period's 40 enters once French is graded there.
    row(bulletin, 2, Francais)->COTE = QStringLiteral("30");
    // 18 + 30 out of 40 + 40 is 48 out of 80, that is 60.
    EXPECT_EQ(Num(bulletin->Pourcentage()), QStringLiteral("60"));
}

TEST_P(BulletinTotalsTest, TheCardsAnnualTotalsAreThoseOfItsSubjectsComputedOnce)
{
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 40}});
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math, {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("NC")});
    grades(bulletin, Francais, {QStringLiteral("15"), QStringLiteral("NC"), QStringLiteral("30")});
    // Computes every subject's annual figures from the card once; rows and the card are expected
    // to give the same figures.
    const TAnnualTotals totals(*bulletin);
    // Listed by the first period's rows, in the grid's order.
    ASSERT_EQ(totals.Count(), 2);
    const TAnnualTotal& math = totals.At(0);
    const TAnnualTotal& francais = totals.At(1);
    EXPECT_EQ(Num(math.Points), QStringLiteral("18"));
    EXPECT_EQ(Num(math.Maximum), QStringLiteral("40"));
    EXPECT_TRUE(math.IsEchec());
    EXPECT_EQ(math.ScaledText(100), QStringLiteral("45"));
    // French 15 + 30 with the NC period left out: 45 out of 60.
    EXPECT_EQ(Num(francais.Points), QStringLiteral("45"));
    EXPECT_EQ(Num(francais.Maximum), QStringLiteral("60"));
    EXPECT_FALSE(francais.IsEchec());
    EXPECT_EQ(francais.ScaledText(20), QStringLiteral("15"));
    // A default total has no maximum, so it has no scaled text either.
    EXPECT_EQ(TAnnualTotal().ScaledText(100), QString());
    EXPECT_EQ(totals.EchecCount(), 1);
    // 18 + 45 out of 40 + 60 is 63 out of 100.
    EXPECT_EQ(Num(totals.Pourcentage()), QStringLiteral("63"));
    EXPECT_EQ(Num(totals.PourcentageCategorie(0)), QStringLiteral("45"));
    // Category 1 is French alone: 45 out of 60.
    EXPECT_EQ(Num(totals.PourcentageCategorie(1)), QStringLiteral("75"));
    EXPECT_EQ(Num(totals.PourcentageCategorie(4)), QStringLiteral("0"));

    // Each row and the card give the same figures.
    const TBulletinEleveMatiere* mathRow = row(bulletin, 0, Math);
    EXPECT_EQ(Num(mathRow->TotalAnnuel()), Num(math.Points));
    EXPECT_EQ(Num(mathRow->TotalMax()), Num(math.Maximum));
    EXPECT_EQ(mathRow->TotalSur100Text(), math.ScaledText(100));
    EXPECT_EQ(bulletin->EchecCount(), totals.EchecCount());
    EXPECT_EQ(Num(bulletin->Pourcentage()), Num(totals.Pourcentage()));
    EXPECT_EQ(Num(bulletin->PourcentageCategorie(1)), Num(totals.PourcentageCategorie(1)));
    EXPECT_EQ(bulletin->PourcentageText(), QStringLiteral("63%"));
}

TEST_P(BulletinTotalsTest, KindSixCountsTheSecondAndThirdPeriodsAsOne)
{
    struct Case {
        const char* g1;
        const char* g2;
        const char* total;
        const char* max;
        const char* combined;
        bool echecCombine;
    };
    // The table expects the second and third periods to merge into one period out of 20: 8 and 12
    // give their mean 10, while 12 and 8 give 12. NC in the second period drops the pair, and a
    // missing third grade leaves the second alone; echecCombine is true below 10.
    const Case cases[] = {
        {"8", "12", "10", "20", "10", false},
        {"12", "8", "12", "20", "12", false},
        {"NC", "8", "0", "0", "", false},
        {"NC", "NC", "0", "0", "NC", false},
        {"6", "", "6", "20", "6", true},
        {"", "", "0", "0", "", false},
        // The mean of the pair is exact, and rounded half up where shown.
        {"12,3", "12,4", "12,35", "20", "12,4", false},
        {"9,9", "10", "9,95", "20", "9,95", true},
    };
    for (const Case& c : cases) {
        m_ecole.reset();
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_MODELE_PERIODE"));
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_MODELE"));
        Exec(db(), QStringLiteral("DELETE FROM MATIERES_CLASSES"));
        // Kind-6 card with three periods out of 20; the first period stays empty, so only the
        // merged pair counts.
        TBulletinEleve* bulletin = card(6, {{1, 20}, {1, 20}, {1, 20}});
        ASSERT_NE(bulletin, nullptr);
        grades(bulletin, Math, {QString(), QString::fromLatin1(c.g1), QString::fromLatin1(c.g2)});
        const TBulletinEleveMatiere* math = row(bulletin, 0, Math);
        EXPECT_EQ(Num(math->TotalAnnuel()), QString::fromLatin1(c.total)) << c.g1 << ' ' << c.g2;
        EXPECT_EQ(Num(math->TotalMax()), QString::fromLatin1(c.max)) << c.g1 << ' ' << c.g2;
        EXPECT_EQ(math->CoteCombineeText(), QString::fromLatin1(c.combined)) << c.g1 << ' ' << c.g2;
        EXPECT_EQ(math->IsEchecCombine(), c.echecCombine) << c.g1 << ' ' << c.g2;
    }
}

TEST_P(BulletinTotalsTest, KindSixLeavesOutTheSeventhPeriodAndExamPeriods)
{
    // Seven periods, the fifth of kind 6 graded out of 50.
    TBulletinEleve* bulletin = card(6, {{1, 20}, {1, 20}, {1, 20}, {1, 20}, {6, 50}, {1, 20}, {1, 20}});
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math,
        {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("40"), QStringLiteral("16"), QStringLiteral("18")});
    const TBulletinEleveMatiere* math = row(bulletin, 0, Math);
    // 10 + (8 + 12) / 2 + 14 + 16: the exam of kind 6 and the seventh period set aside.
    EXPECT_EQ(Num(math->TotalAnnuel()), QStringLiteral("50"));
    // Four counted periods of 20: the first, the merged pair, the fourth and the sixth.
    EXPECT_EQ(Num(math->TotalMax()), QStringLiteral("80"));
    // French is not graded anywhere, so it has no merged text.
    EXPECT_EQ(row(bulletin, 0, Francais)->CoteCombineeText(), QString());
}

TEST_P(BulletinTotalsTest, KindsFiveAndSevenCountTheSubjectsOwnMaxima)
{
    MatiereSpec math;
    math.maxPeriode = 25;
    math.maxBilan = 50;
    // Kind-7 card with periods of kinds 1, 1, 2 and 6: two periods bounded by maxPeriode 25 and
    // one by maxBilan 50.
    TBulletinEleve* bulletin = card(7, {{1}, {1}, {2}, {6}}, math);
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math,
        {QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("40")});
    const TBulletinEleveMatiere* first = row(bulletin, 0, Math);
    EXPECT_EQ(Num(first->TotalAnnuel()), QStringLiteral("60"));  // the kind-6 period does not count
    // 25 + 25 + 50; TotalPeriodes and TotalMaxPeriodes keep only the two kind-1 periods, 20 + 10
    // out of 50.
    EXPECT_EQ(Num(first->TotalMax()), QStringLiteral("100"));
    EXPECT_EQ(Num(first->TotalPeriodes()), QStringLiteral("30"));
    EXPECT_EQ(Num(first->TotalMaxPeriodes()), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(first->MaxCote(), 25);
    EXPECT_TRUE(row(bulletin, 1, Math)->IsEchec());  // 10 below half of 25
    EXPECT_FALSE(first->IsEchec());
    // 20 out of 25 in the first period is 80%, padded like the period texts above.
    EXPECT_EQ(bulletin->Periodes->GetItem(0)->PourcentageText(), QStringLiteral(" 80%"));
    // The third period holds 30 out of maxBilan 50, that is 60.
    EXPECT_EQ(Num(bulletin->Periodes->GetItem(2)->PourcentageMaxima()), QStringLiteral("60"));
    EXPECT_EQ(Num(bulletin->Periodes->GetItem(0)->PourcentageMaxima()), QStringLiteral("80"));
}

TEST_P(BulletinTotalsTest, TheCarryOverModelAddsTheFirstPeriodsCarriedGrade)
{
    // Model 11 instead of the default 3; with it the first period's COTE_2 enters the annual
    // total.
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}}, {}, {}, 11);
    ASSERT_NE(bulletin, nullptr);
    grades(bulletin, Math, {QStringLiteral("10"), QStringLiteral("12")});
    row(bulletin, 0, Math)->COTE_2 = QStringLiteral("7,5");
    // 10 + 12 + 7,5 = 29,5.
    EXPECT_EQ(Num(row(bulletin, 1, Math)->TotalAnnuel()), QStringLiteral("29,5"));
}

TEST_P(BulletinTotalsTest, TheLastGradedPeriodIsTheLastWithAnyGrade)
{
    TBulletinEleve* bulletin = card(1, {{1, 20}, {1, 20}, {1, 20}});
    ASSERT_NE(bulletin, nullptr);
    // With nothing graded the first period is reported.
    EXPECT_EQ(bulletin->LastGradedPeriodNum(), 1);
    // NC counts as a grade for this purpose.
    row(bulletin, 1, Francais)->COTE = QStringLiteral("NC");
    EXPECT_EQ(bulletin->LastGradedPeriodNum(), 2);
    row(bulletin, 2, Math)->COTE = QStringLiteral("9");
    EXPECT_EQ(bulletin->LastGradedPeriodNum(), 3);
}

// Instantiates the parameterised suite, so every test here runs once for each backend the macro
// lists.
ORVO_INSTANTIATE_BACKENDS(BulletinTotalsTest);

}  // namespace

}  // namespace BulletinTotalsTestFile
