/*
 * Loads one pupil's discipline facts as a TDistributor, with their sanctions and schedule entries.
 * BuildQuery sets the table, key and select from FaitsCondition, and ReadItem turns each row into
 * a fact. ItemsLoaded then gives the newly added facts their sanctions and entries through
 * ReadSanctionsOf, which reuses the same condition with the alias F. On save, each fact row is
 * written first; AfterItemSaved then passes the fact's id to its sanctions and saves them. The
 * reduced register changes only the condition. TFaitsDisciplineLus runs the same reads ahead of
 * time for several pupils and hands the facts to reduced registers.
 */
#include "model/DisciplineRegistre.h"

#include "core/DataModule.h"
#include "core/DetailRows.h"
#include "core/FieldValues.h"
#include "core/QueryInternal.h"

#include <QHash>

#include <algorithm>

TRegistreDiscipline::TRegistreDiscipline(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, TDateTime debut, TDateTime fin)
    : TRegistreDiscipline(dataModule, eleveId, typeSanctions, debut, fin, TDeferLoad{})
{
    // Load runs only after every field is set, because BuildQuery reads FEleveId, FDebut and FFin.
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
    // Values are appended in the order of the three question marks, and both ends of the range are
    // inclusive. With alias "F." the text becomes "F.ELEVE_ID = ? AND F.DATE_FAIT >= ? AND
    // F.DATE_FAIT <= ?".
    values << FEleveId << SetFieldDate(FDebut) << SetFieldDate(FFin);
    return QStringLiteral("%1ELEVE_ID = ? AND %1DATE_FAIT >= ? AND %1DATE_FAIT <= ?").arg(alias);
}

void TRegistreDiscipline::BuildQuery()
{
    TableName = QStringLiteral("FAIT_DISCIPLINE");
    KeyField = QStringLiteral("FAIT_ID");
    CounterName = QStringLiteral("FAIT");
    // FaitsCondition appends to the list it is given, so without this clear a second BuildQuery
    // would bind six values to three marks.
    SelectValues.clear();
    SelectSQL = QStringLiteral("SELECT * FROM FAIT_DISCIPLINE WHERE ")
        + FaitsCondition(QString(), SelectValues) + QStringLiteral(" ORDER BY DATE_FAIT DESC, FAIT_ID");
    // Updates and deletions stay within the pupil's rows.
    Filter = QStringLiteral("ELEVE_ID = ?");
    FilterValues = {FEleveId};
}

