#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class TDataModule1;

// A query bound to the shared connection, for the few ad-hoc statements of
// the domain routines (logo, photos, closing a school year...). Values are
// always bound.
class TQueryInternal : public QSqlQuery {
public:
    explicit TQueryInternal(TDataModule1& dataModule);

    // Prepares and runs a statement with its values; raises EConnectionLost
    // when the connection is gone, EDiskFull when the disk is full, else
    // EDatabaseError with the database's message.
    TQueryInternal& Run(const QString& sql, const QVariantList& values = {});

private:
    [[noreturn]] void fail();

    TDataModule1& m_dataModule;
};
