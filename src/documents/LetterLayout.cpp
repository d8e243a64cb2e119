/*
 * Clamps the formats of a parsed QTextDocument so that pictures, frame and table spacing, and
 * paragraph and list margins and indents stay within a page size. FitLetterLayout runs three
 * passes over the same document: pictures, then frames with their table cells, then blocks and
 * their lists. Each pass reads a format, clamps chosen properties through Fit, and writes the
 * format back only when a value changed. RewritePictures is the walk over picture fragments that
 * the picture pass uses. Properties a format does not set stay unset.
 */
#include "documents/LetterLayout.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace {

// A property within [least, most] when it is set; false when it already was.
// Indents are whole numbers of steps, the other sizes pixels.
bool Fit(QTextFormat& format, int property, qreal least, qreal most)
{
    // An unset property is not given a value here, so whatever default applies to it is left
    // alone.
    if (!format.hasProperty(property))
        return false;
    const QVariant value = format.property(property);
    const qreal number = value.toDouble();
    const qreal fitted = std::clamp(number, least, most);
    if (fitted == number)
        return false;
    // The stored type is kept. An integer property such as an indent is written back as an int,
    // which truncates the fitted value; any other property stays a real number.
    if (value.typeId() == QMetaType::Int)
        format.setProperty(property, int(fitted));
    else
        format.setProperty(property, fitted);
    return true;
}

void FitPictures(QTextDocument& document, const QSizeF& page)
{
    RewritePictures(document, [&page](QTextImageFormat& image) {
        const qreal width = image.width();
        const qreal height = image.height();
        // One scale serves both sides, so the picture keeps its proportions. For example, a
        // 1200x600 picture on a 600x900 page gets a scale of 0.5 and becomes 600x300.
        qreal scale = 1;
        if (width > page.width())
            scale = page.width() / width;
        if (height > page.height())
            scale = std::min(scale, page.height() / height);
        if (scale >= 1)
            return false;
        // A side that reads 0 is left as it is instead of being written as 0. Only a side with a
        // positive size is scaled.
        if (width > 0)
            image.setWidth(width * scale);
        if (height > 0)
            image.setHeight(height * scale);
        return true;
    });
}

void FitFrames(const QTextDocument& document, const QSizeF& page)
{
    // The frames are walked depth-first with an explicit stack, starting from the root. Tables are
    // frames, so each table is reached too.
    QList<QTextFrame*> pending{document.rootFrame()};
    while (!pending.isEmpty()) {
        QTextFrame* frame = pending.takeLast();
        pending.append(frame->childFrames());
        auto* table = qobject_cast<QTextTable*>(frame);
        // A table's spacing, padding and borders repeat across its columns:
        // each is kept to a share of the page's width, so that together they
        // fit on it.
        qreal most = std::min(page.width(), page.height());
        if (table)
            most = std::min(most, page.width() / (6.0 * (table->columns() + 1)));
        // The root frame's margins are the page's, set by whoever shows it.
        if (frame != document.rootFrame()) {
            QTextFrameFormat format = frame->frameFormat();
            bool changed = false;
            for (const int property : {QTextFormat::FrameBorder, QTextFormat::FrameMargin,
                     QTextFormat::FramePadding, QTextFormat::FrameTopMargin, QTextFormat::FrameBottomMargin,
                     QTextFormat::FrameLeftMargin, QTextFormat::FrameRightMargin,
                     QTextFormat::TableCellPadding, QTextFormat::TableCellSpacing})
                changed = Fit(format, property, 0, most) || changed;
            if (changed)
                frame->setFrameFormat(format);
        }
        for (int row = 0; table && row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                // Cell formats are clamped against the same bound as the table that holds them.
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;  // a spanned cell, fitted where it starts
                QTextCharFormat format = cell.format();
                bool changed = false;
                for (const int property :
                    {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                        QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
                        QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder,
                        QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder})
                    changed = Fit(format, property, 0, most) || changed;
                if (changed)
                    cell.setFormat(format);
            }
        }
    }
}

void FitParagraphs(QTextDocument& document, const QSizeF& page)
{
    // The indent width is held to at least 1, so the division below never divides by zero. For
    // example, a 600-pixel page with 40-pixel indent steps allows at most 15 steps.
    const qreal indentWidth = std::max<qreal>(document.indentWidth(), 1);
    const int mostIndent = int(page.width() / indentWidth);
    QTextCursor cursor(&document);
    QList<QTextList*> lists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        bool changed = Fit(format, QTextFormat::BlockLeftMargin, 0, page.width());
        changed = Fit(format, QTextFormat::BlockRightMargin, 0, page.width()) || changed;
        changed = Fit(format, QTextFormat::BlockTopMargin, 0, page.height()) || changed;
        changed = Fit(format, QTextFormat::BlockBottomMargin, 0, page.height()) || changed;
        changed = Fit(format, QTextFormat::BlockIndent, 0, mostIndent) || changed;
        // A first line may stand out of the paragraph's margin (a hanging
        // indent), not out of the page.
        const qreal margin = format.leftMargin() + format.indent() * indentWidth;
        changed = Fit(format, QTextFormat::TextIndent, -margin, page.width()) || changed;
        if (changed) {
            // The cursor only needs to sit somewhere in the block: setBlockFormat changes the
            // whole block that holds it.
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        // Many blocks share one QTextList. Each list is collected once, and its indent is fitted
        // once after all the blocks.
        if (QTextList* list = block.textList(); list && !lists.contains(list))
            lists.append(list);
    }
    for (QTextList* list : lists) {
        QTextListFormat format = list->format();
        if (Fit(format, QTextFormat::ListIndent, 0, mostIndent))
            list->setFormat(format);
    }
}

}  // namespace

void RewritePictures(QTextDocument& document, const std::function<bool(QTextImageFormat&)>& change)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!change(image))
                continue;
            // The selection spans exactly this fragment, so the new format is applied to that
            // picture's characters and nothing else.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// Each pass changes different formats: pictures' character formats, then frame and cell formats,
// then block and list formats.
void FitLetterLayout(QTextDocument& document, const QSizeF& page)
{
    FitPictures(document, page);
    FitFrames(document, page);
    FitParagraphs(document, page);
}
