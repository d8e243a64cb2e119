/*
 * Splits a laid-out band at a height into the part above and the part that continues, and
 * stretches objects flagged to reach the band's bottom. SplitBand first moves the cut up to the
 * top of any unsplittable object crossing it, then keeps objects wholly above, shifts objects
 * wholly below, and divides crossing ones by their split mode: text by whole lines (SplitText),
 * segments at their crossing, frames and fills by cutting. The continuing part then grows to hold
 * its objects, and both parts get ReachBandBottom.
 */
#include "report/RenderedBand.h"

namespace report {

namespace {
// Tolerance for comparing positions, so an object ending at the cut up to rounding counts as above
// it.
constexpr double Epsilon = 0.001;

// The runs' characters from `from` to `to`.
QList<TextRun> SliceRuns(const QList<TextRun>& runs, qsizetype from, qsizetype to)
{
    // Example: runs "ab" and bold "cde", from 1 to 3, give plain "b" and bold "c"; empty slices
    // are left out.
    QList<TextRun> slice;
    qsizetype position = 0;
    for (const TextRun& run : runs) {
        const qsizetype start = qMax(from, position);
        const qsizetype end = qMin(to, position + run.text.size());
        if (start < end)
            slice.append({run.text.mid(start - position, end - start), run.bold});
        position += run.text.size();
    }
    return slice;
}

// A text that ends a page does not end in a line break or blanks.
void TrimEnd(QList<TextRun>& runs)
{
    // Trimming goes back through the runs: a run left empty is removed and the one before is
    // trimmed; all-blank text leaves no runs.
    while (!runs.isEmpty()) {
        QString& text = runs.last().text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty())
            return;
        runs.removeLast();
    }
}

// Splits a text object at `cut`: the lines that end above it stay, the
// others continue at the top of the next part (at least one line stays
// when the text starts at the top, so that every split moves on).
void SplitText(const RenderedObject& o, double cut, RenderedObject& first, RenderedObject& rest)
{
    // o.text is the index of the text primitive in items, negative for none.
    const Primitive* text = o.text >= 0 ? &o.items.at(o.text) : nullptr;
    qsizetype kept = 0;
    qsizetype keptChars = 0;
    if (text) {
        double bottom = text->rect.top();
        for (const FittedLine& line : o.lines) {
            // Example: text at top 2 with lines of 5 and a cut at 10: the first line ends at 7 and
            // stays, the second would end at 12 and stops the loop. The first line stays even when
            // too tall if the object starts at the top.
            if (bottom + line.heightMm > cut + Epsilon && !(kept == 0 && o.box.top() <= Epsilon))
                break;
            bottom += line.heightMm;
            keptChars += line.length;
            ++kept;
        }
    }
    double restLines = 0;
    for (qsizetype i = kept; i < o.lines.size(); ++i)
        restLines += o.lines.at(i).heightMm;
    const double restHeight = qMax(o.box.bottom() - cut, restLines + 2 * o.padding);

    // The first part ends at the cut; the rest starts at height 0 of the next part.
    first = o;
    first.box.setBottom(cut);
    first.lines = o.lines.mid(0, kept);
    rest = o;
    rest.box = QRectF(o.box.left(), 0, o.box.width(), restHeight);
    rest.lines = o.lines.mid(kept);
    // Frames and fills are cut at the same height as the text.
    for (qsizetype i = 0; i < o.items.size(); ++i) {
        if (i == o.text)
            continue;
        first.items[i].rect.setBottom(cut);
        rest.items[i].rect = QRectF(o.items.at(i).rect.left(), 0, o.items.at(i).rect.width(), restHeight);
    }
    if (!text)
        return;
    // The rest gets the characters from the last kept line to the end.
    const qsizetype length = text->plainText().size();
    Primitive& top = first.items[o.text];
    top.runs = SliceRuns(text->runs, 0, keptChars);
    TrimEnd(top.runs);
    // The kept text ends at the cut or its own bottom, never above its top.
    top.rect.setBottom(qMax(top.rect.top(), qMin(text->rect.bottom(), cut)));
    Primitive& next = rest.items[o.text];
    next.runs = SliceRuns(text->runs, keptChars, length);
    // The continued text starts below the top padding and fills the rest's height inside the
    // padding.
    next.rect
        = QRectF(text->rect.left(), o.padding, text->rect.width(), qMax(0.0, restHeight - 2 * o.padding));
    // A part without text keeps its frame and fill only.
    if (top.runs.isEmpty()) {
        first.items.removeAt(o.text);
        first.text = -1;
    }
    if (next.runs.isEmpty()) {
        rest.items.removeAt(o.text);
        rest.text = -1;
    }
}
}  // namespace

