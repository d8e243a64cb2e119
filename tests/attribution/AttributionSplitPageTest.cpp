/*
 * Drives the page that attributes teachers to pupils through its widgets, against a school
 * database that SetUp seeds with two grids of class 3A, three teachers, six pupils and two stored
 * links. SetUp fills the tables and builds the subject, teacher and school catalogues. makePage
 * then creates the page with a callback that makes one subject list per grid on first use and
 * caches it in m_lists, so tests read the very list the page edits. Tests enter the page on a
 * grid, pick tree nodes and combo entries, tick pupils, and check the trees, the recorded dialogs
 * and the stored rows before and after a list is saved. TearDown destroys the page before the
 * lists and catalogues it refers to.
 */
#include "attribution/AttributionSplitPage.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

namespace AttributionSplitPageTestFile {

using namespace Qt::StringLiterals;
using SchoolFixture::Exec;

namespace {

// The school year of every grid, study row and list; each study starts on 1 September of it.
constexpr int Year = 2012;

// Teacher ids, also the PROFESSEUR_ID in stored rows and in expected strings, where 1 is Dupont.
enum ProfId { Dupont = 1, Leroy = 2, Martin = 3 };
// Pupil ids; each pupil's study row gets id + 10, and these are the ELEVE_ID values ending
// expected "subject:teacher:pupil" strings.
enum EleveId { Alice = 1, Bob = 2, Chloe = 3, David = 4, Emma = 5, Felix = 6 };
// Grid subjects of 3A/GEN (and Latin of 3A/LAT).
enum MatiereClasseId {
    // Ids of MATIERES_CLASSES rows, which come first in expected stored strings, e.g. "10:1:2" is
    // Math, Dupont, Bob.
    Math = 10,
    Francais = 11,
    Religion = 12,
    Catholique = 13,
    Morale = 14,
    Sport = 15,
    Garcons = 16,
    Filles = 17,
    Langue = 18,
    Anglais = 19,
    Competence = 20,
    Stage = 21,
    Latin = 30,
};
// The stored teachers' links: Dupont teaches Bob Math and David the boys' sport.
enum LinkId { DupontMath = 300, DupontGarcons = 301 };

// Names as the page displays them, surname then first name; used to find combo entries and tree
// nodes, and compared with the owner in the pupil tree's column 1.
const QString Dupont_ = u"DUPONT Jean"_s;
const QString Leroy_ = u"LEROY Marie"_s;

// The grids 3A/GEN and 3A/LAT of 2012:
//   3A/GEN: Math split (Dupont: Bob), Français taught by Martin, a religion
//     group (catholic "K", moral "M"), a sport group (boys "M": Dupont with
//     David; girls "W"), a language group with English, a competence and a
//     placement subject, all split;
//   3A/LAT: Latin, split.
//   Pupils of 3A/GEN: Alice (girl, K) and Bob (boy, M) in class 3A, Chloé
//   (girl, M) and David (boy, K) in class 3AB; Emma (3A) has left; Félix is
//   in class 3A but grid LAT.
class AttributionSplitPageTest : public SchoolDatabaseTest {
protected:
    // All rows go in before the catalogues and the page are built at the end.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // Ends early when the base setup skipped or failed; the pointers stay null and TearDown's
        // resets are harmless.
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = dataModule().Database();
        // Inserts a catalogue subject; category becomes TYPE_MATIERE text and TYPE_SOUSMATIERE is
        // "1" only for category 2, here Langue 1 and Anglais. lien is the CODE_LIEN the courses K,
        // M, W and EN carry.
        const auto matiere = [&](int id, const QString& name, int category, const QString& lien) {
            Exec(db,
                u"INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                u"TYPE_SOUSMATIERE) "
                "VALUES (?, ?, ?, ?, ?)"_s,
                {id, name, QString::number(category), lien, category == 2 ? u"1"_s : u"0"_s});
        };
        matiere(1, u"Math"_s, 0, {});
        matiere(2, u"Français"_s, 0, {});
        matiere(3, u"Religion"_s, 1, {});
        matiere(4, u"Religion catholique"_s, 1, u"K"_s);
        matiere(5, u"Morale"_s, 1, u"M"_s);
        matiere(6, u"Sport"_s, 3, {});
        matiere(7, u"Sport garçons"_s, 3, u"M"_s);
        matiere(8, u"Sport filles"_s, 3, u"W"_s);
        matiere(9, u"Langue 1"_s, 2, {});
        matiere(10, u"Anglais"_s, 2, u"EN"_s);
        matiere(11, u"Savoir-être"_s, 5, {});
        matiere(12, u"Stage"_s, 4, {});
        matiere(13, u"Latin"_s, 0, {});
        const auto professeur = [&](int id, const QString& nom, const QString& prenom) {
            Exec(db, u"INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"_s,
                {id, nom, prenom});
        };
        professeur(Dupont, u"DUPONT"_s, u"Jean"_s);
        professeur(Leroy, u"LEROY"_s, u"Marie"_s);
        professeur(Martin, u"MARTIN"_s, u"Paul"_s);

