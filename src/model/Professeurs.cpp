/*
 * Holds the teachers from PROFESSEUR, sorted by surname, then first name, then key, plus globals
 * for the whole list and the logged-in teacher. Each teacher points back to its list, and
 * CheckPassword uses that pointer to reach the database when it replaces a clear-text password
 * with its hash. Add and AddIfNew reject blank names and repeated names through FindByName before
 * passing the object to AddOrTouch. IsUsed and IsUsedOutsideYear query the database directly.
 */
#include "model/Professeurs.h"

#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/LanguageGlobals.h"
#include "core/PasswordHash.h"
#include "core/QueryInternal.h"
#include "core/TextCase.h"

#include <QDebug>

TProfesseurs* AllProfesseurs = nullptr;
TProfesseur* LoggedProfesseur = nullptr;

namespace {
bool hasCivilite(int code)
{
    // Code 0 means none and is excluded. With four civilities, codes 1-3 are kept and 0, 4 or -1
    // read as none.
    return code > 0 && code < static_cast<int>(Civilites.size());
}
}  // namespace

QString TProfesseur::GetFullName() const
{
    return NOM + QLatin1Char(' ') + PRENOM;
}

QString TProfesseur::GetTitledName() const
{
    // A stored code beyond the civilities reads as none.
    if (hasCivilite(CODE_TITRE))
        return Civilites.at(CODE_TITRE) + QLatin1Char(' ') + NOM;
    return GetFullName();
}

void TProfesseur::SetCodeTitre(int value)
{
    // Any code outside the civilities is stored as 0.
    CODE_TITRE = hasCivilite(value) ? value : 0;
}

void TProfesseur::SetPassword(const QString& password)
{
    // An empty password stores a null string, not the hash of an empty one.
    MOT_PASSE = password.isEmpty() ? QString() : HashPassword(password);
}

bool TProfesseur::CheckPassword(const QString& typed)
{
    // A wrong password returns at once, so nothing is rewritten.
    if (!VerifyPassword(MOT_PASSE, typed))
        return false;
    // The update needs Owner for the database and a real row id; an Id of -1 is treated here and
    // in IsUsed as having no row.
    if (!IsPasswordHash(MOT_PASSE) && Owner && Id != -1) {
        // A password of an older database, kept in clear: from now on only
        // its hash is stored. The old value in the condition leaves a change
        // made meanwhile by another workstation alone. The password was
        // right: a refused update does not refuse the login, and the next
        // login tries again.
        try {
            const QString hash = HashPassword(typed);
            TQueryInternal query(Owner->DataModule());
            query.Run(QStringLiteral(
                          "UPDATE PROFESSEUR SET MOT_PASSE = ? WHERE PROFESSEUR_ID = ? AND MOT_PASSE = ?"),
                {hash, Id, MOT_PASSE});
            // Memory takes the hash only when a row changed. Otherwise it keeps the clear value
            // and the next login tries again.
            if (query.numRowsAffected() > 0) {
                MOT_PASSE = hash;
                TDistributor::KeepStoredValue(this, QStringLiteral("MOT_PASSE"), hash);
            }
        } catch (const EOrvoError& error) {
            qWarning().noquote() << "The password of a teacher stays in clear:" << error.message();
        }
    }
    return true;
}

TProfesseurs::TProfesseurs(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TProfesseurs::BuildQuery()
{
    TableName = QStringLiteral("PROFESSEUR");
    KeyField = QStringLiteral("PROFESSEUR_ID");
    CounterName = QStringLiteral("PROFESSEURS");
    OrderBy = QStringLiteral("NOM %1 NULLS FIRST, PRENOM %1 NULLS FIRST, PROFESSEUR_ID").arg(FrenchCollate());
}

TBaseObject* TProfesseurs::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* professeur = record ? static_cast<TProfesseur*>(record) : new TProfesseur;
    // Set on every read so CheckPassword can reach the database.
    professeur->Owner = this;
    professeur->Id = row.Int(QStringLiteral("PROFESSEUR_ID"));
    professeur->NOM = row.Str(QStringLiteral("NOM"));
    professeur->PRENOM = row.Str(QStringLiteral("PRENOM"));
    professeur->CODE_TITRE = row.Int(QStringLiteral("CODE_TITRE"));
    professeur->MOT_PASSE = row.Str(QStringLiteral("MOT_PASSE"));
    return professeur;
}

