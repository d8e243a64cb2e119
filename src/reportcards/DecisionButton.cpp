/*
 * Makes a radio button report presses instead of toggling: a mouse press, Space or Select calls
 * OnMouseDown with its code, and the releases are swallowed, so Qt never clicks or checks it.
 */
#include "reportcards/DecisionButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

TDecisionButton::TDecisionButton(const QString& caption, int code, QWidget* parent)
    : QRadioButton(caption, parent)
    , FCode(code)
{
    // The page alone decides which buttons are checked; auto-exclusivity would let Qt uncheck
    // siblings itself.
    setAutoExclusive(false);
}

void TDecisionButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (OnMouseDown)
        OnMouseDown(FCode, event->button());
}

void TDecisionButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The press decided everything: no click, no toggle.
    event->accept();
}

void TDecisionButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Select) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held Space asks only once, not on every auto-repeat.
    if (!event->isAutoRepeat() && OnMouseDown)
        OnMouseDown(FCode, Qt::LeftButton);
}

void TDecisionButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)
        event->accept();
    else
        QRadioButton::keyReleaseEvent(event);
}
