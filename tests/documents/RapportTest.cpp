/*
 * Tests TRapport, which turns a three-level TReportTree (or the rows of a list view or tree grid)
 * and an XML layout into prepared pages; the tests compare the texts printed on those pages.
 * Master, detail and subdetail bands print roots, children and grandchildren in depth-first order.
 * A record lacking a field may read it from a near relative, and report variables win over row
 * values. Column mode turns each view column into a repeated column band. The remaining tests
 * cover numbered engines sharing an owner, layout errors, the Printed flag set from the preview's
 * answer, and pictures supplied through Logo and OnPhoto.
 */
#include "documents/Rapport.h"

#include "ReportTestSupport.h"
#include "report/TemplateParser.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace RapportTestFile {

namespace {

// One line per record of each level, with the record's NOM and CLASSE.
const QByteArray TreeLayout = R"(<report>
  <page>
    <band type="master" height="5"><text width="150" height="5">M:[NOM]/[CLASSE]</text></band>
    <band type="detail" height="5"><text width="150" height="5">D:[NOM]/[CLASSE]</text></band>
    <band type="subdetail" height="5"><text width="150" height="5">S:[NOM]/[CLASSE]</text></band>
  </page>
</report>)";

// The reference column, then each further column as "title=cell (width)".
const QByteArray ColumnLayout = R"(<report>
  <page orientation="landscape">
    <band type="master" height="5">
      <text width="60" height="5" size="6">&lt;[COLREFTITLE]=[COLREF] ([COLREFWIDTH])&gt;</text>
      <band type="column" x="60" width="70">
        <text width="70" height="5" size="6">&lt;[COLTITLE]=[COL] ([COLWIDTH])&gt;</text>
      </band>
    </band>
  </page>
</report>)";

// Adds a child holding NOM and, only when classe is given, CLASSE; the returned reference lets a
// test build the next level under it.
TReportNode& AddNode(TReportNode& parent, const QString& nom, const QString& classe = QString())
{
    TReportNode& node = parent.AddChild(nom);
    node.Values.Add(QStringLiteral("NOM"), nom);
    // An empty classe leaves CLASSE absent rather than empty, which is what lets the fallback
    // tests read it from a relative.
    if (!classe.isEmpty())
        node.Values.Add(QStringLiteral("CLASSE"), classe);
    return node;
}

// Same as AddNode, one level up: the node becomes a new root of the tree.
TReportNode& AddRoot(TReportTree& tree, const QString& nom, const QString& classe = QString())
{
    TReportNode& node = tree.AddRoot(nom);
    node.Values.Add(QStringLiteral("NOM"), nom);
    if (!classe.isEmpty())
        node.Values.Add(QStringLiteral("CLASSE"), classe);
    return node;
}

// Prepares a fresh document on every call and reduces it to its printed texts with Texts, so
// calling it twice prints twice.
QStringList Print(TRapport& rapport)
{
    return Texts(rapport.Prepare());
}

// A list view as the pages build it: columns with widths and captions.
void SetColumns(QTreeWidget& view, const QStringList& titles, const QList<int>& widths)
{
    view.setColumnCount(int(titles.size()));
    view.setHeaderLabels(titles);
    // As on screen: the last column keeps its own width.
    view.header()->setStretchLastSection(false);
    // Only as many columns as widths are listed get a width; the others keep the view's default.
    for (int i = 0; i < widths.size(); ++i)
        view.setColumnWidth(i, widths.at(i));
}

}  // namespace

// B has no child, so it prints only its master line and no empty detail line; C's grandchild c11
// prints as a subdetail line right after c1.
TEST(RapportTree, RootsWithoutChildrenPrintOnlyTheirMasterRow)
{
    TReportTree tree;
    TReportNode& a = AddRoot(tree, QStringLiteral("A"), QStringLiteral("1A"));
    AddNode(a, QStringLiteral("a1"), QStringLiteral("x"));
    AddRoot(tree, QStringLiteral("B"), QStringLiteral("1B"));
    TReportNode& c = AddRoot(tree, QStringLiteral("C"), QStringLiteral("1C"));
    TReportNode& c1 = AddNode(c, QStringLiteral("c1"), QStringLiteral("y"));
    AddNode(c1, QStringLiteral("c11"), QStringLiteral("z"));

    TRapport rapport(QStringLiteral("Liste"), std::move(tree), TreeLayout);
    EXPECT_EQ(Print(rapport),
        QStringList({QStringLiteral("M:A/1A"), QStringLiteral("D:a1/x"), QStringLiteral("M:B/1B"),
            QStringLiteral("M:C/1C"), QStringLiteral("D:c1/y"), QStringLiteral("S:c11/z")}));
}