        // 3A/GEN rows: grid(id, subject, position, common teacher, group, division). Français has
        // Martin as common teacher; Religion (division 1), Sport (2) and Langue (1) are groups
        // whose courses point to them through root.
        grid(Math, 1, 1);
        grid(Francais, 2, 2, Martin);
        grid(Religion, 3, 3, 0, 0, 1);
        grid(Catholique, 4, 3, 0, Religion);
        grid(Morale, 5, 3, 0, Religion);
        grid(Sport, 6, 4, 0, 0, 2);
        grid(Garcons, 7, 4, 0, Sport);
        grid(Filles, 8, 4, 0, Sport);
        grid(Langue, 9, 5, 0, 0, 1);
        grid(Anglais, 10, 5, 0, Langue);
        grid(Competence, 11, 6);
        grid(Stage, 12, 7);
        // The only subject of grid LAT, so the 3ALAT node lists Latin alone.
        grid(Latin, 13, 1, 0, 0, 0, u"LAT"_s);

        // A sortie of 0 marks a pupil who has not left.
        const TDateTime start = EncodeDate(Year, 9, 1);
        const auto eleve = [&](int id, const QString& nom, const QString& prenom, const QString& sexe,
                               const QString& religion, const QString& sousClasse, const QString& grille,
                               TDateTime sortie) {
            // Every pupil has the same birth date; only sex, religion, subclass, grid and leaving
            // date tell them apart.
            SchoolFixture::InsertEleve(db, id, nom, prenom, sexe, EncodeDate(2000, 1, 1));
            // Study row: id + 10, pupil, year, class 3A, grid, subclass, entry, exit, religion.
            // Subclass "B" puts the pupil under "3AB" in the pupil tree.
            SchoolFixture::InsertEtude(
                db, {id + 10, id, Year, u"3A"_s, grille, sousClasse, start, sortie, religion});
        };
        const QString gen = u"GEN"_s;
        eleve(Alice, u"DUBOIS"_s, u"Alice"_s, u"W"_s, u"K"_s, {}, gen, 0);
        eleve(Bob, u"MARTIN"_s, u"Bob"_s, u"M"_s, u"M"_s, {}, gen, 0);
        eleve(Chloe, u"LEROY"_s, u"Chloé"_s, u"W"_s, u"M"_s, u"B"_s, gen, 0);
        eleve(David, u"PETIT"_s, u"David"_s, u"M"_s, u"K"_s, u"B"_s, gen, 0);
        // Emma leaves during the year, and the page leaves her out of the pupils it shows.
        eleve(Emma, u"MARTIN"_s, u"Emma"_s, u"W"_s, u"K"_s, {}, gen, EncodeDate(2013, 1, 10));
        // Félix studies grid LAT, so he appears only when a 3ALAT node is chosen.
        eleve(Felix, u"SIMON"_s, u"Félix"_s, u"M"_s, u"K"_s, {}, u"LAT"_s, 0);
        // The starting stored state behind every stored expectation: "10:1:2" and "16:1:4".
        link(DupontMath, Math, Dupont, Bob);
        link(DupontGarcons, Garcons, Dupont, David);
        // Moves the id counters to 100 so rows the page creates are numbered from 101, clear of
        // the fixed ids; the new teachers are expected to become 101 and 102.
        Exec(db,
            u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('MATIERES_CLASSES', "
            u"'MATIERESCLASSESPROF', "
            "'PROFESSEURS')"_s);

        // Created before makePage, which dereferences m_ecole and m_profs, and whose lists use
        // m_matieres.
        m_matieres = std::make_unique<TMatieres>(dataModule());
        m_profs = std::make_unique<TProfesseurs>(dataModule());
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
        makePage();
    }

    void TearDown() override
    {
        // Reverse order of dependence: the page holds the school and teacher catalogues and a
        // callback into m_lists, and each list was built on the subject and teacher catalogues, so
        // the page goes first and the catalogues last.
        m_page.reset();
        m_lists.clear();
        m_ecole.reset();
        m_profs.reset();
        m_matieres.reset();
        SchoolDatabaseTest::TearDown();
    }

