/*
 * Checks the discipline register against a database on each backend. Facts, their sanctions and
 * the sanctions' schedule entries are either built in memory and written with a single Save on a
 * pupil's register, or inserted through fixture helpers and read back through a fresh register.
 * The register holds its facts, each fact its sanctions and each sanction its schedule entries, so
 * one Save on the register writes the whole tree. The tests follow the rules applied on the way:
 * time parts and seconds dropped, text of only spaces stored as NULL, entries kept in day order,
 * and facts confined to the school year.
 */
#include "DisciplineFixture.h"

#include <gtest/gtest.h>

namespace DisciplineRegistreTestFile {

namespace {

using namespace SchoolFixture;

// Uses the DisciplineTest fixture unchanged; the type only gives these tests their own name for
// the backend instantiation.
class DisciplineRegistreTest : public DisciplineTest { };

TEST_P(DisciplineRegistreTest, SaveStoresTheNewTreeWithTheFieldRules)
{
    auto reg = registre(Alice);
    auto* fait = new TFaitDiscipline(dataModule());
    fait->DATE_FAIT = Day(5, 10, 2011) + EncodeTime(10, 0);  // a time part on the day
    // The 42 seconds are expected to be dropped: HEURE reads back as 08:15 with second 0.
    fait->HEURE = EncodeTime(8, 15, 42);
    // The spaces around the summary are kept as typed, while DETAILS, made only of spaces, is
    // expected to be stored as NULL.
    fait->RESUMES = QStringLiteral(" bagarre ");
    fait->DETAILS = QStringLiteral("   ");
    fait->LOCAL = QStringLiteral("B12");
    reg->Add(fait);
    auto* sanction = new TSanction(dataModule());
    sanction->TYPE = QStringLiteral("Retenue 1H");
    // A null LIEU must reach the table as NULL, not as an empty text.
    sanction->LIEU = QString();
    fait->AddSanction(sanction);
    auto* h1 = new THoraireSanction;
    h1->DateSanction = Day(12, 10, 2011) + EncodeTime(9, 0);
    h1->HeureDebut = EncodeTime(13, 30, 20);
    h1->HeureFin = EncodeTime(15, 0);
    sanction->AddHoraire(h1);
    auto* h2 = new THoraireSanction;
    // h2 gets a day and no times, so every time column and CONTROLEUR of its row must stay NULL.
    h2->DateSanction = Day(11, 10, 2011);
    sanction->AddHoraire(h2);
    // h2 on the 11th was added after h1 on the 12th, yet AddHoraire places it first.
    EXPECT_EQ(sanction->GetHoraire(0), h2) << "sorted by day";
    ASSERT_TRUE(reg->Save());

    // Save fills in the ids of the new rows; they serve below as the keys for reading each row
    // back.
    ASSERT_GT(fait->Id, 100);
    ASSERT_GT(sanction->Id, 100);
    const QString F = QStringLiteral("FAIT_DISCIPLINE"), S = QStringLiteral("SANCTION_DISCIPLINE"),
                  P = QStringLiteral("SANCTION_PLANIFICATION");
    const QString FK = QStringLiteral("FAIT_ID"), SK = QStringLiteral("SANCTION_ID"),
                  PK = QStringLiteral("SANCTION_PLANIFICATION_ID");
    EXPECT_EQ(stored(F, FK, fait->Id, QStringLiteral("ELEVE_ID")).toInt(), int(Alice));
    // DATE_FAIT loses its 10:00 time part and reads back as the bare day.
    EXPECT_EQ(DateTimeFromSql(stored(F, FK, fait->Id, QStringLiteral("DATE_FAIT"))), Day(5, 10, 2011));
    EXPECT_EQ(FormatTime(DateTimeFromSql(stored(F, FK, fait->Id, QStringLiteral("HEURE")))),
        QStringLiteral("08:15"));
    EXPECT_EQ(
        TimeFromDateTime(DateTimeFromSql(stored(F, FK, fait->Id, QStringLiteral("HEURE")))).second(), 0);
    EXPECT_EQ(stored(F, FK, fait->Id, QStringLiteral("RESUMES")).toString(), QStringLiteral(" bagarre "));
    EXPECT_TRUE(stored(F, FK, fait->Id, QStringLiteral("DETAILS")).isNull());
    EXPECT_TRUE(stored(F, FK, fait->Id, QStringLiteral("AGRAVATION")).isNull());

    EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("FAIT_ID")).toInt(), fait->Id);
    // REALISE is stored as text: "1" on the sanction row and "0" on the schedule row, while
    // AGRAV_LVL is a stored 0 rather than NULL.
    EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("REALISE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored(S, SK, sanction->Id, QStringLiteral("AGRAV_LVL")).toInt(), 0);
    EXPECT_FALSE(stored(S, SK, sanction->Id, QStringLiteral("AGRAV_LVL")).isNull());
    EXPECT_TRUE(stored(S, SK, sanction->Id, QStringLiteral("LIEU")).isNull());
    EXPECT_TRUE(stored(S, SK, sanction->Id, QStringLiteral("DATECOURIER")).isNull());

    EXPECT_EQ(stored(P, PK, h1->Id, QStringLiteral("SANCTION_ID")).toInt(), sanction->Id);
    EXPECT_EQ(DateTimeFromSql(stored(P, PK, h1->Id, QStringLiteral("DATESANCTION"))), Day(12, 10, 2011));
    EXPECT_EQ(FormatTime(DateTimeFromSql(stored(P, PK, h1->Id, QStringLiteral("HEURE_DEBUT")))),
        QStringLiteral("13:30"));
    EXPECT_EQ(stored(P, PK, h1->Id, QStringLiteral("REALISE")).toString(), QStringLiteral("0"));
    // Each of these columns was left unset on h2, so each must read as NULL.
    for (const char* column :
        {"HEURE_DEBUT", "HEURE_FIN", "HEURE_COURS_DEBUT", "HEURE_COURS_FIN", "CONTROLEUR"})
        EXPECT_TRUE(stored(P, PK, h2->Id, QString::fromLatin1(column)).isNull()) << column;
}

TEST_P(DisciplineRegistreTest, LoadsInRangeInTheirOrdersInThreeStatements)
{
    // Facts 1 and 2 fall inside the school year, fact 3 falls in the summer before it and fact 4
    // is Bob's, so Alice's register loads exactly two facts.
    insertFait(1, Alice, Day(3, 10, 2011));
    insertFait(2, Alice, Day(20, 1, 2012));
    insertFait(3, Alice, Day(31, 8, 2011));  // the summer before
    insertFait(4, Bob, Day(4, 10, 2011));
    // Fact 1 gets two sanctions at levels 0 and 2; sanction 11, with the highest level, becomes
    // the current one and 10 the single previous one.
    insertSanction(10, 1, QStringLiteral("Retenue 1H"), 0);
    insertSanction(11, 1, QStringLiteral("Retenue 2H"), 2);
    insertHoraire(20, 11, Day(9, 10, 2011));
    // Entry 21 on the 7th is inserted after entry 20 on the 9th, but it must load first because
    // entries are ordered by day.
    insertHoraire(21, 11, Day(7, 10, 2011), true);

    auto reg = registre(Alice);
    ASSERT_EQ(reg->Total(), 2);
    // Fact 2 of 20 January 2012 comes before fact 1 of 3 October 2011.
    EXPECT_EQ(reg->GetItem(0)->Id, 2) << "newest first";
    TFaitDiscipline* fait = reg->GetItem(1);
    ASSERT_TRUE(fait->HasSanctionsLoaded());
    ASSERT_NE(fait->GetSanction(), nullptr);
    EXPECT_EQ(fait->GetSanction()->Id, 11) << "highest level is current";
    EXPECT_TRUE(fait->IsAggravated());
    EXPECT_EQ(fait->PreviousSanctionCount(), 1);
    EXPECT_EQ(fait->GetPreviousSanction(0)->Id, 10);
    // An index past the previous sanctions gives nullptr rather than failing.
    EXPECT_EQ(fait->GetPreviousSanction(1), nullptr);
    EXPECT_EQ(fait->GetSanction()->GetHoraire(0)->Id, 21) << "earliest day first";
    // The family of type "Retenue 2H" comes out as "Retenue" through the kinds the register was
    // built with; without kinds it is empty, as FamilyWithoutKindsIsEmpty shows.
    EXPECT_EQ(fait->GetSanction()->GetFamille(), QStringLiteral("Retenue"));
    EXPECT_EQ(reg->GetItem(0)->GetSanction(), nullptr);

    // Statements are counted only on SQLite. Loading the register and asking each current sanction
    // whether it is done must take exactly three SELECTs, so sanctions and entries are not fetched
    // one fact or one sanction at a time.
    if (GetParam() == DatabaseBackend::SQLite) {
        StatementCounter counter(db());
        auto again = registre(Alice);
        for (int i = 0; i < again->Total(); ++i)
            if (TSanction* s = again->GetItem(i)->GetSanction())
                s->IsDone();
        EXPECT_EQ(counter.statementsWith(QStringLiteral("SELECT")), 3);
    }
}

TEST_P(DisciplineRegistreTest, AddKeepsTheFactInsideTheSchoolYear)
{
    // The cases sit at the edges of the 2011-2012 school year: 1 September and 30 June are
    // accepted, the day before the first and the day after the second are refused.
    const struct {
        TDateTime day;
        bool accepted;
    } cases[] = {
        {Day(1, 9, 2011), true},
        {Day(30, 6, 2012), true},
        {Day(31, 8, 2011), false},
        {Day(1, 7, 2012), false},
    };
    auto reg = registre(Bob);
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatDate(c.day).toStdString());
        // The unique_ptr frees a refused fact; an accepted fact is released, since the register
        // then holds it.
        auto fait = std::make_unique<TFaitDiscipline>(dataModule());
        fait->DATE_FAIT = c.day;
        if (c.accepted) {
            EXPECT_EQ(reg->Add(fait.get()), fait.get());
            EXPECT_EQ(fait->ELEVE_ID, int(Bob));
            EXPECT_EQ(fait->Registre, reg.get());
            fait.release();
            ++expected;
        } else {
            try {
                // A refused fact must throw EFaitDisciplineHorsDate, stay detached from the
                // register and leave the count unchanged.
                reg->Add(fait.get());
                ADD_FAILURE() << "accepted";
            } catch (const EFaitDisciplineHorsDate& e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral(
                        "La date du fait est en dehors des limites de l'année scolaire en cours."));
            }
            EXPECT_EQ(fait->Registre, nullptr);
        }
        EXPECT_EQ(reg->Total(), expected);
    }
    // Of the two accepted facts, the one on 30 June 2012 is newest and therefore comes first.
    EXPECT_EQ(reg->GetItem(0)->DATE_FAIT, Day(30, 6, 2012));
}