void ReachBandBottom(RenderedObject& o, double height)
{
    // Only flagged objects that end above `height` are stretched; none is shrunk.
    if (!o.toBandBottom || o.box.bottom() >= height)
        return;
    o.box.setBottom(height);
    for (qsizetype i = 0; i < o.items.size(); ++i)
        o.items[i].rect.setBottom(i == o.text ? qMax(o.items[i].rect.top(), height - o.padding) : height);
}

std::pair<RenderedBand, RenderedBand> SplitBand(const RenderedBand& band, double cut)
{
    // Repeated until nothing moves, since lowering the cut can make another unsplittable object
    // cross it: cut 100 with one at 80–120 gives 80, then one at 70–90 gives 70. Objects starting
    // at the top are not considered, so they are cut instead.
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const RenderedObject& o : band.objects) {
            if (o.split == RenderedObject::Split::Whole && o.box.top() > Epsilon
                && o.box.top() < cut - Epsilon && o.box.bottom() > cut + Epsilon) {
                cut = o.box.top();
                lowered = true;
            }
        }
    }
    RenderedBand first;
    RenderedBand rest;
    // The rest starts with the band's remaining height and may grow below.
    first.height = cut;
    rest.height = band.height - cut;
    for (const RenderedObject& o : band.objects) {
        // Objects ending at the cut stay whole in the first part.
        if (o.box.bottom() <= cut + Epsilon) {
            first.objects.append(o);
            continue;
        }
        // Objects starting at the cut or below go whole to the rest, shifted up by the cut.
        if (o.box.top() >= cut - Epsilon) {
            RenderedObject moved = o;
            moved.Translate(-cut);
            rest.objects.append(moved);
            continue;
        }
        RenderedObject top = o;
        RenderedObject bottom = o;
        switch (o.split) {
        case RenderedObject::Split::Lines:
            SplitText(o, cut, top, bottom);
            break;
        case RenderedObject::Split::Segment: {
            // From the end above the cut to the crossing, and on.
            const QPointF a = o.items.first().rect.topLeft();
            const QPointF b = o.items.first().rect.bottomRight();
            const QPointF upper = a.y() <= b.y() ? a : b;
            const QPointF lower = a.y() <= b.y() ? b : a;
            // Example: from (0,0) to (10,20) with a cut at 5: t 0.25 puts the crossing at (2.5,5).
            const double t = (cut - upper.y()) / (lower.y() - upper.y());
            const QPointF crossing = upper + t * (lower - upper);
            top.items.first().rect = QRectF(upper, crossing);
            top.box = QRectF(upper, crossing).normalized();
            // The lower piece is shifted up by the cut, and its box follows its rectangle.
            bottom.items.first().rect = QRectF(crossing, lower).translated(0, -cut);
            bottom.box = bottom.items.first().rect.normalized();
            break;
        }
        case RenderedObject::Split::Clip:
        case RenderedObject::Split::Whole:
            // A part of a frame or fill on each page; what cannot be split
            // and starts at the top is cut at the page's end.
            top.box.setBottom(cut);
            for (Primitive& p : top.items)
                p.rect.setBottom(cut);
            bottom.box.setTop(cut);
            for (Primitive& p : bottom.items)
                p.rect.setTop(cut);
            bottom.Translate(-cut);
            // An unsplittable object reaching here starts at the top; its rest keeps no
            // primitives.
            if (o.split == RenderedObject::Split::Whole)
                bottom.items.clear();
            break;
        }
        first.objects.append(top);
        // A rest with no primitives is kept only when it must reach the band's bottom.
        if (!bottom.items.isEmpty() || bottom.toBandBottom)
            rest.objects.append(bottom);
    }
    // The rest grows to hold its objects, e.g. text that needs more than the band's remaining
    // height.
    for (const RenderedObject& o : rest.objects)
        rest.height = qMax(rest.height, o.box.bottom());
    // Stretched only after both heights are final.
    for (RenderedObject& o : first.objects)
        ReachBandBottom(o, first.height);
    for (RenderedObject& o : rest.objects)
        ReachBandBottom(o, rest.height);
    return {first, rest};
}

}  // namespace report
