#include "documents/MailMerge.h"

#include "documents/EmbeddedImages.h"
#include "documents/LetterLayout.h"
#include "documents/MergeFields.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct TFieldRange {
    int start = 0;
    int end = 0;
    QString name;
    QTextCharFormat format;
};

// The merge fields of the document in text order; the fragments of one
// anchor (its label may change format midway) make one field.
QList<TFieldRange> FieldRanges(const QTextDocument& document)
{
    QList<TFieldRange> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.anchorHref();
            if (!format.isAnchor() || !href.startsWith(MergeFieldScheme))
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!ranges.isEmpty() && ranges.last().end == start
                && ranges.last().format.anchorHref() == href) {
                ranges.last().end = end;
                continue;
            }
            ranges.append({start, end, href.mid(MergeFieldScheme.size()), format});
        }
    }
    return ranges;
}

// The format of a field's value: the field's font, without the anchor and
// the underline and colour that mark a link.
QTextCharFormat ValueFormat(QTextCharFormat format)
{
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::AnchorName);
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::FontUnderline);
    format.clearForeground();
    return format;
}

// Ends an edit block on every way out: a field value read from the
// database may throw, and the document must not stay inside the block.
class TEditBlock {
public:
    explicit TEditBlock(QTextCursor& cursor)
        : m_cursor(cursor)
    {
        m_cursor.beginEditBlock();
    }
    ~TEditBlock() { m_cursor.endEditBlock(); }
    TEditBlock(const TEditBlock&) = delete;
    TEditBlock& operator=(const TEditBlock&) = delete;

private:
    QTextCursor& m_cursor;
};

// Resolution of the sizes a template gives its pictures in (CSS pixels).
constexpr int TemplateDpi = 96;

QString TemplateCalled(const QString& nom)
{
    return nom.isEmpty() ? QStringLiteral("Ce modèle de lettre")
                         : QStringLiteral("Le modèle de lettre « %1 »").arg(nom);
}

// The pictures of a merged letter by short names, decoded once. A document
// looks a picture up by its name each time it draws it: a name holding the
// picture itself, megabytes long, would be copied and parsed on every page
// of every letter. Merged letters are printed, never stored, so their
// pictures may go by other names; a picture that cannot be decoded keeps its
// own and stays empty.
QHash<QString, QPixmap> ShortPictureNames(QTextDocument& document)
{
    QHash<QString, QString> renamed;  // its name -> the short one
    QHash<QString, QPixmap> pictures;
    RewritePictures(document, [&](QTextImageFormat& image) {
        const QString name = image.name();
        if (!name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return false;
        if (!renamed.contains(name)) {
            const QImage decoded = DecodeEmbeddedImage(QUrl(name));
            if (decoded.isNull())
                return false;
            const QString key = QStringLiteral("orvo-picture:%1").arg(renamed.size() + 1);
            renamed.insert(name, key);
            pictures.insert(key, QPixmap::fromImage(decoded));
        }
        image.setName(renamed.value(name));
        return true;
    });
    return pictures;
}

// Refuses a letter longer than the page limit, laid out on the page as it
// will be printed. A count that overflows (a page number beyond an int)
// is beyond the limit too.
void CheckPages(QTextDocument& letter, const QSizeF& page, const QString& nom)
{
    letter.setDocumentMargin(0);
    letter.setPageSize(page);
    const int pages = letter.pageCount();
    if (pages < 1 || pages > MaxLetterPages) {
        throw ELetterRefused(QStringLiteral("%1 donne une lettre de plus de %2 pages : l'impression est "
                                            "arrêtée, rien n'est imprimé.")
                                 .arg(TemplateCalled(nom))
                                 .arg(MaxLetterPages));
    }
}

}  // namespace

void MergeFieldsOf(QTextDocument& document, const std::function<QString(const QString& name)>& value)
{
    const QList<TFieldRange> ranges = FieldRanges(document);
    QTextCursor cursor(&document);
    const TEditBlock edit(cursor);
    // From the last field back, so that the positions of the others hold.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        cursor.setPosition(it->start);
        cursor.setPosition(it->end, QTextCursor::KeepAnchor);
        const QString text = value(it->name);
        if (text.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(text, ValueFormat(it->format));
    }
}

