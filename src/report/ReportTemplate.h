#pragma once

// The model of a report template as the parser reads it from XML: pages,
// their bands and the bands' objects. Lengths are millimetres relative to
// the band (objects) or to the printable area (bands).

#include "report/Expression.h"
#include "report/PageModel.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace report {

// A number or a colour written literally, or computed when the attribute
// starts with "=".
struct NumberValue {
    double value = 0;
    std::optional<Expression> expr;
};

struct ColorValue {
    QColor color;  // invalid: not set
    std::optional<Expression> expr;
    bool IsSet() const { return color.isValid() || expr.has_value(); }
};

// A piece of the text of a text object: literal text or a [field].
struct TextSegment {
    QString literal;
    std::optional<Expression> field;
    bool bold = false;
};

struct ReportObject {
    enum class Kind { Text, Rect, Line, Picture, CheckBox };
    Kind kind = Kind::Text;
    int sourceLine = 0;

    NumberValue x, y, width, height;
    std::optional<Expression> visible;

    // Text
    QList<TextSegment> segments;
    TextStyle style;
    ColorValue textColor;
    bool stretch = false;
    // Also grows down to the bottom of its band, so that the cells of a
    // table row are as high as the row.
    bool stretchToBand = false;
    double paddingMm = 0;  // between the box and its text, every side

    // Text and Rect: frame, fill, shadow
    FrameStyle frame;
    ColorValue frameColor;
    FillStyle fill;
    ColorValue fillColor;
    ColorValue fillEndColor;
    double shadowMm = 0;
    QColor shadowColor = Qt::gray;

    // Line: from (x, y) to (x2, y2); also the frame width of check boxes
    NumberValue x2, y2;
    double lineWidthMm = 0.2;
    ColorValue lineColor;

    // Picture
    QString pictureName;
    bool keepAspectRatio = true;
    bool center = true;

    // CheckBox
    std::optional<Expression> checked;
    bool checkMark = false;  // a tick rather than a cross
};

enum class BandType {
    PageHeader,
    PageFooter,
    ColumnHeader,
    MasterHeader,
    Master,
    MasterFooter,
    DetailHeader,
    Detail,
    DetailFooter,
    SubdetailHeader,
    Subdetail,
    SubdetailFooter,
    Column,
};

struct Band {
    BandType type = BandType::Master;
    int sourceLine = 0;
    double height = 0;
    bool newPage = false;
    bool keepTogether = false;
    bool stretch = false;
    bool resetPageNumbers = false;
    int columns = 1;
    double columnGap = 0;
    std::optional<Expression> visible;
    QList<ReportObject> objects;

    // A column band inside a horizontal band: repeated once per column of
    // the data, from x on, each copy `width` wide.
    QList<Band> columnBands;
    NumberValue columnX;
    NumberValue columnWidth;
};

struct TemplatePage {
    QSizeF sizeMm{210.0, 297.0};
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<Band> bands;

    const Band* Find(BandType type) const;
    double PrintableWidth() const { return sizeMm.width() - marginLeft - marginRight; }
};

// A name computed by the template from other names.
struct ComputedField {
    QString upperName;
    Expression expr;
};

struct ReportTemplate {
    QString title;
    QList<TemplatePage> pages;
    QList<ComputedField> fields;
    // Whether any expression reads TotalPages#: only then is a second pass
    // needed.
    bool usesTotalPages = false;
};

}  // namespace report
