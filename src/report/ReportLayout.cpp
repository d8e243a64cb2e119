#include "report/ReportLayout.h"

#include "core/TextCase.h"
#include "report/RenderedBand.h"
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
// Computed positions and sizes stay within what a template may write.
constexpr double MaxMm = 10000;
// A band too wide for the page is scaled down, at most this far.
constexpr double MinScale = 0.05;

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
        m_known.resize(m_tpl.fields.size());
        m_values.resize(m_tpl.fields.size());
        m_context.language = input.language;
        m_context.resolve = [this](const QString& name) { return Resolve(name); };
        m_context.budget = &m_budget;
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
            ForgetFields();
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

    // Where the layout stands, as far as a computed field can tell: its
    // value holds until one of these changes.
    struct Where {
        DataCursor cursor;
        int line = 0;
        int page = 0;
        int group = 0;

        bool operator==(const Where& o) const
        {
            return cursor.path == o.cursor.path && cursor.depth == o.cursor.depth
                && cursor.column == o.cursor.column && line == o.line && page == o.page && group == o.group;
        }
    };

    void ForgetFields()
    {
        m_known.fill(false);
        m_valuesAt = Where{m_cursor, m_line, m_pageNumber, m_group};
    }

    // A computed field is evaluated once where the layout stands and then
    // reused: fields that read other fields several times stay linear. A
    // value read through a field that was reading itself (an empty text) is
    // not kept: it depends on where the evaluation started.
    QString FieldValue(qsizetype i)
    {
        const Where here{m_cursor, m_line, m_pageNumber, m_group};
        if (!(here == m_valuesAt))
            ForgetFields();
        if (m_known.at(i))
            return m_values.at(i);
        if (m_busy.at(i)) {
            ++m_cycles;
            return {};
        }
        if (m_fieldDepth == 0)
            m_budget.steps = 0;
        // An evaluation past its budget ends the whole pass: nothing to
        // restore when it throws.
        const qint64 cyclesBefore = m_cycles;
        m_busy[i] = true;
        ++m_fieldDepth;
        const QString value = m_tpl.fields.at(i).expr.Evaluate(m_context).ToText();
        m_busy[i] = false;
        --m_fieldDepth;
        if (m_cycles == cyclesBefore) {
            m_values[i] = value;
            m_known[i] = true;
        }
        return value;
    }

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
        // A field that reads itself, directly or not, reads empty.
        const auto field = m_fieldIndex.constFind(name);
        if (field != m_fieldIndex.constEnd())
            return FieldValue(*field);
        const auto variable = m_in.variables.constFind(name);
        if (variable != m_in.variables.constEnd())
            return *variable;
        QString value;
        if (m_source && m_source->Lookup(m_cursor, name, value))
            return value;
        return {};
    }

    // One evaluation of the template, with the fields it reads, has one
    // budget.
    Value Eval(const Expression& e)
    {
        m_budget.steps = 0;
        return e.Evaluate(m_context);
    }
    double Number(const NumberValue& attribute)
    {
        return attribute.expr ? qBound(-MaxMm, Eval(*attribute.expr).ToNumber(), MaxMm) : attribute.value;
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

    void AddFrame(const ReportObject& o, const QRectF& rect, double scale, bool always, QList<Primitive>& out)
    {
        Primitive p;
        p.kind = Primitive::Kind::Rect;
        p.rect = rect;
        p.frame = o.frame;
        p.frame.color = Color(o.frameColor, Qt::black);
        p.frame.widthMm *= scale;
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
        p.shadowMm = o.shadowMm * scale;
        p.shadowColor = o.shadowColor;
        if (always || p.frame.any() || p.fill.kind != FillStyle::Kind::None || p.shadowMm > 0)
            out.append(p);
    }

    // Renders a text object in its box; `limit` is how far down the band
    // lets it grow (negative: without limit).
    void RenderText(const ReportObject& o, QRectF box, double scale, double limit, RenderedObject& out)
    {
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
        style.fontSizePt *= scale;
        const bool rotated = style.rotation != 0;
        const double padding = qMin(o.paddingMm * scale, qMin(box.width(), box.height()) / 2);
        const double along = (rotated ? box.height() : box.width()) - 2 * padding;
        const double across = (rotated ? box.width() : box.height()) - 2 * padding;
        const bool grows = o.stretch && !rotated;
        double maxHeight = across;
        if (grows)
            maxHeight = limit < 0 ? -1.0 : qMax(across, limit - box.top() - 2 * padding);
        // A box with no room across its text shows none of it.
        FittedText fitted;
        if (along > Epsilon)
            fitted = m_measure.Fit(runs, style, along, maxHeight);
        if (grows) {
            const double height = box.height();
            box.setHeight(qMax(height, fitted.heightMm + 2 * padding));
            if (limit >= 0)
                box.setHeight(qMin(box.height(), qMax(height, limit - box.top())));
        }
        out.split = rotated ? RenderedObject::Split::Whole : RenderedObject::Split::Lines;
        out.box = box;
        out.padding = padding;
        out.toBandBottom = o.stretchToBand;
        AddFrame(o, box, scale, false, out.items);
        if (!fitted.runs.isEmpty()) {
            Primitive p;
            p.kind = Primitive::Kind::Text;
            p.rect = box.adjusted(padding, padding, -padding, -padding);
            p.runs = std::move(fitted.runs);
            p.style = style;
            out.text = out.items.size();
            out.lines = std::move(fitted.lines);
            out.items.append(std::move(p));
        }
    }

    // Renders an object at (dx, 0) of a band, positions and sizes times
    // `scale`; `limit` is how far down the band lets it grow (negative:
    // without limit). Answers its bottom.
    double RenderObject(const ReportObject& o, double dx, double scale, double limit, RenderedBand& band)
    {
        if (!Visible(o.visible))
            return 0;
        const double x = Number(o.x) * scale + dx;
        const double y = Number(o.y) * scale;
        const double w = qMax(0.0, Number(o.width)) * scale;
        const double h = qMax(0.0, Number(o.height)) * scale;
        RenderedObject out;
        out.box = QRectF(x, y, w, h);
        switch (o.kind) {
        case ReportObject::Kind::Text:
            RenderText(o, out.box, scale, limit, out);
            break;
        case ReportObject::Kind::Rect:
            AddFrame(o, out.box, scale, true, out.items);
            break;
        case ReportObject::Kind::Line: {
            Primitive p;
            p.kind = Primitive::Kind::Line;
            const QPointF end(Number(o.x2) * scale + dx, Number(o.y2) * scale);
            p.rect = QRectF(QPointF(x, y), end);
            p.lineColor = Color(o.lineColor, Qt::black);
            p.lineWidthMm = o.lineWidthMm * scale;
            out.split = RenderedObject::Split::Segment;
            out.box = p.rect.normalized();
            out.items.append(p);
            break;
        }
        case ReportObject::Kind::Picture: {
            out.split = RenderedObject::Split::Whole;
            if (!m_in.pictures)
                break;
            const QImage image = m_in.pictures(
                o.pictureName, [this](const QString& name) { return Resolve(UpperAZ(name)); });
            if (image.isNull())
                break;
            Primitive p;
            p.kind = Primitive::Kind::Image;
            p.rect = out.box;
            p.image = image;
            p.keepAspectRatio = o.keepAspectRatio;
            p.center = o.center;
            out.items.append(std::move(p));
            break;
        }
        case ReportObject::Kind::CheckBox: {
            out.split = RenderedObject::Split::Whole;
            Primitive box;
            box.kind = Primitive::Kind::Rect;
            box.rect = out.box;
            box.frame.left = box.frame.top = box.frame.right = box.frame.bottom = true;
            box.frame.color = Color(o.lineColor, Qt::black);
            box.frame.widthMm = o.lineWidthMm * scale;
            out.items.append(box);
            if (Eval(*o.checked).IsTrue()) {
                auto line = [&](double x1, double y1, double x2, double y2) {
                    Primitive p;
                    p.kind = Primitive::Kind::Line;
                    p.rect = QRectF(QPointF(x + x1 * w, y + y1 * h), QPointF(x + x2 * w, y + y2 * h));
                    p.lineColor = box.frame.color;
                    p.lineWidthMm = box.frame.widthMm;
                    out.items.append(p);
                };
                if (o.checkMark) {
                    line(0.2, 0.55, 0.4, 0.8);
                    line(0.4, 0.8, 0.8, 0.2);
                } else {
                    line(0.2, 0.2, 0.8, 0.8);
                    line(0.2, 0.8, 0.8, 0.2);
                }
            }
            break;
        }
        }
        if (out.items.isEmpty() && !out.toBandBottom)
            return out.box.bottom();
        band.objects.append(std::move(out));
        return band.objects.last().box.bottom();
    }

    // How far right an object reaches, unscaled.
    double RightEdge(const ReportObject& o)
    {
        if (!Visible(o.visible))
            return 0;
        if (o.kind == ReportObject::Kind::Line)
            return qMax(Number(o.x), Number(o.x2));
        return Number(o.x) + qMax(0.0, Number(o.width));
    }

    // A band whose columns come from the data (a column band) and that is
    // wider than the page is scaled down as a whole, text included, so that
    // no column is lost or runs off the paper.
    double FitScale(const Band& band, double width)
    {
        if (band.columnBands.isEmpty() || width <= 0)
            return 1;
        double right = 0;
        for (const ReportObject& o : band.objects)
            right = qMax(right, RightEdge(o));
        const int count = m_source ? m_source->ColumnCount() : 0;
        for (const Band& column : band.columnBands) {
            if (!Visible(column.visible))
                continue;
            double x = Number(column.columnX);
            for (int c = 0; c < count; ++c) {
                m_cursor.column = c;
                for (const ReportObject& o : column.objects)
                    right = qMax(right, x + RightEdge(o));
                x += qMax(0.0, Number(column.columnWidth));
                right = qMax(right, x);
            }
            m_cursor.column = -1;
        }
        return right > width + Epsilon ? qMax(MinScale, width / right) : 1.0;
    }

    RenderedBand Render(const Band& band, double width)
    {
        const double scale = FitScale(band, width);
        RenderedBand r;
        const double height = band.height * scale;
        const double limit = band.stretch ? -1.0 : height;
        double bottom = height;
        for (const ReportObject& o : band.objects)
            bottom = qMax(bottom, RenderObject(o, 0, scale, limit, r));
        for (const Band& column : band.columnBands) {
            if (!Visible(column.visible))
                continue;
            const int count = m_source ? m_source->ColumnCount() : 0;
            double x = Number(column.columnX) * scale;
            for (int c = 0; c < count && x < width - Epsilon; ++c) {
                m_cursor.column = c;
                const double w = Number(column.columnWidth) * scale;
                for (const ReportObject& o : column.objects)
                    bottom = qMax(bottom, RenderObject(o, x, scale, limit, r));
                x += qMax(0.0, w);
            }
            m_cursor.column = -1;
        }
        r.height = band.stretch ? bottom : height;
        for (RenderedObject& o : r.objects)
            ReachBandBottom(o, r.height);
        return r;
    }

    // Copies rendered items to the page at (x0, y0), cutting what lies
    // below `limit`.
    void Emit(const RenderedBand& r, double x0, double y0, double limit)
    {
        Page& page = m_doc.pages.last();
        for (const RenderedObject& o : r.objects) {
            for (const Primitive& item : o.items) {
                // Decided on the box alone: only the items kept are copied,
                // straight into the page.
                QRectF rect = item.rect.translated(x0, y0);
                if (item.kind == Primitive::Kind::Line) {
                    if (qMax(rect.top(), rect.bottom()) > limit + Epsilon)
                        continue;
                } else {
                    if (rect.top() >= limit - Epsilon)
                        continue;
                    if (rect.bottom() > limit)
                        rect.setBottom(limit);
                }
                page.items.append(item);
                page.items.last().rect = rect;
            }
        }
    }

    // ------------------------------------------------------------ pages

    void StartPage()
    {
        if (m_doc.pages.size() >= MaxPages)
            throw EReportError(QStringLiteral("Le rapport dépasse %1 pages.").arg(MaxPages));
        Page page;
        page.sizeMm = m_page->sizeMm;
        // A page mostly holds as many items as the one before it.
        if (!m_doc.pages.isEmpty())
            page.items.reserve(m_doc.pages.last().items.size());
        m_doc.pages.append(std::move(page));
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
            const RenderedBand r = Render(*band, m_page->PrintableWidth());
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
            RenderedBand r = Render(*footer, m_page->PrintableWidth());
            Emit(r, m_page->marginLeft, m_bodyBottom, m_page->sizeMm.height());
        }
    }

    void NewPage()
    {
        FinishPage();
        StartPage();
    }

    // Places a body band at the current position, on a new page when it
    // does not fit (and the page already holds something). A band that is
    // still too long continues on the following pages; side by side in
    // columns (`advance` false) it is cut at the page's end.
    double Place(const Band& band, double x, double width, bool advance = true)
    {
        RenderedBand r = Render(band, width);
        if (!m_pageOpen) {
            StartPage();
            r = Render(band, width);
        } else if (m_y + r.height > m_bodyBottom + Epsilon && m_hasBody) {
            NewPage();
            r = Render(band, width);  // Page# and the like have moved on
        }
        while (advance && m_y + r.height > m_bodyBottom + Epsilon) {
            const double room = m_bodyBottom - m_y;
            if (room <= Epsilon)
                break;  // the page's headers leave no room
            auto [first, rest] = SplitBand(r, room);
            if (rest.height >= r.height - Epsilon)
                break;
            Emit(first, x, m_y, m_bodyBottom);
            m_hasBody = true;
            NewPage();
            r = std::move(rest);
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
                // A record on a new page opens it before it is tried for
                // keeping together, so that it is laid out once; its page
                // header reads the record itself.
                const bool fresh = !reset && band->newPage && m_hasBody;
                if (reset || fresh)
                    FinishPage();
                m_cursor = parent.Child(i);
                m_line = i + 1;
                if (reset)
                    m_pendingReset = true;
                if (reset || fresh)
                    StartPage();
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
                    const RenderedBand probe = Render(band, columnWidth);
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
                    const RenderedBand r = Render(band, columnWidth);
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
    QList<bool> m_known;
    QList<QString> m_values;
    Where m_valuesAt;
    qint64 m_cycles = 0;
    int m_fieldDepth = 0;
    EvalBudget m_budget;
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

Document Layout(const LayoutInput& input, bool batch)
{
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

// Stops a template that asks too much of an evaluation: the user sees
// which template, and no page is printed.
Document Run(const LayoutInput& input, bool batch)
{
    if (!input.layoutTemplate)
        return {};
    try {
        return Layout(input, batch);
    } catch (const EEvaluationLimit&) {
        QString name = input.templateName;
        if (name.isEmpty())
            name = input.title.isEmpty() ? input.layoutTemplate->title : input.title;
        throw EReportError(QStringLiteral("Le modèle %1 est trop complexe pour être imprimé.").arg(name));
    }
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
