/*
 * Writes a letter template as one indented JSON object and reads such a file back.
 * WriteOrvoDocument stores the format name, the version, the name, the module index, the four
 * margins and the content decoded as UTF-8 text. ReadOrvoDocument checks in order: a database
 * backup signature, a JSON object carrying the format name, a whole version from 1 up to
 * OrvoDocumentVersion, every field present with its type, the module index, the margins fitting
 * the page, no negative margin and a letter template as content. The first failed check gives the
 * refusal message, and the caller's document is assigned only when every check passes.
 */
#include "documents/OrvoFile.h"

#include "core/Constants.h"
#include "documents/Marges.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

namespace {

// Written into each file and required on reading: any other "format" value is refused as not ours.
const QString FormatName = QStringLiteral("ORVO modèle de lettre");

// A margin as the file writes it, with the decimal comma: "-0,01".
QString MargeAsWritten(double cm)
{
    // The shortest digits that read back the same double, with a comma: -0.01 gives "-0,01", not a
    // rounded "-0,0".
    return QString::number(cm, 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
}

// Tested on the raw bytes before JSON parsing, so a backup gets its own message rather than "not
// ours".
bool IsDatabaseBackup(const QByteArray& bytes)
{
    // VACUUM INTO writes an SQLite database; pg_dump's custom format starts
    // with its own signature.
    return bytes.startsWith(QByteArrayLiteral("SQLite format 3"))
        || bytes.startsWith(QByteArrayLiteral("PGDMP"));
}

// A margin read back: a number that fits the page, else nothing.
bool ReadMarge(const QJsonObject& marges, const QString& key, double& value)
{
    const QJsonValue json = marges.value(key);
    // A missing key or a value that is not a number gives false and leaves `value` as it was.
    if (!json.isDouble() || !std::isfinite(json.toDouble()))
        return false;
    value = json.toDouble();
    return true;
}

}  // namespace

QString OrvoFileRefusedMessage(const QString& fileName, const QString& why)
{
    // Both placeholders are filled in one pass, so a "%2" inside the file name is not replaced by
    // `why`.
    return QStringLiteral("Le fichier « %1 » %2 : il ne peut pas être importé.").arg(fileName, why);
}

QByteArray WriteOrvoDocument(const TOrvoDocument& document)
{
    QJsonObject marges;
    marges.insert(QStringLiteral("haut"), document.Marges.Haut);
    marges.insert(QStringLiteral("bas"), document.Marges.Bas);
    marges.insert(QStringLiteral("gauche"), document.Marges.Gauche);
    marges.insert(QStringLiteral("droite"), document.Marges.Droite);
    QJsonObject root;
    root.insert(QStringLiteral("format"), FormatName);
    root.insert(QStringLiteral("version"), OrvoDocumentVersion);
    root.insert(QStringLiteral("nom"), document.Nom);
    root.insert(QStringLiteral("module"), document.Module);
    root.insert(QStringLiteral("marges"), marges);
    // The stored bytes become a JSON string; reading turns it back with toUtf8.
    root.insert(QStringLiteral("contenu"), QString::fromUtf8(document.Content));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString ReadOrvoDocument(const QByteArray& bytes, const QString& fileName, TOrvoDocument& document)
{
    const auto refused = [&fileName](const QString& why) { return OrvoFileRefusedMessage(fileName, why); };
    const QString notOurs = QStringLiteral("n'est pas un document ORVO, ou il est incomplet");
    if (IsDatabaseBackup(bytes))
        return refused(QStringLiteral("est une sauvegarde de la base de données, pas un document"));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()
        || json.object().value(QStringLiteral("format")).toString() != FormatName)
        return refused(notOurs);
    const QJsonObject root = json.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // The version must be a whole number from 1 up: 0, 1.5 or the string "1" are refused as not
    // ours; a larger one gets its own message below.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != std::floor(version.toDouble()))
        return refused(notOurs);
    if (version.toDouble() > OrvoDocumentVersion)
        return refused(QStringLiteral("a été exporté par une version plus récente d'ORVO"));

    TOrvoDocument read;
    const QJsonValue nom = root.value(QStringLiteral("nom"));
    const QJsonValue module = root.value(QStringLiteral("module"));
    const QJsonValue contenu = root.value(QStringLiteral("contenu"));
    // A missing "marges" gives an empty object, whose margins ReadMarge rejects.
    const QJsonObject marges = root.value(QStringLiteral("marges")).toObject();
    double haut = 0, bas = 0, gauche = 0, droite = 0;
    const bool complete = nom.isString() && module.isDouble() && contenu.isString()
        && ReadMarge(marges, QStringLiteral("haut"), haut) && ReadMarge(marges, QStringLiteral("bas"), bas)
        && ReadMarge(marges, QStringLiteral("gauche"), gauche)
        && ReadMarge(marges, QStringLiteral("droite"), droite);
    const double moduleIndex = module.toDouble();
    // The module must be a whole index into ModulesDocument: 1.5, -1 or its size are refused.
    if (!complete || moduleIndex < 0 || moduleIndex >= double(ModulesDocument.size())
        || moduleIndex != std::floor(moduleIndex))
        return refused(notOurs);
    read.Nom = nom.toString();
    read.Module = int(moduleIndex);
    read.Marges = {haut, bas, gauche, droite};
    read.Content = contenu.toString().toUtf8();
    // Checked before the sign, so margins off the page give that message even when one of them is
    // also negative.
    if (!MargesFitThePage(read.Marges))
        return refused(QStringLiteral("a des marges qui ne tiennent pas dans la page"));
    // A negative margin is not imported. The message gives it as the file
    // writes it, all its decimals: the margin edit's one decimal would show
    // -0.01 as "-0,0".
    for (const double marge : {haut, bas, gauche, droite}) {
        if (marge < 0)
            return refused(QStringLiteral("a une marge négative (%1 cm)").arg(MargeAsWritten(marge)));
    }
    if (!IsLetterTemplate(read.Content))
        return refused(QStringLiteral("ne contient pas un modèle de lettre"));
    // The only write to `document`: on any refusal the caller's document keeps its content.
    document = read;
    return {};
}