// Where a record that lacks CLASSE reads it: the tree is root R, its
// children K1 and K2, K1's children G1 and G2. Only the named nodes carry
// CLASSE; the printed line of the node under test tells what it read.
struct FallbackCase {
    // Names the case in gtest's output, through PrintTo, and in the failure message.
    const char* title;
    std::vector<const char*> carriers;  // nodes whose list holds CLASSE (= their name)
    const char* printed;                // the line of the node under test
};

// Lets gtest print a parameter by its title instead of dumping the struct's bytes.
void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.title;
}

class RapportFallback : public ::testing::TestWithParam<FallbackCase> { };

TEST_P(RapportFallback, ReadsTheNearestRelativeOfItsLevel)
{
    const FallbackCase& c = GetParam();
    TReportTree tree;
    // Each node gets NOM=name, and also CLASSE=name when its name is listed in carriers, so the
    // printed CLASSE tells which node answered.
    auto add = [&](TReportNode& node, const QString& name) {
        node.Values.Add(QStringLiteral("NOM"), name);
        if (std::find_if(c.carriers.begin(), c.carriers.end(),
                [&name](const char* carrier) { return name == QLatin1String(carrier); })
            != c.carriers.end())
            node.Values.Add(QStringLiteral("CLASSE"), name);
        return &node;
    };
    // Builds R with children K1 and K2, and gives K1 the children G1 and G2; K2 has no child.
    TReportNode* r = add(tree.AddRoot(), QStringLiteral("R"));
    TReportNode* k1 = add(r->AddChild(), QStringLiteral("K1"));
    add(r->AddChild(), QStringLiteral("K2"));
    add(k1->AddChild(), QStringLiteral("G1"));
    add(k1->AddChild(), QStringLiteral("G2"));

    TRapport rapport(QStringLiteral("Liste"), std::move(tree), TreeLayout);
    // Only the tested node's line matters, so the check is contains; on failure every printed line
    // is shown.
    EXPECT_TRUE(Print(rapport).contains(QString::fromUtf8(c.printed)))
        << c.title << "\n"
        << Print(rapport).join(u'\n').toStdString();
}

// Taken together, the cases show a root reads itself, then its first child, then that child's
// first child, and never K2 or G2. A child reads its parent before its own first child. A
// grandchild reads its parent, then its grandparent. When none of these carries CLASSE, the line
// ends with an empty value.
INSTANTIATE_TEST_SUITE_P(Levels, RapportFallback,
    ::testing::Values(FallbackCase{"root reads its own", {"R", "K1", "G1"}, "M:R/R"},
        FallbackCase{"root reads its first child", {"K1", "G1"}, "M:R/K1"},
        FallbackCase{"root reads its first grandchild", {"G1", "K2"}, "M:R/G1"},
        FallbackCase{"root finds nothing", {"K2", "G2"}, "M:R/"},
        FallbackCase{"child reads its parent first", {"R", "G1"}, "D:K1/R"},
        FallbackCase{"child reads its first child", {"G1"}, "D:K1/G1"},
        FallbackCase{"second child has no child to read", {"G1"}, "D:K2/"},
        FallbackCase{"grandchild reads its parent", {"K1", "R"}, "S:G2/K1"},
        FallbackCase{"grandchild reads its grandparent", {"R"}, "S:G2/R"}));

TEST(RapportVariables, AVariableWinsOverTheRowAndAnEmptyOneIsRemoved)
{
    TReportTree tree;
    AddRoot(tree, QStringLiteral("Dupont"), QStringLiteral("1A"));
    TRapport rapport(QStringLiteral("Liste"), std::move(tree), TreeLayout);
    // The constructor stores the report's name as the NomRapport variable.
    EXPECT_EQ(rapport.Variables.Value(QStringLiteral("NomRapport")), QStringLiteral("Liste"));

    // Set as lowercase "classe", the variable still replaces the row's CLASSE, so names match
    // without regard to case and a variable wins over the row.
    rapport.SetVariable(QStringLiteral("classe"), QStringLiteral("Variable"));
    EXPECT_EQ(Print(rapport), QStringList{QStringLiteral("M:Dupont/Variable")});

    // An empty value removes the variable rather than storing it, so the row's own 1A shows again.
    rapport.SetVariable(QStringLiteral("CLASSE"), QString());
    EXPECT_FALSE(rapport.Variables.Contains(QStringLiteral("CLASSE")));
    EXPECT_EQ(Print(rapport), QStringList{QStringLiteral("M:Dupont/1A")});
}

