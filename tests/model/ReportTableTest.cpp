// The result table of the user reports: filled from a school year, its
// typed filters and its French sort.
#include "model/ReportTable.h"

#include "ReportFixture.h"
#include "ScopedLanguage.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "model/CodesDocuments.h"
#include "model/Ecole.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <gtest/gtest.h>

namespace ReportTableTestFile {

using namespace Qt::StringLiterals;

namespace {

// Builds the report data in the school database. It then creates the class, grid, type and country
// lists the fill reads, and the school of the fixture's year, linked to the class and grid lists.
class ReportTableFillTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // When the base fixture skipped the test or failed fatally, there is no database to build
        // on, so setup stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        ReportFixture::Build(dataModule().Database());
        metaClasses = std::make_unique<TMetaClasses>(dataModule());
        grilles = std::make_unique<TGrilles>(dataModule());
        types = std::make_unique<TTypesLibrarie>(dataModule());
        pays = std::make_unique<TAllPays>(dataModule());
        catalogue = std::make_unique<TCodesDocuments>(dataModule(), 2);
        ecole = std::make_unique<TEcole>(dataModule(), ReportFixture::Year);
        // The school reads classes and grids through these pointers, so they must be set before
        // any fill.
        ecole->MetaClasses = metaClasses.get();
        ecole->Grilles = grilles.get();
        sources = {metaClasses.get(), grilles.get(), types.get(), pays.get()};
    }

    void TearDown() override
    {
        // The school is destroyed first, while the lists it points at still exist, rather than
        // later with the other members.
        ecole.reset();
        SchoolDatabaseTest::TearDown();
    }

    std::unique_ptr<TMetaClasses> metaClasses;
    std::unique_ptr<TGrilles> grilles;
    std::unique_ptr<TTypesLibrarie> types;
    std::unique_ptr<TAllPays> pays;
    std::unique_ptr<TCodesDocuments> catalogue;
    std::unique_ptr<TEcole> ecole;
    TReportSources sources;
};

// Returns the first shown row, in filtered and sorted order, whose name is nom, or -1 when none
// matches.
int RowOf(const TReportTable& table, const QString& nom)
{
    const int field = table.FieldByName(u"Nom élève"_s);
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.Text(row, field) == nom)
            return row;
    }
    return -1;
}

// Fill calls the callback once per class with its index and the class count; two classes give (0,
// 2) and then (1, 2).
TEST_P(ReportTableFillTest, OneRowPerPupilWhoHasNotLeftClassByClass)
{
    TReportTable table(catalogue.get());
    QList<QPair<int, int>> progress;
    table.Fill(*ecole, sources, [&](int index, int count) { progress.append({index, count}); });

    const int nom = table.FieldByName(u"Nom élève"_s);
    QStringList noms;
    for (int row = 0; row < table.RowCount(); ++row)
        noms.append(table.Text(row, nom));
    // By class, then by name in French order; Martin left.
    EXPECT_EQ(noms, (QStringList{u"Dupont"_s, u"O'Brien & <Fils>"_s, u"dubois"_s, u"Étienne"_s}));
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{0, 2}, {1, 2}}));
    // Every field hidden at first, named by the catalogue.
    EXPECT_TRUE(table.VisibleFields().isEmpty());
    // ASSERT_NE stops the test at a field whose code the catalogue lacks, before that code is
    // dereferenced.
    for (int field = 0; field < TReportTable::FieldCount; ++field) {
        const TCodeDocument* code = catalogue->FindById(table.Field(field).CodeId);
        ASSERT_NE(code, nullptr) << field;
        EXPECT_EQ(table.Field(field).Name, code->LibelleChamps);
        EXPECT_EQ(table.Field(field).DisplayLabel, code->LibelleChamps);
    }
}

