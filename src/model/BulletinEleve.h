#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QList>
#include <QString>

#include <memory>

class TBulletinEleve;
class TBulletinElevePeriode;
class TClasseBulletin;
class TClasseBulletinPeriode;
class TEcole;
class TEleve;
class TMatiere;
class TMatiereClasse;
class TMatieresClasse;
class TModeleBulletin;
class TProfesseur;

// The pupil has no report card for his class card of the year.
class ENoBulletinEleve : public EOrvoError {
public:
    ENoBulletinEleve()
        : EOrvoError(QStringLiteral("Aucun bulletin n'est assigné à cet élève"))
    {
    }
};

// Creating a pupil's report card failed; the cause's message follows.
class EGenerateBulletinError : public EOrvoError {
public:
    explicit EGenerateBulletinError(const QString& cause)
        : EOrvoError(QStringLiteral("Erreur lors de la création d'un nouveau bulletin : ") + cause)
    {
    }
};

// One subject row of a card's period (table BULLETIN_ELEVE_MATIERE); its Id
// is its MATIEREID, the class subject it grades.
class TBulletinEleveMatiere : public TBaseObject {
public:
    TBulletinElevePeriode* Periode = nullptr;
    TMatiereClasse* Matiere = nullptr;  // the grid's top-level subject graded; not owned
    QString COTE;
    QString COTE_COMPORTEMENT;
    QString COTE_AT;
    int MATIEREID = 0;
    QString REMARQUES;
    int MENTION_TYPE = 0;
    bool Ajourne = false;  // AJOURNE
    bool Differe = false;  // DIFFERE
    // A grade carried over from an earlier card; kept as read.
    QString COTE_2;

    // The grid's subject of MATIEREID, else the row's own.
    TMatiereClasse* MatiereClasse() const;
    // The course the pupil actually follows for the row (his religion or
    // language course within a group) and its label.
    QString LibelleCours() const;
    // The label printed on the card: a religion group's common name, else
    // the course's.
    QString Libelle() const;
    // The course's common teacher, else the teacher whose group holds the
    // pupil; null when none.
    TProfesseur* Professeur() const;
    QString NomProfesseur() const;

private:
    TMatiereClasse* cours(bool withFillesGarcons) const;
};

// The subject rows of one period of a card.
class TBulletinEleveMatieres : public TMasterDetail {
public:
    TBulletinEleveMatieres(TDataModule1& dataModule, TBulletinElevePeriode& periode);

    TBulletinEleveMatiere* GetItem(int index) const
    {
        return static_cast<TBulletinEleveMatiere*>(Item(index));
    }
    TBulletinEleveMatiere* Add(TBulletinEleveMatiere* matiere)
    {
        return static_cast<TBulletinEleveMatiere*>(AddOrTouch(matiere));
    }
    TBulletinEleveMatiere* FindById(int id) const;
    // The row whose class subject's catalogue subject has that id.
    TBulletinEleveMatiere* FindByMatiere(int matiereId) const;
    bool ContainsMatiereClasse(const TMatiereClasse* matiere) const;
    // The row of the grid subject a teacher's subject entry stands for (a
    // sub-course's row is its group's); null when none.
    TBulletinEleveMatiere* FindForProf(
        const TProfesseur* professeur, const TMatiere& entry, const TMatiere* entryParent) const;
    // The keys of the card and the period, set again before each save (a new
    // card gets its id then).
    void SetMaster(int bulletinId, int periodeNum);

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    void putInGridOrder();

    TBulletinElevePeriode& FPeriode;
    int FBulletinId;
    int FPeriodeNum;
};

// One period of a card (table BULLETIN_ELEVE_PERIODE); its Id is its
// PERIODE_NUM.
class TBulletinElevePeriode : public TBaseObject {
public:
    TBulletinEleve* Bulletin = nullptr;
    int TypePeriode = 0;  // the model period's TYPE_PERIODE
    int PERIODE_NUM = 0;
    double COTETOTALE = 0;
    std::unique_ptr<TBulletinEleveMatieres> Matieres;
    QString COTE_EDUCATEUR;   // a numeric educator grade
    QString COTE_EDUCATEUR2;  // any other educator grade
    QString REMARQUES_EDUCATEUR;
    QString REMCOMPETDISCIPLINE;
    QString REM_TITULAIRE;

