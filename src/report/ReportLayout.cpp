#include "report/ReportLayout.h"

#include "core/TextCase.h"
#include "report/TextMeasure.h"

#include <cmath>

namespace report {

namespace {

// A value longer than this is cut before it is measured: no box shows it
// and measuring it would take long.
constexpr qsizetype MaxValueLength = 20000;
// A report that runs to more pages than this has gone wrong.
constexpr qsizetype MaxPages = 100000;
constexpr double Epsilon = 0.001;

// One master record of another source, seen as the only one.
class SingleRecord : public DataSource {
public:
    SingleRecord(const DataSource& source, int record)
        : m_source(source)
        , m_record(record)
    {
    }
    int RecordCount(const DataCursor& parent) const override
    {
        return parent.depth == 0 ? 1 : m_source.RecordCount(Map(parent));
    }
    bool Lookup(const DataCursor& at, const QString& upperName, QString& value) const override
    {
        return m_source.Lookup(Map(at), upperName, value);
    }
    int ColumnCount() const override { return m_source.ColumnCount(); }

private:
    DataCursor Map(DataCursor at) const
    {
        if (at.depth > 0)
            at.path[0] = m_record;
        return at;
    }
    const DataSource& m_source;
    int m_record;
};

class EmptySource : public DataSource {
public:
    int RecordCount(const DataCursor&) const override { return 0; }
    bool Lookup(const DataCursor&, const QString&, QString&) const override { return false; }
};

struct Rendered {
    double height = 0;
    QList<Primitive> items;  // relative to the band's top-left corner
};

const BandType DataBands[3] = {BandType::Master, BandType::Detail, BandType::Subdetail};
const BandType HeaderBands[3] = {BandType::MasterHeader, BandType::DetailHeader, BandType::SubdetailHeader};
const BandType FooterBands[3] = {BandType::MasterFooter, BandType::DetailFooter, BandType::SubdetailFooter};

class Pass {
public:
    Pass(const LayoutInput& input, TextMeasure& measure, const QList<int>& groupTotals)
        : m_in(input)
        , m_tpl(*input.layoutTemplate)
        , m_measure(measure)
        , m_totals(groupTotals)
    {
        for (qsizetype i = 0; i < m_tpl.fields.size(); ++i)
            m_fieldIndex.insert(m_tpl.fields.at(i).upperName, i);
        m_busy.resize(m_tpl.fields.size());
        m_context.language = input.language;
        m_context.resolve = [this](const QString& name) { return Resolve(name); };
        m_doc.title = input.title.isEmpty() ? m_tpl.title : input.title;
    }

    Document RunReport(const DataSource& source)
    {
        m_source = &source;
        for (const TemplatePage& page : m_tpl.pages)
            LayoutPage(page);
        return std::move(m_doc);
    }

    Document RunBatch(const DataSource& source)
    {
        const int records = source.RecordCount(DataCursor());
        for (int r = 0; r < records; ++r) {
            SingleRecord one(source, r);
            m_source = &one;
            m_pendingReset = true;
            for (const TemplatePage& page : m_tpl.pages)
                LayoutPage(page);
            m_source = nullptr;
        }
        return std::move(m_doc);
    }

    // Pages per numbering group: what TotalPages# reads in the next pass.
    QList<int> GroupTotals() const
    {
        QList<int> totals;
        for (int group : m_pageGroups) {
            while (totals.size() <= group)
                totals.append(0);
            ++totals[group];
        }
        return totals;
    }

private:
    // ------------------------------------------------------------ names

    QString Resolve(const QString& name)
    {
        if (name == u"DATE")
            return FormatDate(std::floor(m_in.now));
        if (name == u"TIME")
            return FormatTime(m_in.now);
        if (name == u"PAGE#")
            return QString::number(m_pageNumber);
        if (name == u"TOTALPAGES#")
            return QString::number(m_group < m_totals.size() ? m_totals.at(m_group) : m_pageNumber);
        if (name == u"LINE#")
            return QString::number(m_line);
        const auto field = m_fieldIndex.constFind(name);
        if (field != m_fieldIndex.constEnd()) {
            // A field that reads itself, directly or not, reads empty.
            const qsizetype i = *field;
            if (m_busy.at(i))
                return {};
            m_busy[i] = true;
            const QString value = m_tpl.fields.at(i).expr.Evaluate(m_context).ToText();
            m_busy[i] = false;
            return value;
        }
        const auto variable = m_in.variables.constFind(name);
        if (variable != m_in.variables.constEnd())
            return *variable;
        QString value;
        if (m_source && m_source->Lookup(m_cursor, name, value))
            return value;
        return {};
    }

