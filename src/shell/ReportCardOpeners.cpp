/*
 * Each opener hosts its page for the command through HostPage and does nothing when none comes
 * back. It then sets the page up for CurrentEcole with the current pupil, no teacher, or
 * LoggedProfesseur.
 */
#include "shell/ReportCardOpeners.h"

#include "attendance/FrmAbsence.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Professeurs.h"
#include "reportcards/FrmBulletinEleve.h"
#include "reportcards/FrmBulletinProfesseur.h"
#include "shell/FrmMain.h"

void OpenBulletinEleve(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmBulletinEleve* page = main.HostPage<TFrmBulletinEleve>(command))
        page->Setup(CurrentEcole, false, TFrmBulletinEleve::TabPeriodique, CurrentEleve, false);
}

void OpenBulletinProfesseur(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmBulletinProfesseur* page = main.HostPage<TFrmBulletinProfesseur>(command))
        page->Setup(CurrentEcole, nullptr);
}

void OpenProfesseurBulletin(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmBulletinProfesseur* page = main.HostPage<TFrmBulletinProfesseur>(command)) {
        page->Setup(CurrentEcole, LoggedProfesseur);
        page->ShowBulletinPanel();
    }
}

void OpenProfesseurAbsences(TFrmMain& main, const TRibbonCommand& command)
{
    TFrmBulletinProfesseur* page = main.HostPage<TFrmBulletinProfesseur>(command);
    if (!page)
        return;
    page->Setup(CurrentEcole, LoggedProfesseur);
    QPointer<TFrmAbsence> absences;
    // When HostForm answers false, the absence register is not set up; the page only shows its
    // hosted form.
    if (page->HostForm(absences)) {
        absences->Setup(CurrentEcole, true);
        absences->show();
    } else {
        page->ShowHostedForm();
    }
}
