/*
 * Runs the upgrade script the program carries, and on PostgreSQL the statements only that backend
 * runs, gathering the failure of each statement that the database refused. The failures that
 * merely show the upgrade's work already done are then dropped. IsExpectedUpgradeFailure joins the
 * shared already-exists test with a duplicate-key test, matched by PostgreSQL's code or SQLite's
 * words. DescribeScriptFailure turns a remaining failure into French: the statement's first line
 * and a reason picked from the code or the message.
 */
#include "core/DatabaseUpgrade.h"

#include "core/DataModule.h"
#include "core/DatabaseCreator.h"

#include <QRegularExpression>

namespace {
bool isDuplicateKeyFailure(const ScriptFailure& failure)
{
    // PostgreSQL: unique_violation; SQLite says it in words.
    return failure.code == QLatin1String("23505")
        || failure.message.startsWith(QLatin1String("UNIQUE constraint failed"));
}

// The name a message quotes after its prefix: "no such table: X" (SQLite),
// relation "x" does not exist (PostgreSQL).
QString quotedName(const QString& message)
{
    // A double-quoted name wins and is upper-cased, so 'relation "notes" does not exist' gives
    // NOTES. Otherwise the text after the last colon is taken, so "no such table: NOTES" gives
    // NOTES. A message with neither gives an empty name.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch match = quoted.match(message);
    if (match.hasMatch())
        return match.captured(1).toUpper();
    const qsizetype colon = message.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : message.mid(colon + 1).trimmed();
}

QString firstLine(const QString& statement)
{
    const QString line = statement.section(QLatin1Char('\n'), 0, 0).simplified();
    // 117 characters plus "..." keep the text at 120 at most.
    return line.size() > 120 ? line.left(117) + QStringLiteral("...") : line;
}
}  // namespace

QList<ScriptFailure> UpgradeDatabase(TDataModule1& dataModule)
{
    QList<ScriptFailure> failures
        = dataModule.RunScript(DatabaseCreator::ScriptLines(QStringLiteral(":/sql/upgrade.sql")));
    if (dataModule.Backend() == DatabaseBackend::PostgreSQL)
        failures += dataModule.RunScript(
            DatabaseCreator::ScriptLines(QStringLiteral(":/sql/upgrade_postgresql.sql")));
    // Filtered once both scripts have run, so the PostgreSQL-only failures are sorted by the same
    // rule.
    failures.removeIf(IsExpectedUpgradeFailure);
    return failures;
}

bool IsExpectedUpgradeFailure(const ScriptFailure& failure)
{
    return IsAlreadyExistsFailure(failure) || isDuplicateKeyFailure(failure);
}

QString DescribeScriptFailure(const ScriptFailure& failure)
{
    const QString& m = failure.message;
    QString reason;
    // The tests run in this order and the first match wins, checking the code on PostgreSQL and
    // the words on SQLite. Any code of class 23 counts as a constraint. A failure without a code
    // shows "?".
    if (failure.code == QLatin1String("42P01") || m.startsWith(QLatin1String("no such table")))
        reason = QStringLiteral("la table %1 n'existe pas").arg(quotedName(m));
    else if (failure.code == QLatin1String("42703") || m.startsWith(QLatin1String("no such column")))
        reason = QStringLiteral("la colonne %1 n'existe pas").arg(quotedName(m));
    else if (failure.code.startsWith(QLatin1String("23")) || m.contains(QLatin1String("constraint failed")))
        reason = QStringLiteral("une contrainte de la base de données refuse les données");
    else if (failure.code == QLatin1String("42601") || m.contains(QLatin1String("syntax error")))
        reason = QStringLiteral("la base de données ne comprend pas l'instruction");
    else
        reason = QStringLiteral("refusée par la base de données (code %1)")
                     .arg(failure.code.isEmpty() ? QStringLiteral("?") : failure.code);
    return QStringLiteral("%1 : %2").arg(firstLine(failure.statement), reason);
}
