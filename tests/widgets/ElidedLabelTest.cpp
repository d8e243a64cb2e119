/*
 * Checks that TElidedLabel keeps its whole text in text() and shows it whole when the label is
 * wide enough. When the label is narrower, the shown text is a prefix of the whole text followed
 * by an ellipsis, and it fits the contents rect. The file also checks that the size hints let
 * layouts squeeze the label, that markup is shown as plain text, and that a cut label's tooltip
 * gives the whole text unless the program set its own. Shown builds, sizes and shows each label
 * before ShownText is read.
 */
#include "widgets/ElidedLabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace ElidedLabelTestFile {

namespace {

constexpr QChar Ellipsis(0x2026);

// A label shown at a given width; -1: the width its text asks for.
struct Shown {
    Shown(const QString& text, int width)
    {
        label.setText(text);
        // A negative width takes the hinted width, the one the whole text asks for. The height is
        // always the hinted one, so only the width decides whether the text is cut.
        label.resize(width < 0 ? label.sizeHint().width() : width, label.sizeHint().height());
        label.show();
    }
    TElidedLabel label;
};

TEST(ElidedLabel, ShowsTheWholeTextWhenItFitsElseCutsItWithAnEllipsis)
{
    const QString name = QStringLiteral("VAN DEN BOSSCHE-DE WAELE Marie-Charlotte Éléonore");
    struct Case {
        const char* what;
        int width;
        bool elided;
    };
    const Case cases[] = {
        {"its own width", -1, false},
        {"wider", 1000, false},
        {"narrower", 120, true},
        {"hardly more than the ellipsis", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown shown(name, c.width);
        const QString visible = shown.label.ShownText();
        EXPECT_EQ(shown.label.IsElided(), c.elided);
        EXPECT_EQ(shown.label.text(), name) << "the text itself is kept whole";
        if (c.elided) {
            EXPECT_TRUE(visible.endsWith(Ellipsis)) << visible.toStdString();
            // chopped(1) drops the trailing ellipsis, so what remains must be the start of the
            // name.
            EXPECT_TRUE(name.startsWith(visible.chopped(1))) << visible.toStdString();
            EXPECT_LE(
                shown.label.fontMetrics().horizontalAdvance(visible), shown.label.contentsRect().width());
        } else {
            EXPECT_EQ(visible, name);
        }
    }
}

TEST(ElidedLabel, MayShrinkBelowItsTextAndPrefersItsWholeText)
{
    TElidedLabel label;
    label.setText(QStringLiteral("DUBOIS-MARTINEZ Alice"));
    // The minimum width must be under a third of the preferred one, so a layout can shrink the
    // label far below its text.
    EXPECT_LT(label.minimumSizeHint().width(), label.sizeHint().width() / 3);
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(label.text()));
    EXPECT_EQ(label.minimumSizeHint().height(), label.sizeHint().height());
}

TEST(ElidedLabel, ShowsMarkupAsText)
{
    const QString name = QStringLiteral("<b>Dupont</b> & fils");
    Shown shown(name, -1);
    EXPECT_EQ(shown.label.textFormat(), Qt::PlainText);
    EXPECT_GE(shown.label.sizeHint().width(), shown.label.fontMetrics().horizontalAdvance(name));
    EXPECT_EQ(shown.label.ShownText(), name);
}

TEST(ElidedLabel, TheTooltipOfACutTextIsTheWholeText)
{
    const QString name = QStringLiteral("VAN DEN BOSSCHE-DE WAELE Marie-Charlotte");
    Shown cut(name, 80);
    ASSERT_TRUE(cut.label.IsElided());
    // Position (5,5) lies inside the label, and the global point is mapped from it as a real hover
    // would give.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), cut.label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&cut.label, &help);
    EXPECT_EQ(QToolTip::text(), name);
    QToolTip::hideText();

    // A whole text needs no tooltip; one set by the program stays its own.
    Shown whole(name, 1000);
    QHelpEvent again(QEvent::ToolTip, QPoint(5, 5), whole.label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&whole.label, &again);
    // An unaccepted help event means no tooltip was shown for a label whose text fits.
    EXPECT_FALSE(again.isAccepted()) << "no tooltip shown";
    cut.label.setToolTip(QStringLiteral("Élève"));
    // Resending the first event to the still-cut label checks that a tooltip set with setToolTip
    // wins over the whole text.
    QApplication::sendEvent(&cut.label, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Élève"));
    QToolTip::hideText();
}

}  // namespace

}  // namespace ElidedLabelTestFile
