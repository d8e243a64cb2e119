/*
 * Tests the helpers that fill a QTreeWidget with a school's classes or grids and their pupils, and
 * the functions built on those nodes: object accessors, level and type filters, prefix search, the
 * search box and photo loading. Each test gets a fixed school year written into the backend
 * database by SetUp and loaded into a TEcole. The test then calls fill, which wraps FillEcoleTree,
 * and reads the nodes back through the texts, topNodes, children, topNode and paths helpers.
 * Several tests refill the same m_tree, so each fill must replace the nodes of the one before.
 * Every test is parameterised and instantiated by ORVO_INSTANTIATE_BACKENDS.
 */
#include "widgets/EcoleTree.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MetaClasses.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TreeSearchEdit.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace EcoleTreeTestFile {

namespace {

// School year of every ETUDES row and of the loaded TEcole; the pupils who left have a leaving
// date in January of the next year.
constexpr int Year = 2020;

// ELEVE_ID values, from 1 up; each pupil's ETUDE_ID is 100 plus this, so Martin = 3 gets ETUDE_ID
// 103. Dubois1 and Dubois2 share a name but are two pupils.
enum EleveId {
    Dupont = 1,
    Elie,
    Martin,
    Dubois1,
    Dubois2,
    Durand,
    Abel,
    Kilo,
    Petit,
    Novak,
};

// A school year of six classes, built so that the database's order differs
// from the alphabetical one (an accented surname, a class added after the
// load):
//   1A: DUPONT Zoé, ÉLIE Paul, MARTIN Léa (grid LAT), DURAND Luc (left)
//   1B: DUBOIS Anne twice (two pupils)
//   2A: ABEL Marc; 3A: PETIT Jean (left, so the class is empty without
//   the pupils who left); 5Z (level 16): NOVAK Ivan; 9Z, not in the class
//   table: KILO Tom.
// Every class is in grid GEN except MARTIN's.
class EcoleTreeTest : public BackendTest {
protected:
    // Rows are inserted before TEcole is built, so the school loads them all; the metaclass rows
    // give each class its level and teaching type.
    void SetUp() override
    {
        BackendTest::SetUp();
        // On a skip or fatal failure GoogleTest does not run the test body, so returning leaves
        // m_ecole null without harm.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Arguments are id, class code, level, type: 1B has type 2, 3A type 4, and 5Z is at level
        // 16 so the level filter always drops it.
        metaClasse(1, QStringLiteral("1A"), 1, 1);
        metaClasse(2, QStringLiteral("1B"), 1, 2);
        metaClasse(3, QStringLiteral("2A"), 2, 1);
        metaClasse(4, QStringLiteral("3A"), 3, 4);
        metaClasse(5, QStringLiteral("5Z"), 16, 1);
        // Passed as DATE_SORTIE for DURAND and PETIT only, the two pupils who left.
        const TDateTime left = EncodeDate(Year + 1, 1, 15);
        eleve(Dupont, QStringLiteral("DUPONT"), QStringLiteral("Zoé"), QStringLiteral("1A"));
        eleve(Elie, QStringLiteral("ÉLIE"), QStringLiteral("Paul"), QStringLiteral("1A"));
        eleve(Martin, QStringLiteral("MARTIN"), QStringLiteral("Léa"), QStringLiteral("1A"), 0,
            QStringLiteral("LAT"));
        eleve(Durand, QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("1A"), left);
        eleve(Dubois1, QStringLiteral("DUBOIS"), QStringLiteral("Anne"), QStringLiteral("1B"));
        eleve(Dubois2, QStringLiteral("DUBOIS"), QStringLiteral("Anne"), QStringLiteral("1B"));
        eleve(Abel, QStringLiteral("ABEL"), QStringLiteral("Marc"), QStringLiteral("2A"));
        eleve(Petit, QStringLiteral("PETIT"), QStringLiteral("Jean"), QStringLiteral("3A"), left);
        eleve(Novak, QStringLiteral("NOVAK"), QStringLiteral("Ivan"), QStringLiteral("5Z"));
        // 9Z has no METACLASSE row, so KILO's class has no level or type.
        eleve(Kilo, QStringLiteral("KILO"), QStringLiteral("Tom"), QStringLiteral("9Z"));

        // The school gets only a raw pointer from get(); m_metaClasses keeps ownership.
        m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
        m_ecole = std::make_unique<TEcole>(dataModule(), Year);
        m_ecole->MetaClasses = m_metaClasses.get();
    }

