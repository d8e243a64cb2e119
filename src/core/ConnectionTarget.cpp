/*
 * Turns the "Serveur" setting into an SQLite or PostgreSQL target, shows it, and tells whether its
 * host is this workstation. It also builds the libpq options for timeout and SSL. The ordered list
 * of SSL modes serves two purposes: it validates the mode, and it decides whether encryption is
 * required and so whether a driver failure gets the SSL message.
 */
#include "core/ConnectionTarget.h"

#include "core/Exceptions.h"

#include <QStringList>

namespace {
// libpq's SSL modes, from the most lenient.
const QStringList kSslModes = {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
    QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Case and surrounding blanks are dropped, so " REQUIRE " becomes "require"; a blank setting means
// "prefer", the field's default.
QString normalisedSslMode(const QString& mode)
{
    const QString trimmed = mode.trimmed().toLower();
    return trimmed.isEmpty() ? QStringLiteral("prefer") : trimmed;
}

// A value of libpq's conninfo, quoted. The driver turns every ";" of its
// options into a blank, so a value holding one cannot be passed.
QString conninfoValue(const QString& value)
{
    // Backslashes are doubled before quotes are escaped; otherwise the backslash added before each
    // quote would be doubled too. For example, a'b becomes 'a\'b'.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("'%1'").arg(escaped);
}
}  // namespace

QString ConnectionTarget::displayName() const
{
    if (backend == DatabaseBackend::SQLite)
        return sqlitePath;
    // An IPv6 host holds colons, so brackets keep the port apart: "::1" with port 5433 shows as
    // "[::1]:5433".
    if (host.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(host).arg(port);
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

bool ConnectionTarget::isLocalServer() const
{
    if (backend == DatabaseBackend::SQLite)
        return true;
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return true;  // a local socket
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Loopback addresses: 127.0.0.0/8 and ::1.
    if (host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int byte = part.toInt(&ok);
        if (!ok || byte < 0 || byte > 255)
            return false;
    }
    return true;
}

QString ConnectionTarget::postgresConnectOptions() const
{
    const QString mode = normalisedSslMode(sslMode);
    if (!kSslModes.contains(mode))
        throw EConnectionFailed(QStringLiteral("Le mode SSL « %1 » des réglages n'existe pas ; les modes "
                                               "possibles sont : %2.")
                                    .arg(sslMode.trimmed(), kSslModes.join(QStringLiteral(", "))));
    // The driver splits its options at ";", which is why a semicolon in the certificate path is
    // refused instead of quoted.
    QStringList options = {QStringLiteral("connect_timeout=10"), QStringLiteral("sslmode=") + mode};
    if (!sslRootCert.trimmed().isEmpty()) {
        if (sslRootCert.contains(QLatin1Char(';')))
            throw EConnectionFailed(
                QStringLiteral("Le chemin du certificat racine « %1 » ne peut pas contenir de point-virgule.")
                    .arg(sslRootCert));
        options.append(QStringLiteral("sslrootcert=") + conninfoValue(sslRootCert.trimmed()));
    }
    return options.join(QLatin1Char(';'));
}

bool ConnectionTarget::requiresSsl() const
{
    // This relies on the list order: "require", "verify-ca" and "verify-full" sit at index 3 or
    // above, and a mode not in the list gives -1 and counts as not required.
    return kSslModes.indexOf(normalisedSslMode(sslMode)) >= kSslModes.indexOf(QStringLiteral("require"));
}

QString ConnectionTarget::sslFailureMessage(const QString& driverText) const
{
    if (!requiresSsl())
        return {};
    // Both the settings and the driver's wording must point at SSL; otherwise the empty text
    // leaves the caller to its usual refusal.
    if (!driverText.contains(QLatin1String("SSL"), Qt::CaseInsensitive)
        && !driverText.contains(QLatin1String("certificat"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("La connexion chiffrée au serveur « %1 » que demandent les réglages (mode SSL "
                          "« %2 ») n'a pas pu être établie : le serveur n'accepte pas le chiffrement, ou "
                          "son certificat n'est pas reconnu.\n%3")
        .arg(displayName(), normalisedSslMode(sslMode), driverText);
}

ConnectionTarget TargetForServerName(const QString& serverName, const QString& embeddedPath)
{
    ConnectionTarget target;
    const QString name = serverName.trimmed();
    // A blank name is the only case that marks the target as the embedded file.
    if (name.isEmpty()) {
        target.sqlitePath = embeddedPath;
        target.embedded = true;
        return target;
    }
    // A name such as "data/ORVO.sqlite" or "Ecole.SQLITE" names an SQLite file that is not the
    // embedded one.
    if (name.contains(QLatin1Char('/')) || name.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) {
        target.sqlitePath = name;
        return target;
    }

    target.backend = DatabaseBackend::PostgreSQL;
    target.host = name;
    // "[::1]:5433", "[::1]", "host:5433", "host"; a bare IPv6 address has no port.
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close > 0) {
            target.host = name.mid(1, close - 1);
            const QString rest = name.mid(close + 1);
            bool ok = false;
            const int port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1).toInt(&ok) : 0;
            if (ok && port > 0 && port < 65536)
                target.port = port;
        }
    } else if (name.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = name.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            target.host = name.left(colon);
            target.port = port;
        }
    }
    return target;
}
