/*
 * Tests for the progress window TFrmState. They cover its fixed label texts, window flags and
 * modality, its centring on the primary screen, SetCaption, how SetProgress clamps positions and
 * shows text, the throttled repainting of its bar, and the event processing done inside each call.
 * The fixture owns one window and finds its child widgets by object name, so every check depends
 * on those names matching the form's own.
 */
#include "widgets/FrmState.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace FrmStateTestFile {

using namespace Qt::StringLiterals;

namespace {
class FrmStateTest : public testing::Test {
protected:
    // A missing label fails the test but still yields an empty string, so the remaining checks of
    // the same test still run instead of crashing on a null pointer.
    QString LabelText(const char* name) const
    {
        const auto* label = state.findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    QProgressBar* Bar() const { return state.findChild<QProgressBar*>(u"ProgressBar1"_s); }

    TFrmState state;
};

TEST_F(FrmStateTest, ShowsItsFixedTextsAndAnEmptyBar)
{
    EXPECT_EQ(LabelText("Progression"), u"Elèves actuellement traité :"_s);
    EXPECT_EQ(LabelText("Label4"), u"Progression de l'opération :"_s);
    EXPECT_EQ(LabelText("LblExplanation"), u"Information"_s);
    EXPECT_EQ(LabelText("label1"), QString());
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->value(), 0);
    // A tool window with no close button and application modality: the user is expected neither to
    // close it nor to reach other windows while it shows.
    EXPECT_TRUE(state.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(state.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(state.windowModality(), Qt::ApplicationModal);
}

TEST_F(FrmStateTest, IsCentredOnTheScreen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The centres may differ by up to two pixels in all, so halving an odd width and height may
    // round one pixel off on each axis; an offset of (1, 1) has a Manhattan length of 2 and
    // passes.
    const QPoint offset = state.geometry().center() - screen->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

TEST_F(FrmStateTest, SetCaptionShowsCaptionAndExplanation)
{
    state.SetCaption(u"Bulletins"_s, u"Calcul des moyennes de la classe 3A"_s);
    EXPECT_EQ(state.windowTitle(), u"Bulletins"_s);
    EXPECT_EQ(LabelText("LblExplanation"), u"Calcul des moyennes de la classe 3A"_s);
}

struct ProgressCase {
    int position;
    int maximum;
    int shownValue;
    int shownMaximum;
};

TEST_F(FrmStateTest, SetProgressShowsPositionOutOfMaximumAndText)
{
    // Each case is tried right after the one above it, so a value or maximum left over from the
    // previous call would show. The last case keeps QProgressBar out of its busy mode, which a
    // maximum of zero would otherwise trigger; 0 of 0 is expected to be shown as 0 of 1.
    const ProgressCase cases[] = {
        {5, 20, 5, 20},    // a quarter-full bar
        {20, 20, 20, 20},  // full
        {0, 3, 0, 3},      // a larger maximum after a smaller one and back
        {30, 20, 20, 20},  // beyond the end: full, never the previous value
        {-1, 20, 0, 20},   // before the start: empty
        {0, 0, 0, 1},      // nothing to do: empty, not a busy indicator
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.maximum);
        // The position is put into the text so each case's label differs from the one before it;
        // the bold tags must come back literally, as checked after the loop.
        const QString text = u"Dupont <b>Jean</b> %1"_s.arg(c.position);
        state.SetProgress(c.position, c.maximum, text);
        EXPECT_EQ(Bar()->maximum(), c.shownMaximum);
        EXPECT_EQ(Bar()->value(), c.shownValue);
        EXPECT_EQ(LabelText("label1"), text);
    }
    // Plain text format is what makes the label show the tags as written instead of rendering the
    // name in bold.
    EXPECT_EQ(state.findChild<QLabel*>(u"label1"_s)->textFormat(), Qt::PlainText);
}

// Records the value the bar shows each time it is painted.
class PaintedValues : public QObject {
public:
    // The filter is installed on the bar itself, so only its own events pass through eventFilter.
    explicit PaintedValues(QProgressBar* bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
    }
    // The bar's value at each paint event, in the order the paints happened.
    QList<int> values;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint)
            values.append(m_bar->value());
        // Returning false lets every event, paint included, go on to the bar, so watching does not
        // change what is drawn.
        return false;
    }

private:
    QProgressBar* m_bar;
};

// Steps quicker than the eye are painted at most once per interval, the
// last one when its interval ends; the bar and the text hold every step at
// once.
TEST_F(FrmStateTest, QuickStepsArePaintedOncePerIntervalAndTheLastOneAtItsEnd)
{
    // Without a shown and exposed window the bar gets no paint events at all, and the counts below
    // would prove nothing.
    state.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&state));
    PaintedValues painted(Bar());
    constexpr int Steps = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 1; i <= Steps; ++i) {
        state.SetProgress(i, Steps, u"Élève %1"_s.arg(i));
        ASSERT_EQ(Bar()->value(), i);
        ASSERT_EQ(LabelText("label1"), u"Élève %1"_s.arg(i));
    }
    const qint64 spent = elapsed.elapsed();
    // At most one paint per whole interval of the loop's duration, plus two more. For example, a
    // loop of 100 ms with an interval of 25 ms allows at most 4 + 2 = 6 paints for 300 steps.
    EXPECT_LE(painted.values.size(), spent / TFrmState::PaintInterval + 2) << spent << " ms";
    // No SetProgress call follows the last step, so the final value has to be painted by a
    // deferred paint, within twenty intervals.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.values.isEmpty() && painted.values.last() == Steps; },
        20 * TFrmState::PaintInterval));
}

// The test runs no event loop of its own, so a queued call is delivered only if SetCaption or
// SetProgress processes pending events before returning.
TEST_F(FrmStateTest, EachCallProcessesPendingEvents)
{
    int delivered = 0;
    const auto post = [&] {
        // The call is queued with the window as context, so it waits in the event queue until
        // events are processed.
        QMetaObject::invokeMethod(
            &state, [&] { ++delivered; }, Qt::QueuedConnection);
    };

    post();
    state.SetCaption(u"Bulletins"_s, u"Information"_s);
    EXPECT_EQ(delivered, 1);

    post();
    state.SetProgress(1, 2, u"Dupont"_s);
    EXPECT_EQ(delivered, 2);
}
}  // namespace

}  // namespace FrmStateTestFile
