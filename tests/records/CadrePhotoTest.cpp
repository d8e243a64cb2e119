// One frame of the photo wall: its parts, the cut of long surnames, its
// colours, and the presses and clicks of its parts reaching the frame.
#include "records/CadrePhoto.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace CadrePhotoTestFile {

using namespace Qt::StringLiterals;

TEST(CadrePhotoTest, PartsHaveTheirPlacesFontsAndColours)
{
    TCadrePhoto cadre;
    // The parts stack down the frame: inner panel from y 3 to 127, name from 128 to 141, second
    // caption from 141 to 153, all 99 wide at x 3.
    EXPECT_EQ(cadre.size(), QSize(106, 157));
    EXPECT_EQ(cadre.InnerPanel->geometry(), QRect(3, 3, 99, 124));
    EXPECT_EQ(cadre.Image->geometry(), cadre.InnerPanel->contentsRect());
    EXPECT_EQ(cadre.NameLabel->geometry(), QRect(3, 128, 99, 13));
    EXPECT_EQ(cadre.Caption2Label->geometry(), QRect(3, 141, 99, 12));
    // The badge's geometry is in inner-panel coordinates, since that panel is its parent.
    EXPECT_EQ(cadre.StatusLabel->geometry(), QRect(1, 1, 92, 13));
    EXPECT_EQ(cadre.StatusLabel->parentWidget(), cadre.InnerPanel);
    for (const QLabel* label : {cadre.NameLabel, cadre.Caption2Label, cadre.StatusLabel})
        EXPECT_EQ(label->font().family(), u"Tahoma"_s);
    EXPECT_TRUE(cadre.NameLabel->font().bold());
    EXPECT_FALSE(cadre.Caption2Label->font().bold());
    EXPECT_TRUE(cadre.StatusLabel->font().bold());
    EXPECT_TRUE(cadre.StatusLabel->isHidden());
    // The badge: white on green (Windows colour 47360).
    EXPECT_EQ(cadre.StatusLabel->palette().color(QPalette::Window), QColor(0, 0xB9, 0));
    EXPECT_EQ(cadre.StatusLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Until a colour is set, the global colour is the application palette's button colour and the
    // frame shows it.
    EXPECT_EQ(cadre.GlobalColor(), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(cadre.FrameColor(), cadre.GlobalColor());

    cadre.SetStatus(u"Radié"_s);
    cadre.SetStatusVisible(true);
    EXPECT_EQ(cadre.StatusLabel->text(), u"Radié"_s);
    EXPECT_FALSE(cadre.StatusLabel->isHidden());
    cadre.SetCaption2(u"Léa"_s);
    EXPECT_EQ(cadre.Caption2(), u"Léa"_s);
}

TEST(CadrePhotoTest, SurnamesOfFourteenCharactersOrMoreAreCutWithTheWholeNameAsHint)
{
    struct Case {
        QString name;
        QString shown;
        Qt::Alignment alignment;
        QString hint;
    };
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    // Thirteen characters fit; from fourteen on, the first twelve are kept and "..." appended,
    // e.g. the sixteen characters of ÉCHEVERRIA-LOPEZ become ÉCHEVERRIA-L...; only cut names get a
    // hint and left alignment.
    const Case cases[] = {
        {u""_s, u""_s, centred, u""_s},
        {u"DUBOIS"_s, u"DUBOIS"_s, centred, u""_s},
        {u"ABCDEFGHIJKLM"_s, u"ABCDEFGHIJKLM"_s, centred, u""_s},                // 13
        {u"ABCDEFGHIJKLMN"_s, u"ABCDEFGHIJKL..."_s, left, u"ABCDEFGHIJKLMN"_s},  // 14
        {u"ÉCHEVERRIA-LOPEZ"_s, u"ÉCHEVERRIA-L..."_s, left, u"ÉCHEVERRIA-LOPEZ"_s},
    };
    TCadrePhoto cadre;
    // A long name first: a short one afterwards takes the hint away again.
    cadre.SetCaption(u"VANDENBERGHE-DUPONT"_s);
    // One frame serves every case, so each case also checks that the previous caption's cut,
    // alignment and hint are replaced, starting with the empty name after the long one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        cadre.SetCaption(c.name);
        EXPECT_EQ(cadre.Caption(), c.shown);
        EXPECT_EQ(cadre.NameLabel->text(), c.shown);
        EXPECT_EQ(cadre.NameLabel->alignment(), c.alignment);
        EXPECT_EQ(cadre.toolTip(), c.hint);
    }
}

TEST(CadrePhotoTest, APhotoFillsTheImageAndANullOneEmptiesIt)
{
    TCadrePhoto cadre;
    EXPECT_FALSE(cadre.HasPhoto());
    QImage photo(238, 317, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // A 238 x 317 photo is scaled to the image part's own size.
    cadre.SetPhoto(photo);
    ASSERT_TRUE(cadre.HasPhoto());
    EXPECT_EQ(cadre.Image->pixmap().size(), cadre.Image->size());
    // A null image counts as no photo.
    cadre.SetPhoto(QImage());
    EXPECT_FALSE(cadre.HasPhoto());
}

TEST(CadrePhotoTest, TheFrameTurnsLightBlueUnderTheMouseAndTakesItsColourBack)
{
    TCadrePhoto cadre;
    cadre.SetGlobalColor(Qt::yellow);
    // SetGlobalColor paints the inner panel's window colour at once.
    EXPECT_EQ(cadre.InnerPanel->palette().color(QPalette::Window), QColor(Qt::yellow));
    QSignalSpy entered(&cadre, &TCadrePhoto::MouseEntered);
    QSignalSpy left(&cadre, &TCadrePhoto::MouseLeft);
    // Enter and leave events are sent straight to the frame, so no real pointer is needed.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&cadre, &enter);
    EXPECT_EQ(cadre.FrameColor(), QColor(0xC3, 0xD3, 0xFD));  // Windows colour FDD3C3
    EXPECT_EQ(entered.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cadre, &leave);
    // Leaving brings back the colour set above, not the palette default.
    EXPECT_EQ(cadre.FrameColor(), QColor(Qt::yellow));
    EXPECT_EQ(left.count(), 1);
}

TEST(CadrePhotoTest, PressesOfEveryPartAndClicksOfThePhotoReachTheFrame)
{
    TCadrePhoto cadre;
    cadre.SetStatusVisible(true);
    cadre.show();
    // Each part with whether a click on it must also emit Clicked: the two caption labels pass on
    // presses but not clicks.
    const QList<std::pair<QWidget*, bool>> parts{{cadre.InnerPanel, true}, {cadre.Image, true},
        {cadre.StatusLabel, true}, {cadre.NameLabel, false}, {cadre.Caption2Label, false}, {&cadre, true}};
    for (const auto& [part, clicks] : parts) {
        SCOPED_TRACE(part->objectName().toStdString());
        // The spies are made per part so the counts start at zero each time.
        QSignalSpy pressed(&cadre, &TCadrePhoto::MousePressed);
        QSignalSpy clicked(&cadre, &TCadrePhoto::Clicked);
        // A corner of the inner panel that the image and badge leave free.
        const QPoint at = part == cadre.InnerPanel ? QPoint(0, 0)
            : part == &cadre                       ? QPoint(1, 1)
                                                   : QPoint(2, 2);
        // mouseClick sends a press then a release at the given local point, here with the right
        // button.
        QTest::mouseClick(part, Qt::RightButton, {}, at);
        ASSERT_EQ(pressed.count(), 1);
        // The pressed signal's first argument carries the button.
        EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        EXPECT_EQ(clicked.count(), clicks ? 1 : 0);
    }
}

}  // namespace CadrePhotoTestFile
