#pragma once

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "model/Ecole.h"
#include "model/Parametres.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// The report cards of SchoolFixture's year 2012, built in code for the
// report-card page's tests. Each test chooses the model's kind and its
// periods; the rest is fixed:
//   grid 2A/GEN (class card 50): Math (category 0), a religion group with
//     two courses (category 1), French (class-subject category 3, annual
//     threshold 60) and a competence subject (subject category 5);
//   grid 2B/LAT (class card 51): Math and Latin, the same model;
//   Alice and Emma in 2A without a card until a test makes one;
//   Bob moved from 2A to 2B in January: his card of 2B and, with
//     InsertEarlierCard, the one of 2A.
namespace ReportCardSchool {

using namespace SchoolFixture;

// Grid subjects (MATIERES_CLASSES ids, which are the card rows' ids).
enum MatiereId {
    Math = 10,
    Religion = 11,
    Catholique = 12,
    Morale = 13,
    Francais = 14,
    Competence = 15,
    LatMath = 30,
    Latin = 31,
};
enum { Modele = 3, ClasseCard = 50, LatCard = 51, FrancaisSeuil = 60 };

struct PeriodeSpec {
    int type = 1;  // TYPE_PERIODE
    TDateTime debut = 0;
    TDateTime fin = 0;
    double coteTotal = 20;
    int typeComport = 0;  // TYPE_COTE_COMPORT
    double coteCompor = 0;
};

// The subjects' maxima per period kind, for models of kind 5 and 7.
inline constexpr int MaxPeriode = 20;  // kind 1
inline constexpr int MaxBilan = 40;    // kind 2

// Two ordinary periods of 2012-2013 with a numeric and a letter behaviour
// grade.
std::vector<PeriodeSpec> DefaultPeriodes();

// The model, subjects, grids and class cards over SchoolFixture::Build.
void Build(QSqlDatabase db, int typeTotal, const std::vector<PeriodeSpec>& periodes);

// Stores Bob's card of 2A (class card 50), one period per class-card period
// with a grade in Math: his earlier card of the year.
void InsertEarlierCard(QSqlDatabase db, int bulletinId, int periodes);

// The pupil's stored card on that class card; 0 when none.
int CardId(QSqlDatabase db, int eleveId, int classeCard = ClasseCard);
int CardCount(QSqlDatabase db, int eleveId);
// A column of a stored subject row or period of the pupil's card on class
// card 50; an invalid QVariant when the row is missing. The column name is
// the test's own literal.
QVariant StoredRow(QSqlDatabase db, int eleveId, int periodeNum, int matiereId, const char* column);
QVariant StoredPeriode(QSqlDatabase db, int eleveId, int periodeNum, const char* column);
void SetStoredRow(
    QSqlDatabase db, int eleveId, int periodeNum, int matiereId, const char* column, const QVariant& value);
QString StoredParametre(QSqlDatabase db, int id);

// A school database with the report cards above, on each backend: the
// school loaded as CurrentEcole with its settings, the dialogs scripted
// and today fixed by a manual clock.
class ReportCardTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the school for this model and loads it (again).
    void build(int typeTotal, const std::vector<PeriodeSpec>& periodes = DefaultPeriodes());
    // Drops the school in memory and reads it again from the database.
    void reloadSchool();
    // Makes the pupil's card through the domain and stores it.
    void makeCard(int eleveId);
    void setParametre(int id, const QString& value);

    QSqlDatabase db() { return dataModule().Database(); }
    TEcole& ecole() { return *m_ecole; }

    ManualClock m_clock;
    std::unique_ptr<TParametres> m_parametres;
    std::unique_ptr<TEcole> m_ecole;
};

}  // namespace ReportCardSchool
