#include "core/Distributor.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/MultiRowInsert.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"

#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <utility>

namespace {
QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString commitUnknownMessage(bool reread)
{
    return reread
        ? QStringLiteral("La connexion a été perdue pendant l'enregistrement : les données ont été "
                         "relues, vérifiez-les.")
        : QStringLiteral("La connexion a été perdue pendant l'enregistrement : il n'est pas certain "
                         "que les modifications aient été enregistrées. Vérifiez les données.");
}
}  // namespace

TDistributor::TDistributor(TDataModule1& dataModule)
    : Query(dataModule.Database())
    , FDataModule(dataModule)
{
}

TDistributor::~TDistributor()
{
    m_statements.clear();
    for (auto it = Items.rbegin(); it != Items.rend(); ++it)
        delete *it;
    qDeleteAll(Removed);
    qDeleteAll(FGone);
}

int TDistributor::IndexOf(const TBaseObject* record) const
{
    return static_cast<int>(Items.indexOf(const_cast<TBaseObject*>(record)));
}

void TDistributor::fail(const QString& message) const
{
    throw EDistributor(QStringLiteral("Table %1 : %2").arg(TableName, message));
}

void TDistributor::failStatement(const QSqlQuery& query)
{
    FDataModule.CheckStatementFailure(query.lastError());
    fail(errorText(query.lastError()));
}

