#include "core/TableColumns.h"

#include "core/Exceptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <utility>

namespace {
// A reconnection to another database under the same connection name must
// not find the columns of the former one: the entry keeps what it was learnt
// on, and is learnt again when that differs.
struct TCachedColumns {
    QString driver;
    QString host;
    int port = 0;
    QString database;
    TTableColumns columns;
    bool forgotten = false;  // the table may have changed since
};

// Found by the connection's name and the table as written, without putting
// a key together. The entries never move, so the answers stay valid while
// others are learnt.
QHash<std::pair<QString, QString>, std::shared_ptr<TCachedColumns>>& Cache()
{
    static QHash<std::pair<QString, QString>, std::shared_ptr<TCachedColumns>> cache;
    return cache;
}

bool LearntOn(const TCachedColumns& cached, const QSqlDatabase& db)
{
    return !cached.forgotten && cached.port == db.port() && cached.driver == db.driverName()
        && cached.host == db.hostName() && cached.database == db.databaseName();
}

// SQLite's rules, in their order, for the affinity of a declared type.
TTableColumns::TAffinity AffinityOf(const QString& type)
{
    using A = TTableColumns::TAffinity;
    if (type.contains(QLatin1String("INT")))
        return A::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return A::Text;
    if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return A::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return A::Real;
    return A::Numeric;
}

// SQLite reports the declared type of a column as is; Qt's driver knows
// only BLOB as binary, not the BYTEA of the schema, and no length.
void addSqliteDeclaredTypes(const QSqlDatabase& db, const QString& table, TTableColumns& columns)
{
    static const QRegularExpression textType(
        QStringLiteral("^\\s*(?:VARCHAR|CHAR|CHARACTER|CHARACTER VARYING)"
                       "\\s*\\(\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    while (query.next()) {
        const QString name = query.value(0).toString().toUpper();
        const QString type = query.value(1).toString().toUpper();
        columns.StoredPosition.insert(name, static_cast<int>(columns.Stored.size()));
        columns.Stored.append({name, AffinityOf(type), !query.value(2).isNull(), query.value(3).toInt() > 0});
        if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BYTEA")))
            columns.Binary.insert(name);
        const QRegularExpressionMatch length = textType.match(type);
        if (length.hasMatch())
            columns.Lengths.insert(name, length.captured(1).toInt());
    }
}
}  // namespace

const TTableColumns& TableColumns(const QSqlDatabase& db, const QString& table)
{
    // Asked for at every save: found without inserting, which would detach.
    const std::pair key(db.connectionName(), table);
    const auto found = std::as_const(Cache()).constFind(key);
    if (found != Cache().cend() && *found && LearntOn(**found, db))
        return (*found)->columns;
    std::shared_ptr<TCachedColumns>& cached = Cache()[key];
    TTableColumns columns;
    // PostgreSQL folds the unquoted names of the schema to lower case.
    QSqlRecord record = db.record(table);
    if (record.isEmpty())
        record = db.record(table.toLower());
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toUpper();
        columns.Names.insert(name);
        const QSqlField field = record.field(i);
        if (field.metaType().id() == QMetaType::QByteArray)
            columns.Binary.insert(name);
        // PostgreSQL's driver gives the declared length of VARCHAR and CHAR.
        if (field.metaType().id() == QMetaType::QString && field.length() > 0)
            columns.Lengths.insert(name, field.length());
    }
    if (columns.Names.isEmpty())
        throw EDatabaseError(QStringLiteral("La table %1 est introuvable.").arg(table));
    if (db.driverName() == QLatin1String("QSQLITE")) {
        addSqliteDeclaredTypes(db, table, columns);
        QStringList names;
        for (const TTableColumns::TStoredColumn& column : std::as_const(columns.Stored))
            names.append(column.name);
        columns.StoredNames = std::make_shared<const QStringList>(std::move(names));
    }
    // An entry learnt on another database, or forgotten, is replaced, not
    // changed, should a caller still hold its columns.
    static QList<std::shared_ptr<TCachedColumns>> replaced;
    if (cached)
        replaced.append(std::move(cached));
    cached = std::make_shared<TCachedColumns>(
        TCachedColumns{db.driverName(), db.hostName(), db.port(), db.databaseName(), std::move(columns)});
    return cached->columns;
}

void ForgetTableColumns(const QSqlDatabase& db)
{
    const QString connection = db.connectionName();
    for (auto it = Cache().begin(); it != Cache().end(); ++it) {
        if (it.key().first == connection && it.value())
            it.value()->forgotten = true;
    }
}