TEST_P(DisciplineRegistreTest, CurrentHoraireNextDateAndIsDone)
{
    // Three entries on the 10th, 11th and 12th; the flags say which are done.
    const struct {
        std::array<bool, 3> done;
        int current;  // day of the current entry
        bool isDone;
    } cases[] = {
        {{false, false, false}, 10, false},
        {{true, false, false}, 11, false},
        {{true, false, true}, 11, false},
        {{false, true, true}, 10, false},
        {{true, true, true}, 12, true},
    };
    for (const auto& c : cases) {
        TSanction sanction(dataModule());
        for (int i = 0; i < 3; ++i) {
            auto* h = new THoraireSanction;
            h->DateSanction = Day(12 - i, 10, 2011);  // added latest first
            // Index 2 - i maps the entry on day 12 - i back to its flag, so done[0] belongs to the
            // entry on the 10th.
            h->Realise = c.done[2 - i];
            sanction.AddHoraire(h);
        }
        // The current entry is the earliest one not done, or the last one when all are done: flags
        // {true, false, true} give the 11th, and all true give the 12th.
        const THoraireSanction* current = sanction.CurrentHoraire();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->DateSanction, Day(c.current, 10, 2011));
        EXPECT_EQ(sanction.NextDate(), Day(c.current, 10, 2011));
        // HoraireNumber counts from 1 in day order, so the entry on the 11th is number 2.
        EXPECT_EQ(sanction.HoraireNumber(current), c.current - 9);
        EXPECT_EQ(sanction.IsDone(), c.isDone);
    }
    // With no entries there is no current entry, NextDate gives 0, the sanction counts as done and
    // both texts are empty.
    TSanction empty(dataModule());
    EXPECT_EQ(empty.CurrentHoraire(), nullptr);
    EXPECT_EQ(empty.NextDate(), 0);
    EXPECT_TRUE(empty.IsDone());
    EXPECT_TRUE(empty.GetHorairesText().isEmpty());
    EXPECT_TRUE(empty.GetHorairesTextDE().isEmpty());
    // An entry that the sanction does not hold gets number 0.
    THoraireSanction stranger;
    EXPECT_EQ(empty.HoraireNumber(&stranger), 0);
}

