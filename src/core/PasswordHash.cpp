/*
 * Hashes and checks passwords with libsodium's password hashing, with both paths feeding it the
 * same upper-cased UTF-8 bytes. Stored values that are not hashes are compared in clear.
 */
#include "core/PasswordHash.h"

#include "core/Exceptions.h"
#include "core/TextCase.h"

#include <sodium.h>

namespace {
void ensureSodium()
{
    // The static runs sodium_init once, and a failure is kept, so every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EOrvoError(QStringLiteral("La bibliothèque de chiffrement ne peut pas être initialisée."));
}

QByteArray normalised(const QString& password)
{
    return UpperAZ(password).toUtf8();
}
}  // namespace

QString HashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray secret = normalised(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), static_cast<unsigned long long>(secret.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw EOrvoError(QStringLiteral("Mémoire insuffisante pour protéger le mot de passe."));
    // libsodium leaves a NUL-terminated ASCII string in the buffer, and fromLatin1 reads it up to
    // that end.
    return QString::fromLatin1(hash);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool VerifyPassword(const QString& stored, const QString& typed)
{
    if (stored.trimmed().isEmpty() || typed.isEmpty())
        return false;
    // Clear-text values are compared after the same upper-casing, so for them too the login
    // ignores the case of a-z.
    if (!IsPasswordHash(stored))
        return UpperAZ(stored) == UpperAZ(typed);
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray secret = normalised(typed);
    return crypto_pwhash_str_verify(
               hash.constData(), secret.constData(), static_cast<unsigned long long>(secret.size()))
        == 0;
}