    Value Eval(const Expression& e) { return e.Evaluate(m_context); }
    double Number(const NumberValue& attribute)
    {
        return attribute.expr ? Eval(*attribute.expr).ToNumber() : attribute.value;
    }
    QColor Color(const ColorValue& attribute, const QColor& fallback)
    {
        if (attribute.color.isValid())
            return attribute.color;
        if (attribute.expr) {
            const QColor color = ParseColorText(Eval(*attribute.expr).ToText());
            if (color.isValid())
                return color;
        }
        return fallback;
    }
    bool Visible(const std::optional<Expression>& e) { return !e || Eval(*e).IsTrue(); }

    // ------------------------------------------------------------ objects

    void AddFrame(const ReportObject& o, const QRectF& rect, bool always, QList<Primitive>& out)
    {
        Primitive p;
        p.kind = Primitive::Kind::Rect;
        p.rect = rect;
        p.frame = o.frame;
        p.frame.color = Color(o.frameColor, Qt::black);
        if (o.fillColor.IsSet()) {
            p.fill.color = Color(o.fillColor, Qt::white);
            if (o.fillEndColor.IsSet()) {
                p.fill.kind = FillStyle::Kind::Gradient;
                p.fill.endColor = Color(o.fillEndColor, Qt::white);
                p.fill.gradient = o.fill.gradient;
            } else {
                p.fill.kind = FillStyle::Kind::Solid;
            }
        }
        p.shadowMm = o.shadowMm;
        p.shadowColor = o.shadowColor;
        if (always || p.frame.any() || p.fill.kind != FillStyle::Kind::None || p.shadowMm > 0)
            out.append(p);
    }

    // Renders an object at (dx, 0) of a band; `limit` is how far down the
    // band lets it grow (negative: without limit). Answers its bottom.
    double RenderObject(const ReportObject& o, double dx, double limit, QList<Primitive>& out)
    {
        if (!Visible(o.visible))
            return 0;
        const double x = Number(o.x) + dx;
        const double y = Number(o.y);
        const double w = qMax(0.0, Number(o.width));
        double h = qMax(0.0, Number(o.height));
        switch (o.kind) {
        case ReportObject::Kind::Text: {
            QList<TextRun> runs;
            for (const TextSegment& s : o.segments) {
                QString text = s.field ? Eval(*s.field).ToText() : s.literal;
                if (text.size() > MaxValueLength)
                    text.truncate(MaxValueLength);
                if (text.isEmpty())
                    continue;
                if (!runs.isEmpty() && runs.last().bold == s.bold)
                    runs.last().text += text;
                else
                    runs.append({text, s.bold});
            }
            TextStyle style = o.style;
            style.color = Color(o.textColor, Qt::black);
            const bool rotated = style.rotation != 0;
            const double along = rotated ? h : w;
            const double across = rotated ? w : h;
            double maxHeight = across;
            if (o.stretch && !rotated)
                maxHeight = limit < 0 ? -1.0 : qMax(across, limit - y);
            FittedText fitted = m_measure.Fit(runs, style, along, maxHeight);
            if (o.stretch && !rotated) {
                h = qMax(h, fitted.heightMm);
                if (limit >= 0)
                    h = qMin(h, qMax(across, limit - y));
            }
            const QRectF rect(x, y, w, h);
            AddFrame(o, rect, false, out);
            if (!fitted.runs.isEmpty()) {
                Primitive p;
                p.kind = Primitive::Kind::Text;
                p.rect = rect;
                p.runs = std::move(fitted.runs);
                p.style = style;
                out.append(std::move(p));
            }
            return y + h;
        }
        case ReportObject::Kind::Rect:
            AddFrame(o, QRectF(x, y, w, h), true, out);
            return y + h;
        case ReportObject::Kind::Line: {
            Primitive p;
            p.kind = Primitive::Kind::Line;
            const QPointF end(Number(o.x2) + dx, Number(o.y2));
            p.rect = QRectF(QPointF(x, y), end);
            p.lineColor = Color(o.lineColor, Qt::black);
            p.lineWidthMm = o.lineWidthMm;
            out.append(p);
            return qMax(y, end.y());
        }
        case ReportObject::Kind::Picture: {
            if (!m_in.pictures)
                return y + h;
            const QImage image = m_in.pictures(
                o.pictureName, [this](const QString& name) { return Resolve(UpperAZ(name)); });
            if (image.isNull())
                return y + h;
            Primitive p;
            p.kind = Primitive::Kind::Image;
            p.rect = QRectF(x, y, w, h);
            p.image = image;
            p.keepAspectRatio = o.keepAspectRatio;
            p.center = o.center;
            out.append(std::move(p));
            return y + h;
        }
        case ReportObject::Kind::CheckBox: {
            Primitive box;
            box.kind = Primitive::Kind::Rect;
            box.rect = QRectF(x, y, w, h);
            box.frame.left = box.frame.top = box.frame.right = box.frame.bottom = true;
            box.frame.color = Color(o.lineColor, Qt::black);
            box.frame.widthMm = o.lineWidthMm;
            out.append(box);
            if (Eval(*o.checked).IsTrue()) {
                auto line = [&](double x1, double y1, double x2, double y2) {
                    Primitive p;
                    p.kind = Primitive::Kind::Line;
                    p.rect = QRectF(QPointF(x + x1 * w, y + y1 * h), QPointF(x + x2 * w, y + y2 * h));
                    p.lineColor = box.frame.color;
                    p.lineWidthMm = o.lineWidthMm;
                    out.append(p);
                };
                if (o.checkMark) {
                    line(0.2, 0.55, 0.4, 0.8);
                    line(0.4, 0.8, 0.8, 0.2);
                } else {
                    line(0.2, 0.2, 0.8, 0.8);
                    line(0.2, 0.8, 0.8, 0.2);
                }
            }
            return y + h;
        }
        }
        return y + h;
    }

