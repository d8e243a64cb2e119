#pragma once

#include <QString>

class TDataModule1;

// What a new school database is created with.
struct NewDatabaseOptions {
    QString langue = QStringLiteral("F");  // "F" or "D", written to PARAMETRE 16
    QString adminPassword;                 // of the special administrator account
};

// Creates the whole schema of a new school database on the data module's
// connection and runs every seed, in one transaction: the core tables, the
// upgrade script (with the language set first, so that its language-bound
// seeds follow it), the reference data of the language, the standard
// report-card model and the special administrator account. A database that
// already holds tables is refused; a failure leaves nothing behind.
class DatabaseCreator {
public:
    explicit DatabaseCreator(TDataModule1& dataModule);

    // Throws EOrvoError with the reason; the database is unchanged then.
    void Create(const NewDatabaseOptions& options);

    // The login code of the special administrator.
    static QString AdministratorCode();

    // The lines of a script compiled into the program (":/sql/...").
    static QStringList ScriptLines(const QString& resource);

private:
    void runStrict(const QString& resource);

    TDataModule1& m_dataModule;
};
