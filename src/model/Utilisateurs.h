#pragma once

#include "core/Distributor.h"

#include <QString>

class TUtilisateurs;

// An administrative user (table UTILISATEUR). MOT_DE_PASSE holds the hash
// of the password (or, in an older database, the password in clear until
// the user's next login).
class TUtilisateur : public TBaseObject {
public:
    TUtilisateurs* Owner = nullptr;
    QString CODE_UTILISATEUR;
    QString MOT_DE_PASSE;
    int COMPTEUR = 0;

    // Stores the hash of a new password.
    void SetPassword(const QString& password);

    // The user's next running number, taken in one statement so that two
    // workstations never stamp the same one; -1 after the message
    // "Impossible de mettre à jour le compteur d'absence".
    int NextCompteur();
};

class TUtilisateurs : public TDistributor {
public:
    explicit TUtilisateurs(TDataModule1& dataModule);

    TUtilisateur* GetItem(int index) const { return static_cast<TUtilisateur*>(Item(index)); }

    // The first user, in key order, whose code equals the typed one and
    // whose password matches, without regard to the case of a-z; null when
    // none. An empty password, or a user whose password is blank, never
    // logs in. A password still stored in clear is replaced by its hash.
    TUtilisateur* Login(const QString& code, const QString& password);

    void Add(TUtilisateur* user);
    void Delete(TUtilisateur* user);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};

extern TUtilisateurs* AllUtilisateurs;
extern TUtilisateur* LoggedUtilisateur;