    Rendered Render(const Band& band, double width)
    {
        Rendered r;
        const double limit = band.stretch ? -1.0 : band.height;
        double bottom = band.height;
        for (const ReportObject& o : band.objects)
            bottom = qMax(bottom, RenderObject(o, 0, limit, r.items));
        for (const Band& column : band.columnBands) {
            if (!Visible(column.visible))
                continue;
            const int count = m_source ? m_source->ColumnCount() : 0;
            double x = Number(column.columnX);
            for (int c = 0; c < count && x < width - Epsilon; ++c) {
                m_cursor.column = c;
                const double w = Number(column.columnWidth);
                for (const ReportObject& o : column.objects)
                    bottom = qMax(bottom, RenderObject(o, x, limit, r.items));
                x += qMax(0.0, w);
            }
            m_cursor.column = -1;
        }
        r.height = band.stretch ? bottom : band.height;
        return r;
    }

    // Copies rendered items to the page at (x0, y0), cutting what lies
    // below `limit`.
    void Emit(const Rendered& r, double x0, double y0, double limit)
    {
        Page& page = m_doc.pages.last();
        for (Primitive p : r.items) {
            p.rect.translate(x0, y0);
            if (p.kind == Primitive::Kind::Line) {
                if (qMax(p.rect.top(), p.rect.bottom()) > limit + Epsilon)
                    continue;
            } else {
                if (p.rect.top() >= limit - Epsilon)
                    continue;
                if (p.rect.bottom() > limit)
                    p.rect.setBottom(limit);
            }
            page.items.append(std::move(p));
        }
    }

    // ------------------------------------------------------------ pages

