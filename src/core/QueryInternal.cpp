#include "core/QueryInternal.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"

#include <QSqlError>

TQueryInternal::TQueryInternal(TDataModule1& dataModule)
    : QSqlQuery(dataModule.Database())
    , m_dataModule(dataModule)
{
}

TQueryInternal& TQueryInternal::Run(const QString& sql, const QVariantList& values)
{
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
    const QSqlError error = lastError();
    m_dataModule.CheckStatementFailure(error);
    throw EDatabaseError(SqlErrorText(error));
}
