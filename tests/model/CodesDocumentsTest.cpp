/*
 * Tests the document-code catalogue TCodesDocuments against the seeded school database, once per
 * backend. It covers loading by usage, lookup by id and by exact label, the heading tree built
 * from parent ids, refusal to save, and the selection and group operations that build a sort
 * order. The two Ids helpers flatten a list or a whole catalogue to ids, so each expectation is a
 * literal QList<int>. The sort test replays a short script of operations on a fresh catalogue for
 * each case. It then checks Selection(), Groupe(), and the Position and Selected values of four
 * report fields.
 */
#include "model/CodesDocuments.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>

namespace CodesDocumentsTestFile {

namespace {

// Keeps the list's own order, so a ChildrenOf result compares directly with an ordered id list.
QList<int> Ids(const QList<TCodeDocument*>& codes)
{
    QList<int> ids;
    for (const TCodeDocument* code : codes)
        ids.append(code->Id);
    return ids;
}

// Walks indexes 0 to Total()-1, so the ids come out in the catalogue's load order.
QList<int> Ids(const TCodesDocuments& codes)
{
    QList<int> ids;
    for (int i = 0; i < codes.Total(); ++i)
        ids.append(codes.GetItem(i)->Id);
    return ids;
}

// Inherits the seeded school database; each TEST_P runs once for every backend instantiated at the
// end of the file.
class CodesDocumentsTest : public SchoolDatabaseTest { };

TEST_P(CodesDocumentsTest, EachUsageLoadsItsSeededEntriesInKeyOrder)
{
    struct Case {
        int usage;
        int count;
    };
    // 116 seeded entries: 30 of the templates only, 12 of the reports only,
    // 71 of both and 3 (19-21) of neither.
    for (const Case& c : {Case{1, 101}, Case{2, 83}, Case{0, 116}}) {
        // Worked from the counts above: usage 1 gives 30 + 71 = 101 entries, usage 2 gives 12 + 71
        // = 83, and usage 0 loads all 116, including 19-21.
        SCOPED_TRACE(c.usage);
        TCodesDocuments codes(dataModule(), c.usage);
        EXPECT_EQ(codes.Total(), c.count);
        const QList<int> ids = Ids(codes);
        // Key order shows up as ascending ids.
        EXPECT_TRUE(std::is_sorted(ids.cbegin(), ids.cend()));
        // Only the filtered usages leave out entries 19-21; usage 0 loads them too.
        if (c.usage != 0) {
            for (int absent : {19, 20, 21})
                EXPECT_EQ(codes.FindById(absent), nullptr) << absent;
        }
    }

    // Entries 306 and 91 each belong to one usage, so a lookup in the other catalogue returns
    // null.
    TCodesDocuments templates(dataModule(), 1);
    TCodesDocuments reports(dataModule(), 2);
    EXPECT_NE(templates.FindById(306), nullptr);  // usage 1
    EXPECT_EQ(reports.FindById(306), nullptr);
    EXPECT_EQ(templates.FindById(91), nullptr);  // usage 2
    EXPECT_NE(reports.FindById(91), nullptr);

    // Entry 1 is a heading: IsGroup is set, ParentId is 0, the label is empty and Parent() is
    // null.
    const TCodeDocument* ecole = templates.FindById(1);
    ASSERT_NE(ecole, nullptr);
    EXPECT_EQ(ecole->NomCode, QStringLiteral("Ecole"));
    EXPECT_TRUE(ecole->IsGroup);
    EXPECT_EQ(ecole->ParentId, 0);
    EXPECT_TRUE(ecole->LibelleChamps.isEmpty());
    EXPECT_EQ(ecole->Parent(), nullptr);

    // Entry 17 is a leaf under heading 15, and Parent() is the very object that FindById(15)
    // returns in the same catalogue. A freshly loaded entry is unselected, has Position 0, and its
    // title is its label.
    const TCodeDocument* nom = reports.FindById(17);
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->NomCode, QStringLiteral("Nom"));
    EXPECT_EQ(nom->LibelleChamps, QStringLiteral("Nom élève"));
    EXPECT_FALSE(nom->IsGroup);
    EXPECT_EQ(nom->ParentId, 15);
    EXPECT_EQ(nom->Parent(), reports.FindById(15));
    EXPECT_FALSE(nom->Selected);
    EXPECT_EQ(nom->Position, 0);
    EXPECT_EQ(nom->GetTitle(), QStringLiteral("Nom élève"));

