#include "model/DisciplineRegistre.h"

#include "core/DataModule.h"
#include "core/DetailRows.h"
#include "core/FieldValues.h"

#include <QHash>

#include <algorithm>

TRegistreDiscipline::TRegistreDiscipline(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, TDateTime debut, TDateTime fin)
    : TRegistreDiscipline(dataModule, eleveId, typeSanctions, debut, fin, TDeferLoad{})
{
    Load();
}

TRegistreDiscipline::TRegistreDiscipline(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, TDateTime debut, TDateTime fin, TDeferLoad)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
    , FTypeSanctions(typeSanctions)
    , FDebut(debut)
    , FFin(fin)
{
}

QString TRegistreDiscipline::FaitsCondition(const QString& alias, QVariantList& values) const
{
    values << FEleveId << SetFieldDate(FDebut) << SetFieldDate(FFin);
    return QStringLiteral("%1ELEVE_ID = ? AND %1DATE_FAIT >= ? AND %1DATE_FAIT <= ?").arg(alias);
}

void TRegistreDiscipline::BuildQuery()
{
    TableName = QStringLiteral("FAIT_DISCIPLINE");
    KeyField = QStringLiteral("FAIT_ID");
    CounterName = QStringLiteral("FAIT");
    SelectValues.clear();
    SelectSQL = QStringLiteral("SELECT * FROM FAIT_DISCIPLINE WHERE ")
        + FaitsCondition(QString(), SelectValues) + QStringLiteral(" ORDER BY DATE_FAIT DESC, FAIT_ID");
    // Updates and deletions stay within the pupil's rows.
    Filter = QStringLiteral("ELEVE_ID = ?");
    FilterValues = {FEleveId};
}

TBaseObject* TRegistreDiscipline::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* fait = record ? static_cast<TFaitDiscipline*>(record) : new TFaitDiscipline(DataModule());
    fait->Registre = this;
    fait->Id = row.Int(QStringLiteral("FAIT_ID"));
    fait->ELEVE_ID = row.Int(QStringLiteral("ELEVE_ID"));
    fait->DATE_FAIT = row.Date(QStringLiteral("DATE_FAIT"));
    fait->HEURE = row.Date(QStringLiteral("HEURE"));
    fait->RESUMES = row.Str(QStringLiteral("RESUMES"));
    fait->DETAILS = row.Str(QStringLiteral("DETAILS"));
    fait->LOCAL = row.Str(QStringLiteral("LOCAL"));
    fait->DOCUMENT = row.Str(QStringLiteral("DOCUMENT"));
    fait->NUM_DOCUMENT = row.Str(QStringLiteral("NUM_DOCUMENT"));
    fait->NOM_PROFESSEUR = row.Str(QStringLiteral("NOM_PROFESSEUR"));
    fait->AGRAVATION = row.Str(QStringLiteral("AGRAVATION"));
    return fait;
}

void TRegistreDiscipline::ItemsLoaded(const QList<TBaseObject*>& added)
{
    if (added.isEmpty())
        return;
    // The sanctions and the schedule entries of every fact in one statement
    // each, whatever the number of facts.
    QVariantList values;
    const QString faits = FaitsCondition(QStringLiteral("F."), values);
    TDataModule1& dm = DataModule();
    TDetailRows<TSanction> sanctions(dm,
        QStringLiteral(
            "SELECT S.* FROM SANCTION_DISCIPLINE S JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID "
            "WHERE ")
            + faits + QStringLiteral(" ORDER BY S.FAIT_ID, S.AGRAV_LVL DESC, S.SANCTION_ID"),
        values, QStringLiteral("FAIT_ID"),
        [&dm](const TRowReader& row) { return TTableSanction::ReadSanction(dm, row); });
    TDetailRows<THoraireSanction> horaires(dm,
        QStringLiteral("SELECT P.* FROM SANCTION_PLANIFICATION P "
                       "JOIN SANCTION_DISCIPLINE S ON S.SANCTION_ID = P.SANCTION_ID "
                       "JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID WHERE ")
            + faits + QStringLiteral(" ORDER BY P.SANCTION_ID, P.DATESANCTION, P.SANCTION_PLANIFICATION_ID"),
        values, QStringLiteral("SANCTION_ID"),
        [](const TRowReader& row) { return THorairesSanction::ReadHoraire(row); });
    for (TBaseObject* record : added) {
        auto* fait = static_cast<TFaitDiscipline*>(record);
        const QList<TSanction*> ofFait = sanctions.Take(fait->Id);
        for (TSanction* sanction : ofFait)
            sanction->FHoraires = std::make_unique<THorairesSanction>(*sanction, horaires.Take(sanction->Id));
        fait->FSanctions = std::make_unique<TTableSanction>(*fait, ofFait);
    }
}