TEST(RapportVariables, CallersMayReplaceTheWholeList)
{
    TReportTree tree;
    AddRoot(tree, QStringLiteral("Dupont"));
    const QByteArray layout = R"(<report><page><band type="master" height="5">
        <text width="150" height="5">[NomRapport]|[Session]|[NOM]</text></band></page></report>)";
    TRapport rapport(QStringLiteral("Liste"), std::move(tree), layout);
    // SetLines drops the whole former list, NomRapport included. Session and SESSION are the same
    // name, and the first line, 2, wins.
    rapport.Variables.SetLines({QStringLiteral("Session=2"), QStringLiteral("SESSION=3")});
    // The first line of a name counts; NomRapport went with the old list.
    EXPECT_EQ(Print(rapport), QStringList{QStringLiteral("|2|Dupont")});
}

TEST(RapportTree, CopyTreeKeepsThreeLevelsAndSharesTheLists)
{
    TReportTree source;
    TReportNode& root = AddRoot(source, QStringLiteral("A"));
    TReportNode& child = AddNode(root, QStringLiteral("B"));
    TReportNode& grandchild = AddNode(child, QStringLiteral("C"));
    // D is a fourth level, below what the three bands print.
    AddNode(grandchild, QStringLiteral("D"));

    TRapport rapport(QStringLiteral("Liste"), TReportTree(), TreeLayout);
    // A root already in the tree shows that CopyTree replaces the tree rather than appending to
    // it.
    AddRoot(rapport.Tree, QStringLiteral("Old"));
    rapport.CopyTree(source);
    ASSERT_EQ(rapport.Tree.CountRootNodes(), 1);
    const TReportNode& copy = rapport.Tree.Roots().front();
    EXPECT_EQ(copy.Text, QStringLiteral("A"));
    const TReportNode& copiedGrandchild = copy.FirstChild()->Children().front();
    // The copied grandchild has no children, so D is left out of the copy.
    EXPECT_EQ(copiedGrandchild.ChildCount(), 0);
    // The copy shares the source's implicitly shared value list instead of duplicating it.
    EXPECT_TRUE(copiedGrandchild.Values.Lines().isSharedWith(grandchild.Values.Lines()));
    // These nodes carry no CLASSE, so each line ends after the slash.
    EXPECT_EQ(Print(rapport),
        QStringList({QStringLiteral("M:A/"), QStringLiteral("D:B/"), QStringLiteral("S:C/")}));
}

TEST(RapportTree, HelpersReadNamesAndPositions)
{
    TReportTree tree;
    TReportNode& node = tree.AddRoot();
    // Values are kept as "Name=value" lines; here two lines differ only in the case of their name.
    node.Values.SetLines(
        {QStringLiteral("Nom=Dupont"), QStringLiteral("Note=a=b"), QStringLiteral("NOM=Autre")});
    // Lookup ignores case and the first matching line wins: Nom=Dupont comes before NOM=Autre.
    EXPECT_EQ(TReportTree::GetNodeValue(node, QStringLiteral("nom")), QStringLiteral("Dupont"));
    // The value is everything after the first '=', so a later '=' stays in it.
    EXPECT_EQ(TReportTree::GetNodeValue(node, QStringLiteral("Note")), QStringLiteral("a=b"));
    EXPECT_EQ(TReportTree::GetNodeValue(node, QStringLiteral("Absent")), QString());
    // Rows are indexed from zero and give their value part; with three lines, index 3 is past the
    // end and gives an empty string.
    EXPECT_EQ(TReportTree::GetRowValue(node, 1), QStringLiteral("a=b"));
    EXPECT_EQ(TReportTree::GetRowValue(node, 3), QString());
    EXPECT_EQ(tree.CountRootNodes(), 1);
}

