#include "model/Utilisateurs.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "core/PasswordHash.h"
#include "core/QueryInternal.h"
#include "core/TextCase.h"

#include <QDebug>

TUtilisateurs* AllUtilisateurs = nullptr;
TUtilisateur* LoggedUtilisateur = nullptr;

void TUtilisateur::SetPassword(const QString& password)
{
    MOT_DE_PASSE = password.isEmpty() ? QString() : HashPassword(password);
}

int TUtilisateur::NextCompteur()
{
    try {
        TQueryInternal query(Owner->DataModule());
        query.Run(QStringLiteral("UPDATE UTILISATEUR SET COMPTEUR = COMPTEUR + 1 "
                                 "WHERE UTILISATEUR_ID = ? RETURNING COMPTEUR"),
            {Id});
        if (!query.next())
            throw EDatabaseError(QStringLiteral("utilisateur absent"));
        COMPTEUR = query.value(0).toInt();
        return COMPTEUR;
    } catch (const EOrvoError&) {
        Dialogs().messageBox(QStringLiteral("Impossible de mettre à jour le compteur d'absence"));
        return -1;
    }
}

TUtilisateurs::TUtilisateurs(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TUtilisateurs::BuildQuery()
{
    TableName = QStringLiteral("UTILISATEUR");
    KeyField = QStringLiteral("UTILISATEUR_ID");
    CounterName = QStringLiteral("UTILISATEUR");
    OrderBy = QStringLiteral("CODE_UTILISATEUR %1 NULLS FIRST, UTILISATEUR_ID").arg(FrenchCollate());
    // The justification counter moves only by NextCompteur and the closing
    // of the year, each in one statement: a user's save never puts back the
    // value it read.
    Counters = {QStringLiteral("COMPTEUR")};
}

TBaseObject* TUtilisateurs::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* user = record ? static_cast<TUtilisateur*>(record) : new TUtilisateur;
    user->Owner = this;
    user->Id = row.Int(QStringLiteral("UTILISATEUR_ID"));
    user->CODE_UTILISATEUR = row.Str(QStringLiteral("CODE_UTILISATEUR"));
    user->MOT_DE_PASSE = row.Str(QStringLiteral("MOT_DE_PASSE"));
    user->COMPTEUR = row.Int(QStringLiteral("COMPTEUR"));
    return user;
}

void TUtilisateurs::WriteItem(int index, TRowWriter& row)
{
    const TUtilisateur* user = GetItem(index);
    row.Set(QStringLiteral("CODE_UTILISATEUR"), user->CODE_UTILISATEUR);
    row.Set(QStringLiteral("MOT_DE_PASSE"), user->MOT_DE_PASSE);
}

void TUtilisateurs::Add(TUtilisateur* user)
{
    user->Owner = this;
    AddOrTouch(user);
}

void TUtilisateurs::Delete(TUtilisateur* user)
{
    Remove(user);
}

TUtilisateur* TUtilisateurs::Login(const QString& code, const QString& password)
{
    // The list is in the order of the codes, where "admin" comes before
    // "ADMIN": of several accounts that match, the lowest key wins.
    TUtilisateur* found = nullptr;
    for (int i = 0; i < Total(); ++i) {
        TUtilisateur* user = GetItem(i);
        if ((!found || user->Id < found->Id) && SameTextAZ(user->CODE_UTILISATEUR, code)
            && VerifyPassword(user->MOT_DE_PASSE, password))
            found = user;
    }
    if (TUtilisateur* user = found) {
        if (!IsPasswordHash(user->MOT_DE_PASSE)) {
            // A password of an older database, kept in clear: from now on
            // only its hash is stored. The old value in the condition leaves
            // a change made meanwhile by another workstation alone. The
            // password was right: a refused update does not refuse the
            // login, and the next login tries again.
            try {
                const QString hash = HashPassword(password);
                TQueryInternal query(DataModule());
                query.Run(QStringLiteral("UPDATE UTILISATEUR SET MOT_DE_PASSE = ? "
                                         "WHERE UTILISATEUR_ID = ? AND MOT_DE_PASSE = ?"),
                    {hash, user->Id, user->MOT_DE_PASSE});
                if (query.numRowsAffected() > 0) {
                    user->MOT_DE_PASSE = hash;
                    KeepStoredValue(user, QStringLiteral("MOT_DE_PASSE"), hash);
                }
            } catch (const EOrvoError& error) {
                qWarning().noquote() << "The password of a user stays in clear:" << error.message();
            }
        }
        return user;
    }
    return nullptr;
}
