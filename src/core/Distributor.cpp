#include "core/Distributor.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/MultiRowInsert.h"
#include "core/QueryInternal.h"
#include "core/TableColumns.h"
#include "core/WrittenText.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QVarLengthArray>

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

// `Query` stays empty until Open: a collection is often built and never
// read (one per pupil), and a query made on the connection costs a driver
// result each.
TDistributor::TDistributor(TDataModule1& dataModule)
    : FDataModule(dataModule)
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
    LoadItems(*Query);
    // The rows are in memory: the cursor is not kept open.
    Query->finish();
}

void TDistributor::Open()
{
    // A new query each time: after a reconnection the former one belongs
    // to a connection that is gone.
    QSqlQuery& query = Query.emplace(FDataModule.Database());
    query.setForwardOnly(true);
    if (!query.prepare(selectStatement()))
        failStatement(query);
    const QVariantList& values = SelectSQL.isEmpty() ? FilterValues : SelectValues;
    for (const QVariant& value : values)
        query.addBindValue(value);
    BeforeOpen(query);
    if (!query.exec())
        failStatement(query);
}

void TDistributor::LoadItems(QSqlQuery& query)
{
    TRowReader row(query);
    FLoadColumns = row.Columns();
    FCheckedColumns.reset();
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
        if (record->FState == osNoChange) {
            record->FState = osModified;
            noteChange(record);
        }
        return record;
    }
    const bool removed = Removed.removeOne(record);
    AddNew(record);
    // Removed, then wanted again before the deletion was written.
    if (removed)
        record->FState = osModified;
    return record;
}