    // Labels compare exactly, case included.
    EXPECT_EQ(reports.FindByChamp(QStringLiteral("Nom élève")), nom);
    EXPECT_EQ(reports.FindByChamp(QStringLiteral("nom élève")), nullptr);
    // The label lookup also works in the templates catalogue; the result is dereferenced at once,
    // so a missing seed would stop the test here.
    EXPECT_EQ(templates.FindByChamp(QStringLiteral("Travail imposé"))->Id, 306);
}

TEST_P(CodesDocumentsTest, TheTreeHangsEachEntryUnderItsHeading)
{
    // Top-level entries come in id order. The reports catalogue lacks headings 1, 200 and 300, and
    // heading 73 has different children in each usage.
    TCodesDocuments templates(dataModule(), 1);
    TCodesDocuments reports(dataModule(), 2);
    EXPECT_EQ(Ids(templates.ChildrenOf(nullptr)), (QList<int>{1, 9, 73, 200, 300}));
    EXPECT_EQ(Ids(reports.ChildrenOf(nullptr)), (QList<int>{9, 73}));
    EXPECT_EQ(Ids(templates.ChildrenOf(templates.FindById(73))), (QList<int>{74, 251}));
    EXPECT_EQ(Ids(reports.ChildrenOf(reports.FindById(73))),
        (QList<int>{80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91}));
    EXPECT_EQ(Ids(templates.ChildrenOf(templates.FindById(9))), (QList<int>{10, 15, 24, 45, 59}));
    EXPECT_EQ(Ids(reports.ChildrenOf(reports.FindById(24))),
        (QList<int>{25, 26, 27, 28, 29, 32, 33, 34, 35, 36, 37, 94}));
    // A leaf yields an empty list, not an error.
    EXPECT_TRUE(templates.ChildrenOf(templates.FindById(2)).isEmpty());
}

TEST_P(CodesDocumentsTest, AnEntryWhoseHeadingIsNotLoadedSitsAtTheTop)
{
    // 500: a report field under a heading of the templates only; 400: an
    // entry whose heading comes after it in key order.
    exec(QStringLiteral("INSERT INTO CODE_DOCUMENTS (CODEDOCUMENT_ID, NOM_CODE, LIBELLE_CHAMPS, PARENT_ID, "
                        "FLG_STATIC, TYPE_USAGE) VALUES (500, 'Orphelin', 'Orphelin', 1, 0, 2)"));
    // Entry 401 has a NULL parent and usage 3; the expected top list below shows that the reports
    // catalogue loads usage 3.
    exec(QStringLiteral("INSERT INTO CODE_DOCUMENTS (CODEDOCUMENT_ID, NOM_CODE, LIBELLE_CHAMPS, PARENT_ID, "
                        "FLG_STATIC, TYPE_USAGE) VALUES (401, 'Tard', NULL, NULL, 1, 3)"));
    exec(QStringLiteral("INSERT INTO CODE_DOCUMENTS (CODEDOCUMENT_ID, NOM_CODE, LIBELLE_CHAMPS, PARENT_ID, "
                        "FLG_STATIC, TYPE_USAGE) VALUES (400, 'Avant', 'Avant', 401, 0, 3)"));
    // Built after the inserts, so the catalogue reads the three new rows.
    TCodesDocuments reports(dataModule(), 2);
    const TCodeDocument* orphelin = reports.FindById(500);
    ASSERT_NE(orphelin, nullptr);
    EXPECT_EQ(orphelin->ParentId, 1);
    // ParentId keeps the stored 1, but Parent() is null because heading 1 is not loaded for usage
    // 2.
    EXPECT_EQ(orphelin->Parent(), nullptr);
    EXPECT_EQ(Ids(reports.ChildrenOf(nullptr)), (QList<int>{9, 73, 400, 401, 500}));
    EXPECT_TRUE(reports.ChildrenOf(reports.FindById(401)).isEmpty());
}

TEST_P(CodesDocumentsTest, TheCatalogueIsReadOnly)
{
    // Edits entry 2 in memory and marks it through AddOrTouch. Save must throw EDistributor and
    // leave the stored NOM_CODE as "Nom".
    TCodesDocuments codes(dataModule(), 1);
    TCodeDocument* nom = codes.FindById(2);
    nom->NomCode = QStringLiteral("changé");
    codes.AddOrTouch(nom);
    EXPECT_THROW(codes.Save(), EDistributor);
    // Reads the row with plain SQL, so the check bypasses the model.
    QSqlQuery q(dataModule().Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NOM_CODE FROM CODE_DOCUMENTS WHERE CODEDOCUMENT_ID = 2")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Nom"));
}

// A script of sort-order operations on four report fields A "Année",
// B "Grille", G "Sexe", H "Nom élève": "+X" makes X a sort key, "-X" takes
// it out, "=X" makes X the group, "=" clears the group, "0" clears the
// selection.
struct SortCase {
    const char* name;
    const char* script;
    const char* selection;         // the letters of Selection(), in order
    const char* selected;          // the letters marked Selected
    char groupe;                   // ' ' for none
    std::array<int, 4> positions;  // of A, B, G, H
};

// A separate suite name over the same fixture, instantiated on its own below.
class CodesDocumentsSortTest : public CodesDocumentsTest { };

