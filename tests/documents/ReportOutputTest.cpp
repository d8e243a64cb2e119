// The output list of a user report (what is printed and exported), its
// group rows, and the grid's model.
#include "documents/ReportOutput.h"

#include "documents/ReportTableModel.h"
#include "model/ReportTable.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ReportOutputTestFile {

using namespace Qt::StringLiterals;

namespace {

// Five pupils of two classes; the fixed columns as the table fills them.
class ReportOutputTest : public ::testing::Test {
protected:
    // Field indices are looked up by the captions the report table gives its fixed columns, then
    // five rows are appended in insertion order.
    void SetUp() override
    {
        // These indices are used as positions in each row's value list and as the fields shown,
        // sorted and filtered below.
        numero = table.FieldByName(u"N°"_s);
        nom = table.FieldByName(u"Nom élève"_s);
        classe = table.FieldByName(u"Classe"_s);
        gsm = table.FieldByName(u"GSM élève"_s);
        caseField = table.FieldByName(u"Case"_s);
        // The second name mixes an apostrophe, an ampersand and angle brackets so the tests can
        // check that cells carry them unchanged. The GSM values cover a set value, a null string
        // and a single blank.
        add(u"Zimmer"_s, u"1A"_s, u"0470"_s);
        add(u"O'Brien & <Fils>"_s, u"2B"_s, QString());
        add(u"Élodie"_s, u"1A"_s, u" "_s);
        add(u"dubois"_s, u"2B"_s, u"0471"_s);
        add(u"Dupont"_s, u"1A"_s, QString());
    }

    // Builds a row of exactly FieldCount values; fields not set here stay as null QVariants.
    void add(const QString& n, const QString& c, const QString& g)
    {
        QVariantList values(TReportTable::FieldCount);
        // The number cell is stored as one blank; the tests expect the output to write the row
        // numbers itself wherever the column is titled "N°".
        values[numero] = u" "_s;
        values[nom] = n;
        values[classe] = c;
        values[gsm] = g;
        // The Case field is given a visible text so that the grid model test can show it is left
        // empty on display.
        values[caseField] = u" °"_s;
        table.AppendRow(values);
    }

    // Shows the fields as columns in that order.
    void show(const QList<int>& fields)
    {
        // Making each field visible and then moving it last lays out the columns left to right in
        // the order of the list.
        for (int field : fields) {
            table.Field(field).Visible = true;
            table.MoveFieldLast(field);
        }
    }

