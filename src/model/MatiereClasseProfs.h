#pragma once

#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QString>

#include <memory>

class TMatiereClasse;
class TMatiereClasseProf;
class TProfesseur;

// The teacher is already one of the split subject's teachers.
class EProfAttribue : public EOrvoError {
public:
    EProfAttribue()
        : EOrvoError(QStringLiteral("Ce professeur est déjà attribué à la matière de cette classe"))
    {
    }
};

// The pupil is already in the teacher's group.
class EEleveAssigne : public EOrvoError {
public:
    EEleveAssigne()
        : EOrvoError(QStringLiteral("Cet élève est déjà attribué à ce professeur pour la matière choisie"))
    {
    }
};

// A pupil of one teacher's group (table MATIERES_CLASSES_PROFS_ELEVES): the
// pupil's id is the record's Id.
class TMatiereClasseProfEleve : public TBaseObject {
public:
    int ELEVE_ID = 0;
};

// The pupils of one teacher's group. Their rows are keyed by the link and
// the pupil together, so every update or deletion names both.
class TMatiereClasseProfEleves : public TMasterDetail {
public:
    TMatiereClasseProfEleves(TDataModule1& dataModule, const TMatiereClasseProf& link);

    TMatiereClasseProfEleve* GetItem(int index) const
    {
        return static_cast<TMatiereClasseProfEleve*>(Item(index));
    }
    TMatiereClasseProfEleve* Find(int eleveId) const;
    // Raises EEleveAssigne when the pupil is already in the group.
    TMatiereClasseProfEleve* AddEleve(int eleveId);
    // Kept in memory until the list is saved.
    void RemoveEleve(int eleveId);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    // A new link has its id only once it is written: the scope follows it.
    TWriteAction PositionFor(TBaseObject* record) override;

private:
    const TMatiereClasseProf& FLink;
};

// One teacher of a split subject (table MATIERES_CLASSES_PROFS) and his
// group of pupils.
class TMatiereClasseProf : public TBaseObject {
public:
    explicit TMatiereClasseProf(TDataModule1& dataModule);
    ~TMatiereClasseProf() override;

    TProfesseur* Professeur = nullptr;  // null when the stored id names no teacher

    // Read on first use.
    TMatiereClasseProfEleves* GetEleves();
    bool HasEleves() const { return FEleves != nullptr; }
    // Takes every pupil out of the group; written with the group.
    void ClearEleves();

private:
    TDataModule1& FDataModule;
    std::unique_ptr<TMatiereClasseProfEleves> FEleves;
};

// The teachers of one split subject.
class TMatiereClasseProfesseurs : public TDistributor {
public:
    TMatiereClasseProfesseurs(TDataModule1& dataModule, const TMatiereClasse& matiere);

    TMatiereClasseProf* GetItem(int index) const { return static_cast<TMatiereClasseProf*>(Item(index)); }
    TMatiereClasseProf* Add(TMatiereClasseProf* link);
    // A link never written is freed at once; a stored one is deleted, with
    // its group, at the next Save.
    void Delete(TMatiereClasseProf* link);
    TMatiereClasseProf* FindByProfesseurId(int id) const;
    // The link of that teacher: the same object, or one of the same stored
    // id (a teacher not stored yet has no id to share).
    TMatiereClasseProf* FindByProfesseur(const TProfesseur* professeur) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;
    TWriteAction PositionFor(TBaseObject* record) override;

private:
    const TMatiereClasse& FMatiere;
};
