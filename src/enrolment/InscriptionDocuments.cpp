/*
 * Merges each chosen document template with one pupil's values and joins the letters that merge
 * into one document, each after a page break, while gathering one sentence for each template left
 * out. Every template has its own merge; pictures from all of them are copied into the joined
 * document under names numbered by one counter, so letters that reuse a short picture name cannot
 * clash. The joined document takes its font and margins from the first template that merges.
 * PreviewInscriptionDocuments reports what was left out, then hands the joined letters to a modal
 * preview, which takes ownership.
 */
#include "enrolment/InscriptionDocuments.h"

#include "core/Dialogs.h"
#include "documents/FrmApercu.h"
#include "documents/LetterLayout.h"
#include "documents/MailMerge.h"
#include "documents/MergeFields.h"
#include "model/Documents.h"
#include "model/Eleve.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// Appends one template's letter to the joined ones, from a new page unless
// it is the first. A merged letter draws its pictures from resources of its
// own document under short names that every merge gives alike: they move
// to the joined document under names kept apart.
void appendLetter(TLetterDocument& joined, TLetterDocument& letter, bool first, int& pictures)
{
    // Old name to new name for this letter only: a picture that appears twice in it is copied once
    // and both images point at the same new name.
    QHash<QString, QString> renamed;
    RewritePictures(letter, [&](QTextImageFormat& image) {
        const QString name = image.name();
        // A data: name carries its picture inline, so it is left as it is.
        if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return false;
        // A name with no image resource in the letter is left as it is.
        const QVariant picture = letter.resource(QTextDocument::ImageResource, QUrl(name));
        if (!picture.isValid())
            return false;
        QString& joinedName = renamed[name];
        if (joinedName.isEmpty()) {
            // The counter runs across all letters: if the first letter moved two pictures, the
            // next new picture becomes number 3, even when its old name was the same as one in the
            // first letter.
            joinedName = QStringLiteral("orvo-joined-picture:%1").arg(++pictures);
            joined.addResource(QTextDocument::ImageResource, QUrl(joinedName), picture);
        }
        image.setName(joinedName);
        return true;
    });
    QTextCursor cursor(&joined);
    cursor.movePosition(QTextCursor::End);
    // The first letter goes into the empty document's own first block, so it gets no page break
    // and no extra paragraph in front of it.
    if (!first) {
        // In a paragraph formatted as the letter's first one.
        QTextBlockFormat first = letter.begin().blockFormat();
        // The letter's own page-break flags are kept and AlwaysBefore is added to them, so every
        // letter after the first starts on a new page.
        first.setPageBreakPolicy(first.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(first, letter.begin().charFormat());
    }
    // The letter's first block merges into the block that was just inserted, so its text starts on
    // the new page with that block's format.
    cursor.insertFragment(QTextDocumentFragment(&letter));
}

}  // namespace

TInscriptionLetters MergeInscriptionDocuments(const QList<const TDocument*>& documents, TEleve& eleve)
{
    TInscriptionLetters result;
    // The pupil's values are read once for all the templates.
    const TMergeFields fields(TMergeSource{TMergeMode::Plain, {&eleve}, 0, 0, {}});
    // One counter for the whole call, so picture names stay distinct among all the letters that
    // are joined.
    int pictures = 0;
    for (const TDocument* document : documents) {
        const TLetterTemplate letter = TLetterTemplate::FromDocument(*document);
        TLetterDocument merged;
        try {
            // A template can be left out in two ways: MergeAll returns false, or it throws
            // ELetterRefused. Either way one sentence is added to Refused and the next template is
            // tried. No other exception type is caught here.
            if (!MergeAll(letter, fields, merged)) {
                result.Refused.append(NotALetterTemplateMessage(letter.Nom));
                continue;
            }
        } catch (const ELetterRefused& refused) {
            result.Refused.append(refused.message());
            continue;
        }
        // The joined document is created only for the first template that merges, so Letters stays
        // null when every template is refused.
        const bool first = !result.Letters;
        if (first) {
            result.Letters = std::make_unique<TLetterDocument>();
            // Undo history is not needed for a document that is only built up and then previewed;
            // the zero margin and the font copied from the first merged letter make the page setup
            // match Marges, which is taken from that first template.
            result.Letters->setUndoRedoEnabled(false);
            result.Letters->setDocumentMargin(0);
            result.Letters->setDefaultFont(merged.defaultFont());
            result.Marges = letter.Marges;
        }
        appendLetter(*result.Letters, merged, first, pictures);
    }
    return result;
}

QString DocumentsNotPreparedMessage(const TEleve& eleve, const QString& why, bool partly)
{
    // With partly true the sentence says only some documents failed; for example it reads "L'élève
    // X est inscrit ; une partie de ses documents n'a pas pu être préparée : " followed by why.
    const QString what = partly ? QStringLiteral("une partie de ses documents n'a pas pu être préparée")
                                : QStringLiteral("ses documents n'ont pas pu être préparés");
    return QStringLiteral("L'élève %1 est inscrit ; %2 : %3").arg(eleve.NomPrenom().trimmed(), what, why);
}

void PreviewInscriptionDocuments(const QList<const TDocument*>& documents, TEleve* eleve, QWidget* owner)
{
    // Without a pupil nothing is merged and nothing is shown.
    if (!eleve)
        return;
    TInscriptionLetters letters = MergeInscriptionDocuments(documents, *eleve);
    if (!letters.Refused.isEmpty()) {
        ShowInformation(DocumentsNotPreparedMessage(
            *eleve, letters.Refused.join(QLatin1Char(' ')), letters.Letters != nullptr));
    }
    if (!letters.Letters)
        return;
    TFrmApercu apercu(owner);
    // Ownership of the joined document passes to the preview.
    apercu.PreviewLetters(std::move(letters.Letters), letters.Marges);
    apercu.ShowModal();
}
