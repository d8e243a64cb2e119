#pragma once

class TFrmMain;
struct TRibbonCommand;

// The ribbon's two openers of the user report page: the settings page's
// "Rapports" manages the saved reports, the school page's "Rapports"
// designs freely.
void OpenRapportsGestion(TFrmMain& main, const TRibbonCommand& command);
void OpenRapportsLibres(TFrmMain& main, const TRibbonCommand& command);
