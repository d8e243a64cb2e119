/*
 * Runs ad-hoc statements on the data module's connection and turns their failures into the
 * program's exceptions. Run and Raise both let the data module check the error first. Only then do
 * they sort key refusals from other database errors.
 */
#include "core/QueryInternal.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QSet>
#include <QSqlError>

bool IsKeyRefusal(const QSqlError& error)
{
    static const QSet<QString> codes{// PostgreSQL
        QStringLiteral("23505"), QStringLiteral("23503"),
        // SQLite's extended codes: foreign key, primary key, unique
        QStringLiteral("787"), QStringLiteral("1555"), QStringLiteral("2067")};
    const QString code = error.nativeErrorCode();
    if (codes.contains(code))
        return true;
    // SQLite's primary code 19 covers every constraint, NOT NULL and CHECK too.
    const QString text = error.databaseText();
    // Only code 19 needs the message, to keep NOT NULL and CHECK failures out of the key refusals.
    return code == QLatin1String("19")
        && (text.contains(QLatin1String("UNIQUE constraint")) || text.contains(QLatin1String("FOREIGN KEY")));
}

TQueryInternal::TQueryInternal(TDataModule1& dataModule)
    : QSqlQuery(dataModule.Database())
    , m_dataModule(dataModule)
{
}

TQueryInternal& TQueryInternal::Run(const QString& sql, const QVariantList& values)
{
    // The connection is checked before prepare. The values then bind by position in list order,
    // and the returned query can be walked with next().
    m_dataModule.EnsureOpen();
    if (!prepare(sql))
        fail();
    for (const QVariant& value : values)
        addBindValue(value);
    if (!exec())
        fail();
    return *this;
}

void TQueryInternal::fail()
{
    Raise(m_dataModule, lastError());
}

void TQueryInternal::Raise(TDataModule1& dataModule, const QSqlError& error)
{
    dataModule.CheckStatementFailure(error);
    if (IsKeyRefusal(error))
        throw EKeyRefused(SqlErrorText(error));
    throw EDatabaseError(SqlErrorText(error));
}