// Each case finds a pupil's row and a field by its label and compares the cell's text. An empty
// text marks what that pupil has no data for. The fixed columns hold the same texts for any pupil.
TEST_P(ReportTableFillTest, FieldsOfChosenPupils)
{
    TReportTable table(catalogue.get());
    table.Fill(*ecole, sources);
    const struct {
        const char16_t* pupil;
        const char16_t* field;
        const char16_t* text;
    } cases[] = {
        // Found in the class table and the grids.
        {u"O'Brien & <Fils>", u"Année", u"1"},
        {u"O'Brien & <Fils>", u"Type d'enseignement", u"AU"},
        {u"O'Brien & <Fils>", u"Description Grille", u"Générale « latine »"},
        {u"O'Brien & <Fils>", u"Classe", u"1A"},
        {u"O'Brien & <Fils>", u"Grille", u"GEN"},
        {u"O'Brien & <Fils>", u"Choix Philosophique", u"K"},
        {u"O'Brien & <Fils>", u"Date d'inscription", u"01/09/2026"},
        {u"O'Brien & <Fils>", u"Date Naissance", u"15/05/2014"},
        {u"O'Brien & <Fils>", u"Langue géographie", u"Deutsch"},
        {u"O'Brien & <Fils>", u"Langue histoire", u""},
        {u"O'Brien & <Fils>", u"Section langue", u"bilingual"},
        {u"O'Brien & <Fils>", u"Pas d'image", u"oui"},
        {u"O'Brien & <Fils>", u"Pas de transmission", u"non"},
        {u"O'Brien & <Fils>", u"N° compte bancaire", u"BE68 5390 0754 7034"},
        {u"O'Brien & <Fils>", u"Prénom élève", u"Zoé"},
        {u"O'Brien & <Fils>", u"Sexe", u"W"},
        {u"O'Brien & <Fils>", u"Matricule", u"CTI-61"},
        {u"O'Brien & <Fils>", u"Registre National", u"14.05.15-123.45"},
        {u"O'Brien & <Fils>", u"Nationnalité", u"BE"},
        {u"O'Brien & <Fils>", u"Lieu Naissance", u"Liège"},
        {u"O'Brien & <Fils>", u"Notes", u"Dit \"Zozo\", allergique"},
        // The first guardian (address type 0), and no second or third.
        {u"O'Brien & <Fils>", u"Titre1", u"Madame l'Échevine"},
        {u"O'Brien & <Fils>", u"Nom1", u"O'Brien"},
        {u"O'Brien & <Fils>", u"Prénom1", u"Prénom 0"},
        {u"O'Brien & <Fils>", u"Qualité1", u"Tutrice légale"},
        {u"O'Brien & <Fils>", u"Adresse1", u"Rue de l'Église 12b"},
        {u"O'Brien & <Fils>", u"CP1", u"4800"},
        {u"O'Brien & <Fils>", u"Localité1", u"Verviers"},
        {u"O'Brien & <Fils>", u"Téléphone domicile1", u"087 11 11 10"},
        {u"O'Brien & <Fils>", u"Téléphone bureau1", u"087 22 22 20"},
        {u"O'Brien & <Fils>", u"GSM1", u"0470 00 00 00"},
        {u"O'Brien & <Fils>", u"Email1", u"tuteur0@exemple.be"},
        {u"O'Brien & <Fils>", u"Pays1", u"Zélande"},
        {u"O'Brien & <Fils>", u"Nom2", u""},
        {u"O'Brien & <Fils>", u"Nom3", u""},
        // Second and third guardians by their types, no first one.
        {u"Dupont", u"Nom1", u""},
        {u"Dupont", u"Titre1", u""},
        {u"Dupont", u"Nom2", u"Dupont père"},
        {u"Dupont", u"Adresse2", u"Avenue des Thermes 12b"},
        {u"Dupont", u"Pays2", u"Zélande"},
        {u"Dupont", u"Nom3", u"Grand-mère"},
        {u"Dupont", u"Téléphone domicile3", u"087 11 11 12"},
        {u"Dupont", u"Pas d'image", u"non"},
        // A class missing from the class table and the grids.
        {u"Étienne", u"Année", u""},
        {u"Étienne", u"Type d'enseignement", u""},
        {u"Étienne", u"Description Grille", u""},
        {u"Étienne", u"Classe", u"2B"},
        {u"Étienne", u"Grille", u"SCI"},
        {u"Étienne", u"Nom1", u""},
        {u"dubois", u"Date Naissance", u""},
        // The fixed columns.
        {u"dubois", u"N°", u" "},
        {u"dubois", u"1", u""},
        {u"dubois", u"2", u" "},
        {u"dubois", u"10", u" "},
        {u"dubois", u"Case", u" °"},
    };
    for (const auto& c : cases) {
        const QString pupil = QString::fromUtf16(c.pupil);
        const QString label = QString::fromUtf16(c.field);
        SCOPED_TRACE((pupil + u" / "_s + label).toStdString());
        const int row = RowOf(table, pupil);
        const int field = table.FieldByName(label);
        // ASSERT stops the test when the pupil or the label is not found, so Text is never reached
        // with -1.
        ASSERT_GE(row, 0);
        ASSERT_GE(field, 0);
        EXPECT_EQ(table.Text(row, field), QString::fromUtf16(c.text));
    }
    // Typed values: an integer, a date, nothing where the class is unknown.
    EXPECT_EQ(table.Value(RowOf(table, u"Dupont"_s), table.FieldByName(u"Année"_s)), QVariant(1));
    EXPECT_EQ(table.Value(RowOf(table, u"Dupont"_s), table.FieldByName(u"Date Naissance"_s)),
        QVariant(QDate(2013, 12, 2)));
    EXPECT_TRUE(table.Value(RowOf(table, u"Étienne"_s), table.FieldByName(u"Année"_s)).isNull());
}

