/*
 * Tests how a grid's pupil cards are read in one batch for a whole class, checked against each
 * pupil's own reading of his card. The fixture fills a school database with three graded classes,
 * a pupil listed twice and a pupil whose class has no class card, then builds a TEcole over it.
 * Each test first reaches a grid through grille(), which reads its subjects and class card. It
 * then reads cards through LoadBulletins, LoadClasse or LoadClassePeriode and compares statement
 * counts, card contents and saving. The tests run on each backend that ORVO_INSTANTIATE_BACKENDS
 * instantiates.
 */
#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DateTime.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MatieresClasse.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace BulletinsClasseTestFile {

namespace {

using SchoolFixture::Exec;

// Every record, class card and pupil card below is written for this school year, and TEcole is
// opened on it.
constexpr int Year = 2020;

// Classes on one model of two periods and a grid of two subjects (Math 10,
// French 14): 3A/GEN with one pupil (id 1), 3B/GEN with five (ids 2 to 6),
// 3D/GEN with five (ids 8 to 12), every pupil with his card, graded. Pupil
// 6 has two open records in 3B/GEN (two pupil objects, one id); pupil 7 has
// a card of 3B's class card but is now in 3C, which has no class card.
class BulletinsClasseTest : public BackendTest {
protected:
    // Ids of the subject-class rows, offset by the class card times 100: Math in 3B (card 2) is
    // 210 and French there is 214. The cards' rows use the same values as MATIEREID.
    enum { Math = 10, Francais = 14 };

    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend or a failed base set-up leaves no database to fill.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Exec(db(),
            QStringLiteral(
                "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                "VALUES (1, 'Math', '0', '0'), (5, 'Français', '0', '0')"));
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (3, 'M', 1)"));
        // The model's two periods, numbered 1 and 2 and labelled P1 and P2; the class cards below
        // repeat them.
        for (int num : {1, 2})
            Exec(db(),
                QStringLiteral(
                    "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                    "VALUES (3, ?, ?, 1)"),
                {num, QStringLiteral("P%1").arg(num)});
        classe(QStringLiteral("3A"), 1, {1});
        classe(QStringLiteral("3B"), 2, {2, 3, 4, 5, 6});
        classe(QStringLiteral("3D"), 4, {8, 9, 10, 11, 12});
        // A second record of pupil 6 in 3B, so the grid of 3B lists six pupil objects for five
        // ids.
        etude(60, 6, QStringLiteral("3B"));  // pupil 6 twice
        eleve(7, QStringLiteral("3C"));
        // Pupil 7's card hangs on 3B's class card 2, while his record puts him in 3C. 3C has
        // neither subjects nor a class card.
        bulletin(7, 2);
        // Built once every row is in; a test that deletes rows before reading builds a fresh one.
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
    }

    void TearDown() override
    {
        // Released before the backend is torn down, since the school was built on its data module.
        m_ecole.reset();
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Each record is in grid GEN, inscribed on the first of September of the year.
    void etude(int etudeId, int eleveId, const QString& classeCode)
    {
        Exec(db(),
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "DATE_INSCRIPTION) VALUES (?, ?, ?, ?, 'GEN', ?)"),
            {etudeId, eleveId, Year, classeCode, DateTimeToSql(EncodeDate(Year, 9, 1))});
    }
    // The pupil's record takes his own id, so pupil 3 has record 3 and name NOM3.
    void eleve(int id, const QString& classeCode)
    {
        Exec(db(), QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (?, ?, 'X')"),
            {id, QStringLiteral("NOM%1").arg(id)});
        etude(id, id, classeCode);
    }
    // A card of the pupil for the class card, graded "<pupil>,<period>" in
    // Math and "1<pupil>" in French.
    void bulletin(int eleveId, int classeCard)
    {
        // Card ids follow the pupil: pupil 3's card is 103.
        const int id = 100 + eleveId;
        Exec(db(),
            QStringLiteral(
                "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                "VALUES (?, ?, ?, ?)"),
            {id, eleveId, Year, classeCard});
        for (int num : {1, 2}) {
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, REM_TITULAIRE) "
                               "VALUES (?, ?, ?)"),
                {id, num, QStringLiteral("R%1-%2").arg(eleveId).arg(num)});
            for (int matiere : {int(Math), int(Francais)}) {
                // Pupil 3 gets "3,1" in Math for period 1 and "3,2" for period 2, and "13" in
                // French for both.
                const QString cote = matiere == Math ? QStringLiteral("%1,%2").arg(eleveId).arg(num)
                                                     : QStringLiteral("1%1").arg(eleveId);
                Exec(db(),
                    QStringLiteral(
                        "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                        "MENTION_TYPE) VALUES (?, ?, ?, ?, 0)"),
                    {id, num, matiere + classeCard * 100, cote});
            }
        }
    }
    void classe(const QString& code, int classeCard, const QList<int>& eleves)
    {
        // Math (subject 1) comes first and French (subject 5) second in the grid; the row id is
        // the enum value plus classeCard times 100.
        for (const auto& [id, matiere, pos] : {std::tuple{Math, 1, 1}, std::tuple{Francais, 5, 2}}) {
            Exec(db(),
                QStringLiteral(
                    "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                    "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL) "
                    "VALUES (?, ?, ?, 'GEN', ?, 0, 0, ?, 0)"),
                {id + classeCard * 100, matiere, code, Year, pos});
        }
        // The class card takes the class card number as its id and uses model 3.
        Exec(db(),
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (?, ?, 'GEN', ?, 3)"),
            {classeCard, code, Year});
        // Each class card period is out of 20.
        for (int num : {1, 2})
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL) VALUES (?, ?, ?, 20)"),
                {classeCard, QStringLiteral("P%1").arg(num), num});
        // Every pupil of the class gets a record in it and a card on its class card.
        for (int id : eleves) {
            eleve(id, code);
            bulletin(id, classeCard);
        }
    }

    // The grid with its subjects and class card read, as a page has them.
    TGrilleClasse* grille(const QString& code)
    {
        // FindGrille gives null for an unknown code, and then nothing is read.
        TGrilleClasse* found = m_ecole->FindGrille(code, QStringLiteral("GEN"));
        if (found) {
            // Subjects and class card are read here, so a statement count started after grille()
            // sees only the cards' reading.
            found->MatieresClasse();
            found->ClasseBulletin();
        }
        return found;
    }

    // What a card holds, period by period: the class teacher's remark and
    // the grades in grid order.
    static QStringList contents(const TBulletinEleve* bulletin)
    {
        // One string per period, such as "1 R3-1 3,1 13" for pupil 3's first period.
        QStringList list;
        for (int p = 0; p < bulletin->Periodes->Total(); ++p) {
            const TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(p);
            QString text = QString::number(periode->PERIODE_NUM) + u' ' + periode->REM_TITULAIRE;
            for (int i = 0; i < periode->Matieres->Total(); ++i)
                text += u' ' + periode->Matieres->GetItem(i)->CoteText();
            list.append(text);
        }
        return list;
    }

    std::unique_ptr<TEcole> m_ecole;
};