    void TearDown() override
    {
        // The school is freed first because it holds the raw pointer into m_metaClasses.
        m_ecole.reset();
        m_metaClasses.reset();
        BackendTest::TearDown();
    }

    // Runs one statement with positional values bound to its question marks.
    void run(const QString& sql, const QVariantList& values = {})
    {
        SchoolFixture::Exec(dataModule().Database(), sql, values);
    }

    void metaClasse(int id, const QString& code, int niveau, int type)
    {
        run(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
                           "VALUES (?, ?, ?, ?)"),
            {id, code, niveau, type});
    }

    // Writes the ELEVES row and one ETUDES row for Year, enrolled on 1 September; the default
    // sortie of 0 is the value the tests treat as still there, and the grid defaults to GEN, so
    // only MARTIN is in LAT.
    void eleve(int id, const QString& nom, const QString& prenom, const QString& classe, TDateTime sortie = 0,
        const QString& grille = QStringLiteral("GEN"))
    {
        run(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (?, ?, ?)"), {id, nom, prenom});
        run(QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "DATE_INSCRIPTION, DATE_SORTIE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {100 + id, id, Year, classe, grille, DateTimeToSql(EncodeDate(Year, 9, 1)),
                DateTimeToSql(sortie)});
    }

    // FillEcoleTree takes withEleves before kind; this wrapper keeps kind first and always fills
    // m_tree.
    void fill(int kind, bool withEleves, bool withSortis)
    {
        FillEcoleTree(m_ecole.get(), &m_tree, withEleves, kind, withSortis);
    }

    // Column-0 texts of the given nodes, in order.
    static QStringList texts(const QList<QTreeWidgetItem*>& nodes)
    {
        QStringList list;
        for (const QTreeWidgetItem* node : nodes)
            list.append(node->text(0));
        return list;
    }
    QList<QTreeWidgetItem*> topNodes() const
    {
        QList<QTreeWidgetItem*> nodes;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            nodes.append(m_tree.topLevelItem(i));
        return nodes;
    }
    // A null node gives an empty list, so a class missing from the tree fails the comparison
    // instead of crashing.
    static QList<QTreeWidgetItem*> children(const QTreeWidgetItem* node)
    {
        QList<QTreeWidgetItem*> nodes;
        for (int i = 0; node && i < node->childCount(); ++i)
            nodes.append(node->child(i));
        return nodes;
    }
    // First top-level node with that text, or null when there is none.
    QTreeWidgetItem* topNode(const QString& text) const
    {
        for (QTreeWidgetItem* node : topNodes()) {
            if (node->text(0) == text)
                return node;
        }
        return nullptr;
    }
    // Every node in tree order, as "group/pupil".
    QStringList paths() const
    {
        QStringList list;
        // QTreeWidgetItemIterator takes a non-const tree; the loop only reads it. Only one parent
        // level is shown, which covers the two-level trees built here.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&m_tree)); *it; ++it) {
            const QTreeWidgetItem* parent = (*it)->parent();
            list.append(parent ? parent->text(0) + QLatin1Char('/') + (*it)->text(0) : (*it)->text(0));
        }
        return list;
    }

    std::unique_ptr<TMetaClasses> m_metaClasses;
    std::unique_ptr<TEcole> m_ecole;
    // Held by value: the fixture owns the tree and every item that fill puts into it.
    QTreeWidget m_tree;
};

