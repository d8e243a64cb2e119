/*
 * Checks the sizes of the program's constant text tables and a few entries of each, including
 * where the tables start and how their rows are indexed.
 */
#include "core/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ConstantsTestFile {

// Accented letters are written as escapes here, so a fault in the encoding
// of the tables' source cannot hide behind the same fault in the test.
namespace {
TEST(Constants, TeachingTypeCodes)
{
    // Eleven codes, with empty entries at 0, 7 and 9 that must stay, since the codes are looked up
    // by index.
    ASSERT_EQ(CodesEnseignement.size(), 11u);
    EXPECT_EQ(CodesEnseignement[0], u"");
    EXPECT_EQ(CodesEnseignement[5], u"CEFA");
    EXPECT_EQ(CodesEnseignement[6], u"GA");
    EXPECT_TRUE(CodesEnseignement[7].isEmpty());
    EXPECT_TRUE(CodesEnseignement[9].isEmpty());
    EXPECT_EQ(CodesEnseignement[10], u"T\u00dc");
}

TEST(Constants, DecisionsAreIndexedByRowAndCode)
{
    // 39 entries in rows of 13: a code k of the second row is at 13 + k and of the third at 26 +
    // k.
    ASSERT_EQ(Decisions.size(), 39u);
    // The first 14 entries, that is all of row 0 and code 0 of row 1, must be empty.
    EXPECT_TRUE(std::all_of(Decisions.begin(), Decisions.begin() + 14, [](QStringView t) {
        return t.isEmpty();
    })) << "row 0 and code 0 of row 1 are empty";
    EXPECT_EQ(Decisions[13 + 1], u"Admis");
    EXPECT_EQ(Decisions[26 + 1], u"Admise");
    EXPECT_EQ(Decisions[13 + 12], u"Admis en 2e ann\u00e9e diff\u00e9renci\u00e9e compl\u00e9mentaire");
    EXPECT_EQ(Decisions[26 + 12], u"Admises en 2e ann\u00e9e diff\u00e9renci\u00e9e compl\u00e9mentaire");
}

// The two rows write the ordinals differently ("1re" and "1ère"), and differently from one code to
// another; the tests pin each form.
TEST(Constants, DecisionsKeepTheirMixedOrdinals)
{
    EXPECT_EQ(Decisions[13 + 6], u"Orient\u00e9 vers la 1re ann\u00e9e compl\u00e9mentaire");
    EXPECT_EQ(Decisions[26 + 6], u"Orient\u00e9e vers la 1\u00e8re ann\u00e9e compl\u00e9mentaire");
    EXPECT_EQ(Decisions[13 + 8], u"Admis en 1\u00e8re ann\u00e9e commune");
    EXPECT_EQ(Decisions[26 + 8], u"Admise en 1re ann\u00e9e commune");
    // Code 11 has the same text in both rows.
    EXPECT_EQ(Decisions[13 + 11], Decisions[26 + 11]);
}

TEST(Constants, DecisionCodesAndTheirColours)
{
    EXPECT_EQ(CodesDecision[3], u"Ajournement");
    EXPECT_EQ(CodesDecision[11], u"R\u00e9ussite du 1er degr\u00e9");
    EXPECT_EQ(CodesDecision[12], u"Passage en 2e diff\u00e9renci\u00e9e comp.");
    // Colours are integers in the Windows byte order (blue, green, red), so 0x0000FF is red and
    // 0xFFFFFF white.
    EXPECT_EQ(CouleursCodesDecision[0], 0xFFFFFF);
    EXPECT_EQ(CouleursCodesDecision[3], 0x808080);
    EXPECT_EQ(CouleursCodesDecision[4], 0x0000FF) << "red, as a Windows colour";
    EXPECT_EQ(CouleursCodesDecision[12], 0x0080FF);
}

TEST(Constants, GermanYearsStartAtIndexZero)
{
    // The German years start at index 0, unlike tables that are indexed from 1.
    ASSERT_EQ(AnneesDE.size(), 7u);
    EXPECT_EQ(AnneesDE[0], u"erstes Beobachtungsjahr");
    EXPECT_EQ(AnneesDE[4], u"f\u00fcnftes Jahr");
    EXPECT_EQ(AnneesDE[6], u"siebtes Jahr");
}

// One entry per table is enough to catch a shifted index or a wrongly encoded accent.
TEST(Constants, LanguageTables)
{
    EXPECT_EQ(SessionsFR[1], u"1re Session");
    EXPECT_EQ(SessionsDE[2], u"Zweite Sitzung");
    EXPECT_EQ(ModulesDocument[3], u"Signal\u00e9tique");
    EXPECT_EQ(CivilitesDE[3], u"Fr\u00e4ulein");
    EXPECT_EQ(CodesNonCoteFR[0], u"-");
    EXPECT_EQ(CodesNonCoteDE[2], u"N.B.");
}
}  // namespace

}  // namespace ConstantsTestFile
