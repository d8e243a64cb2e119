/*
 * Builds one photo frame from child widgets at fixed coordinates inside a 106 by 157 frame: a
 * sunken inner panel holding the scaled image and the status badge, with two caption labels below
 * it. The frame's own background serves as its border colour. Entering sets it to the hover
 * colour, and leaving restores FGlobalColor, so any colour set through SetNameBorderColor lasts
 * only until the next leave. An event filter on each child turns its presses and releases into the
 * frame's signals. FPressedPart records where a press began, so a release on a different part is
 * not a click.
 */
#include "records/CadrePhoto.h"

#include "widgets/WindowsColor.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// The colour of a frame under the mouse: a light blue.
constexpr int HoverColor = 0xFDD3C3;
// The badge: white on green.
constexpr int StatusGreen = 47360;

QFont Tahoma(bool bold)
{
    // Tahoma at 8 points; bold is used for the surname and for the badge.
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, bool bold)
{
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setFont(Tahoma(bold));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The captions paint no background of their own, so the frame's colour, which changes on
    // hover, shows behind them.
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

TCadrePhoto::TCadrePhoto(QWidget* parent)
    : QFrame(parent)
    , FGlobalColor(QApplication::palette().color(QPalette::Button))
{
    setFixedSize(FrameWidth, FrameHeight);
    SetBackground(this, FGlobalColor);

    InnerPanel = new QFrame(this);
    InnerPanel->setObjectName(QStringLiteral("Panel1"));
    // Leaves a 3-pixel margin on the left: 3 + 99 + 4 = 106, the frame width. Below the panel,
    // which ends at 127, come the surname at 128 and the first name at 141, ending at 153.
    InnerPanel->setGeometry(3, 3, 99, 124);
    InnerPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    InnerPanel->setLineWidth(1);
    SetBackground(InnerPanel, FGlobalColor);

    Image = new QLabel(InnerPanel);
    Image->setObjectName(QStringLiteral("Image1"));
    // Fills the panel's contents rectangle, inside its 1-pixel panel line, so the image area is 97
    // by 122 and photos are scaled to that size.
    Image->setGeometry(InnerPanel->contentsRect());
    Image->setScaledContents(true);

    NameLabel = MakeLabel(this, QRect(3, 128, 99, 13), true);
    NameLabel->setObjectName(QStringLiteral("Label1"));
    Caption2Label = MakeLabel(this, QRect(3, 141, 99, 12), false);
    Caption2Label->setObjectName(QStringLiteral("Label2"));

    StatusLabel = new QLabel(InnerPanel);
    StatusLabel->setObjectName(QStringLiteral("LabelStatus"));
    // Spans the top of the panel, 92 pixels wide; it is created after Image, so it is drawn over
    // the photo.
    StatusLabel->setGeometry(1, 1, InnerPanel->width() - 7, 13);
    StatusLabel->setFont(Tahoma(true));
    StatusLabel->setAlignment(Qt::AlignCenter);
    SetStatusColor(WindowsColor(StatusGreen));
    SetStatusFontColor(Qt::white);
    // The badge starts hidden; only SetStatusVisible shows it.
    StatusLabel->hide();

    // The filter lets the frame see presses and releases on each part and decide which of them
    // count as clicks.
    for (QWidget* part :
        {static_cast<QWidget*>(InnerPanel), static_cast<QWidget*>(Image), static_cast<QWidget*>(StatusLabel),
            static_cast<QWidget*>(NameLabel), static_cast<QWidget*>(Caption2Label)})
        part->installEventFilter(this);
}

void TCadrePhoto::SetBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void TCadrePhoto::SetCaption(const QString& text)
{
    // The tooltip is cleared for a short surname, so a hint left by a previous long surname does
    // not stay.
    if (text.size() < LongCaption) {
        FCaption = text;
        setToolTip(QString());
        NameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    } else {
        FCaption = text.left(LongCaption - 2) + QStringLiteral("...");
        setToolTip(text);
        NameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    NameLabel->setText(FCaption);
}

void TCadrePhoto::SetCaption2(const QString& text)
{
    Caption2Label->setText(text);
}

QString TCadrePhoto::Caption2() const
{
    return Caption2Label->text();
}

void TCadrePhoto::SetPhoto(const QImage& photo)
{
    if (photo.isNull()) {
        // Clearing drops any previous pixmap, so HasPhoto becomes false.
        Image->clear();
        return;
    }
    // Sized to the image once here, not at each paint.
    Image->setPixmap(
        QPixmap::fromImage(photo.scaled(Image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TCadrePhoto::HasPhoto() const
{
    // True only once a non-null photo has been set, and until a null one clears it.
    return !Image->pixmap().isNull();
}

void TCadrePhoto::SetStatus(const QString& text)
{
    StatusLabel->setText(text);
}

void TCadrePhoto::SetStatusColor(const QColor& color)
{
    SetBackground(StatusLabel, color);
}

void TCadrePhoto::SetStatusFontColor(const QColor& color)
{
    QPalette palette = StatusLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    StatusLabel->setPalette(palette);
}

void TCadrePhoto::SetStatusVisible(bool visible)
{
    StatusLabel->setVisible(visible);
}

void TCadrePhoto::SetNameBorderColor(const QColor& color)
{
    // Sets the same background that hovering changes, so this colour holds only until the mouse
    // leaves, which restores FGlobalColor.
    SetBackground(this, color);
}

void TCadrePhoto::SetNameFontColor(const QColor& color)
{
    for (QLabel* label : {NameLabel, Caption2Label}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void TCadrePhoto::SetGlobalColor(const QColor& color)
{
    FGlobalColor = color;
    // Both the panel and the frame take the colour; storing it in FGlobalColor is what lets the
    // leave event bring it back after hovering.
    SetBackground(InnerPanel, color);
    SetBackground(this, color);
}

QColor TCadrePhoto::FrameColor() const
{
    // Reads the current background, so while the mouse is over the frame this is the hover colour
    // rather than GlobalColor.
    return palette().color(QPalette::Window);
}

void TCadrePhoto::mousePressEvent(QMouseEvent* event)
{
    // A press on the frame's own area outside its children; presses on the children arrive through
    // eventFilter instead.
    FPressedPart = this;
    emit MousePressed(event->button());
}

void TCadrePhoto::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both the press and the release on the frame itself, with the release inside
    // its rectangle; a press on a child released on the border is no click.
    const bool click = FPressedPart == this && rect().contains(event->position().toPoint());
    FPressedPart = nullptr;
    if (click)
        emit Clicked();
}

void TCadrePhoto::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    SetBackground(this, WindowsColor(HoverColor));
    emit MouseEntered();
}

void TCadrePhoto::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    SetBackground(this, FGlobalColor);
    emit MouseLeft();
}

bool TCadrePhoto::Clickable(const QObject* part) const
{
    // The captions are excluded: a press on them still emits MousePressed, but their release never
    // emits Clicked.
    return part == InnerPanel || part == Image || part == StatusLabel;
}

bool TCadrePhoto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        FPressedPart = watched;
        emit MousePressed(static_cast<QMouseEvent*>(event)->button());
        // Returning true consumes the press, so the child does not handle it and it does not also
        // reach the frame's mousePressEvent.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* part = static_cast<QWidget*>(watched);
        // The release must land inside the same part where the press began: a press on the image
        // released over the badge gives no click, because FPressedPart differs.
        const bool click = FPressedPart == watched && Clickable(watched)
            && part->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Reset on every release, so a later release with no press before it cannot click.
        FPressedPart = nullptr;
        if (click)
            emit Clicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
