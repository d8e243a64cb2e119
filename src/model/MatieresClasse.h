#pragma once

#include "core/Distributor.h"
#include "model/MatiereClasseProfs.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>

class TMatiere;
class TMatieres;
class TMatieresClasse;
class TProfesseur;
class TProfesseurs;

// The categories of a subject within a class.
inline constexpr std::array<QStringView, 6> TypesMatiereClasse
    = {u"Cours Généraux", u"Activité - Cours Techniques", u"Travaux Pratiques", u"Compétence Seuil",
        u"Compétence Comportementale", u"Comportement"};
// The prefix of a subject's report variables, by category.
inline constexpr std::array<QStringView, 6> PrefixesMatiereClasse = {u"M", u"", u"", u"", u"", u"COMPO"};

// A subject of one class grid for one school year (table MATIERES_CLASSES).
// Without a common teacher the subject is split among the teachers of its
// links, each with his own group of pupils. A sub-course (one level only)
// stands for a pupil's choice within its group.
class TMatiereClasse : public TBaseObject {
public:
    explicit TMatiereClasse(TMatieresClasse& owner);
    ~TMatiereClasse() override;

    TMatiere* Matiere = nullptr;        // from the catalogue, not owned
    TProfesseur* Professeur = nullptr;  // the common teacher; null when split
    int TYPE_MATIERE = 0;               // index into TypesMatiereClasse
    double NB_HEURE_MATIERE = 0;
    int SEUIL = 0;  // 0: no annual cap
    int MAX_PERIODE = 0;
    int MAX_PERIODE2 = 0;
    int MAX_BILAN = 0;
    int MAX_BILAN2 = 0;
    TMatiereClasse* Parent = nullptr;  // null for a top-level subject
    int TYPE_DIVISION = 0;             // 1 religion or language group, 2 other group, 0 none
    int POS = 0;

    TMatieresClasse& Owner() const { return FOwner; }
    TProfesseurs& Professeurs() const;

    // Read on first use.
    TMatiereClasseProfesseurs* GetProfesseurs();
    bool HasProfesseurs() const { return FProfesseurs != nullptr; }
    // Raises EProfAttribue when the teacher already has a link. Both take
    // the teacher as FindByProfesseur finds him.
    TMatiereClasseProf* AddProfesseur(TProfesseur* professeur);
    // Takes the teacher's link and his group out; both are deleted when the
    // subject list is saved.
    void RemoveProfesseur(const TProfesseur* professeur);
    void FreeProfesseurs();
    // The common teacher, or one of the links' teachers when split, is that
    // teacher; compared by id, so any list's object of him answers.
    bool IsTaughtBy(const TProfesseur* professeur);
    TProfesseur* FindProfOfEleve(int eleveId);
    // Whether the pupil is in the group of a teacher other than the one
    // given; that teacher's full name is answered.
    bool FindOtherProfOfEleve(int eleveId, int professeurId, QString& name);
    // The same with the teacher himself, so that two teachers not stored
    // yet are told apart.
    bool FindOtherProfOfEleve(int eleveId, const TProfesseur* professeur, QString& name);

private:
    TMatieresClasse& FOwner;
    std::unique_ptr<TMatiereClasseProfesseurs> FProfesseurs;
};

// The subjects of one class grid for one school year, groups before their
// sub-courses. Saving writes each subject, then its teacher links, then
// each link's pupils, all in one transaction.
class TMatieresClasse : public TDistributor {
public:
    TMatieresClasse(TDataModule1& dataModule, const QString& codeEtude, const QString& codeGrille, int annee,
        TMatieres& matieres, TProfesseurs& professeurs);

    const QString& CodeEtude() const { return FCodeEtude; }
    const QString& CodeGrille() const { return FCodeGrille; }
    int Annee() const { return FAnnee; }
    TMatieres& Matieres() const { return FMatieres; }
    TProfesseurs& Professeurs() const { return FProfesseurs; }

    TMatiereClasse* GetItem(int index) const { return static_cast<TMatiereClasse*>(Item(index)); }
    TMatiereClasse* FindById(int id) const;
    // Null, listing nothing, when the subject has no catalogue subject.
    TMatiereClasse* Add(TMatiereClasse* matiere);
    // Removes the subject with its sub-courses. What was never written is
    // freed at once; the rest is deleted at the next Save.
    void Delete(TMatiereClasse* matiere);
    // Deletes the subjects whose catalogue subject is being deleted.
    void DeleteRemovedMatieres();

    bool HasSubMatieres(const TMatiereClasse* matiere) const;
    bool ContainsMatiere(const TMatiere* matiere) const;
    bool ContainsSubMatiere(const TMatiereClasse* parent, const TMatiere* matiere) const;
    void AttachSubMatiere(TMatiereClasse* parent, TMatiereClasse* child);

    TMatiereClasse* FindReligionGroup() const;
    TMatiereClasse* FindFillesGarconsGroup() const;
    TMatiereClasse* FindLangueGroup(int langue) const;
    // The pupil's actual course: the first sub-course of a group of that
    // category and sub-category whose link code is exactly the code.
    TMatiereClasse* FindSubMatiereByLien(int category, int subCategory, const QString& code) const;
    // The class subject of a teacher's subject entry (the entry's catalogue
    // subject and, for a sub-course, that of its group) that he teaches:
    // for an entry without group, the first top-level subject of that
    // catalogue subject; for a sub-course, the first sub-course of that
    // catalogue subject whose group has the entry group's catalogue subject
    // (its report-card row is the group's). Null when none.
    TMatiereClasse* FindForProfesseur(
        const TProfesseur* professeur, const TMatiere& entry, const TMatiere* entryParent) const;

    void MoveUp(TMatiereClasse* matiere);
    void MoveDown(TMatiereClasse* matiere);
    // Puts every sub-course right after its group, with the group's POS.
    void RegroupSubMatieres();

    bool ExistsForPreviousYear() const;
    // Copies the top-level subjects of the same grid of the year before.
    // Both copies pass over a subject the list already holds at top level:
    // no grid holds one subject twice.
    void CopyPreviousYear(bool withProfesseur);
    void CopyFrom(const TMatieresClasse& other);
    void FreeAllProfesseurs();

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;

private:
    void copyTopLevel(const TMatieresClasse& source, bool withProfesseur);
    void moveTo(TMatiereClasse* matiere, int step);
    void takeOut(TMatiereClasse* matiere);

    QString FCodeEtude;
    QString FCodeGrille;
    int FAnnee;
    TMatieres& FMatieres;
    TProfesseurs& FProfesseurs;
    // The cap and maxima columns the table has (an older database lacks
    // some).
    QStringList FOptionalColumns;
    QHash<TMatiereClasse*, int> FRoots;  // sub-courses read before their group
};
