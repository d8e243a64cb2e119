#include "documents/LetterTemplate.h"

#include "documents/EmbeddedImages.h"
#include "model/Documents.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// QTextDocument::toHtml() writes this in the head of every document it
// saves; content without it was not written by the template editor.
constexpr char RichTextMarker[] = "<meta name=\"qrichtext\" content=\"1\" />";

}  // namespace

TLetterTemplate TLetterTemplate::FromDocument(const TDocument& document)
{
    TLetterTemplate letter;
    letter.Content = document.GetContent();
    letter.Marges = {document.MargeHaut, document.MargeBas, document.MargeGauche, document.MargeDroite};
    letter.Nom = document.Nom;
    return letter;
}

TLetterDocument::TLetterDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QVariant TLetterDocument::loadResource(int type, const QUrl& name)
{
    // Templates are data: nothing they name is fetched, from the disk, the
    // program's resources or the network. Only the pictures the template
    // holds itself are shown.
    if (type == QTextDocument::ImageResource) {
        const QImage image = DecodeEmbeddedImage(name);
        if (!image.isNull())
            return image;
    }
    return {};
}

bool IsLetterTemplate(const QByteArray& content)
{
    const qsizetype head = content.indexOf("</head>");
    if (head < 0 || !content.left(head).contains(RichTextMarker))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(content);
    return !utf8.hasError();
}

QString NotALetterTemplateMessage()
{
    return QStringLiteral("Ce document n'est pas un modèle de lettre : il ne peut pas être imprimé.");
}

bool LoadLetterTemplate(const QByteArray& content, TLetterDocument& document)
{
    document.clear();
    if (!IsLetterTemplate(content))
        return false;
    document.setHtml(QString::fromUtf8(content));
    return true;
}
