#pragma once

#include "core/ConnectionTarget.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// A condition "column is one of these ids" bound as one value, however many
// ids: a list of a school's pupils would otherwise be hundreds of
// placeholders, which SQLite parses in a time that grows with their square
// (the Qt driver names each one).
//
// IdListCondition gives the SQL of the condition for the backend, with one
// placeholder; IdListValue the value to bind to it. The ids are integers.
QString IdListCondition(DatabaseBackend backend, const QString& column);
QVariant IdListValue(DatabaseBackend backend, const QVariantList& ids);
