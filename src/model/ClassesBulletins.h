#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QString>

#include <memory>

class TModeleBulletin;
class TModelesBulletins;

// A pupil's class grid has no class report card.
class ENoModeleBulletinAssigned : public EOrvoError {
public:
    ENoModeleBulletinAssigned()
        : EOrvoError(QStringLiteral("Aucun modèle de bulletin n'est assigné à la grille de l'élève"))
    {
    }
};

// The class card's own copy of a model period (table
// BULLETIN_CLASSE_PERIODE); its Id is its PERIODENUM. The period kind and
// the open flag are always those of the model period of the same number.
class TClasseBulletinPeriode : public TBaseObject {
public:
    QString LIBELLE;
    double COTE_TOTAL = 0;
    double COTE_COMPOR = 0;
    TDateTime DATE_DEBUT = 0;
    TDateTime DATE_FIN = 0;
    int PERIODENUM = 0;
    int TYPE_COTE_COMPORT = 0;
};

// The periods of one class card, in PERIODENUM order.
class TClasseBulletinPeriodes : public TMasterDetail {
public:
    TClasseBulletinPeriodes(TDataModule1& dataModule, int classeBulletinId);
    // The periods read beforehand with those of every card of the year; the
    // list takes them and reads nothing.
    TClasseBulletinPeriodes(
        TDataModule1& dataModule, int classeBulletinId, const QList<TClasseBulletinPeriode*>& periodes);

    static TClasseBulletinPeriode* ReadPeriode(const TRowReader& row, TClasseBulletinPeriode* into = nullptr);

    TClasseBulletinPeriode* GetItem(int index) const
    {
        return static_cast<TClasseBulletinPeriode*>(Item(index));
    }
    TClasseBulletinPeriode* Add(TClasseBulletinPeriode* periode)
    {
        return static_cast<TClasseBulletinPeriode*>(AddOrTouch(periode));
    }
    // The period of that number; null when none.
    TClasseBulletinPeriode* FindByNum(int periodeNum) const;
    // The card's id, set again before each save (a new card gets it then).
    void SetMaster(int classeBulletinId);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    int FClasseBulletinId;
};

// A model attributed to a class grid for a school year (table
// BULLETIN_CLASSE), with the class's copy of the model's periods.
class TClasseBulletin : public TBaseObject {
public:
    QString CODEETUDE;   // class code
    QString CODEGRILLE;  // grid code
    std::unique_ptr<TClasseBulletinPeriodes> Periodes;
    // Not owned; null when MODELEID is NULL or names no model.
    TModeleBulletin* Modele = nullptr;
};

// The class cards of one school year, their models taken from a model list.
class TClassesBulletins : public TDistributor {
public:
    // Without a model list the cards have no model.
    TClassesBulletins(TDataModule1& dataModule, int anneeScolaire, TModelesBulletins* modeles);

    int AnneeScolaire() const { return FAnneeScolaire; }
    TClasseBulletin* GetItem(int index) const { return static_cast<TClasseBulletin*>(Item(index)); }
    // The card with exactly those codes; null when none.
    TClasseBulletin* Find(const QString& codeEtude, const QString& codeGrille) const;
    // Touches or appends the card and gives it its period list when it has
    // none yet.
    TClasseBulletin* Add(TClasseBulletin* classeBulletin);
    // The grid's card; when there is none, a new card with that model and a
    // copy of its periods. Nothing is saved.
    TClasseBulletin* GetOrCreate(
        const QString& codeEtude, const QString& codeGrille, TModeleBulletin* modele);

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;

private:
    int FAnneeScolaire;
    TModelesBulletins* FModeles;
};
