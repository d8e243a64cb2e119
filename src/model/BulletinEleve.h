#pragma once

#include "core/DateTime.h"
#include "core/Decimal.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "model/GradeScales.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

// What a class's cards are read for. Cards read for editing keep what was
// read of each row, for the two-workstation check of their next save;
// cards read to be consulted (printing, the council's documents, checks)
// keep nothing of the kind and refuse to be saved.
enum class TCardReading { ForEditing, ToConsult };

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

// A subject's grades over the year and their maximum, as TotalAnnuel and
// TotalMax give them.
struct TAnnualTotal {
    TDecimal Points;
    TDecimal Maximum;

    // Below half the maximum.
    bool IsEchec() const { return Points < Maximum.Half(); }
    // The points scaled to `base`, rounded half up to three significant
    // digits; empty without a maximum.
    QString ScaledText(int base) const;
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

    // Grade entry. Each stores into the row in memory (the caller touches
    // the row and saves) or raises EIncorrectValue and leaves it unchanged.
    // A number within the period's bounds (or the subject's annual cap), a
    // not-graded form, or empty.
    void SetCote(const QString& text);
    // By the period's kind of behaviour grade: a number up to its maximum,
    // a code of the card's scale, or nothing at all.
    void SetCoteComportement(const QString& text);
    // A code of the card's scale.
    void SetCoteAttitude(const QString& text);

    // The grade as every total counts it: a number with three significant
    // digits; anything else as stored.
    QString CoteText() const;
    // The subject's maximum for the kind of the row's period.
    double MaxPeriode() const;
    // The maximum a grade of this period is counted against.
    double MaxCote() const;
    // Whether the stored grade is below half its maximum.
    bool IsEchec() const;
    // Whether the subject has an annual cap.
    bool HasSeuil() const;
    QString SeuilHint(const QString& currentCote) const;

    // The subject's grades over the year and their maximum, with the rules
    // of the model's kind; exact sums of the grades as CoteText shows them.
    TDecimal TotalAnnuel() const;
    TDecimal TotalMax() const;
    // Both at once, each period's grade read once.
    TAnnualTotal AnnualTotal() const;
    // Over the ordinary periods only (models of kind 5 or 7).
    TDecimal TotalPeriodes() const;
    TDecimal TotalMaxPeriodes() const;
    bool IsEchecAnnuel() const;
    // The annual total scaled to `base`, rounded half up to three
    // significant digits; empty without a maximum.
    QString ScaledTotalText(int base) const;
    QString PourcentageText() const { return ScaledTotalText(100); }
    QString TotalSur100Text() const { return ScaledTotalText(100); }
    // Models of kind 6: the second and third periods count as one, the
    // better of the second alone and the mean of the two.
    QString CoteCombineeText() const;
    bool IsEchecCombine() const;

private:
    // The subject's grade at each period of the card, in period order.
    using TGrades = std::vector<std::optional<TDecimal>>;
    TGrades gradesOverYear() const;
    TDecimal totalAnnuel(const TGrades& grades) const;
    TDecimal totalMax(const TGrades& grades) const;
    TMatiereClasse* cours(bool withFillesGarcons) const;
    int typeTotal() const;
    // This subject's row in the card's period at that position; null when
    // none.
    const TBulletinEleveMatiere* rowAt(int position) const;
};

// The subject rows of one period of a card.
class TBulletinEleveMatieres : public TMasterDetail {
public:
    TBulletinEleveMatieres(TDataModule1& dataModule, TBulletinElevePeriode& periode);
    // The rows of the period read beforehand with those of the whole card;
    // the collection takes them and reads nothing.
    TBulletinEleveMatieres(
        TDataModule1& dataModule, TBulletinElevePeriode& periode, const QList<TBulletinEleveMatiere*>& rows);

    // A stored row of a card; null when its subject is no longer in the grid.
    static TBulletinEleveMatiere* ReadRow(
        const TRowReader& row, const TMatieresClasse* grid, TBulletinEleveMatiere* into = nullptr);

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
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    TWriteAction PositionFor(TBaseObject* record) override;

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

    // Half the period's maximum grade.
    TDecimal SeuilEchec() const;
    QString CoteHint() const;
    // The behaviour grades the period accepts, as one text.
    QString ComportementHint() const;
    int EchecCount() const;
    TDecimal TotalPoints() const;
    // Graded rows only, against their maxima, rounded half up once: "62,5%";
    // empty without maxima.
    QString PourcentageText() const;
    // Of the rows of one subject category (TYPE_MATIERE); 0 without any.
    // Percentages are exact to the eighteen digits a decimal keeps.
    TDecimal PourcentageCategorie(int category) const;
    // Against the subjects' own period or assessment maxima; 0 without any.
    TDecimal PourcentageMaxima() const;
};

// The periods of one card, in PERIODE_NUM order, each with its rows.
class TBulletinElevePeriodes : public TMasterDetail {
public:
    TBulletinElevePeriodes(TDataModule1& dataModule, TBulletinEleve& bulletin);
    // The periods and rows of the card read beforehand with those of its
    // whole class (rows by period number); the list takes them and reads
    // nothing. Rows of a period the card does not have are freed.
    TBulletinElevePeriodes(TDataModule1& dataModule, TBulletinEleve& bulletin,
        const QList<TBulletinElevePeriode*>& periodes, QHash<int, QList<TBulletinEleveMatiere*>> rows);

