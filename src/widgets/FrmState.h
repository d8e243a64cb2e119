#pragma once

#include "widgets/OrvoForm.h"

#include <QBasicTimer>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The progress window of long loops: a caption, an explanation, the item
// being processed and a progress bar. Its callers create, show and free it.
//
// The loops run on the GUI thread; each call below processes the pending
// events so that the windows keep painting. What the steps show is painted
// at most once per PaintInterval: painting the bar costs more than most
// steps, and the eye sees no more. The bar and the text hold the last step
// at once; its painting follows when the interval ends. While it is shown the window is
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

    static constexpr int PaintInterval = 40;  // milliseconds

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Paints what the steps changed since the last painting.
    void PaintSteps();

    QLabel* LblExplanation;
    QLabel* currentItemLabel;
    QProgressBar* progressBar;
    QElapsedTimer FSincePaint;
    QBasicTimer FPaintTimer;  // the painting of steps held back
};
