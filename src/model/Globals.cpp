/*
 * Tears down the program-wide state at exit. The non-owning pointers into the school and the
 * shared lists are nulled first. Each owned collection is then deleted and its pointer reset, and
 * the flags, year and lists go back to the values they start with.
 */
#include "model/Globals.h"

#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/LanguageGlobals.h"
#include "model/Classe.h"
#include "model/CodesDocuments.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/Matieres.h"
#include "model/MetaClasses.h"
#include "model/ModeleJustificatifs.h"
#include "model/ParamDiplomes.h"
#include "model/Parametres.h"
#include "model/Pays.h"
#include "model/Professeurs.h"
#include "model/Traductions.h"
#include "model/TypeSanctions.h"
#include "model/TypesLibrarie.h"
#include "model/Utilisateurs.h"

// These are the start values; FreeGlobals puts these same values back.
bool ShowElevesRadies = false;
bool ShowBandeau = false;
int AnneeAffichee = 0;
QStringList AnneesScolaires;
QList<TEleve*> AlbumEleves;

void FreeGlobals()
{
    // The current pupil and class, and the album's pupils, belong to the
    // school.
    AlbumEleves.clear();
    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    delete CurrentEcole;
    CurrentEcole = nullptr;
    // The logged-in user and teacher belong to their lists.
    LoggedUtilisateur = nullptr;
    LoggedProfesseur = nullptr;
    delete AllProfesseurs;
    AllProfesseurs = nullptr;
    delete AllMatieres;
    AllMatieres = nullptr;
    delete AllUtilisateurs;
    AllUtilisateurs = nullptr;
    delete Parametres;
    Parametres = nullptr;
    ShowElevesRadies = false;
    ShowBandeau = false;
    AnneeAffichee = 0;
    AnneesScolaires.clear();
    delete CodesDocuments;
    CodesDocuments = nullptr;
    delete CodesRapports;
    CodesRapports = nullptr;
    delete ParamDiplomes;
    ParamDiplomes = nullptr;
    // Each owned member is deleted here, and the assignment below then puts every member of the
    // structure back to its default.
    delete GlobalParams.Documents;
    delete GlobalParams.Traductions;
    delete GlobalParams.Pays;
    delete GlobalParams.MetaClasses;
    delete GlobalParams.Grilles;
    delete GlobalParams.TypesLibrarie;
    delete GlobalParams.ModeleJustificatifs;
    delete GlobalParams.TypeSanctions;
    GlobalParams = {};
    ClearLanguageGlobals();
    // Each entry of JoursConge is set to zero; none is removed.
    JoursConge.fill(0);
}