    void StartPage()
    {
        if (m_doc.pages.size() >= MaxPages)
            throw EOrvoError(QStringLiteral("Le rapport dépasse %1 pages.").arg(MaxPages));
        Page page;
        page.sizeMm = m_page->sizeMm;
        m_doc.pages.append(page);
        if (m_pendingReset) {
            m_pendingReset = false;
            m_pageNumber = 1;
            if (!m_pageGroups.isEmpty())
                ++m_group;
        } else {
            ++m_pageNumber;
        }
        m_pageGroups.append(m_group);
        m_pageOpen = true;
        m_hasBody = false;
        m_y = m_page->marginTop;
        const Band* footer = m_page->Find(BandType::PageFooter);
        m_bodyBottom = m_page->sizeMm.height() - m_page->marginBottom - (footer ? footer->height : 0);
        for (BandType type : {BandType::PageHeader, BandType::ColumnHeader}) {
            const Band* band = m_page->Find(type);
            if (!band || !Visible(band->visible))
                continue;
            const Rendered r = Render(*band, m_page->PrintableWidth());
            Emit(r, m_page->marginLeft, m_y, m_bodyBottom);
            m_y += r.height;
        }
    }

    void FinishPage()
    {
        if (!m_pageOpen)
            return;
        m_pageOpen = false;
        const Band* footer = m_page->Find(BandType::PageFooter);
        if (footer && Visible(footer->visible)) {
            Rendered r = Render(*footer, m_page->PrintableWidth());
            Emit(r, m_page->marginLeft, m_bodyBottom, m_page->sizeMm.height());
        }
    }

    void NewPage()
    {
        FinishPage();
        StartPage();
    }

    // Places a body band at the current position, on a new page when it
    // does not fit (and the page already holds something).
    double Place(const Band& band, double x, double width, bool advance = true)
    {
        Rendered r = Render(band, width);
        if (!m_pageOpen) {
            StartPage();
            r = Render(band, width);
        } else if (m_y + r.height > m_bodyBottom + Epsilon && m_hasBody) {
            NewPage();
            r = Render(band, width);  // Page# and the like have moved on
        }
        Emit(r, x, m_y, m_bodyBottom);
        if (advance)
            m_y += r.height;
        m_hasBody = true;
        return r.height;
    }

    void PrintBand(const Band* band)
    {
        if (band && Visible(band->visible))
            Place(*band, m_page->marginLeft, m_page->PrintableWidth());
    }

    struct Snapshot {
        qsizetype pages;
        qsizetype items;
        double y;
        bool hasBody;
        int pageNumber;
        int group;
        bool pendingReset;
    };

    Snapshot Take() const
    {
        return {m_doc.pages.size(), m_doc.pages.isEmpty() ? 0 : m_doc.pages.last().items.size(), m_y,
            m_hasBody, m_pageNumber, m_group, m_pendingReset};
    }

    void Restore(const Snapshot& s)
    {
        m_doc.pages.resize(s.pages);
        m_pageGroups.resize(s.pages);
        m_doc.pages.last().items.resize(s.items);
        m_y = s.y;
        m_hasBody = s.hasBody;
        m_pageNumber = s.pageNumber;
        m_group = s.group;
        m_pendingReset = s.pendingReset;
        m_pageOpen = true;
        const Band* footer = m_page->Find(BandType::PageFooter);
        m_bodyBottom = m_page->sizeMm.height() - m_page->marginBottom - (footer ? footer->height : 0);
    }

    // ------------------------------------------------------------ walk

    void LayoutPage(const TemplatePage& page)
    {
        m_page = &page;
        m_cursor = DataCursor();
        m_line = 0;
        const DataSource& source = m_source ? *m_source : m_empty;
        if (source.RecordCount(DataCursor()) > 0) {
            m_cursor = DataCursor().Child(0);
            m_line = 1;
        }
        StartPage();
        WalkRecords(0, DataCursor());
        FinishPage();
    }

    void PrintRecord(const Band& band, int level)
    {
        if (band.newPage && m_hasBody)
            NewPage();
        PrintBand(&band);
        WalkRecords(level + 1, m_cursor);
    }

