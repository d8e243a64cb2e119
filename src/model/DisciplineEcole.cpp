/*
 * Lists the pupils with schedule entries not yet done in a range of days, with one record per
 * pupil that gathers his facts. BuildQuery reads distinct pupil-fact pairs ordered by pupil, and
 * ReadItem folds those rows into records. FaitsCondition gives other statements the same set of
 * facts, using the same bounds.
 */
#include "model/DisciplineEcole.h"

#include "core/FieldValues.h"

#include <cmath>

TDisciplineEcole::TDisciplineEcole(TDataModule1& dataModule, TDateTime debut, TDateTime fin)
    : TDistributor(dataModule)
    , FDebut(debut)
    , FFin(fin)
{
    Load();
}

void TDisciplineEcole::BuildQuery()
{
    // Strict comparisons with bounds one day wider: every entry of the days
    // asked, whatever the time parts of the two values.
    SelectSQL
        = QStringLiteral("SELECT DISTINCT F.ELEVE_ID, F.FAIT_ID AS SQLFAIT_ID FROM SANCTION_PLANIFICATION P "
                         "JOIN SANCTION_DISCIPLINE S ON S.SANCTION_ID = P.SANCTION_ID "
                         "JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID "
                         "WHERE P.DATESANCTION > ? AND P.DATESANCTION < ? AND P.REALISE = ? "
                         "ORDER BY F.ELEVE_ID, F.FAIT_ID");
    // REALISE must equal the text "0", which selects the entries still to be done. DISTINCT gives
    // one row per pupil and fact, even when a fact has several such entries.
    SelectValues
        = {SetFieldDate(std::trunc(FDebut) - 1), SetFieldDate(std::trunc(FFin) + 1), QStringLiteral("0")};
}

QString TDisciplineEcole::FaitsCondition(QVariantList& values) const
{
    // The values are appended in the order of the three placeholders. The caller must place the
    // condition where these values fall in its own value list.
    values << SetFieldDate(std::trunc(FDebut) - 1) << SetFieldDate(std::trunc(FFin) + 1)
           << QStringLiteral("0");
    return QStringLiteral("F.FAIT_ID IN (SELECT S2.FAIT_ID FROM SANCTION_DISCIPLINE S2 "
                          "JOIN SANCTION_PLANIFICATION P2 ON P2.SANCTION_ID = S2.SANCTION_ID "
                          "WHERE P2.DATESANCTION > ? AND P2.DATESANCTION < ? AND P2.REALISE = ?)");
}

TBaseObject* TDisciplineEcole::ReadItem(const TRowReader& row, TBaseObject* record)
{
    const int eleveId = row.Int(QStringLiteral("ELEVE_ID"));
    const QString faitId = QString::number(row.Int(QStringLiteral("SQLFAIT_ID")));
    // Example: rows (7, 10), (7, 12), (9, 10) give two records, pupil 7 with "10" and "12" and
    // pupil 9 with "10". A row for a pupil already listed answers null.
    if (TListeEleve* listed = record ? static_cast<TListeEleve*>(record) : FindByEleve(eleveId)) {
        listed->FaitIds.append(faitId);
        return nullptr;
    }
    auto* eleve = new TListeEleve;
    eleve->Id = eleveId;
    eleve->FaitIds.append(faitId);
    return eleve;
}

TListeEleve* TDisciplineEcole::FindByEleve(int eleveId) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Id == eleveId)
            return GetItem(i);
    }
    return nullptr;
}
