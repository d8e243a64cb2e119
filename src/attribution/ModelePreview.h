#pragma once

#include "report/PageModel.h"

#include <QByteArray>
#include <QString>

// A report-card template as the attribution wizard previews it: prepared
// with one empty record, every name it prints empty. Raises the engine's
// error (ETemplateError, EReportError) for a template it refuses.
report::Document PrepareModelePreview(const QByteArray& layout, const QString& title);

// Reads a template file for a model: its bytes, or the engine's refusal
// (the file cannot be read, exceeds the engine's limit, or is no template)
// as `refusal`, the bytes then empty.
QByteArray ReadModeleTemplateFile(const QString& path, QString& refusal);