    void WalkRecords(int level, const DataCursor parent)
    {
        if (level > 2 || !m_source)
            return;
        const Band* band = m_page->Find(DataBands[level]);
        if (!band)
            return;
        const int count = m_source->RecordCount(parent);
        if (count <= 0)
            return;
        const DataCursor savedCursor = m_cursor;
        const int savedLine = m_line;
        m_cursor = parent.Child(0);
        m_line = 1;
        PrintBand(m_page->Find(HeaderBands[level]));
        if (band->columns > 1) {
            WalkColumns(*band, level, parent, count);
        } else {
            for (int i = 0; i < count; ++i) {
                // The page that ends is footed with the record printed on it.
                const bool reset = level == 0 && band->resetPageNumbers && i > 0;
                if (reset)
                    FinishPage();
                m_cursor = parent.Child(i);
                m_line = i + 1;
                if (reset) {
                    m_pendingReset = true;
                    StartPage();
                }
                const Snapshot before = Take();
                PrintRecord(*band, level);
                // Kept together: a record that ran over a page break starts
                // again on a new page, unless it already started at the top.
                if (band->keepTogether && m_doc.pages.size() > before.pages && before.hasBody) {
                    Restore(before);
                    NewPage();
                    PrintRecord(*band, level);
                }
            }
        }
        m_cursor = parent.Child(count - 1);
        m_line = count;
        PrintBand(m_page->Find(FooterBands[level]));
        // The last page's footer reads the last master record.
        if (level > 0) {
            m_cursor = savedCursor;
            m_line = savedLine;
        }
    }

    // Records side by side in the band's columns, row after row; a record
    // with detail records ends its row.
    void WalkColumns(const Band& band, int level, const DataCursor parent, int count)
    {
        const int columns = band.columns;
        const double width = m_page->PrintableWidth();
        const double columnWidth = qMax(0.0, (width - band.columnGap * (columns - 1)) / columns);
        int slot = 0;
        double rowTop = m_y;
        double rowHeight = 0;
        for (int i = 0; i < count; ++i) {
            m_cursor = parent.Child(i);
            m_line = i + 1;
            if (Visible(band.visible)) {
                if (slot == 0) {
                    if (band.newPage && m_hasBody)
                        NewPage();
                    rowHeight = 0;
                } else {
                    const Rendered probe = Render(band, columnWidth);
                    if (rowTop + probe.height > m_bodyBottom + Epsilon) {
                        m_y = rowTop + rowHeight;
                        slot = 0;
                        rowHeight = 0;
                    }
                }
                if (slot == 0) {
                    const double h = Place(band, m_page->marginLeft, columnWidth, false);
                    rowTop = m_y;
                    rowHeight = h;
                } else {
                    const Rendered r = Render(band, columnWidth);
                    Emit(r, m_page->marginLeft + slot * (columnWidth + band.columnGap), rowTop, m_bodyBottom);
                    rowHeight = qMax(rowHeight, r.height);
                }
                m_y = rowTop + rowHeight;
                slot = (slot + 1) % columns;
            }
            if (level < 2 && m_source->RecordCount(m_cursor) > 0 && m_page->Find(DataBands[level + 1])) {
                slot = 0;
                WalkRecords(level + 1, m_cursor);
            }
        }
    }

    const LayoutInput& m_in;
    const ReportTemplate& m_tpl;
    TextMeasure& m_measure;
    const QList<int>& m_totals;
    EmptySource m_empty;
    const DataSource* m_source = nullptr;
    const TemplatePage* m_page = nullptr;

    QHash<QString, qsizetype> m_fieldIndex;
    QList<bool> m_busy;
    EvalContext m_context;

    Document m_doc;
    QList<int> m_pageGroups;
    int m_group = 0;
    int m_pageNumber = 0;
    bool m_pendingReset = false;
    bool m_pageOpen = false;
    bool m_hasBody = false;
    double m_y = 0;
    double m_bodyBottom = 0;

    DataCursor m_cursor;
    int m_line = 0;
};

Document Run(const LayoutInput& input, bool batch)
{
    if (!input.layoutTemplate)
        return {};
    EmptySource empty;
    const DataSource& source = input.source ? *input.source : empty;
    TextMeasure measure;
    QList<int> totals;
    Pass first(input, measure, totals);
    Document document = batch ? first.RunBatch(source) : first.RunReport(source);
    if (!input.layoutTemplate->usesTotalPages)
        return document;
    // TotalPages# is known once every page has been laid out.
    totals = first.GroupTotals();
    Pass second(input, measure, totals);
    return batch ? second.RunBatch(source) : second.RunReport(source);
}

}  // namespace

Document LayoutReport(const LayoutInput& input)
{
    return Run(input, false);
}

Document LayoutBatch(const LayoutInput& input)
{
    return Run(input, true);
}

}  // namespace report
