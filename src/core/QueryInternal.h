#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class TDataModule1;

// Whether a unique or foreign key refused the statement's row.
bool IsKeyRefusal(const QSqlError& error);

// A query bound to the shared connection, for the few ad-hoc statements of
// the domain routines (logo, photos, closing a school year...). Values are
// always bound.
class TQueryInternal : public QSqlQuery {
public:
    explicit TQueryInternal(TDataModule1& dataModule);

    // Prepares and runs a statement with its values; raises EConnectionLost
    // when the connection is gone, EDiskFull when the disk is full, else
    // EDatabaseError with the database's message (EKeyRefused when a unique
    // or foreign key refused a row).
    TQueryInternal& Run(const QString& sql, const QVariantList& values = {});

    // Raises the error of a statement run on the shared connection, as Run
    // does.
    [[noreturn]] static void Raise(TDataModule1& dataModule, const QSqlError& error);

private:
    [[noreturn]] void fail();

    TDataModule1& m_dataModule;
};
