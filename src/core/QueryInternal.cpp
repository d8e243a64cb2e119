#include "core/QueryInternal.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QSqlError>

TQueryInternal::TQueryInternal(TDataModule1& dataModule)
    : QSqlQuery(dataModule.Database())
{
}

TQueryInternal& TQueryInternal::Run(const QString& sql, const QVariantList& values)
{
    if (!prepare(sql))
        throw EDatabaseError(lastError().text());
    for (const QVariant& value : values)
        addBindValue(value);
    if (!exec()) {
        const QSqlError error = lastError();
        const QString text = error.databaseText().trimmed();
        throw EDatabaseError(text.isEmpty() ? error.text() : text);
    }
    return *this;
}
