/*
 * Defines the shared display flags and the school-year list, and resets all shared state to its
 * start values at exit.
 */
#include "core/Globals.h"

#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"
#include "model/Parametres.h"
#include "model/Utilisateurs.h"

bool ShowElevesRadies = false;
bool ShowBandeau = false;
int AnneeAffichee = 0;
QStringList AnneesScolaires;

void FreeGlobals()
{
    // The logged-in user belongs to AllUtilisateurs.
    LoggedUtilisateur = nullptr;
    delete AllUtilisateurs;
    AllUtilisateurs = nullptr;
    delete Parametres;
    Parametres = nullptr;
    ShowElevesRadies = false;
    ShowBandeau = false;
    AnneeAffichee = 0;
    AnneesScolaires.clear();
    GlobalParams = {};
    ClearLanguageGlobals();
    // Zeroing the table leaves every date except 0 outside the holidays until FillJoursConge runs
    // again.
    JoursConge.fill(0);
}
