// The value of each merge field: the plain fields of a pupil, his school
// and his guardians, the absence fields of the absences merge and the
// discipline fields of the discipline merge, each only in its own mode.
#include "documents/MergeFields.h"
#include "MergeFixture.h"
#include "ScopedLanguage.h"
#include "model/DisciplineFait.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModeleJustificatifs.h"

#include <gtest/gtest.h>

namespace MergeFieldsTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Names are strings because the merge looks fields up by their text. A non-numeric name is
// therefore a case to test as well.
struct FieldCase {
    const char* name;  // as stored in the template
    const char* expected;
};

// This fixture adds nothing of its own; the MergeDatabaseTest SetUp supplies the whole school.
class MergeFieldsTest : public MergeDatabaseTest { };

TEST_P(MergeFieldsTest, PlainFieldsOfAPupilWithEveryRecord)
{
    // Fields 2 to 8 come from the school settings in GlobalParams, and 251 is the fixed "today".
    // Guardian titles, qualities and countries are stored as codes or order numbers and come back
    // as labels.
    const FieldCase cases[] = {
        {"2", "Athénée de Verviers"},
        {"3", "Rue de la Paix 12"},
        {"4", "4800"},
        {"5", "Verviers"},
        {"6", "087 30 30 30"},
        {"7", "087 30 30 31"},
        {"8", "info@athenee.example"},
        {"11", "1"},
        {"12", "GEN"},
        {"13", "Religion catholique"},
        {"14", "01/09/2011"},
        {"16", "W"},
        {"17", "DUBOIS"},
        {"18", "Alice"},
        {"19", "Rue Haute"},
        {"20", "4800"},
        {"21", "Verviers"},
        {"22", "087 00 00 01"},
        {"23", "alice@example.org"},
        {"38", "BE"},
        {"39", "15/05/2000"},
        {"40", "Liège"},
        {"41", "B"},
        {"42", "École Saint-Joseph"},
        {"43", "6e primaire"},
        {"44", "CTI-0001"},
        {"74", "2011 - 2012"},
        {"75", "allgemeinbildender Unterricht"},
        {"76", "Grille générale"},
        {"77", "École Saint-Joseph"},
        {"78", "6e primaire"},
        {"79", "00051512345"},
        {"92", "1Aa"},
        {"93", "a"},
        {"97", "Deutsch"},
        {"98", "Französisch"},
        {"99", "bilingual"},
        {"152", "BE68 5390 0754 7034"},
        {"199", "Allergique aux arachides"},
        {"251", "07/11/2011"},
        // The first guardian, his address also the pupil's (19 to 21).
        {"25", "Madame"},
        {"26", "DUBOIS"},
        {"27", "Marie"},
        {"28", "Mère"},
        {"29", "Rue Haute"},
        {"30", "5"},
        {"31", "2"},
        {"32", "4800"},
        {"33", "Verviers"},
        {"34", "087 11 11 11"},
        {"35", "087 22 22 22"},
        {"36", "0475 33 33 33"},
        {"37", "marie@example.org"},
        {"94", "Belgique"},
        // The second guardian.
        {"46", "Monsieur"},
        {"47", "DUBOIS"},
        {"48", "Jean"},
        {"49", "Père"},
        {"50", "Hauptstraße"},
        {"51", "10"},
        {"52", ""},
        {"53", "52062"},
        {"54", "Aachen"},
        {"57", "0049 171 000"},
        {"95", "Allemagne"},
        // No third guardian.
        {"60", ""},
        {"61", ""},
        {"64", ""},
        {"72", ""},
        {"96", ""},
        // Names that are no field of the merge.
        {"0", ""},
        {"1", ""},
        {"9", ""},
        {"100", ""},
        {"250", ""},
        {"999", ""},
        {"abc", ""},
        {"", ""},
        {"17x", ""},
        {"-17", ""},
        // Absence and discipline fields outside their modes.
        {"201", ""},
        {"202", ""},
        {"206", ""},
        {"207", ""},
        {"301", ""},
        {"305", ""},
    };
    // The merge takes the mode, the pupils, the range start and end, and the discipline facts. In
    // plain mode the dates are zero and there are no facts; index 0 is Alice.
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice}), 0, 0, {}});
    for (const FieldCase& c : cases)
        EXPECT_EQ(fields.Value(0, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << "field " << c.name;
}

// Each case checks that a missing record empties only the fields that depend on it. Fields of the
// records the pupil does have still resolve.
TEST_P(MergeFieldsTest, MissingRecordsGiveEmptyFields)
{
    // Emma's class 1B has no grid row; Bob has only a third guardian;
    // David is of the school but has no study record of the year.
    TEleve david(&ecole());
    // David exists only in memory, with an id and a surname. Field 17 still shows PETIT, while
    // every field drawn from a study record is empty.
    david.Id = David;
    david.NOM = u"PETIT"_s;
    struct Case {
        const char* pupil;
        TEleve* eleve;
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {"Emma", eleve(Emma), 11, "1"},
        {"Emma", eleve(Emma), 75, "allgemeinbildender Unterricht"},
        {"Emma", eleve(Emma), 76, ""},
        {"Emma", eleve(Emma), 19, ""},
        {"Emma", eleve(Emma), 26, ""},
        {"Bob", eleve(Bob), 19, ""},
        {"Bob", eleve(Bob), 29, ""},
        {"Bob", eleve(Bob), 25, ""},
        {"Bob", eleve(Bob), 47, ""},
        {"Bob", eleve(Bob), 60, "Monsieur"},
        {"Bob", eleve(Bob), 61, "MARTIN"},
        {"Bob", eleve(Bob), 64, "Place du Marché"},
        {"Bob", eleve(Bob), 96, "Belgique"},
        {"David", &david, 17, "PETIT"},
        {"David", &david, 11, ""},
        {"David", &david, 12, ""},
        {"David", &david, 13, ""},
        {"David", &david, 14, ""},
        {"David", &david, 75, ""},
        {"David", &david, 76, ""},
        {"David", &david, 97, ""},
    };
    for (const Case& c : cases) {
        // A new merge is built for each case because each case names its own single pupil.
        const TMergeFields fields({TMergeMode::Plain, {c.eleve}, 0, 0, {}});
        EXPECT_EQ(fields.Value(0, c.id), QString::fromUtf8(c.expected)) << c.pupil << " field " << c.id;
    }
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice}), 0, 0, {}});
    // An index past the end of the pupil list, or a negative one, gives a null string rather than
    // an error.
    EXPECT_EQ(fields.Value(1, 17), QString()) << "no pupil at that index";
    EXPECT_EQ(fields.Value(-1, 17), QString());
}