TFaitDiscipline* TRegistreDiscipline::ReadFait(
    TDataModule1& dataModule, const TRowReader& row, TFaitDiscipline* into)
{
    // A non-null record is filled in place on a reread, so pointers that pages hold to the fact
    // stay valid.
    auto* fait = into ? into : new TFaitDiscipline(dataModule);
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

TBaseObject* TRegistreDiscipline::ReadItem(const TRowReader& row, TBaseObject* record)
{
    TFaitDiscipline* fait = ReadFait(DataModule(), row, static_cast<TFaitDiscipline*>(record));
    // GetFamille goes through Fait->Registre to reach the kinds, so each fact read is linked back
    // here.
    fait->Registre = this;
    return fait;
}

void TRegistreDiscipline::ItemsLoaded(const QList<TBaseObject*>& added)
{
    // This runs before the empty check, so a reread that adds no fact still refreshes the details
    // of the facts already held.
    rereadDetailsOfHeldFacts(added);
    if (added.isEmpty())
        return;
    QList<TFaitDiscipline*> faits;
    for (TBaseObject* record : added)
        faits.append(static_cast<TFaitDiscipline*>(record));
    QVariantList values;
    // The alias matches the F joined in ReadSanctionsOf, so the detail statements see exactly the
    // facts of the main select.
    const QString condition = FaitsCondition(QStringLiteral("F."), values);
    ReadSanctionsOf(DataModule(), faits, condition, values);
}

void TRegistreDiscipline::rereadDetailsOfHeldFacts(const QList<TBaseObject*>& added)
{
    // A register read again (after a save refused because a row changed
    // elsewhere) reads the facts it held in place; their sanctions and
    // entries are read again too, into the same objects the pages point
    // to, so no refused value stays in memory.
    for (int i = 0; i < Total(); ++i) {
        TFaitDiscipline* fait = GetItem(i);
        // Facts whose sanctions were never created have nothing to refresh. Facts just added get
        // theirs from ReadSanctionsOf.
        if (!fait->FSanctions || added.contains(fait))
            continue;
        fait->FSanctions->Reread();
        for (int j = 0; j < fait->FSanctions->Total(); ++j) {
            TSanction* sanction = fait->FSanctions->GetItem(j);
            // Only entry lists that already exist are reread; the others are still created on
            // first use.
            if (sanction->FHoraires)
                sanction->FHoraires->Reread();
        }
    }
}

void TRegistreDiscipline::ReadSanctionsOf(TDataModule1& dm, const QList<TFaitDiscipline*>& faits,
    const QString& faitsCondition, const QVariantList& values)
{
    // Whatever the number of facts, one statement for their sanctions and
    // one for the entries of those.
    TDetailRows<TSanction> sanctions(dm,
        QStringLiteral(
            "SELECT S.* FROM SANCTION_DISCIPLINE S JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID "
            "WHERE ")
            + faitsCondition + QStringLiteral(" ORDER BY S.FAIT_ID, S.AGRAV_LVL DESC, S.SANCTION_ID"),
        values, QStringLiteral("FAIT_ID"),
        [&dm](const TRowReader& row) { return TTableSanction::ReadSanction(dm, row); });
    // Rows are grouped by SANCTION_ID and ordered by day, so each sanction's entries come out in
    // date order.
    TDetailRows<THoraireSanction> horaires(dm,
        QStringLiteral("SELECT P.* FROM SANCTION_PLANIFICATION P "
                       "JOIN SANCTION_DISCIPLINE S ON S.SANCTION_ID = P.SANCTION_ID "
                       "JOIN FAIT_DISCIPLINE F ON F.FAIT_ID = S.FAIT_ID WHERE ")
            + faitsCondition
            + QStringLiteral(" ORDER BY P.SANCTION_ID, P.DATESANCTION, P.SANCTION_PLANIFICATION_ID"),
        values, QStringLiteral("SANCTION_ID"),
        [](const TRowReader& row) { return THorairesSanction::ReadHoraire(row); });
    for (TFaitDiscipline* fait : faits) {
        // Take returns the rows whose FAIT_ID equals the fact's id, possibly none. A fact without
        // sanctions still gets an empty table, built from the list, so it runs no query of its
        // own.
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
        // FilterValues was set in BuildQuery, when a new fact may have had no id yet. It is
        // refreshed here, after the fact's row is written, before the sanctions save.
        fait->FSanctions->TakeMasterId();
        fait->FSanctions->Save();
    }
}

TFaitDiscipline* TRegistreDiscipline::Add(TFaitDiscipline* fait)
{
    // The check comes before any field is assigned, so a refused fact is left exactly as it was.
    if (fait->DATE_FAIT < FDebut || fait->DATE_FAIT > FFin)
        throw EFaitDisciplineHorsDate();
    fait->ELEVE_ID = FEleveId;
    fait->Registre = this;
    AddOrTouch(fait);
    // Newest first is kept after every add. For example, a fact of the 12th added after facts of
    // the 14th and 10th lands between them.
    sortNewestFirst();
    return fait;
}

void TRegistreDiscipline::Delete(TFaitDiscipline* fait)
{
    // Every sanction goes, not only the current one: the others would still
    // reference the fact and its row could not be deleted.
    TTableSanction* sanctions = fait->Sanctions();
    // Deleting from the end keeps the indexes still to visit valid while Delete removes items.
    for (int i = sanctions->Total() - 1; i >= 0; --i)
        sanctions->Delete(sanctions->GetItem(i));
    // Sanction rows are saved now, while the fact's row goes only at the next register save, so
    // nothing still points to it then.
    sanctions->Save();
    Remove(fait);
}

void TRegistreDiscipline::DropUnstored()
{
    // Only records never stored (osNew) are removed and freed. Returning true makes the loops skip
    // the children of a freed record.
    const auto drop = [](TDistributor& list, TBaseObject* record) {
        if (record->State() != osNew)
            return false;
        list.Remove(record);
        delete record;
        return true;
    };
    // Walking backwards keeps the remaining indexes valid as records are removed.
    for (int i = Total() - 1; i >= 0; --i) {
        TFaitDiscipline* fait = GetItem(i);
        if (drop(*this, fait) || !fait->FSanctions)
            continue;
        TTableSanction& sanctions = *fait->FSanctions;
        for (int j = sanctions.Total() - 1; j >= 0; --j) {
            TSanction* sanction = sanctions.GetItem(j);
            if (drop(sanctions, sanction) || !sanction->FHoraires)
                continue;
            THorairesSanction& horaires = *sanction->FHoraires;
            for (int k = horaires.Total() - 1; k >= 0; --k)
                drop(horaires, horaires.GetItem(k));
        }
    }
}

void TRegistreDiscipline::CollectOpenHoraires(QList<THoraireSanction*>& list)
{
    list.clear();
    for (int i = 0; i < Total(); ++i) {
        TSanction* sanction = GetItem(i)->GetSanction();
        // IsDone is true for a sanction without entries, so such facts add nothing to the list.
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
    // A stable sort leaves facts of the same day in the order they already had.
    std::stable_sort(Items.begin(), Items.end(), [](const TBaseObject* a, const TBaseObject* b) {
        return static_cast<const TFaitDiscipline*>(a)->DATE_FAIT
            > static_cast<const TFaitDiscipline*>(b)->DATE_FAIT;
    });
}

TRegistreDisciplineReduit::TRegistreDisciplineReduit(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, const QStringList& faitIds, TDateTime debut, TDateTime fin)
    : TRegistreDiscipline(dataModule, eleveId, typeSanctions, debut, fin, TDeferLoad{})
{
    // The base constructor cannot dispatch to this class's FaitsCondition, so the ids are set here
    // and Load is called afterwards.
    setFaitIds(faitIds);
    Load();
}

TRegistreDisciplineReduit::TRegistreDisciplineReduit(TDataModule1& dataModule, int eleveId,
    const TTypeSanctions* typeSanctions, const QStringList& faitIds, TDateTime debut, TDateTime fin,
    const QList<TFaitDiscipline*>& faits)
    : TRegistreDiscipline(dataModule, eleveId, typeSanctions, debut, fin, TDeferLoad{})
{
    setFaitIds(faitIds);
    // Facts read by TFaitsDisciplineLus come without a register. Linking them here lets GetFamille
    // work, and LoadFrom takes them without a query.
    for (TFaitDiscipline* fait : faits)
        fait->Registre = this;
    LoadFrom(faits);
}

void TRegistreDisciplineReduit::setFaitIds(const QStringList& faitIds)
{
    // Each id is trimmed and then converted with toInt, which gives 0 for text that is not a
    // number; " 17" becomes 17.
    for (const QString& id : faitIds)
        FFaitIds.append(id.trimmed().toInt());
}

QString TRegistreDisciplineReduit::FaitsCondition(const QString& alias, QVariantList& values) const
{
    // Values follow the marks in order. Ids {4, 9} with alias "F." give "F.ELEVE_ID = ? AND
    // F.FAIT_ID IN (?,?)" with values pupil, 4, 9.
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
    // An empty list gives true.
    return std::all_of(faitIds.begin(), faitIds.end(),
        [this](const QString& id) { return FFaitIds.contains(id.trimmed().toInt()); });
}

TFaitsDisciplineLus::TFaitsDisciplineLus(
    TDataModule1& dataModule, const QString& faitsCondition, const QVariantList& values)
{
    QList<TFaitDiscipline*> all;
    {
        // The query is scoped so it is released before ReadSanctionsOf runs its two statements.
        TQueryInternal query(dataModule);
        query.Run(QStringLiteral("SELECT F.* FROM FAIT_DISCIPLINE F WHERE ") + faitsCondition
                + QStringLiteral(" ORDER BY F.ELEVE_ID, F.DATE_FAIT DESC, F.FAIT_ID"),
            values);
        TRowReader row(query);
        while (query.next()) {
            TFaitDiscipline* fait = TRegistreDiscipline::ReadFait(dataModule, row, nullptr);
            TDistributor::KeepReadRow(fait, row);
            // The ORDER BY keeps each pupil's list newest first as facts are appended.
            m_faits[fait->ELEVE_ID].append(fait);
            all.append(fait);
        }
    }
    try {
        TRegistreDiscipline::ReadSanctionsOf(dataModule, all, faitsCondition, values);
    } catch (...) {
        qDeleteAll(all);
        m_faits.clear();
        throw;
    }
}

TFaitsDisciplineLus::~TFaitsDisciplineLus()
{
    // Take removes a pupil's list from the map, so only facts that no register took are freed
    // here.
    for (const QList<TFaitDiscipline*>& faits : std::as_const(m_faits))
        qDeleteAll(faits);
}
