/*
 * Supplies the fixed captions, sentence lists, colours and confirmation questions of the
 * deliberation page, choosing the German variants when IsGermanLanguage holds for the school's
 * language and the French ones otherwise. Each function builds its list afresh on every call, so
 * callers may keep or alter what they get. The teaching forms are stored as a bit set in a text:
 * FormesFromText reads it back and FormesText turns it into names, both bounded by the four forms.
 */
#include "reportcards/DeliberationTexts.h"

#include "core/LanguageGlobals.h"
#include "model/CertificatResult.h"
#include "model/Diplomes.h"
#include "widgets/WindowsColor.h"

namespace {
// Number of entries in FormesEnseignement; FormesFromText keeps only this many low bits.
constexpr int FormeCount = 4;
}

QString SessionCaption(int session)
{
    // Any session other than 2, including 0 or 1, counts as the first.
    return session == 2 ? QStringLiteral("2e Session") : QStringLiteral("1re Session");
}

QString DecisionTitle(int session)
{
    return QStringLiteral("Décision de délibération (") + SessionCaption(session) + QLatin1Char(')');
}

TDecisionCaptions DecisionCaptions(const QString& langue)
{
    // German schools get model letters; every other language gets the AO abbreviations. The
    // postponed caption is the same in both.
    if (IsGermanLanguage(langue))
        return {QStringLiteral("Modèle A"), QStringLiteral("Modèle B"), QStringLiteral("Modèle C"),
            QStringLiteral("Ajourné")};
    return {QStringLiteral("AOA"), QStringLiteral("AOB"), QStringLiteral("AOC"), QStringLiteral("Ajourné")};
}

QStringList ModelesA()
{
    // The list does not depend on the language; the page decides when to offer it.
    return {
        QStringLiteral("beendet das Jahr mit Erfolg und wird ins nächsthöhere Studienjahr versetzt."),
        QStringLiteral("beendet das Jahr mit Erfolg und erhält das Grundschulabschlusszeugnis."),
        QStringLiteral("beendet das Jahr mit Erfolg und erhält das Studienzeugnis des zweiten Jahres des "
                       "berufsbildenden Unterrichts."),
        QStringLiteral("beendet das Jahr mit Erfolg und erhält das Studienzeugnis des sechsten Jahres des "
                       "berufsbildenden Unterrichts."),
        QStringLiteral("beendet das Jahr mit Erfolg und erhält das Abschlusszeugnis der Oberstufe des "
                       "Sekundarunterrichts."),
    };
}

QStringList CouncilComments(const QString& langue, int code)
{
    // French schools get no suggestions for any decision code.
    if (!IsGermanLanguage(langue))
        return {};
    // Only codes 1, 2 and 4 have suggestions; any other code, including 3, gets an empty list.
    switch (code) {
    case 1:
        return {
            QStringLiteral("Sie/er darf in das zweite Jahr des berufsbildenden Unterrichts steigen."),
            QStringLiteral("Sie/er sollte in das erste Jahr des allgemeinbildenden Unterrichts wechseln."),
            QStringLiteral("Sie/er darf in das dritte Jahr des berufsbildenden Unterrichts steigen."),
            QStringLiteral("Sie/er sollte in das zweite Jahr des allgemeinbildenden Unterrichts wechseln."),
            QStringLiteral("Sie/er erhält den Befähigungsnachweis."),
        };
    case 2:
        return {QStringLiteral("Ist nicht zu Nachprüfungen zugelassen.")};
    case 4:
        return {
            QStringLiteral("Die Schülerin/der Schüler darf trotz der Orientierungsbescheinigung C in das 2. "
                           "Jahr des berufsbildenden Unterrichts wechseln (KE vom 29.06.1984, Art. 10)"),
            QStringLiteral("Die Schülerin/der Schüler darf trotz der Orientierungsbescheinigung C in das 3. "
                           "Jahr des berufsbildenden Unterrichts wechseln, sofern der Zulassungsrat ein "
                           "positives Gutachten erstellt (KE vom 29.06.1984, Art. 11)"),
        };
    default:
        return {};
    }
}

QStringList FormesEnseignement()
{
    return {QStringLiteral("allgemeinbildender Unterricht"), QStringLiteral("technischer Unterricht"),
        QStringLiteral("allgemeinbildender und technischer Unterricht"),
        QStringLiteral("berufsbildender Unterricht")};
}

int FormesFromText(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are ignored; a text that is not a whole number gives false in ok.
    const int bits = text.trimmed().toInt(&ok);
    // Negative numbers and unreadable text both mean no form, so an empty stored text reads as 0.
    if (!ok || bits < 0)
        return 0;
    // Example: "20" is binary 10100; masked with 15 it gives 4, the third form alone; "5" stays 5,
    // the first and third forms.
    return bits & ((1 << FormeCount) - 1);
}