    // Inserts one MATIERES_CLASSES row for class 3A of Year; TYPE_MATIERE is always 0 here, the
    // subject's kind lives in MATIERES.
    void grid(int id, int matiere, int pos, int prof = 0, int root = 0, int division = 0,
        const QString& grille = u"GEN"_s)
    {
        // A typed null QVariant binds SQL NULL, so 0 for prof or root stores no teacher or no
        // group instead of id 0.
        const QVariant nullInt(QMetaType::fromType<int>());
        Exec(dataModule().Database(),
            u"INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
            u"ANNEESCOLAIRE, "
            "TYPE_MATIERE, TYPE_DIVISION, POS, PROFID, ROOT_MATIERECLASSE) VALUES (?, ?, '3A', ?, ?, 0, ?, ?, ?, ?)"_s,
            {id, matiere, grille, Year, division, pos, prof ? QVariant(prof) : nullInt,
                root ? QVariant(root) : nullInt});
    }

    // Stores a grid subject's teacher link and one pupil in it, both rows under the id given.
    void link(int id, int matiereClasse, int prof, int eleve)
    {
        QSqlDatabase db = dataModule().Database();
        Exec(db,
            u"INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, PROFESSEUR_ID) "
            "VALUES (?, ?, ?)"_s,
            {id, matiereClasse, prof});
        Exec(db,
            u"INSERT INTO MATIERES_CLASSES_PROFS_ELEVES (MATIERESCLASSESPROF_ID, ELEVE_ID) VALUES (?, ?)"_s,
            {id, eleve});
    }

    void makePage()
    {
        // The third argument gives the page a grid's subject list: the first call for a grid
        // builds it and keeps it in m_lists keyed by the grid pointer, and later calls return the
        // same object, so list() sees unsaved edits and a second Enter reuses them.
        m_page = std::make_unique<TAttributionSplitPage>(
            *m_ecole, *m_profs, [this](TGrilleClasse * grille) -> auto& {
                std::unique_ptr<TMatieresClasse>& list = m_lists[grille];
                if (!list)
                    list = std::make_unique<TMatieresClasse>(
                        dataModule(), grille->CLASSE_CODE, grille->GRILLE_CODE, Year, *m_matieres, *m_profs);
                return *list;
            });
        // Shown so its widgets are visible and receive the clicks and key presses QTest sends.
        m_page->resize(900, 600);
        m_page->show();
        // Widgets are found by object name; a missing one fails the ASSERT below, which ends SetUp
        // so the test body does not run.
        tree = m_page->findChild<QTreeWidget*>(u"treeGrilleMatiere"_s);
        pupils = m_page->findChild<QTreeWidget*>(u"tvClasse"_s);
        cmbProfs = m_page->findChild<QComboBox*>(u"cmbProfs"_s);
        attribuer = m_page->findChild<QPushButton*>(u"BitBtn5"_s);
        enlever = m_page->findChild<QPushButton*>(u"BitBtn1"_s);
        tabProf = m_page->findChild<QTabWidget*>(u"TabProf"_s);
        tabClasse = m_page->findChild<QTabWidget*>(u"TabClasse"_s);
        ASSERT_TRUE(tree && pupils && cmbProfs && attribuer && enlever && tabProf && tabClasse);
    }

    // The grid of class 3A with that code, as the school catalogue finds it.
    TGrilleClasse* grille(const QString& code) { return m_ecole->FindGrille(u"3A"_s, code); }
    // at() throws when the page never asked for that grid's list; every use here follows Enter on
    // GEN.
    TMatieresClasse& list(const QString& code) { return *m_lists.at(grille(code)); }

