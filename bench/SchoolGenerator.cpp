#include "SchoolGenerator.h"

#include "core/DateTime.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <stdexcept>

namespace {
constexpr int Levels = 6;
constexpr int ClassesPerLevel = 5;

void run(QSqlQuery& query, const QVariantList& values)
{
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

QString classCode(int level, int section)
{
    return QString::number(level) + QChar(u'A' + section);
}
}  // namespace

void GenerateSchool(QSqlDatabase db, int pupilsPerYear, int firstYear, int years)
{
    db.transaction();
    QSqlQuery eleve(db);
    eleve.prepare(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, CTI_ID, NOM, PRENOM, SEXE_TYPE, "
                                 "DATE_NAISSANCE) VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery etude(db);
    etude.prepare(QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                                 "DATE_INSCRIPTION, DATE_SORTIE, "
                                 "CODE_RELIGION) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));

    const int perLevel = pupilsPerYear / Levels;
    int nextEtude = 1;
    // Pupils are numbered by cohort: the cohort entering in year y (levels
    // below 1 for the pupils already there in the first year).
    for (int cohort = firstYear - Levels + 1; cohort < firstYear + years; ++cohort) {
        for (int n = 0; n < perLevel; ++n) {
            const int id = (cohort - firstYear + Levels) * perLevel + n + 1;
            const bool boy = n % 2 == 0;
            run(eleve,
                {id, QStringLiteral("CTI%1").arg(id), QStringLiteral("NOM%1").arg(id % 997),
                    QStringLiteral("Prenom%1").arg(id), boy ? QStringLiteral("M") : QStringLiteral("W"),
                    DateTimeToSql(EncodeDate(cohort - 12, 1 + n % 12, 1 + n % 28))});
            for (int level = 1; level <= Levels; ++level) {
                const int year = cohort + level - 1;
                if (year < firstYear || year >= firstYear + years)
                    continue;
                const int section = n % ClassesPerLevel;
                const TDateTime start = EncodeDate(year, 9, 1);
                const QVariant religion = QString(QChar(u"MKPOAIJ"[n % 7]));
                const bool changesClass = n % 37 == 5;
                const bool leaves = n % 53 == 7 && level == 3;
                const TDateTime leaving = EncodeDate(year + 1, 1, 15);
                run(etude,
                    {nextEtude++, id, year, classCode(level, section), QStringLiteral("GEN"),
                        DateTimeToSql(start), DateTimeToSql(changesClass || leaves ? leaving : 0), religion});
                if (leaves)
                    break;
                if (changesClass)
                    run(etude,
                        {nextEtude++, id, year, classCode(level, (section + 1) % ClassesPerLevel),
                            QStringLiteral("GEN"), DateTimeToSql(leaving + 1), DateTimeToSql(0), religion});
            }
        }
    }
    db.commit();
}
