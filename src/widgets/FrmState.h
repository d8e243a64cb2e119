#pragma once

#include "widgets/OrvoForm.h"

class QLabel;
class QProgressBar;

// The progress window of long loops: a caption, an explanation, the item
// being processed and a progress bar. Its callers create, show and free it.
//
// The loops run on the GUI thread; each call below processes the pending
// events so that the windows keep painting. While it is shown the window is
// application-modal, so that the input those events carry cannot start
// another command in the middle of the loop, and it has no close button.
class TFrmState : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmState(QWidget* parent = nullptr);

    void SetCaption(const QString& caption, const QString& explanation);
    // Position out of maximum; the bar stays empty when maximum is not
    // positive.
    void SetProgress(int position, int maximum, const QString& text);

private:
    QLabel* LblExplanation;
    QLabel* currentItemLabel;
    QProgressBar* progressBar;
};
