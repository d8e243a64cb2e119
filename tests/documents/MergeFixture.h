#pragma once

// A small school for the letter merge: the pupils of SchoolFixture in 2011,
// Alice with every column filled, two guardians (her mother in Verviers,
// her father in Aachen), a grid, coded lists and countries; Bob has only a
// third guardian; David has no study record. Today is 7 November 2011.

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "documents/LetterTemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class TEcole;
class TEleve;

class MergeDatabaseTest : public SchoolDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() { return dataModule().Database(); }
    TEleve* eleve(int id) const;
    QList<TEleve*> eleves(std::initializer_list<int> ids) const;
    TEcole& ecole() const { return *m_ecole; }

    // Unjustified absence (type 1) or late (type 2) periods.
    void insertAbsence(int eleveId, TDateTime date, int heure, int type);

    static TDateTime Today() { return EncodeDate(2011, 11, 7); }

private:
    ManualClock m_clock;
    TORVOGlobalParams m_savedParams;
    std::unique_ptr<TEcole> m_ecole;
};

// A letter template as the template editor saves it: the body's HTML,
// read and written again by a rich-text document.
QByteArray LetterContent(const QString& bodyHtml);
TLetterTemplate Letter(const QString& bodyHtml, TLetterMargins marges = {});
// A merge field as the editor writes it.
QString Field(int id, const QString& label = QStringLiteral("champ"));
