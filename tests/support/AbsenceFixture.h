#pragma once

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "model/Absences.h"
#include "model/ModeleJustificatifs.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// A school database with the pupils of SchoolFixture and five kinds of
// justification, the holidays of 2011-2012 and nine periods a day.
class AbsenceDatabaseTest : public SchoolDatabaseTest {
protected:
    // Kinds of justification (TYPE_JUSTIF_ID), with their letters.
    enum Kind {
        Certificat = 1,  // "B", general justification, valid
        MotParents = 2,  // "E", counted excuse, valid
        Refuse = 3,      // "N", counted excuse, invalid
        Exclusion = 5,   // "X", information, valid
        Sortie = 7,      // "S", information, valid
    };

    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() { return dataModule().Database(); }
    TModeleJustificatifs* modeles() { return m_modeles.get(); }

    // A register of the pupil over [first, last], enrolled from 1/9/2011.
    std::unique_ptr<TAbsences> makeRegister(int eleveId, TDateTime first, TDateTime last,
        TDateTime inscription = EncodeDate(2011, 9, 1), TDateTime sortie = 0);
    // A new justification of that kind (not stored), made with new.
    TJustificatifAbsence* newJustificatif(int kind, int numero = 0);

    // Stores a justification row and answers its id.
    int insertJustificatif(int kind, int numero = 0, int valide = 1);
    // Stores one ABSENCES row; justifId 0 is NULL.
    void insertAbsence(int eleveId, TDateTime date, int heure, int type, int justifId = 0);

    // "heure:type:letter" of each stored period of the day, in period order,
    // joined by blanks; the letter is the justification's kind's ("-" none).
    QString storedDay(int eleveId, TDateTime date);
    // The same of the day in memory, for the periods holding something; ""
    // without a day.
    static QString memoryDay(const TAbsences& absences, TDateTime date);

    int count(const QString& sql, const QVariantList& values = {});

    std::unique_ptr<TModeleJustificatifs> m_modeles;
};
