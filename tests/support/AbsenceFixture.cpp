/*
 * Builds the absence-test database on top of the school fixture. SetUp stores five kinds of
 * justification, loads them into a TModeleJustificatifs and points the shared GlobalParams at it.
 * It also fixes the hour and threshold settings and fills the holidays, and TearDown undoes the
 * pointer, the Wednesday flag and the holidays before the base class ends. Helpers make registers
 * and justifications and insert rows. They render a day either from the tables or from memory as
 * the same "heure:type:letter" text, so a test can compare what was stored with what is held.
 */
#include "AbsenceFixture.h"

#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "model/ModeleJustificatifs.h"

#include <QSqlQuery>
#include <QStringList>

using namespace SchoolFixture;

void AbsenceDatabaseTest::SetUp()
{
    SchoolDatabaseTest::SetUp();
    // If the base class skipped or failed there is no database to build on.
    if (IsSkipped() || HasFatalFailure())
        return;
    Build(db());
    struct KindRow {
        int id;
        const char* libelle;
        int type;
        const char* code;
        int valide;
    };
    // Each id is a Kind enumerator so tests can name rows; Refuse is the only kind stored with
    // VALIDE 0.
    const KindRow kinds[] = {
        {Certificat, "Certificat médical", 0, "B", 1},
        {MotParents, "Mot des parents", 1, "E", 1},
        {Refuse, "Motif non valable", 1, "N", 0},
        {Exclusion, "Exclusion du cours", 2, "X", 1},
        {Sortie, "Activité scolaire", 2, "S", 1},
    };
    for (const KindRow& kind : kinds) {
        Exec(db(),
            QStringLiteral(
                "INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE, "
                "GET_NUMERO, COULEUR) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            {kind.id, QString::fromUtf8(kind.libelle), kind.type, QString::fromUtf8(kind.code), kind.valide});
    }
    // Built after the inserts so the model loads all five kinds.
    m_modeles = std::make_unique<TModeleJustificatifs>(dataModule());
    // GlobalParams is shared by every test; TearDown clears this pointer before m_modeles is
    // freed.
    GlobalParams.ModeleJustificatifs = m_modeles.get();
    GlobalParams.HeuresParJour = 9;
    GlobalParams.MercrediApresMidiLibre = false;
    GlobalParams.MaxDemiJoursExcuses = 12;
    GlobalParams.SeuilMatin = 1;
    GlobalParams.SeuilApresMidi = 1;
    FillJoursConge(QStringLiteral("F"));
}

void AbsenceDatabaseTest::TearDown()
{
    GlobalParams.ModeleJustificatifs = nullptr;
    GlobalParams.MercrediApresMidiLibre = false;
    // Clears the holidays filled by FillJoursConge so they do not carry into the next test.
    JoursConge.fill(0);
    m_modeles.reset();
    SchoolDatabaseTest::TearDown();
}

std::unique_ptr<TAbsences> AbsenceDatabaseTest::makeRegister(
    int eleveId, TDateTime first, TDateTime last, TDateTime inscription, TDateTime sortie)
{
    return std::make_unique<TAbsences>(
        dataModule(), eleveId, first, last, m_modeles.get(), 1, 1, inscription, sortie);
}

TJustificatifAbsence* AbsenceDatabaseTest::newJustificatif(int kind, int numero)
{
    // The caller owns this object; kind should be one of the Kind ids stored in SetUp for Modele
    // to be found.
    auto* justificatif = new TJustificatifAbsence;
    justificatif->Modele = m_modeles->FindById(kind);
    justificatif->JUSTIF_NUM = numero;
    justificatif->USER_CODE = QStringLiteral("SEC");
    return justificatif;
}

int AbsenceDatabaseTest::insertJustificatif(int kind, int numero, int valide)
{
    // One past the largest id, or 1 on an empty table, because COALESCE turns the NULL of MAX into
    // 0.
    const int id = count(QStringLiteral("SELECT COALESCE(MAX(JUSTIF_ID), 0) + 1 FROM JUSTIFICATIFS"));
    Exec(db(),
        QStringLiteral("INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, VALIDE, "
                       "REMARQUES) VALUES (?, ?, ?, 'SEC', ?, '')"),
        {id, kind, numero, valide});
    return id;
}

void AbsenceDatabaseTest::insertAbsence(int eleveId, TDateTime date, int heure, int type, int justifId)
{
    Exec(db(),
        QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {eleveId, DateTimeToSql(date), heure, type,
            justifId ? QVariant(justifId) : QVariant(QMetaType::fromType<int>())});
}

QString AbsenceDatabaseTest::storedDay(int eleveId, TDateTime date)
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("SELECT A.HEURE, A.TYPE_ABSENCE, T.CODE_JUSTIF FROM ABSENCES A "
                                 "LEFT JOIN JUSTIFICATIFS J ON J.JUSTIF_ID = A.JUSTIF_ID "
                                 "LEFT JOIN TYPE_JUSTIF T ON T.TYPE_JUSTIF_ID = J.TYPE_JUSTIF_ID "
                                 "WHERE A.ELEVE_ID = ? AND A.DATE_ABS = ? ORDER BY A.HEURE"));
    query.addBindValue(eleveId);
    query.addBindValue(DateTimeToSql(date));
    EXPECT_TRUE(query.exec());
    QStringList periods;
    while (query.next()) {
        // The LEFT JOINs keep periods without a kind; those show "-". Period 3, type 1, with a
        // certificate gives "3:1:B".
        const QString code = query.value(2).isNull() ? QStringLiteral("-") : query.value(2).toString();
        periods.append(
            QStringLiteral("%1:%2:%3").arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(code));
    }
    return periods.join(u' ');
}

QString AbsenceDatabaseTest::memoryDay(const TAbsences& absences, TDateTime date)
{
    const TJourAbsence* jour = absences.FindJour(date);
    if (!jour)
        return QString();
    QStringList periods;
    for (int p = 1; p <= jour->HeureCount(); ++p) {
        const THeureAbsence* period = jour->GetHeure(p);
        // Empty periods are skipped so the result lines up with storedDay, which lists only stored
        // rows.
        if (period->TypeAbsence == taNone && !period->Justificatif)
            continue;
        const QString code
            = period->Justificatif ? period->Justificatif->Modele->CODE_JUSTIF : QStringLiteral("-");
        periods.append(QStringLiteral("%1:%2:%3").arg(p).arg(period->TypeAbsence).arg(code));
    }
    return periods.join(u' ');
}

int AbsenceDatabaseTest::count(const QString& sql, const QVariantList& values)
{
    return Scalar(db(), sql, values).toInt();
}
