#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path` whole or not at all: into a temporary file
// beside it, renamed over the former file only once every byte is written.
// On failure answers false with the system's reason in `reason` (a full
// disk, a size limit, a folder that refuses writing) and leaves the former
// file as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason);
