#include "enrolment/InscriptionDocuments.h"

#include "core/Dialogs.h"
#include "documents/FrmApercu.h"
#include "documents/LetterTemplate.h"
#include "model/Documents.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

void PreviewInscriptionDocuments(const QList<const TDocument*>& documents, TEleve* eleve, QWidget* owner)
{
    if (!eleve)
        return;
    TLetterDocument combined;
    QTextCursor end(&combined);
    TLetterMargins marges;
    bool first = true;
    for (const TDocument* document : documents) {
        const TLetterTemplate letter = TLetterTemplate::FromDocument(*document);
        TLetterDocument part;
        try {
            if (!LoadLetterTemplate(letter.Content, part)) {
                ShowInformation(NotALetterTemplateMessage(letter.Nom));
                continue;
            }
        } catch (const ELetterBeyondBounds& beyond) {
            ShowInformation(QStringLiteral("Le modèle de lettre « %1 » %2 : il ne peut pas être imprimé.")
                                .arg(letter.Nom, beyond.Why()));
            continue;
        }
        if (first) {
            marges = letter.Marges;
        } else {
            QTextBlockFormat pageBreak;
            pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            end.movePosition(QTextCursor::End);
            end.insertBlock(pageBreak);
        }
        end.movePosition(QTextCursor::End);
        end.insertFragment(QTextDocumentFragment(&part));
        first = false;
    }
    if (first)
        return;
    TFrmApercu apercu(owner);
    if (apercu.PreviewMerge(TLetterTemplate{combined.toHtml().toUtf8(), marges, QString()}, {eleve}))
        apercu.ShowModal();
}
