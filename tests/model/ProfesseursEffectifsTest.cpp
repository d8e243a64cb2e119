/*
 * Checks what each teacher teaches and to whom, over the school built by Build.
 * TProfesseursEffectifs lists a teacher's subjects with their pupils, and TProfsBulletin lists
 * teachers. TEcole finds the pupils of a grid and the classes of pupils, and a class grid and a
 * card's rows find what a teacher's entry stands for. TEleve::LoadBulletins reads many cards at
 * once. SetUp sets the global school year to Year and builds a TEcole for it, and TearDown
 * releases that school and puts the global parameters back.
 */
#include "model/ProfesseursEffectifs.h"
#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "TeacherFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "model/ProfsBulletin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ProfesseursEffectifsTestFile {

namespace {

using namespace TeacherFixture;

class ProfesseursEffectifsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(dataModule().Database());
        // GlobalParams is shared by the whole process, so a copy is kept for TearDown; the
        // optional stays empty when SetUp returned early, and then nothing is restored.
        m_savedParams = GlobalParams;
        GlobalParams.AnneeScolaire = Year;
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
    }

    void TearDown() override
    {
        // The school is released first, while the test's year is still in place.
        m_ecole.reset();
        if (m_savedParams)
            GlobalParams = *m_savedParams;
        BackendTest::TearDown();
    }

    // Looks up in the school's own teacher list; the card-row test deliberately uses a separate
    // list.
    TProfesseur* prof(int id) const { return m_ecole->Professeurs()->FindById(id); }

    // Keeps list order, so comparisons of ids also check the order.
    static QList<int> ids(const QList<TEleve*>& eleves)
    {
        QList<int> result;
        for (const TEleve* eleve : eleves)
            result.append(eleve->Id);
        return result;
    }

    std::unique_ptr<TEcole> m_ecole;
    std::optional<TORVOGlobalParams> m_savedParams;
};

TEST_P(ProfesseursEffectifsTest, TheTeacherListHoldsEveryTeacherOneOrNone)
{
    struct Case {
        int professeurId;
        QStringList names;
    };
    const QStringList all
        = {QStringLiteral("Dupont Jean"), QStringLiteral("Lambert Marc"), QStringLiteral("Leroy Paul"),
            QStringLiteral("Martin Anne"), QStringLiteral("Petit Lucie"), QStringLiteral("Rousseau Léa")};
    // Id 0 lists all six teachers sorted by name, a known id lists that teacher alone, and an
    // unknown or negative id lists none.
    for (const Case& c :
        {Case{0, all}, Case{Leroy, {QStringLiteral("Leroy Paul")}}, Case{99, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.professeurId);
        const TProfsBulletin profs(*m_ecole, c.professeurId);
        QStringList names;
        for (int i = 0; i < profs.Count(); ++i) {
            // Each listed teacher points back to the list that holds it.
            EXPECT_EQ(&profs.GetProf(i)->Owner(), &profs);
            names.append(profs.GetProf(i)->Professeur()->GetFullName());
        }
        EXPECT_EQ(names, c.names);
        // An index past the end answers nullptr.
        EXPECT_EQ(profs.GetProf(profs.Count()), nullptr);
        EXPECT_EQ(&profs.Ecole(), m_ecole.get());
    }
}

// Each teacher's subjects and pupils: whole grids as common teacher, his
// groups in split subjects (pupils of another grid left out), a subject
// already listed not listed twice, nobody who left, the girls-boys,
// language-slot and religion filters (a religion entry without a link code
// keeps the pupils without a religion), nothing from another year.
TEST_P(ProfesseursEffectifsTest, ListsEachTeachersSubjectsWithTheirPupils)
{
    struct Entry {
        QString texte;
        QList<int> eleves;
    };
    struct Case {
        int professeur;
        QList<Entry> entries;
    };
    // A sub-course reads "parent label : sub-course label" and a top-level subject its label
    // alone; entries and pupils come in the order shown, and Rousseau teaches nothing.
    const QList<Case> cases = {
        {Dupont,
            {{QStringLiteral("Math"), {Alice, Bob, Chloe, David}}, {QStringLiteral("Histoire"), {Alice}}}},
        {Martin,
            {{QStringLiteral("Religion : Religion catholique"), {Alice, Chloe}},
                {QStringLiteral("Langue 2 : Anglais"), {Bob}},
                {QStringLiteral("Histoire"), {Bob, Chloe, David}}}},
        {Leroy,
            {{QStringLiteral("Langue 2 : Néerlandais"), {Alice}},
                {QStringLiteral("Langue 1 : Anglais"), {Alice}}, {QStringLiteral("Histoire"), {Felix, Bob}},
                {QStringLiteral("Religion : Morale"), {Bob, Felix}}}},
        {Petit, {{QStringLiteral("Sport : Sport filles"), {Alice}}}},
        {Lambert, {{QStringLiteral("Religion"), {David}}}},
        {Rousseau, {}},
    };
    TProfesseursEffectifs* effectifs = m_ecole->ProfesseursEffectifs();
    EXPECT_EQ(m_ecole->ProfesseursEffectifs(), effectifs);  // made once
    for (const Case& c : cases) {
        SCOPED_TRACE(prof(c.professeur)->GetFullName().toStdString());
        TMatieresProfesseur matieres;
        matieres.push_back(std::make_unique<TMatiereProfesseur>());  // replaced
        effectifs->LoadMatieres(matieres, *prof(c.professeur));
        QList<Entry> entries;
        for (const auto& entry : matieres)
            entries.append({entry->Texte, ids(entry->Eleves)});
        // Asserted so that the indexed comparison below stays within both lists.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].texte, c.entries[i].texte);
            EXPECT_EQ(entries[i].eleves, c.entries[i].eleves) << entries[i].texte.toStdString();
        }
        // One entry's pupils read alone are the same.
        for (const auto& entry : matieres) {
            QList<TEleve*> eleves = {m_ecole->FindEleve(Emma)};  // replaced
            // LoadEleves for a single entry must give the same pupils, in the same order, that
            // LoadMatieres gathered for it.
            effectifs->LoadEleves(eleves, *prof(c.professeur), *entry);
            EXPECT_EQ(eleves, entry->Eleves) << entry->Texte.toStdString();
        }
    }
}