// A class of one pupil and one of five each cost three statements, so the count does not grow with
// the class.
TEST_P(BulletinsClasseTest, AClassesCardsAreReadInThreeStatementsWhateverItsSize)
{
    for (const auto& [code, pupils] :
        {std::pair{QStringLiteral("3A"), 1}, std::pair{QStringLiteral("3D"), 5}}) {
        SCOPED_TRACE(code.toStdString());
        TGrilleClasse* classe = grille(code);
        ASSERT_NE(classe, nullptr);
        ASSERT_EQ(classe->EleveCount(), pupils);
        // Counting starts after grille(), which keeps the reading of subjects and class card out
        // of the count.
        StatementCounter counter(db());
        classe->LoadBulletins();
        // One statement per table: cards, periods, rows.
        EXPECT_EQ(counter.statements(), 3);
        TDecimal sum;
        for (int i = 0; i < classe->EleveCount(); ++i) {
            TBulletinEleve* bulletin = classe->GetEleve(i)->Bulletin();
            sum += bulletin->Pourcentage();
            EXPECT_FALSE(bulletin->PourcentageText().isEmpty());
        }
        // Percentages are worked from what LoadBulletins already read, so the count is still
        // three.
        EXPECT_EQ(counter.statements(), 3);  // the totals read nothing
        EXPECT_FALSE(sum.IsZero());
    }
}

