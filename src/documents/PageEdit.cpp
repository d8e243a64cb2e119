/*
 * Shows a letter template as paginated sheets and keeps its merge fields whole. Page size and twip
 * margins become the document's page size and root frame margins, set again after each resize;
 * paintEvent draws the sheets and dotted margin frames under the text. A merge field is a run of
 * anchor text whose href starts with MergeFieldScheme: FieldAt finds the run around a position,
 * and cursor corrections, widened selections and key handling stop an edit from splitting one.
 * Pasted content and pictures are checked against the template's bounds on a clone before they
 * reach the page.
 */
#include "documents/PageEdit.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "documents/EmbeddedImages.h"
#include "documents/LetterTemplate.h"
#include "documents/MailMerge.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// At 96 dpi a twip is 96 / 1440, about 0.067 pixel.
constexpr double TwipsPerInch = 1440.0;

// The marks a link gets, which typed text beside a field must not take.
QTextCharFormat PlainFormat(QTextCharFormat format)
{
    // The font and the other marks of the format are kept; only the link marks are cleared.
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::AnchorName);
    format.clearProperty(QTextFormat::IsAnchor);
    format.clearForeground();
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::FontUnderline);
    return format;
}

}  // namespace

bool IsFieldFormat(const QTextCharFormat& format)
{
    return format.isAnchor() && format.anchorHref().startsWith(MergeFieldScheme);
}

TPageEdit::TPageEdit(QWidget* parent)
    : QTextEdit(parent)
    , FLetter(new TLetterDocument(this))
{
    setDocument(FLetter);
    setAcceptRichText(true);
    setFrameShape(QFrame::NoFrame);
    // Lines wrap at the sheet width, not the viewport's; applyPage sets that width.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The viewport outside the sheets is painted in the Dark color; the sheets themselves get
    // FPaper.
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Base, palette().color(QPalette::Dark));
    viewport()->setPalette(desk);
    // Cursor moves and selection changes are both corrected; FFixing keeps the correction from
    // running again on its own setTextCursor.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { keepOutOfFields(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { keepOutOfFields(); });
    applyPage();
}

double TPageEdit::pixelsPerTwip() const
{
    // The vertical dpi is used for both directions.
    return logicalDpiY() / TwipsPerInch;
}

QSizeF TPageEdit::PageSizePixels() const
{
    return {PageWidthTwips * pixelsPerTwip(), PageHeightTwips * pixelsPerTwip()};
}

void TPageEdit::SetMarginsTwips(const QMargins& twips)
{
    FMargins = twips;
    applyPage();
}

QSizeF TPageEdit::TextAreaPixels() const
{
    const double scale = pixelsPerTwip();
    const QSizeF page = PageSizePixels();
    // Negative margins count as 0 and each side is at least one pixel: at 96 dpi, left and right
    // margins of 1440 twips take 96 + 96 pixels off the width.
    return {
        std::max(1.0, page.width() - (std::max(0, FMargins.left()) + std::max(0, FMargins.right())) * scale),
        std::max(
            1.0, page.height() - (std::max(0, FMargins.top()) + std::max(0, FMargins.bottom())) * scale)};
}

void TPageEdit::applyPage()
{
    // Rounded up so the wrap width is never narrower than the sheet.
    const int width = int(std::ceil(PageSizePixels().width()));
    if (lineWrapColumnOrWidth() != width)
        setLineWrapColumnOrWidth(width);
    applyPage(*FLetter);
    viewport()->update();
}

void TPageEdit::applyPage(TLetterDocument& letter)
{
    // Each change lays a paginated document out again whole: only what
    // changed is set. The text edit lays its document out as one endless
    // page on each resize: the page is set again after it.
    const QSizeF page = PageSizePixels();
    // Compared first: each change lays the whole document out again.
    if (letter.pageSize() != page)
        letter.setPageSize(page);
    QTextFrameFormat root = letter.rootFrame()->frameFormat();
    const double scale = pixelsPerTwip();
    const QTextFrameFormat before = root;
    root.setLeftMargin(std::max(0, FMargins.left()) * scale);
    root.setTopMargin(std::max(0, FMargins.top()) * scale);
    root.setRightMargin(std::max(0, FMargins.right()) * scale);
    root.setBottomMargin(std::max(0, FMargins.bottom()) * scale);
    if (root != before)
        letter.rootFrame()->setFrameFormat(root);
}

void TPageEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    applyPage();
}

void TPageEdit::SetPaperColor(const QColor& color)
{
    FPaper = color;
    viewport()->update();
}

