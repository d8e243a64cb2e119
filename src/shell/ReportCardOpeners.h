#pragma once

class TFrmMain;
struct TRibbonCommand;

// The ribbon's openers of the report-card pages that need preparing once
// hosted.

// Grade entry: the pupil's card page for the current school and pupil, on
// its periodic tab.
void OpenBulletinEleve(TFrmMain& main, const TRibbonCommand& command);
// Deliberation: the same page in the class council's mode, on the annual
// tab.
void OpenDeliberation(TFrmMain& main, const TRibbonCommand& command);
