#pragma once

#include <QString>

class TDataModule1;
struct ConnectionTarget;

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
    // What the administrator is told once a database is created: where it
    // is, and the code to log in with.
    static QString CreatedMessage(const QString& location);

    // The lines of a script compiled into the program (":/sql/...").
    static QStringList ScriptLines(const QString& resource);

private:
    void runStrict(const QString& resource);

    TDataModule1& m_dataModule;
};

// Creates a new school database at the target and leaves the data module
// connected to it. A new SQLite file is built under a name of its own beside
// the target and takes the target's name only once complete, so that a
// failure, or the program stopped half-way, never leaves a half-created
// database where the settings point. Throws EOrvoError with the reason; the
// data module is disconnected then.
void CreateSchoolDatabase(
    TDataModule1& dataModule, const ConnectionTarget& target, const NewDatabaseOptions& options);