    // The node of that path of texts from the top; null when none.
    static QTreeWidgetItem* node(QTreeWidget* widget, const QStringList& path)
    {
        QTreeWidgetItem* found = nullptr;
        for (const QString& text : path) {
            QTreeWidgetItem* next = nullptr;
            // Each step scans the previous match's children, or the top items at first; the first
            // child whose column 0 equals the step wins. An empty path returns null; {"3AGEN",
            // "Math", Dupont_} walks grid, subject, teacher.
            const int count = found ? found->childCount() : widget->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* child = found ? found->child(i) : widget->topLevelItem(i);
                if (child->text(0) == text)
                    next = child;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }

    // Each node with its children, one line per node.
    static QStringList texts(const QList<QTreeWidgetItem*>& nodes)
    {
        QStringList lines;
        for (const QTreeWidgetItem* child : nodes) {
            QStringList children;
            for (int j = 0; j < child->childCount(); ++j)
                children.append(child->child(j)->text(0));
            // E.g. Math with one teacher gives "Math: DUPONT Jean"; a node without children gives
            // its text alone.
            lines.append(
                children.isEmpty() ? child->text(0) : child->text(0) + u": "_s + children.join(u", "_s));
        }
        return lines;
    }

    // Top items in display order, for texts().
    static QList<QTreeWidgetItem*> topNodes(QTreeWidget* widget)
    {
        QList<QTreeWidgetItem*> nodes;
        for (int i = 0; i < widget->topLevelItemCount(); ++i)
            nodes.append(widget->topLevelItem(i));
        return nodes;
    }

    static QList<QTreeWidgetItem*> children(QTreeWidgetItem* parent)
    {
        QList<QTreeWidgetItem*> nodes;
        for (int i = 0; i < parent->childCount(); ++i)
            nodes.append(parent->child(i));
        return nodes;
    }

    // The ASSERT returns from choose only, leaving the current item as it was; its message names
    // the missing path.
    void choose(const QStringList& path)
    {
        QTreeWidgetItem* chosen = node(tree, path);
        ASSERT_NE(chosen, nullptr) << path.join(u" / "_s).toStdString();
        tree->setCurrentItem(chosen);
    }

    // findText gives -1 for an absent name, which clears the combo's choice.
    void chooseProf(const QString& name) { cmbProfs->setCurrentIndex(cmbProfs->findText(name)); }

    // Chooses the teacher's node under the subject of 3A/GEN, attributing
    // him first when he is not there yet.
    void chooseTeacher(const QString& subject, const QString& prof)
    {
        // Clicking attribuer with the subject current adds the teacher in memory; the final choose
        // makes his node current, which fills the pupil tree.
        if (!node(tree, {u"3AGEN"_s, subject, prof})) {
            choose({u"3AGEN"_s, subject});
            chooseProf(prof);
            QTest::mouseClick(attribuer, Qt::LeftButton);
        }
        choose({u"3AGEN"_s, subject, prof});
    }

    // What a pupil or class node shows: editable is the user-checkable flag, ticked the column 0
    // check, name the column 1 text, the teacher a pupil belongs to.
    struct Mark {
        bool editable = false;
        bool ticked = false;
        QString name;
        bool operator==(const Mark&) const = default;
        // Lets gtest print a Mark readably when a comparison fails.
        friend void PrintTo(const Mark& m, std::ostream* os)
        {
            *os << (m.editable ? "editable" : "read-only") << ", " << (m.ticked ? "ticked" : "unticked")
                << ", \"" << m.name.toStdString() << '"';
        }
    };
    Mark mark(const QString& text)
    {
        // Exact text in column 0 at every level; no pupil shares a text with a class here.
        const QList<QTreeWidgetItem*> found = pupils->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Missing or shown twice: a recorded failure and a default Mark, read-only, unticked and
        // unnamed.
        if (found.size() != 1) {
            ADD_FAILURE() << text.toStdString() << " is not shown once";
            return {};
        }
        const QTreeWidgetItem* item = found.first();
        return {
            bool(item->flags() & Qt::ItemIsUserCheckable), item->checkState(0) == Qt::Checked, item->text(1)};
    }

    // The user's tick: the space bar on the node.
    void tick(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = pupils->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        pupils->setCurrentItem(found.first());
        // The space key toggles the current item's check through the view, as a user's keystroke
        // does.
        QTest::keyClick(pupils, Qt::Key_Space);
    }

    // Stored links as "subject:teacher" and their pupils as
    // "subject:teacher:pupil", in order.
    QStringList storedLinks()
    {
        // Each row reads "MATIERESCLASSEID:PROFESSEUR_ID", e.g. "10:1" for Dupont's Math.
        return rows(u"SELECT MATIERESCLASSEID, PROFESSEUR_ID FROM MATIERES_CLASSES_PROFS "
                    "ORDER BY MATIERESCLASSEID, PROFESSEUR_ID"_s);
    }
    QStringList storedEleves()
    {
        // The left join keeps a pupil row whose link is gone, showing empty ids instead of
        // dropping it.
        return rows(
            u"SELECT L.MATIERESCLASSEID, L.PROFESSEUR_ID, E.ELEVE_ID FROM MATIERES_CLASSES_PROFS_ELEVES E "
            "LEFT JOIN MATIERES_CLASSES_PROFS L ON L.MATIERESCLASSESPROF_ID = E.MATIERESCLASSESPROF_ID "
            "ORDER BY L.MATIERESCLASSEID, L.PROFESSEUR_ID, E.ELEVE_ID"_s);
    }
    // Joins each row's columns with ':' in select order; a failed query is recorded and yields an
    // empty list.
    QStringList rows(const QString& sql)
    {
        QSqlQuery query(dataModule().Database());
        EXPECT_TRUE(query.exec(sql));
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).toString());
            result.append(values.join(u':'));
        }
        return result;
    }

    std::unique_ptr<TMatieres> m_matieres;
    std::unique_ptr<TProfesseurs> m_profs;
    std::unique_ptr<TEcole> m_ecole;
    // Filled only through the page's callback.
    std::map<TGrilleClasse*, std::unique_ptr<TMatieresClasse>> m_lists;
    std::unique_ptr<TAttributionSplitPage> m_page;
    // Pointers to the page's children, valid while m_page lives.
    QTreeWidget* tree = nullptr;
    QTreeWidget* pupils = nullptr;
    QComboBox* cmbProfs = nullptr;
    QPushButton* attribuer = nullptr;
    QPushButton* enlever = nullptr;
    QTabWidget* tabProf = nullptr;
    QTabWidget* tabClasse = nullptr;
};

