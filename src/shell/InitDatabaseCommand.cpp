/*
 * Creates the school database from the command line: it reads the language and the password line,
 * resolves the stored server, builds the database, and writes either the success message or the
 * error text to `errors`, returning 0 or 1.
 */
#include "shell/InitDatabaseCommand.h"

#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/Exceptions.h"

#include <QTextStream>

#include <exception>

int RunInitDatabase(TDataModule1& dataModule, const QString& langue, QTextStream& input, QTextStream& errors)
{
    NewDatabaseOptions options;
    options.langue = langue.trimmed().toUpper();
    options.adminPassword = input.readLine();
    // readLine drops the newline but not the carriage return of CRLF input: "secret\r\n" gives
    // "secret".
    if (options.adminPassword.endsWith(QLatin1Char('\r')))
        options.adminPassword.chop(1);

    QString failure;
    try {
        dataModule.ReadStoredServerName();
        const ConnectionTarget target = dataModule.ResolveTarget();
        CreateSchoolDatabase(dataModule, target, options);
        dataModule.Disconnect();
        errors << DatabaseCreator::CreatedMessage(target.displayName()) << Qt::endl;
        return 0;
    } catch (const EOrvoError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    errors << QStringLiteral("La base de données ORVO n'a pas été créée : %1").arg(failure) << Qt::endl;
    return 1;
}
