/*
 * Builds one SQL condition and one bound value that match a column against a whole list of integer
 * ids, for SQLite or PostgreSQL.
 */
#include "core/IdList.h"

#include <QStringList>

QString IdListCondition(DatabaseBackend backend, const QString& column)
{
    // Every backend other than SQLite gets the PostgreSQL array form.
    if (backend == DatabaseBackend::SQLite)
        return QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(column);
    return QStringLiteral("%1 = ANY(CAST(? AS integer[]))").arg(column);
}

QVariant IdListValue(DatabaseBackend backend, const QVariantList& ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const QVariant& id : ids)
        numbers.append(QString::number(id.toLongLong()));
    const QString joined = numbers.join(QLatin1Char(','));
    // A JSON array for SQLite, an array literal for PostgreSQL.
    if (backend == DatabaseBackend::SQLite)
        return QString(QLatin1Char('[') + joined + QLatin1Char(']'));
    return QString(QLatin1Char('{') + joined + QLatin1Char('}'));
}
