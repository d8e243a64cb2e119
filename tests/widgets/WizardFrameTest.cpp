// The frame the wizards are built on: the header and the four buttons follow
// the active page, Back and Next pass over the pages left out, Finish and
// Cancel are the wizard's.
#include "widgets/WizardFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace WizardFrameTestFile {

using namespace Qt::StringLiterals;

namespace {

// A frame of four pages "p0" to "p3", shown.
class WizardFrameTest : public ::testing::Test {
protected:
    // Each page gets the header "Titre i" and "Sous-titre i", which the header checks below
    // compare against.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            TWizardPage* page = frame.AddPage(QStringLiteral("p%1").arg(i));
            page->SetHeader(QStringLiteral("Titre %1").arg(i), QStringLiteral("Sous-titre %1").arg(i));
        }
        frame.resize(600, 400);
        frame.show();
    }

    QPushButton* button(TWizardButton which) const { return frame.Button(which); }
    // An empty string when no page is active, so the comparisons fail on a value instead of
    // dereferencing null.
    QString active() const { return frame.ActivePage() ? frame.ActivePage()->objectName() : QString(); }
    // Looks up the frame's header labels by their object names, headerTitle and headerSubtitle.
    QString headerText(const QString& name) const { return frame.findChild<QLabel*>(name)->text(); }
    // The buttons as shown: "Next" enabled, "(Next)" shown disabled,
    // nothing when hidden.
    QString buttons() const
    {
        QStringList shown;
        const std::pair<TWizardButton, const char*> names[]
            = {{TWizardButton::Back, "Back"}, {TWizardButton::Next, "Next"},
                {TWizardButton::Finish, "Finish"}, {TWizardButton::Cancel, "Cancel"}};
        for (const auto& [which, name] : names) {
            if (button(which)->isHidden())
                continue;
            const QString text = QLatin1String(name);
            // For example, with Back hidden and Finish disabled on the active page, this gives
            // "Next (Finish) Cancel".
            shown.append(button(which)->isEnabled() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
        }
        return shown.join(QLatin1Char(' '));
    }

    TWizardFrame frame;
};

