// The tests' dialog seam answers only what a button of the shown dialog
// could answer, so that no test passes on a path the program never takes.
#include "ScriptedDialogs.h"
#include "core/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ScriptedDialogsTestFile {

namespace {

// show opens a real dialog, and answer is scripted just before it opens. possible says whether
// some button of that dialog could give the answer; if not, a std::logic_error is expected.
struct AnswerCase {
    const char* name;
    std::function<int()> show;
    int answer;
    bool possible;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The cases accept mrCustom1 and mrCustom2 from this dialog, and refuse mrYes or a dismissal with
// mrNone.
int Confirmation()
{
    return ShowConfirmation(QStringLiteral("Confirmez-vous ?"));
}

// The one listed button "Ok" answers mrCustom1, never the standard mrOk.
int Information()
{
    return ShowTaskDialog(TaskDialogIcon::Information, QStringLiteral("Information"), QStringLiteral("Fait."),
        {QStringLiteral("Ok")});
}

// With no button list the dialog answers mrOk, and mrCustom1 is refused.
int StandardOk()
{
    return ShowTaskDialog(TaskDialogIcon::Warning, QStringLiteral("Attention"), QStringLiteral("Texte"));
}

// Two buttons plus dismissAnswer make mrCancel a valid answer. mrCustom1 + 2, which would be a
// third button, is refused.
int Dismissible()
{
    TaskDialogOptions options;
    options.heading = QStringLiteral("Choix");
    options.buttons = {QStringLiteral("Un"), QStringLiteral("Deux")};
    options.dismissAnswer = mrCancel;
    return Dialogs().taskDialog(options);
}

// Without a Cancel button, mrCancel is refused here.
int YesNo()
{
    return Dialogs().questionBox(QStringLiteral("Sauvegarder ?"), QuestionButtons::YesNo);
}

// The cases accept mrCancel from this dialog, but refuse mrCustom1 because the question offers no
// custom buttons.
int YesNoCancel()
{
    return Dialogs().questionBox(QStringLiteral("Sauvegarder ?"), QuestionButtons::YesNoCancel);
}

class ScriptedAnswers : public ::testing::TestWithParam<AnswerCase> { };

// The answer is queued on a live ScriptedDialogs before show runs.
TEST_P(ScriptedAnswers, AreThoseOfTheDialogsButtons)
{
    const AnswerCase& c = GetParam();
    ScriptedDialogs dialogs;
    dialogs.answerNext(c.answer);
    if (c.possible)
        EXPECT_EQ(c.show(), c.answer);
    else
        EXPECT_THROW(c.show(), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ScriptedAnswers,
    ::testing::Values(AnswerCase{"ConfirmationOui", Confirmation, mrCustom1, true},
        AnswerCase{"ConfirmationNon", Confirmation, mrCustom2, true},
        AnswerCase{"ConfirmationYes", Confirmation, mrYes, false},
        AnswerCase{"ConfirmationDismissed", Confirmation, mrNone, false},
        AnswerCase{"InformationOk", Information, mrCustom1, true},
        AnswerCase{"InformationStandardOk", Information, mrOk, false},
        AnswerCase{"StandardOk", StandardOk, mrOk, true},
        AnswerCase{"StandardOkAsFirstButton", StandardOk, mrCustom1, false},
        AnswerCase{"DismissedByEscape", Dismissible, mrCancel, true},
        AnswerCase{"ThirdOfTwoButtons", Dismissible, mrCustom1 + 2, false},
        AnswerCase{"QuestionNo", YesNo, mrNo, true},
        AnswerCase{"QuestionWithoutCancel", YesNo, mrCancel, false},
        AnswerCase{"QuestionCancel", YesNoCancel, mrCancel, true},
        AnswerCase{"QuestionFirstButton", YesNoCancel, mrCustom1, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A dialog of a single way out needs no answer; an unanswered choice fails.
TEST(ScriptedDialogsTest, OnlyASingleWayOutGoesUnanswered)
{
    // Information and StandardOk each have a single way out and answer without a script. The
    // unanswered Confirmation throws, yet calls() still records it, which makes three calls.
    ScriptedDialogs dialogs;
    EXPECT_EQ(Information(), mrCustom1);
    EXPECT_EQ(StandardOk(), mrOk);
    EXPECT_THROW(Confirmation(), std::logic_error);
    EXPECT_EQ(dialogs.calls().size(), 3);
}

}  // namespace

// Answers are taken in the order queued: "12", then an empty text (distinct from std::nullopt),
// then a cancel. A line break is refused when the answer is scripted, not when the dialog is
// shown.
TEST(ScriptedInput, AnswersATextPossiblyEmptyOrCancelAndNoLineBreak)
{
    ScriptedDialogs dialogs;
    dialogs.answerNextInput(QStringLiteral("12"));
    dialogs.answerNextInput(QString());
    dialogs.cancelNextInput();
    const auto ask = [] { return ShowInputDialog(QStringLiteral("Paramètre"), {}, {}, {}, {}); };
    EXPECT_EQ(ask(), std::optional<QString>(QStringLiteral("12")));
    EXPECT_EQ(ask(), std::optional<QString>(QString()));
    EXPECT_EQ(ask(), std::nullopt);
    // The dialog's one-line edit never answers a line break.
    EXPECT_THROW(dialogs.answerNextInput(QStringLiteral("a\nb")), std::logic_error);
}

}  // namespace ScriptedDialogsTestFile
