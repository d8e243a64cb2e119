#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"

#include <QList>
#include <QString>

class TSanction;

// A schedule entry was to be written under a sanction that has no row.
class ESanctionIncorrecte : public EOrvoError {
public:
    ESanctionIncorrecte()
        : EOrvoError(QStringLiteral("Une erreur s'est produite lors du lien vers la sanction. Veuillez "
                                    "signaler le problème à votre responsable informatique."))
    {
    }
};

// One day (and hours) on which a sanction takes place (table
// SANCTION_PLANIFICATION); its Id is SANCTION_PLANIFICATION_ID.
class THoraireSanction : public TBaseObject {
public:
    int ID() const { return Id; }

    TSanction* ParentSanction = nullptr;
    TDateTime DateSanction = 0;
    TDateTime HeureDebut = 0;
    TDateTime HeureFin = 0;
    int HeureCoursDebut = 0;
    int HeureCoursFin = 0;
    bool Realise = false;
    QString Controleur;
};

// The schedule entries of one sanction, earliest day first.
class THorairesSanction : public TDistributor {
public:
    // Reads the entries of a stored sanction.
    explicit THorairesSanction(TSanction& sanction);
    // Takes entries read beforehand (or none, for a new sanction).
    THorairesSanction(TSanction& sanction, const QList<THoraireSanction*>& horaires);

    static THoraireSanction* ReadHoraire(const TRowReader& row, THoraireSanction* into = nullptr);

    THoraireSanction* GetItem(int index) const { return static_cast<THoraireSanction*>(Item(index)); }
    // Lists or touches the entry, then sorts by day.
    THoraireSanction* Add(THoraireSanction* horaire);
    // After an entry was changed: the same as Add.
    THoraireSanction* Modify(THoraireSanction* horaire) { return Add(horaire); }
    void Delete(THoraireSanction* horaire) { Remove(horaire); }
    // The sanction's id, taken again before each save (a new sanction gets
    // it then).
    void TakeMasterId();

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;

private:
    void sortByDay();

    TSanction& FSanction;
};
