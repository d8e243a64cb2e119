/*
 * Checks how the translation list looks texts up, orders its entries and adds the texts it lacks.
 * Translate matches a text exactly, except that a-z match in either case; it takes the first entry
 * in French order, then by key, whose translation is not blank or NULL. AddMissingOriginals trims
 * each text, skips blank ones and those already in the table as loaded, and saves the whole table
 * only when it adds a row. The fixture writes rows straight into TRADUCTION, moves the COUNTERS
 * row past them, and reads rows back with stored() to compare them as stored.
 */
#include "model/Traductions.h"
#include "TestDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace TraductionsTestFile {

namespace {

// One TRADUCTION row. traduit is a QVariant, so an expected row can tell a NULL column from an
// empty string.
struct Row {
    int id;
    QString original;
    QVariant traduit;  // a null QVariant is a NULL column

    bool operator==(const Row& other) const
    {
        return std::tie(id, original, traduit) == std::tie(other.id, other.original, other.traduit);
    }
};

// gtest calls this to print a Row when a check fails. A NULL translation prints bare, and text
// goes in brackets so that leading or trailing blanks show.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.id << " [" << row.original.toStdString() << "] -> "
         << (row.traduit.isNull() ? std::string("NULL") : "[" + row.traduit.toString().toStdString() + "]");
}

class TraductionsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The schema is only built when the base setup neither skipped nor failed, so a skipped
        // backend never gets a query.
        if (!IsSkipped() && !HasFatalFailure())
            createSchoolSchema();
    }

    void insert(const Row& row)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(
            QStringLiteral("INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"));
        q.addBindValue(row.id);
        q.addBindValue(row.original);
        // A null traduit is bound as a null QString so that the column is stored as NULL rather
        // than as an empty text.
        q.addBindValue(row.traduit.isNull() ? QVariant(QMetaType::fromType<QString>()) : row.traduit);
        ASSERT_TRUE(q.exec());
    }
    // Rows as another workstation stored them: the counter is past them.
    void insert(const std::vector<Row>& rows)
    {
        // The counter is set to the highest id given. For ids 1, 2 and 3 it is 3, so the model's
        // next entry gets id 4, as AddMissingOriginalsAddsTheNewTrimmedTextsAndSavesThem expects.
        int last = 0;
        for (const Row& row : rows) {
            insert(row);
            last = std::max(last, row.id);
        }
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'TRADUCTION'"));
        q.addBindValue(last);
        ASSERT_TRUE(q.exec());
        // The update must hit exactly one row. If there were no TRADUCTION counter row, the ids
        // used by the model would not follow the rows seeded here.
        ASSERT_EQ(q.numRowsAffected(), 1);
    }

    // Reads every row in key order. A NULL TRADUIT becomes a null QVariant, and any other value
    // becomes a string.
    std::vector<Row> stored()
    {
        QSqlQuery q(dataModule().Database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT TRADUCTION_ID, ORIGINAL, TRADUIT FROM TRADUCTION "
                                          "ORDER BY TRADUCTION_ID")));
        std::vector<Row> rows;
        while (q.next()) {
            rows.push_back({q.value(0).toInt(), q.value(1).toString(),
                q.isNull(2) ? QVariant() : QVariant(q.value(2).toString())});
        }
        return rows;
    }
};

