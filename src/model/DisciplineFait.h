#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"
#include "model/DisciplineSanction.h"

#include <QList>
#include <QString>

#include <memory>

class TRegistreDiscipline;

// Something a pupil did (table FAIT_DISCIPLINE), with its sanctions.
class TFaitDiscipline : public TBaseObject {
public:
    explicit TFaitDiscipline(TDataModule1& dataModule);
    ~TFaitDiscipline() override;

    TDataModule1& DataModule() const { return FDataModule; }

    TRegistreDiscipline* Registre = nullptr;
    int ELEVE_ID = 0;
    TDateTime DATE_FAIT = 0;
    TDateTime HEURE = 0;
    QString NOM_PROFESSEUR;
    QString RESUMES;
    QString DETAILS;
    QString LOCAL;
    QString DOCUMENT;
    QString AGRAVATION;
    QString NUM_DOCUMENT;

    QString GetResume() const { return RESUMES; }
    void SetResume(const QString& value) { RESUMES = value; }
    QString GetDetails() const { return DETAILS; }
    void SetDetails(const QString& value) { DETAILS = value; }
    QString GetResumeOrDetails() const;
    QString GetDetailsOrResume() const;
    bool IsAggravation() const { return AGRAVATION == QLatin1String("1"); }

    // Created (and read when the fact is stored) on first use.
    TTableSanction* Sanctions();
    bool HasSanctionsLoaded() const { return FSanctions != nullptr; }
    // The current sanction; null when the fact has none.
    TSanction* GetSanction();
    TSanction* AddSanction(TSanction* sanction) { return Sanctions()->Add(sanction); }
    void DeleteSanction(TSanction* sanction) { Sanctions()->Delete(sanction); }
    bool IsAggravated();
    int PreviousSanctionCount() const;
    // Sanction i + 1 of the list; null beyond it.
    TSanction* GetPreviousSanction(int i);

    // Moves the entry to the day (its time part dropped) and hours given and
    // raises its sanction's aggravation level. The caller saves.
    void RepportHoraire(THoraireSanction* horaire, TDateTime day, TDateTime debut, TDateTime fin);

private:
    friend class TRegistreDiscipline;
    TDataModule1& FDataModule;
    std::unique_ptr<TTableSanction> FSanctions;
};