QString TDistributor::selectStatement() const
{
    if (!SelectSQL.isEmpty())
        return SelectSQL;
    QString sql = QStringLiteral("SELECT * FROM ") + TableName;
    if (!Filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + Filter;
    const QString order = OrderBy.isEmpty() ? KeyField : OrderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

void TDistributor::Load()
{
    BuildQuery();
    Open();
    LoadItems(Query);
    // The rows are in memory: the cursor is not kept open.
    Query.finish();
}

void TDistributor::Open()
{
    // A new query each time: after a reconnection the former one belongs
    // to a connection that is gone.
    Query = QSqlQuery(FDataModule.Database());
    Query.setForwardOnly(true);
    if (!Query.prepare(selectStatement()))
        failStatement(Query);
    const QVariantList& values = SelectSQL.isEmpty() ? FilterValues : SelectValues;
    for (const QVariant& value : values)
        Query.addBindValue(value);
    BeforeOpen(Query);
    if (!Query.exec())
        failStatement(Query);
}

void TDistributor::LoadItems(QSqlQuery& query)
{
    TRowReader row(query);
    FLoadColumns = row.Columns();
    QList<TBaseObject*> added;
    while (query.next()) {
        if (TBaseObject* record = ReadItem(row, nullptr)) {
            AppendLoaded(record, row);
            added.append(record);
        }
    }
    ItemsLoaded(added);
}

TBaseObject* TDistributor::ReadItem(const TRowReader&, TBaseObject*)
{
    fail(QStringLiteral("cette liste ne peut pas être relue."));
}

void TDistributor::ItemsLoaded(const QList<TBaseObject*>&) { }

void TDistributor::AppendLoaded(TBaseObject* record)
{
    record->FState = osNoChange;
    Items.append(record);
}

void TDistributor::AppendLoaded(TBaseObject* record, const TRowReader& row)
{
    KeepReadRow(record, row);
    AppendLoaded(record);
}

void TDistributor::KeepReadRow(TBaseObject* record, const TRowReader& row)
{
    record->FReadRow = row.Snapshot();
}

void TDistributor::KeepStoredValue(TBaseObject* record, const QString& column, const QVariant& value)
{
    const int position = record->FReadRow.IndexOf(column);
    if (position >= 0)
        record->FReadRow.Values[position] = value;
}

TBaseObject* TDistributor::AddOrTouch(TBaseObject* record)
{
    // Its row was deleted elsewhere: inserting it would bring it back.
    if (FGone.contains(record))
        throw EConcurrentChange();
    if (Items.contains(record)) {
        if (record->FState == osNoChange)
            record->FState = osModified;
        return record;
    }
    if (Removed.removeOne(record)) {
        // Removed, then wanted again before the deletion was written.
        record->FState = osModified;
    } else {
        record->FState = osNew;
    }
    Items.append(record);
    ListIndex = Total() - 1;
    return record;
}

void TDistributor::Remove(TBaseObject* record)
{
    if (!Items.removeOne(record))
        return;
    // A record appended since loading was never stored, whatever key a
    // detail row already carries: it is only taken out.
    if (record->FState != osNew) {
        record->FState = osDeleted;
        Removed.append(record);
        ListIndex = -1;
    }
}

bool TDistributor::IsModified() const
{
    if (!Removed.isEmpty())
        return true;
    return std::any_of(Items.cbegin(), Items.cend(), [](const TBaseObject* record) {
        return record->FState == osNew || record->FState == osDeleted || record->FState == osModified;
    });
}

QSqlQuery& TDistributor::prepared(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        QSqlQuery query(FDataModule.Database());
        if (!query.prepare(sql))
            failStatement(query);
        found = m_statements.insert(sql, query);
    }
    return *found;
}

bool TDistributor::isCounter(const QString& column) const
{
    return Counters.contains(column, Qt::CaseInsensitive);
}

void TDistributor::addReadChecks(
    const TBaseObject* record, const TRowWriter& written, QString& sql, QVariantList& values)
{
    const TRowSnapshot& read = record->FReadRow;
    if (read.IsEmpty())
        return;
    const TTableColumns& table = TableColumns(FDataModule.Database(), TableName);
    // NULL-safe equality: "= ?" never matches a NULL, and PostgreSQL cannot
    // type a bare "? IS NULL".
    const QString same = FDataModule.Backend() == DatabaseBackend::PostgreSQL
        ? QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?")
        : QStringLiteral(" AND %1 IS ?");
    QSet<QString> seen;
    for (int i = 0; i < read.Columns->size(); ++i) {
        const QString& column = read.Columns->at(i);
        // The whole row on purpose: values of one row belong together. Not
        // the columns of other tables a join read, nor counters, nor a
        // picture that is not written.
        if (!table.Has(column) || isCounter(column) || seen.contains(column)
            || column.compare(KeyField, Qt::CaseInsensitive) == 0)
            continue;
        if (table.IsBinary(column) && !written.Has(column))
            continue;
        seen.insert(column);
        sql += same.arg(column);
        values.append(read.Values.at(i));
    }
}

void TDistributor::keepWritten(TBaseObject* record, const TRowSnapshot& stored)
{
    // The row as stored (empty texts, scales and dates as the database
    // keeps them); the columns of other tables keep what was read.
    TRowSnapshot merged = record->FReadRow;
    if (merged.IsEmpty()) {
        merged = stored;
    } else {
        for (int i = 0; i < stored.Columns->size(); ++i) {
            const int position = merged.IndexOf(stored.Columns->at(i));
            if (position >= 0)
                merged.Values[position] = stored.Values.at(i);
        }
    }
    TRowSnapshot previous = std::exchange(record->FReadRow, std::move(merged));
    const int rereads = FRereads;
    FDataModule.OnRollback([this, record, previous = std::move(previous), rereads] {
        // Unless the collection was read again meanwhile.
        if (FRereads == rereads)
            record->FReadRow = previous;
    });
    // The fields take the stored values when the row holds every column the
    // collection reads.
    const bool complete = !FLoadColumns
        || std::all_of(FLoadColumns->cbegin(), FLoadColumns->cend(),
            [&](const QString& column) { return record->FReadRow.Columns->contains(column); });
    if (complete)
        ReadItem(TRowReader(record->FReadRow), record);
}

void TDistributor::insertRows(const QList<TPendingInsert>& pending)
{
    const auto sameColumns = [](const TRowWriter& a, const TRowWriter& b) {
        const auto& left = a.Columns();
        const auto& right = b.Columns();
        if (left.size() != right.size())
            return false;
        for (qsizetype c = 0; c < left.size(); ++c) {
            if (left.at(c).first != right.at(c).first)
                return false;
        }
        return true;
    };
    // One InsertRows per run of rows holding the same columns, in list
    // order: a sub-row written after the row it names stays after it.
    qsizetype first = 0;
    while (first < pending.size()) {
        qsizetype last = first + 1;
        while (last < pending.size() && sameColumns(pending.at(first).row, pending.at(last).row))
            ++last;
        QList<TRowWriter> rows;
        rows.reserve(last - first);
        QHash<int, TBaseObject*> byKey;
        byKey.reserve(last - first);
        for (qsizetype i = first; i < last; ++i) {
            if (Counters.isEmpty()) {
                rows.append(pending.at(i).row);
            } else {
                TRowWriter row;
                for (const auto& [column, value] : pending.at(i).row.Columns()) {
                    if (!isCounter(column))
                        row.Set(column, value);
                }
                rows.append(row);
            }
            byKey.insert(pending.at(i).record->Id, pending.at(i).record);
        }
        // The stored rows are matched by their key when it tells them apart,
        // else taken in the order sent.
        const bool keyed = !KeyField.isEmpty() && byKey.size() == last - first;
        qsizetype position = first;
        try {
            // Save checked every text of these rows already (checkTexts).
            InsertCheckedRows(FDataModule, TableName, rows, [&](const TRowReader& stored) {
                TBaseObject* record = keyed ? byKey.value(stored.Int(KeyField))
                                            : (position < last ? pending.at(position).record : nullptr);
                ++position;
                if (record)
                    keepWritten(record, stored.Snapshot());
            });
        } catch (const EKeyRefused& e) {
            if (IsDetail())
                throw EConcurrentChange();
            fail(e.message());
        } catch (const EConnectionLost&) {
            throw;
        } catch (const EDiskFull&) {
            throw;
        } catch (const EDatabaseError& e) {
            // The table's name with the database's message, as for the
            // other statements of a save.
            fail(e.message());
        }
        first = last;
    }
}

void TDistributor::updateRow(TBaseObject* record, const TRowWriter& row)
{
    const TRowSnapshot& read = record->FReadRow;
    QStringList assignments;
    QVariantList values;
    for (const auto& column : row.Columns()) {
        // A column that was not read is not written: its value in memory
        // says nothing of the row.
        if (isCounter(column.first) || (!read.IsEmpty() && read.IndexOf(column.first) < 0))
            continue;
        assignments.append(column.first + QStringLiteral(" = ?"));
        values.append(column.second);
    }
    if (assignments.isEmpty())
        assignments.append(QStringLiteral("%1 = %1").arg(KeyField));
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(TableName, assignments.join(QStringLiteral(", ")), KeyField);
    values.append(record->Id);
    if (!Filter.isEmpty()) {
        sql += QStringLiteral(" AND (%1)").arg(Filter);
        values.append(FilterValues);
    }
    addReadChecks(record, row, sql, values);
    sql += QStringLiteral(" RETURNING *");
    QSqlQuery& query = prepared(sql);
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        failStatement(query);
    // No row: changed or deleted on another workstation since it was read.
    if (!query.next()) {
        query.finish();
        throw EConcurrentChange();
    }
    const TRowSnapshot stored = TRowReader(query).Snapshot();
    query.finish();
    keepWritten(record, stored);
}

void TDistributor::deleteRow(TBaseObject* record, const TRowWriter& row)
{
    QString where = QStringLiteral("%1 = ?").arg(KeyField);
    QVariantList keyValues{record->Id};
    if (!Filter.isEmpty()) {
        where += QStringLiteral(" AND (%1)").arg(Filter);
        keyValues.append(FilterValues);
    }
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(TableName, where);
    QVariantList values = keyValues;
    addReadChecks(record, row, sql, values);
    QSqlQuery& query = prepared(sql);
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        failStatement(query);
    if (query.numRowsAffected() > 0 || values.size() == keyValues.size())
        return;
    // Nothing deleted: a row already gone (deleted by another workstation)
    // is as good as deleted; a row still there was changed since it was
    // read. Only this failure path costs a statement.
    QSqlQuery& probe = prepared(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(TableName, where));
    for (const QVariant& value : std::as_const(keyValues))
        probe.addBindValue(value);
    if (!probe.exec())
        failStatement(probe);
    const bool present = probe.next();
    probe.finish();
    if (present)
        throw EConcurrentChange();
}

void TDistributor::applyDeletions()
{
    for (auto it = Removed.crbegin(); it != Removed.crend(); ++it) {
        TBaseObject* record = *it;
        deleteRow(record, TRowWriter());
        FDataModule.OnCommit([this, record] {
            Removed.removeOne(record);
            delete record;
        });
    }
}

TDistributor::TWriteAction TDistributor::PositionFor(TBaseObject* record)
{
    switch (record->FState) {
    case osModified:
        return TWriteAction::Update;
    case osNew: {
        const int previousId = record->Id;
        // From the block Save took for its new records; inside the save's
        // transaction NextId raises the cause of a failure (a missing
        // counter, the server or the file gone) instead of answering -1.
        record->Id = FIdBlockNext < FIdBlockEnd ? FIdBlockNext++ : FDataModule.NextId(CounterName);
        FDataModule.OnRollback([record, previousId] { record->Id = previousId; });
        return TWriteAction::Insert;
    }
    case osDeleted:
        return TWriteAction::Delete;
    case osNoChange:
    case osInvalid:
        break;
    }
    return TWriteAction::None;
}

void TDistributor::reserveIds()
{
    if (!TakesIds())
        return;
    const auto count = std::count_if(
        Items.cbegin(), Items.cend(), [](const TBaseObject* record) { return record->FState == osNew; });
    if (count == 0)
        return;
    FIdBlockNext = FDataModule.NextIds(CounterName, static_cast<int>(count));
    FIdBlockEnd = FIdBlockNext + static_cast<int>(count);
}

TMasterDetail::TWriteAction TMasterDetail::PositionFor(TBaseObject* record)
{
    switch (record->State()) {
    case osModified:
        return TWriteAction::Update;
    case osNew:
        return TWriteAction::Insert;
    case osDeleted:
        return TWriteAction::Delete;
    case osNoChange:
    case osInvalid:
        break;
    }
    return TWriteAction::None;
}

void TDistributor::WriteItem(int, TRowWriter&)
{
    fail(QStringLiteral("cette liste ne peut pas être modifiée."));
}

void TDistributor::AfterItemSaved(int) { }

void TDistributor::BeforeRequery() { }

void TDistributor::BeforeOpen(QSqlQuery&) { }

void TDistributor::CommitSave()
{
    FDataModule.Commit();
}

void TDistributor::checkTexts(const TBaseObject* record, const TRowWriter& row) const
{
    const TTableColumns& table = TableColumns(FDataModule.Database(), TableName);
    const TRowSnapshot& read = record->FReadRow;
    for (const auto& [column, value] : row.Columns()) {
        // A value as it was read is not the user's: an older row must not
        // stop the save of the values around it.
        const int position = read.IndexOf(column);
        if (position >= 0 && read.Values.at(position) == value)
            continue;
        CheckWrittenText(column, value, table.MaxLength(column));
    }
}

void TDistributor::postRecord(TBaseObject* record, TWriteAction action, const TRowWriter& row)
{
    if (action == TWriteAction::Update)
        checkTexts(record, row);
    switch (action) {
    case TWriteAction::Insert:
        insertRows({TPendingInsert{record, row}});
        break;
    case TWriteAction::Update:
        updateRow(record, row);
        break;
    case TWriteAction::Delete:
        deleteRow(record, row);
        break;
    case TWriteAction::None:
        break;
    }
}

bool TDistributor::Save()
{
    m_statements.clear();
    FDataModule.BeginTransaction();
    // The block serves this save alone: a key it leaves unused is a gap.
    struct IdBlockEnd {
        TDistributor& self;
        ~IdBlockEnd() { self.FIdBlockNext = self.FIdBlockEnd = 0; }
    } idBlockEnd{*this};
    try {
        applyDeletions();
        reserveIds();
        // New rows wait to be sent together; an update or a deletion sends
        // them first, so that the rows are written in list order. A record's
        // children are saved once its row is stored.
        QList<TPendingInsert> inserts;
        QList<int> waiting;
        const auto flush = [&] {
            insertRows(inserts);
            inserts.clear();
            for (int index : std::as_const(waiting))
                AfterItemSaved(index);
            waiting.clear();
        };
        for (int index = 0; index < Total(); ++index) {
            TBaseObject* record = Items.at(index);
            const TWriteAction action = PositionFor(record);
            if (action == TWriteAction::Insert) {
                TRowWriter row;
                if (!KeyField.isEmpty())
                    row.Set(KeyField, record->Id);
                WriteItem(index, row);
                checkTexts(record, row);
                inserts.append(TPendingInsert{record, row});
            } else if (action != TWriteAction::None) {
                flush();
                TRowWriter row;
                if (action != TWriteAction::Delete)
                    WriteItem(index, row);
                postRecord(record, action, row);
            }
            if (action != TWriteAction::None)
                FDataModule.OnCommit([record] { record->FState = osNoChange; });
            if (inserts.isEmpty())
                AfterItemSaved(index);
            else
                waiting.append(index);
        }
        flush();
        m_statements.clear();
        CommitSave();
    } catch (const ECommitUnknown&) {
        // Neither the commit nor the rollback actions ran: what is stored
        // is only known by reading it again. Putting the records back to
        // "new" would store them twice at the next save.
        m_statements.clear();
        throw ECommitUnknown(commitUnknownMessage(rereadQuietly(true)));
    } catch (const EConnectionLost&) {
        FDataModule.Rollback();
        // Statements prepared on the lost connection are released now, out
        // of any transaction, not inside a later one on the new connection.
        if (!FDataModule.InTransaction())
            m_statements.clear();
        throw;
    } catch (const EConcurrentChange&) {
        FDataModule.Rollback();
        // PostgreSQL refuses every command inside the failed transaction:
        // the rows are read once the outermost one is rolled back.
        if (FDataModule.InTransaction())
            FDataModule.OnRollback([this] { rereadQuietly(false); });
        else
            rereadQuietly(false);
        throw;
    } catch (const EIncorrectText&) {
        FDataModule.Rollback();
        throw;
    } catch (const EDiskFull&) {
        // The program's own message, not one of this table.
        FDataModule.Rollback();
        throw;
    } catch (const EDistributor&) {
        // The prepared statements are released later, out of the failed
        // transaction (PostgreSQL refuses every command inside it).
        FDataModule.Rollback();
        throw;
    } catch (const EOrvoError& e) {
        FDataModule.Rollback();
        throw EDistributor(QStringLiteral("Table %1 : %2").arg(TableName, e.message()));
    } catch (...) {
        FDataModule.Rollback();
        throw;
    }
    Refresh();
    return true;
}

bool TDistributor::rereadQuietly(bool matchNew)
{
    m_statements.clear();
    try {
        reread(matchNew);
        return true;
    } catch (const EOrvoError&) {
        // The records stay as they are; the caller's message says why.
        return false;
    }
}

void TDistributor::Reread()
{
    reread(false);
}

void TDistributor::reread(bool matchNew)
{
    if (KeyField.isEmpty())
        return;
    BeforeRequery();
    BuildQuery();
    Open();
    TRowReader row(Query);
    FLoadColumns = row.Columns();
    QHash<int, TBaseObject*> known;
    for (TBaseObject* record : std::as_const(Items)) {
        if (matchNew || record->FState != osNew)
            known.insert(record->Id, record);
    }
    for (TBaseObject* record : std::as_const(Removed))
        known.insert(record->Id, record);

    QList<TBaseObject*> items;
    QList<TBaseObject*> added;
    QSet<const TBaseObject*> found;
    while (Query.next()) {
        TBaseObject* existing = known.take(row.Int(KeyField));
        TBaseObject* record = ReadItem(row, existing);
        if (!record)
            continue;
        record->FState = osNoChange;
        KeepReadRow(record, row);
        items.append(record);
        found.insert(record);
        if (record != existing)
            added.append(record);
    }
    Query.finish();

    for (TBaseObject* record : std::as_const(Items)) {
        if (found.contains(record))
            continue;
        if (record->FState == osNew)
            items.append(record);  // never stored: still to be inserted
        else
            FGone.append(record);
    }
    for (TBaseObject* record : std::as_const(Removed)) {
        if (!found.contains(record))
            FGone.append(record);
    }
    Items = items;
    Removed.clear();
    if (ListIndex >= Total())
        ListIndex = -1;
    ++FRereads;
    ItemsLoaded(added);
}

void TDistributor::Refresh()
{
    // The records in memory are not reloaded; a collection whose query
    // depends on changing values rebuilds it.
    if (RebuildOnRefresh) {
        BeforeRequery();
        BuildQuery();
    }
}

void TDistributor::Cancel()
{
    Refresh();
}