TEST(RapportColumns, ListViewRowWithAnEmptyCellKeepsLaterCellsInTheirColumns)
{
    QTreeWidget view;
    SetColumns(
        view, {QStringLiteral("Nom"), QStringLiteral("Classe"), QStringLiteral("Naissance")}, {140, 70, 105});
    // Dupont's middle cell is empty, while Martin's row has only two cells.
    new QTreeWidgetItem(&view, {QStringLiteral("Dupont"), QString(), QStringLiteral("14/02/2013")});
    new QTreeWidgetItem(&view, {QStringLiteral("Martin"), QStringLiteral("1A")});

    TRapport rapport(QStringLiteral("Liste"), TReportTree(), ColumnLayout);
    // AssignListView switches the engine to column mode and fills Columns and the tree from the
    // view.
    rapport.AssignListView(view);
    EXPECT_TRUE(rapport.ColumnMode);
    EXPECT_EQ(rapport.Columns.ColCount, 3);
    // The reference column is column 0, so its width is 140.
    EXPECT_EQ(rapport.Columns.RefColWidth(), 140);
    // Each cell is stored as a COLn line. The empty cell is kept as "COL1=", so the date stays at
    // index 2.
    EXPECT_EQ(rapport.Tree.Roots().front().Values.Lines(),
        QStringList(
            {QStringLiteral("COL0=Dupont"), QStringLiteral("COL1="), QStringLiteral("COL2=14/02/2013")}));
    // For each row the reference text prints once, then the column band repeats for every further
    // column, so the titles include Nom. Martin's missing third cell prints empty.
    EXPECT_EQ(Print(rapport),
        QStringList({QStringLiteral("<Nom=Dupont (140)>"), QStringLiteral("<Classe= (70)>"),
            QStringLiteral("<Naissance=14/02/2013 (105)>"), QStringLiteral("<Nom=Martin (140)>"),
            QStringLiteral("<Classe=1A (70)>"), QStringLiteral("<Naissance= (105)>")}));
}

TEST(RapportColumns, ColumnModeAnswersNoOtherRowName)
{
    QTreeWidget view;
    SetColumns(view, {QStringLiteral("Nom")}, {90});
    new QTreeWidgetItem(&view, {QStringLiteral("Dupont")});
    const QByteArray layout = R"(<report><page><band type="master" height="5">
        <text width="150" height="5">[NOM]|[COL0]|[COLREF]|[NomRapport]</text></band></page></report>)";
    TRapport rapport(QStringLiteral("Liste"), TReportTree(), layout);
    rapport.LoadFromListView(view);
    // In column mode the row's stored names, NOM and COL0, answer nothing, while COLREF and the
    // NomRapport variable still print.
    EXPECT_EQ(Print(rapport), QStringList{QStringLiteral("||Dupont|Liste")});
}

TEST(RapportColumns, ASingleColumnGivesItsWidthAndNoFurtherColumn)
{
    QTreeWidget view;
    SetColumns(view, {QStringLiteral("Nom")}, {123});
    new QTreeWidgetItem(&view, {QStringLiteral("Dupont")});
    TRapport rapport(QStringLiteral("Liste"), TReportTree(), ColumnLayout);
    rapport.LoadFromListView(view);
    // With one column, only the reference text prints and the column band adds no line.
    EXPECT_EQ(Print(rapport), QStringList{QStringLiteral("<Nom=Dupont (123)>")});
}