// Absence fields resolve only in Absences mode. 201 lists the distinct days inside the range, with
// an inclusive end, while the half-day counts cover the whole school year.
TEST_P(MergeFieldsTest, AbsenceFieldsInTheAbsencesMergeOnly)
{
    // Alice: absent periods 1 and 2 on Monday 3 October, period 6 on
    // Tuesday 18 October and period 1 on 4 June 2012; late on Wednesday 5
    // October; absent on 3 September 2012, in the next school year.
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 1, 1);
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 2, 1);
    insertAbsence(Alice, EncodeDate(2011, 10, 18), 6, 1);
    // Together with 3 and 18 October, this June day inside the 2011 school year makes the year's
    // count of 3. Periods 1 and 2 on 3 October form one half-day.
    insertAbsence(Alice, EncodeDate(2012, 6, 4), 1, 1);
    // Type 2 is a late. It adds to 206 but not to the half-day counts.
    insertAbsence(Alice, EncodeDate(2011, 10, 5), 1, 2);
    // This absence falls in the next school year, so it is left out of every count.
    insertAbsence(Alice, EncodeDate(2012, 9, 3), 1, 1);
    struct Case {
        const char* name;
        TMergeMode mode;
        TDateTime debut;
        TDateTime fin;
        int id;
        const char* expected;
    };
    // Most cases share the October range, so the day list for it is "03/10/2011, 18/10/2011".
    const TDateTime oct1 = EncodeDate(2011, 10, 1);
    const TDateTime oct31 = EncodeDate(2011, 10, 31);
    const Case cases[] = {
        {"days of October", TMergeMode::Absences, oct1, oct31, 201, "03/10/2011, 18/10/2011"},
        {"days of a range ending on the 3rd", TMergeMode::Absences, oct1, EncodeDate(2011, 10, 3), 201,
            "03/10/2011"},
        {"no day in November", TMergeMode::Absences, EncodeDate(2011, 11, 1), EncodeDate(2011, 11, 30), 201,
            ""},
        {"a range ending before it starts", TMergeMode::Absences, oct31, oct1, 201, ""},
        {"unjustified half-days of the year", TMergeMode::Absences, oct1, oct31, 202, "3"},
        {"justified half-days", TMergeMode::Absences, oct1, oct31, 203, "0"},
        {"validly justified", TMergeMode::Absences, oct1, oct31, 204, "0"},
        {"justified not validly", TMergeMode::Absences, oct1, oct31, 205, "0"},
        {"lates of the year", TMergeMode::Absences, oct1, oct31, 206, "1"},
        {"all half-days of the year", TMergeMode::Absences, oct1, oct31, 207, "3"},
        {"a plain field too", TMergeMode::Absences, oct1, oct31, 17, "DUBOIS"},
        {"a discipline field", TMergeMode::Absences, oct1, oct31, 301, ""},
        {"plain merge", TMergeMode::Plain, oct1, oct31, 202, ""},
        {"discipline merge", TMergeMode::Discipline, oct1, oct31, 207, ""},
    };
    // A plain field still resolves in Absences mode. Absence fields give empty strings in the
    // other two modes.
    for (const Case& c : cases) {
        const TMergeFields fields({c.mode, eleves({Alice}), c.debut, c.fin, {}});
        EXPECT_EQ(fields.Value(0, c.id), QString::fromUtf8(c.expected)) << c.name;
    }
}