TEST_F(WizardFrameTest, NextAndBackPassOverThePagesLeftOut)
{
    struct Case {
        const char* what;
        QList<int> leftOut;
        QString start;
        // The pages Next reaches from the start, then those Back reaches
        // from the last one.
        QStringList forward;
        QStringList backward;
    };
    const Case cases[] = {
        {"every page", {}, u"p0"_s, {u"p1"_s, u"p2"_s, u"p3"_s}, {u"p2"_s, u"p1"_s, u"p0"_s}},
        {"the second and third left out", {1, 2}, u"p0"_s, {u"p3"_s}, {u"p0"_s}},
        {"the first left out", {0}, u"p1"_s, {u"p2"_s, u"p3"_s}, {u"p2"_s, u"p1"_s}},
        {"the last left out", {3}, u"p0"_s, {u"p1"_s, u"p2"_s}, {u"p1"_s, u"p0"_s}},
        {"only one page", {0, 2, 3}, u"p1"_s, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets all four pages, so the pages left out by a previous case do not carry
        // over.
        for (int i = 0; i < frame.PageCount(); ++i)
            frame.Page(i)->SetPageEnabled(!c.leftOut.contains(i));
        frame.SetActivePage(frame.findChild<TWizardPage*>(c.start));
        ASSERT_EQ(active(), c.start);

        QStringList forward;
        // Clicks until Next is disabled; with pages 1 and 2 left out, one click from p0 reaches
        // p3, where Next is disabled, and Back then leads straight to p0. With only one page,
        // neither loop runs.
        while (button(TWizardButton::Next)->isEnabled()) {
            QTest::mouseClick(button(TWizardButton::Next), Qt::LeftButton);
            forward.append(active());
        }
        EXPECT_EQ(forward, c.forward);
        QStringList backward;
        while (button(TWizardButton::Back)->isEnabled()) {
            QTest::mouseClick(button(TWizardButton::Back), Qt::LeftButton);
            backward.append(active());
        }
        EXPECT_EQ(backward, c.backward);
    }
}

TEST_F(WizardFrameTest, TheButtonsAreThoseOfTheActivePage)
{
    TWizardPage* first = frame.Page(0);
    TWizardPage* second = frame.Page(1);
    // The settings belong to each page, so switching the active page below shows each page's own
    // buttons.
    first->SetButtonVisible(TWizardButton::Back, false);
    first->SetButtonEnabled(TWizardButton::Finish, false);
    second->SetButtonEnabled(TWizardButton::Next, false);
    second->SetButtonEnabled(TWizardButton::Finish, true);

    struct Case {
        const char* what;
        TWizardPage* page;
        QString buttons;
        QString title;
        QString subtitle;
    };
    const Case cases[] = {
        {"first page", first, u"Next (Finish) Cancel"_s, u"Titre 0"_s, u"Sous-titre 0"_s},
        {"second page", second, u"Back (Next) Finish Cancel"_s, u"Titre 1"_s, u"Sous-titre 1"_s},
        // Next stays disabled on the last page whatever the page says.
        {"last page", frame.Page(3), u"Back (Next) (Finish) Cancel"_s, u"Titre 3"_s, u"Sous-titre 3"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.SetActivePage(c.page);
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(headerText(u"headerTitle"_s), c.title);
        EXPECT_EQ(headerText(u"headerSubtitle"_s), c.subtitle);
    }

    // A change to the active page shows at once.
    frame.SetActivePage(first);
    // The change applies at once, without calling SetActivePage again.
    first->SetButtonEnabled(TWizardButton::Cancel, false);
    first->SetButtonVisible(TWizardButton::Back, true);
    EXPECT_EQ(buttons(), u"(Back) Next (Finish) (Cancel)"_s);
    // So does a page left out ahead: nowhere to go next.
    for (int i = 1; i < frame.PageCount(); ++i)
        frame.Page(i)->SetPageEnabled(false);
    // Next is now disabled although the first page never disabled it, because no enabled page
    // follows.
    EXPECT_EQ(buttons(), u"(Back) (Next) (Finish) (Cancel)"_s);
}

TEST_F(WizardFrameTest, FinishAndCancelAreSignalledOnlyWhenOffered)
{
    // The spies record each emission; moved checks that only a real move signals
    // activePageChanged.
    QSignalSpy finished(&frame, &TWizardFrame::finishClicked);
    QSignalSpy cancelled(&frame, &TWizardFrame::cancelClicked);
    QSignalSpy moved(&frame, &TWizardFrame::activePageChanged);
    TWizardPage* page = frame.Page(0);

    page->SetButtonEnabled(TWizardButton::Finish, false);
    QTest::mouseClick(button(TWizardButton::Finish), Qt::LeftButton);
    // A click on a disabled Finish emits nothing.
    EXPECT_EQ(finished.count(), 0);
    page->SetButtonEnabled(TWizardButton::Finish, true);
    QTest::mouseClick(button(TWizardButton::Finish), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    QTest::mouseClick(button(TWizardButton::Cancel), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(active(), u"p0"_s) << "neither button leaves the page";

    // A hidden Next does nothing, even called directly.
    page->SetButtonVisible(TWizardButton::Next, false);
    // Calling Next directly still respects the active page's hidden Next button.
    frame.Next();
    EXPECT_EQ(active(), u"p0"_s);
    EXPECT_EQ(moved.count(), 0);
    page->SetButtonVisible(TWizardButton::Next, true);
    frame.Next();
    EXPECT_EQ(active(), u"p1"_s);
    ASSERT_EQ(moved.count(), 1);
    // The first emission's first argument is the page moved to.
    EXPECT_EQ(moved.first().first().value<TWizardPage*>(), frame.Page(1));
}

TEST_F(WizardFrameTest, TheButtonCaptionsAreTheWizardsToSet)
{
    // The default captions, where & marks the shortcut letter; Cancel has none.
    EXPECT_EQ(button(TWizardButton::Back)->text(), u"< &Précédent"_s);
    EXPECT_EQ(button(TWizardButton::Next)->text(), u"&Suivant >"_s);
    EXPECT_EQ(button(TWizardButton::Finish)->text(), u"&Terminer"_s);
    EXPECT_EQ(button(TWizardButton::Cancel)->text(), u"Annuler"_s);
    // A caption set by the wizard replaces the default text on the button.
    frame.SetButtonCaption(TWizardButton::Finish, QStringLiteral("&Imprimer"));
    EXPECT_EQ(button(TWizardButton::Finish)->text(), u"&Imprimer"_s);
}

}  // namespace

}  // namespace WizardFrameTestFile