// The counter records every statement run during the fill. There are at most two, and exactly one
// reads the addresses, however many pupils there are.
TEST_P(ReportTableFillTest, StatementsDoNotGrowWithThePupils)
{
    TReportTable table(catalogue.get());
    StatementCounter counter(dataModule().Database());
    table.Fill(*ecole, sources);
    // The studies of the year and the addresses of every pupil, at once.
    EXPECT_LE(counter.statements(), 2) << counter.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter.statementsWith(u"ADRESSE"_s), 1);
}

// The callback throws at the first class, after that class's rows were added, and Fill lets the
// error out. SourceRowCount counts the rows held; RowCount counts those shown.
TEST_P(ReportTableFillTest, AFailureKeepsTheRowsSoFar)
{
    TReportTable table(catalogue.get());
    EXPECT_THROW(table.Fill(*ecole, sources,
                     [](int index, int) {
                         if (index == 0)
                             throw EOrvoError(u"interrompu"_s);
                     }),
        EOrvoError);
    // The first class is in, and shown.
    EXPECT_EQ(table.SourceRowCount(), 2);
    EXPECT_EQ(table.RowCount(), 2);
}

// Instantiates the parameterised fill tests above.
ORVO_INSTANTIATE_BACKENDS(ReportTableFillTest);

// --- Without a database: rows appended by hand. ---

class ReportTableRows : public ::testing::Test {
protected:
    // Fields are found by label. The five rows set only year, birth date, name, first name and
    // class; dubois has neither year nor date.
    void SetUp() override
    {
        annee = table.FieldByName(u"Année"_s);
        naissance = table.FieldByName(u"Date Naissance"_s);
        nom = table.FieldByName(u"Nom élève"_s);
        prenom = table.FieldByName(u"Prénom élève"_s);
        classe = table.FieldByName(u"Classe"_s);
        add(9, QDate(2012, 3, 1), u"Zimmer"_s, u"Léa"_s, u"1A"_s);
        add(10, QDate(2011, 12, 31), u"Étienne"_s, u"Marc"_s, u"1B"_s);
        add({}, {}, u"dubois"_s, u"anne"_s, u"1A"_s);
        add(2, QDate(2013, 1, 15), u"Dupont"_s, u"Éva"_s, u"1B"_s);
        add(10, QDate(2012, 3, 1), u"de Smet"_s, u"Paul"_s, u"1A"_s);
    }

