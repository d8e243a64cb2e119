#include "documents/MailMerge.h"

#include "documents/MergeFields.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <algorithm>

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
    QTextCursor cursor(&merged);
    const TEditBlock edit(cursor);
    for (int index = 0; index < fields.Count(); ++index) {
        // The template is loaded afresh for each pupil: merging replaces
        // its fields.
        TLetterDocument editor;
        editor.setUndoRedoEnabled(false);
        LoadLetterTemplate(letter.Content, editor);
        MergeFieldsOf(editor, [&fields, index](const QString& name) { return fields.Value(index, name); });
        cursor.movePosition(QTextCursor::End);
        if (index == 0) {
            merged.setDefaultFont(editor.defaultFont());
            cursor.insertFragment(QTextDocumentFragment(&editor));
        } else {
            // Each later letter begins on a page of its own, in a paragraph
            // formatted as the letter's first one.
            QTextBlockFormat first = editor.begin().blockFormat();
            first.setPageBreakPolicy(first.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(first, editor.begin().charFormat());
            cursor.insertFragment(QTextDocumentFragment(&editor));
        }
        if (afterEach)
            afterEach();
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
        context.clip = view;
        layout->draw(&painter, context);
        painter.restore();
    }
    painted = painter.end() && painted;
    // The device may go before the document: the layout must not keep it.
    layout->setPaintDevice(nullptr);
    return painted;
}
