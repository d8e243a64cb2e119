// The filters of a report design: their stored values, their expression
// text and the typed conditions the rows are filtered by.
#include "model/ReportConditions.h"

#include "TestDatabase.h"
#include "model/CodesDocuments.h"

#include <gtest/gtest.h>

namespace ReportConditionsTestFile {

using namespace Qt::StringLiterals;

namespace {

TEST(ReportConditionValues, ACommaInsideAValueKeepsItWhole)
{
    // Each case is checked both ways: joining the values must give the stored text, and splitting
    // that text must give the values back. Example: "Dupont, fils" holds a comma, so it is wrapped
    // in quotes. A value that starts with a quote, as in the fourth case, is wrapped and its
    // quotes are doubled. A value with quotes only inside and no comma, as in the fifth case, is
    // stored as is.
    const struct {
        QStringList values;
        QString stored;
    } cases[] = {
        {{u"1A"_s}, u"1A"_s},
        {{u"1A"_s, u"2B"_s}, u"1A,2B"_s},
        {{u"Dupont, fils"_s, u"Martin"_s}, u"\"Dupont, fils\",Martin"_s},
        {{u"\"Zozo\""_s, u"O'Brien"_s}, u"\"\"\"Zozo\"\"\",O'Brien"_s},
        {{u"dit \"Zozo\""_s}, u"dit \"Zozo\""_s},
        {{u"Élodie"_s, u"é, à"_s}, u"Élodie,\"é, à\""_s},
    };
    for (const auto& c : cases) {
        // The trace names the stored text, so a failure says which case broke.
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(JoinConditionValues(c.values), c.stored);
        EXPECT_EQ(SplitConditionValues(c.stored), c.values);
    }
    // Plain lists still read as before: values trimmed, empty ones dropped.
    EXPECT_EQ(SplitConditionValues(u" a , b ,,c, "_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // A quote that does not close a value is part of it.
    EXPECT_EQ(SplitConditionValues(u"\"a,b"_s), (QStringList{u"\"a"_s, u"b"_s}));
    // A quote followed by more text before the comma does not end a quoted value, so "\"a\"x"
    // stays one value, quotes included.
    EXPECT_EQ(SplitConditionValues(u"\"a\"x,b"_s), (QStringList{u"\"a\"x"_s, u"b"_s}));
    // A null string splits to an empty list, not to one empty value.
    EXPECT_TRUE(SplitConditionValues(QString()).isEmpty());

    // Only "in" stores several values; any other operator its first, as is.
    EXPECT_EQ(ConditionText(u"in"_s, {u"a,b"_s, u"c"_s}), u"\"a,b\",c"_s);
    // With "=" only the first checked value is stored, unchanged: its comma is not quoted and the
    // second value is dropped.
    EXPECT_EQ(ConditionText(u"="_s, {u"a,b"_s, u"c"_s}), u"a,b"_s);
    // Reading back under "=" takes the whole text as one value, so a comma is no separator there.
    EXPECT_EQ(ConditionValues(u"="_s, u"a,b"_s), QStringList{u"a,b"_s});
    // Under "in" the quoted text splits back into the two values ConditionText wrote.
    EXPECT_EQ(ConditionValues(u"in"_s, u"\"a,b\",c"_s), (QStringList{u"a,b"_s, u"c"_s}));
}

// A field of the catalogue as the page holds it.
struct Field {
    // Only the id and the label are set; the tests write the operators and conditions themselves.
    explicit Field(int id, const QString& label)
    {
        code.Id = id;
        // The label is what the expressions name the field by, in brackets, as in "[Nom élève]".
        code.LibelleChamps = label;
    }
    TCodeDocument code;
};

// Fixture without a database: four rows appended by hand, with only the name, class and year set.
class ReportConditionRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fields are found by catalogue code id, the same ids as the Field members below: 17 name,
        // 92 class, 11 year.
        const int nomField = table.FieldByCode(17);
        const int classeField = table.FieldByCode(92);
        const int anneeField = table.FieldByCode(11);
        const struct {
            const char16_t* nom;
            const char16_t* classe;
            // The year is stored as an int, so it compares as a number: "> 2" keeps only Zoé,
            // whose year is 10.
            int annee;
        } rows[] = {
            {u"O'Brien", u"1A", 1},
            {u"Dupont, fils", u"1A", 1},
            {u"Élodie", u"2B", 2},
            {u"Zoé", u"2B", 10},
        };
        for (const auto& r : rows) {
            // Each row holds FieldCount values; those not set stay null.
            QVariantList values(TReportTable::FieldCount);
            values[nomField] = QString::fromUtf16(r.nom);
            values[classeField] = QString::fromUtf16(r.classe);
            values[anneeField] = r.annee;
            table.AppendRow(values);
        }
    }

    // Names of the rows as shown, that is filtered, in the table's order.
    QStringList noms() const
    {
        QStringList result;
        for (int row = 0; row < table.RowCount(); ++row)
            result.append(table.Text(row, table.FieldByCode(17)));
        return result;
    }

    TReportTable table;
    Field nom{17, u"Nom élève"_s};
    Field classe{92, u"Classe"_s};
    Field annee{11, u"Année"_s};
};

// Each case sets one field's operator and checked values. The conditions built from the design
// then filter the table and write the expression into that field's Filtre1, and FilterText joins
// those expressions.
TEST_F(ReportConditionRows, OperatorAndCheckedValuesGiveTheExpressionAndTheRows)
{
    const struct {
        Field* field;
        QString op;
        QStringList checked;
        QString expression;
        QStringList rows;
    } cases[] = {
        {&nom, u"="_s, {u"O'Brien"_s}, u"[Nom élève] = 'O''Brien'"_s, {u"O'Brien"_s}},
        {&nom, u"<>"_s, {u"O'Brien"_s}, u"[Nom élève] <> 'O''Brien'"_s,
            {u"Dupont, fils"_s, u"Élodie"_s, u"Zoé"_s}},
        {&nom, u"="_s, {u"Dupont, fils"_s}, u"[Nom élève] = 'Dupont, fils'"_s, {u"Dupont, fils"_s}},
        {&nom, u"<"_s, {u"Élodie"_s}, u"[Nom élève] < 'Élodie'"_s, {u"Dupont, fils"_s}},
        {&nom, u">="_s, {u"Élodie"_s}, u"[Nom élève] >= 'Élodie'"_s, {u"O'Brien"_s, u"Élodie"_s, u"Zoé"_s}},
        {&nom, u"in"_s, {u"Dupont, fils"_s, u"Zoé"_s},
            u"([Nom élève] = 'Dupont, fils' OR [Nom élève] = 'Zoé')"_s, {u"Dupont, fils"_s, u"Zoé"_s}},
        {&classe, u"in"_s, {u"2B"_s}, u"([Classe] = '2B')"_s, {u"Élodie"_s, u"Zoé"_s}},
        {&annee, u">"_s, {u"2"_s}, u"[Année] > '2'"_s, {u"Zoé"_s}},
        {&annee, u"<="_s, {u"2"_s}, u"[Année] <= '2'"_s, {u"O'Brien"_s, u"Dupont, fils"_s, u"Élodie"_s}},
    };
    // The fields are shared by all cases, so every first operator and condition is cleared before
    // each case; otherwise an earlier case would keep filtering.
    QList<TCodeDocument*> codes{&nom.code, &classe.code, &annee.code};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        for (TCodeDocument* code : codes) {
            code->Operateur1.clear();
            code->Condition1.clear();
        }
        c.field->code.Operateur1 = c.op;
        // ConditionText stores the checked values as the design keeps them, quoted and joined for
        // "in".
        c.field->code.Condition1 = ConditionText(c.op, c.checked);
        table.SetFilter(ConditionsFromDesign(table, codes));
        // Each value is put in single quotes, with an inner single quote doubled, as in
        // 'O''Brien'. "in" becomes a parenthesised OR of equalities.
        EXPECT_EQ(c.field->code.Filtre1, c.expression);
        EXPECT_EQ(FilterText(codes), c.expression);
        // Text "<" and ">=" follow French order: "Élodie" falls after "Dupont, fils" and before
        // "O'Brien" and "Zoé". The year, though quoted as '2' in the text, still compares as a
        // number.
        EXPECT_EQ(noms(), c.rows);
    }
}

// The year has two filters; the second goes to Filtre2. All conditions are joined with AND, each
// field's second filter right after its first.
TEST_F(ReportConditionRows, TheSecondFilterJoinsTheFirstOfItsField)
{
    QList<TCodeDocument*> codes{&nom.code, &annee.code};
    annee.code.Operateur1 = u">="_s;
    annee.code.Condition1 = u"1"_s;
    annee.code.Operateur2 = u"<"_s;
    annee.code.Condition2 = u"10"_s;
    nom.code.Operateur1 = u"<>"_s;
    nom.code.Condition1 = u"Élodie"_s;
    table.SetFilter(ConditionsFromDesign(table, codes));
    EXPECT_EQ(annee.code.Filtre2, u"[Année] < '10'"_s);
    EXPECT_EQ(FilterText(codes), u"[Nom élève] <> 'Élodie' AND [Année] >= '1' AND [Année] < '10'"_s);
    EXPECT_EQ(noms(), (QStringList{u"O'Brien"_s, u"Dupont, fils"_s}));

    // A second filter without a first one is not used.
    annee.code.Operateur1.clear();
    // Operateur2 and Condition2 are still set. Without a first filter, ConditionsFromDesign leaves
    // Filtre2 empty and the year no longer filters, so Zoé, year 10, returns.
    annee.code.Condition1.clear();
    table.SetFilter(ConditionsFromDesign(table, codes));
    EXPECT_TRUE(annee.code.Filtre2.isEmpty());
    EXPECT_EQ(noms(), (QStringList{u"O'Brien"_s, u"Dupont, fils"_s, u"Zoé"_s}));
}

// ConditionsFromExpressions builds conditions from the stored operators and values. As shown
// below, a field whose expression is empty does not filter.
TEST_F(ReportConditionRows, RebuildingFromTheExpressionsUsesTheStoredOperatorsAndValues)
{
    QList<TCodeDocument*> codes{&nom.code, &classe.code, &annee.code};
    classe.code.Operateur1 = u"="_s;
    classe.code.Condition1 = u"2B"_s;
    annee.code.Operateur1 = u"<"_s;
    annee.code.Condition1 = u"10"_s;
    // Called only to write the Filtre1 expressions; its conditions are not applied.
    ConditionsFromDesign(table, codes);
    // The expression of the year cleared, its values kept: only the class
    // filters.
    annee.code.Filtre1.clear();
    table.SetFilter(ConditionsFromExpressions(table, codes));
    EXPECT_EQ(noms(), (QStringList{u"Élodie"_s, u"Zoé"_s}));

    // A stored operator outside the list filters nothing and makes no text.
    nom.code.Operateur1 = u"like"_s;
    // "like" is not an operator of the list, so the name adds neither text nor condition. Class 2B
    // and year < 10 still hold, which leaves Élodie.
    nom.code.Condition1 = u"Z%"_s;
    table.SetFilter(ConditionsFromDesign(table, codes));
    EXPECT_TRUE(nom.code.Filtre1.isEmpty());
    EXPECT_EQ(noms(), (QStringList{u"Élodie"_s}));
    // A blank value is no filter.
    classe.code.Condition1 = u"  "_s;
    // A value of blanks counts as no value, like a cleared one. With no field filtering, all four
    // rows show.
    annee.code.Condition1.clear();
    table.SetFilter(ConditionsFromDesign(table, codes));
    EXPECT_TRUE(FilterText(codes).isEmpty());
    EXPECT_EQ(table.RowCount(), 4);
}

// Fixture on the school database; the parameterised test is instantiated below with
// ORVO_INSTANTIATE_BACKENDS.
class ReportSortFieldsTest : public SchoolDatabaseTest { };

// The group field sorts first, then the selected codes in the order they were selected.
// Unselecting a code or clearing the group drops it from the sort fields.
TEST_P(ReportSortFieldsTest, TheGroupFirstThenTheKeys)
{
    TCodesDocuments catalogue(dataModule(), 2);
    TReportTable table(&catalogue);
    TCodeDocument* nom = catalogue.FindById(17);
    TCodeDocument* classe = catalogue.FindById(92);
    TCodeDocument* naissance = catalogue.FindById(39);
    catalogue.SelectCode(nom);
    catalogue.SelectCode(naissance);
    catalogue.SetGroup(classe);
    EXPECT_EQ(SortFieldsOf(table, catalogue),
        (QList<int>{table.FieldByCode(92), table.FieldByCode(17), table.FieldByCode(39)}));
    catalogue.UnselectCode(nom);
    catalogue.ClearGroup();
    EXPECT_EQ(SortFieldsOf(table, catalogue), QList<int>{table.FieldByCode(39)});
    catalogue.ClearSelection();
}

ORVO_INSTANTIATE_BACKENDS(ReportSortFieldsTest);

}  // namespace

}  // namespace ReportConditionsTestFile