    // The class card's period of the same number; null when none.
    TClasseBulletinPeriode* ClassePeriode() const;
    QString Libelle() const;
    TDateTime DateDebut() const;
    TDateTime DateFin() const;
    int TypeCoteComport() const;
    double CoteTotal() const;
    double CoteCompor() const;

    // The educator's grade, numeric or not.
    QString CoteEducateurText() const;
    // A number goes to COTE_EDUCATEUR, anything else (empty too) to
    // COTE_EDUCATEUR2; the other column is cleared.
    void SetCoteEducateur(const QString& text);
};

// The periods of one card, in PERIODE_NUM order, each with its rows.
class TBulletinElevePeriodes : public TMasterDetail {
public:
    TBulletinElevePeriodes(TDataModule1& dataModule, TBulletinEleve& bulletin);

    TBulletinElevePeriode* GetItem(int index) const
    {
        return static_cast<TBulletinElevePeriode*>(Item(index));
    }
    TBulletinElevePeriode* Add(TBulletinElevePeriode* periode);
    // Saves the periods, then the rows of each period.
    void SaveAll();

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    TBulletinEleve& FBulletin;
};

// A pupil's report card for a school year (table BULLETIN_ELEVE), bound to
// the class card of his grid.
class TBulletinEleve : public TBaseObject {
public:
    explicit TBulletinEleve(TEleve* eleve);
    ~TBulletinEleve() override;

    TEleve* Eleve = nullptr;                    // null when the school does not hold the pupil
    TClasseBulletin* ClasseBulletin = nullptr;  // not owned
    TMatieresClasse* MatieresClasse = nullptr;  // not owned
    std::unique_ptr<TBulletinElevePeriodes> Periodes;

    TModeleBulletin* Modele() const;
    // Gives a new card one period per class-card period, each with one row
    // per top-level grid subject. A card that already has periods only
    // offers to add the missing rows. Nothing new is saved here.
    void CreatePeriodes();
    // Adds a row for every top-level grid subject a period lacks, and saves.
    void AddMissingMatieres();
    // Lists the rows without a grade of the model's last open period and
    // names that period; answers how many were listed (0 when no period is
    // open).
    int FindMissingCotes(QList<TBulletinEleveMatiere*>& list, QString& libelle) const;
    // Whether the model's final period (by the card's period count and the
    // model's kind) has begun on that date.
    bool IsFinalPeriodReached(TDateTime date) const;

private:
    friend class TBulletinsEleves;
    void ensurePeriodes();
    TDataModule1* FDataModule = nullptr;  // set when a card list takes the card
    TBulletinEleveMatiere* newRow(TBulletinElevePeriode* periode, TMatiereClasse* matiere);
};

// Report cards of one school year bound to one class card and one grid
// subject list. Only the single pupil's list below is ever created.
class TBulletinsEleves : public TDistributor {
public:
    int AnneeScolaire() const { return FAnnee; }
    TBulletinEleve* GetItem(int index) const
    {
        return index < Total() ? static_cast<TBulletinEleve*>(Item(index)) : nullptr;
    }
    // Lists the card and binds it to the class card and grid subjects.
    TBulletinEleve* Add(TBulletinEleve* bulletin);

protected:
    TBulletinsEleves(TDataModule1& dataModule, int annee, TEcole* ecole, TMatieresClasse* matieres,
        TClasseBulletin* classeBulletin);

    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;

    int FAnnee;
    TEcole* FEcole;
    TMatieresClasse* FMatieres;
    TClasseBulletin* FClasseBulletin;
};

// The cards of one pupil for one year and class card (one at most).
class TBulletinsElevesSingle : public TBulletinsEleves {
public:
    TBulletinsElevesSingle(TDataModule1& dataModule, TEleve* eleve, TMatieresClasse* matieres,
        TClasseBulletin* classeBulletin, int annee);

protected:
    void BuildQuery() override;

private:
    TEleve* FEleve;
};
