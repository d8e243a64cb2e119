#pragma once

#include "core/DateTime.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A small school of two years, built in code, for the tests of the school,
// its pupils and what hangs on them:
//   2011: Alice and Bob in 1A, Chloe and Emma in 1B; Chloe leaves on
//         10/03/2012.
//   2012: Alice and Emma in 2A; Bob starts in 2A, leaves it on 15/01/2013
//         and goes on in 2B (grid LAT).
//   David has a pupil row and no study record at all.
// Emma has no birth date. Every id below 100; the counters start at 100.
namespace SchoolFixture {

inline constexpr int Year1 = 2011;
inline constexpr int Year2 = 2012;

enum EleveId { Alice = 1, Bob = 2, Chloe = 3, David = 4, Emma = 5 };
// Study records: 1x of 2011, 2x of 2012.
enum EtudeId {
    Alice2011 = 11,
    Bob2011 = 12,
    Chloe2011 = 13,
    Emma2011 = 15,
    Alice2012 = 21,
    Bob2012A = 22,
    Bob2012B = 23,
    Emma2012 = 25,
};

struct EtudeRow {
    int id = 0;
    int eleveId = 0;
    int annee = 0;
    QString classe{};
    QString grille{};
    QString sousClasse{};
    TDateTime inscription = 0;
    TDateTime sortie = 0;
    QString religion{};
    int resultat1 = 0;
    int resultat2 = 0;
};

// Runs one statement with bound values; a failure fails the running test.
void Exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
// The first column of the first row; an invalid QVariant when no row comes.
QVariant Scalar(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

void InsertEleve(QSqlDatabase db, int id, const QString& nom, const QString& prenom, const QString& sexe,
    TDateTime naissance);
void InsertEtude(QSqlDatabase db, const EtudeRow& row);
void InsertMetaClasse(QSqlDatabase db, int id, const QString& code, int niveau, int type);

// The whole school described above, with its class table.
void Build(QSqlDatabase db);

}  // namespace SchoolFixture
