#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "model/Classe.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <memory>

class TAbsencesGlobale;
class TAttestations;
class TClassesBulletins;
class TModelesBulletins;
class TDiplome;
class TEleve;
class THoraireSanction;
class TEtude;
class TGrilles;
class TMatieres;
class TMetaClasses;
class TMetaDiplome;
class TMetaEtudes;
class TProfesseurs;
class TProfesseursEffectifs;

// Pupils following each philosophical course: M, K, P, O, A, I, J, then the
// total.
struct TComptageReligions {
    std::array<int, 8> Counts{};
};

struct TComptageSexes {
    int Garcons = 0;
    int Filles = 0;
};

// The one SELECT of the pupils of a school year with their study record of
// that year; it binds the year three times.
const QString& ElevesOfYearSql();

// Whether the date lies in that school year.
bool IsSchoolYearOf(int year, TDateTime date);

// One school year in memory: its pupils, each with his study record of the
// year, grouped into classes and grids, and the collections the program
// asks for through the school, read on first use and kept. The school-wide
// absence counter and the sanction planning join here as collections of the
// same kind.
class TEcole : public TDistributor {
public:
    TEcole(TDataModule1& dataModule, int year);
    ~TEcole() override;

    int Year() const { return FYear; }
    // The year was before the current school year when the school was made.
    bool Archived() const { return FArchived; }
    // The reference tables; the main window sets them. Without them a class
    // has no level nor teaching type and a grid no description.
    TMetaClasses* MetaClasses = nullptr;
    TGrilles* Grilles = nullptr;

    // Raises EListIndexError for an index out of the list.
    TEleve* GetEleve(int index) const;
    TEleve* FindEleve(int id) const;
    // The schedule entries still to be done from the first day to the last
    // (whole days) of the current sanctions of that family (exact
    // comparison), over this school's pupils: the objects of their reduced
    // registers, pupil after pupil, newest fact first, earliest entry first.
    void FindSanctionsPlanifiees(
        const QString& famille, QList<THoraireSanction*>& result, TDateTime debut, TDateTime fin);
    TEleve* FindByCti(const QString& cti) const;
    // Makes the school the pupil's owner; lists him as new or marks him
    // changed. Inside a transaction that is rolled back, a pupil listed as
    // new leaves the lists again (he stays alive with the school). A pupil
    // renamed moves to his new place in his class and grid when the
    // transaction commits (at once outside one).
    void AddEleve(TEleve* eleve);
    // The same for a pupil just made, whom no list holds yet: appended
    // without a look through the school's list.
    void AddNewEleve(TEleve* eleve);

    void BuildClasses();
    void BuildGrilles();
    // What the two builds do for one pupil whose codes changed, without
    // walking the whole school.
    void PlaceEleve(TEleve* eleve);
    void RemoveEmptyClasses();
    int ClasseCount() const { return static_cast<int>(FClasses.size()); }
    int GrilleCount() const { return static_cast<int>(FGrilles.size()); }
    TClasse* GetClasse(int index) const;
    TGrilleClasse* GetGrille(int index) const;
    TClasse* FindOrAddClasse(const QString& classCode, const QString& subClass);
    TGrilleClasse* FindOrAddGrille(const QString& classCode, const QString& gridCode);
    // Both codes compared exactly.
    TGrilleClasse* FindGrille(const QString& classCode, const QString& gridCode) const;
    // Appends, class by class, the pupils who have not left whose current
    // class and grid codes are exactly those; clears the list first when
    // asked.
    void ElevesOfGrille(QList<TEleve*>& list, const QString& classCode, bool clear, const QString& gridCode);
    // Appends each pupil's class that the list does not hold yet, in the
    // pupils' order.
    static void ClassesOfEleves(const QList<TEleve*>& eleves, QList<TClasse*>& classes);

    // Deletes the pupil's record of this year and takes him out of the
    // year; his own row and other records stay.
    void DeleteInscription(TEleve* eleve);
    // Enrols a pupil of another year into this one: the pupil of this year,
    // or null when none is given or he already has a class here.
    TEleve* InscrireEleve(
        TEleve* eleve, const QString& classCode, const QString& gridCode, const QString& subClass);
    // Enrols the pupils of another year into one class of this one, all or
    // none in one transaction: the pupils' rows are locked in ELEVE_ID
    // order first, so that two workstations placing the same pupils wait
    // for each other rather than deadlock, and a pupil who already has an
    // open record of this year in the database (placed elsewhere meanwhile)
    // is passed over like one placed here. Answers, for each pupil in the
    // given order, the pupil of this year or null.
    QList<TEleve*> InscrireEleves(const QList<TEleve*>& eleves, const QString& classCode,
        const QString& gridCode, const QString& subClass);
    void DesinscrireEleve(TEleve* eleve);
    // Makes the next year the current one and resets every user's counter,
    // in one transaction, only while the stored current year is still this
    // school's: answers false, having changed nothing, when another
    // workstation closed the year first.
    bool CloseYear();

