#pragma once

#include "core/SqlScript.h"

#include <QList>
#include <QString>

class TDataModule1;

// The upgrade of the technical page: the upgrade script the program carries,
// then on PostgreSQL the statements that only it runs, each statement on its
// own, a failing one passed over. Answers the failures that matter: those
// that do not merely find the upgrade's work done already (what it creates
// exists, a guarded seed's key is taken). Nothing read into memory is
// reloaded: the new values apply from the next start.
QList<ScriptFailure> UpgradeDatabase(TDataModule1& dataModule);

// A failure the upgrade expects on a database that has its work done: what
// a statement creates exists already, or a seed row's key is taken (a
// school renamed a seeded row that the script guards by its label).
bool IsExpectedUpgradeFailure(const ScriptFailure& failure);

// The failure in French for the administrator: what the database refused,
// and the beginning of the statement.
QString DescribeScriptFailure(const ScriptFailure& failure);
