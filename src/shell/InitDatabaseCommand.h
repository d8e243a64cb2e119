#pragma once

#include <QString>

class QTextStream;
class TDataModule1;

// "orvo --init-database": creates a new school database at the configured
// location. The administrator's password is the first line of `input`.
// Answers the program's exit code; messages go to `errors`: on success the
// location and the code to log in with, on failure the reason (nothing is
// left half-created).
int RunInitDatabase(TDataModule1& dataModule, const QString& langue, QTextStream& input, QTextStream& errors);
