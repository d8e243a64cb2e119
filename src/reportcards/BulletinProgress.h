#pragma once

#include "widgets/FrmState.h"

#include <QPointer>
#include <QString>

class QWidget;

// The progress window of a print run over several pupils. A run over one
// pupil (position and maximum both 0) shows none; the window goes as soon as
// the last pupil is reached.
class TBulletinProgress {
public:
    explicit TBulletinProgress(QWidget* owner)
        : FOwner(owner)
    {
    }
    ~TBulletinProgress();
    TBulletinProgress(const TBulletinProgress&) = delete;
    TBulletinProgress& operator=(const TBulletinProgress&) = delete;

    void Show(
        int position, int maximum, const QString& caption, const QString& explanation, const QString& text);
    // The window while it is shown; null otherwise.
    TFrmState* Window() const { return FWindow; }

private:
    QWidget* FOwner;
    QPointer<TFrmState> FWindow;
};
