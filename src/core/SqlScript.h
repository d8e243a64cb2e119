#pragma once

#include <QString>
#include <QStringList>

// Splits a script into its statements: ";" ends a statement, a line holding
// only "GO" ends the batch (and the statement under way), "/*" opens a
// comment that the first following "*/" closes (comments do not nest), "--"
// comments out the rest of a line. Semicolons and comment marks inside
// quoted literals are text. Blank statements are dropped.
QStringList SplitSqlScript(const QStringList& lines);

// One statement of a script that the database refused.
struct ScriptFailure {
    QString statement;
    QString message;
    QString code;  // the database's own error code (SQLSTATE on PostgreSQL)
};

// Whether a failure only says that what the statement creates is there
// already (a table, an index, a column): the normal answer of an upgrade
// script run on a database that has it.
bool IsAlreadyExistsFailure(const ScriptFailure& failure);
