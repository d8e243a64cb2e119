#pragma once

#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "core/ItemList.h"

#include <QList>
#include <QPair>
#include <QString>

class TProfesseurs;

// Another teacher of the list already has the same surname and first name.
class EProfExistant : public EOrvoError {
public:
    EProfExistant()
        : EOrvoError(QStringLiteral("Un professeur avec un nom identique existe déjà dans le système"))
    {
    }
};

// A teacher (table PROFESSEUR). MOT_PASSE holds the hash of the login
// password (or, in an older database, the password in clear until the
// teacher's next login).
class TProfesseur : public TBaseObject {
public:
    TProfesseurs* Owner = nullptr;
    QString NOM;
    QString PRENOM;
    int CODE_TITRE = 0;  // index into Civilites; 0: no civility
    QString MOT_PASSE;

    // Surname, a blank and first name: the teacher in lists and grids.
    QString GetFullName() const;
    // The civility and surname when the teacher has a civility, else the
    // full name: the teacher on report cards.
    QString GetTitledName() const;
    // Values outside the civilities mean none.
    void SetCodeTitre(int value);

    // Stores the hash of a new password (nothing for an empty one).
    void SetPassword(const QString& password);
    // Whether the typed password is the teacher's, without regard to the
    // case of a-z. An empty password never matches. A password still stored
    // in clear is replaced by its hash once it matched.
    bool CheckPassword(const QString& typed);
};

// The teachers, by surname and first name.
class TProfesseurs : public TDistributor {
public:
    explicit TProfesseurs(TDataModule1& dataModule);

    TProfesseur* GetItem(int index) const { return static_cast<TProfesseur*>(Item(index)); }

    // Lists a new teacher, or marks a listed one changed. Null, listing
    // nothing, when both names are blank; raises EProfExistant when another
    // teacher has the same names. Whatever is not listed stays the caller's.
    TProfesseur* Add(TProfesseur* professeur);
    // Lists a new teacher unless both names are blank or a listed teacher,
    // this one included, has the same names: then null and nothing changes.
    TProfesseur* AddIfNew(TProfesseur* professeur);
    void Delete(TProfesseur* professeur);

    // The first teacher other than the given one (any when null) whose
    // surname and first name equal the trimmed ones, a-z compared without
    // case; null when none.
    TProfesseur* FindByName(
        const QString& nom, const QString& prenom, const TProfesseur* professeur = nullptr) const;
    TProfesseur* FindById(int id) const;
    // Replaces the entries with one per teacher, in list order.
    void FillList(TItemList& list) const;

    // Whether a class grid of any school year still names the teacher, as
    // its common teacher or as one of a split subject's teachers.
    bool IsUsed(const TProfesseur* professeur) const;
    // The same for every school year but that one, whose grids the caller
    // judges from its own lists in memory.
    bool IsUsedOutsideYear(const TProfesseur* professeur, int annee) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};

// Every teacher; created by the login window.
extern TProfesseurs* AllProfesseurs;
// The teacher of a teacher's session, one of AllProfesseurs (not owned);
// null in a user's session.
extern TProfesseur* LoggedProfesseur;