TEST_P(DisciplineRegistreTest, MarkAllDoneLeavesNoControllerAndMarksModified)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    insertSanction(10, 1, QStringLiteral("Retenue 1H"));
    // Entry 20 is already done and entry 21 is not, so MarkAllDone has only entry 21 to change.
    insertHoraire(20, 10, Day(5, 10, 2011), true);
    insertHoraire(21, 10, Day(6, 10, 2011));
    auto reg = registre(Alice);
    TSanction* sanction = reg->GetItem(0)->GetSanction();
    sanction->MarkAllDone();
    EXPECT_TRUE(sanction->IsDone());
    // The entry that was already done keeps osNoChange, so Save writes only the row that changed.
    EXPECT_EQ(sanction->GetHoraire(0)->State(), osNoChange);
    EXPECT_EQ(sanction->GetHoraire(1)->State(), osModified);
    ASSERT_TRUE(reg->Save());
    EXPECT_EQ(stored(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SANCTION_PLANIFICATION_ID"),
                  21, QStringLiteral("REALISE"))
                  .toString(),
        QStringLiteral("1"));
    // MarkAllDone sets no controller, so CONTROLEUR stays NULL after the save.
    EXPECT_TRUE(stored(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SANCTION_PLANIFICATION_ID"),
        21, QStringLiteral("CONTROLEUR"))
                    .isNull());
}