void TPageEdit::SetParagraphMarks(bool shown)
{
    QTextOption option = FLetter->defaultTextOption();
    const QTextOption::Flags marks
        = QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    option.setFlags(shown ? option.flags() | marks : option.flags() & ~marks);
    FLetter->setDefaultTextOption(option);
}

bool TPageEdit::ParagraphMarks() const
{
    return FLetter->defaultTextOption().flags().testFlag(QTextOption::ShowLineAndParagraphSeparators);
}

QByteArray TPageEdit::Content() const
{
    return FLetter->toHtml().toUtf8();
}

bool TPageEdit::LoadContent(const QByteArray& content)
{
    // Loaded into a document of its own, which the page takes once it is
    // loaded: the page lays out what its document holds, and a template
    // refused for its paragraphs must not be laid out, nor change the page.
    // Its page is set before the page takes it, so that it is laid out once.
    auto loaded = std::make_unique<TLetterDocument>(this);
    // An empty content counts as a template; the page takes the new document whatever the result.
    const bool ours = content.isEmpty() || LoadLetterTemplate(content, *loaded, TextAreaPixels());
    // Keeps the paragraph-marks setting of the document being replaced.
    loaded->setDefaultTextOption(FLetter->defaultTextOption());
    applyPage(*loaded);
    // The old document is deleted when this scope ends, after the view has been switched to the
    // new one.
    const std::unique_ptr<TLetterDocument> previous(std::exchange(FLetter, loaded.release()));
    setDocument(FLetter);
    applyPage();
    // The last position belonged to the old document.
    FLastPosition = 0;
    return ours;
}

void TPageEdit::ClearContent()
{
    LoadContent({});
}

std::pair<int, int> TPageEdit::FieldAt(int position) const
{
    // A negative position, as Backspace gives at the start, finds no field.
    const QTextBlock block = position >= 0 ? FLetter->findBlock(position) : QTextBlock();
    if (!block.isValid())
        return {-1, -1};
    // The fragments of one field (its label may change format midway) make
    // one field.
    int start = -1;
    int end = -1;
    QString href;
    // Contiguous fragments with the same href make one field: a label "Nom" whose "N" alone is
    // bold gives two fragments and one range; two adjacent fields with different hrefs stay apart.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!IsFieldFormat(format)) {
            // The field holding the position has ended: stop there.
            if (start >= 0 && position < end)
                break;
            start = -1;
            continue;
        }
        if (start >= 0 && end == fragment.position() && format.anchorHref() == href) {
            end = fragment.position() + fragment.length();
            continue;
        }
        if (start >= 0 && position < end)
            break;
        start = fragment.position();
        end = start + fragment.length();
        href = format.anchorHref();
    }
    // The range is half-open: a position at `start` is before the field and one at `end` is after
    // it, both outside.
    if (start >= 0 && position >= start && position < end)
        return {start, end};
    return {-1, -1};
}

void TPageEdit::keepOutOfFields()
{
    if (FFixing)
        return;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const int anchor = cursor.anchor();
    int newPosition = position;
    int newAnchor = anchor;
    const auto [start, end] = FieldAt(position);
    // Only a position strictly inside a field is moved. A selection goes to the side it grows
    // toward; a bare cursor coming from before goes to the end, from after to the start, otherwise
    // to the nearer side: with a field 10..15, last position 8 and position 12, it goes to 15.
    if (start >= 0 && position > start) {
        if (cursor.hasSelection())
            newPosition = position > anchor ? end : start;
        else if (FLastPosition <= start)
            newPosition = end;
        else if (FLastPosition >= end)
            newPosition = start;
        else
            newPosition = position - start < end - position ? start : end;
    }
    if (!cursor.hasSelection()) {
        newAnchor = newPosition;
    } else {
        const auto [aStart, aEnd] = FieldAt(anchor);
        // An anchor inside a field goes to the side that puts the whole field in the selection.
        if (aStart >= 0 && anchor > aStart)
            newAnchor = newPosition > anchor ? aStart : aEnd;
    }
    if (newPosition != position || newAnchor != anchor) {
        cursor.setPosition(newAnchor);
        cursor.setPosition(
            newPosition, newAnchor == newPosition ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
        FFixing = true;
        setTextCursor(cursor);
        FFixing = false;
    }
    // Remembered to tell, on the next move, which side of a field the cursor came from.
    FLastPosition = newPosition;
}

void TPageEdit::widenToFields(QTextCursor& cursor) const
{
    if (!cursor.hasSelection())
        return;
    int from = cursor.selectionStart();
    int to = cursor.selectionEnd();
    if (const auto [start, end] = FieldAt(from); start >= 0)
        from = start;
    // The last selected character is at to - 1: a selection 5..12 over a field 10..15 becomes
    // 5..15.
    if (const auto [start, end] = FieldAt(to - 1); start >= 0)
        to = std::max(to, end);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
}

void TPageEdit::leaveFieldFormat()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        widenToFields(cursor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    const QTextCharFormat format = cursor.charFormat();
    // Text typed beside a field would take its link format; the current format is made plain
    // instead.
    if (IsFieldFormat(format))
        setCurrentCharFormat(PlainFormat(format));
}

bool TPageEdit::removeFieldBeside(bool forward)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        widenToFields(cursor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        return true;
    }
    const int position = cursor.position();
    // Delete removes the field after the cursor, Backspace the one before; false leaves the key to
    // the normal handling.
    const auto [start, end] = FieldAt(forward ? position : position - 1);
    if (start < 0)
        return false;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

void TPageEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && removeFieldBeside(true))
            return;
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier
            && removeFieldBeside(false))
            return;
        // Cut goes through CutWhole so that the cut text holds whole fields.
        if (event->matches(QKeySequence::Cut)) {
            CutWhole();
            return;
        } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
            leaveFieldFormat();
        } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            leaveFieldFormat();
        }
    }
    QTextEdit::keyPressEvent(event);
}

void TPageEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text committed by an input method is handled like typed text.
    if (!isReadOnly() && !event->commitString().isEmpty())
        leaveFieldFormat();
    QTextEdit::inputMethodEvent(event);
}

void TPageEdit::CutWhole()
{
    QTextCursor cursor = textCursor();
    widenToFields(cursor);
    // Without FFixing, keepOutOfFields would move the widened selection again before the cut.
    FFixing = true;
    setTextCursor(cursor);
    FFixing = false;
    cut();
}

QMimeData* TPageEdit::createMimeDataFromSelection() const
{
    QTextCursor cursor = textCursor();
    // Copy and drag take whole fields, as HTML and as plain text.
    widenToFields(cursor);
    const QTextDocumentFragment fragment(cursor);
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    return data;
}

bool TPageEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // Accepted even without text, so that insertFromMimeData can embed the picture.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

QString TPageEdit::readPasted(const QMimeData* source, bool plain, QTextDocumentFragment& fragment) const
{
    const auto refused = [](const QString& why) {
        return QStringLiteral("Le contenu à coller %1 : il n'est pas collé.").arg(why);
    };
    if (plain) {
        // Each character takes a byte at least: checked before it is read.
        const QString text = source->text();
        // Counted in UTF-16 units before a fragment is built: a text longer than MaxLetterSize
        // cannot fit.
        if (text.size() > MaxLetterSize)
            return refused(QStringLiteral("contient plus de %1 Ko de texte").arg(MaxLetterSize / 1024));
        fragment = QTextDocumentFragment::fromPlainText(text);
    } else {
        // Read by a letter document, which fetches nothing the text names.
        TLetterDocument pasted;
        // A throwaway document needs no undo history.
        pasted.setUndoRedoEnabled(false);
        try {
            LoadForeignRichText(source->html(), pasted, TextAreaPixels());
        } catch (const ELetterBeyondBounds& beyond) {
            return refused(beyond.Why());
        }
        fragment = QTextDocumentFragment(&pasted);
    }
    // Then measured together with the current template.
    const QString beyond = beyondWith(fragment);
    if (!beyond.isEmpty())
        return QStringLiteral(
            "Avec le contenu à coller, ce modèle de lettre %1 : le contenu n'est pas collé.")
            .arg(beyond);
    return {};
}

void TPageEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    // A picture is embedded only when no HTML comes with it; HTML holding an image is pasted as
    // rich text.
    if (source->hasImage() && !source->hasHtml()) {
        InsertPicture(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    // Measured apart, then with the template it would make, before anything
    // of it reaches the page.
    const bool rich = source->hasHtml() && acceptRichText();
    QTextDocumentFragment fragment;
    const QString refused = readPasted(source, !rich, fragment);
    if (refused.isEmpty()) {
        insertChecked(fragment);
        return;
    }
    // The text alone is often what was wanted, and it may well fit.
    if (!rich || !source->hasText()) {
        Dialogs().messageBox(refused);
        return;
    }
    if (Dialogs().questionBox(
            refused + QStringLiteral(" Voulez-vous coller son texte seul ?"), QuestionButtons::YesNo)
        != mrYes)
        return;
    const QString plainRefused = readPasted(source, true, fragment);
    if (plainRefused.isEmpty())
        insertChecked(fragment);
    else
        Dialogs().messageBox(plainRefused);
}

QString TPageEdit::beyondWith(const QTextDocumentFragment& fragment) const
{
    QTextCursor selection = textCursor();
    // The fragment replaces the selection widened to whole fields, as the insertion will.
    widenToFields(selection);
    // A copy that nothing lays out: no page, no view.
    const std::unique_ptr<QTextDocument> copy(FLetter->clone());
    // With no page size the clone is not paginated.
    copy->setPageSize(QSizeF());
    QTextCursor cursor(copy.get());
    cursor.setPosition(selection.anchor());
    cursor.setPosition(selection.position(), QTextCursor::KeepAnchor);
    cursor.insertFragment(fragment);
    try {
        // A template beyond its bounds throws ELetterBeyondBounds, whose Why completes the
        // message.
        CheckLetterTemplate(copy->toHtml().toUtf8());
    } catch (const ELetterBeyondBounds& beyond) {
        return beyond.Why();
    }
    return {};
}

void TPageEdit::insertChecked(const QTextDocumentFragment& fragment)
{
    leaveFieldFormat();
    QTextCursor cursor = textCursor();
    cursor.insertFragment(fragment);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TPageEdit::InsertField(int id, const QString& label)
{
    QTextCursor cursor = textCursor();
    widenToFields(cursor);
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // The label keeps the current font but none of the link marks of a field beside it.
    const QTextCharFormat plain = PlainFormat(cursor.charFormat());
    QTextCharFormat field = plain;
    field.setAnchor(true);
    field.setAnchorHref(QString(MergeFieldScheme) + QString::number(id));
    // Marked as Qt marks a link read from rich text, so that a field looks
    // the same before and after saving.
    field.setForeground(QColor(Qt::blue));
    field.setFontUnderline(true);
    cursor.insertText(label, field);
    // Back to plain after the label, so that text typed next is not part of the field.
    cursor.setCharFormat(plain);
    setTextCursor(cursor);
    setCurrentCharFormat(plain);
}

bool TPageEdit::InsertPicture(const QImage& image)
{
    if (image.isNull())
        return false;
    // At most as wide as the text area; the merge keeps the size.
    const double text = TextAreaPixels().width();
    double width = image.width();
    double height = image.height();
    // Scaled down, keeping its ratio: a 1200 × 600 image in a 600-pixel text area becomes 600 ×
    // 300.
    if (width > text && text > 0) {
        height = height * text / width;
        width = text;
    }
    QTextImageFormat format;
    format.setName(EmbeddedPictureName(image, {width, height}));
    format.setWidth(width);
    format.setHeight(height);
    TLetterDocument picture;
    QTextCursor(&picture).insertImage(format);
    const QTextDocumentFragment fragment(&picture);
    if (const QString beyond = beyondWith(fragment); !beyond.isEmpty()) {
        Dialogs().messageBox(
            QStringLiteral("Avec cette image, ce modèle de lettre %1 : elle n'est pas insérée.").arg(beyond));
        return false;
    }
    QTextCursor cursor = textCursor();
    widenToFields(cursor);
    cursor.insertFragment(fragment);
    setTextCursor(cursor);
    return true;
}

void TPageEdit::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        const QSizeF page = PageSizePixels();
        // The sheets are stacked from the top of the document, one page height each, shifted by
        // the scroll bars.
        const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        // One sheet at least, even for an empty document.
        const int pages = std::max(1, FLetter->pageCount());
        const double scale = pixelsPerTwip();
        const QMarginsF margins(std::max(0, FMargins.left()) * scale, std::max(0, FMargins.top()) * scale,
            std::max(0, FMargins.right()) * scale, std::max(0, FMargins.bottom()) * scale);
        for (int index = 0; index < pages; ++index) {
            const QRectF sheet = QRectF(QPointF(0, index * page.height()), page).translated(offset);
            // Sheets outside the area being repainted are skipped.
            if (!sheet.intersects(event->rect()))
                continue;
            painter.fillRect(sheet, FPaper);
            painter.setPen(QPen(palette().color(QPalette::Dark), 1));
            // Shrunk by one pixel so that the border stays inside the sheet.
            painter.drawRect(sheet.adjusted(0, 0, -1, -1));
            // The margins, as a dotted frame around the text area.
            painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
            painter.drawRect(sheet.marginsRemoved(margins));
        }
    }
    // The painter closes with its scope before the text edit paints the text over the sheets on
    // the same viewport.
    QTextEdit::paintEvent(event);
}