// The twin object of pupil 6 must get a card object of its own, not share the first one's.
TEST_P(BulletinsClasseTest, EachPupilObjectGetsHisOwnCardAsHisOwnReadingGivesIt)
{
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    ASSERT_EQ(classe->EleveCount(), 6);
    classe->LoadBulletins();
    // The twin of pupil 6 is a second object of an id already listed.
    QList<TBulletinEleve*> seen;
    for (int i = 0; i < classe->EleveCount(); ++i) {
        TEleve* eleve = classe->GetEleve(i);
        SCOPED_TRACE(eleve->Id);
        TBulletinEleve* bulletin = eleve->Bulletin();
        EXPECT_EQ(bulletin->Eleve, eleve);  // his own object, even for the twin
        EXPECT_FALSE(seen.contains(bulletin));
        seen.append(bulletin);
        // Card ids are 100 plus the pupil id, as bulletin() wrote them.
        EXPECT_EQ(bulletin->Id, 100 + eleve->Id);
        EXPECT_EQ(bulletin->ClasseBulletin, classe->ClasseBulletin());
        const QStringList loaded = contents(bulletin);
        EXPECT_EQ(loaded.size(), 2);
        // For pupil 2 the first period reads "1 R2-1 2,1 12".
        EXPECT_EQ(loaded.value(0), QStringLiteral("1 R%1-1 %1,1 1%1").arg(eleve->Id));
        // The pupil's own reading finds the same.
        eleve->FreeBulletins();
        EXPECT_EQ(contents(eleve->Bulletin()), loaded);
        EXPECT_EQ(eleve->Bulletin()->Eleve, eleve);
    }
    // A pupil who holds his card keeps it: nothing is read again.
    TBulletinEleve* held = classe->GetEleve(0)->Bulletin();
    classe->LoadBulletins();
    EXPECT_EQ(classe->GetEleve(0)->Bulletin(), held);
}

