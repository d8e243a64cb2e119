/*
 * Each opener hosts the report page for its command and calls Setup with 1 or 0; without a hosted
 * page nothing happens.
 */
#include "shell/RapportOpeners.h"

#include "documents/FrmRapport2.h"
#include "shell/FrmMain.h"

void OpenRapportsGestion(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmRapport2* page = main.HostPage<TFrmRapport2>(command))
        page->Setup(1);
}

void OpenRapportsLibres(TFrmMain& main, const TRibbonCommand& command)
{
    if (TFrmRapport2* page = main.HostPage<TFrmRapport2>(command))
        page->Setup(0);
}
