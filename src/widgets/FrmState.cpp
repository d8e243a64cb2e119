/*
 * Builds and drives an application-modal progress window for loops that run on the GUI thread.
 * SetCaption and SetProgress write the new title, text and bar value at once, but the bar and the
 * item label are kept from repainting until PaintSteps turns their painting back on. That happens
 * at once when PaintInterval has passed since the last painting, or otherwise from FPaintTimer
 * when the interval ends. Every call ends with processEvents, which runs the paintings let through
 * and the other pending events.
 */
#include "widgets/FrmState.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Creates a named label, a child of parent, that shows its text literally.
QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Pupil names and messages are shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

constexpr int WindowWidth = 420;
}  // namespace

TFrmState::TFrmState(QWidget* parent)
    : TOrvoForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmState"));
    setWindowModality(Qt::ApplicationModal);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));

    auto* picture = new QLabel(group);
    picture->setObjectName(QStringLiteral("Image1"));
    // The style's message-box icon size keeps the picture the size a message box would show it.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize, iconSize));
    picture->setAlignment(Qt::AlignTop);

    LblExplanation = NewLabel(QStringLiteral("LblExplanation"), QStringLiteral("Information"), group);
    LblExplanation->setWordWrap(true);
    auto* current
        = NewLabel(QStringLiteral("Progression"), QStringLiteral("Elèves actuellement traité :"), group);
    currentItemLabel = NewLabel(QStringLiteral("label1"), QString(), group);
    auto* progressLabel
        = NewLabel(QStringLiteral("Label4"), QStringLiteral("Progression de l'opération :"), group);
    progressBar = new QProgressBar(group);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);

    auto* grid = new QGridLayout(group);
    // The picture spans the four text rows of column 0. The bar takes row 4 across both columns,
    // and column 1 takes all spare width.
    grid->addWidget(picture, 0, 0, 4, 1);
    grid->addWidget(LblExplanation, 0, 1);
    grid->addWidget(current, 1, 1);
    grid->addWidget(currentItemLabel, 2, 1);
    grid->addWidget(progressLabel, 3, 1);
    grid->addWidget(progressBar, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    // The width is fixed at WindowWidth and the height is what the layout asks for. The window is
    // then centred on the primary screen's available area, when there is a primary screen.
    resize(WindowWidth, sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFrmState::SetCaption(const QString& caption, const QString& explanation)
{
    setWindowTitle(caption);
    LblExplanation->setText(explanation);
    // Lets the new title and explanation paint before the loop goes on.
    QApplication::processEvents();
}

void TFrmState::SetProgress(int position, int maximum, const QString& text)
{
    // The bar repaints itself at once, synchronously, whenever its drawing
    // changes: the step is written with the painting of both held.
    progressBar->setUpdatesEnabled(false);
    currentItemLabel->setUpdatesEnabled(false);
    // A range of 0..0 would turn the bar into an animated busy indicator.
    const int top = std::max(maximum, 1);
    // For example, maximum 0 sets the range 0..1 and the value 0. Position 150 of 100 is shown as
    // 100, and -5 as 0.
    progressBar->setMaximum(top);
    // QProgressBar ignores a value outside its range instead of bounding it.
    progressBar->setValue(maximum > 0 ? std::clamp(position, 0, top) : 0);
    currentItemLabel->setText(text);
    // On the first step, or once the interval is over, painting happens now. Otherwise one timer
    // covers the rest of the interval and is started only once: 15 ms after the last painting it
    // fires after 25 ms, and steps in between only change the held values.
    if (!FSincePaint.isValid() || FSincePaint.hasExpired(PaintInterval))
        PaintSteps();
    else if (!FPaintTimer.isActive())
        FPaintTimer.start(int(PaintInterval - FSincePaint.elapsed()), this);
    QApplication::processEvents();
}

void TFrmState::PaintSteps()
{
    // Stopping the timer first keeps a pending timeout from painting a second time, and the
    // elapsed count restarts from this painting.
    FPaintTimer.stop();
    FSincePaint.start();
    // Each asks for one painting, which the pending events then run.
    progressBar->setUpdatesEnabled(true);
    currentItemLabel->setUpdatesEnabled(true);
}

void TFrmState::timerEvent(QTimerEvent* event)
{
    // Timers other than FPaintTimer belong to the base form.
    if (event->timerId() == FPaintTimer.timerId())
        PaintSteps();
    else
        TOrvoForm::timerEvent(event);
}