// FillEcoleTree sorts classes itself, so 0X, though added last, must come first.
TEST_P(EcoleTreeTest, ClassesListTheirPupilsSortedAsFrenchText)
{
    // A class made after the load comes last in the school and first here.
    m_ecole->FindOrAddClasse(QStringLiteral("0X"), QString());
    // 9Z appears below although it has no metaclass, because it comes from KILO's study row;
    // DURAND is absent since withSortis is false.
    fill(EcoleTreeClasses, false, false);  // the pupils come with classes anyway

    EXPECT_EQ(texts(topNodes()),
        (QStringList{QStringLiteral("0X"), QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"),
            QStringLiteral("3A"), QStringLiteral("5Z"), QStringLiteral("9Z")}));
    // É sorts among the E's, not after Z as in the database's binary order.
    EXPECT_EQ(texts(children(topNode(QStringLiteral("1A")))),
        (QStringList{
            QStringLiteral("DUPONT Zoé"), QStringLiteral("ÉLIE Paul"), QStringLiteral("MARTIN Léa")}));
    // A class whose pupils all left keeps an empty node.
    ASSERT_NE(topNode(QStringLiteral("3A")), nullptr);
    // PETIT, the only pupil of 3A, left, so the node stays with no child.
    EXPECT_EQ(topNode(QStringLiteral("3A"))->childCount(), 0);
    EXPECT_EQ(topNode(QStringLiteral("0X"))->childCount(), 0);
}

TEST_P(EcoleTreeTest, EveryNodeCarriesItsObject)
{
    // withSortis is true, so every pupil has a node and the count below must equal Total(), which
    // therefore includes DURAND and PETIT.
    fill(EcoleTreeClasses, true, true);
    int pupils = 0;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const QTreeWidgetItem* node = *it;
        SCOPED_TRACE(node->text(0).toStdString());
        if (!node->parent()) {
            // Top-level nodes are classes: their text is the class code plus the sub-class, and
            // they carry no pupil or grid.
            const TClasse* classe = NodeClasse(node);
            ASSERT_NE(classe, nullptr);
            EXPECT_EQ(classe->CLASSE_CODE + classe->SOUS_CLASSE, node->text(0));
            EXPECT_EQ(NodeEleve(node), nullptr);
            EXPECT_EQ(NodeGrille(node), nullptr);
            continue;
        }
        const TEleve* eleve = NodeEleve(node);
        ASSERT_NE(eleve, nullptr);
        ++pupils;
        EXPECT_EQ(eleve->NOM + QLatin1Char(' ') + eleve->PRENOM, node->text(0));
        // A pupil node sits directly under the node of its own class object.
        EXPECT_EQ(eleve->Classe(), NodeClasse(node->parent()));
        EXPECT_EQ(NodeClasse(node), nullptr);
    }
    EXPECT_EQ(pupils, m_ecole->Total());
    // NodeEleve also accepts a null node and returns null.
    EXPECT_EQ(NodeEleve(nullptr), nullptr);

    // The main window finds a pupil's node by its object.
    TEleve* martin = m_ecole->FindEleve(Martin);
    // Lookup compares the stored QVariant, so it needs the same pointer that fill stored.
    const QTreeWidgetItem* found = FindNodeByData(&m_tree, QVariant::fromValue(martin));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(NodeEleve(found), martin);
}

TEST_P(EcoleTreeTest, TwoPupilsOfOneNameGetTwoNodes)
{
    fill(EcoleTreeClasses, true, false);
    const QList<QTreeWidgetItem*> nodes = children(topNode(QStringLiteral("1B")));
    ASSERT_EQ(texts(nodes), (QStringList{QStringLiteral("DUBOIS Anne"), QStringLiteral("DUBOIS Anne")}));
    QSet<int> ids;
    for (const QTreeWidgetItem* node : nodes)
        ids.insert(NodeEleve(node) ? NodeEleve(node)->Id : 0);
    EXPECT_EQ(ids, (QSet<int>{Dubois1, Dubois2}));
}

