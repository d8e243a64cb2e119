#pragma once

#include "ReportCardPageDriver.h"
#include "model/Grilles.h"
#include "model/ModeleJustificatifs.h"
#include "reportcards/BulletinRecords.h"

#include <QMap>
#include <QString>

#include <memory>

namespace ReportCardSchool {

// A record's fields by name.
using Fields = QMap<QString, QString>;

// The report-card school with a graded card for Alice, for the tests of the
// printed fields:
//   grid 2A/GEN also holds practical works "Labo" (class-subject category 2)
//     and a project "Projet" (category 4), ungraded;
//   RENARD Paul teaches Math and is Alice's class teacher; the grid's
//     description is "Générale"; the school's address and communication are
//     set;
//   first period: Math 15 (behaviour 8, attitude B, remark "Bien"), the
//     religion group 8 (behaviour 6, remark "Absente"), French 12,5; the
//     educators' grade 14 and remark "Bavarde"; the synthesis "Bon début";
//   second period: Math as the test says (30 unless told), the pupil
//     communication "Entretien en mars", the synthesis "Weiter so";
//   today 15/10/2012, in the first period.
// The report-card page is at hand for the tests that print through it.
class BulletinRecordsFixture : public ReportCardPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void buildGraded(int typeTotal, const std::vector<PeriodeSpec>& periodes = DefaultPeriodes(),
        const QString& secondMath = QStringLiteral("30"));
    // Kind 6 over three ordinary periods of 20: Math 10 then 16 and the
    // religion group 4 then 8 in the second and third periods.
    void buildKind6();
    // Every field of the block scheme at once: teachers on every subject,
    // French failed in the second period, the practical works graded with
    // a behaviour grade, Math postponed by the council (result 3), the
    // absences below, a fax number, and today after the final period.
    // Kind 6 adds the combined grades, French's failed.
    void buildFull(int typeTotal);
    // An ordinary period, then a period of kind 5 in which Math carries the
    // mention 2 and the remark "Gut gemacht".
    static std::vector<PeriodeSpec> mentionPeriodes();

    void setToday(TDateTime day);
    // The model's id becomes `id` everywhere it is stored.
    void renumberModel(int id);
    // The stored period `from` of class card 50 and Alice's card becomes
    // number `to`.
    void renumberPeriod(int from, int to);
    void labelPeriod(int num, const QString& label);
    // Alice: a whole day unjustified and a late arrival in the first
    // period, a day justified by a general justification too; two days
    // unjustified in the second.
    void insertAbsences();

    Fields bulletin(int eleveId, TEnteteMode mode = TEnteteMode::Sans);
    Fields complementaire(int eleveId);

private:
    Fields fields(int eleveId, bool complementary, TEnteteMode mode);

    std::unique_ptr<TModeleJustificatifs> m_modeles;
    std::unique_ptr<TGrilles> m_grilles;
};

}  // namespace ReportCardSchool