QString FormesText(int bits)
{
    const QStringList formes = FormesEnseignement();
    QStringList checked;
    // Bit i selects the i-th name, so the output keeps the list's order whatever order the bits
    // were set in.
    for (int i = 0; i < formes.size(); ++i) {
        if (bits & (1 << i))
            checked.append(formes[i]);
    }
    // Example: bits 5 give the first and third names joined by ", "; bits 0 give "/".
    return checked.isEmpty() ? QStringLiteral("/") : checked.join(QStringLiteral(", "));
}

QStringList RestrictionSections()
{
    return {QStringLiteral("Übergang"), QStringLiteral("Befähigung"),
        QStringLiteral("Übergang und Befähigung"), QStringLiteral("/")};
}

QColor FirstDegreeColor(int code)
{
    // Codes share colours in groups; 0 is white, and a code outside 0-11 gives an invalid QColor,
    // leaving the caller to treat it as no colour.
    switch (code) {
    case 0:
        return QColor(0xFF, 0xFF, 0xFF);
    case 1:
    case 5:
    case 8:
    case 9:
    case 11:
        return QColor(0x00, 0x80, 0x00);
    case 2:
    case 6:
    case 7:
    case 10:
        return QColor(0xFF, 0x80, 0x00);
    case 3:
        return QColor(0x80, 0x80, 0x80);
    case 4:
        return QColor(0xFF, 0x00, 0x00);
    default:
        return QColor();
    }
}

QStringList Motivations(int session)
{
    // The second session has its own two sentences; every other session value gets the
    // first-session list.
    if (session == 2)
        return {
            QStringLiteral(
                " Considérant que l’évolution très négative des résultats de l’élève en cours "
                "d’année se confirme, lors de la seconde session, par un accroissement des lacunes "
                "et des échecs"),
            QStringLiteral(" Considérant que les lacunes marquées en juin en n’ont  pas été comblées en "
                           "septembre."),
        };
    return {
        QStringLiteral("Considérant la faiblesse générale des résultats."),
        QStringLiteral("Considérant que les résultats obtenus par l'élève en juin ne permettent déjà pas "
                       "d'envisager la poursuite des études dans l'année supérieure avec des chances  de "
                       "réussite."),
        QStringLiteral("Considérant les lacunes graves relevées tout au long de l'année."),
        QStringLiteral("Considérant le nombre important d'échecs enregistrés par l'élève, certains d'entre "
                       "eux pendant tout le degré."),
        QStringLiteral("Considérant les compétences non acquises."),
        QStringLiteral(
            "Considérant les lacunes importantes dans plusieurs branches de la formation commune."),
        QStringLiteral("Considérant la faiblesse générale des résultats des EAC"),
        QStringLiteral("Considérant les compétences non acquises dans l'option de base groupée."),
    };
}

std::array<TCertificatButton, 3> CertificatButtons(const QString& langue)
{
    // The German captions come from the A/C/D/E result table, the others from the success table;
    // both are indexed by the result code.
    const auto& captions = IsGermanLanguage(langue) ? ResultatsModeleACDE : ResultatsReussite;
    std::array<TCertificatButton, 3> buttons;
    int k = 0;
    // The result codes serve directly as indices into the caption and colour tables, so both must
    // have entries at 1, 3 and 4.
    for (const int result : {1, 3, 4}) {
        const auto index = static_cast<std::size_t>(result);
        // k runs 0 to 2, filling the three buttons in the order 1, 3, 4.
        buttons[static_cast<std::size_t>(k++)]
            = {result, captions.at(index).toString(), WindowsColor(CouleursDecision.at(index))};
    }
    return buttons;
}

bool HasCertificatRow(int typeCertificat)
{
    // Only certificate types 4, 5 and 6 get a row; any other value, negatives included, gets none.
    return typeCertificat >= 4 && typeCertificat <= 6;
}

namespace DeliberationMessage {

QString SansDecision1()
{
    return QStringLiteral("Cet élève n'a pas reçu de décision en 1re session. Confirmez-vous une décision de "
                          "2e session ?");
}

QString NonAjourne1()
{
    return QStringLiteral("Cet élève n'a pas été ajourné en 1re session. Confirmez-vous une décision de 2e "
                          "session ?");
}

QString Changement()
{
    return QStringLiteral("Confirmez-vous le changement de décision ?");
}

QString Suppression()
{
    return QStringLiteral("Confirmez-vous la suppression définitive de ce résultat ?");
}

QString SansInscription()
{
    // Delegates to the shared text so the deliberation shows the same wording as elsewhere.
    return SansInscriptionText();
}

QString MotivationTropLongue()
{
    return QStringLiteral("Cette motivation n'a pas été ajoutée : le commentaire du titulaire dépasserait la "
                          "longueur permise.");
}

}  // namespace DeliberationMessage