TEST_P(EcoleTreeTest, PupilsWhoLeftComeOnlyOnRequestAndMarkedUnderClasses)
{
    // shown: the node for a pupil who left exists; marked: it carries NodeSortiRole and an italic
    // font. Only the class tree marks them.
    struct Case {
        int kind;
        bool withSortis;
        bool shown;
        bool marked;
    };
    const Case cases[] = {
        {EcoleTreeClasses, false, false, false},
        {EcoleTreeClasses, true, true, true},
        {EcoleTreeGrilles, false, false, false},
        {EcoleTreeGrilles, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " withSortis " << c.withSortis);
        fill(c.kind, true, c.withSortis);
        // DURAND and PETIT are the two pupils with a leaving date.
        for (const int id : {Durand, Petit}) {
            const QTreeWidgetItem* node
                = FindNodeByData(&m_tree, QVariant::fromValue(m_ecole->FindEleve(id)));
            ASSERT_EQ(node != nullptr, c.shown) << id;
            if (!node)
                continue;
            EXPECT_EQ(node->data(0, NodeSortiRole).toBool(), c.marked);
            EXPECT_EQ(node->font(0).italic(), c.marked);
        }
        // Pupils still there are never marked.
        const QTreeWidgetItem* dupont
            = FindNodeByData(&m_tree, QVariant::fromValue(m_ecole->FindEleve(Dupont)));
        ASSERT_NE(dupont, nullptr);
        EXPECT_FALSE(dupont->data(0, NodeSortiRole).toBool());
        EXPECT_FALSE(dupont->font(0).italic());
    }
    // With pupils who left included, DURAND sorts between DUPONT and ÉLIE, because É sorts as E.
    fill(EcoleTreeClasses, true, true);
    EXPECT_EQ(texts(children(topNode(QStringLiteral("1A")))),
        (QStringList{QStringLiteral("DUPONT Zoé"), QStringLiteral("DURAND Luc"), QStringLiteral("ÉLIE Paul"),
            QStringLiteral("MARTIN Léa")}));
}

TEST_P(EcoleTreeTest, GridsListTheirPupilsOnlyWhenAsked)
{
    // withEleves false leaves grid nodes childless even though withSortis is true; each node is
    // named class code plus grid code, giving 1AGEN and 1ALAT for the class with two grids.
    fill(EcoleTreeGrilles, false, true);
    EXPECT_EQ(texts(topNodes()),
        (QStringList{QStringLiteral("1AGEN"), QStringLiteral("1ALAT"), QStringLiteral("1BGEN"),
            QStringLiteral("2AGEN"), QStringLiteral("3AGEN"), QStringLiteral("5ZGEN"),
            QStringLiteral("9ZGEN")}));
    for (const QTreeWidgetItem* node : topNodes()) {
        ASSERT_NE(NodeGrille(node), nullptr);
        EXPECT_EQ(NodeClasse(node), nullptr);
        EXPECT_EQ(node->childCount(), 0) << node->text(0).toStdString();
    }

    // 1AGEN lists only two pupils: MARTIN is in LAT and DURAND is left out because withSortis is
    // false.
    fill(EcoleTreeGrilles, true, false);
    EXPECT_EQ(texts(children(topNode(QStringLiteral("1AGEN")))),
        (QStringList{QStringLiteral("DUPONT Zoé"), QStringLiteral("ÉLIE Paul")}));
    EXPECT_EQ(texts(children(topNode(QStringLiteral("1ALAT")))), QStringList{QStringLiteral("MARTIN Léa")});
    // The grid node carries the same grid object that the pupil points to.
    EXPECT_EQ(NodeGrille(topNode(QStringLiteral("1ALAT"))), m_ecole->FindEleve(Martin)->Grille());
}

