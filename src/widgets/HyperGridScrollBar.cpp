#include "widgets/HyperGridScrollBar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionSlider>

THyperGridScrollBar::THyperGridScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void THyperGridScrollBar::paintEvent(QPaintEvent* event)
{
    // A hovered or pressed part is drawn by Qt, which alone knows it; so is
    // a bar that fades in and out.
    if (underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        FKey.reset();
        FDrawing = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    // What QScrollBar draws with no part hovered or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatioF();
    const TKey key{option.rect, int(option.state), option.palette.cacheKey(), option.minimum, option.maximum,
        option.sliderPosition, option.sliderValue, option.singleStep, option.pageStep, option.upsideDown,
        int(option.direction), ratio, style()};
    if (!FKey || !(*FKey == key)) {
        FDrawing = QPixmap((QSizeF(size()) * ratio).toSize());
        FDrawing.setDevicePixelRatio(ratio);
        FDrawing.fill(Qt::transparent);
        QPainter painter(&FDrawing);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        FKey = key;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FDrawing);
}
