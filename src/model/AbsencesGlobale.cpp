/*
 * Counts, for every pupil at once, the half-days of absence that match one criterion over a date
 * range, and keeps only pupils whose total falls in a half-open range. Each public selection picks
 * a criterion and passes it to select. The criteria are unjustified, justified by a type of
 * justification, or justified by one justification kind id. select builds one grouped SQL
 * statement from the criterion's join and condition and binds the thresholds, dates, absence type,
 * the criterion's values and the range in placeholder order. It then fills the two paired output
 * lists from the result rows.
 */
#include "model/AbsencesGlobale.h"

#include "core/DataModule.h"
#include "core/QueryInternal.h"

TAbsencesGlobale::TAbsencesGlobale(
    TDataModule1& dataModule, int seuilMatin, int seuilApresMidi, TDateTime debutAnnee, TDateTime finAnnee)
    : FDataModule(dataModule)
    , FSeuilMatin(seuilMatin)
    , FSeuilApresMidi(seuilApresMidi)
    , FDebutAnnee(debutAnnee)
    , FFinAnnee(finAnnee)
{
}

void TAbsencesGlobale::SelectNonJustifiesAnnee(int low, int high, QStringList& ids, QStringList& counts)
{
    // Uses the school-year bounds given to the constructor as the date range.
    SelectNonJustifies(low, high, FDebutAnnee, FFinAnnee, ids, counts);
}

void TAbsencesGlobale::SelectNonJustifiesEntre(
    int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts)
{
    SelectNonJustifies(low, high, first, last, ids, counts);
}

void TAbsencesGlobale::SelectJustifGenerales(
    int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts)
{
    // TYPE_JUSTIF 0 selects the general justifications.
    SelectJustifiesParType(low, high, first, last, 0, ids, counts);
}

void TAbsencesGlobale::SelectExcuses(
    int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts)
{
    // TYPE_JUSTIF 1 selects the counted excuses.
    SelectJustifiesParType(low, high, first, last, 1, ids, counts);
}

void TAbsencesGlobale::SelectExclusions(
    int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts)
{
    // Matches on the justification kind id itself rather than on its TYPE_JUSTIF group.
    SelectJustifiesParId(low, high, first, last, ExclusionTypeJustifId, ids, counts);
}

// Uses absence type 1 and a left join. A row counts when it has no justification id, or when its
// joined justification's VALIDE differs from 1. A stored VALIDE that is null is not counted
// either, because NULL <> 1 is not true.
void TAbsencesGlobale::SelectNonJustifies(
    int low, int high, TDateTime first, TDateTime last, QStringList& ids, QStringList& counts)
{
    // A justification id with no row counts neither as unjustified nor as
    // justified.
    select(low, high, first, last, 1,
        QStringLiteral("LEFT JOIN JUSTIFICATIFS J ON J.JUSTIF_ID = A.JUSTIF_ID"),
        QStringLiteral("(A.JUSTIF_ID IS NULL OR J.VALIDE <> 1)"), {}, ids, counts);
}

// Uses absence type 1. A row counts only when a justification with VALIDE = 1 exists for it and
// that justification's kind belongs to the TYPE_JUSTIF group bound by typeJustif.
void TAbsencesGlobale::SelectJustifiesParType(
    int low, int high, TDateTime first, TDateTime last, int typeJustif, QStringList& ids, QStringList& counts)
{
    select(low, high, first, last, 1, QString(),
        QStringLiteral("EXISTS (SELECT 1 FROM JUSTIFICATIFS J, TYPE_JUSTIF T "
                       "WHERE J.JUSTIF_ID = A.JUSTIF_ID AND J.VALIDE = 1 "
                       "AND J.TYPE_JUSTIF_ID = T.TYPE_JUSTIF_ID AND T.TYPE_JUSTIF = ?)"),
        {typeJustif}, ids, counts);
}

// Uses absence type 0, unlike the other criteria, and needs a valid justification whose
// TYPE_JUSTIF_ID equals typeJustifId.
void TAbsencesGlobale::SelectJustifiesParId(int low, int high, TDateTime first, TDateTime last,
    int typeJustifId, QStringList& ids, QStringList& counts)
{
    select(low, high, first, last, 0, QString(),
        QStringLiteral("EXISTS (SELECT 1 FROM JUSTIFICATIFS J "
                       "WHERE J.JUSTIF_ID = A.JUSTIF_ID AND J.VALIDE = 1 AND J.TYPE_JUSTIF_ID = ?)"),
        {typeJustifId}, ids, counts);
}

void TAbsencesGlobale::select(int low, int high, TDateTime first, TDateTime last, int typeAbsence,
    const QString& join, const QString& condition, const QVariantList& conditionValues, QStringList& ids,
    QStringList& counts)
{
    // Both lists, so that their entries stay paired.
    ids.clear();
    counts.clear();
    // Per pupil and day, the matching periods of each half, in one pass
    // over the rows; a half whose count reaches its threshold is one
    // half-day. A pupil is listed only when he has at least one.
    const QString morning = QStringLiteral("SUM(CASE WHEN A.HEURE <= 5 THEN 1 ELSE 0 END)");
    const QString afternoon = QStringLiteral("SUM(CASE WHEN A.HEURE > 5 THEN 1 ELSE 0 END)");
    // A half is counted only when it has at least one matching period and reaches its threshold. A
    // threshold of 0 therefore still needs one period. With a morning threshold of 2, a day with 3
    // morning periods and 1 afternoon period (afternoon threshold 2) gives DEMI = 1 + 0 = 1.
    const QString kept = QStringLiteral("CASE WHEN %1 > 0 AND %1 >= ? THEN 1 ELSE 0 END");
    // Uses the multi-argument arg so that all four markers are replaced in one pass. A marker-like
    // text inside the condition or join is not substituted again. Both %1 occurrences in kept take
    // the same SUM expression.
    const QString sql
        = QStringLiteral("SELECT ELEVE_ID, SUM(DEMI) AS TES FROM ("
                         "SELECT A.ELEVE_ID, %1 + %2 AS DEMI FROM ABSENCES A %4 "
                         "WHERE A.DATE_ABS >= ? AND A.DATE_ABS <= ? AND A.TYPE_ABSENCE = ? AND %3 "
                         "GROUP BY A.ELEVE_ID, A.DATE_ABS) JOURS "
                         "GROUP BY ELEVE_ID HAVING SUM(DEMI) > 0 AND SUM(DEMI) >= ? AND SUM(DEMI) < ? "
                         "ORDER BY ELEVE_ID")
              .arg(kept.arg(morning), kept.arg(afternoon), condition, join);
    QVariantList values;
    // The values follow the placeholders in text order. The two thresholds come first (they are in
    // the SELECT list), then the two dates, the absence type, the condition's values, and low and
    // high in HAVING. The join text lies before the WHERE but binds no value here.
    values << FSeuilMatin << FSeuilApresMidi << DateTimeToSql(first) << DateTimeToSql(last) << typeAbsence
           << conditionValues << low << high;
    TQueryInternal query(FDataModule);
    // Rows are only read once, in order, so a forward-only query is enough.
    query.setForwardOnly(true);
    query.Run(sql, values);
    // Each result row gives one pupil id and his total, both as text, in ELEVE_ID order.
    while (query.next()) {
        ids.append(query.value(0).toString());
        counts.append(query.value(1).toString());
    }
}