TBaseObject* TDistributor::AddNew(TBaseObject* record)
{
    record->FState = osNew;
    Items.append(record);
    noteChange(record);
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
    const TTableColumns& table = FDataModule.Columns(TableName);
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
    // A row kept of the table's own columns (a record saved before) takes
    // the stored one whole.
    if (merged.IsEmpty() || merged.Columns == stored.Columns) {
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
    // The rows a table stores share one list of columns: it is looked
    // through once, not at every record written.
    const std::shared_ptr<const QStringList>& columns = record->FReadRow.Columns;
    if (FLoadColumns && columns != FCheckedColumns) {
        FCheckedColumns = columns;
        FHoldsLoadColumns = std::all_of(FLoadColumns->cbegin(), FLoadColumns->cend(),
            [&](const QString& column) { return columns->contains(column); });
    }
    const bool complete = !FLoadColumns || FHoldsLoadColumns;
    if (complete)
        ReadItem(TRowReader(record->FReadRow), record);
}

void TDistributor::insertRows(const QList<TPendingInsert>& pending)
{
    if (pending.isEmpty())
        return;
    // The collections are of one table: the first speaks for them all.
    TDistributor& table = *pending.first().owner;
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
        // One row (a save of one record, the most frequent) is matched by
        // its key without a table.
        const bool single = last - first == 1;
        QHash<int, TBaseObject*> byKey;
        if (!single)
            byKey.reserve(last - first);
        for (qsizetype i = first; i < last; ++i) {
            const TPendingInsert& insert = pending.at(i);
            if (insert.owner->Counters.isEmpty()) {
                rows.append(insert.row);
            } else {
                TRowWriter row;
                for (const auto& [column, value] : insert.row.Columns()) {
                    if (!insert.owner->isCounter(column))
                        row.Set(column, value);
                }
                rows.append(row);
            }
            if (!single)
                byKey.insert(insert.record->Id, insert.record);
        }
        // The stored rows are matched by their key when it tells them apart
        // (details of several masters share their numbers), else taken in
        // the order sent.
        const bool keyed = !table.KeyField.isEmpty() && (single || byKey.size() == last - first);
        QHash<const TBaseObject*, TDistributor*> owners;
        if (keyed && pending.at(first).owner != pending.at(last - 1).owner) {
            for (qsizetype i = first; i < last; ++i)
                owners.insert(pending.at(i).record, pending.at(i).owner);
        }
        qsizetype position = first;
        try {
            // Save checked every text of these rows already (checkTexts).
            InsertCheckedRows(table.FDataModule, table.TableName, rows, [&](const TRowReader& stored) {
                TBaseObject* record = nullptr;
                TDistributor* owner = pending.at(first).owner;
                if (keyed && single) {
                    TBaseObject* sent = pending.at(first).record;
                    record = stored.Int(table.KeyField) == sent->Id ? sent : nullptr;
                } else if (keyed) {
                    record = byKey.value(stored.Int(table.KeyField));
                    if (!owners.isEmpty())
                        owner = owners.value(record);
                } else if (position < last) {
                    record = pending.at(position).record;
                    owner = pending.at(position).owner;
                }
                ++position;
                if (record && owner)
                    owner->keepWritten(record, stored.Snapshot());
            });
        } catch (const EKeyRefused& e) {
            if (table.IsDetail())
                throw EConcurrentChange();
            table.fail(e.message());
        } catch (const EConnectionLost&) {
            throw;
        } catch (const EDiskFull&) {
            throw;
        } catch (const EDatabaseError& e) {
            // The table's name with the database's message, as for the
            // other statements of a save.
            table.fail(e.message());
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

void TDistributor::noteChange(TBaseObject* record)
{
    if (!VisitsUnchangedRecords())
        FMaybeChanged.append(record);
}

QList<int> TDistributor::changedIndexes()
{
    const auto pending
        = [](TObjectState state) { return state == osNew || state == osModified || state == osDeleted; };
    // Few records noted: each is found in the list, which costs less than
    // a look at every record's state. A noted record may have been freed
    // since: it is found in the list before its state is read.
    constexpr qsizetype FewNoted = 8;
    QList<int> indexes;
    if (FMaybeChanged.size() <= FewNoted) {
        QList<TBaseObject*> still;
        for (TBaseObject* record : std::as_const(FMaybeChanged)) {
            // Mostly records appended last: looked for from the end (a
            // record is listed once).
            const int index = static_cast<int>(Items.lastIndexOf(record));
            if (index >= 0 && pending(record->FState) && !indexes.contains(index)) {
                indexes.append(index);
                still.append(record);
            }
        }
        std::sort(indexes.begin(), indexes.end());
        FMaybeChanged = still;
        return indexes;
    }
    FMaybeChanged.clear();
    for (int index = 0; index < Total(); ++index) {
        TBaseObject* record = Items.at(index);
        if (pending(record->FState)) {
            indexes.append(index);
            noteChange(record);
        }
    }
    return indexes;
}

void TDistributor::reserveIds(const QList<TDistributor*>& collections, const QList<QList<int>>& visited)
{
    // By counter, in the order met: one NextIds for each. On the stack: a
    // save of one record asks this too.
    QVarLengthArray<QPair<QString, int>, 4> counts;
    QVarLengthArray<int, 4> news;
    for (qsizetype c = 0; c < collections.size(); ++c) {
        TDistributor* collection = collections.at(c);
        const auto isNew = [](const TBaseObject* record) { return record->FState == osNew; };
        const QList<int>& changed = visited.at(c);
        const int count = !collection->TakesIds() ? 0
            : collection->VisitsUnchangedRecords()
            ? static_cast<int>(std::count_if(collection->Items.cbegin(), collection->Items.cend(), isNew))
            : static_cast<int>(std::count_if(changed.cbegin(), changed.cend(),
                [&](int index) { return isNew(collection->Items.at(index)); }));
        news.append(count);
        if (count == 0)
            continue;
        auto it = std::find_if(counts.begin(), counts.end(),
            [&](const QPair<QString, int>& entry) { return entry.first == collection->CounterName; });
        if (it == counts.end())
            counts.append({collection->CounterName, count});
        else
            it->second += count;
    }
    for (const auto& [counter, total] : std::as_const(counts)) {
        int next = collections.first()->FDataModule.NextIds(counter, total);
        for (qsizetype c = 0; c < collections.size(); ++c) {
            TDistributor* collection = collections.at(c);
            if (news.at(c) == 0 || collection->CounterName != counter)
                continue;
            collection->FIdBlockNext = next;
            collection->FIdBlockEnd = next + news.at(c);
            next = collection->FIdBlockEnd;
        }
    }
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

QList<TDistributor*> TDistributor::Details(int)
{
    return {};
}

void TDistributor::BeforeRequery() { }

void TDistributor::BeforeOpen(QSqlQuery&) { }

void TDistributor::CommitSave()
{
    FDataModule.Commit();
}

void TDistributor::checkTexts(
    const TBaseObject* record, const TRowWriter& row, const TTableColumns& table) const
{
    const TRowSnapshot& read = record->FReadRow;
    for (const auto& [column, value] : row.Columns()) {
        // Only a text can be refused, and an empty one never is: the others
        // need no look at the column.
        if (value.typeId() != QMetaType::QString || static_cast<const QString*>(value.constData())->isEmpty())
            continue;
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
        checkTexts(record, row, FDataModule.Columns(TableName));
    switch (action) {
    case TWriteAction::Insert:
        insertRows({TPendingInsert{this, record, row}});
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
    saveCollections({this});
    return true;
}

void TDistributor::SaveTogether(const QList<TDistributor*>& collections)
{
    if (!collections.isEmpty())
        saveCollections(collections);
}

void TDistributor::saveLevel(const QList<TDistributor*>& collections, QList<TDistributor*>& saved)
{
    for (TDistributor* collection : collections) {
        collection->m_statements.clear();
        saved.append(collection);
    }
    // The collection at work, whose table a failure names.
    TDistributor* current = collections.first();
    try {
        for (TDistributor* collection : collections) {
            current = collection;
            collection->applyDeletions();
        }
        current = collections.first();
        QList<QList<int>> visited;
        visited.reserve(collections.size());
        for (TDistributor* collection : collections)
            visited.append(
                collection->VisitsUnchangedRecords() ? QList<int>() : collection->changedIndexes());
        reserveIds(collections, visited);
        // New rows wait to be sent together; an update or a deletion sends
        // them first, so that the rows are written in list order. A record's
        // children are saved once its row is stored.
        QList<TPendingInsert> inserts;
        QList<QPair<TDistributor*, int>> waiting;
        const auto flush = [&] {
            insertRows(inserts);
            inserts.clear();
            for (const auto& [collection, index] : std::as_const(waiting))
                collection->AfterItemSaved(index);
            waiting.clear();
        };
        for (qsizetype c = 0; c < collections.size(); ++c) {
            TDistributor* collection = collections.at(c);
            current = collection;
            TDataModule1& dataModule = collection->FDataModule;
            const bool visitsAll = collection->VisitsUnchangedRecords();
            const QList<int>& indexes = visited.at(c);
            // The table's columns, learnt at the first row written.
            const TTableColumns* table = nullptr;
            const auto columns = [&]() -> const TTableColumns& {
                if (!table)
                    table = &dataModule.Columns(collection->TableName);
                return *table;
            };
            // A collection that visits every record sees those its own steps
            // add too.
            for (qsizetype at = 0; visitsAll ? at < collection->Total() : at < indexes.size(); ++at) {
                const int index = static_cast<int>(visitsAll ? at : indexes.at(at));
                TBaseObject* record = collection->Items.at(index);
                const TWriteAction action = collection->PositionFor(record);
                if (action == TWriteAction::Insert) {
                    TRowWriter row;
                    row.Reserve(columns().Names.size());
                    if (!collection->KeyField.isEmpty())
                        row.Set(collection->KeyField, record->Id);
                    collection->WriteItem(index, row);
                    collection->checkTexts(record, row, columns());
                    inserts.append(TPendingInsert{collection, record, row});
                } else if (action != TWriteAction::None) {
                    flush();
                    TRowWriter row;
                    if (action != TWriteAction::Delete)
                        collection->WriteItem(index, row);
                    collection->postRecord(record, action, row);
                }
                if (action != TWriteAction::None) {
                    dataModule.OnCommit([record] { record->FState = osNoChange; });
                    // A savepoint's release marks it stored before the commit.
                    if (dataModule.InSavepoint())
                        dataModule.OnRollback([collection, record, state = record->FState] {
                            record->FState = state;
                            collection->noteChange(record);
                        });
                }
                if (inserts.isEmpty())
                    collection->AfterItemSaved(index);
                else
                    waiting.append({collection, index});
            }
        }
        flush();
    } catch (const EConnectionLost&) {
        throw;
    } catch (const EIncorrectText&) {
        throw;
    } catch (const EDiskFull&) {
        throw;
    } catch (const EDistributor&) {
        throw;
    } catch (const EOrvoError& e) {
        current->fail(e.message());
    }
    // The details, each kind together, in the order met.
    QList<TDistributor*> details;
    for (TDistributor* collection : collections) {
        if (!collection->VisitsUnchangedRecords())
            continue;  // it has none
        for (int index = 0; index < collection->Total(); ++index) {
            // Read through a const list: a loop over the temporary would
            // detach it, which allocates even for an empty one.
            const QList<TDistributor*> ofRecord = collection->Details(index);
            for (TDistributor* detail : ofRecord) {
                if (detail)
                    details.append(detail);
            }
        }
    }
    while (!details.isEmpty()) {
        const QString table = details.first()->TableName;
        QList<TDistributor*> kind;
        QList<TDistributor*> others;
        for (TDistributor* detail : std::as_const(details))
            (detail->TableName == table ? kind : others).append(detail);
        saveLevel(kind, saved);
        details = others;
    }
}

void TDistributor::saveCollections(const QList<TDistributor*>& collections)
{
    TDistributor& lead = *collections.first();
    TDataModule1& dataModule = lead.FDataModule;
    dataModule.BeginTransaction();
    QList<TDistributor*> saved;
    // The blocks serve this save alone: a key they leave unused is a gap.
    const auto idBlocksEnd = qScopeGuard([&saved] {
        for (TDistributor* collection : std::as_const(saved))
            collection->FIdBlockNext = collection->FIdBlockEnd = 0;
    });
    const auto clearStatements = [&saved] {
        for (TDistributor* collection : std::as_const(saved))
            collection->m_statements.clear();
    };
    try {
        saveLevel(collections, saved);
        clearStatements();
        lead.CommitSave();
    } catch (const ECommitUnknown&) {
        // Neither the commit nor the rollback actions ran: what is stored
        // is only known by reading it again. Putting the records back to
        // "new" would store them twice at the next save.
        clearStatements();
        bool reread = true;
        for (TDistributor* collection : collections)
            reread = collection->rereadQuietly(true) && reread;
        throw ECommitUnknown(commitUnknownMessage(reread));
    } catch (const EConnectionLost&) {
        dataModule.Rollback();
        // Statements prepared on the lost connection are released now, out
        // of any transaction, not inside a later one on the new connection.
        if (!dataModule.InTransaction())
            clearStatements();
        throw;
    } catch (const EConcurrentChange&) {
        dataModule.Rollback();
        // PostgreSQL refuses every command inside the failed transaction:
        // the rows are read once the outermost one is rolled back, the
        // details before their masters.
        const auto rereadAll = [saved] {
            for (auto it = saved.crbegin(); it != saved.crend(); ++it)
                (*it)->rereadQuietly(false);
        };
        if (dataModule.InTransaction())
            dataModule.OnRollback(rereadAll);
        else
            rereadAll();
        throw;
    } catch (const EIncorrectText&) {
        dataModule.Rollback();
        throw;
    } catch (const EDiskFull&) {
        // The program's own message, not one of this table.
        dataModule.Rollback();
        throw;
    } catch (const EDistributor&) {
        // The prepared statements are released later, out of the failed
        // transaction (PostgreSQL refuses every command inside it).
        dataModule.Rollback();
        throw;
    } catch (const EOrvoError& e) {
        dataModule.Rollback();
        throw EDistributor(QStringLiteral("Table %1 : %2").arg(lead.TableName, e.message()));
    } catch (...) {
        dataModule.Rollback();
        throw;
    }
    for (TDistributor* collection : std::as_const(saved))
        collection->Refresh();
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
    TRowReader row(*Query);
    FLoadColumns = row.Columns();
    FCheckedColumns.reset();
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
    while (Query->next()) {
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
    Query->finish();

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
