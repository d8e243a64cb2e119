#include "model/CertificatResult.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"
#include "model/Diplomes.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

namespace {

int SessionResult(const TDiplome* diplome, int session)
{
    if (!diplome)
        return 0;
    return session == 2 ? diplome->TYPE_RESULTAT_SESSION2 : diplome->TYPE_RESULTAT_SESSION1;
}

void SetSessionResult(TDiplome* diplome, int session, int result)
{
    if (session == 1)
        diplome->TYPE_RESULTAT_SESSION1 = result;
    else
        diplome->TYPE_RESULTAT_SESSION2 = result;
}

}  // namespace

QString SansInscriptionText()
{
    return QStringLiteral("Cet élève n'a pas d'inscription enregistrée pour l'année scolaire affichée : la "
                          "modification n'a pas été enregistrée.");
}

bool RecordCertificat(TEleve* eleve, int typeCertificat, int session, int result)
{
    if (!eleve)
        return false;
    // The diploma takes its class and grid from the record: without a
    // stored one it would hang on nothing.
    if (eleve->Etude()->State() == osNew) {
        ShowTaskDialog(TaskDialogIcon::Information, QString(), SansInscriptionText());
        return false;
    }
    TDiplomes* diplomes = eleve->Diplomes();
    TDiplome* diplome = eleve->FindDiplome(typeCertificat);
    const int read = SessionResult(diplome, session);
    const auto record = [&](TDiplome* into) {
        if (!into)
            return eleve->AddDiplome(typeCertificat, result, session);
        SetSessionResult(into, session, result);
        return diplomes->AddOrMerge(into);
    };
    diplome = record(diplome);
    try {
        diplomes->Save();
        return true;
    } catch (const EConcurrentChange& change) {
        // The diplomas were read again. A row of this certificate recorded
        // elsewhere meanwhile is listed next to ours, never stored: ours
        // goes, and the result is written into the stored row only when
        // its session result is still what this workstation read.
        TDiplome* stored = nullptr;
        if (diplome->State() == osNew) {
            for (int i = 0; i < diplomes->Total(); ++i) {
                TDiplome* listed = diplomes->GetItem(i);
                if (listed != diplome && listed->TYPE_CERTIFICAT == typeCertificat
                    && listed->ANNEE_SCOLAIRE == diplome->ANNEE_SCOLAIRE
                    && listed->CLASSE_CODE == diplome->CLASSE_CODE
                    && listed->GRILLE_CODE == diplome->GRILLE_CODE)
                    stored = listed;
            }
            diplomes->Remove(diplome);
            delete diplome;
        } else if (diplomes->IndexOf(diplome) >= 0) {
            // (A row deleted elsewhere is no longer listed: nothing to
            // write into.)
            stored = diplome;
        }
        if (!stored || SessionResult(stored, session) != read) {
            ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
            return false;
        }
        record(stored);
        diplomes->Save();
        return true;
    }
}

QString DiplomeKey(int eleveId, const QString& classeCode, const QString& grilleCode)
{
    return QString::number(eleveId) + u'|' + classeCode + u'|' + grilleCode;
}

TDiplomesCertificat ReadDiplomesCertificat(TDataModule1& dataModule, int year, int typeCertificat)
{
    TDiplomesCertificat diplomes;
    TQueryInternal query(dataModule);
    query.Run(QStringLiteral("SELECT ELEVE_ID, CLASSE_CODE, GRILLE_CODE, TYPE_RESULTAT_SESSION1, "
                             "TYPE_RESULTAT_SESSION2 FROM DIPLOME WHERE ANNEE_SCOLAIRE = ? AND "
                             "TYPE_CERTIFICAT = ? ORDER BY DIPLOME_ID"),
        {year, typeCertificat});
    while (query.next()) {
        const QString key
            = DiplomeKey(query.value(0).toInt(), query.value(1).toString(), query.value(2).toString());
        // The first row of a key, as Find answers it.
        if (!diplomes.contains(key))
            diplomes.insert(key, {query.value(3).toInt(), query.value(4).toInt()});
    }
    return diplomes;
}
