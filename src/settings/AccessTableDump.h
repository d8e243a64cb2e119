#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// The reading side of the Access import, run in a child process of its own
// ("orvo --read-access <file> <table>..."): libmdb trusts the file's
// structures, and a damaged file may crash the process that reads it.
//
// It writes the tables' columns and rows to `out` as lines of UTF-8 fields
// separated by tabs (escaped "\\", "\t", "\n", "\r"; NULL is empty):
//   "T" name rowCount, "C" column..., "R" value... per row, "E" after each
//   table, "OK" at the end; "X" message instead when the file is refused.
// Dates read "dd/mm/yyyy", numbers in the C locale. A file that is not whole
// pages, a table that holds fewer rows than its definition counts, or a row
// whose bytes are not laid out as its table's rows (a damaged row offset) is
// refused. Answers the exit code (0 when every table was written).
int DumpAccessTables(const QString& file, const QStringList& tables, std::FILE* out);

// The address space the reading process may take.
constexpr long long AccessReaderMemoryLimit = 1024LL * 1024 * 1024;
