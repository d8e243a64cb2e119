/*
 * Shows the label's text cut with an ellipsis when the text is wider than its margin-adjusted
 * contents rectangle. When the text fits, QLabel paints it. When cut, the label paints the elided
 * form itself and shows the full text as its tooltip, unless an explicit tooltip is set.
 */
#include "widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TElidedLabel::TElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect TElidedLabel::textRect() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

bool TElidedLabel::IsElided() const
{
    return ShownText() != text();
}

QSize TElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone; the layout gives more when it has it.
    QSize size = QLabel::minimumSizeHint();
    // Width of one ellipsis plus margins and frame on both sides, so the label can shrink to show
    // "…" alone.
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * margin() + 2 * frameWidth();
    size.setWidth(qMin(size.width(), ellipsis));
    return size;
}

void TElidedLabel::paintEvent(QPaintEvent* event)
{
    // The elision check runs on every paint, so a resize changes the shown text.
    if (!IsElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
        palette(), isEnabled(), ShownText(), foregroundRole());
}

bool TElidedLabel::event(QEvent* event)
{
    // An explicit tooltip takes precedence. Otherwise the full text appears only while it is cut.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && IsElided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}