// A card from the class reading must save like one the pupil read himself.
TEST_P(BulletinsClasseTest, ACardReadWithItsClassIsSavedAsItsOwn)
{
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    classe->LoadBulletins();
    TEleve* eleve = classe->GetEleve(1);
    // The second period (index 1); its Math row has id 210 because 3B's class card is 2.
    TBulletinElevePeriode* periode = eleve->Bulletin()->Periodes->GetItem(1);
    TBulletinEleveMatiere* math = periode->Matieres->FindById(Math + 200);
    ASSERT_NE(math, nullptr);
    math->SetCote(QStringLiteral("12,35"));
    // The changed row and period go back into their lists before SaveAll.
    periode->Matieres->Add(math);
    periode->REM_TITULAIRE = QStringLiteral("Bien");
    eleve->Bulletin()->Periodes->Add(periode);
    eleve->Bulletin()->Periodes->SaveAll();

    // Reading the card again shows what reached the database, not what stayed in memory.
    eleve->FreeBulletins();
    const TBulletinElevePeriode* reread = eleve->Bulletin()->Periodes->GetItem(1);
    EXPECT_EQ(reread->REM_TITULAIRE, QStringLiteral("Bien"));
    EXPECT_EQ(reread->Matieres->FindById(Math + 200)->COTE, QStringLiteral("12,35"));
    // The stored grade keeps two decimals, while CoteText shows one: "12,35" is shown as "12,4".
    EXPECT_EQ(reread->Matieres->FindById(Math + 200)->CoteText(), QStringLiteral("12,4"));
    // The other pupils' rows are untouched.
    EXPECT_EQ(SchoolFixture::Scalar(
                  db(), QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE COTE = '12,35'"))
                  .toInt(),
        1);
}

// Pupil 5's card 105 is deleted, rows first, then periods, then the card.
TEST_P(BulletinsClasseTest, APupilWithoutCardCanHaveOneMade)
{
    for (const char* table : {"BULLETIN_ELEVE_MATIERE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE"})
        Exec(db(), QStringLiteral("DELETE FROM %1 WHERE BULLETINID = 105").arg(QLatin1String(table)));
    // A fresh school, built after the deletes.
    m_ecole = std::make_unique<TEcole>(dataModule(), Year);
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    classe->LoadBulletins();
    TEleve* sans = m_ecole->FindEleve(5);
    ASSERT_NE(sans, nullptr);
    // Without a card, Bulletin() throws instead of giving null.
    EXPECT_THROW(sans->Bulletin(), ENoBulletinEleve);
    TBulletinEleve* made = sans->GenerateBulletin();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Eleve, sans);
    // The new card gets the two periods of the class card's model.
    EXPECT_EQ(made->Periodes->Total(), 2);
    // The other pupils still get their own cards; pupil 4 keeps 104.
    EXPECT_EQ(m_ecole->FindEleve(4)->Bulletin()->Id, 104);
}

// Every column of a row as the card holds it, in grid order.
QStringList rowValues(const TBulletinEleve* bulletin)
{
    // Joined with '|' in the order period, MATIEREID, subject id (-1 without a subject), the four
    // grades, remarks, mention type, Ajourne and Differe. An example is
    // "2|210|210|3,2|B|TB|8|Revoir|2|1|0".
    QStringList list;
    for (int p = 0; p < bulletin->Periodes->Total(); ++p) {
        const TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(p);
        for (int i = 0; i < periode->Matieres->Total(); ++i) {
            const TBulletinEleveMatiere* row = periode->Matieres->GetItem(i);
            list.append(QStringList{QString::number(periode->PERIODE_NUM), QString::number(row->MATIEREID),
                QString::number(row->Matiere ? row->Matiere->Id : -1), row->COTE, row->COTE_COMPORTEMENT,
                row->COTE_AT, row->COTE_2, row->REMARQUES, QString::number(row->MENTION_TYPE),
                QString::number(int(row->Ajourne)), QString::number(int(row->Differe))}
                            .join(u'|'));
        }
    }
    return list;
}

