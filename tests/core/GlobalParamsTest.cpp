/*
 * Tests how FillGlobalParams turns stored parameters into TORVOGlobalParams, and how the language
 * globals are filled and freed. Filled drives FillGlobalParams with a lookup over a map from
 * parameter ID to text, where a missing ID gives a null QString. The cases cover the defaults,
 * which ID feeds which field, and how margins, flags and counts are parsed or bounded. They also
 * check that refilling replaces old values. The LanguageGlobalsTest fixture calls FreeGlobals
 * after each test so that filled globals never carry into the next one.
 */
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>

namespace GlobalParamsTestFile {

namespace {
// The lookup returns a null QString for any ID missing from the map, which is how every default
// below is reached.
TORVOGlobalParams Filled(const std::map<int, QString>& stored)
{
    TORVOGlobalParams params;
    FillGlobalParams(params, [&](int id) {
        const auto found = stored.find(id);
        return found == stored.end() ? QString() : found->second;
    });
    return params;
}

TEST(FillGlobalParams, MissingParametersGiveTheDefaults)
{
    const TORVOGlobalParams params = Filled({});
    EXPECT_EQ(params.NomEcole, QString());
    // The address joins parameters 2 and 3 with a space, so two missing parts still give a single
    // blank.
    EXPECT_EQ(params.AdresseEcole, QStringLiteral(" "));
    EXPECT_EQ(params.AnneeScolaire, 0);
    EXPECT_EQ(params.CodeCTI, QStringLiteral("CTI"));
    EXPECT_FALSE(params.ListeCotesEtendue);
    EXPECT_EQ(params.MargeHaut, 2.54f);
    EXPECT_EQ(params.MargeBas, 2.54f);
    EXPECT_EQ(params.MargeGauche, 3.32f);
    EXPECT_EQ(params.MargeDroite, 3.32f);
    EXPECT_FALSE(params.BulletinAlternatif);
    EXPECT_EQ(params.MaxDemiJoursExcuses, 12);
    EXPECT_EQ(params.HeuresParJour, 9);
    EXPECT_FALSE(params.MercrediApresMidiLibre);
    EXPECT_EQ(params.SeuilMatin, 1);
    EXPECT_EQ(params.SeuilApresMidi, 1);
}

TEST(FillGlobalParams, SchoolIdentityComesFromItsParameters)
{
    std::map<int, QString> stored;
    // IDs 1 to 16 hold "p" followed by their number, which shows which ID each field reads. ID 15
    // is replaced by "2011" because the school year is read as an integer.
    for (int id = 1; id <= 16; ++id)
        stored[id] = QStringLiteral("p%1").arg(id);
    stored[15] = QStringLiteral("2011");
    const TORVOGlobalParams params = Filled(stored);
    EXPECT_EQ(params.NomEcole, QStringLiteral("p1"));
    EXPECT_EQ(params.AdresseEcole, QStringLiteral("p2 p3"));
    EXPECT_EQ(params.CPEcole, QStringLiteral("p5"));
    EXPECT_EQ(params.LocaliteEcole, QStringLiteral("p6"));
    EXPECT_EQ(params.TelEcole, QStringLiteral("p7"));
    EXPECT_EQ(params.FaxEcole, QStringLiteral("p8"));
    EXPECT_EQ(params.MailEcole, QStringLiteral("p9"));
    EXPECT_EQ(params.NomDirecteur, QStringLiteral("p11"));
    EXPECT_EQ(params.PrenomDirecteur, QStringLiteral("p12"));
    EXPECT_EQ(params.OptionEcole, QStringLiteral("p13"));
    EXPECT_EQ(params.AnneeScolaire, 2011);
    EXPECT_EQ(params.Langue, QStringLiteral("p16"));
}

TEST(FillGlobalParams, MarginsReadTheDecimalCommaAndThePoint)
{
    // IDs 19 to 22 are the top, bottom, left and right margins. Both the decimal comma and the
    // point are read, and "0" is kept as a real value.
    const TORVOGlobalParams seeded = Filled({{19, QStringLiteral("2,54")}, {20, QStringLiteral("1,5")},
        {21, QStringLiteral("2.25")}, {22, QStringLiteral("0")}});
    EXPECT_EQ(seeded.MargeHaut, 2.54f);
    EXPECT_EQ(seeded.MargeBas, 1.5f);
    EXPECT_EQ(seeded.MargeGauche, 2.25f);
    EXPECT_EQ(seeded.MargeDroite, 0.0f) << "0 is a number";

    // Text that is not a single number leaves each margin at its default: 2.54 for top and bottom,
    // 3.32 for left and right.
    const TORVOGlobalParams unreadable = Filled({{19, QStringLiteral("abc")}, {20, QStringLiteral("1 cm")},
        {21, QStringLiteral("1,2,3")}, {22, QStringLiteral(" ")}});
    EXPECT_EQ(unreadable.MargeHaut, 2.54f);
    EXPECT_EQ(unreadable.MargeBas, 2.54f);
    EXPECT_EQ(unreadable.MargeGauche, 3.32f);
    EXPECT_EQ(unreadable.MargeDroite, 3.32f);
}

struct FlagCase {
    const char* name;
    QString text;
    bool flag;
    int count;
};

// gtest prints the case name in failure messages instead of the struct's bytes.
void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << c.name;
}

// Parameter 23: the alternative layout when it is "1", the excusable
// half-days as an integer.
class Parametre23 : public ::testing::TestWithParam<FlagCase> { };

TEST_P(Parametre23, IsReadAsAFlagAndAsACount)
{
    const TORVOGlobalParams params = Filled({{23, GetParam().text}});
    EXPECT_EQ(params.BulletinAlternatif, GetParam().flag);
    EXPECT_EQ(params.MaxDemiJoursExcuses, GetParam().count);
}

// The flag needs the exact text "1", while the count accepts " 1". A zero or non-numeric count
// falls back to 12, so "6" gives 6 and "0" gives 12.
const FlagCase parametre23Cases[] = {
    {"Missing", QString(), false, 12},
    {"One", QStringLiteral("1"), true, 1},
    {"OneWithBlank", QStringLiteral(" 1"), false, 1},
    {"Zero", QStringLiteral("0"), false, 12},
    {"NotANumber", QStringLiteral("abc"), false, 12},
    {"Six", QStringLiteral("6"), false, 6},
};

// The case names become the test names, so they must be unique and usable as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, Parametre23, ::testing::ValuesIn(parametre23Cases),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    QString text;
    int value;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeuresParJour : public ::testing::TestWithParam<CountCase> { };

TEST_P(HeuresParJour, ZeroOrNotANumberGivesNineAndFifteenIsTheMost)
{
    EXPECT_EQ(Filled({{24, GetParam().text}}).HeuresParJour, GetParam().value);
}

// Parameter 24 gives 9 for missing, zero, non-integer text or "8.0". Surrounding blanks are
// ignored, and any value above 15 is lowered to 15.
const CountCase heuresCases[] = {
    {"Missing", QString(), 9},
    {"Zero", QStringLiteral("0"), 9},
    {"NotANumber", QStringLiteral("abc"), 9},
    {"Decimal", QStringLiteral("8.0"), 9},
    {"Eight", QStringLiteral("8"), 8},
    {"EightWithBlanks", QStringLiteral(" 8 "), 8},
    {"Ten", QStringLiteral("10"), 10},
    {"Fifteen", QStringLiteral("15"), 15},
    {"SixteenReadsAsFifteen", QStringLiteral("16"), 15},
    {"FortyReadsAsFifteen", QStringLiteral("40"), 15},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeuresParJour, ::testing::ValuesIn(heuresCases),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
    const char* name;
    QString text;
    bool value;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MercrediApresMidiLibre : public ::testing::TestWithParam<SwitchCase> { };

TEST_P(MercrediApresMidiLibre, IsTheIntegerOne)
{
    EXPECT_EQ(Filled({{25, GetParam().text}}).MercrediApresMidiLibre, GetParam().value);
}

// Parameter 25 is read as an integer, so "01" and " 1" count as 1, while "1.0" does not parse as
// one.
const SwitchCase mercrediCases[] = {
    {"One", QStringLiteral("1"), true},
    {"LeadingZero", QStringLiteral("01"), true},
    {"Blank", QStringLiteral(" 1"), true},
    {"Two", QStringLiteral("2"), false},
    {"Decimal", QStringLiteral("1.0"), false},
    {"Missing", QString(), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MercrediApresMidiLibre, ::testing::ValuesIn(mercrediCases),
    [](const auto& info) { return std::string(info.param.name); });

class ListeCotesEtendue : public ::testing::TestWithParam<SwitchCase> { };

TEST_P(ListeCotesEtendue, IsTheTextOne)
{
    EXPECT_EQ(Filled({{17, GetParam().text}}).ListeCotesEtendue, GetParam().value);
}

// Parameter 17 compares text, so only "1" itself is true.
const SwitchCase listeCotesCases[] = {
    {"One", QStringLiteral("1"), true},
    {"LeadingZero", QStringLiteral("01"), false},
    {"Zero", QStringLiteral("0"), false},
    {"Missing", QString(), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListeCotesEtendue, ::testing::ValuesIn(listeCotesCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillGlobalParams, CodeCtiFollowsTheLanguage)
{
    EXPECT_EQ(Filled({{16, QStringLiteral("D")}}).CodeCTI, QStringLiteral("CIP"));
    EXPECT_EQ(Filled({{16, QStringLiteral("F")}}).CodeCTI, QStringLiteral("CTI"));
    // Only an uppercase "D" in parameter 16 switches the code to "CIP".
    EXPECT_EQ(Filled({{16, QStringLiteral("d")}}).CodeCTI, QStringLiteral("CTI"));
}

TEST(FillGlobalParams, RefillingReplacesEveryField)
{
    TORVOGlobalParams params = Filled({{1, QStringLiteral("Athénée")}, {19, QStringLiteral("1")},
        {23, QStringLiteral("1")}, {16, QStringLiteral("D")}});
    // Refilling with a lookup that finds nothing resets every field to its default rather than
    // keeping the earlier values.
    FillGlobalParams(params, [](int) { return QString(); });
    EXPECT_EQ(params.NomEcole, QString());
    EXPECT_EQ(params.MargeHaut, 2.54f);
    EXPECT_FALSE(params.BulletinAlternatif);
    EXPECT_EQ(params.CodeCTI, QStringLiteral("CTI"));
}

// --- language-dependent globals ----------------------------------------------

class LanguageGlobalsTest : public ::testing::Test {
protected:
    void TearDown() override { FreeGlobals(); }
};

TEST_F(LanguageGlobalsTest, GermanTexts)
{
    FillLanguageGlobals(QStringLiteral("D"));
    // The first entry is empty, followed by three forms of address.
    const std::array<QString, 4> civilites
        = {QString(), QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Fr\u00e4ulein")};
    EXPECT_EQ(Civilites, civilites);
    const std::array<QString, 3> codes = {QStringLiteral("-"), QStringLiteral("NB"), QStringLiteral("N.B.")};
    EXPECT_EQ(CodesNonCote, codes);
    EXPECT_EQ(CodeNonCote, QStringLiteral("NB"));
}

TEST_F(LanguageGlobalsTest, AnyOtherLanguageIsFrench)
{
    const std::array<QString, 4> civilites
        = {QString(), QStringLiteral("Monsieur"), QStringLiteral("Madame"), QStringLiteral("Mademoiselle")};
    const std::array<QString, 3> codes = {QStringLiteral("-"), QStringLiteral("NC"), QStringLiteral("N.C.")};
    for (const QString& langue : {QStringLiteral("F"), QString(), QStringLiteral("d")}) {
        // German is filled first, so each case shows French replacing existing values. Empty text
        // and a lowercase "d" also give French.
        FillLanguageGlobals(QStringLiteral("D"));
        FillLanguageGlobals(langue);
        EXPECT_EQ(Civilites, civilites) << langue.toStdString();
        EXPECT_EQ(CodesNonCote, codes) << langue.toStdString();
        EXPECT_EQ(CodeNonCote, QStringLiteral("NC")) << langue.toStdString();
    }
}

TEST_F(LanguageGlobalsTest, FreeGlobalsReturnsEveryGlobalToItsStartValue)
{
    FillLanguageGlobals(QStringLiteral("F"));
    FillJoursConge(QStringLiteral("F"));
    GlobalParams = Filled({{1, QStringLiteral("Athénée")}});
    ShowElevesRadies = true;
    ShowBandeau = true;
    AnneeAffichee = 2011;
    AnneesScolaires = {QStringLiteral("2010"), QStringLiteral("2011")};

    FreeGlobals();

    EXPECT_EQ(Civilites, (std::array<QString, 4>{}));
    EXPECT_EQ(CodesNonCote, (std::array<QString, 3>{}));
    EXPECT_TRUE(CodeNonCote.isEmpty());
    EXPECT_TRUE(GlobalParams.NomEcole.isEmpty());
    // FreeGlobals leaves the address empty, not the single blank that FillGlobalParams gives when
    // parameters are missing.
    EXPECT_TRUE(GlobalParams.AdresseEcole.isEmpty());
    EXPECT_FALSE(ShowElevesRadies);
    EXPECT_FALSE(ShowBandeau);
    EXPECT_EQ(AnneeAffichee, 0);
    EXPECT_TRUE(AnneesScolaires.isEmpty());
    // Every one of the 37 holiday dates returns to zero.
    EXPECT_EQ(JoursConge, (std::array<TDateTime, 37>{}));
}
}  // namespace

}  // namespace GlobalParamsTestFile