// The dates merged into a letter take the school's separator.
TEST_P(MergeFieldsTest, DatesTakeTheSchoolsSeparator)
{
    insertAbsence(Alice, EncodeDate(2011, 10, 3), 1, 1);
    insertAbsence(Alice, EncodeDate(2011, 10, 18), 6, 1);
    const struct {
        int id;
        const char* french;
        const char* german;
    } cases[] = {
        {14, "01/09/2011", "01.09.2011"},                           // enrolment
        {39, "15/05/2000", "15.05.2000"},                           // birth
        {251, "07/11/2011", "07.11.2011"},                          // today
        {201, "03/10/2011, 18/10/2011", "03.10.2011, 18.10.2011"},  // unjustified days
    };
    // The school language is switched between French and German for the scope of each pass. The
    // merge is built inside that scope, and the same four dates are expected with "/" or ".".
    for (const auto& [langue, german] : {std::pair{"F", false}, {"D", true}}) {
        const ScopedLanguage school{QLatin1String(langue)};
        const TMergeFields fields(
            {TMergeMode::Absences, eleves({Alice}), EncodeDate(2011, 10, 1), EncodeDate(2011, 10, 31), {}});
        for (const auto& c : cases)
            EXPECT_EQ(fields.Value(0, c.id), QLatin1String(german ? c.german : c.french))
                << langue << " " << c.id;
    }
}

// Justified half-days leave the unjustified count and day list and are counted in 203 to 205. A
// late still counts as a late whatever covers it.
TEST_P(MergeFieldsTest, JustifiedAbsencesAreCountedApart)
{
    // In October: a counted excuse on the 10th, a refused note on the 11th
    // (afternoon), a valid general justification on the 12th, an excused
    // late arrival on the 13th.
    const QString kind
        = u"INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE) "
          u"VALUES (?, ?, ?, ?, ?)"_s;
    // The columns are id, label, TYPE_JUSTIF, code and VALIDE. The excuse and the certificate are
    // valid; the refused note is not.
    Exec(db(), kind, {901, u"Excuse"_s, 1, u"E"_s, 1});
    Exec(db(), kind, {902, u"Refusé"_s, 0, u"R"_s, 0});
    Exec(db(), kind, {903, u"Certificat"_s, 0, u"C"_s, 1});
    const QString absence = u"INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID) "
                            u"VALUES (?, ?, ?, 1, ?)"_s;
    // Each tuple is (justification id, type id, October day, period). Each justification covers
    // one absence.
    for (const auto& [justif, type, day, heure] :
        {std::tuple{911, 901, 10, 1}, std::tuple{912, 902, 11, 6}, std::tuple{913, 903, 12, 1}}) {
        Exec(db(), u"INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID) VALUES (?, ?)"_s, {justif, type});
        Exec(db(), absence, {int(Alice), DateTimeToSql(EncodeDate(2011, 10, day)), heure, justif});
    }
    // A late arrival covered by the excuse still counts as a late.
    Exec(db(),
        u"INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID) VALUES (?, ?, 2, 2, 911)"_s,
        {int(Alice), DateTimeToSql(EncodeDate(2011, 10, 13))});
    TModeleJustificatifs modeles(dataModule());
    // The justification models are given through a global pointer to a stack object, so the
    // pointer is cleared at the end of the test.
    GlobalParams.ModeleJustificatifs = &modeles;
    const TMergeFields fields(
        {TMergeMode::Absences, eleves({Alice}), EncodeDate(2011, 10, 1), EncodeDate(2011, 10, 31), {}});
    // Only 11 October, with the refused note, is unjustified, so 201 lists it alone and 202 is 1.
    // The two other half-days make 203 equal 2 and split one and one between 204 and 205. 206
    // counts the excused late, and 207 sums all three half-days.
    const std::pair<int, const char*> expected[]
        = {{201, "11/10/2011"}, {202, "1"}, {203, "2"}, {204, "1"}, {205, "1"}, {206, "1"}, {207, "3"}};
    for (const auto& [id, value] : expected)
        EXPECT_EQ(fields.Value(0, id), QString::fromUtf8(value)) << "field " << id;
    // Alice belongs to the fixture's school, which outlives this test body. Her absences are freed
    // before modeles goes out of scope.
    eleve(Alice)->FreeAbsences();
    GlobalParams.ModeleJustificatifs = nullptr;
}