// The class's reading takes every column of a row as the pupil's own
// reading does, and like it leaves out a row whose subject is no longer in
// the grid.
TEST_P(BulletinsClasseTest, AClassReadingTakesEachRowAsThePupilsOwnReading)
{
    // Pupil 3's second-period Math row gets a value in each optional column and Ajourne set.
    Exec(db(),
        QStringLiteral("UPDATE BULLETIN_ELEVE_MATIERE SET AJOURNE = '1', COTE_COMPORTEMENT = 'B', "
                       "COTE_AT = 'TB', COTE_2 = '8', REMARQUES = 'Revoir', MENTION_TYPE = 2 "
                       "WHERE BULLETINID = 103 AND PERIODE_NUM = 2 AND MATIEREID = ?"),
        {Math + 200});
    // Pupil 4's first-period French row gets Differe set.
    Exec(db(),
        QStringLiteral("UPDATE BULLETIN_ELEVE_MATIERE SET DIFFERE = '1', AJOURNE = '0' "
                       "WHERE BULLETINID = 104 AND PERIODE_NUM = 1 AND MATIEREID = ?"),
        {Francais + 200});
    // A row for subject 999, which the grid lacks; the expected rows of pupil 5 do not show it.
    Exec(db(),
        QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                       "MENTION_TYPE) VALUES (105, 1, 999, '5', 0)"));
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    QList<TEleve*> eleves;
    // Objects are taken in the order 3, 4, 5 so that they line up with expected.
    for (int id : {3, 4, 5}) {
        for (int i = 0; i < classe->EleveCount(); ++i) {
            if (classe->GetEleve(i)->Id == id)
                eleves.append(classe->GetEleve(i));
        }
    }
    ASSERT_EQ(eleves.size(), 3);
    const QStringList expected[]
        = {{QStringLiteral("1|210|210|3,1|||||0|0|0"), QStringLiteral("1|214|214|13|||||0|0|0"),
               QStringLiteral("2|210|210|3,2|B|TB|8|Revoir|2|1|0"), QStringLiteral("2|214|214|13|||||0|0|0")},
            {QStringLiteral("1|210|210|4,1|||||0|0|0"), QStringLiteral("1|214|214|14|||||0|0|1"),
                QStringLiteral("2|210|210|4,2|||||0|0|0"), QStringLiteral("2|214|214|14|||||0|0|0")},
            {QStringLiteral("1|210|210|5,1|||||0|0|0"), QStringLiteral("1|214|214|15|||||0|0|0"),
                QStringLiteral("2|210|210|5,2|||||0|0|0"), QStringLiteral("2|214|214|15|||||0|0|0")}};
    // Both kinds of reading must yield the same columns.
    for (TCardReading reading : {TCardReading::ForEditing, TCardReading::ToConsult}) {
        const auto read = TBulletinsElevesSingle::LoadClasse(
            dataModule(), eleves, classe->MatieresClasse(), classe->ClasseBulletin(), Year, reading);
        for (qsizetype i = 0; i < eleves.size(); ++i) {
            SCOPED_TRACE(eleves[i]->Id);
            ASSERT_EQ(read[i]->Total(), 1);
            EXPECT_EQ(rowValues(read[i]->GetItem(0)), expected[i]);
            // The pupil's own reading of his card gives the same rows.
            EXPECT_EQ(rowValues(eleves[i]->Bulletin()), expected[i]);
        }
    }
}

// A class read again after a column was added to each of its tables (as a
// new version of the program does on opening a database) reads the same
// cards, with what changed in between.
TEST_P(BulletinsClasseTest, AClassReadAgainAfterItsTablesGainAColumnReadsItsCardsAsTheyNowAre)
{
    // The whole class, twin included, read to consult before and after the change.
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    QList<TEleve*> eleves;
    for (int i = 0; i < classe->EleveCount(); ++i)
        eleves.append(classe->GetEleve(i));
    const auto read = [&] {
        return TBulletinsElevesSingle::LoadClasse(dataModule(), eleves, classe->MatieresClasse(),
            classe->ClasseBulletin(), Year, TCardReading::ToConsult);
    };
    const auto before = read();
    // A statement without values: PostgreSQL prepares no ALTER TABLE.
    for (const char* table : {"BULLETIN_ELEVE", "BULLETIN_ELEVE_PERIODE", "BULLETIN_ELEVE_MATIERE"}) {
        // Executed directly, without values.
        QSqlQuery alter(db());
        ASSERT_TRUE(alter.exec(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN EXTRA_NOTE VARCHAR(10)").arg(QLatin1String(table))))
            << alter.lastError().text().toStdString();
    }
    // Changed after the first reading, so the second must show "9" for pupil 3.
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_ELEVE_MATIERE SET COTE = '9' WHERE BULLETINID = 103 AND PERIODE_NUM = 2 "
            "AND MATIEREID = ?"),
        {Math + 200});
    const auto after = read();
    ASSERT_EQ(after.size(), eleves.size());
    for (qsizetype i = 0; i < eleves.size(); ++i) {
        SCOPED_TRACE(eleves[i]->Id);
        ASSERT_EQ(after[i]->Total(), 1);
        // The first reading's contents with the changed grade put in: pupil 3's second period
        // becomes "2 R3-2 9 13".
        QStringList expected = contents(before[i]->GetItem(0));
        if (eleves[i]->Id == 3)
            expected[1] = QStringLiteral("2 R3-2 9 13");
        EXPECT_EQ(contents(after[i]->GetItem(0)), expected);
    }
}

