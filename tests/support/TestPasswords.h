#pragma once

#include "core/PasswordHash.h"

#include <QHash>
#include <QString>

// Hashing is slow on purpose: each password of the tests is hashed once per
// test process.
inline const QString& HashOnce(const QString& password)
{
    static QHash<QString, QString> hashes;
    auto found = hashes.find(password);
    if (found == hashes.end())
        found = hashes.insert(password, HashPassword(password));
    return *found;
}
