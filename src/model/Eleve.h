#pragma once

#include "core/BaseObject.h"
#include "core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class TAbsences;
class TAdresses;
class TBulletinEleve;
class TBulletinsElevesSingle;
class TClasse;
class TClasseBulletin;
class TDataModule1;
class TDiplome;
class TDiplomes;
class TDocumentsEleve;
enum class TCardReading;
class TEcole;
class TEtude;
class TEtudesAll;
class TEtudesSingle;
class TGrilleClasse;
class TProfesseur;
class TFaitDiscipline;
class TRegistreDiscipline;
class TRegistreDisciplineReduit;

// Whole years between a birth date and a reference date.
int AgeInYears(TDateTime reference, TDateTime birth);

// A pupil (a row of ELEVES) as the school of one year sees him, with the
// class, grid and sub-class of his study record of that year. What else
// belongs to him is read on first use and kept; writes through those
// children reach the database at once, while his own columns are written
// when the school's list is saved. The school owns its pupils; a pupil owns
// his children.
//
// The report cards, the absence register and the discipline registers join
// here as children of the same kind.
class TEleve : public TBaseObject {
public:
    explicit TEleve(TEcole* owner = nullptr);
    ~TEleve() override;

    QString CTI_ID;
    QString NOM;
    QString PRENOM;
    QString SEXE_TYPE;  // "M" boy, "W" girl (coded list 1)
    QString LIEU_NAISSANCE;
    QString CODE_PAYS_NAISSANCE;
    TDateTime DATE_NAISSANCE = 0;
    QString CODE_NATIONALITE;
    QString NISS;
    QString TELEPHONE;
    QString EMAIL;
    QString ECOLE_PREC;
    QString ETUDE_PREC;
    QString NOTES;
    // From the study record of the year.
    QString CLASSE_CODE;
    QString GRILLE_CODE;
    QString SOUS_CLASSE;
    int ETUDE_ID = 0;           // -1 once the record is removed
    bool NoPhoto = false;       // FLG_NO_PHOTO
    bool NoExportData = false;  // FLG_NO_EXP_DATA
    QString NUMERO_COMPTE;

    TEcole* Owner() const { return FOwner; }
    void SetOwner(TEcole* owner) { FOwner = owner; }
    // The class and grid lists of the school the pupil is in; null before
    // the school lists him.
    TClasse* Classe() const { return FClasse; }
    TGrilleClasse* Grille() const { return FGrille; }

    QString NomPrenom() const;
    bool HasNotes() const;
    // The place of birth, with the country code in parentheses unless it is
    // blank or Belgium.
    QString LieuNaissanceText() const;
    // German name of a teaching language or section code; empty otherwise.
    static QString LibelleLangueDE(const QString& code);
    int Age() const;
    // The age on 31 December of the calendar year in which the school year
    // of the pupil's school ends.
    int AgeAt31December() const;
    bool IsSorti();

    // The current study record; a new, unsaved, empty one when the pupil's
    // record does not exist.
    TEtude* Etude();
    // Stores the record as the pupil's record of his school's year and moves
    // him to its class and grid.
    void SetEtude(TEtude* etude);
    // These three write the current record at once. A pupil without a
    // stored record of the year has nothing to write to: they answer false
    // and write nothing.
    bool SetDeliberation(int session, int result, const QString& restrictions, const QString& comment,
        const QString& mention, const QString& forme, const QString& section, const QString& subdivision);
    bool SetTitulaire(const TProfesseur* professeur);
    bool SetLanguesCours(const QString& histoire, const QString& geographie, const QString& section);
    TProfesseur* Titulaire();

    TEtudesAll* EtudesAll();
    // The pupil's records of every year, from the school's one load of the
    // whole table; not refreshed afterwards.
    const QList<TEtude*>& EtudesList();
    TAdresses* Adresses();
    // Reads the addresses of the pupils that have not read theirs yet, in
    // one statement for the whole list (a letter for each pupil of a class).
    static void LoadAdresses(const QList<TEleve*>& eleves);

    // The discipline register of the school year, read on first use.
    TRegistreDiscipline* RegistreDiscipline();
    // A register of just those facts (ids as decimal texts): the one the
    // pupil holds when it has them all, else a new one in its place.
    TRegistreDisciplineReduit* RegistreDisciplineReduit(const QStringList& faitIds);
    // The same, a new register taking the facts `preread` gives (read with
    // those of other pupils) rather than reading them.
    TRegistreDisciplineReduit* RegistreDisciplineReduit(
        const QStringList& faitIds, const std::function<QList<TFaitDiscipline*>()>& preread);
    // Both registers are read again on their next use.
    void FreeRegistresDiscipline();

    TDiplomes* Diplomes();
    // The diploma of the certificate type for the school's year and the
    // class and grid of the current record; null when none.
    TDiplome* FindDiplome(int typeCertificat);
    // Records the result in the session's column (1 or 2) of that diploma,
    // made when missing, and lists it in the pupil's diplomas; the caller
    // saves them.
    TDiplome* AddDiplome(int typeCertificat, int result, int session);
    // The pupil's diplomas of every year, from the school's one load of the
    // whole table; not refreshed afterwards.
    const QList<TDiplome*>& DiplomesList();

