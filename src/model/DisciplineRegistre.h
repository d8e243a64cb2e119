#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "core/Exceptions.h"
#include "model/DisciplineFait.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TTypeSanctions;

// A fact was dated outside the register's school year.
class EFaitDisciplineHorsDate : public EOrvoError {
public:
    EFaitDisciplineHorsDate()
        : EOrvoError(
            QStringLiteral("La date du fait est en dehors des limites de l'année scolaire en cours."))
    {
    }
};

// The facts of one pupil between two days (inclusive), newest first, with
// their sanctions and schedule entries, read in three statements. Save
// stores the whole tree in one transaction.
class TRegistreDiscipline : public TDistributor {
public:
    // Without kinds of sanction every family is empty.
    TRegistreDiscipline(TDataModule1& dataModule, int eleveId, const TTypeSanctions* typeSanctions,
        TDateTime debut, TDateTime fin);

    int EleveId() const { return FEleveId; }
    TDateTime Debut() const { return FDebut; }
    TDateTime Fin() const { return FFin; }
    const TTypeSanctions* TypeSanctions() const { return FTypeSanctions; }

    TFaitDiscipline* GetItem(int index) const { return static_cast<TFaitDiscipline*>(Item(index)); }
    // Refuses a fact outside the range (EFaitDisciplineHorsDate, nothing
    // changed); links it to the pupil and lists or touches it.
    TFaitDiscipline* Add(TFaitDiscipline* fait);
    // Deletes every sanction of the fact with its entries at once, then
    // removes the fact: its row goes with the next save.
    void Delete(TFaitDiscipline* fait);
    // Frees the facts, sanctions and entries appended and never stored, as
    // a refused save leaves them: the register then holds what was read.
    void DropUnstored();
    // The entries still to be done of the facts whose current sanction is
    // not done, fact after fact.
    void CollectOpenHoraires(QList<THoraireSanction*>& list);

    // Moves a schedule entry and saves the register.
    void Repporter(THoraireSanction* horaire, TDateTime day, TDateTime debut, TDateTime fin);
    // Closes the entry's sanction as done and records the new fact (dated
    // on the entry's day, flagged as an aggravation) with its new sanction,
    // in one transaction. The fact's day is checked before anything
    // changes; on failure nothing is stored and the register keeps
    // neither the new fact nor the closing. The register takes the new
    // fact and sanction when it succeeds.
    void Aggraver(THoraireSanction* horaire, TFaitDiscipline* nouveauFait, TSanction* nouvelleSanction);

    // Reads the row of a fact into `into`, or into a new fact.
    static TFaitDiscipline* ReadFait(TDataModule1& dataModule, const TRowReader& row, TFaitDiscipline* into);
    // Gives each fact its sanctions and their entries, read in two
    // statements: those of the facts (alias F) that the condition selects.
    static void ReadSanctionsOf(TDataModule1& dataModule, const QList<TFaitDiscipline*>& faits,
        const QString& faitsCondition, const QVariantList& values);

protected:
    // For a derived register, which calls Load() once its own fields are set.
    struct TDeferLoad { };
    TRegistreDiscipline(TDataModule1& dataModule, int eleveId, const TTypeSanctions* typeSanctions,
        TDateTime debut, TDateTime fin, TDeferLoad);

    // The condition on FAIT_DISCIPLINE (columns prefixed by `alias`) of
    // the facts of this register, its values appended to `values`.
    virtual QString FaitsCondition(const QString& alias, QVariantList& values) const;

    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void ItemsLoaded(const QList<TBaseObject*>& added) override;
    void rereadDetailsOfHeldFacts(const QList<TBaseObject*>& added);
    void WriteItem(int index, TRowWriter& row) override;
    void AfterItemSaved(int index) override;

    void sortNewestFirst();

    int FEleveId;
    const TTypeSanctions* FTypeSanctions;
    TDateTime FDebut;
    TDateTime FFin;
};

// The facts of one pupil whose ids are in a given set, whatever their day;
// the facts added to it are held to the school year all the same.
class TRegistreDisciplineReduit : public TRegistreDiscipline {
public:
    TRegistreDisciplineReduit(TDataModule1& dataModule, int eleveId, const TTypeSanctions* typeSanctions,
        const QStringList& faitIds, TDateTime debut, TDateTime fin);

    // True when every id of the list is in the register's set.
    bool HasFaits(const QStringList& faitIds) const;

    // Takes facts read beforehand, with their sanctions (TFaitsDisciplineLus),
    // and reads nothing.
    TRegistreDisciplineReduit(TDataModule1& dataModule, int eleveId, const TTypeSanctions* typeSanctions,
        const QStringList& faitIds, TDateTime debut, TDateTime fin, const QList<TFaitDiscipline*>& faits);

protected:
    QString FaitsCondition(const QString& alias, QVariantList& values) const override;

private:
    void setFaitIds(const QStringList& faitIds);

    QList<int> FFaitIds;
};

// The facts of several pupils with their sanctions and schedule entries, read
// in three statements whatever the number of pupils, for their reduced
// registers to take. The facts no register takes are freed with it.
class TFaitsDisciplineLus {
public:
    // The facts (alias F) that the condition selects.
    TFaitsDisciplineLus(TDataModule1& dataModule, const QString& faitsCondition, const QVariantList& values);
    ~TFaitsDisciplineLus();
    TFaitsDisciplineLus(const TFaitsDisciplineLus&) = delete;
    TFaitsDisciplineLus& operator=(const TFaitsDisciplineLus&) = delete;

    // The pupil's facts, newest first; the caller owns them.
    QList<TFaitDiscipline*> Take(int eleveId) { return m_faits.take(eleveId); }

private:
    QHash<int, QList<TFaitDiscipline*>> m_faits;
};
