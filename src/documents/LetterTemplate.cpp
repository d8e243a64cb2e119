#include "documents/LetterTemplate.h"

#include "documents/EmbeddedImages.h"
#include "documents/LetterBounds.h"
#include "documents/LetterLayout.h"
#include "model/Documents.h"

#include <QPageSize>
#include <QPixmap>
#include <QStringDecoder>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

namespace {

// QTextDocument::toHtml() writes this in the head of every document it
// saves; content without it was not written by the template editor.
constexpr char RichTextMarker[] = "<meta name=\"qrichtext\" content=\"1\" />";

// The editor's rich text never opens more elements in one another than
// a few dozen; the parser slows down with the depth of what it reads.
constexpr int MaxElementDepth = 100;

bool IsSpace(QChar c)
{
    // As the rich-text parser skips blanks inside a tag.
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
        || c == u'_' || c == u':' || c == u'.';
}

bool IsOneOf(const QString& name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the parser would put the element elsewhere than in the innermost
// one open, or add a table around it.
bool MovedByTheParser(const QString& name, const QStringList& open)
{
    const QString inner = open.isEmpty() ? QString() : open.last();
    if (IsOneOf(name, {u"td", u"th"}))
        return inner != u"tr";
    if (name == u"tr")
        return !IsOneOf(inner, {u"table", u"thead", u"tbody", u"tfoot"});
    if (IsOneOf(name, {u"thead", u"tbody", u"tfoot", u"caption"}))
        return inner != u"table";
    if (IsOneOf(name, {u"dd", u"dt"}))
        return inner != u"dl";
    if (name == u"body")
        return inner == u"head";
    if (name == u"li")
        return inner == u"li";
    if (name == u"p")
        return open.contains(QStringLiteral("p"));
    return false;
}

// The tables of rich text, counted on the raw text.
struct TRawTables {
    int nesting = 0;  // how deep they nest; -1 when the text is not ours
    int count = 0;
};

// The tables of the rich text, counted on the raw text by following its
// tags as the rich-text parser builds its tree from them; a nesting of -1
// when the text is not written as the template editor writes rich text. The parser repairs what the editor
// never writes (a cell outside a row, a row outside a table, a paragraph opened in a paragraph...) by adding
// tables or moving elements elsewhere in its tree: such text is refused, so that what is counted here is what
// the parser builds. Tags only the editor's forms: a name of letters and digits, attributes in double quotes,
// "/>" closing an empty element.
TRawTables ReadTables(QStringView text)
{
    const TRawTables notOurs{-1, 0};
    TRawTables read;
    QStringList open;  // the elements open, the innermost last
    int tables = 0;    // how many of them are tables
    const qsizetype length = text.size();
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < length && IsSpace(text[at]))
            ++at;
    };
    // A name, lower case; empty when none. What follows must end it as the
    // parser ends a word.
    const auto readName = [&](QString& name) {
        const qsizetype from = at;
        while (at < length && IsNameChar(text[at]))
            ++at;
        name = text.sliced(from, at - from).toString().toLower();
        return !name.isEmpty()
            && (at >= length || IsSpace(text[at]) || text[at] == u'>' || text[at] == u'='
                || (text[at] == u'/' && at + 1 < length && text[at + 1] == u'>'));
    };
    QString name;
    while (at < length) {
        // Text: an entity never holds a "<".
        if (text[at++] != u'<')
            continue;
        skipSpace();
        if (at < length && text[at] == u'!') {
            // A comment or a declaration, passed over.
            ++at;
            if (at + 1 < length && text[at] == u'-' && text[at + 1] == u'-') {
                const qsizetype end = text.indexOf(u"-->", at + 2);
                at = end >= 0 ? end + 3 : length;
            } else {
                while (at < length && text[at++] != u'>') { }
            }
            continue;
        }
        if (at < length && text[at] == u'/') {
            // A closing tag closes the innermost element of its name and
            // those inside it; without one it closes nothing.
            ++at;
            if (!readName(name))
                return notOurs;
            skipSpace();
            if (at >= length || text[at] != u'>')
                return notOurs;
            ++at;
            const qsizetype closed = open.lastIndexOf(name);
            if (closed >= 0) {
                tables -= int(std::count(open.cbegin() + closed, open.cend(), QStringLiteral("table")));
                open.resize(closed);
            }
            continue;
        }
        if (!readName(name))
            return notOurs;
        while (true) {
            skipSpace();
            if (at >= length)
                return notOurs;
            if (text[at] == u'>' || text[at] == u'/')
                break;
            QString attribute;
            if (!readName(attribute))
                return notOurs;
            skipSpace();
            if (at < length && text[at] == u'=') {
                ++at;
                skipSpace();
                if (at >= length || text[at] != u'"')
                    return notOurs;
                const qsizetype end = text.indexOf(u'"', at + 1);
                if (end < 0)
                    return notOurs;
                at = end + 1;
            }
        }
        const bool empty = text[at] == u'/';
        if (empty && (at + 1 >= length || text[at + 1] != u'>'))
            return notOurs;
        at += empty ? 2 : 1;

        if (MovedByTheParser(name, open))
            return notOurs;
        if (name == u"table") {
            read.nesting = std::max(read.nesting, tables + 1);
            ++read.count;
            // Refused already: what follows cannot change that.
            if (read.nesting > MaxLetterNesting || read.count > MaxLetterTables)
                return read;
        }
        if (empty || IsOneOf(name, {u"img", u"hr", u"br", u"meta"}))
            continue;
        open.append(name);
        if (name == u"table")
            ++tables;
        if (open.size() > MaxElementDepth)
            return notOurs;
    }
    return read;
}