void TRegistreDiscipline::WriteItem(int index, TRowWriter& row)
{
    const TFaitDiscipline* fait = GetItem(index);
    row.Set(QStringLiteral("ELEVE_ID"), SetFieldIntOrNull(fait->ELEVE_ID));
    row.Set(QStringLiteral("DATE_FAIT"), SetFieldDate(fait->DATE_FAIT));
    row.Set(QStringLiteral("HEURE"), SetFieldTimeOrNull(fait->HEURE));
    row.Set(QStringLiteral("RESUMES"), SetFieldStrOrNull(fait->RESUMES));
    row.Set(QStringLiteral("DETAILS"), SetFieldStrOrNull(fait->DETAILS));
    row.Set(QStringLiteral("LOCAL"), SetFieldStrOrNull(fait->LOCAL));
    row.Set(QStringLiteral("DOCUMENT"), SetFieldStrOrNull(fait->DOCUMENT));
    row.Set(QStringLiteral("NUM_DOCUMENT"), SetFieldStrOrNull(fait->NUM_DOCUMENT));
    row.Set(QStringLiteral("NOM_PROFESSEUR"), SetFieldStrOrNull(fait->NOM_PROFESSEUR));
    row.Set(QStringLiteral("AGRAVATION"), SetFieldStrOrNull(fait->AGRAVATION));
}

void TRegistreDiscipline::AfterItemSaved(int index)
{
    TFaitDiscipline* fait = GetItem(index);
    if (fait->FSanctions) {
        fait->FSanctions->TakeMasterId();
        fait->FSanctions->Save();
    }
}

TFaitDiscipline* TRegistreDiscipline::Add(TFaitDiscipline* fait)
{
    if (fait->DATE_FAIT < FDebut || fait->DATE_FAIT > FFin)
        throw EFaitDisciplineHorsDate();
    fait->ELEVE_ID = FEleveId;
    fait->Registre = this;
    AddOrTouch(fait);
    sortNewestFirst();
    return fait;
}

void TRegistreDiscipline::Delete(TFaitDiscipline* fait)
{
    // Every sanction goes, not only the current one: the others would still
    // reference the fact and its row could not be deleted.
    TTableSanction* sanctions = fait->Sanctions();
    for (int i = sanctions->Total() - 1; i >= 0; --i)
        sanctions->Delete(sanctions->GetItem(i));
    sanctions->Save();
    Remove(fait);
}

void TRegistreDiscipline::CollectOpenHoraires(QList<THoraireSanction*>& list)
{
    list.clear();
    for (int i = 0; i < Total(); ++i) {
        TSanction* sanction = GetItem(i)->GetSanction();
        if (!sanction || sanction->IsDone())
            continue;
        for (int j = 0; j < sanction->HoraireCount(); ++j) {
            THoraireSanction* horaire = sanction->GetHoraire(j);
            if (!horaire->Realise)
                list.append(horaire);
        }
    }
}

void TRegistreDiscipline::sortNewestFirst()
{
    std::stable_sort(Items.begin(), Items.end(), [](const TBaseObject* a, const TBaseObject* b) {
        return static_cast<const TFaitDiscipline*>(a)->DATE_FAIT
            > static_cast<const TFaitDiscipline*>(b)->DATE_FAIT;
    });
}

TRegistreDisciplineReduit::TRegistreDisciplineReduit(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, const QStringList& faitIds, TDateTime debut, TDateTime fin)
    : TRegistreDiscipline(dataModule, eleveId, typeSanctions, debut, fin, TDeferLoad{})
{
    for (const QString& id : faitIds)
        FFaitIds.append(id.trimmed().toInt());
    Load();
}

QString TRegistreDisciplineReduit::FaitsCondition(const QString& alias, QVariantList& values) const
{
    values << FEleveId;
    QStringList marks;
    for (int id : FFaitIds) {
        values << id;
        marks << QStringLiteral("?");
    }
    // An empty set selects nothing rather than every fact of the pupil.
    const QString in = marks.isEmpty() ? QStringLiteral("1 = 0")
                                       : QStringLiteral("%1FAIT_ID IN (%2)").arg(alias, marks.join(u','));
    return QStringLiteral("%1ELEVE_ID = ? AND ").arg(alias) + in;
}

bool TRegistreDisciplineReduit::HasFaits(const QStringList& faitIds) const
{
    return std::all_of(faitIds.begin(), faitIds.end(),
        [this](const QString& id) { return FFaitIds.contains(id.trimmed().toInt()); });
}
