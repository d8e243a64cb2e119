/*
 * Tests the helpers that format one row of a pupil's history: the school year as "YYYY-YYYY", the
 * result text picked from two session codes, and the comma-joined names of the diplomas passed in
 * a given year. The diploma names depend on the global language, which one test sets to French and
 * clears at its end.
 */
#include "records/HistoriqueRows.h"
#include "core/GlobalParams.h"
#include "model/Diplomes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace HistoriqueRowsTestFile {

using namespace Qt::StringLiterals;

TEST(HistoriqueRows, SchoolYearIsTheTwoCalendarYearsWithoutBlanks)
{
    // The text spans the year and the next one, so 1999 becomes "1999-2000".
    EXPECT_EQ(AnneeScolaireText(2011), u"2011-2012"_s);
    EXPECT_EQ(AnneeScolaireText(1999), u"1999-2000"_s);
}

TEST(HistoriqueRows, ResultIsTheSecondSessionsWhenItHasOne)
{
    struct Case {
        int session1, session2;
        QString text;
    };
    // When the second session is nonzero it decides alone: {3, 1} gives "A", while {1, 5} gives
    // empty and does not fall back to the first session's "A". Codes outside 1–4 give empty text.
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, u"A"_s},
        {2, 0, u"B"_s},
        {3, 0, u"Ajourné"_s},
        {4, 0, u"C"_s},
        {5, 0, {}},
        {12, 0, {}},
        {3, 1, u"A"_s},
        {3, 2, u"B"_s},
        {3, 3, {}},
        {3, 4, u"C"_s},
        {1, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.session1) + "/" + std::to_string(c.session2));
        EXPECT_EQ(ResultatText(c.session1, c.session2), c.text);
    }
}

TEST(HistoriqueRows, DiplomasOfTheYearPassedInEitherSessionInListOrder)
{
    // Diploma names are looked up in the global language, so it is set first and cleared at the
    // end.
    GlobalParams.Langue = u"F"_s;
    struct Row {
        int annee, type, session1, session2;
    };
    const Row rows[] = {
        {2011, 7, 1, 0},
        {2011, 3, 2, 0},  // not passed
        {2012, 6, 1, 0},  // another year
        {2011, 0, 1, 0},  // a type without a name
        {2011, 1, 2, 1},
        {2011, 6, 0, 1},
    };
    // The list holds only raw pointers, so owned keeps each TDiplome alive for as long as the list
    // is used.
    std::vector<std::unique_ptr<TDiplome>> owned;
    QList<TDiplome*> list;
    for (const Row& row : rows) {
        owned.push_back(std::make_unique<TDiplome>());
        owned.back()->ANNEE_SCOLAIRE = row.annee;
        owned.back()->TYPE_CERTIFICAT = row.type;
        owned.back()->TYPE_RESULTAT_SESSION1 = row.session1;
        owned.back()->TYPE_RESULTAT_SESSION2 = row.session2;
        list.append(owned.back().get());
    }
    // For 2011 the names of the rows of types 7, 1 and 6 come out in list order. The type 1 and
    // type 6 rows count because of their second session.
    EXPECT_EQ(DiplomesText(list, 2011),
        u"Certificat 2P, certificat d'enseignement secondaire du deuxième degré, CEB"_s);
    EXPECT_EQ(DiplomesText(list, 2012), u"CEB"_s);
    // A year with no rows gives a null string, not an error.
    EXPECT_EQ(DiplomesText(list, 2010), QString());
    GlobalParams.Langue.clear();
}

}  // namespace HistoriqueRowsTestFile
