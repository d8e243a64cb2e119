#include "documents/Marges.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "model/Parametres.h"

#include <gtest/gtest.h>

namespace MargesTestFile {

using namespace Qt::StringLiterals;

namespace {

TEST(MargesTest, AMarginShowsWithOneDecimalTheCommaAndItsUnit)
{
    const struct {
        float cm;
        QString shown;
    } cases[] = {
        {2.54f, u"2,5 cm"_s},
        {3.32f, u"3,3 cm"_s},
        {0.0f, u"0,0 cm"_s},
        {0.0f - 0.1f, u"-0,1 cm"_s},
        {12.0f, u"12,0 cm"_s},
        {0.1f + 0.1f + 0.1f, u"0,3 cm"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cm);
        EXPECT_EQ(MargeText(c.cm), c.shown);
    }
}

TEST(MargesTest, ATypedMarginLosesEveryBlankCmWhateverItsCaseAndReadsAsZeroWhenNotANumber)
{
    const struct {
        QString typed;
        float cm;
    } cases[] = {
        {u"2,5 cm"_s, 2.5f}, {u"2,5 CM"_s, 2.5f}, {u"2,5 cM cm"_s, 2.5f},
        {u"2,5cm"_s, 0.0f},  // no blank: the letters stay, so no number
        {u"-0,1 cm"_s, -0.1f}, {u"3"_s, 3.0f}, {u"  4,25 "_s, 4.25f}, {u"abc"_s, 0.0f}, {u""_s, 0.0f},
        {u"2.5 cm"_s, 0.0f},  // the decimal separator is the comma
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_FLOAT_EQ(ReadMargeText(c.typed), c.cm);
    }
}

class StoreDefaultMargesTest : public SchoolDatabaseTest {
protected:
    QString stored(int id)
    {
        return SchoolFixture::Scalar(
            dataModule().Database(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = ?"_s, {id})
            .toString();
    }
    // The settings as the next start reads them.
    TLetterMargins readAgain()
    {
        TParametres parametres(dataModule());
        TORVOGlobalParams params;
        FillGlobalParams(params, [&](int id) { return parametres.Find(id)->VALEUR; });
        return DefaultMarges(params);
    }
};

TEST_P(StoreDefaultMargesTest, WritesTheFourSettingsAsTypedAndTheSettingsInMemoryAtOnce)
{
    TParametres parametres(dataModule());
    TORVOGlobalParams params;
    const TLetterMargins marges{2.0f, 0.0f - 0.1f, 1.5f, 12.3f};
    StoreDefaultMarges(marges, parametres, params);

    EXPECT_EQ(stored(19), u"2"_s);
    EXPECT_EQ(stored(20), u"-0,1"_s);  // stored as typed, negative too
    EXPECT_EQ(stored(21), u"1,5"_s);
    EXPECT_EQ(stored(22), u"12,3"_s);
    EXPECT_EQ(DefaultMarges(params), marges);
    EXPECT_EQ(parametres.Find(20)->VALEUR, u"-0,1"_s);
    EXPECT_FALSE(parametres.IsModified());
    EXPECT_EQ(readAgain(), marges);
}

TEST_P(StoreDefaultMargesTest, TheLaterChoiceWinsWholeOverAnotherWorkstations)
{
    TParametres here(dataModule());
    {
        // Another workstation changes two of the defaults after this one
        // read them.
        TParametres elsewhere(dataModule());
        elsewhere.SetValue(19, u"5"_s);
        elsewhere.SetValue(22, u"6"_s);
        ASSERT_TRUE(elsewhere.Save());
    }
    TORVOGlobalParams params;
    const TLetterMargins marges{1.0f, 1.1f, 1.2f, 1.3f};
    StoreDefaultMarges(marges, here, params);
    EXPECT_EQ(readAgain(), marges);

    // The settings this workstation holds stay in step with their rows: a
    // later change of another setting saves without a conflict.
    here.SetValue(1, u"Athénée"_s);
    EXPECT_TRUE(here.Save());
    EXPECT_EQ(stored(1), u"Athénée"_s);
}

ORVO_INSTANTIATE_BACKENDS(StoreDefaultMargesTest);

}  // namespace

}  // namespace MargesTestFile