TEST_P(DisciplineRegistreTest, ControllerTakesAUserCodeOfFiftyCharacters)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    insertSanction(10, 1, QStringLiteral("Retenue 1H"));
    insertHoraire(20, 10, Day(5, 10, 2011));
    auto reg = registre(Alice);
    TSanction* sanction = reg->GetItem(0)->GetSanction();
    THoraireSanction* entry = sanction->GetHoraire(0);
    // A code of fifty characters must be stored and read back whole in CONTROLEUR.
    const QString code(50, QLatin1Char('U'));
    entry->Realise = true;
    entry->Controleur = code;
    sanction->AddHoraire(entry);
    ASSERT_TRUE(reg->Save());
    EXPECT_EQ(stored(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SANCTION_PLANIFICATION_ID"),
                  20, QStringLiteral("CONTROLEUR"))
                  .toString(),
        code);
}

TEST_P(DisciplineRegistreTest, ScheduleTextsInFrenchAndGerman)
{
    const TDateTime wed = Day(5, 10, 2011);
    // With both times the texts give a range, with only a start they give a single time, and with
    // no start they give no time at all, even when an end is set.
    const struct {
        TDateTime debut, fin;
        QString fr, de;
    } cases[] = {
        {EncodeTime(13, 30), EncodeTime(15, 0), QStringLiteral("mercredi 5 octobre de 13h30 à 15h00"),
            QStringLiteral("Mittwoch, 5. Oktober 2011, von 13:30 bis 15:00 Uhr")},
        {EncodeTime(8, 5), 0, QStringLiteral("mercredi 5 octobre à 8h05"),
            QStringLiteral("Mittwoch, 5. Oktober 2011 8:05 Uhr")},
        {0, 0, QStringLiteral("mercredi 5 octobre"), QStringLiteral("Mittwoch, 5. Oktober 2011")},
        {0, EncodeTime(15, 0), QStringLiteral("mercredi 5 octobre"),
            QStringLiteral("Mittwoch, 5. Oktober 2011")},
    };
    for (const auto& c : cases) {
        TSanction sanction(dataModule());
        auto* h = new THoraireSanction;
        h->DateSanction = wed;
        h->HeureDebut = c.debut;
        h->HeureFin = c.fin;
        sanction.AddHoraire(h);
        EXPECT_EQ(sanction.GetHorairesText(), c.fr);
        EXPECT_EQ(sanction.GetHorairesTextDE(), c.de);
    }
    TSanction two(dataModule());
    // The 6th is added before the 5th, yet the text lists the 5th first, with the entries joined
    // by a comma.
    for (int d : {6, 5}) {
        auto* h = new THoraireSanction;
        h->DateSanction = Day(d, 10, 2011);
        h->HeureDebut = d == 5 ? EncodeTime(13, 30) : EncodeTime(8, 0);
        h->HeureFin = d == 5 ? EncodeTime(15, 0) : 0;
        two.AddHoraire(h);
    }
    EXPECT_EQ(
        two.GetHorairesText(), QStringLiteral("mercredi 5 octobre de 13h30 à 15h00, jeudi 6 octobre à 8h00"));
}