// Row 1 has a blank translation and row 40 a NULL one, so both are passed over: "Nom" gives row
// 2's "Name", and "Sexe" gives row 41's. For "Date", key 30 is found before 31 even though it was
// stored after it.
TEST_P(TraductionsTest, TranslateTakesTheFirstEntryWithATranslation)
{
    insert({
        {1, QStringLiteral("Nom"), QStringLiteral("   ")},  // blank: no translation
        {2, QStringLiteral("Nom"), QStringLiteral("Name")},
        {3, QStringLiteral("ELÈVE"), QStringLiteral("Pupil with È")},
        {4, QStringLiteral("elève"), QStringLiteral("Schüler")},
        {5, QStringLiteral("Adresse"), QStringLiteral(" Address  ")},
        // French order: "Classe" before "CLASSE", whatever the keys.
        {21, QStringLiteral("Classe"), QStringLiteral("Class (mixed)")},
        {20, QStringLiteral("CLASSE"), QStringLiteral("Class (upper)")},
        // The same text twice: the lower key first, whatever the storage order.
        {31, QStringLiteral("Date"), QStringLiteral("Datum 31")},
        {30, QStringLiteral("Date"), QStringLiteral("Datum 30")},
        {40, QStringLiteral("Sexe"), QVariant()},
        {41, QStringLiteral("Sexe"), QStringLiteral("Geschlecht")},
        {50, QStringLiteral("Nom\nPrénom"), QStringLiteral("Name\nVorname")},
        {60, QStringLiteral("Remarque "), QStringLiteral("Remark")},
    });
    TTraductions traductions(dataModule());

    // Each case gives the text asked for and the result expected. A text with no usable entry
    // comes back unchanged, and an empty text comes back empty.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Nom"), QStringLiteral("Name")},
        {QStringLiteral("NOM"), QStringLiteral("Name")},
        {QStringLiteral("nOm"), QStringLiteral("Name")},
        // Only a-z change case: è matches è in any case of the other letters.
        {QStringLiteral("Elève"), QStringLiteral("Schüler")},
        {QStringLiteral("ELèVE"), QStringLiteral("Schüler")},
        {QStringLiteral("elève"), QStringLiteral("Schüler")},
        {QStringLiteral("ELÈVE"), QStringLiteral("Pupil with È")},
        {QStringLiteral("elÈve"), QStringLiteral("Pupil with È")},
        {QStringLiteral("ÉLÈVE"), QStringLiteral("ÉLÈVE")},
        // Neither side is trimmed.
        {QStringLiteral("Nom "), QStringLiteral("Nom ")},
        {QStringLiteral(" Nom"), QStringLiteral(" Nom")},
        {QStringLiteral("Remarque"), QStringLiteral("Remarque")},
        {QStringLiteral("Remarque "), QStringLiteral("Remark")},
        // The translation as stored.
        {QStringLiteral("adresse"), QStringLiteral(" Address  ")},
        {QStringLiteral("classe"), QStringLiteral("Class (mixed)")},
        {QStringLiteral("Date"), QStringLiteral("Datum 30")},
        {QStringLiteral("Sexe"), QStringLiteral("Geschlecht")},
        {QStringLiteral("NOM\nPRéNOM"), QStringLiteral("Name\nVorname")},
        {QStringLiteral("Nom Prénom"), QStringLiteral("Nom Prénom")},
        {QStringLiteral("Inconnu"), QStringLiteral("Inconnu")},
        {QString(), QString()},
    };
    // The text is streamed with each check, so a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(traductions.Translate(c.text), c.expected) << c.text.toStdString();
}

TEST_P(TraductionsTest, EntriesAreInTheFrenchOrderOfTheirTextThenKey)
{
    insert({
        {1, QStringLiteral("élève"), QStringLiteral("a")},
        {2, QStringLiteral("Zèbre"), QStringLiteral("b")},
        {3, QStringLiteral("eleve"), QStringLiteral("c")},
        {9, QStringLiteral("Date"), QStringLiteral("d")},
        {4, QStringLiteral("Date"), QStringLiteral("e")},
        {5, QStringLiteral("DATE"), QStringLiteral("f")},
        {6, QStringLiteral("Élève"), QStringLiteral("g")},
        {7, QString(), QStringLiteral("h")},
    });
    TTraductions traductions(dataModule());
    // GetItem(i) follows the order in which the list holds its entries. That order is what this
    // test checks.
    std::vector<int> ids;
    for (int i = 0; i < traductions.Total(); ++i)
        ids.push_back(traductions.GetItem(i)->Id);
    // NULL reads as empty; accents and case weigh less than the letters,
    // lower case first.
    EXPECT_EQ(ids, (std::vector<int>{7, 4, 9, 5, 3, 1, 6, 2}));
}

