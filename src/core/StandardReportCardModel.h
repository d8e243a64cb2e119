#pragma once

#include <QByteArray>
#include <QString>

class TDataModule1;

// The report-card model a new school database starts with, so that a school
// can attribute a model to its class grids on the first day: an ordinary
// card of five periods (three periods of daily work, examinations in
// December and June) in the school's language, printed by the standard
// template compiled into the program.
class StandardReportCardModel {
public:
    // Its MODELEID. Ids 8, 11 and 33 carry rules of their own and are never
    // seeded.
    static constexpr int ModelId = 1;
    // The model counter is raised at least to this value, so that a model
    // added later never takes one of the ids that carry rules of their own.
    static constexpr int LowestCounter = 33;

    explicit StandardReportCardModel(TDataModule1& dataModule);

    // Writes the model, its periods dated in school year `schoolYear` and its
    // template, in the language "F" or "D", and raises the model counter;
    // nothing is written when a model with that id exists already. Runs in
    // the caller's transaction; raises EOrvoError (EDatabaseError).
    void Seed(const QString& langue, int schoolYear);

    // ":/reports/BulletinStandard_F.xml" or "..._D.xml".
    static QString TemplateResource(const QString& langue);
    // The template's bytes; raises EOrvoError when the resource is missing.
    static QByteArray Template(const QString& langue);

private:
    TDataModule1& m_dataModule;
};