TEST_P(DisciplineRegistreTest, DeletingAFactDeletesEverySanctionAtOnceAndTheFactOnSave)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    insertFait(2, Alice, Day(4, 10, 2011));
    // Fact 1 holds sanctions 10 and 11 with entries 20 to 22 and 30; fact 2 holds sanction 12 with
    // entry 31.
    insertSanction(10, 1, QStringLiteral("Retenue 1H"), 1);
    insertSanction(11, 1, QStringLiteral("Retenue 1H"), 0);
    insertSanction(12, 2, QStringLiteral("Retenue 1H"), 0);
    for (int i = 0; i < 3; ++i)
        insertHoraire(20 + i, 10, Day(5 + i, 10, 2011));
    insertHoraire(30, 11, Day(5, 10, 2011));
    insertHoraire(31, 12, Day(5, 10, 2011));

    auto reg = registre(Alice);
    TFaitDiscipline* fait = reg->GetItem(1);
    ASSERT_EQ(fait->Id, 1);
    reg->Delete(fait);
    // Right after Delete, only the sanction and schedule rows of fact 2 remain, while both fact
    // rows stay in the table until Save.
    EXPECT_EQ(count(QStringLiteral("SANCTION_PLANIFICATION")), 1);
    EXPECT_EQ(count(QStringLiteral("SANCTION_DISCIPLINE")), 1);
    EXPECT_EQ(count(QStringLiteral("FAIT_DISCIPLINE")), 2) << "the fact row waits for the save";
    EXPECT_EQ(reg->Total(), 1);
    ASSERT_TRUE(reg->Save());
    EXPECT_EQ(count(QStringLiteral("FAIT_DISCIPLINE")), 1);
    EXPECT_EQ(count(QStringLiteral("SANCTION_DISCIPLINE"), QStringLiteral("SANCTION_ID = 12")), 1);
    EXPECT_EQ(
        count(QStringLiteral("SANCTION_PLANIFICATION"), QStringLiteral("SANCTION_PLANIFICATION_ID = 31")), 1);
}

TEST_P(DisciplineRegistreTest, ReducedRegisterHoldsOnlyThePupilsListedFacts)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    insertFait(2, Alice, Day(4, 10, 2011));
    insertFait(3, Alice, Day(3, 10, 2010));  // another year: no date restriction
    insertFait(4, Bob, Day(5, 10, 2011));
    // The list names facts 3, 1 and 4. Fact 4 is Bob's and is left out, fact 3 is kept despite its
    // year, and the two are listed newest first.
    TRegistreDisciplineReduit reduit(dataModule(), Alice, m_kinds.get(),
        {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4")}, First(), Last());
    ASSERT_EQ(reduit.Total(), 2) << "Bob's fact is not Alice's";
    EXPECT_EQ(reduit.GetItem(0)->Id, 1);
    EXPECT_EQ(reduit.GetItem(1)->Id, 3);

    // HasFaits is true when every listed id is in the register, and also for an empty list; "13"
    // matches neither fact 1 nor fact 3.
    const struct {
        QStringList ids;
        bool has;
    } cases[] = {
        {{QStringLiteral("1")}, true},
        {{QStringLiteral("3"), QStringLiteral("1")}, true},
        {{}, true},
        {{QStringLiteral("2")}, false},
        {{QStringLiteral("1"), QStringLiteral("2")}, false},
        {{QStringLiteral("13")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reduit.HasFaits(c.ids), c.has) << c.ids.join(u',').toStdString();
}

TEST_P(DisciplineRegistreTest, FamilyWithoutKindsIsEmpty)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    // Kinds are given here, so the type with surrounding spaces and lower case still maps to the
    // family "Retenue".
    insertSanction(10, 1, QStringLiteral(" retenue 1h "));
    auto withKinds = registre(Alice);
    EXPECT_EQ(withKinds->GetItem(0)->GetSanction()->GetFamille(), QStringLiteral("Retenue"));
    // Built with nullptr for the kinds, the register still loads the sanction, but its family is a
    // null QString.
    TRegistreDiscipline without(dataModule(), Alice, nullptr, First(), Last());
    EXPECT_EQ(without.GetItem(0)->GetSanction()->GetFamille(), QString());
}

TEST_P(DisciplineRegistreTest, ScheduleEntryOfAnUnstoredSanctionFailsTheWholeSave)
{
    insertFait(1, Alice, Day(3, 10, 2011));
    auto reg = registre(Alice);
    // The sanction is never attached to a fact or saved, so it has no id for its entry to refer
    // to.
    TSanction orphan(dataModule());
    auto* h = new THoraireSanction;
    h->DateSanction = Day(5, 10, 2011);
    orphan.AddHoraire(h);
    try {
        // Saving the entries alone must throw an EDistributor whose message ends with that of
        // ESanctionIncorrecte, and must write no row.
        orphan.GetHoraires()->Save();
        ADD_FAILURE() << "saved";
    } catch (const EDistributor& e) {
        EXPECT_TRUE(e.message().endsWith(ESanctionIncorrecte().message())) << e.what();
    }
    EXPECT_EQ(count(QStringLiteral("SANCTION_PLANIFICATION")), 0);
}

// Runs every test above once per database backend.
ORVO_INSTANTIATE_BACKENDS(DisciplineRegistreTest);

}  // namespace

}  // namespace DisciplineRegistreTestFile