// The counter ends at 3, so the six new rows get ids 4 to 9, in the order they are listed. The
// known "Nom", which has a NULL translation, is left as it is. New rows get an empty translation,
// not NULL. The trailing newline of the grid column's text is trimmed away.
TEST_P(TraductionsTest, AddMissingOriginalsAddsTheNewTrimmedTextsAndSavesThem)
{
    insert({
        {1, QStringLiteral("Elève"), QStringLiteral("Schüler")},
        {2, QStringLiteral("Nom"), QVariant()},
        {3, QStringLiteral("Prénom "), QVariant()},
    });
    TTraductions traductions(dataModule());
    traductions.AddMissingOriginals({
        QStringLiteral("  elève "),  // known, a-z without case
        QStringLiteral("ELÈVE"),     // È is not è: new
        QStringLiteral("Classe"), QString(), QStringLiteral("  \t "),
        QStringLiteral("Nom "),           // known once trimmed
        QStringLiteral("Prénom"),         // the stored text keeps its blank: new
        QStringLiteral(" classe"),        // new to the table as it was: added again
        QStringLiteral("Classe"),         // listed twice: added twice
        QStringLiteral("Nom\nPrénom\n"),  // a grid column
    });

    // The added rows are already saved, so nothing is left pending.
    EXPECT_FALSE(traductions.IsModified());
    const QString empty = QStringLiteral("");
    EXPECT_EQ(stored(),
        (std::vector<Row>{
            {1, QStringLiteral("Elève"), QStringLiteral("Schüler")},
            {2, QStringLiteral("Nom"), QVariant()},  // untouched
            {3, QStringLiteral("Prénom "), QVariant()},
            {4, QStringLiteral("ELÈVE"), empty},
            {5, QStringLiteral("Classe"), empty},
            {6, QStringLiteral("Prénom"), empty},
            {7, QStringLiteral("classe"), empty},
            {8, QStringLiteral("Classe"), empty},
            {9, QStringLiteral("Nom\nPrénom"), empty},
        }));
    // The new entries follow the loaded ones.
    ASSERT_EQ(traductions.Total(), 9);
    EXPECT_EQ(traductions.GetItem(3)->ORIGINAL, QStringLiteral("ELÈVE"));
    EXPECT_EQ(traductions.GetItem(8)->ORIGINAL, QStringLiteral("Nom\nPrénom"));
    EXPECT_EQ(traductions.GetItem(8)->Id, 9);
}

// A pending change to row 1 is made first, so the test can see whether AddMissingOriginals saved
// the table or not.
TEST_P(TraductionsTest, AddMissingOriginalsSavesTheWholeTableOnlyWhenItAdds)
{
    insert({{1, QStringLiteral("Nom"), QStringLiteral("Name")}});
    TTraductions traductions(dataModule());
    traductions.GetItem(0)->TRADUIT = QStringLiteral("Surname");
    traductions.Add(traductions.GetItem(0));

    // Nothing new: the pending change stays pending.
    traductions.AddMissingOriginals({QStringLiteral("NOM"), QStringLiteral(" ")});
    EXPECT_TRUE(traductions.IsModified());
    EXPECT_EQ(stored(), (std::vector<Row>{{1, QStringLiteral("Nom"), QStringLiteral("Name")}}));

    // Something new: one save writes it with the pending change.
    traductions.AddMissingOriginals({QStringLiteral("Classe")});
    EXPECT_FALSE(traductions.IsModified());
    EXPECT_EQ(stored(),
        (std::vector<Row>{{1, QStringLiteral("Nom"), QStringLiteral("Surname")},
            {2, QStringLiteral("Classe"), QStringLiteral("")}}));
}

// Translate sees an entry as soon as it is added, before any save. The id given at save is the one
// the reloaded list reads.
TEST_P(TraductionsTest, AddWritesBothTextsOnSave)
{
    TTraductions traductions(dataModule());
    EXPECT_EQ(traductions.Translate(QStringLiteral("Nom")), QStringLiteral("Nom"));
    auto* traduction = new TTraduction;
    traduction->ORIGINAL = QStringLiteral("Nom");
    traduction->TRADUIT = QStringLiteral("<b>Name</b>");
    traductions.Add(traduction);
    EXPECT_EQ(traductions.Translate(QStringLiteral("NOM")), QStringLiteral("<b>Name</b>"));
    traductions.Save();

    TTraductions reloaded(dataModule());
    ASSERT_EQ(reloaded.Total(), 1);
    EXPECT_EQ(reloaded.GetItem(0)->Id, traduction->Id);
    EXPECT_EQ(reloaded.GetItem(0)->ORIGINAL, QStringLiteral("Nom"));
    EXPECT_EQ(reloaded.GetItem(0)->TRADUIT, QStringLiteral("<b>Name</b>"));
}

}  // namespace

ORVO_INSTANTIATE_BACKENDS(TraductionsTest);

}  // namespace TraductionsTestFile
