/*
 * Shared helpers of the council documents: a move-only holder of report engines with its pupil
 * count, the loading of a shipped report template, the message for class documents asked without a
 * class, and the school-year text.
 */
#include "deliberation/DeliberationDocument.h"

#include "documents/Rapport.h"

#include <QFile>

// Defaulted here so that std::unique_ptr<TRapport> is destroyed where TRapport is a complete type.
TDeliberationDocument::TDeliberationDocument() = default;
TDeliberationDocument::~TDeliberationDocument() = default;
TDeliberationDocument::TDeliberationDocument(TDeliberationDocument&&) noexcept = default;
TDeliberationDocument& TDeliberationDocument::operator=(TDeliberationDocument&&) noexcept = default;

QByteArray DeliberationTemplate(const QString& name)
{
    // The template is read from the application's resources; a missing resource gives an empty
    // array.
    QFile file(QStringLiteral(":/reports/%1.xml").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ClassDocumentMessage()
{
    return QStringLiteral("Ce document s'imprime pour une classe : choisissez \u00AB La classe actuellement "
                          "sélectionnée \u00BB ou \u00AB Les classes suivantes \u00BB.");
}

QString AnneeScolaireCompacte(int annee)
{
    // Year N gives "N-(N+1)", the start year and the next one joined by a hyphen.
    return QStringLiteral("%1-%2").arg(annee).arg(annee + 1);
}