TEST_P(ProfesseursEffectifsTest, AnEntryIsACopyOfTheCatalogueSubjectWithItsGroup)
{
    TMatieresProfesseur matieres;
    m_ecole->ProfesseursEffectifs()->LoadMatieres(matieres, *prof(Leroy));
    // Leroy's four entries come in the order of the previous test: Néerlandais, Anglais, Histoire,
    // Morale.
    ASSERT_EQ(matieres.size(), 4u);
    const TMatiereProfesseur& neerlandais = *matieres[0];
    const TMatiere* catalogue = m_ecole->Matieres()->FindById(Neerlandais);
    // The entry is a separate object, so changing it leaves the school's catalogue alone.
    EXPECT_NE(&neerlandais, catalogue);
    EXPECT_EQ(neerlandais.Id, Neerlandais);
    EXPECT_EQ(neerlandais.LIBELLE_OFFICIEL, catalogue->LIBELLE_OFFICIEL);
    EXPECT_EQ(neerlandais.TYPE_MATIERE, 2);
    EXPECT_EQ(neerlandais.TYPE_SOUSMATIERE, 2);
    EXPECT_EQ(neerlandais.CODE_LIEN, QStringLiteral("NL"));
    // Parent points into the school's catalogue: Néerlandais under Langue2, Anglais under Langue1,
    // and a top-level subject like Histoire has none.
    EXPECT_EQ(neerlandais.Parent, m_ecole->Matieres()->FindById(Langue2));
    EXPECT_EQ(matieres[1]->Parent, m_ecole->Matieres()->FindById(Langue1));
    EXPECT_EQ(matieres[2]->Texte, QStringLiteral("Histoire"));
    EXPECT_EQ(matieres[2]->Parent, nullptr);
}

