#pragma once

#include "ReportCardSchool.h"
#include "widgets/OrvoForm.h"

#include <QPointer>
#include <QString>

#include <memory>

class TFrmAttribution;
class TMatieres;
class TProfesseurs;

// The school of the report-card tests for the subject-attribution wizard,
// in year 2012, with:
//   subjects: Math (1), the religion group (2) with its courses K (3) and
//     M (4), Français (5), Latin (7), P (8) and I (9) religion courses,
//     language group rank 1 (10) with NL (11) and EN (12) courses,
//     girls-boys group (13) with W (14) and M (15) courses, Histoire (16)
//     used in 2011 only, Géographie (17) used nowhere;
//   2A/GEN: Math (common teacher Dupont), the religion group with K and M,
//     Français split between Novak and Thomas, a competence subject, the
//     language group and the girls-boys group; Alice (K, NL, girl) and
//     Emma (P, EN, girl), Frank (I, boy) who left in November;
//   2B/LAT: Math and Latin; 3C/GEN: no subject this year, Histoire (taught
//     by Lambert) in 2011; Gina its pupil;
//   teachers: Dupont (1), Lambert (2, 2011 only), Novak (3) and Thomas (5)
//     (split, 2012), Simon (4) teaching nothing.
namespace AttributionSchool {

using namespace ReportCardSchool;

enum MatiereRef {
    MMath = 1,
    MReligion = 2,
    MCatholique = 3,
    MMorale = 4,
    MFrancais = 5,
    MLatin = 7,
    MProtestante = 8,
    MIslamique = 9,
    MLangue1 = 10,
    MNeerlandais = 11,
    MAnglais = 12,
    MEducationPhysique = 13,
    MFilles = 14,
    MGarcons = 15,
    MHistoire = 16,
    MGeographie = 17,
};
enum ProfRef { Dupont = 1, Lambert = 2, Novak = 3, Simon = 4, Thomas = 5 };
enum { Frank = 6, Gina = 7, Langue1Row = 16, FillesGarconsRow = 17 };

// Every subject used in the fixture's rows: the wizard's catalogues, a
// listener of the year broadcast that reads the school again as the main
// window does, and the wizard itself.
class AttributionTest : public ReportCardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the wizard on the displayed school (the first showing runs its
    // FormShow).
    void openWizard();
    // Goes to the page with "&Suivant >".
    void goToPage(int index);
    void finish();

    int count(const QString& sql, const QVariantList& values = {});
    QString matiereName(int matiereClasseId);

    std::unique_ptr<TMatieres> m_matieres;
    std::unique_ptr<TProfesseurs> m_professeurs;
    QPointer<TFrmAttribution> wizard;
    int m_yearBroadcasts = 0;
    std::unique_ptr<TEcole> m_reread;

private:
    std::unique_ptr<TOrvoForm> m_listener;
};

}  // namespace AttributionSchool