    // Fills a row of FieldCount nulls at the indices found in SetUp, so it must run after those
    // lookups.
    void add(const QVariant& a, const QVariant& d, const QString& n, const QString& p, const QString& c)
    {
        QVariantList values(TReportTable::FieldCount);
        values[annee] = a;
        values[naissance] = d;
        values[nom] = n;
        values[prenom] = p;
        values[classe] = c;
        table.AppendRow(values);
    }

    QStringList noms() const
    {
        QStringList result;
        for (int row = 0; row < table.RowCount(); ++row)
            result.append(table.Text(row, nom));
        return result;
    }

    TReportTable table;
    // -1 until SetUp looks the field up.
    int annee = -1;
    int naissance = -1;
    int nom = -1;
    int prenom = -1;
    int classe = -1;
};

// SetFilter replaces all conditions, and the kept rows stay in the table's order. "<> 10" keeps
// dubois, whose empty year is not 10. " dubois " is trimmed, yet "=" stays case-exact, so "Dubois"
// matches nothing. In French order "E" falls after dubois, Dupont and de Smet and before Étienne.
// "dix" does not read as an integer, so it is compared as text and matches no year.
TEST_F(ReportTableRows, FiltersCompareByTheFieldsType)
{
    using O = TReportOperator;
    const struct {
        const char* name;
        QList<TReportCondition> conditions;
        QStringList expected;
    } cases[] = {
        // Integers as numbers: 10 is above 9, not below it as a text.
        {"integer >", {{annee, O::Greater, {u"9"_s}}}, {u"Étienne"_s, u"de Smet"_s}},
        {"integer <=", {{annee, O::LessOrEqual, {u"9"_s}}}, {u"Zimmer"_s, u"Dupont"_s}},
        {"integer <> keeps nothing", {{annee, O::NotEqual, {u"10"_s}}},
            {u"Zimmer"_s, u"dubois"_s, u"Dupont"_s}},
        // Dates as dates, written dd/mm/yyyy.
        {"date <", {{naissance, O::Less, {u"01/03/2012"_s}}}, {u"Étienne"_s}},
        {"date >=", {{naissance, O::GreaterOrEqual, {u"01/03/2012"_s}}},
            {u"Zimmer"_s, u"Dupont"_s, u"de Smet"_s}},
        {"date =", {{naissance, O::Equal, {u"15/01/2013"_s}}}, {u"Dupont"_s}},
        // Texts: exact for "=", French order for "<" and ">".
        {"text = exact", {{nom, O::Equal, {u"Dubois"_s}}}, {}},
        {"text = trimmed value", {{nom, O::Equal, {u" dubois "_s}}}, {u"dubois"_s}},
        {"text <", {{nom, O::Less, {u"E"_s}}}, {u"dubois"_s, u"Dupont"_s, u"de Smet"_s}},
        {"text >", {{nom, O::Greater, {u"Dupont"_s}}}, {u"Zimmer"_s, u"Étienne"_s}},
        {"text <>", {{classe, O::NotEqual, {u"1A"_s}}}, {u"Étienne"_s, u"Dupont"_s}},
        // "in": any of the values; several conditions all hold.
        {"in", {{prenom, O::In, {u"Éva"_s, u"Léa"_s, u"Inconnu"_s}}}, {u"Zimmer"_s, u"Dupont"_s}},
        {"in integers", {{annee, O::In, {u"2"_s, u"9"_s}}}, {u"Zimmer"_s, u"Dupont"_s}},
        {"two conditions", {{classe, O::Equal, {u"1A"_s}}, {annee, O::Greater, {u"9"_s}}}, {u"de Smet"_s}},
        // A value that does not read as the field's type compares as text.
        {"not a number", {{annee, O::Equal, {u"dix"_s}}}, {}},
        // A condition without values filters nothing.
        {"no values", {{nom, O::Equal, {}}},
            {u"Zimmer"_s, u"Étienne"_s, u"dubois"_s, u"Dupont"_s, u"de Smet"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.SetFilter(c.conditions);
        EXPECT_EQ(noms(), c.expected);
        EXPECT_EQ(table.RowCount(), c.expected.size());
    }
}

// SetSortFields sorts ascending by each field in turn; rows equal on every field keep the table's
// order. Example "integer": dubois with no year first, then Dupont 2, Zimmer 9, then Étienne and
// de Smet, both 10, in table order. In "class then date then name", de Smet and Zimmer share 1A
// and 01/03/2012, so the name decides.
TEST_F(ReportTableRows, SortsAscendingByTypeThenKeepsTheTablesOrder)
{
    const struct {
        const char* name;
        QList<int> fields;
        QStringList expected;
    } cases[] = {
        {"none", {}, {u"Zimmer"_s, u"Étienne"_s, u"dubois"_s, u"Dupont"_s, u"de Smet"_s}},
        // French order: accents and case weigh less than letters.
        {"name", {nom}, {u"de Smet"_s, u"dubois"_s, u"Dupont"_s, u"Étienne"_s, u"Zimmer"_s}},
        // Nothing first, numbers as numbers, ties in the table's order.
        {"integer", {annee}, {u"dubois"_s, u"Dupont"_s, u"Zimmer"_s, u"Étienne"_s, u"de Smet"_s}},
        {"date", {naissance}, {u"dubois"_s, u"Étienne"_s, u"Zimmer"_s, u"de Smet"_s, u"Dupont"_s}},
        {"class then date then name", {classe, naissance, nom},
            {u"dubois"_s, u"de Smet"_s, u"Zimmer"_s, u"Étienne"_s, u"Dupont"_s}},
        {"integer then name", {annee, nom},
            {u"dubois"_s, u"Dupont"_s, u"Zimmer"_s, u"de Smet"_s, u"Étienne"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.SetSortFields(c.fields);
        EXPECT_EQ(noms(), c.expected);
    }
    // The sort applies to the rows as filtered.
    table.SetSortFields({nom});
    table.SetFilter({{classe, TReportOperator::Equal, {u"1B"_s}}});
    EXPECT_EQ(noms(), (QStringList{u"Dupont"_s, u"Étienne"_s}));
}

// SourceValue and SourceDate index the rows as appended, ignoring filter and sort. A row or field
// out of range throws EListIndexError. SourceDate gives a null date for a field that is not a
// date.
TEST_F(ReportTableRows, ValuesAsTyped)
{
    // Rows in the table's order: Zimmer, then dubois without year or date.
    EXPECT_EQ(table.SourceValue(0, annee), QVariant(9));
    EXPECT_EQ(table.SourceValue(0, naissance), QVariant(QDate(2012, 3, 1)));
    EXPECT_EQ(table.SourceValue(0, nom), QVariant(u"Zimmer"_s));
    EXPECT_TRUE(table.SourceValue(2, annee).isNull());
    EXPECT_TRUE(table.SourceValue(2, naissance).isNull());
    EXPECT_EQ(table.SourceDate(0, naissance), QDate(2012, 3, 1));
    EXPECT_TRUE(table.SourceDate(2, naissance).isNull());
    EXPECT_TRUE(table.SourceDate(0, nom).isNull()) << "not a date field";
    EXPECT_THROW(table.SourceValue(5, nom), EListIndexError);
    EXPECT_THROW(table.SourceDate(0, TReportTable::FieldCount), EListIndexError);
}

// DistinctTexts lists each text once, ordered by the field's type with the empty text first, from
// the rows as filtered. Years 9, 10, none, 2, 10 give none, 2, 9, 10; under the 1B filter only 2
// and 10 remain.
TEST_F(ReportTableRows, DistinctTextsOfTheRowsAsFiltered)
{
    EXPECT_EQ(table.DistinctTexts(classe), (QStringList{u"1A"_s, u"1B"_s}));
    // Dates in their own order, shown dd/mm/yyyy; nothing first.
    EXPECT_EQ(table.DistinctTexts(naissance),
        (QStringList{QString(), u"31/12/2011"_s, u"01/03/2012"_s, u"15/01/2013"_s}));
    EXPECT_EQ(table.DistinctTexts(annee), (QStringList{QString(), u"2"_s, u"9"_s, u"10"_s}));
    table.SetFilter({{classe, TReportOperator::Equal, {u"1B"_s}}});
    EXPECT_EQ(table.DistinctTexts(annee), (QStringList{u"2"_s, u"10"_s}));
}

// A date cell's text, which the grid, the print and the workbooks show,
// takes the school's separator; a condition reads either form.
TEST_F(ReportTableRows, DatesShowWithTheSchoolsSeparator)
{
    const struct {
        const char* langue;
        QStringList dates;
        QString typed;
    } cases[] = {{"F", {QString(), u"31/12/2011"_s, u"01/03/2012"_s, u"15/01/2013"_s}, u"01/03/2012"_s},
        {"D", {QString(), u"31.12.2011"_s, u"01.03.2012"_s, u"15.01.2013"_s}, u"01.03.2012"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The school's language is set for this iteration while the object lives. "F" shows dates
        // with slashes and "D" with dots, and a condition typed in that form keeps the two pupils
        // born on 1 March 2012.
        const ScopedLanguage school{QLatin1String(c.langue)};
        // Clearing the filter lets DistinctTexts see every row, and the previous case's filter
        // does not carry over.
        table.SetFilter({});
        EXPECT_EQ(table.DistinctTexts(naissance), c.dates);
        // Source row 1 is Étienne, born on 31 December 2011.
        EXPECT_EQ(table.SourceText(1, naissance), c.dates.at(1));
        table.SetFilter({{naissance, TReportOperator::Equal, {c.typed}}});
        EXPECT_EQ(noms(), (QStringList{u"Zimmer"_s, u"de Smet"_s}));
    }
}

// Visibility is set on the fields directly. VisibleFields lists visible fields by their places in
// the order, which MoveFieldLast and MoveField change; the order still holds all FieldCount
// fields.
TEST_F(ReportTableRows, FieldsMoveAndShowInTheirPlaces)
{
    table.Field(nom).Visible = true;
    table.Field(classe).Visible = true;
    table.MoveFieldLast(nom);
    EXPECT_EQ(table.VisibleFields(), (QList<int>{classe, nom}));
    EXPECT_EQ(table.PlaceOf(nom), TReportTable::FieldCount - 1);
    table.MoveField(nom, 0);
    EXPECT_EQ(table.VisibleFields(), (QList<int>{nom, classe}));
    EXPECT_EQ(table.Order().size(), TReportTable::FieldCount);
    // Field with an index past the last one throws EListIndexError.
    EXPECT_THROW(table.Field(TReportTable::FieldCount), EListIndexError);
}

// The operator texts come in the listed order. Parsing trims blanks but is case-exact, so "IN" is
// rejected, and "like" is no operator.
TEST(ReportOperators, TheListAndItsTexts)
{
    EXPECT_EQ(
        ReportOperatorTexts(), (QStringList{u"="_s, u"<"_s, u">"_s, u"<>"_s, u"<="_s, u">="_s, u"in"_s}));
    EXPECT_EQ(ParseReportOperator(u" <= "_s), TReportOperator::LessOrEqual);
    EXPECT_EQ(ParseReportOperator(u"IN"_s), std::nullopt);
    EXPECT_EQ(ParseReportOperator(u"like"_s), std::nullopt);
}

}  // namespace

}  // namespace ReportTableTestFile