TEST(RapportColumns, TreeGridLeavesOutItsExcludedColumnAndBlanksEmptyCells)
{
    QTreeWidget grid;
    SetColumns(grid,
        {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Remarque"),
            QStringLiteral("*")},
        {150, 60, 200, 30});
    auto* first = new QTreeWidgetItem(&grid,
        {QStringLiteral("Dupont"), QStringLiteral("1A"), QStringLiteral("caché"), QStringLiteral("11")});
    // Nodes print in display order, a child after its parent.
    new QTreeWidgetItem(first, {QStringLiteral("Enfant"), QString(), QStringLiteral("caché")});
    new QTreeWidgetItem(&grid, {QStringLiteral("Martin")});

    TRapport rapport(QStringLiteral("Planning"), TReportTree(), ColumnLayout);
    // Column 2, Remarque, is left out, so three columns remain and * moves up.
    rapport.LoadFromTreeGrid(grid, 2);
    EXPECT_EQ(rapport.Columns.ColCount, 3);
    // The child Enfant prints right after its parent Dupont and before Martin. In a tree grid an
    // empty or missing cell prints as a single space, hence the two spaces after '=', unlike the
    // list view above.
    EXPECT_EQ(Print(rapport),
        QStringList({QStringLiteral("<Nom de l'élève=Dupont (150)>"), QStringLiteral("<Classe=1A (60)>"),
            QStringLiteral("<*=11 (30)>"), QStringLiteral("<Nom de l'élève=Enfant (150)>"),
            QStringLiteral("<Classe=  (60)>"), QStringLiteral("<*=  (30)>"),
            QStringLiteral("<Nom de l'élève=Martin (150)>"), QStringLiteral("<Classe=  (60)>"),
            QStringLiteral("<*=  (30)>")}));

    // Without an excluded column every column prints.
    TRapport all(QStringLiteral("Planning"), TReportTree(), ColumnLayout);
    // Passing 0 excludes nothing, so all four columns stay and Remarque keeps index 2.
    all.LoadFromTreeGrid(grid, 0);
    EXPECT_EQ(all.Columns.ColCount, 4);
    EXPECT_EQ(all.Columns.ColTitles[2], QStringLiteral("Remarque"));
}

TEST(RapportColumns, ColumnModeTakesAtMostFiftyColumns)
{
    QTreeWidget view;
    QStringList titles;
    for (int i = 0; i < 60; ++i)
        titles.append(QStringLiteral("C%1").arg(i));
    view.setColumnCount(60);
    view.setHeaderLabels(titles);
    new QTreeWidgetItem(&view, titles);
    // FromListView keeps only the first MaxColumns columns, in order.
    const TReportColumns columns = TReportColumns::FromListView(view);
    EXPECT_EQ(columns.ColCount, TReportColumns::MaxColumns);
    EXPECT_EQ(columns.ColTitles[49], QStringLiteral("C49"));
    // Each row's cells are cut to the same count as the titles.
    EXPECT_EQ(columns.Rows.at(0).size(), TReportColumns::MaxColumns);
}

TEST(RapportEngines, NumberedEnginesCoexistOnOneOwner)
{
    QWidget owner;
    TReportTree first;
    AddRoot(first, QStringLiteral("Premier"));
    TReportTree second;
    AddRoot(second, QStringLiteral("Second"));
    // Both engines take a number and the same owner widget.
    TRapport one(QStringLiteral("Un"), 1, std::move(first), TreeLayout, &owner);
    TRapport two(QStringLiteral("Deux"), 2, std::move(second), TreeLayout, &owner);
    EXPECT_EQ(one.Number(), 1);
    EXPECT_EQ(two.Number(), 2);
    // Printing the second engine first shows that each engine prepares from its own tree.
    EXPECT_EQ(Print(two), QStringList{QStringLiteral("M:Second/")});
    EXPECT_EQ(Print(one), QStringList{QStringLiteral("M:Premier/")});
}

TEST(RapportEngines, AnEmptyLayoutGivesNoPageAndABadOneIsRefused)
{
    TReportTree tree;
    AddRoot(tree, QStringLiteral("A"));
    // An empty layout is accepted, and preparing it gives no page at all.
    TRapport empty(QStringLiteral("Liste"), std::move(tree), QByteArray());
    EXPECT_TRUE(empty.Prepare().pages.isEmpty());
    // The constructor throws ETemplateError for a layout whose page holds a memo element.
    EXPECT_THROW(
        TRapport(QStringLiteral("Liste"), TReportTree(), QByteArray("<report><page><memo/></page></report>")),
        report::ETemplateError);
}