TEST_P(AttributionSplitPageTest, ListsEachGridsSplitSubjectsWithTheirTeachers)
{
    // Titles are checked before Enter; tab 0 loses its text once entered and gets it back when a
    // subject is chosen.
    EXPECT_EQ(m_page->objectName(), u"wpAttribClasse"_s);
    EXPECT_EQ(m_page->HeaderTitle(), u"Attribution des professeurs aux classes"_s);
    EXPECT_EQ(
        m_page->HeaderSubtitle(), u"Cet écran permet d'attribuer aux classes leurs professeurs respectifs"_s);
    EXPECT_EQ(tabProf->tabText(0), u"Attribution professeur - matière"_s);

    m_page->Enter(grille(u"GEN"_s));

    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"3AGEN"_s);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), u"3ALAT"_s);
    // A subject with a common teacher, a group holding courses and a
    // competence have no node; a course is named after its group.
    EXPECT_EQ(texts(children(tree->topLevelItem(0))),
        (QStringList{u"Math: DUPONT Jean"_s, u"Religion : Religion catholique"_s, u"Religion : Morale"_s,
            u"Sport : Sport garçons: DUPONT Jean"_s, u"Sport : Sport filles"_s, u"Langue 1 : Anglais"_s,
            u"Stage"_s}));
    EXPECT_EQ(texts(children(tree->topLevelItem(1))), QStringList{u"Latin"_s});
    // The grid chosen on the grid page, expanded; no teacher yet.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(1)->isExpanded());
    // Three teachers, Leroy second; none chosen until a teacher node is.
    EXPECT_EQ(cmbProfs->count(), 3);
    EXPECT_EQ(cmbProfs->itemText(1), Leroy_);
    EXPECT_EQ(cmbProfs->currentIndex(), -1);
    EXPECT_TRUE(pupils->isHidden());
    EXPECT_EQ(tabProf->tabText(0), QString());

    // A teacher node: his pupils among the grid's, who have not left.
    choose({u"3AGEN"_s, u"Math"_s, Dupont_});
    // Choosing a teacher node picks him in the combo and names subject and teacher in the tab
    // titles. Emma, who left, and Félix, of grid LAT, are missing; Chloé and David sit under 3AB
    // for their subclass.
    EXPECT_FALSE(pupils->isHidden());
    EXPECT_EQ(cmbProfs->currentText(), Dupont_);
    EXPECT_EQ(tabProf->tabText(0), u"Attribuer Math à"_s);
    EXPECT_EQ(tabClasse->tabText(0), u"Attribuer DUPONT Jean à"_s);
    EXPECT_EQ(texts(topNodes(pupils)),
        (QStringList{u"3A: DUBOIS Alice, MARTIN Bob"_s, u"3AB: LEROY Chloé, PETIT David"_s}));

    // The other grid shows its own pupil; a grid node hides the pupils.
    choose({u"3ALAT"_s});
    EXPECT_TRUE(pupils->isHidden());
    EXPECT_EQ(cmbProfs->currentIndex(), -1);
    EXPECT_EQ(tabClasse->tabText(0), QString());
    // The hidden tree is still refilled for LAT: Félix alone, in class 3A.
    ASSERT_EQ(pupils->topLevelItemCount(), 1);
    EXPECT_EQ(pupils->topLevelItem(0)->text(0), u"3A"_s);
    ASSERT_EQ(pupils->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(pupils->topLevelItem(0)->child(0)->text(0), u"SIMON Félix"_s);

    // Enter(nullptr) selects nothing and collapses the grid expanded before.
    m_page->Enter(nullptr);
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
}

// One row of the marks table: subject node under 3AGEN, teacher chosen, pupil or class node looked
// at, and its expected Mark. subject and node are UTF-8 literals, converted with fromUtf8 where
// used.
struct MarkCase {
    const char* subject;
    QString prof;
    const char* node;
    bool editable;
    bool ticked;
    QString name;
};