bool MergeAll(const TLetterTemplate& letter, const TMergeFields& fields, TLetterDocument& merged,
    const std::function<void()>& afterEach)
{
    // A merged document is printed, never edited: no undo history to keep.
    merged.setUndoRedoEnabled(false);
    merged.clear();
    merged.setDocumentMargin(0);
    if (!IsLetterTemplate(letter.Content))
        return false;
    const QSizeF page = LetterPageLayout(letter.Marges).paintRectPixels(TemplateDpi).size();
    // The template is read once, brought within the page; each pupil's
    // letter is a copy of it, its fields merged.
    TLetterDocument model;
    model.setUndoRedoEnabled(false);
    try {
        LoadLetterTemplate(letter.Content, model, page);
    } catch (const ELetterBeyondBounds& beyond) {
        throw ELetterRefused(QStringLiteral("%1 %2 : il ne peut pas être imprimé.")
                                 .arg(TemplateCalled(letter.Nom), beyond.Why()));
    }
    const QHash<QString, QPixmap> pictures = ShortPictureNames(model);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        merged.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    const QTextDocumentFragment letterModel(&model);
    try {
        QTextCursor cursor(&merged);
        const TEditBlock edit(cursor);
        for (int index = 0; index < fields.Count(); ++index) {
            // A letter document, so that it fetches nothing either.
            const auto editor = std::make_unique<TLetterDocument>();
            editor->setUndoRedoEnabled(false);
            editor->setDefaultFont(model.defaultFont());
            if (index == 0) {
                for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                    editor->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
            }
            QTextCursor(editor.get()).insertFragment(letterModel);
            MergeFieldsOf(
                *editor, [&fields, index](const QString& name) { return fields.Value(index, name); });
            // The pages come from the template: counted on the first letter,
            // so that a class's letters are laid out once, when shown.
            if (index == 0)
                CheckPages(*editor, page, letter.Nom);
            cursor.movePosition(QTextCursor::End);
            if (index == 0) {
                merged.setDefaultFont(editor->defaultFont());
                cursor.insertFragment(QTextDocumentFragment(editor.get()));
            } else {
                // Each later letter begins on a page of its own, in a
                // paragraph formatted as the letter's first one.
                QTextBlockFormat first = editor->begin().blockFormat();
                first.setPageBreakPolicy(first.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(first, editor->begin().charFormat());
                cursor.insertFragment(QTextDocumentFragment(editor.get()));
            }
            if (afterEach)
                afterEach();
        }
    } catch (...) {
        // No part of a merge that stopped is ever shown or printed.
        merged.clear();
        throw;
    }
    return true;
}

QPageLayout LetterPageLayout(const TLetterMargins& marges)
{
    // A negative margin is a value the margins dialog allows; the page
    // cannot print outside itself, so it prints as none.
    const auto mm = [](double cm) { return std::max(0.0, cm * 10.0); };
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(mm(marges.Gauche), mm(marges.Haut), mm(marges.Droite), mm(marges.Bas)),
        QPageLayout::Millimeter);
}

bool PaintLetters(TLetterDocument& merged, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF body = device.pageLayout().paintRectPixels(device.logicalDpiY());
    QAbstractTextDocumentLayout* layout = merged.documentLayout();
    layout->setPaintDevice(&device);
    merged.setDocumentMargin(0);
    merged.setPageSize(body.size());
    const int pages = merged.pageCount();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    bool painted = true;
    for (int page = 0; page < pages && painted; ++page) {
        if (page > 0)
            painted = device.newPage();
        painter.save();
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        // The layout draws what touches its clip, bounds included: the
        // next letter, starting exactly at the page's end, would be drawn
        // (clipped) on this page too, and a picture on its first line would
        // leave an edge on this one.
        context.clip = view.adjusted(0, 0, 0, -1);
        layout->draw(&painter, context);
        painter.restore();
    }
    painted = painter.end() && painted;
    // The device may go before the document: the layout must not keep it.
    layout->setPaintDevice(nullptr);
    return painted;
}