// In Discipline mode, the fact at index i goes with the pupil at index i. Fact fields come from
// that fact, its sanction and its scheduled slot.
TEST_P(MergeFieldsTest, DisciplineFieldsFromTheFactOfTheSameIndex)
{
    // Alice: a fact with details only, reported by Mme Lambert, sanctioned
    // by a detention in the study room on 14 October from 13:00 to 14:00.
    // Bob: a fact with a summary and details, without sanction.
    Exec(db(),
        u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, DETAILS, NOM_PROFESSEUR) "
        u"VALUES (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)"_s,
        {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 3)), u"  "_s, u"Bavarde sans cesse"_s,
            u"Mme Lambert"_s, 2, int(Bob), DateTimeToSql(EncodeDate(2011, 10, 4)), u"Insolence"_s,
            u"Répond au professeur"_s, u"M. Dupont"_s});
    // Sanction 20 hangs on Alice's fact 1. Bob's fact 2 gets no sanction.
    Exec(db(),
        u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, LIEU, TRAVAIL, REALISE, AGRAV_LVL) "
        u"VALUES (?, ?, ?, ?, ?, '0', 0)"_s,
        {20, 1, u"Retenue"_s, u"Étude"_s, u"Copier le règlement"_s});
    // The slot for sanction 20 runs on 14 October from 13:00 to 14:00; field 303 formats it for
    // each school language.
    Exec(db(),
        u"INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, SANCTION_ID, DATESANCTION, "
        u"HEURE_DEBUT, "
        u"HEURE_FIN) VALUES (?, ?, ?, ?, ?)"_s,
        {30, 20, DateTimeToSql(EncodeDate(2011, 10, 14)), DateTimeToSql(EncodeTime(13, 0)),
            DateTimeToSql(EncodeTime(14, 0))});
    // The registers are read after the inserts, so that item 0 is each pupil's single fact.
    TFaitDiscipline* faitAlice = eleve(Alice)->RegistreDiscipline()->GetItem(0);
    TFaitDiscipline* faitBob = eleve(Bob)->RegistreDiscipline()->GetItem(0);
    struct Case {
        const char* name;
        const char* langue;
        QList<TFaitDiscipline*> faits;
        int index;
        int id;
        const char* expected;
    };
    const QList<TFaitDiscipline*> both = {faitAlice, faitBob};
    // A blank summary, here two spaces, falls back to the details. A list of facts shorter than
    // the list of pupils leaves the later pupils' fact fields empty, while their plain fields
    // still resolve.
    const Case cases[] = {
        {"details when the summary is blank", "F", both, 0, 301, "Bavarde sans cesse"},
        {"the summary when there is one", "F", both, 1, 301, "Insolence"},
        {"sanction type", "F", both, 0, 302, "Retenue"},
        {"time slots in French", "F", both, 0, 303, "vendredi 14 octobre de 13h00 à 14h00"},
        {"time slots in German", "D", both, 0, 303, "Freitag, 14. Oktober 2011, von 13:00 bis 14:00 Uhr"},
        {"place", "F", both, 0, 304, "Étude"},
        {"teacher", "F", both, 0, 305, "Mme Lambert"},
        {"work", "F", both, 0, 306, "Copier le règlement"},
        {"no sanction: no type", "F", both, 1, 302, ""},
        {"no sanction: no slots", "F", both, 1, 303, ""},
        {"no sanction: the teacher still", "F", both, 1, 305, "M. Dupont"},
        {"fewer facts than pupils", "F", {faitAlice}, 1, 301, ""},
        {"fewer facts than pupils, teacher", "F", {faitAlice}, 1, 305, ""},
        {"a plain field for the pupil without fact", "F", {faitAlice}, 1, 18, "Bob"},
        {"an absence field", "F", both, 0, 207, ""},
    };
    for (const Case& c : cases) {
        // The language is a global that the fixture's TearDown restores. Each case sets it before
        // building its merge.
        GlobalParams.Langue = QString::fromUtf8(c.langue);
        const TMergeFields fields({TMergeMode::Discipline, eleves({Alice, Bob}), 0, 0, c.faits});
        EXPECT_EQ(fields.Value(c.index, c.id), QString::fromUtf8(c.expected)) << c.name;
    }
    // Plain mode ignores the facts it is given, so discipline fields stay empty.
    const TMergeFields plain({TMergeMode::Plain, eleves({Alice, Bob}), 0, 0, both});
    EXPECT_EQ(plain.Value(0, 301), QString()) << "the plain merge has no discipline field";
}

}  // namespace

// The whole suite runs once for each database backend.
ORVO_INSTANTIATE_BACKENDS(MergeFieldsTest);

}  // namespace MergeFieldsTestFile
