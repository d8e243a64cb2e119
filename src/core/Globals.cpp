#include "core/Globals.h"

#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"

bool ShowElevesRadies = false;
bool ShowBandeau = false;
int AnneeAffichee = 0;
QStringList AnneesScolaires;

void FreeGlobals()
{
    ShowElevesRadies = false;
    ShowBandeau = false;
    AnneeAffichee = 0;
    AnneesScolaires.clear();
    GlobalParams = {};
    ClearLanguageGlobals();
    JoursConge.fill(0);
}