TEST_P(AttributionSplitPageTest, MarksFollowSexReligionAndTheOtherTeachersGroups)
{
    const MarkCase cases[] = {
        // Another teacher's pupil: ticked, grey, named; his class not all taken.
        {"Math", Leroy_, "MARTIN Bob", false, true, Dupont_},
        {"Math", Leroy_, "DUBOIS Alice", true, false, {}},
        {"Math", Leroy_, "3A", true, false, {}},
        {"Math", Dupont_, "MARTIN Bob", true, true, Dupont_},
        {"Math", Dupont_, "DUBOIS Alice", true, false, {}},
        // A boys' course: girls locked; a class all taken or locked is
        // ticked, and locked.
        {"Sport : Sport garçons", Leroy_, "DUBOIS Alice", false, false, {}},
        {"Sport : Sport garçons", Leroy_, "MARTIN Bob", true, false, {}},
        {"Sport : Sport garçons", Leroy_, "LEROY Chloé", false, false, {}},
        {"Sport : Sport garçons", Leroy_, "PETIT David", false, true, Dupont_},
        {"Sport : Sport garçons", Leroy_, "3AB", false, true, {}},
        {"Sport : Sport garçons", Leroy_, "3A", true, false, {}},
        {"Sport : Sport filles", Leroy_, "MARTIN Bob", false, false, {}},
        {"Sport : Sport filles", Leroy_, "DUBOIS Alice", true, false, {}},
        // A religion course: only its religion.
        {"Religion : Religion catholique", Leroy_, "DUBOIS Alice", true, false, {}},
        {"Religion : Religion catholique", Leroy_, "MARTIN Bob", false, false, {}},
        {"Religion : Religion catholique", Leroy_, "LEROY Chloé", false, false, {}},
        {"Religion : Religion catholique", Leroy_, "PETIT David", true, false, {}},
        {"Religion : Religion catholique", Leroy_, "3AB", true, false, {}},
        {"Religion : Morale", Leroy_, "MARTIN Bob", true, false, {}},
        {"Religion : Morale", Leroy_, "DUBOIS Alice", false, false, {}},
        // A language course or another subject locks nobody.
        {"Langue 1 : Anglais", Leroy_, "DUBOIS Alice", true, false, {}},
        {"Langue 1 : Anglais", Leroy_, "MARTIN Bob", true, false, {}},
        {"Stage", Leroy_, "LEROY Chloé", true, false, {}},
    };
    // Langue has the same division as Religion and Anglais carries a code, yet the table expects
    // its course to lock nobody.
    m_page->Enter(grille(u"GEN"_s));
    // chooseTeacher attributes Leroy the first time a row names a subject; later rows of that
    // subject reuse his node.
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " / " + c.prof.toStdString() + " / " + c.node);
        chooseTeacher(QString::fromUtf8(c.subject), c.prof);
        EXPECT_EQ(mark(QString::fromUtf8(c.node)), (Mark{c.editable, c.ticked, c.name}));
    }
}

