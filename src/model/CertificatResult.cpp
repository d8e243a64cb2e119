#include "model/CertificatResult.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"
#include "model/Diplomes.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

namespace {

// Whether the study record is still stored. On PostgreSQL its row is held
// until the transaction ends, so that no workstation deletes it meanwhile;
// SQLite's writer already holds the whole database.
bool EtudeStillStored(TDataModule1& dm, int etudeId)
{
    const QString sql = dm.Backend() == DatabaseBackend::PostgreSQL
        ? QStringLiteral("SELECT ETUDE_ID FROM ETUDES WHERE ETUDE_ID = ? FOR SHARE")
        : QStringLiteral("SELECT ETUDE_ID FROM ETUDES WHERE ETUDE_ID = ?");
    TQueryInternal query(dm);
    query.Run(sql, {etudeId});
    return query.next();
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
    TEtude* etude = eleve->Etude();
    if (etude->State() == osNew) {
        ShowTaskDialog(TaskDialogIcon::Information, QString(), SansInscriptionText());
        return false;
    }
    TDiplomes* diplomes = eleve->Diplomes();
    TDataModule1& dm = diplomes->DataModule();
    TDiplome* diplome = nullptr;
    dm.BeginTransaction();
    try {
        if (!EtudeStillStored(dm, etude->Id)) {
            dm.Rollback();
            ShowTaskDialog(TaskDialogIcon::Information, QString(), SansInscriptionText());
            return false;
        }
        // The whole row is written only where it still holds both sessions
        // as read, and a new one only where none was stored meanwhile.
        diplome = eleve->AddDiplome(typeCertificat, result, session);
        diplomes->Save();
        dm.Commit();
        return true;
    } catch (const EConcurrentChange& change) {
        dm.Rollback();
        // The diplomas were read again: the row stored elsewhere stands.
        if (diplome && diplome->State() == osNew) {
            diplomes->Remove(diplome);
            delete diplome;
        }
        ShowTaskDialog(TaskDialogIcon::Information, QString(), change.message());
        return false;
    } catch (...) {
        if (dm.InTransaction())
            dm.Rollback();
        throw;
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