    // A stored period of a card of that model, without its rows, read into
    // `into` or a new period.
    static TBulletinElevePeriode* ReadPeriode(
        const TRowReader& row, const TModeleBulletin* modele, TBulletinElevePeriode* into = nullptr);

    TBulletinElevePeriode* GetItem(int index) const
    {
        return static_cast<TBulletinElevePeriode*>(Item(index));
    }
    TBulletinElevePeriode* Add(TBulletinElevePeriode* periode);
    // Saves the periods, then the rows of every period together.
    void SaveAll();
    // The card's key, set again before each save (a new card gets its id
    // then).
    void SetMaster();

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    TWriteAction PositionFor(TBaseObject* record) override;
    // A period's rows.
    QList<TDistributor*> Details(int index) override;

private:
    TBulletinEleve& FBulletin;
};

// The annual totals of a card's subjects (the rows of its first period, in
// their order), each computed once, and what the card derives from them.
class TAnnualTotals {
public:
    explicit TAnnualTotals(const TBulletinEleve& bulletin);

    // The total of the first period's row at that index.
    const TAnnualTotal& At(int index) const { return FTotals[std::size_t(index)].Total; }
    int Count() const { return int(FTotals.size()); }
    // As TBulletinEleve's functions of the same names.
    int EchecCount() const;
    TDecimal Pourcentage() const;
    TDecimal PourcentageCategorie(int category) const;
    QString PourcentageText() const;

private:
    struct TEntry {
        TAnnualTotal Total;
        int Category = -1;  // the subject's TYPE_MATIERE; -1 without subject
    };
    // Over the subjects of one category, or all of them (category -1).
    TDecimal percentage(int category, int digits = TDecimal::MaxDigits) const;

    std::vector<TEntry> FTotals;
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
    // The number of the last period with a grade, else the first period's.
    int LastGradedPeriodNum() const;

    // The letter scale of behaviour and work-attitude grades.
    TAppreciationScale Scale() const;
    // Over the subjects' annual totals and maxima; 0 without maxima.
    TDecimal Pourcentage() const;
    TDecimal PourcentageCategorie(int category) const;
    // The annual percentage as the banner shows it, three significant
    // digits rounded half up once: "45%", "0%" without maxima.
    QString PourcentageText() const;
    // The subjects failed over the year.
    int EchecCount() const;

    // Whether the card was read to be consulted: no change of it is saved.
    bool IsReadOnly() const { return FReadOnly; }
    // Raises EOrvoError for a card read to be consulted.
    void CheckWritable() const;

private:
    friend class TBulletinsEleves;
    friend class TBulletinsElevesSingle;
    void ensurePeriodes();
    TDataModule1* FDataModule = nullptr;  // set when a card list takes the card
    bool FReadOnly = false;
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

    // A stored card of the pupil, without its periods.
    static TBulletinEleve* ReadBulletin(const TRowReader& row, TEleve* eleve, TBulletinEleve* into = nullptr);
    // The pupil object a stored card belongs to.
    virtual TEleve* EleveOf(int eleveId) const;
    // Binds a card the list takes to its class card and grid subjects.
    void Bind(TBulletinEleve* bulletin);

    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    TWriteAction PositionFor(TBaseObject* record) override;
    // A card's periods, each with its rows.
    QList<TDistributor*> Details(int index) override;

    int FAnnee;
    TEcole* FEcole;
    TMatieresClasse* FMatieres;
    TClasseBulletin* FClasseBulletin;
};

// The cards of one pupil for one year and class card (one at most), bound
// to that pupil object (a pupil enrolled twice in a year is two objects
// with one id, each with his own cards).
class TBulletinsElevesSingle : public TBulletinsEleves {
public:
    TBulletinsElevesSingle(TDataModule1& dataModule, TEleve* eleve, TMatieresClasse* matieres,
        TClasseBulletin* classeBulletin, int annee);

    // The cards of every listed pupil of one class card and year, each
    // table (cards, periods, rows) read once for them all, however many
    // pupils: one list per pupil object, in the order given. A second
    // object with an id already listed reads his own cards.
    static std::vector<std::unique_ptr<TBulletinsElevesSingle>> LoadClasse(TDataModule1& dataModule,
        const QList<TEleve*>& eleves, TMatieresClasse* matieres, TClasseBulletin* classeBulletin, int annee,
        TCardReading reading = TCardReading::ForEditing);
    // The same cards read to be consulted with every period but the rows of
    // one only: each card's period at that position (counted in period
    // order) has its rows, the others none. For a page that shows one
    // period.
    static std::vector<std::unique_ptr<TBulletinsElevesSingle>> LoadClassePeriode(TDataModule1& dataModule,
        const QList<TEleve*>& eleves, TMatieresClasse* matieres, TClasseBulletin* classeBulletin, int annee,
        int position);

protected:
    void BuildQuery() override;
    TEleve* EleveOf(int eleveId) const override;

private:
    // Takes cards read with the class's; reads nothing.
    TBulletinsElevesSingle(TDataModule1& dataModule, TEleve* eleve, TMatieresClasse* matieres,
        TClasseBulletin* classeBulletin, int annee, const QList<TBulletinEleve*>& bulletins);
    // Both readings of a class's cards; a position below 0 reads every
    // period's rows.
    static std::vector<std::unique_ptr<TBulletinsElevesSingle>> loadClasse(TDataModule1& dataModule,
        const QList<TEleve*>& eleves, TMatieresClasse* matieres, TClasseBulletin* classeBulletin, int annee,
        TCardReading reading, int position);

    TEleve* FEleve;
};
