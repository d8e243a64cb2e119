#pragma once

#include <QObject>

// Keeps the user's input out of every window while a loop of the GUI
// thread lets pending events run, as the application-modal progress window
// does (TFrmState): clicks, keys, shortcuts, the wheel and the closing of a
// window by the user are dropped, so that no command (a ribbon button, the
// school-year menu, the loop's own button) starts in the middle of the loop
// and frees what it works on. A modal dialog opened meanwhile still takes
// its own input. Painting, timers and posted events go on.
class TUserInputBlock final : public QObject {
public:
    TUserInputBlock();  // from now on, until destroyed
    ~TUserInputBlock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
