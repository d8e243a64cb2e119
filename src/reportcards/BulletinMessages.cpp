/*
 * Builds the French texts of the report-card pages: grade refusals, the progress caption, the copy
 * confirmation, the comment-panel captions and the averages recap as Qt rich text. Each function
 * returns a new string and keeps no state; lines break with "\r\n".
 */
#include "reportcards/BulletinMessages.h"

#include "core/NumberFormat.h"

QString CoteIncorrecteMessage(bool hasSeuil, double maxCote)
{
    const QString text = QStringLiteral("La cote introduite est incorrecte.");
    if (hasSeuil)
        return text;
    // Example: maxCote 20 adds a second line ending with 20 as FormatGeneral writes it.
    return text + QStringLiteral("\r\nLa cote doit être comprise entre 0 et ") + FormatGeneral(maxCote);
}

QString ComportementIncorrectMessage(const QString& hint)
{
    return QStringLiteral("La cote introduite est incorrecte. Les valeurs possibles sont : \r\n\r\n") + hint;
}

QString CreationBulletinMessage()
{
    return QStringLiteral("Création du bulletin en cours...");
}

QString RecopierConfirmation()
{
    return QStringLiteral("Confirmez-vous le transfert des points des matières similaires à partir\r\n"
                          "du bulletin de l'ancienne grille vers le bulletin de la nouvelle grille ?\r\n"
                          "Les points ne seront transférés que pour les périodes ne comportant aucune cote");
}

QString CommunicationTitre(const QString& libelle)
{
    return QStringLiteral("Communications (") + libelle + QLatin1Char(')');
}

QString SyntheseTitre(const QString& libelle)
{
    // Reuses the period-less caption, so both captions read the same before the parentheses.
    return SyntheseTitre() + QStringLiteral(" (") + libelle + QLatin1Char(')');
}

QString SyntheseTitre()
{
    return QStringLiteral("Commentaire du titulaire ou du conseil de classe");
}

QString RecapHtml(const QList<TRecapLine>& lines)
{
    QString html = QStringLiteral("<p style=\"color:#000000\"><b><u>Récapitulatif des Moyennes:</u></b></p>"
                                  "<p style=\"-qt-paragraph-type:empty;\"><br /></p>");
    for (const TRecapLine& line : lines) {
        // A category at exactly 50 prints black; anything below prints red.
        const QString color = line.Pourcentage >= 50 ? QStringLiteral("#000000") : QStringLiteral("#ff0000");
        // Two decimals with a decimal comma, e.g. 49.5 gives "49,50" in red.
        const QString value
            = QString::number(line.Pourcentage, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        html += QStringLiteral("<p style=\"color:%1\"><b>&nbsp;&nbsp;&nbsp;%2 : %3 %</b></p>")
                    .arg(color, line.Libelle.toHtmlEscaped(), value);
    }
    return html;
}

QString ProfCoteIncorrecteMessage(const QString& detail)
{
    return QStringLiteral("La cote introduite est incorrecte.\r\n") + detail;
}
