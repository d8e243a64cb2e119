/*
 * Installed on the application, the filter sees each event for each object before delivery.
 * IsUserInput picks the input kinds and user closes, InModalDialog exempts the active modal
 * dialog, and everything else of those kinds is dropped. The filter is removed on destruction,
 * which ends the block.
 */
#include "widgets/UserInputBlock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // The window manager's close button; the program's own close() is
        // not spontaneous.
        return event->spontaneous();
    default:
        return false;
    }
}

// Whether the object belongs to the modal dialog shown now, if any.
bool InModalDialog(QObject* watched)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // Child widgets of the modal dialog count as its own, so its fields and buttons keep their
    // input.
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget == modal || modal->isAncestorOf(widget);
    // Events also reach the dialog's QWindow before its widgets; only the modal dialog's own
    // window passes.
    if (auto* window = qobject_cast<QWindow*>(watched))
        return window == modal->windowHandle();
    return false;
}

}  // namespace

TUserInputBlock::TUserInputBlock()
{
    qApp->installEventFilter(this);
}

TUserInputBlock::~TUserInputBlock()
{
    qApp->removeEventFilter(this);
}

bool TUserInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the event, so it never reaches the object.
    if (IsUserInput(event) && !InModalDialog(watched))
        return true;
    return QObject::eventFilter(watched, event);
}