TEST_P(EcoleTreeTest, TheTreeGridHoldsTheSameNodesInItsFirstColumnWithoutMarks)
{
    // The grid's second column and header must survive FillEcoleTreeGrid, which is checked after
    // each fill.
    QTreeWidget grid;
    grid.setColumnCount(2);
    grid.setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Professeur")});
    struct Case {
        int kind;
        bool withEleves;
        bool withSortis;
    };
    const Case cases[] = {
        {EcoleTreeClasses, true, false},  // the class passage: pupils who left omitted
        {EcoleTreeClasses, true, true},
        {EcoleTreeGrilles, true, true},
        {EcoleTreeGrilles, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "kind " << c.kind << " withEleves " << c.withEleves << " withSortis " << c.withSortis);
        fill(c.kind, c.withEleves, c.withSortis);
        // The plain tree filled the same way gives the expected node order.
        const QStringList expected = paths();
        FillEcoleTreeGrid(m_ecole.get(), &grid, c.withEleves, c.kind, c.withSortis);
        EXPECT_EQ(grid.columnCount(), 2);
        EXPECT_EQ(grid.headerItem()->text(1), QStringLiteral("Professeur"));
        QStringList got;
        int eleves = 0;
        for (QTreeWidgetItemIterator it(&grid); *it; ++it) {
            const QTreeWidgetItem* node = *it;
            got.append(
                node->parent() ? node->parent()->text(0) + QLatin1Char('/') + node->text(0) : node->text(0));
            EXPECT_EQ(node->text(1), QString());
            // Pupils who left are listed here without the role or the italic font, unlike in the
            // class tree.
            EXPECT_FALSE(node->data(0, NodeSortiRole).toBool()) << node->text(0).toStdString();
            EXPECT_FALSE(node->font(0).italic()) << node->text(0).toStdString();
            if (const TEleve* eleve = NodeEleve(node)) {
                ++eleves;
                EXPECT_EQ(eleve->NomPrenom(), node->text(0));
                const bool inGroup = c.kind == EcoleTreeClasses
                    ? eleve->Classe() == NodeClasse(node->parent())
                    : eleve->Grille() == NodeGrille(node->parent());
                EXPECT_TRUE(inGroup) << node->text(0).toStdString();
            } else {
                EXPECT_TRUE(
                    c.kind == EcoleTreeClasses ? NodeClasse(node) != nullptr : NodeGrille(node) != nullptr);
            }
        }
        EXPECT_EQ(got, expected);
        const int sortis = 2;  // DURAND and PETIT
        // With 10 pupils in total: 0 without pupils, 10 with those who left, 10 - 2 = 8 without
        // them.
        EXPECT_EQ(eleves, !c.withEleves ? 0 : m_ecole->Total() - (c.withSortis ? 0 : sortis));
    }
    // The pages find a pupil's row by its object.
    TEleve* durand = m_ecole->FindEleve(Durand);
    // Refilling without pupils who left has to drop DURAND's earlier row, so the second lookup
    // finds nothing.
    FillEcoleTreeGrid(m_ecole.get(), &grid, true, EcoleTreeClasses, true);
    EXPECT_NE(FindNodeByData(&grid, QVariant::fromValue(durand)), nullptr);
    FillEcoleTreeGrid(m_ecole.get(), &grid, true, EcoleTreeClasses, false);
    EXPECT_EQ(FindNodeByData(&grid, QVariant::fromValue(durand)), nullptr);
}

TEST_P(EcoleTreeTest, RefillReplacesTheNodesAndKeepsTheOrderWithTheTreesOwnSorting)
{
    // The grid fill comes first so that the class fill has to clear its nodes; the top-level count
    // then equals the school's class count.
    fill(EcoleTreeGrilles, true, true);
    fill(EcoleTreeClasses, true, true);
    const QStringList unsorted = paths();
    EXPECT_EQ(m_tree.topLevelItemCount(), m_ecole->ClasseCount());

    // A tree that sorts by itself re-sorts its nodes the same way.
    m_tree.sortByColumn(0, Qt::AscendingOrder);
    m_tree.setSortingEnabled(true);
    fill(EcoleTreeClasses, true, true);
    EXPECT_TRUE(m_tree.isSortingEnabled());
    EXPECT_EQ(paths(), unsorted);
}

