/*
 * Maps Qt keys to the key codes of the absence register and broadcasts them from the main window.
 * TKeyForwarder is an event filter on the whole application. For each key press delivered to a
 * widget of its window, it skips editors, asks ForwardedKeyCode for a code, and broadcasts that
 * code once per key event, however many parents the event is offered to. SendControlExit stands
 * apart: it makes the focused control commit by taking its focus away and giving it back.
 */
#include "shell/MainInput.h"

#include "widgets/ExceptionGuard.h"
#include "widgets/OrvoForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
constexpr int VkDelete = 46;
constexpr int VkNumpad0 = 96;
constexpr int VkMultiply = 106;
constexpr int VkAdd = 107;
constexpr int VkSubtract = 109;
constexpr int VkDivide = 111;

constexpr Qt::KeyboardModifiers HeldKeys
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Only for keys carrying the keypad flag: keypad 5 gives 96 + 5 = 101. A key with no keypad code
// gives 0, so the caller goes on to its other checks.
int KeypadCode(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VkNumpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return VkMultiply;
    case Qt::Key_Plus:
        return VkAdd;
    case Qt::Key_Minus:
        return VkSubtract;
    case Qt::Key_Slash:
        return VkDivide;
    default:
        return 0;
    }
}
}  // namespace

int ForwardedKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int code = KeypadCode(qtKey))
            return code;
    }
    if (qtKey == Qt::Key_Delete)
        return VkDelete;
    // Qt and Windows share the codes of the digits and of the letters.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    // Exactly Ctrl and Shift, with neither Alt nor Meta; the keypad flag lies outside HeldKeys and
    // does not count. Ctrl+Shift+A gives Qt::Key_A, 65.
    if ((modifiers & HeldKeys) == (Qt::ShiftModifier | Qt::ControlModifier) && qtKey >= Qt::Key_A
        && qtKey <= Qt::Key_Z)
        return qtKey;
    return 0;
}

bool IsTextOrDateEditor(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

void SendControlExit(QWidget* window)
{
    // A QPointer, because clearing the focus can destroy the control; the test after clearFocus
    // then sees null.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!focused || focused->window() != window)
        return;
    focused->clearFocus();
    // A cell editor closes once it committed; anything else gets the focus
    // back.
    if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

TKeyForwarder::TKeyForwarder(QWidget* window)
    : QObject(window)
    , FWindow(window)
{
    // The filter sits on the application, not the window, so it sees a key before the focused
    // control and again at each parent it is passed to; hence the window test in eventFilter.
    qApp->installEventFilter(this);
}

TKeyForwarder::~TKeyForwarder()
{
    // At shutdown the application may already be gone when the window is destroyed.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TKeyForwarder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != FWindow)
        return false;
    // The same event offered to a parent of the control that had it.
    const bool passedUp = event == FEvent && FLastReceiver && FLastReceiver->isWidgetType()
        && widget != FLastReceiver && widget->isAncestorOf(static_cast<QWidget*>(FLastReceiver.data()));
    // A new key resets the flag. FEvent is only compared and never read, so it may point at an
    // event that has finished.
    if (!passedUp) {
        FEvent = event;
        FForwarded = false;
    }
    FLastReceiver = widget;
    // An editor keeps its key unforwarded. If the editor ignores the key, the parent's turn comes
    // as passedUp with FForwarded still false, and the parent forwards it. Once a key is
    // forwarded, every later parent skips it.
    if (FForwarded || IsTextOrDateEditor(widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const int code = ForwardedKeyCode(key->key(), key->modifiers())) {
        FForwarded = true;
        // A handler's exception ends the broadcast, not the key: it is shown
        // here, before it could unwind through Qt's delivery of the event.
        RunGuarded([code] { BroadcastMessageParam(WM_ORVO_KEY, code); });
    }
    // Returning false always lets the key go on to its control.
    return false;
}