TEST_P(BulletinsClasseTest, AGridWithoutClassCardReadsNothing)
{
    // 3C exists as a grid through pupil 7's record but has no class card.
    TGrilleClasse* classe = grille(QStringLiteral("3C"));
    ASSERT_NE(classe, nullptr);
    classe->LoadBulletins();
    // The error names the missing class card model, not a missing card.
    EXPECT_THROW(classe->GetEleve(0)->Bulletin(), ENoModeleBulletinAssigned);
}

TEST_P(BulletinsClasseTest, CardsReadToConsultHoldWhatTheEditingReadHoldsAndRefuseEverySave)
{
    // Pupil 3's card lacks its French row of the first period.
    Exec(db(),
        QStringLiteral("DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = 103 AND PERIODE_NUM = 1 "
                       "AND MATIEREID = ?"),
        {Francais + 200});
    // Card 103 now has three rows.
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    QList<TEleve*> eleves;
    for (int i = 0; i < classe->EleveCount(); ++i)
        eleves.append(classe->GetEleve(i));
    ASSERT_EQ(eleves.size(), 6);  // the twin of pupil 6 included
    const auto read = [&](TCardReading reading) {
        return TBulletinsElevesSingle::LoadClasse(
            dataModule(), eleves, classe->MatieresClasse(), classe->ClasseBulletin(), Year, reading);
    };
    StatementCounter counter(db());
    const auto editing = read(TCardReading::ForEditing);
    const int editingStatements = counter.statements();
    const auto consulted = read(TCardReading::ToConsult);
    // Reading to consult costs as many statements as reading for editing.
    EXPECT_EQ(counter.statements(), 2 * editingStatements);
    for (qsizetype i = 0; i < eleves.size(); ++i) {
        SCOPED_TRACE(eleves[i]->Id);
        ASSERT_EQ(consulted[i]->Total(), 1);
        TBulletinEleve* bulletin = consulted[i]->GetItem(0);
        // Each consulted card points back to the object it was read for, twin included.
        EXPECT_EQ(bulletin->Eleve, eleves[i]);
        EXPECT_EQ(contents(bulletin), contents(editing[i]->GetItem(0)));
        EXPECT_TRUE(bulletin->IsReadOnly());
        EXPECT_FALSE(editing[i]->GetItem(0)->IsReadOnly());
    }

    // Nothing of a card read to consult is written, for nothing tells what
    // another workstation changed since: neither a row added...
    TBulletinEleve* sansFrancais = consulted[1]->GetItem(0);
    ASSERT_EQ(sansFrancais->Id, 103);
    EXPECT_THROW(sansFrancais->AddMissingMatieres(), EDistributor);
    // ...nor a grade...
    TBulletinElevePeriode* periode = consulted[2]->GetItem(0)->Periodes->GetItem(1);
    TBulletinEleveMatiere* math = periode->Matieres->FindById(Math + 200);
    ASSERT_NE(math, nullptr);
    // The grade is changed in memory; only the save must fail.
    math->SetCote(QStringLiteral("2"));
    periode->Matieres->Add(math);
    EXPECT_THROW(consulted[2]->GetItem(0)->Periodes->SaveAll(), EDistributor);
    // ...nor a period's remark...
    TBulletinEleve* remarque = consulted[3]->GetItem(0);
    remarque->Periodes->GetItem(0)->REM_TITULAIRE = QStringLiteral("Bien");
    remarque->Periodes->Add(remarque->Periodes->GetItem(0));
    EXPECT_THROW(remarque->Periodes->SaveAll(), EDistributor);
    // ...nor the card itself.
    consulted[0]->Add(consulted[0]->GetItem(0));
    EXPECT_THROW(consulted[0]->Save(), EDistributor);
    // Card 103 still has its three rows, so the missing one was not added.
    EXPECT_EQ(SchoolFixture::Scalar(
                  db(), QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = 103"))
                  .toInt(),
        3);
    // Neither the changed grade nor the remark reached the database.
    for (const char* sql : {"SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE COTE = '2'",
             "SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE WHERE REM_TITULAIRE = 'Bien'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(SchoolFixture::Scalar(db(), QString::fromLatin1(sql)).toInt(), 0);
    }
}

// Every period of each card, but the rows of the period at that position
// alone, in each card's own order: card 103 has no first period, its second
// is at position 0 and it has none at position 1. No card has a third
// period: no row is asked for.
TEST_P(BulletinsClasseTest, CardsReadForOnePeriodHoldTheRowsOfThePeriodAtThatPositionAlone)
{
    // Card 103 loses period 1 entirely, so its period 2 sits at position 0.
    for (const char* table : {"BULLETIN_ELEVE_MATIERE", "BULLETIN_ELEVE_PERIODE"})
        Exec(db(),
            QStringLiteral("DELETE FROM %1 WHERE BULLETINID = 103 AND PERIODE_NUM = 1")
                .arg(QLatin1String(table)));
    TGrilleClasse* classe = grille(QStringLiteral("3B"));
    ASSERT_NE(classe, nullptr);
    // One object per pupil: a second object of an id reads his own card whole.
    QList<TEleve*> eleves;
    // The twin of pupil 6 is left out, giving five objects.
    for (int i = 0; i < classe->EleveCount(); ++i) {
        if (std::none_of(eleves.cbegin(), eleves.cend(),
                [&](const TEleve* listed) { return listed->Id == classe->GetEleve(i)->Id; }))
            eleves.append(classe->GetEleve(i));
    }
    ASSERT_EQ(eleves.size(), 5);
    // The full reading to compare against.
    const auto whole = TBulletinsElevesSingle::LoadClasse(dataModule(), eleves, classe->MatieresClasse(),
        classe->ClasseBulletin(), Year, TCardReading::ToConsult);
    // Positions 0 and 1 take three statements; position 2 takes two, as no card has a period there
    // and no row is asked for.
    for (const auto& [position, statements] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 2}}) {
        SCOPED_TRACE(position);
        StatementCounter counter(db());
        const auto read = TBulletinsElevesSingle::LoadClassePeriode(
            dataModule(), eleves, classe->MatieresClasse(), classe->ClasseBulletin(), Year, position);
        EXPECT_EQ(counter.statements(), statements);
        for (qsizetype i = 0; i < eleves.size(); ++i) {
            SCOPED_TRACE(eleves[i]->Id);
            ASSERT_EQ(read[i]->Total(), 1);
            TBulletinEleve* bulletin = read[i]->GetItem(0);
            // A card read for one period is read-only like one read to consult.
            EXPECT_TRUE(bulletin->IsReadOnly());
            // Each period's number and remark; the grades of one.
            QStringList expected = contents(whole[i]->GetItem(0));
            for (qsizetype p = 0; p < expected.size(); ++p) {
                // Other periods keep only their number and remark: "1 R2-1 2,1 12" becomes "1
                // R2-1".
                if (p != position)
                    expected[p] = expected[p].section(u' ', 0, 1);
            }
            EXPECT_EQ(contents(bulletin), expected);
        }
    }
}

// Runs each test of the fixture on each backend the macro instantiates.
ORVO_INSTANTIATE_BACKENDS(BulletinsClasseTest);

}  // namespace

}  // namespace BulletinsClasseTestFile