TEST_P(AttributionSplitPageTest, AttribuerAddsTheTeacherOnceAndShowsHisPupils)
{
    m_page->Enter(grille(u"GEN"_s));
    // Stage has no stored teacher, so Leroy becomes its only node.
    choose({u"3AGEN"_s, u"Stage"_s});
    EXPECT_EQ(tabProf->tabText(0), u"Attribuer Stage à"_s);
    chooseProf(Leroy_);
    QTest::mouseClick(attribuer, Qt::LeftButton);

    QTreeWidgetItem* leroy = node(tree, {u"3AGEN"_s, u"Stage"_s, Leroy_});
    ASSERT_NE(leroy, nullptr);
    EXPECT_EQ(tree->currentItem(), leroy);
    EXPECT_TRUE(leroy->parent()->isExpanded());
    EXPECT_FALSE(pupils->isHidden());
    EXPECT_EQ(tabClasse->tabText(0), u"Attribuer LEROY Marie à"_s);
    // The first attribution shows no dialog.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // Twice: the application's message, nothing added.
    QTest::mouseClick(attribuer, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(m_dialogs.last().text, u"Ce professeur est déjà attribué à la matière de cette classe"_s);
    // Still one teacher node, and one teacher in the list's Stage entry.
    EXPECT_EQ(leroy->parent()->childCount(), 1);
    EXPECT_EQ(list(u"GEN"_s).FindById(Stage)->GetProfesseurs()->Total(), 1);
}

TEST_P(AttributionSplitPageTest, BothButtonsAskForASubjectThenATeacher)
{
    m_page->Enter(grille(u"GEN"_s));
    const QString noMatiere = u"Veuillez sélectionner une matière dans les grilles"_s;
    const QString noProf = u"Veuillez sélectionner un professeur dans la liste"_s;
    // Both buttons go through the same two refusals; clearing the dialogs first makes the counts
    // per button.
    for (QPushButton* button : {attribuer, enlever}) {
        SCOPED_TRACE(button->text().toStdString());
        m_dialogs.clear();
        // A grid node, with a teacher in the list: no subject.
        choose({u"3AGEN"_s});
        chooseProf(Leroy_);
        QTest::mouseClick(button, Qt::LeftButton);
        // A subject without a teacher in the list.
        choose({u"3AGEN"_s, u"Stage"_s});
        // The expected second message shows that choosing a subject node leaves no teacher chosen,
        // though Leroy was picked before.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(m_dialogs.calls().size(), 2);
        EXPECT_EQ(m_dialogs.calls().at(0).text, noMatiere);
        EXPECT_EQ(m_dialogs.calls().at(1).text, noProf);
        EXPECT_EQ(node(tree, {u"3AGEN"_s, u"Stage"_s})->childCount(), 0);
    }
    // Neither refused click marks the GEN list modified.
    EXPECT_FALSE(list(u"GEN"_s).IsModified());
}

TEST_P(AttributionSplitPageTest, TickingAClassTicksOnlyItsFreePupils)
{
    m_page->Enter(grille(u"GEN"_s));
    chooseTeacher(u"Math"_s, Leroy_);
    // Leroy's pupils in the GEN list's Math: the in-memory set the ticks edit.
    TMatiereClasseProfEleves* group = list(u"GEN"_s)
                                          .FindById(Math)
                                          ->GetProfesseurs()
                                          ->FindByProfesseur(m_profs->FindById(Leroy))
                                          ->GetEleves();

    tick(u"DUBOIS Alice"_s);
    EXPECT_EQ(mark(u"DUBOIS Alice"_s), (Mark{true, true, Leroy_}));
    EXPECT_NE(group->Find(Alice), nullptr);
    // The second tick unticks, taking Alice out; the set is empty again.
    tick(u"DUBOIS Alice"_s);
    EXPECT_EQ(mark(u"DUBOIS Alice"_s), (Mark{true, false, {}}));
    EXPECT_EQ(group->Total(), 0);

    // Class 3A: Alice is free, Bob is Dupont's.
    tick(u"3A"_s);
    // Ticking 3A ticks only Alice; Bob stays Dupont's, read-only and grey in both columns.
    EXPECT_EQ(mark(u"DUBOIS Alice"_s), (Mark{true, true, Leroy_}));
    EXPECT_EQ(mark(u"MARTIN Bob"_s), (Mark{false, true, Dupont_}));
    const QTreeWidgetItem* bob
        = pupils->findItems(u"MARTIN Bob"_s, Qt::MatchExactly | Qt::MatchRecursive).first();
    EXPECT_EQ(bob->foreground(0).color(), QColor(Qt::gray));
    EXPECT_EQ(bob->foreground(1).color(), QColor(Qt::gray));
    // 3AB has two free pupils, so Leroy now holds Alice, Chloé and David: 3.
    tick(u"3AB"_s);
    EXPECT_EQ(mark(u"LEROY Chloé"_s), (Mark{true, true, Leroy_}));
    EXPECT_EQ(mark(u"PETIT David"_s), (Mark{true, true, Leroy_}));
    EXPECT_EQ(group->Total(), 3);
    // Unticking a class takes out this teacher's pupils only.
    tick(u"3A"_s);
    EXPECT_EQ(mark(u"DUBOIS Alice"_s), (Mark{true, false, {}}));
    EXPECT_EQ(mark(u"MARTIN Bob"_s), (Mark{false, true, Dupont_}));
    EXPECT_EQ(group->Find(Alice), nullptr);
    // Bob is still Dupont's in the list itself, not only on screen.
    EXPECT_EQ(list(u"GEN"_s).FindById(Math)->FindProfOfEleve(Bob), m_profs->FindById(Dupont));

    // Dupont sees Leroy's pupils as Leroy's.
    choose({u"3AGEN"_s, u"Math"_s, Dupont_});
    // From Dupont's node, Leroy's pupils are locked and named for Leroy; 3AB, taken wholly by
    // Leroy, is ticked and read-only.
    EXPECT_EQ(mark(u"PETIT David"_s), (Mark{false, true, Leroy_}));
    EXPECT_EQ(mark(u"MARTIN Bob"_s), (Mark{true, true, Dupont_}));
    EXPECT_EQ(mark(u"3AB"_s), (Mark{false, true, {}}));

    // Nothing is written before the list is saved; then exactly the groups.
    EXPECT_EQ(storedEleves(), (QStringList{u"10:1:2"_s, u"16:1:4"_s}));
    // Save writes the in-memory state: Leroy's new Math link 10:2 with Chloé (3) and David (4);
    // Alice, unticked again, is absent.
    ASSERT_TRUE(list(u"GEN"_s).Save());
    EXPECT_EQ(storedLinks(), (QStringList{u"10:1"_s, u"10:2"_s, u"16:1"_s}));
    EXPECT_EQ(storedEleves(), (QStringList{u"10:1:2"_s, u"10:2:3"_s, u"10:2:4"_s, u"16:1:4"_s}));
}

TEST_P(AttributionSplitPageTest, EnleverIsWrittenOnlyWithTheList)
{
    m_page->Enter(grille(u"GEN"_s));
    choose({u"3AGEN"_s, u"Math"_s, Dupont_});
    ASSERT_EQ(mark(u"MARTIN Bob"_s), (Mark{true, true, Dupont_}));
    // With Dupont's node current, Enlever removes his Math node at once, without a dialog.
    QTest::mouseClick(enlever, Qt::LeftButton);

    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    QTreeWidgetItem* math = node(tree, {u"3AGEN"_s, u"Math"_s});
    EXPECT_EQ(math->childCount(), 0);
    // The selection falls back on the subject node, which hides the pupils and clears the teacher
    // and the tab title.
    EXPECT_EQ(tree->currentItem(), math);
    EXPECT_TRUE(pupils->isHidden());
    EXPECT_EQ(tabClasse->tabText(0), QString());
    EXPECT_EQ(cmbProfs->currentIndex(), -1);
    EXPECT_EQ(mark(u"MARTIN Bob"_s).name, QString());
    // Coming back to the page keeps the removal.
    m_page->Enter(grille(u"GEN"_s));
    // The re-entered page uses the cached list, which holds the removal.
    EXPECT_EQ(node(tree, {u"3AGEN"_s, u"Math"_s})->childCount(), 0);

    // Still stored until the list is saved (an "Annuler" would leave it).
    EXPECT_EQ(storedLinks(), (QStringList{u"10:1"_s, u"16:1"_s}));
    EXPECT_EQ(storedEleves(), (QStringList{u"10:1:2"_s, u"16:1:4"_s}));
    // Save deletes Dupont's Math link and its pupil row, leaving only the sport link.
    ASSERT_TRUE(list(u"GEN"_s).Save());
    EXPECT_EQ(storedLinks(), QStringList{u"16:1"_s});
    EXPECT_EQ(storedEleves(), QStringList{u"16:1:4"_s});

    // "Enlever" of a teacher who does not teach the subject changes nothing.
    choose({u"3AGEN"_s, u"Sport : Sport garçons"_s});
    chooseProf(Leroy_);
    QTest::mouseClick(enlever, Qt::LeftButton);
    EXPECT_EQ(node(tree, {u"3AGEN"_s, u"Sport : Sport garçons"_s})->childCount(), 1);
    // Save cleared the modified flag and this Enlever does not set it again; Dupont's node
    // remains.
    EXPECT_FALSE(list(u"GEN"_s).IsModified());
}

TEST_P(AttributionSplitPageTest, TeachersNotStoredYetAreToldApart)
{
    // Two teachers added to the catalogue by the wizard, not saved yet.
    for (const auto& [nom, prenom] : {std::pair{u"BLANC"_s, u"Léa"_s}, std::pair{u"NOIR"_s, u"Marc"_s}}) {
        // New teachers without an id; the test stops if AddIfNew returns null.
        auto* professeur = new TProfesseur;
        professeur->NOM = nom;
        professeur->PRENOM = prenom;
        ASSERT_NE(m_profs->AddIfNew(professeur), nullptr);
    }
    m_page->Enter(grille(u"GEN"_s));
    // Both are attributed to Stage in memory, and Alice is ticked for BLANC.
    chooseTeacher(u"Stage"_s, u"BLANC Léa"_s);
    tick(u"DUBOIS Alice"_s);
    chooseTeacher(u"Stage"_s, u"NOIR Marc"_s);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The two unsaved teachers are told apart: from NOIR's node, Alice is BLANC's and locked.
    EXPECT_EQ(mark(u"DUBOIS Alice"_s), (Mark{false, true, u"BLANC Léa"_s}));
    tick(u"MARTIN Bob"_s);

    // The teachers, saved first, get ids 101 and 102 from the counter set to 100; the list saved
    // afterwards writes its Stage (21) links with those ids.
    ASSERT_TRUE(m_profs->Save());
    ASSERT_TRUE(list(u"GEN"_s).Save());
    EXPECT_EQ(storedLinks(), (QStringList{u"10:1"_s, u"16:1"_s, u"21:101"_s, u"21:102"_s}));
    EXPECT_EQ(storedEleves(), (QStringList{u"10:1:2"_s, u"16:1:4"_s, u"21:101:1"_s, u"21:102:2"_s}));
}

// Instantiates the parameterised suite; TEST_P cases run only through an instantiation.
ORVO_INSTANTIATE_BACKENDS(AttributionSplitPageTest);

}  // namespace

}  // namespace AttributionSplitPageTestFile