TEST_P(EcoleTreeTest, FilterByLevelKeepsOnlyClassesOfTheLevels)
{
    struct Case {
        QSet<int> niveaux;
        QStringList kept;
    };
    QSet<int> all;
    // Levels 0 to 15 only, so 5Z at level 16 and 9Z with no level are removed even by this set.
    for (int niveau = 0; niveau <= 15; ++niveau)
        all.insert(niveau);
    const Case cases[] = {
        {{1, 2}, {QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A")}},
        {{3}, {QStringLiteral("3A")}},
        // Level 16 and an unknown class never stay.
        {all, {QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"), QStringLiteral("3A")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.join(QLatin1Char(',')).toStdString());
        fill(EcoleTreeClasses, true, true);
        FilterClasseNodesByNiveau(&m_tree, c.niveaux);
        EXPECT_EQ(texts(topNodes()), c.kept);
        // The pupils of a deleted class go with it.
        for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
            // Any pupil node left must belong to a class that stayed, showing that a removed class
            // takes its pupils with it.
            if (const TEleve* eleve = NodeEleve(*it)) {
                EXPECT_TRUE(c.kept.contains(eleve->CLASSE_CODE)) << eleve->NOM.toStdString();
            }
        }
    }
}

TEST_P(EcoleTreeTest, FilterByTypeActsOnItsLevelOnly)
{
    struct Case {
        int niveau;
        QSet<int> types;
        QStringList kept;
    };
    const QStringList every{QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"),
        QStringLiteral("3A"), QStringLiteral("5Z"), QStringLiteral("9Z")};
    // The filter only removes classes of the given level whose type is outside the set. Level 1
    // with {1} keeps 1A (type 1) and drops 1B (type 2); level 3 with {1} drops 3A (type 4); 2A has
    // type 1, so level 2 with {1} keeps everything.
    const Case cases[] = {
        {1, {1},
            {QStringLiteral("1A"), QStringLiteral("2A"), QStringLiteral("3A"), QStringLiteral("5Z"),
                QStringLiteral("9Z")}},
        {1, {2, 3},
            {QStringLiteral("1B"), QStringLiteral("2A"), QStringLiteral("3A"), QStringLiteral("5Z"),
                QStringLiteral("9Z")}},
        {1, {}, every},  // an empty set changes nothing
        {2, {1}, every},
        {3, {1},
            {QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"), QStringLiteral("5Z"),
                QStringLiteral("9Z")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "level " << c.niveau << " kept " << c.kept.join(QLatin1Char(',')).toStdString());
        fill(EcoleTreeClasses, true, true);
        FilterClasseNodesByType(&m_tree, c.niveau, c.types);
        EXPECT_EQ(texts(topNodes()), c.kept);
    }
}

TEST_P(EcoleTreeTest, FiltersLeaveGridNodesAlone)
{
    // Grid nodes carry no class object, so neither filter removes them.
    fill(EcoleTreeGrilles, true, true);
    const QStringList before = paths();
    FilterClasseNodesByNiveau(&m_tree, {1});
    FilterClasseNodesByType(&m_tree, 1, {2});
    EXPECT_EQ(paths(), before);
}

TEST_P(EcoleTreeTest, FindNodeByPrefixTakesTheFirstNodeInTreeOrder)
{
    fill(EcoleTreeClasses, true, false);
    struct Case {
        const char* typed;
        const char* expected;  // "group/pupil" or a group; null: none
    };
    // The match is the first node in tree order, not in the alphabet: "1" gives the class node 1A
    // before any pupil.
    const Case cases[] = {
        // DUPONT (1A) comes before the DUBOIS of 1B in the tree, though not in
        // the alphabet.
        {"du", "1A/DUPONT Zoé"},
        {"dubois a", "1B/DUBOIS Anne"},
        {"1b", "1B"},
        {"1", "1A"},
        {"ÉL", "1A/ÉLIE Paul"},
        {"él", nullptr},   // only a to z are upper-cased
        {"dur", nullptr},  // DURAND left: not in this tree
        {"zz", nullptr},
        {"  ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QTreeWidgetItem* node = FindNodeByPrefix(&m_tree, QString::fromUtf8(c.typed));
        if (!c.expected) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        const QString path
            = node->parent() ? node->parent()->text(0) + QLatin1Char('/') + node->text(0) : node->text(0);
        EXPECT_EQ(path, QString::fromUtf8(c.expected));
    }
    // Of the two equal DUBOIS Anne nodes, the first child of 1B must be returned.
    EXPECT_EQ(FindNodeByPrefix(&m_tree, QStringLiteral("dubois a")),
        children(topNode(QStringLiteral("1B"))).value(0));
}

// A window that records the keys its children did not take.
class KeyWindow : public QWidget {
public:
    // Qt key codes in the order the window received them.
    QList<int> keys;

protected:
    // Records the key and does not call the base handler.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

TEST_P(EcoleTreeTest, SearchBoxRefusesDigitsAndSignsLetsThemReachTheWindowAndSelects)
{
    fill(EcoleTreeClasses, true, false);
    KeyWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TTreeSearchEdit(&window);
    layout->addWidget(edit);
    edit->SetTree(&m_tree);
    int selections = 0;
    QObject::connect(&m_tree, &QTreeWidget::currentItemChanged, [&selections] { ++selections; });

    // Digits and the signs * + - . / are refused, and the keypad 5 as well, so the box stays empty
    // and all seven keys reach the window without changing the selection.
    QTest::keyClicks(edit, QStringLiteral("1*+-./"));
    QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(window.keys,
        (QList<int>{Qt::Key_1, Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Slash,
            Qt::Key_5}));
    EXPECT_EQ(selections, 0);

    // The 2 goes to the window and the letters give "du", which selects DUPONT, the first match in
    // tree order.
    QTest::keyClicks(edit, QStringLiteral("d2u"));
    EXPECT_EQ(edit->text(), QStringLiteral("du"));
    ASSERT_NE(m_tree.currentItem(), nullptr);
    EXPECT_EQ(NodeEleve(m_tree.currentItem()), m_ecole->FindEleve(Dupont));
    EXPECT_TRUE(m_tree.currentItem()->isSelected());
    EXPECT_GE(selections, 1);
    // Letters reach the box alone.
    EXPECT_EQ(window.keys.size(), 8);

    // "dubois" now matches no DUPONT, so the current item moves to the first DUBOIS.
    QTest::keyClicks(edit, QStringLiteral("bois"));
    EXPECT_EQ(NodeEleve(m_tree.currentItem())->NOM, QStringLiteral("DUBOIS"));

    // Home empties the box here, and the empty text leaves the current item where it was.
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->text(), QString());
    // A blank text selects nothing new.
    EXPECT_EQ(NodeEleve(m_tree.currentItem())->NOM, QStringLiteral("DUBOIS"));
}

TEST_P(EcoleTreeTest, SearchBoxRefusesPastedTextHoldingARefusedCharacter)
{
    TTreeSearchEdit edit;
    QGuiApplication::clipboard()->setText(QStringLiteral("ab1"));
    // One refused character rejects the whole paste, so "ab1" leaves the box empty instead of
    // giving "ab".
    edit.paste();
    EXPECT_EQ(edit.text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("abel"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("abel"));
    for (const QChar c : QStringLiteral("*+-./0123456789"))
        EXPECT_TRUE(TTreeSearchEdit::IsRefused(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("aZé ,;'"))
        EXPECT_FALSE(TTreeSearchEdit::IsRefused(c)) << int(c.unicode());
}

TEST_P(EcoleTreeTest, LoadPhotoEleveShowsTheStoredPhotoOnly)
{
    // A 40 x 60 red picture, so the fitted size and the centre colour can be checked.
    QImage red(40, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    TEleve* dupont = m_ecole->FindEleve(Dupont);
    ASSERT_TRUE(dupont->SavePhoto(red));
    // Bytes that do not form an image, so loading ÉLIE's photo must fail.
    run(QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"),
        {QByteArray("not a picture"), int(Elie)});

    const QPixmap previous(5, 5);
    struct Case {
        const char* name;
        TEleve* eleve;
        bool shown;
        bool cleared;
    };
    const Case cases[] = {
        {"stored photo", dupont, true, false},
        {"no photo", m_ecole->FindEleve(Martin), false, true},
        {"unreadable photo", m_ecole->FindEleve(Elie), false, true},
        {"no pupil", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label;
        label.setPixmap(previous);
        // The photo must fit 20 x 20: the scale is 20 / 60 = 1/3, so 40 x 60 becomes 13 x 20 when
        // rounded down.
        label.setMaximumSize(20, 20);
        EXPECT_EQ(LoadPhotoEleve(c.eleve, &label), c.shown);
        const QPixmap shown = label.pixmap();
        if (c.shown) {
            // Fitted into the label, keeping its proportions.
            EXPECT_EQ(shown.size(), QSize(13, 20));
            const QColor centre = shown.toImage().pixelColor(6, 10);
            EXPECT_GT(centre.red(), 200);
            EXPECT_LT(centre.green(), 60);
        } else if (c.cleared) {
            EXPECT_TRUE(shown.isNull());
        } else {
            EXPECT_EQ(shown.size(), previous.size());
        }
    }
}

// Creates one instance of each test for every backend the macro lists.
ORVO_INSTANTIATE_BACKENDS(EcoleTreeTest);

}  // namespace

}  // namespace EcoleTreeTestFile
