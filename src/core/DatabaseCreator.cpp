#include "core/DatabaseCreator.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/SchoolYear.h"
#include "core/StandardReportCardModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {
QString failureText(const ScriptFailure& failure)
{
    return QStringLiteral("%1\n%2").arg(failure.message, failure.statement.left(200));
}

// A name that no file has, in the folder of the file given. The reserved
// file goes at once: SQLite creates the database with its usual permissions.
QString unusedNameBeside(const QFileInfo& file)
{
    QTemporaryFile reserved(file.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(file.fileName())));
    if (!reserved.open())
        throw EConnectionFailed(QStringLiteral("Le dossier « %1 » n'accepte pas de nouveau fichier : %2")
                                    .arg(file.absolutePath(), reserved.errorString()));
    return reserved.fileName();
}

void createInPlace(
    TDataModule1& dataModule, const ConnectionTarget& target, const NewDatabaseOptions& options)
{
    try {
        dataModule.Connect(target, true);
        DatabaseCreator(dataModule).Create(options);
    } catch (...) {
        dataModule.Disconnect();
        throw;
    }
}
}  // namespace

DatabaseCreator::DatabaseCreator(TDataModule1& dataModule)
    : m_dataModule(dataModule)
{
}

QString DatabaseCreator::AdministratorCode()
{
    return QStringLiteral("VEDEDURAV");
}

QStringList DatabaseCreator::ScriptLines(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw EOrvoError(QStringLiteral("Le script « %1 » est introuvable.").arg(resource));
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

QString DatabaseCreator::CreatedMessage(const QString& location)
{
    return QStringLiteral("La base de données ORVO a été créée : %1\n"
                          "Connectez-vous à ORVO avec le code « %2 » et le mot de passe de "
                          "l'administrateur.")
        .arg(location, AdministratorCode());
}

void DatabaseCreator::runStrict(const QString& resource)
{
    const QList<ScriptFailure> failures = m_dataModule.RunScript(ScriptLines(resource));
    if (!failures.isEmpty())
        throw EDatabaseError(failureText(failures.first()));
}

void DatabaseCreator::Create(const NewDatabaseOptions& options)
{
    if (options.langue != QLatin1String("F") && options.langue != QLatin1String("D"))
        throw EOrvoError(QStringLiteral("La langue de l'école doit être « F » ou « D »."));
    if (options.adminPassword.isEmpty())
        throw EOrvoError(QStringLiteral("Le mot de passe de l'administrateur ne peut pas être vide."));
    if (!m_dataModule.Database().tables().isEmpty())
        throw EOrvoError(
            QStringLiteral("La base de données contient déjà des tables : elle n'a pas été modifiée."));

    // Hashing takes a moment: do it before the transaction holds locks.
    const QString passwordHash = HashPassword(options.adminPassword);

    m_dataModule.BeginTransaction();
    try {
        runStrict(QStringLiteral(":/sql/schema.sql"));

        // The language before the seeds that depend on it; the current school
        // year is the one under way, where the upgrade script would seed an
        // old default for a database that has none.
        const int schoolYear = SchoolYearOf(CurrentClock().Today());
        QSqlQuery parametre(m_dataModule.Database());
        parametre.prepare(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?)"));
        for (const auto& [id, value] :
            {std::pair(16, options.langue), std::pair(15, QString::number(schoolYear))}) {
            parametre.addBindValue(id);
            parametre.addBindValue(value);
            if (!parametre.exec())
                throw EDatabaseError(parametre.lastError().text());
        }

        // The upgrade script meets tables and columns that are there already;
        // anything else it refuses means the script and the schema disagree.
        const QList<ScriptFailure> failures
            = m_dataModule.RunScript(ScriptLines(QStringLiteral(":/sql/upgrade.sql")));
        for (const ScriptFailure& failure : failures) {
            if (!IsAlreadyExistsFailure(failure))
                throw EDatabaseError(failureText(failure));
        }

        runStrict(QStringLiteral(":/sql/reference_%1.sql").arg(options.langue));

        StandardReportCardModel(m_dataModule).Seed(options.langue, schoolYear);

        // The counters exist only inside this transaction so far.
        const int id = m_dataModule.NextIdInTransaction(QStringLiteral("UTILISATEUR"));
        QSqlQuery admin(m_dataModule.Database());
        admin.prepare(QStringLiteral("INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, "
                                     "MOT_DE_PASSE, COMPTEUR) VALUES (?, ?, ?, 0)"));
        admin.addBindValue(id);
        admin.addBindValue(AdministratorCode());
        admin.addBindValue(passwordHash);
        if (!admin.exec())
            throw EDatabaseError(admin.lastError().text());

        m_dataModule.Commit();
    } catch (...) {
        m_dataModule.Rollback();
        throw;
    }
}

void CreateSchoolDatabase(
    TDataModule1& dataModule, const ConnectionTarget& target, const NewDatabaseOptions& options)
{
    // A server, or a file that exists already: one transaction leaves it as
    // it was on failure.
    if (target.backend != DatabaseBackend::SQLite || QFileInfo::exists(target.sqlitePath)) {
        createInPlace(dataModule, target, options);
        return;
    }

    const QFileInfo file(target.sqlitePath);
    if (!QDir().mkpath(file.absolutePath()))
        throw EConnectionFailed(
            QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(file.absolutePath()));
    ConnectionTarget draft = target;
    draft.sqlitePath = unusedNameBeside(file);
    try {
        createInPlace(dataModule, draft, options);
        dataModule.Disconnect();
        QFile built(draft.sqlitePath);
        if (!built.rename(target.sqlitePath))
            throw EConnectionFailed(
                QStringLiteral("La base de données ne peut pas être enregistrée sous « %1 » : %2")
                    .arg(target.sqlitePath, built.errorString()));
    } catch (...) {
        dataModule.Disconnect();
        QFile::remove(draft.sqlitePath);
        QFile::remove(draft.sqlitePath + QStringLiteral("-journal"));
        throw;
    }
    dataModule.Connect(target);
}