void TProfesseurs::WriteItem(int index, TRowWriter& row)
{
    const TProfesseur* professeur = GetItem(index);
    row.Set(QStringLiteral("NOM"), professeur->NOM);
    row.Set(QStringLiteral("PRENOM"), professeur->PRENOM);
    row.Set(QStringLiteral("CODE_TITRE"), professeur->CODE_TITRE);
    row.Set(QStringLiteral("MOT_PASSE"), professeur->MOT_PASSE);
}

namespace {
bool namesBlank(const TProfesseur* professeur)
{
    return professeur->NOM.trimmed().isEmpty() && professeur->PRENOM.trimmed().isEmpty();
}
}  // namespace

TProfesseur* TProfesseurs::Add(TProfesseur* professeur)
{
    // Both names blank gives null; the object is not listed and stays the caller's.
    if (namesBlank(professeur))
        return nullptr;
    // Passing the teacher itself excludes it, so re-adding a listed teacher to mark it changed is
    // not a duplicate.
    if (FindByName(professeur->NOM, professeur->PRENOM, professeur))
        throw EProfExistant();
    professeur->Owner = this;
    return static_cast<TProfesseur*>(AddOrTouch(professeur));
}

TProfesseur* TProfesseurs::AddIfNew(TProfesseur* professeur)
{
    // No exclusion here, so a teacher already listed matches itself and yields null.
    if (namesBlank(professeur) || FindByName(professeur->NOM, professeur->PRENOM))
        return nullptr;
    professeur->Owner = this;
    return static_cast<TProfesseur*>(AddOrTouch(professeur));
}

void TProfesseurs::Delete(TProfesseur* professeur)
{
    Remove(professeur);
}

TProfesseur* TProfesseurs::FindByName(
    const QString& nom, const QString& prenom, const TProfesseur* professeur) const
{
    // The wanted names are trimmed once before the loop. Per the header, " dupont " and "jean"
    // find a listed "DUPONT", "Jean".
    const QString wantedNom = UpperAZ(nom.trimmed());
    const QString wantedPrenom = UpperAZ(prenom.trimmed());
    for (int i = 0; i < Total(); ++i) {
        TProfesseur* other = GetItem(i);
        // The given teacher is skipped by pointer, not by name.
        if (other != professeur && UpperAZ(other->NOM) == wantedNom && UpperAZ(other->PRENOM) == wantedPrenom)
            return other;
    }
    return nullptr;
}

TProfesseur* TProfesseurs::FindById(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == id)
            return GetItem(i);
    }
    // Null when none, unlike TParametres::Find, which returns a placeholder.
    return nullptr;
}

void TProfesseurs::FillList(TItemList& list) const
{
    list.clear();
    list.reserve(Total());
    for (int i = 0; i < Total(); ++i)
        list.append({GetItem(i)->GetFullName(), GetItem(i)});
}

bool TProfesseurs::IsUsed(const TProfesseur* professeur) const
{
    // A teacher without a row cannot be named by any grid, so no query is sent.
    if (professeur->Id == -1)
        return false;
    TQueryInternal query(DataModule());
    // One row of 1 or 0. PROFID names the common teacher and MATIERES_CLASSES_PROFS the split
    // subjects' teachers, so the id is bound twice.
    query.Run(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM MATIERES_CLASSES WHERE PROFID = ?) "
                             "OR EXISTS (SELECT 1 FROM MATIERES_CLASSES_PROFS WHERE PROFESSEUR_ID = ?) "
                             "THEN 1 ELSE 0 END"),
        {professeur->Id, professeur->Id});
    // No row reads as unused.
    return query.next() && query.value(0).toInt() == 1;
}

bool TProfesseurs::IsUsedOutsideYear(const TProfesseur* professeur, int annee) const
{
    if (professeur->Id == -1)
        return false;
    TQueryInternal query(DataModule());
    // Group rows take their year from the grid row they are joined to. The four parameters follow
    // the placeholders: id, year, id, year.
    query.Run(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM MATIERES_CLASSES WHERE PROFID = ? "
                             "AND ANNEESCOLAIRE <> ?) "
                             "OR EXISTS (SELECT 1 FROM MATIERES_CLASSES_PROFS P, MATIERES_CLASSES M "
                             "WHERE P.PROFESSEUR_ID = ? AND M.MATIERESCLASSEID = P.MATIERESCLASSEID "
                             "AND M.ANNEESCOLAIRE <> ?) THEN 1 ELSE 0 END"),
        {professeur->Id, annee, professeur->Id, annee});
    return query.next() && query.value(0).toInt() == 1;
}