    TDocumentsEleve* Documents();
    // The log with what other workstations logged or deleted since it was
    // read: read at its first use, read again in place after.
    TDocumentsEleve* DocumentsAsStored();
    // Logs a document sent on the given date (0: none) at once, once per
    // name and day even when several workstations log it at the same
    // moment (TDocumentsEleve::Log); the log is then as stored.
    void LogDocument(const QString& name, int kind, int modelId, TDateTime date);

    // Stores the picture as the pupil's JPEG photo; false when the pupil's
    // row is gone or the picture cannot be encoded.
    bool SavePhoto(const QImage& photo);
    // False, leaving the picture alone, when there is no photo or the stored
    // one cannot be decoded.
    bool LoadPhoto(QImage& photo);

    // The absence register, made on first use over [today, today] with the
    // enrolment and exit dates of the current study record; its range grows
    // as it is asked for.
    TAbsences* Absences();
    // Frees the register; the next use reads it again.
    void FreeAbsences();
    // Makes the registers of the pupils that have none yet and widens all of
    // them to [first, last], reading what they lack in one statement per
    // table for the whole list (a page showing a class).
    static void LoadAbsences(const QList<TEleve*>& eleves, TDateTime first, TDateTime last);
    // Counts over the school year of the pupil's school: half-days, except
    // the lates, which are periods.
    int CountAbsences();
    int CountAbsencesNonJustifiees();
    int CountAbsencesJustifiees();
    int CountAbsencesJustifieesValides();
    int CountAbsencesJustifieesNonValides();
    int CountRetards();
    int CountRetardsNonJustifies();

    // Reads the current cards of the listed pupils who hold none yet, grid
    // by grid: the statements grow with the grids, not with the pupils.
    static void LoadBulletins(const QList<TEleve*>& eleves);
    // The same, for editing or to be consulted (a check that frees the
    // cards once read).
    static void LoadBulletins(const QList<TEleve*>& eleves, TCardReading reading);
    // The current report card of the year, read on first use. Raises
    // ENoModeleBulletinAssigned when the grid has no class card and
    // ENoBulletinEleve when the pupil has no card yet.
    TBulletinEleve* Bulletin();
    // Creates and saves the current card; null when one is already held.
    // When another workstation stored the card first, that card is read and
    // answered. Raises EGenerateBulletinError, holding and storing nothing.
    TBulletinEleve* GenerateBulletin();
    // Frees the current and the earlier card; the next use reads them again.
    void FreeBulletins();
    // Whether the current card is held in memory (read, loaded or made).
    bool HoldsBulletin() const { return FBulletins != nullptr; }
    // The pupil's card of the year for another class card (he changed class
    // during the year), the latest one; null when none.
    TBulletinEleve* PreviousBulletin();
    // Fills every period of the current card that holds no grade yet from
    // the earlier card's period at the same position, saves, and lists the
    // labels of the periods filled.
    void CopyPreviousCotes(QStringList& list);

private:
    friend class TClasse;
    friend class TGrilleClasse;
    friend class TEcole;

    TDataModule1& dataModule() const;
    TEtudesSingle* etudesSingle();
    // Deletes the stored record of the year at once, or forgets the unsaved
    // empty one.
    void deleteCurrentEtude();
    bool hasStoredEtude();
    int schoolYear() const;
    // Raises EOrvoError for a pupil of no school.
    const TEcole& owner() const;

    TEcole* FOwner;
    TClasse* FClasse = nullptr;
    TGrilleClasse* FGrille = nullptr;
    std::unique_ptr<TEtudesSingle> FEtudes;
    std::unique_ptr<TEtudesAll> FEtudesAll;
    std::unique_ptr<TAdresses> FAdresses;
    std::unique_ptr<TRegistreDiscipline> FRegistreDiscipline;
    std::unique_ptr<TRegistreDisciplineReduit> FRegistreDisciplineReduit;
    std::unique_ptr<TDocumentsEleve> FDocuments;
    std::unique_ptr<TDiplomes> FDiplomes;
    // The grid's class card; raises ENoModeleBulletinAssigned when it has none
    // or when the card has no model.
    TClasseBulletin* classeBulletinModele() const;
    std::unique_ptr<TAbsences> makeAbsences(bool load);
    std::unique_ptr<TAbsences> FAbsences;
    std::unique_ptr<TBulletinsElevesSingle> FBulletins;
    std::unique_ptr<TBulletinsElevesSingle> FPreviousBulletins;
    TGrilleClasse* FPreviousGrille = nullptr;  // the earlier card's grid; the school's
    std::optional<QList<TEtude*>> FEtudesList;
    std::optional<QList<TDiplome*>> FDiplomesList;
};

// The pupil selected in the tree (one of CurrentEcole's, not owned).
extern TEleve* CurrentEleve;
