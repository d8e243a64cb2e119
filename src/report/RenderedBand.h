#pragma once

// A band as the layout renders it, object by object, before it is placed
// on a page: what each object printed and what it takes to continue it on
// the next page when the page ends across the band.

#include "report/PageModel.h"
#include "report/TextMeasure.h"

#include <QList>
#include <QRectF>

#include <utility>

namespace report {

// What one object of a band printed, relative to the band's top-left
// corner, with what it takes to split it at a page's end.
struct RenderedObject {
    // How the object continues when a page ends across it: a text between
    // two of its lines, a frame or fill in two parts, a line in two
    // segments; a picture, a check box or a turned text moves whole to the
    // next page.
    enum class Split { Lines, Clip, Segment, Whole };
    Split split = Split::Clip;
    QList<Primitive> items;
    QRectF box;  // the object's box; a line's bounding box
    // Text: the index of its primitive in items (-1: none), its lines and
    // the margin between box and text.
    qsizetype text = -1;
    QList<FittedLine> lines;
    double padding = 0;
    bool toBandBottom = false;

    void Translate(double dy)
    {
        box.translate(0, dy);
        for (Primitive& p : items)
            p.rect.translate(0, dy);
    }
};

struct RenderedBand {
    double height = 0;
    QList<RenderedObject> objects;
};

// Stretches an object that reaches its band's bottom (stretch="band") down
// to `height`.
void ReachBandBottom(RenderedObject& o, double height);

// Splits a band that runs over the end of a page `cut` mm under its top:
// what prints above the cut, and the rest, from its own top, for the next
// page. Objects that move whole lower the cut to their top; a text keeps
// at least one line when it starts at the band's top, so that each split
// moves on.
std::pair<RenderedBand, RenderedBand> SplitBand(const RenderedBand& band, double cut);

}  // namespace report
