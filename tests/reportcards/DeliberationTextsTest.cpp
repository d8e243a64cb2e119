// The deliberation's stored values read back: the teaching forms' bit set
// and the postponement cycle.
#include "reportcards/DeliberationTexts.h"
#include "reportcards/AjourneState.h"

#include <gtest/gtest.h>

namespace DeliberationTextsTestFile {

namespace {

// Checks the plain helpers behind the deliberation texts, with no page or database. FormesFromText
// reads the stored text as a bit set: surrounding spaces are trimmed; empty, non-numeric, zero or
// negative text gives 0; and "17" reads as 1, so higher bits are dropped. FormesText joins the
// names of the set bits with ", " and shows "/" when none is set. AjourneStateOf maps the two
// stored flags to a state and NextAjourneState steps the click cycle. The last test checks the
// session title, the captions in each language and the council comments by language and session.
TEST(DeliberationTexts, TheStoredFormReadsAsItsBitsAndAnythingElseAsNoForm)
{
    struct Case {
        const char* stored;
        int bits;
        const char* shown;
    };
    const Case cases[] = {
        {"", 0, "/"},
        {"0", 0, "/"},
        {"abc", 0, "/"},
        {"-3", 0, "/"},
        {"2", 2, "technischer Unterricht"},
        {" 9 ", 9, "allgemeinbildender Unterricht, berufsbildender Unterricht"},
        {"17", 1, "allgemeinbildender Unterricht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The bits read back are also fed to FormesText, so each case checks the text shown for
        // them as well.
        EXPECT_EQ(FormesFromText(QString::fromLatin1(c.stored)), c.bits);
        EXPECT_EQ(FormesText(c.bits), QString::fromUtf8(c.shown));
    }
}

TEST(DeliberationTexts, APostponementClickCyclesThroughTheThreeStates)
{
    EXPECT_EQ(AjourneStateOf(false, false), TAjourneState::Aucun);
    EXPECT_EQ(AjourneStateOf(true, false), TAjourneState::Ajourne);
    EXPECT_EQ(AjourneStateOf(false, true), TAjourneState::Differe);
    // A row carrying both flags (never written by the page) counts as
    // postponed.
    EXPECT_EQ(AjourneStateOf(true, true), TAjourneState::Ajourne);
    TAjourneState state = TAjourneState::Aucun;
    QList<TAjourneState> seen;
    // state is both the input and the result of each step, so three clicks from Aucun go through
    // every state and back to Aucun.
    for (int click = 0; click < 3; ++click)
        seen.append(state = NextAjourneState(state));
    EXPECT_EQ(
        seen, (QList<TAjourneState>{TAjourneState::Ajourne, TAjourneState::Differe, TAjourneState::Aucun}));
}

TEST(DeliberationTexts, SessionsAndCaptionsFollowTheLanguage)
{
    // The title carries the session number as "2e Session".
    EXPECT_EQ(DecisionTitle(2), QStringLiteral("Décision de délibération (2e Session)"));
    // The B caption follows the language: "AOB" in French and "Modèle B" in German.
    EXPECT_EQ(DecisionCaptions(QStringLiteral("F")).B, QStringLiteral("AOB"));
    EXPECT_EQ(DecisionCaptions(QStringLiteral("D")).B, QStringLiteral("Modèle B"));
    // French has no council comment in session 1. German has one sentence in session 2 and none in
    // session 3.
    EXPECT_TRUE(CouncilComments(QStringLiteral("F"), 1).isEmpty());
    EXPECT_EQ(CouncilComments(QStringLiteral("D"), 2),
        QStringList{QStringLiteral("Ist nicht zu Nachprüfungen zugelassen.")});
    EXPECT_TRUE(CouncilComments(QStringLiteral("D"), 3).isEmpty());
}

}  // namespace

}  // namespace DeliberationTextsTestFile