    // "2011 - 2012".
    QString SchoolYearLabel() const;
    TDateTime SchoolYearStart() const;
    TDateTime SchoolYearEnd() const;

    void CountReligions(int level, int type, TComptageReligions& counts);
    // Mode 0: age exactly; mode 1: at least the age.
    void CountReussites(int level, int type, TComptageSexes& counts, int mode, int age);
    // The same tests; the pupil must hold a diploma of the certificate type
    // for the year, class and grid of his record, passed in either session.
    void CountCertificats(int level, int type, TComptageSexes& counts, int mode, int age, int typeCertificat);

    TMatieres* Matieres();
    TProfesseurs* Professeurs();
    // What each teacher of the year teaches, made on first use.
    TProfesseursEffectifs* ProfesseursEffectifs();
    // The pupil's study records of every year, in load order, from one load
    // of the whole table.
    void EtudesOfEleve(const TEleve* eleve, QList<TEtude*>& list);
    TMetaEtudes* MetaEtudes();
    // The pupil's diplomas of every year, in load order, from one load of
    // the whole table.
    void DiplomesOfEleve(const TEleve* eleve, QList<TDiplome*>& list);
    TMetaDiplome* MetaDiplome();
    // The attestation texts in use.
    TAttestations* Attestations();
    // The school-wide absence statistics over the school year.
    TAbsencesGlobale* AbsencesGlobale();
    // The report-card models, then the class report cards of the year over
    // them.
    TModelesBulletins* ModelesBulletins();
    TClassesBulletins* ClassesBulletins();

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    // A save looks at the pupils with a change pending only: an import saves
    // once per row.
    bool VisitsUnchangedRecords() const override { return false; }

private:
    friend class TEleve;
    // The pupil's diploma for the statistics: from his own diplomas when he
    // has read them, else from the school's load of the whole table.
    const TDiplome* diplomeForCounts(TEleve* eleve, int typeCertificat);
    void dropFromLists(TEleve* eleve);
    // Takes a pupil whose enrolment was undone out of the year; he stays
    // alive with the school.
    void withdraw(TEleve* eleve);
    // Locks the pupils' rows (PostgreSQL), in ELEVE_ID order, and answers
    // those of them who already have an open record of this year in the
    // database.
    QSet<int> placedElsewhere(QList<int> ids);
    // Gives every pupil who has not read his record of the year yet the one
    // of a single load of the year's records: the tree, the banner and the
    // filters ask it of every pupil. Once per school.
    void loadEtudesOfYear();
    bool FEtudesOfYearLoaded = false;

    int FYear;
    bool FArchived;
    QList<TClasse*> FClasses;
    QList<TGrilleClasse*> FGrilles;
    // Classes and pupils taken out of the year stay alive until the school
    // goes, so that no page is left holding a freed one.
    QList<TClasse*> FDroppedClasses;
    QList<TEleve*> FDroppedEleves;
    std::unique_ptr<TMatieres> FMatieres;
    std::unique_ptr<TProfesseurs> FProfesseurs;
    std::unique_ptr<TProfesseursEffectifs> FProfesseursEffectifs;
    std::unique_ptr<TMetaEtudes> FMetaEtudes;
    std::unique_ptr<TMetaDiplome> FMetaDiplome;
    QHash<int, QList<TDiplome*>> FDiplomesByEleve;  // over FMetaDiplome, in load order
    std::unique_ptr<TAttestations> FAttestations;
    std::unique_ptr<TAbsencesGlobale> FAbsencesGlobale;
    std::unique_ptr<TModelesBulletins> FModelesBulletins;
    std::unique_ptr<TClassesBulletins> FClassesBulletins;
};

// The current school year as stored (PARAMETRE 15); 0 when it is missing
// or not a number.
int StoredSchoolYear(TDataModule1& dataModule);

// The school of the displayed year.
extern TEcole* CurrentEcole;
