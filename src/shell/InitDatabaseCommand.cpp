#include "shell/InitDatabaseCommand.h"

#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/Exceptions.h"

#include <QFile>
#include <QTextStream>

int RunInitDatabase(TDataModule1& dataModule, const QString& langue, QTextStream& input, QTextStream& errors)
{
    NewDatabaseOptions options;
    options.langue = langue.trimmed().toUpper();
    options.adminPassword = input.readLine();
    if (options.adminPassword.endsWith(QLatin1Char('\r')))
        options.adminPassword.chop(1);

    dataModule.ReadStoredServerName();
    const ConnectionTarget target = dataModule.ResolveTarget();
    const bool newFile = target.backend == DatabaseBackend::SQLite && !QFile::exists(target.sqlitePath);

    try {
        dataModule.Connect(target, true);
        DatabaseCreator(dataModule).Create(options);
    } catch (const EOrvoError& e) {
        dataModule.Disconnect();
        if (newFile)
            QFile::remove(target.sqlitePath);
        errors << e.message() << Qt::endl;
        return 1;
    }
    errors << QStringLiteral("La base de données ORVO a été créée : %1").arg(target.displayName())
           << Qt::endl;
    return 0;
}
