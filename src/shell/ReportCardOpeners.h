#pragma once

class TFrmMain;
struct TRibbonCommand;

// The ribbon's openers of the report-card pages that need preparing once
// hosted.

// Grade entry: the pupil's card page for the current school and pupil, on
// its periodic tab.
void OpenBulletinEleve(TFrmMain& main, const TRibbonCommand& command);

// The teacher page for a user: every teacher to choose from.
void OpenBulletinProfesseur(TFrmMain& main, const TRibbonCommand& command);
// The teacher page of a teacher's session, locked on him, grades in front.
void OpenProfesseurBulletin(TFrmMain& main, const TRibbonCommand& command);
// The absence register inside the teacher page of a teacher's session, for
// consultation.
void OpenProfesseurAbsences(TFrmMain& main, const TRibbonCommand& command);
