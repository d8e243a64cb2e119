#pragma once

#include <QString>

// Passwords of users and teachers are stored as salted hashes of the
// password with a-z upper-cased, so that the login still ignores case.
// A stored value that is not a hash comes from an older database, where
// passwords were kept in clear: it is compared in clear, and the caller
// replaces it by its hash after a successful login.

// The hash to store for a password.
QString HashPassword(const QString& password);

// Whether a stored value is one of our hashes.
bool IsPasswordHash(const QString& stored);

// Whether the typed password matches the stored value (hash or older clear
// text). A blank stored value or an empty typed password never matches.
bool VerifyPassword(const QString& stored, const QString& typed);