TEST_P(CodesDocumentsSortTest, SortOrderOperations)
{
    const SortCase cases[] = {
        {"keys in order", "+A +B", "AB", "AB", ' ', {1, 2, 0, 0}},
        {"selecting twice changes nothing", "+A +A", "A", "A", ' ', {1, 0, 0, 0}},
        {"unselecting a field that is no key changes nothing", "+A -B", "A", "A", ' ', {1, 0, 0, 0}},
        {"unselecting renumbers", "+A +B +H -A", "BH", "BH", ' ', {0, 1, 0, 2}},
        {"the group is line 0", "=G +A +B", "GAB", "AB", 'G', {2, 3, 1, 0}},
        {"a group set later goes first", "+A +B =G", "GAB", "AB", 'G', {2, 3, 1, 0}},
        {"the same group twice", "=G +A =G", "GA", "A", 'G', {2, 0, 1, 0}},
        {"a new group replaces the old", "+A =G =H", "HA", "A", 'H', {2, 0, 0, 1}},
        {"the group's label is no new key", "=G +G", "G", "", 'G', {0, 0, 1, 0}},
        {"clearing the group keeps the keys", "=G +A +B =", "AB", "AB", ' ', {1, 2, 0, 0}},
        {"clearing the selection keeps the group", "=G +A 0", "G", "", 'G', {0, 0, 1, 0}},
        {"clearing without a group", "+A +B 0", "", "", ' ', {0, 0, 0, 0}},
        // A key made the group: its key line and the group line stay apart.
        {"a key made the group", "+A +B =A", "AAB", "AB", 'A', {2, 3, 0, 0}},
        {"unselecting a key that is the group", "+A +B =A -A", "AB", "B", 'A', {1, 2, 0, 0}},
        {"clearing the group of a key", "+A +B =A =", "AB", "AB", ' ', {1, 2, 0, 0}},
        {"unselecting the group that is no key", "=A -A", "A", "", 'A', {1, 0, 0, 0}},
        // After clearing the selection, clearing the group leaves a new key.
        {"a key chosen after clearing", "=G +A 0 +B =", "B", "B", ' ', {0, 1, 0, 0}},
    };
    // Indexed in the same order as the letters "ABGH", so indexOf(letter) picks the matching
    // label.
    const QString labels[] = {QStringLiteral("Année"), QStringLiteral("Grille"), QStringLiteral("Sexe"),
        QStringLiteral("Nom élève")};
    const QString letters = QStringLiteral("ABGH");

    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh catalogue for each case, so no selection or group carries over from the previous
        // case.
        TCodesDocuments codes(dataModule(), 2);
        // Looks a field up by its exact label; EXPECT_NE flags a seeded label that went missing.
        auto field = [&](QChar letter) {
            TCodeDocument* code = codes.FindByChamp(labels[letters.indexOf(letter)]);
            EXPECT_NE(code, nullptr);
            return code;
        };
        // A bare "=" clears the group and "0" clears the selection. Otherwise the first character
        // chooses select, unselect or, for "=", SetGroup on the lettered field.
        for (const QString& op : QString::fromLatin1(c.script).split(u' ')) {
            if (op == QLatin1String("="))
                codes.ClearGroup();
            else if (op == QLatin1String("0"))
                codes.ClearSelection();
            else if (op.at(0) == u'+')
                codes.SelectCode(field(op.at(1)));
            else if (op.at(0) == u'-')
                codes.UnselectCode(field(op.at(1)));
            else
                codes.SetGroup(field(op.at(1)));
        }

        // Rebuilds the expected labels letter by letter, keeping repeats such as "AAB".
        QStringList expected;
        for (QChar letter : QString::fromLatin1(c.selection))
            expected.append(labels[letters.indexOf(letter)]);
        EXPECT_EQ(codes.Selection(), expected);
        EXPECT_EQ(codes.Groupe(), c.groupe == ' ' ? nullptr : field(QLatin1Char(c.groupe)));
        // Checks all four fields, including those the script never touches, which must keep
        // Position 0 and stay unselected.
        for (int i = 0; i < 4; ++i) {
            const TCodeDocument* code = field(letters.at(i));
            EXPECT_EQ(code->Position, c.positions.at(i)) << letters.at(i).toLatin1();
            EXPECT_EQ(code->Selected, QString::fromLatin1(c.selected).contains(letters.at(i)))
                << letters.at(i).toLatin1();
        }
    }
}

TEST_P(CodesDocumentsSortTest, SelectionTextExtendsTheGivenText)
{
    // SelectionText joins the selected labels with ';'. The given text goes first, followed by ';'
    // only when there is a selection. With nothing selected it returns the given text unchanged,
    // or an empty QString when no text is given.
    TCodesDocuments codes(dataModule(), 2);
    EXPECT_EQ(codes.SelectionText(), QString());
    EXPECT_EQ(codes.SelectionText(QStringLiteral("X")), QStringLiteral("X"));
    codes.SetGroup(codes.FindByChamp(QStringLiteral("Sexe")));
    codes.SelectCode(codes.FindByChamp(QStringLiteral("Année")));
    codes.SelectCode(codes.FindByChamp(QStringLiteral("Grille")));
    EXPECT_EQ(codes.SelectionText(), QStringLiteral("Sexe;Année;Grille"));
    EXPECT_EQ(codes.SelectionText(QStringLiteral("X")), QStringLiteral("X;Sexe;Année;Grille"));
}

// Each suite runs once for every backend.
ORVO_INSTANTIATE_BACKENDS(CodesDocumentsTest);
ORVO_INSTANTIATE_BACKENDS(CodesDocumentsSortTest);

}  // namespace

}  // namespace CodesDocumentsTestFile
