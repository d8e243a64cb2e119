#include "core/Distributor.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QSqlError>

#include <algorithm>

namespace {
QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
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
}

int TDistributor::IndexOf(const TBaseObject* record) const
{
    return static_cast<int>(Items.indexOf(const_cast<TBaseObject*>(record)));
}

void TDistributor::fail(const QString& message) const
{
    throw EDistributor(QStringLiteral("Table %1 : %2").arg(TableName, message));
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
    Query.finish();
    Query.setForwardOnly(true);
    if (!Query.prepare(selectStatement()))
        fail(errorText(Query.lastError()));
    const QVariantList& values = SelectSQL.isEmpty() ? FilterValues : SelectValues;
    for (const QVariant& value : values)
        Query.addBindValue(value);
    BeforeOpen(Query);
    if (!Query.exec())
        fail(errorText(Query.lastError()));
}

void TDistributor::AppendLoaded(TBaseObject* record)
{
    record->FState = osNoChange;
    Items.append(record);
}

TBaseObject* TDistributor::AddOrTouch(TBaseObject* record)
{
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
            fail(errorText(query.lastError()));
        found = m_statements.insert(sql, query);
    }
    return *found;
}

void TDistributor::deleteRow(TBaseObject* record)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TableName, KeyField);
    if (!Filter.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(Filter);
    QSqlQuery& query = prepared(sql);
    query.addBindValue(record->Id);
    for (const QVariant& value : FilterValues)
        query.addBindValue(value);
    if (!query.exec())
        fail(errorText(query.lastError()));
    // A row already gone (deleted by another workstation) is as good as
    // deleted.
}

void TDistributor::applyDeletions()
{
    for (auto it = Removed.crbegin(); it != Removed.crend(); ++it) {
        TBaseObject* record = *it;
        deleteRow(record);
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
        // Inside the save's transaction NextId raises the cause of a failure
        // (a missing counter, the server or the file gone) instead of
        // answering -1.
        record->Id = FDataModule.NextId(CounterName);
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

void TDistributor::postRecord(TBaseObject* record, TWriteAction action, const TRowWriter& row)
{
    if (action == TWriteAction::Delete) {
        deleteRow(record);
        return;
    }
    const auto& columns = row.Columns();
    QStringList names;
    for (const auto& column : columns)
        names.append(column.first);

    if (action == TWriteAction::Insert) {
        const QString sql
            = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(TableName, names.join(QStringLiteral(", ")),
                      QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        QSqlQuery& query = prepared(sql);
        for (const auto& column : columns)
            query.addBindValue(column.second);
        if (!query.exec())
            fail(errorText(query.lastError()));
        return;
    }

    QStringList assignments;
    for (const QString& name : names)
        assignments.append(name + QStringLiteral(" = ?"));
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(TableName, assignments.join(QStringLiteral(", ")), KeyField);
    if (!Filter.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(Filter);
    QSqlQuery& query = prepared(sql);
    for (const auto& column : columns)
        query.addBindValue(column.second);
    query.addBindValue(record->Id);
    for (const QVariant& value : FilterValues)
        query.addBindValue(value);
    if (!query.exec())
        fail(errorText(query.lastError()));
    if (query.numRowsAffected() == 0)
        fail(QStringLiteral("l'enregistrement %1 n'existe plus : un autre poste l'a supprimé.")
                 .arg(record->Id));
}

bool TDistributor::Save()
{
    m_statements.clear();
    FDataModule.BeginTransaction();
    try {
        applyDeletions();
        for (int index = 0; index < Total(); ++index) {
            TBaseObject* record = Items.at(index);
            const TWriteAction action = PositionFor(record);
            if (action != TWriteAction::None) {
                TRowWriter row;
                if (action == TWriteAction::Insert && !KeyField.isEmpty())
                    row.Set(KeyField, record->Id);
                if (action != TWriteAction::Delete)
                    WriteItem(index, row);
                postRecord(record, action, row);
                FDataModule.OnCommit([record] { record->FState = osNoChange; });
            }
            AfterItemSaved(index);
        }
        m_statements.clear();
        FDataModule.Commit();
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
