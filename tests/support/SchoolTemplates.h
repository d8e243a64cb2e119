#pragma once

#include <QString>

class TDataModule1;

// Ready-made school databases: the tables with the upgrade's seeds, in one
// language, built once and copied for each test that needs one. Building
// one runs a few hundred statements; copying it is a file copy on SQLite and
// a CREATE DATABASE ... TEMPLATE on PostgreSQL.
//
// The SQLite files are kept in ORVO_TEST_TEMPLATE_DIR, which the test
// command sets for the whole run, else in a folder of the test process. The
// PostgreSQL templates live on the test cluster, which the test command
// throws away at the end of the run. Both are named after the language and
// the scripts' contents, so a changed script never meets an old template.
namespace SchoolTemplates {

// Runs the school scripts on the data module's database, as a new school
// gets them: the core tables, the language in PARAMETRE 16, the upgrade.
// Throws std::runtime_error with the first failure that is not an object
// already there.
void Build(TDataModule1& dataModule, const QString& langue);

// The path of the SQLite template of that language; built on first use.
QString SqliteFile(const QString& langue);
// The name of the PostgreSQL template database of that language on the test
// cluster; built on first use.
QString PostgresDatabase(const QString& langue);

}  // namespace SchoolTemplates