// The content as rich text, with its tables; a nesting of -1 when it is
// not a letter template.
TRawTables ReadRaw(const QByteArray& content, QString& text)
{
    const qsizetype head = content.indexOf("</head>");
    if (head < 0 || !content.left(head).contains(RichTextMarker))
        return {-1, 0};
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8(content);
    if (utf8.hasError())
        return {-1, 0};
    return ReadTables(text);
}

// Content beyond this cannot be within the bounds, whatever its pictures:
// refused before it is decoded.
constexpr qsizetype MaxStoredSize = MaxLetterSize + (MaxLetterPicturesSize + 2) / 3 * 4 + 64 * 1024;

// Parses rich text whose raw text is within the bounds and checks what it
// built; the document is left empty when it is beyond them.
void Parse(const QString& text, TLetterDocument& document, const QSizeF& page)
{
    document.setHtml(text);
    const QString beyond = DocumentBeyondBounds(document);
    if (!beyond.isEmpty()) {
        document.clear();
        throw ELetterBeyondBounds(beyond);
    }
    FitLetterLayout(document, page);
}

}  // namespace

ELetterBeyondBounds::ELetterBeyondBounds(const QString& why)
    : EOrvoError(QStringLiteral("Ce modèle de lettre %1.").arg(why))
    , FWhy(why)
{
}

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
    // holds itself are shown, decoded once for the document.
    // Kept as one pixmap, so that a picture drawn on every letter of a
    // merge is converted once and written once into a PDF.
    if (type == QTextDocument::ImageResource) {
        const QImage image = DecodeEmbeddedImage(name);
        if (!image.isNull()) {
            const QPixmap picture = QPixmap::fromImage(image);
            addResource(type, name, picture);
            return picture;
        }
    }
    return {};
}

bool IsLetterTemplate(const QByteArray& content)
{
    QString text;
    return ReadRaw(content, text).nesting >= 0;
}

QString NotALetterTemplateMessage(const QString& nom)
{
    if (nom.isEmpty())
        return QStringLiteral("Ce document n'est pas un modèle de lettre : il ne peut pas être imprimé.");
    return QStringLiteral("Le document « %1 » n'est pas un modèle de lettre : il ne peut pas être imprimé.")
        .arg(nom);
}

QSizeF LetterPaper()
{
    return QPageSize(QPageSize::A4).size(QPageSize::Inch) * 96;
}

bool LoadLetterTemplate(const QByteArray& content, TLetterDocument& document, const QSizeF& page)
{
    document.clear();
    if (content.size() > MaxStoredSize)
        throw ELetterBeyondBounds(QStringLiteral("contient plus de %1 Ko de texte ou plus de %2 Mo d'images")
                                      .arg(MaxLetterSize / 1024)
                                      .arg(MaxLetterPicturesSize / (1024 * 1024)));
    QString text;
    const TRawTables tables = ReadRaw(content, text);
    if (tables.nesting < 0)
        return false;
    if (tables.nesting > MaxLetterNesting)
        throw ELetterBeyondBounds(
            QStringLiteral("contient des tableaux imbriqués sur plus de %1 niveaux").arg(MaxLetterNesting));
    if (tables.count > MaxLetterTables)
        throw ELetterBeyondBounds(QStringLiteral("contient plus de %1 tableaux").arg(MaxLetterTables));
    if (const QString beyond = RawTextBeyondBounds(text); !beyond.isEmpty())
        throw ELetterBeyondBounds(beyond);
    Parse(text, document, page);
    return true;
}

bool CheckLetterTemplate(const QByteArray& content)
{
    TLetterDocument scratch;
    scratch.setUndoRedoEnabled(false);
    return LoadLetterTemplate(content, scratch);
}

void LoadForeignRichText(const QString& html, TLetterDocument& document, const QSizeF& page)
{
    document.clear();
    if (const QString beyond = RawTextBeyondBounds(html); !beyond.isEmpty())
        throw ELetterBeyondBounds(beyond);
    Parse(html, document, page);
}
