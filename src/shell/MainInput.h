#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Keyboard and focus services of the main window.

// The Windows virtual-key code under which the absence register knows a
// key, for the keys the main window passes on: the digits of the main
// keyboard (48-57) and of the keypad (96-105), the keypad's * + - / (106,
// 107, 109, 111), Delete (46), and a letter or digit pressed with exactly
// Ctrl and Shift held (its upper-case character code). 0 for any other key.
int ForwardedKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Line, text, spin and date editors: the controls in which a key is typing.
bool IsTextOrDateEditor(const QWidget* widget);

// Makes the control that has the keyboard focus inside the window lose it
// and take it back, so that it commits an edit in progress the way it does
// when the user leaves it (a line edit's editingFinished, a grid's cell
// editor writing its value). Nothing when the focus is elsewhere.
void SendControlExit(QWidget* window);

// Sees every key pressed in the window before its controls do, and
// broadcasts WM_ORVO_KEY for the keys of ForwardedKeyCode. The key is not
// consumed. A key is passed on only by a control that is not an editor: a
// key typed into an editor stays there, while one that an editor refuses
// (it lets the key go on to its parent) is passed on by the parent. An
// exception of a form's handler is shown (widgets/ExceptionGuard.h) and the
// key still reaches its control.
class TKeyForwarder : public QObject {
    Q_OBJECT
public:
    explicit TKeyForwarder(QWidget* window);
    ~TKeyForwarder() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FWindow;
    // The key event being delivered and the last control it reached: Qt
    // offers an ignored key to each parent in turn, and the event must be
    // passed on once.
    const QEvent* FEvent = nullptr;
    QPointer<QObject> FLastReceiver;
    bool FForwarded = false;
};