TEST_P(ProfesseursEffectifsTest, PupilsOfAGridAndClassesOfPupils)
{
    struct Grid {
        const char* classe;
        const char* grille;
        QList<int> eleves;
    };
    // Class and grid codes match exactly: "3a" finds nobody, and neither does the unknown grid G3.
    for (const Grid& g : {Grid{"3A", "G1", {Alice, Bob}}, Grid{"3A", "G2", {Chloe, David}},
             Grid{"4B", "G1", {Felix}}, Grid{"3a", "G1", {}}, Grid{"3A", "G3", {}}}) {
        SCOPED_TRACE(g.classe + std::string("/") + g.grille);
        QList<TEleve*> eleves = {m_ecole->FindEleve(Emma)};
        // With true the list is replaced, so the Emma put in first is gone.
        m_ecole->ElevesOfGrille(eleves, QString::fromUtf8(g.classe), true, QString::fromUtf8(g.grille));
        EXPECT_EQ(ids(eleves), g.eleves);
    }
    QList<TEleve*> eleves = {m_ecole->FindEleve(Felix)};
    // With false the pupils are appended: Felix stays first, followed by grid 3A/G2's Chloe and
    // David.
    m_ecole->ElevesOfGrille(eleves, QStringLiteral("3A"), false, QStringLiteral("G2"));
    EXPECT_EQ(ids(eleves), (QList<int>{Felix, Chloe, David}));

    QList<TClasse*> classes = {m_ecole->FindEleve(David)->Classe()};
    // Starting from David's class, the result holds 3A and 4B once each, in that order.
    TEcole::ClassesOfEleves(eleves, classes);
    ASSERT_EQ(classes.size(), 2);
    EXPECT_EQ(classes[0]->Key, QStringLiteral("3A"));
    EXPECT_EQ(classes[1]->Key, QStringLiteral("4B"));

    QList<TEleve*> filtered = {m_ecole->FindEleve(Alice)};
    // FilterEleves appends the pupils of eleves that belong to the class: Felix, of 4B, is
    // dropped, and the Alice already present stays.
    TProfesseursEffectifs::FilterEleves(filtered, eleves, classes[0]);
    EXPECT_EQ(ids(filtered), (QList<int>{Alice, Chloe, David}));
}

// The statements do not grow with the subjects or the pupils.
TEST_P(ProfesseursEffectifsTest, ATeachersSubjectsAreReadInTwoStatements)
{
    // Reads the catalogue, the teachers and the year's records first, so the counter sees only the
    // statements of LoadMatieres.
    m_ecole->Matieres();
    m_ecole->Professeurs();
    m_ecole->FindEleve(Alice)->Etude();  // the school's records of the year
    StatementCounter counter(dataModule().Database());
    for (int professeur : {Rousseau, Petit, Martin, Leroy}) {
        SCOPED_TRACE(professeur);
        counter.clear();
        TMatieresProfesseur matieres;
        m_ecole->ProfesseursEffectifs()->LoadMatieres(matieres, *prof(professeur));
        // Two statements for each teacher, from Rousseau with no subject to Leroy with four.
        EXPECT_EQ(counter.statements(), 2);
    }
}

