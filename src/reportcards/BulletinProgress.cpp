/*
 * Shows one state window per run: none while position and maximum are both 0, created with its
 * caption on the first other call, updated on each call, and deleted once position reaches
 * maximum, which nulls the QPointer for the next run.
 */
#include "reportcards/BulletinProgress.h"

#include "widgets/FrmState.h"

#include <QCoreApplication>

TBulletinProgress::~TBulletinProgress()
{
    delete FWindow.data();
}

void TBulletinProgress::Show(
    int position, int maximum, const QString& caption, const QString& explanation, const QString& text)
{
    if (position == 0 && maximum == 0)
        return;
    if (!FWindow) {
        FWindow = new TFrmState(FOwner);
        FWindow->SetCaption(caption, explanation);
        FWindow->show();
    }
    FWindow->SetProgress(position, maximum, text);
    if (position == maximum) {
        delete FWindow.data();
        QCoreApplication::processEvents();
    }
}
