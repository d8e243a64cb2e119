#include "core/StandardReportCardModel.h"

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FieldValues.h"
#include "core/QueryInternal.h"

#include <QFile>
#include <QSet>

namespace {

// TYPE_TOTAL 1: the ordinary card. Each period is out of its own maximum,
// the year's total is the sum over all periods and the three-letter French
// scale applies. Kinds 5 and 7 bound and total grades by each subject's own
// maxima, 6 combines the second and third periods and 3 and 7 switch letter
// scales: rules a school chooses on purpose, not a default.
constexpr int OrdinaryCard = 1;

// TYPE_PERIODE of a period of daily work and of an examination session.
constexpr int DailyWork = 1;
constexpr int Examination = 2;

struct PeriodSpec {
    const char* labelF;
    const char* labelD;
    int kind;
    int maximum;  // COTE_TOTAL
    int startMonth, startDay, endMonth, endDay;
};

// The periods cover the whole school year without gaps, so that every
// absence falls in one of them. Only the first is open: grade entry starts
// there and the school opens the next ones as the year goes on.
constexpr PeriodSpec Periods[] = {
    {"1re période", "1. Periode", DailyWork, 20, 9, 1, 11, 30},
    {"Examens de décembre", "Prüfungen Dezember", Examination, 40, 12, 1, 12, 31},
    {"2e période", "2. Periode", DailyWork, 20, 1, 1, 3, 31},
    {"3e période", "3. Periode", DailyWork, 20, 4, 1, 5, 31},
    {"Examens de juin", "Prüfungen Juni", Examination, 40, 6, 1, 6, 30},
};

// September to December lie in the school year's first calendar year.
TDateTime InSchoolYear(int schoolYear, int month, int day)
{
    return EncodeDate(month >= 9 ? schoolYear : schoolYear + 1, month, day);
}

}  // namespace

StandardReportCardModel::StandardReportCardModel(TDataModule1& dataModule)
    : m_dataModule(dataModule)
{
}

QString StandardReportCardModel::TemplateResource(const QString& langue)
{
    return langue == QLatin1String("D") ? QStringLiteral(":/reports/BulletinStandard_D.xml")
                                        : QStringLiteral(":/reports/BulletinStandard_F.xml");
}

QByteArray StandardReportCardModel::Template(const QString& langue)
{
    QFile file(TemplateResource(langue));
    if (!file.open(QIODevice::ReadOnly))
        throw EOrvoError(QStringLiteral("Le modèle « %1 » est introuvable.").arg(file.fileName()));
    return file.readAll();
}

void StandardReportCardModel::Seed(const QString& langue, int schoolYear)
{
    const bool german = langue == QLatin1String("D");

    TQueryInternal model(m_dataModule);
    model.Run(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_MODELE WHERE MODELEID = ?"), {ModelId});
    const bool modelExists = model.next() && model.value(0).toInt() > 0;
    if (!modelExists) {
        model.Run(QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL, LAYOUT) "
                                 "VALUES (?, ?, ?, ?)"),
            {ModelId, german ? QStringLiteral("Standardzeugnis") : QStringLiteral("Bulletin standard"),
                OrdinaryCard, Template(langue)});

        // Periods left behind by a model of that id stay as they are.
        TQueryInternal existing(m_dataModule);
        existing.Run(
            QStringLiteral("SELECT PERIODENUM FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = ?"), {ModelId});
        QSet<int> taken;
        while (existing.next())
            taken.insert(existing.value(0).toInt());

        TQueryInternal period(m_dataModule);
        const QString insert = QStringLiteral(
            "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL, COTE_COMPOR, "
            "TYPE_COTE_COMPORT, DATE_DEBUT, DATE_FIN, OUVERT, TYPE_PERIODE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)");
        int number = 0;
        for (const PeriodSpec& seeded : Periods) {
            ++number;
            if (taken.contains(number))
                continue;
            period.Run(insert,
                {ModelId, number, QString::fromUtf8(german ? seeded.labelD : seeded.labelF), seeded.maximum,
                    // No behaviour grade per subject: the educators' grade
                    // of the period is printed instead.
                    0, QStringLiteral("0"),
                    SetFieldDate(InSchoolYear(schoolYear, seeded.startMonth, seeded.startDay)),
                    SetFieldDate(InSchoolYear(schoolYear, seeded.endMonth, seeded.endDay)),
                    SetFieldBool(number == 1), seeded.kind});
        }
    }

    const int counter = qMax(ModelId, LowestCounter);
    TQueryInternal raise(m_dataModule);
    raise.Run(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ? AND VALEUR < ?"),
        {counter, QStringLiteral("BULLETIN_MODELE"), counter});
}