// The class subject a teacher's entry stands for in grid 3A/G1, and its row
// on a card (a sub-course's row is its group's). The teachers come from
// another list than the grid's, as the logged teacher does.
TEST_P(ProfesseursEffectifsTest, FindsTheClassSubjectAndCardRowOfAnEntry)
{
    // A separate teacher list and catalogue; the assert below makes sure the teachers are other
    // objects than the grid's, so a match cannot rest on pointer equality.
    TProfesseurs others(dataModule());
    TMatieres catalogue(dataModule());
    TEleve* alice = m_ecole->FindEleve(Alice);
    TBulletinEleve* card = alice->GenerateBulletin();
    ASSERT_NE(card, nullptr);
    const TMatieresClasse* grid = card->MatieresClasse;
    ASSERT_NE(grid, nullptr);
    // The rows of the card's first period.
    const TBulletinEleveMatieres* rows = card->Periodes->GetItem(0)->Matieres.get();

    struct Case {
        const char* what;
        int professeur;
        int matiere;
        int parent;  // 0: top-level entry
        int expected;
        int row;
    };
    // expected is the class subject found and row is the card row, with 0 meaning none. A
    // sub-course finds its own class subject but its group's row: Martin's Catholique under
    // Religion gives subject 111 and row 110. The same course under another language slot is
    // another entry: Leroy's Anglais matches under Langue1 and not under Langue2.
    const Case cases[] = {
        {"top-level", Dupont, Math, 0, 100, 100},
        {"top-level split, by link", Dupont, Histoire, 0, 130, 130},
        {"top-level split, other link", Martin, Histoire, 0, 130, 130},
        {"sub-course by common teacher", Martin, Catholique, Religion, 111, 110},
        {"sub-course by link", Leroy, Morale, Religion, 112, 110},
        {"language sub-course", Leroy, Neerlandais, Langue2, 121, 120},
        {"language sub-course of another", Martin, Anglais, Langue2, 122, 120},
        {"same course in the other language slot", Leroy, Anglais, Langue1, 151, 150},
        {"the slot's group decides", Leroy, Anglais, Langue2, 0, 0},
        {"the slot's group decides too", Martin, Anglais, Langue1, 0, 0},
        {"girls-boys sub-course", Petit, SportFilles, Sport, 141, 140},
        {"another teacher's sub-course", Dupont, Catholique, Religion, 0, 0},
        {"another teacher's subject", Martin, Math, 0, 0, 0},
        {"sub-course asked as top-level", Martin, Catholique, 0, 0, 0},
        {"sub-course of another group", Martin, Catholique, Langue2, 0, 0},
        {"group without teacher", Lambert, Religion, 0, 0, 0},
        {"not his", Rousseau, Histoire, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TProfesseur* professeur = others.FindById(c.professeur);
        ASSERT_NE(professeur, nullptr);
        ASSERT_NE(professeur, prof(c.professeur));
        TMatiereProfesseur entry;
        entry.Id = c.matiere;
        entry.Parent = c.parent ? catalogue.FindById(c.parent) : nullptr;
        const TMatiereClasse* found = grid->FindForProfesseur(professeur, entry, entry.Parent);
        EXPECT_EQ(found ? found->Id : 0, c.expected);
        const TBulletinEleveMatiere* row = rows->FindForProf(professeur, entry, entry.Parent);
        EXPECT_EQ(row ? row->Id : 0, c.row);
    }
}

// A teacher's pupils of one class may come from several grids: their cards
// are read grid by grid, whatever the number of pupils.
TEST_P(ProfesseursEffectifsTest, ThePupilsCardsAreReadGridByGrid)
{
    for (int id : {Alice, Bob, Chloe, Emma})
        ASSERT_NE(m_ecole->FindEleve(id)->GenerateBulletin(), nullptr);
    // A mark written straight into Alice's row 100 of period 2 lets the checks below tell stored
    // rows from regenerated ones.
    SchoolFixture::Exec(dataModule().Database(),
        QStringLiteral(
            "UPDATE BULLETIN_ELEVE_MATIERE SET COTE = ? WHERE MATIEREID = ? AND PERIODE_NUM = 2 AND "
            "BULLETINID = (SELECT BULLETINID FROM BULLETIN_ELEVE WHERE ELEVEID = ?)"),
        {QStringLiteral("12"), 100, int(Alice)});
    QList<TEleve*> eleves;
    for (int id : {Alice, Bob, Chloe, David, Emma})
        eleves.append(m_ecole->FindEleve(id));
    // Drops the cards held in memory, so LoadBulletins has to read them.
    for (TEleve* eleve : eleves)
        eleve->FreeBulletins();
    m_ecole->FindEleve(Emma)->Bulletin();  // already held: not read again
    // Alice is listed twice, Emma's card is already held, and David has no card.
    const QList<TEleve*> listed = {eleves[0], eleves[1], eleves[2], eleves[3], eleves[4], eleves[0]};

    std::optional<StatementCounter> counter;
    // Statements are counted on SQLite only.
    if (GetParam() == DatabaseBackend::SQLite)
        counter.emplace(dataModule().Database());
    TEleve::LoadBulletins(listed);
    if (counter) {
        EXPECT_EQ(counter->statementsWith(QStringLiteral("BULLETIN_ELEVE")), 6);  // three per grid
        counter->clear();
    }
    for (int i : {0, 1, 2, 4}) {
        SCOPED_TRACE(eleves[i]->NomPrenom().toStdString());
        const TBulletinEleve* card = eleves[i]->Bulletin();
        ASSERT_EQ(card->Periodes->Total(), 2);
        // Chloe's card, of grid G2, has 3 subjects in period 2, and the others have 6.
        EXPECT_EQ(card->Periodes->GetItem(1)->Matieres->Total(), i == 2 ? 3 : 6);
    }
    if (counter) {
        // Every card was read by LoadBulletins, so reading them now issues no statement.
        EXPECT_EQ(counter->statements(), 0);
    }
    // The mark written directly to the table is on the card, so the batch read took the stored
    // rows.
    EXPECT_EQ(
        eleves[0]->Bulletin()->Periodes->GetItem(1)->Matieres->FindById(100)->COTE, QStringLiteral("12"));
    EXPECT_THROW(eleves[3]->Bulletin(), ENoBulletinEleve);  // David has no card
}

ORVO_INSTANTIATE_BACKENDS(ProfesseursEffectifsTest);

}  // namespace

}  // namespace ProfesseursEffectifsTestFile
