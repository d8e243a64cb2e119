#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "model/DisciplineHoraire.h"

#include <QList>
#include <QString>

#include <memory>

class TFaitDiscipline;

// A sanction given for a fact (table SANCTION_DISCIPLINE), with its
// schedule entries. Whether it is done is decided by the entries alone.
class TSanction : public TBaseObject {
public:
    explicit TSanction(TDataModule1& dataModule);
    ~TSanction() override;

    TDataModule1& DataModule() const { return FDataModule; }

    TFaitDiscipline* Fait = nullptr;
    TDateTime DATESANCTION = 0;  // read, never written
    TDateTime HEURE = 0;         // read, never written
    QString TYPE;
    QString LIEU;
    QString TRAVAIL;
    bool REALISE = false;
    QString CONTROLEUR;  // read, never written
    TDateTime DATECOURIER = 0;
    int AGRAV_LVL = 0;

    // Created (and read when the sanction is stored) on first use.
    THorairesSanction* GetHoraires();
    int HoraireCount() { return GetHoraires()->Total(); }
    THoraireSanction* GetHoraire(int index) { return GetHoraires()->GetItem(index); }
    THoraireSanction* AddHoraire(THoraireSanction* horaire);
    void DeleteHoraire(THoraireSanction* horaire) { GetHoraires()->Delete(horaire); }

    // The first entry still to be done; the last one when all are done;
    // null without entries.
    THoraireSanction* CurrentHoraire();
    // The current entry's day; 0 without entries.
    TDateTime NextDate();
    // 1-based position of the entry; 0 when it is not listed.
    int HoraireNumber(const THoraireSanction* horaire);
    // Every entry done (also when there is none).
    bool IsDone();
    // Every entry still to be done becomes done, with no controller code.
    void MarkAllDone();
    void IncAgravLvl() { ++AGRAV_LVL; }
    // The family of the sanction's kind, through the kinds of its register;
    // empty when unknown or when no kinds are loaded.
    QString GetFamille() const;

    // The entries in words for letters: French "mercredi 5 octobre de 13h30
    // à 15h00", German "Mittwoch, 5. Oktober 2011, von 13:30 bis 15:00 Uhr".
    QString GetHorairesText();
    QString GetHorairesTextDE();

private:
    friend class TTableSanction;
    friend class TRegistreDiscipline;
    TDataModule1& FDataModule;
    std::unique_ptr<THorairesSanction> FHoraires;
};

// The sanctions of one fact, highest aggravation level first: the first is
// the fact's current sanction.
class TTableSanction : public TDistributor {
public:
    explicit TTableSanction(TFaitDiscipline& fait);
    TTableSanction(TFaitDiscipline& fait, const QList<TSanction*>& sanctions);

    static TSanction* ReadSanction(
        TDataModule1& dataModule, const TRowReader& row, TSanction* into = nullptr);

    TSanction* GetItem(int index) const { return static_cast<TSanction*>(Item(index)); }
    // Lists or touches the sanction; a new one is stored as done ("1").
    TSanction* Add(TSanction* sanction);
    // Deletes the sanction's entries at once, then removes the sanction
    // (its row goes with the next save).
    void Delete(TSanction* sanction);
    void TakeMasterId();

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;

private:
    TFaitDiscipline& FFait;
};