    TReportTable table;
    int numero = -1;
    int nom = -1;
    int classe = -1;
    int gsm = -1;
    int caseField = -1;
};

// Checks that captions and widths follow the visible columns and that rows are numbered after the
// filter and sort are applied.
TEST_F(ReportOutputTest, CaptionsWidthsAndNumberedRowsInTheCurrentOrder)
{
    // Only the number, name and GSM columns are shown, in that order.
    show({numero, nom, gsm});
    table.Field(nom).DisplayLabel = u"Élève"_s;
    table.Field(gsm).DisplayWidth = 10;
    table.SetSortFields({nom});
    // The filter keeps the three 1A pupils. Sorting them by name gives Dupont, Élodie, Zimmer, so
    // the accented É is expected to sort between D and Z.
    table.SetFilter({{classe, TReportOperator::Equal, {u"1A"_s}}});
    const TReportOutput output = TReportOutput::Build(table, {});
    EXPECT_EQ(output.Captions, (QStringList{u"N°"_s, u"Élève"_s, u"GSM élève"_s}));
    // Widths are DisplayWidth times 7: the number column's 4 gives 28, the name's 20 gives 140,
    // and the GSM width of 10 set above gives 70.
    EXPECT_EQ(output.Widths, (QList<int>{4 * 7, 20 * 7, 10 * 7}));
    // Numbered after filtering and sorting; blank cells as one blank.
    EXPECT_EQ(output.Rows,
        (QList<QStringList>{
            {u"1"_s, u"Dupont"_s, u" "_s}, {u"2"_s, u"Élodie"_s, u" "_s}, {u"3"_s, u"Zimmer"_s, u"0470"_s}}));
    // No grouping option is passed to Build, so no group rows are expected and every row is a data
    // row.
    EXPECT_TRUE(output.GroupRows.isEmpty());
    EXPECT_EQ(output.DataRowCount(), 3);
}

// Checks that the row number goes to whichever column carries the caption "N°", whatever its place
// or field.
TEST_F(ReportOutputTest, TheNumberGoesToTheColumnTitledNumber)
{
    show({nom, numero, caseField});
    const TReportOutput numbered = TReportOutput::Build(table, {});
    // No sort is set, so row 1 is the second pupil inserted; its number 2 lands in the middle
    // column, where the number field sits.
    EXPECT_EQ(numbered.Rows.at(1), (QStringList{u"O'Brien & <Fils>"_s, u"2"_s, u" °"_s}));
    // Retitled, its blank cells print as blanks; another column titled
    // "N°" in first place numbers the rows.
    table.Field(numero).DisplayLabel = u"Remarque"_s;
    // Now the name field carries the caption "N°", and the number field is titled "Remarque".
    table.Field(nom).DisplayLabel = u"N°"_s;
    const TReportOutput retitled = TReportOutput::Build(table, {});
    // The name column now shows the number 2, and the retitled number column shows its stored
    // single blank.
    EXPECT_EQ(retitled.Rows.at(1), (QStringList{u"2"_s, u" "_s, u" °"_s}));
}

// Runs the four combinations of the totals and one-group-per-page options over the same sorted
// rows.
TEST_F(ReportOutputTest, GroupRowsForEachCheckBoxCombination)
{
    show({numero, nom, classe});
    // Sorting by class then name puts the three 1A rows before the two 2B rows. Within 2B,
    // "dubois" comes before "O'Brien", so case is expected not to count.
    table.SetSortFields({classe, nom});
    const QList<QStringList> data{{u"1"_s, u"Dupont"_s, u"1A"_s}, {u"2"_s, u"Élodie"_s, u"1A"_s},
        {u"3"_s, u"Zimmer"_s, u"1A"_s}, {u"4"_s, u"dubois"_s, u"2B"_s},
        {u"5"_s, u"O'Brien & <Fils>"_s, u"2B"_s}};
    // A group row is blank in every column but the last, which carries the group label.
    const auto group = [](const QString& label) { return QStringList{u" "_s, u" "_s, label}; };
    // Each case gives a trace name, the two option flags and the full list of rows expected.
    const struct {
        const char* name;
        bool total;
        bool parPage;
        QList<QStringList> rows;
    } cases[] = {
        {"none", false, false, data},
        {"totals", true, false,
            {data[0], data[1], data[2], group(u"Total : 3"_s), data[3], data[4], group(u"Total : 2"_s)}},
        {"one group per page", false, true,
            {data[0], data[1], data[2], group(u"`"_s), data[3], data[4], group(u"`"_s)}},
        {"both", true, true,
            {data[0], data[1], data[2], group(u"`Total : 3"_s), data[3], data[4], group(u"`Total : 2"_s)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are the grouping field, then the totals flag, then the one-group-per-page
        // flag.
        const TReportOutput output = TReportOutput::Build(table, {classe, c.total, c.parPage});
        EXPECT_EQ(output.Rows, c.rows);
        EXPECT_EQ(output.DataRowCount(), 5);
        // Every row beyond the five data rows must be listed in GroupRows, so none or two per
        // case.
        EXPECT_EQ(output.GroupRows.size(), c.rows.size() - 5);
    }
}

// Checks that the group label goes to the last column whatever the grouping column's place or
// caption, and that an unshown grouping field or an empty filter result gives no group rows.
TEST_F(ReportOutputTest, TheGroupIsFoundByItsFieldWhateverItsTitleOrPlace)
{
    // First column, retitled: the label still goes to the last column.
    show({classe, nom});
    table.Field(classe).DisplayLabel = u"Section"_s;
    table.SetSortFields({classe});
    TReportOutput output = TReportOutput::Build(table, {classe, true, false});
    // Indices 3 and 6: the 1A rows fill 0 to 2, its total comes at 3, the 2B rows fill 4 and 5,
    // and its total comes at 6.
    EXPECT_EQ(output.GroupRows, (QList<int>{3, 6}));
    EXPECT_EQ(output.Rows.at(3), (QStringList{u" "_s, u"Total : 3"_s}));

    // A single column: the label in it.
    table.Field(nom).Visible = false;
    // With only the class column left, the label replaces the single cell of the group row.
    output = TReportOutput::Build(table, {classe, true, false});
    EXPECT_EQ(output.Rows.at(6), QStringList{u"Total : 2"_s});

    // A grouping field that is not a column makes no group rows.
    output = TReportOutput::Build(table, {nom, true, true});
    // The name field is hidden at this point, so grouping by it is expected to add nothing, not
    // even with both flags on.
    EXPECT_TRUE(output.GroupRows.isEmpty());
    EXPECT_EQ(output.Rows.size(), 5);

    // Nothing left after filtering: no rows at all.
    table.SetFilter({{classe, TReportOperator::Equal, {u"9Z"_s}}});
    // The filter on an unknown class leaves no data, so Build must produce no group rows either.
    output = TReportOutput::Build(table, {classe, true, false});
    EXPECT_TRUE(output.Rows.isEmpty());
}

// Checks the columns, header, widths and items that FillListView puts into a QTreeWidget.
TEST_F(ReportOutputTest, TheListViewTheEngineReads)
{
    show({numero, nom});
    const TReportOutput output = TReportOutput::Build(table, {});
    QTreeWidget view;
    // A stale item is added first; five items after filling shows the view is emptied before the
    // rows go in.
    new QTreeWidgetItem(&view, QStringList{u"ancienne ligne"_s});
    output.FillListView(view);
    ASSERT_EQ(view.columnCount(), 2);
    EXPECT_EQ(view.headerItem()->text(1), u"Nom élève"_s);
    // 140 is the name column's default width of 20 times 7.
    EXPECT_EQ(view.columnWidth(1), 140);
    ASSERT_EQ(view.topLevelItemCount(), 5);
    EXPECT_EQ(view.topLevelItem(1)->text(0), u"2"_s);
    EXPECT_EQ(view.topLevelItem(1)->text(1), u"O'Brien & <Fils>"_s);
}

// Checks the table model behind the grid: which columns it maps to fields, how it numbers rows,
// and how it follows sort, filter and visibility changes after Refresh.
TEST_F(ReportOutputTest, TheGridModelNumbersTheRowsAndLeavesTheSquareEmpty)
{
    show({nom, numero, caseField});
    TReportTableModel model(table);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Nom élève"_s);
    // The number column is recognised in second place, and the Case column in third.
    EXPECT_TRUE(model.IsNumberColumn(1));
    EXPECT_TRUE(model.IsCaseColumn(2));
    EXPECT_EQ(model.FieldOfColumn(0), nom);
    // FieldOfColumn and ColumnOfField are expected to translate column positions to field indices
    // and back.
    EXPECT_EQ(model.ColumnOfField(caseField), 2);
    table.SetSortFields({nom});
    model.Refresh();
    // The name sort takes effect only after Refresh. "dubois" comes first because case is not
    // expected to count and "dub" precedes "Dup".
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"dubois"_s);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"1"_s);
    EXPECT_EQ(model.data(model.index(4, 1)).toString(), u"5"_s);
    // The Case column is expected to show nothing even though every row stores a text in it.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QString());
    table.SetFilter({{nom, TReportOperator::Equal, {u"Zimmer"_s}}});
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 1);
    // The one row left after the filter is numbered 1, so numbering counts displayed rows rather
    // than stored ones.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"1"_s) << "renumbered after filtering";
    table.Field(nom).Visible = false;
    model.Refresh();
    // Hiding the name field removes its column once the model is refreshed.
    EXPECT_EQ(model.columnCount(), 2);
}

}  // namespace

}  // namespace ReportOutputTestFile