TEST(RapportShow, PrintedOnlyWhenThePreviewSaysSo)
{
    QWidget owner;
    TReportTree tree;
    AddRoot(tree, QStringLiteral("A"));
    TRapport rapport(QStringLiteral("Liste des élèves"), std::move(tree), TreeLayout, &owner);

    // The preview records every document shown and its owner, and answers "not printed" until its
    // printed flag is changed.
    RecordingPreview preview(false);
    rapport.ShowReport();
    EXPECT_FALSE(rapport.Printed);
    ASSERT_EQ(preview.shown.size(), 1);
    // The preview takes the report's name as the document's title.
    EXPECT_EQ(preview.shown.at(0).title, QStringLiteral("Liste des élèves"));
    EXPECT_EQ(Texts(preview.shown.at(0)), QStringList{QStringLiteral("M:A/")});
    EXPECT_EQ(preview.owners.at(0), &owner);

    // Shown again: prepared afresh, not appended to the first pages.
    preview.printed = true;
    rapport.ShowReport();
    EXPECT_TRUE(rapport.Printed);
    // A single page the second time shows that ShowReport prepares afresh rather than adding to
    // the earlier pages.
    EXPECT_EQ(preview.shown.at(1).pages.size(), 1);
}

TEST(RapportShow, SeveralEnginesShowTheirPagesInOnePreview)
{
    // newpage makes every master row start a page, so roots A, B and C give three pages.
    const QByteArray pagePerRoot = R"(<report><page><band type="master" height="5" newpage="true">
        <text width="150" height="5">[NomRapport]:[NOM]</text></band></page></report>)";
    TReportTree first;
    AddRoot(first, QStringLiteral("A"));
    AddRoot(first, QStringLiteral("B"));
    TReportTree second;
    AddRoot(second, QStringLiteral("C"));
    TRapport one(QStringLiteral("Un"), 1, std::move(first), pagePerRoot);
    TRapport two(QStringLiteral("Deux"), 2, std::move(second), pagePerRoot);

    RecordingPreview preview(true);
    // The engines' pages are joined in order into one preview, titled after the first engine; a
    // null owner is accepted.
    ShowReports({&one, &two}, nullptr);
    ASSERT_EQ(preview.shown.size(), 1);
    const report::Document& shown = preview.shown.at(0);
    EXPECT_EQ(shown.title, QStringLiteral("Un"));
    EXPECT_EQ(shown.pages.size(), 3);
    EXPECT_EQ(Texts(shown),
        QStringList({QStringLiteral("Un:A"), QStringLiteral("Un:B"), QStringLiteral("Deux:C")}));
    // The preview's "printed" answer sets the flag on every engine shown.
    EXPECT_TRUE(one.Printed);
    EXPECT_TRUE(two.Printed);
}

TEST(RapportPictures, LogoAndPhotosComeFromTheCaller)
{
    const QByteArray layout = R"(<report><page><band type="master" height="30">
        <picture name="MyLogo" width="20" height="10"/>
        <picture name="MyPhoto" x="30" width="20" height="25"/>
        <text x="60" width="50" height="5">[NOM]</text></band></page></report>)";
    TReportTree tree;
    // Only A carries a PhotoID; B has none.
    AddRoot(tree, QStringLiteral("A")).Values.Add(QStringLiteral("PhotoID"), QStringLiteral("7"));
    AddRoot(tree, QStringLiteral("B"));
    TRapport rapport(QStringLiteral("Photos"), std::move(tree), layout);

    // Neither a logo nor a photo procedure: the pictures print nothing.
    EXPECT_TRUE(ImageSizes(rapport.Prepare()).isEmpty());

    rapport.Logo = QImage(40, 20, QImage::Format_RGB32);
    QStringList asked;
    // The callback records each id it is asked for and makes the photo's width equal to the id, so
    // the printed size shows which id answered. An empty id leaves the image null.
    rapport.OnPhoto = [&asked](const QString& id, QImage& picture) {
        asked.append(id);
        if (!id.isEmpty())
            picture = QImage(id.toInt(), 9, QImage::Format_RGB32);
    };
    // A prints the logo and a 7×9 photo. B prints only the logo, because its empty id produced no
    // image.
    EXPECT_EQ(ImageSizes(rapport.Prepare()), QList<QSize>({QSize(40, 20), QSize(7, 9), QSize(40, 20)}));
    // A variable answers for rows that have no photo id of their own.
    EXPECT_EQ(asked, QStringList({QStringLiteral("7"), QString()}));
    rapport.SetVariable(QStringLiteral("PhotoID"), QStringLiteral("5"));
    asked.clear();
    rapport.Prepare();
    // With the variable set, both rows ask for 5, A included over its own 7, just as a variable
    // won over CLASSE above.
    EXPECT_EQ(asked, QStringList({QStringLiteral("5"), QStringLiteral("5")}));
}

}  // namespace RapportTestFile
