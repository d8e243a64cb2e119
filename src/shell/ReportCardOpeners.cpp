#include "shell/ReportCardOpeners.h"

#include "model/Ecole.h"
#include "model/Eleve.h"
#include "reportcards/FrmBulletinEleve.h"
#include "shell/FrmMain.h"

void OpenBulletinEleve(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmBulletinEleve* page = main.HostPage<TFrmBulletinEleve>(command))
        page->Setup(CurrentEcole, false, TFrmBulletinEleve::TabPeriodique, CurrentEleve, false);
}

void OpenDeliberation(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmBulletinEleve* page = main.HostPage<TFrmBulletinEleve>(command))
        page->Setup(CurrentEcole, true, TFrmBulletinEleve::TabAnnuel, CurrentEleve, false);
}
