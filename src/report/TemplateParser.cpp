/*
 * Turns the bytes of an XML template into a ReportTemplate, throwing ETemplateError with a line
 * number and a French message at the first problem found. ParseTemplate checks size and emptiness,
 * then a Parser walks one QXmlStreamReader top-down: Run reads <report>, ReadPage its pages,
 * ReadBand their bands, and ReadObject and ReadText their contents. Each reader checks its
 * element's attributes against an allowed list, converts them with the Number, Bool, Choice, Color
 * and expression helpers, and consumes the element to its end tag so the caller's next NextChild
 * sees the sibling. Parsing any expression also records whether TotalPages# is read.
 */
#include "report/TemplateParser.h"

#include "core/TextCase.h"

#include <QXmlStreamReader>

#include <cmath>

namespace report {

namespace {

// Upper bound for a band's columns attribute; ReadBand refuses more and names this bound in its
// message.
constexpr int MaxColumns = 20;

// Wraps a name or value in French guillemets for error messages, e.g. foo becomes « foo ».
QString Quoted(QStringView text)
{
    return QStringLiteral("« %1 »").arg(text);
}

class Parser {
public:
    explicit Parser(const QByteArray& xml)
        : m_xml(xml)
    {
    }

    // The root must be <report> with at most a title attribute; its children may only be <page> or
    // <field>, in any order and number.
    ReportTemplate Run()
    {
        if (!NextElement())
            Error(QStringLiteral("le modèle est vide"));
        if (m_xml.name() != QLatin1String("report"))
            Error(QStringLiteral("l'élément principal doit être <report>, pas %1").arg(Quoted(m_xml.name())));
        CheckAttributes({u"title"});
        m_template.title = Attr(u"title");
        while (NextChild()) {
            const QStringView name = m_xml.name();
            if (name == u"page")
                m_template.pages.append(ReadPage());
            else if (name == u"field")
                ReadField();
            else
                Error(QStringLiteral("élément inconnu %1 dans <report>").arg(Quoted(name)));
        }
        // Anything after the root element is an error of the XML itself.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            XmlError();
        if (m_template.pages.isEmpty())
            throw ETemplateError(1, QStringLiteral("le modèle n'a aucune page <page>"));
        // Run is called once per Parser in ParseTemplate, so the template is moved out rather than
        // copied.
        return std::move(m_template);
    }

private:
    // Every error throws, which lets helpers such as Bool and ParseExpr end without a return and
    // lets switch cases end without a break.
    [[noreturn]] void Error(const QString& message) const { throw ETemplateError(Line(), message); }
    [[noreturn]] void XmlError() const
    {
        throw ETemplateError(Line(), QStringLiteral("XML incorrect : %1").arg(m_xml.errorString()));
    }
    int Line() const { return int(qMax<qint64>(1, m_xml.lineNumber())); }

    // Moves to the next start element; false at the end of the document.
    bool NextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            // Document type declarations and entity references the reader cannot resolve are
            // refused rather than skipped.
            case QXmlStreamReader::DTD:
                Error(QStringLiteral("les déclarations <!DOCTYPE> ne sont pas admises"));
            case QXmlStreamReader::EntityReference:
                Error(QStringLiteral("entité inconnue %1").arg(Quoted(m_xml.name())));
            case QXmlStreamReader::Characters:
                // Whitespace around the root element is allowed; any other text outside an element
                // is an error.
                if (!m_xml.isWhitespace())
                    Error(QStringLiteral("texte inattendu hors d'un élément"));
                break;
            // Comments, processing instructions and the XML declaration are passed over.
            default:
                break;
            }
        }
        // atEnd also becomes true when the reader stops on an error, so a malformed document is
        // reported here instead of being taken as empty.
        if (m_xml.hasError())
            XmlError();
        return false;
    }

    // Moves to the next child element of the current element; false at its
    // end tag. Text between child elements is refused.
    bool NextChild()
    {
        // The loop ends only by returning at a start or end tag or through one of the throwing
        // cases.
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    Error(QStringLiteral("texte inattendu dans <%1>").arg(m_currentParent));
                break;
            case QXmlStreamReader::DTD:
                Error(QStringLiteral("les déclarations <!DOCTYPE> ne sont pas admises"));
            case QXmlStreamReader::EntityReference:
                Error(QStringLiteral("entité inconnue %1").arg(Quoted(m_xml.name())));
            case QXmlStreamReader::Invalid:
                XmlError();
            default:
                break;
            }
        }
    }

    // A misspelt attribute is an error rather than silently ignored; with an empty list, as for
    // <b> and <br/>, every attribute is refused.
    void CheckAttributes(std::initializer_list<QStringView> allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = false;
            for (QStringView name : allowed)
                known = known || a.name() == name;
            if (!known)
                Error(QStringLiteral("attribut inconnu %1 dans <%2>").arg(Quoted(a.name()), m_xml.name()));
        }
    }

    // Attributes are looked up by view: a template reads some twenty per
    // element, and a copy of each name would cost more than the search.
    static const QXmlStreamAttribute* Find(const QXmlStreamAttributes& attributes, QStringView name)
    {
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.qualifiedName() == name)
                return &a;
        }
        return nullptr;
    }
    // Tests presence, not value: an attribute written empty still counts, so Number then refuses
    // it as not a number.
    bool Has(QStringView name) const { return Find(m_xml.attributes(), name) != nullptr; }
    QString Attr(QStringView name) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QXmlStreamAttribute* found = Find(attributes, name);
        return found ? found->value().toString() : QString();
    }

    // A missing attribute gives the fallback; a present one must be finite, at most 10000 in
    // magnitude and, unless allowNegative, not negative. A comma counts as the decimal point, so
    // "12,5" reads as 12.5.
    double Number(QStringView name, double fallback, bool allowNegative = false)
    {
        if (!Has(name))
            return fallback;
        QString text = Attr(name).trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || (!allowNegative && value < 0) || std::fabs(value) > 10000)
            Error(QStringLiteral("valeur %1 incorrecte pour %2 (un nombre de millimètres est attendu)")
                      .arg(Quoted(Attr(name)), name));
        return value;
    }

    // After trimming, a leading "=" marks an expression, parsed without the sign, and value keeps
    // the fallback; otherwise Number's checks apply, so x="15" gives 15 and x="-3" is refused
    // because allowNegative defaults to false.
    NumberValue NumberOrExpr(QStringView name, double fallback, bool allowNegative = false)
    {
        NumberValue result;
        result.value = fallback;
        const QString text = Attr(name).trimmed();
        if (Has(name) && text.startsWith(QLatin1Char('=')))
            result.expr = ParseExpr(text.mid(1), name);
        else
            result.value = Number(name, fallback, allowNegative);
        return result;
    }

    // Case does not matter since the value is upper-cased; English and French yes/no words are
    // accepted besides true/false and 1/0, and anything else is an error, never false.
    bool Bool(QStringView name, bool fallback)
    {
        if (!Has(name))
            return fallback;
        const QString v = UpperAZ(Attr(name).trimmed());
        if (v == u"TRUE" || v == u"1" || v == u"YES" || v == u"OUI")
            return true;
        if (v == u"FALSE" || v == u"0" || v == u"NO" || v == u"NON")
            return false;
        Error(QStringLiteral("valeur %1 incorrecte pour %2 (true ou false attendu)")
                  .arg(Quoted(Attr(name)), name));
    }

    // Returns the index of the trimmed, lower-cased value in choices, e.g. orientation="Landscape"
    // gives 1 among portrait, landscape. A missing attribute gives the fallback index, an unknown
    // value an error listing the allowed ones.
    int Choice(QStringView name, std::initializer_list<QStringView> choices, int fallback)
    {
        if (!Has(name))
            return fallback;
        const QString v = Attr(name).trimmed().toLower();
        int index = 0;
        QStringList list;
        for (QStringView c : choices) {
            if (v == c)
                return index;
            list.append(c.toString());
            ++index;
        }
        Error(QStringLiteral("valeur %1 incorrecte pour %2 (valeurs admises : %3)")
                  .arg(Quoted(Attr(name)), name, list.join(QStringLiteral(", "))));
    }

    // A missing attribute gives an unset ColorValue; "=" introduces an expression as in
    // NumberOrExpr, and any other text must be a colour ParseColorText accepts.
    ColorValue Color(QStringView name)
    {
        ColorValue result;
        if (!Has(name))
            return result;
        const QString text = Attr(name).trimmed();
        if (text.startsWith(QLatin1Char('='))) {
            result.expr = ParseExpr(text.mid(1), name);
            return result;
        }
        result.color = ParseColorText(text);
        if (!result.color.isValid())
            Error(QStringLiteral("couleur %1 incorrecte pour %2 (#RRVVBB ou valeur Windows attendue)")
                      .arg(Quoted(text), name));
        return result;
    }

    // Expressions from attributes pass through here and those of texts through ReadText; both set
    // usesTotalPages. Syntax errors become template errors prefixed by the attribute's name, at
    // the reader's current line.
    Expression ParseExpr(const QString& source, QStringView where)
    {
        try {
            Expression e = Expression::Parse(source);
            if (e.Names().contains(QStringLiteral("TOTALPAGES#")))
                m_template.usesTotalPages = true;
            return e;
        } catch (const EExpressionError& e) {
            Error(QStringLiteral("%1 : %2").arg(where, e.message()));
        }
    }

    // Unlike NumberOrExpr, the whole attribute is the expression and needs no "=" sign; a missing
    // attribute gives none.
    std::optional<Expression> OptionalExpr(QStringView name)
    {
        if (!Has(name))
            return std::nullopt;
        return ParseExpr(Attr(name), name);
    }

    // The name is stored upper-cased, matching the case-blind lookup of names, and its expression
    // is parsed now so its errors appear when the template loads.
    void ReadField()
    {
        CheckAttributes({u"name", u"value"});
        const QString name = Attr(u"name").trimmed();
        if (name.isEmpty())
            Error(QStringLiteral("<field> sans nom"));
        if (!Has(u"value"))
            Error(QStringLiteral("<field> %1 sans valeur").arg(Quoted(name)));
        m_template.fields.append({UpperAZ(name), ParseExpr(Attr(u"value"), u"value")});
        SkipEmpty(u"field");
    }

    // Consumes the end tag of an element that may hold no child element; whitespace inside is
    // allowed, other text refused, with the element named through m_currentParent.
    void SkipEmpty(QStringView element)
    {
        m_currentParent = element.toString();
        if (NextChild())
            Error(QStringLiteral("élément inattendu %1 dans <%2>").arg(Quoted(m_xml.name()), element));
    }

    // The size is A4 (210 x 297 mm) or A3 (297 x 420 mm), portrait by default; landscape swaps
    // width and height.
    TemplatePage ReadPage()
    {
        CheckAttributes({u"size", u"orientation", u"margin", u"left", u"top", u"right", u"bottom"});
        TemplatePage page;
        const int size = Choice(u"size", {u"a4", u"a3"}, 0);
        const bool landscape = Choice(u"orientation", {u"portrait", u"landscape"}, 0) == 1;
        QSizeF mm = size == 1 ? QSizeF(297, 420) : QSizeF(210, 297);
        if (landscape)
            mm.transpose();
        page.sizeMm = mm;
        // A negative margin is printed as none.
        const double margin = qMax(0.0, Number(u"margin", 10, true));
        page.marginLeft = qMax(0.0, Number(u"left", margin, true));
        page.marginTop = qMax(0.0, Number(u"top", margin, true));
        page.marginRight = qMax(0.0, Number(u"right", margin, true));
        page.marginBottom = qMax(0.0, Number(u"bottom", margin, true));
        // At least 10 mm must remain each way: on A4 portrait, left 100 plus right 100 makes 200,
        // which is not below 210 - 10, so it is refused.
        if (page.marginLeft + page.marginRight >= mm.width() - 10
            || page.marginTop + page.marginBottom >= mm.height() - 10)
            Error(QStringLiteral("les marges ne laissent pas de place sur la page"));
        m_currentParent = QStringLiteral("page");
        while (NextChild()) {
            if (m_xml.name() != u"band")
                Error(QStringLiteral("élément inconnu %1 dans <page> (seul <band> est admis)")
                          .arg(Quoted(m_xml.name())));
            // Read with insideBand false, so a column band placed directly in a page is refused.
            Band band = ReadBand(false);
            // One band per type per page; the error cites the duplicate's own line, since the
            // reader has moved past it.
            for (const Band& other : page.bands)
                if (other.type == band.type)
                    throw ETemplateError(
                        band.sourceLine, QStringLiteral("la page a déjà une bande de ce type"));
            page.bands.append(std::move(band));
            // ReadBand leaves m_currentParent set to band, so it is restored before the next
            // NextChild can report stray text.
            m_currentParent = QStringLiteral("page");
        }
        return page;
    }

    // insideBand is true only for a band nested in another band, which must then be of type
    // column; every other type must sit directly in a page.
    Band ReadBand(bool insideBand)
    {
        Band band;
        // Taken at the start tag, before reading children moves the reader; ReadPage uses it for
        // duplicate-type errors.
        band.sourceLine = Line();
        static const QList<std::pair<QStringView, BandType>> types = {
            {u"pageheader", BandType::PageHeader},
            {u"pagefooter", BandType::PageFooter},
            {u"columnheader", BandType::ColumnHeader},
            {u"masterheader", BandType::MasterHeader},
            {u"master", BandType::Master},
            {u"masterfooter", BandType::MasterFooter},
            {u"detailheader", BandType::DetailHeader},
            {u"detail", BandType::Detail},
            {u"detailfooter", BandType::DetailFooter},
            {u"subdetailheader", BandType::SubdetailHeader},
            {u"subdetail", BandType::Subdetail},
            {u"subdetailfooter", BandType::SubdetailFooter},
            {u"column", BandType::Column},
        };
        // Types match case-insensitively; a missing type attribute reads as empty and is refused.
        const QString type = Attr(u"type").trimmed().toLower();
        bool found = false;
        for (const auto& [name, value] : types) {
            if (type == name) {
                band.type = value;
                found = true;
            }
        }
        if (!found)
            Error(QStringLiteral("type de bande inconnu %1").arg(Quoted(Attr(u"type"))));
        const bool isColumn = band.type == BandType::Column;
        if (isColumn != insideBand)
            Error(isColumn ? QStringLiteral("une bande « column » se place dans une autre bande")
                           : QStringLiteral("seule une bande « column » se place dans une bande"));
        // A column band takes a position and a width, each possibly an expression, instead of the
        // height and paging attributes of other bands.
        if (isColumn) {
            CheckAttributes({u"type", u"x", u"width", u"visible"});
            band.columnX = NumberOrExpr(u"x", 0);
            if (!Has(u"width"))
                Error(QStringLiteral("la bande « column » demande une largeur (width)"));
            band.columnWidth = NumberOrExpr(u"width", 0);
        } else {
            CheckAttributes({u"type", u"height", u"newpage", u"keeptogether", u"columns", u"columngap",
                u"stretch", u"visible", u"resetpagenumbers"});
            band.height = Number(u"height", 0);
            band.newPage = Bool(u"newpage", false);
            band.keepTogether = Bool(u"keeptogether", false);
            band.stretch = Bool(u"stretch", false);
            band.resetPageNumbers = Bool(u"resetpagenumbers", false);
            const double columns = Number(u"columns", 1);
            // Number already refuses negatives; this also refuses 0, fractions such as 2.5 and
            // anything above MaxColumns.
            if (columns < 1 || columns > MaxColumns || columns != std::floor(columns))
                Error(QStringLiteral("nombre de colonnes incorrect (de 1 à %1)").arg(MaxColumns));
            band.columns = int(columns);
            band.columnGap = Number(u"columngap", 0);
        }
        band.visible = OptionalExpr(u"visible");
        const QString parent = QStringLiteral("band");
        m_currentParent = parent;
        while (NextChild()) {
            const QStringView name = m_xml.name();
            if (name == u"band") {
                if (!band.columnBands.isEmpty())
                    Error(QStringLiteral("une bande n'a qu'une bande « column »"));
                band.columnBands.append(ReadBand(true));
                // ReadBand(true) has already required the nested band to be a column band; a
                // column band itself may hold no band at all.
                if (isColumn)
                    Error(QStringLiteral("une bande « column » ne contient pas d'autre bande"));
            } else {
                band.objects.append(ReadObject());
            }
            // Restored because the nested reader has renamed m_currentParent.
            m_currentParent = parent;
        }
        return band;
    }

    // Each value is 0 when missing and, when written literally, non-negative.
    void ReadBox(ReportObject& object)
    {
        object.x = NumberOrExpr(u"x", 0);
        object.y = NumberOrExpr(u"y", 0);
        object.width = NumberOrExpr(u"width", 0);
        object.height = NumberOrExpr(u"height", 0);
        object.visible = OptionalExpr(u"visible");
    }

    // frameByDefault decides what a missing frame attribute means: all four sides for rectangles,
    // none for text.
    void ReadFrameAndFill(ReportObject& object, bool frameByDefault)
    {
        const QString frame = Has(u"frame") ? Attr(u"frame").trimmed().toUpper()
                                            : (frameByDefault ? QStringLiteral("ALL") : QString());
        if (frame == u"ALL") {
            object.frame.left = object.frame.top = object.frame.right = object.frame.bottom = true;
        } else if (frame != u"NONE" && !frame.isEmpty()) {
            for (QChar c : frame) {
                if (c == QLatin1Char('L'))
                    object.frame.left = true;
                else if (c == QLatin1Char('T'))
                    object.frame.top = true;
                else if (c == QLatin1Char('R'))
                    object.frame.right = true;
                else if (c == QLatin1Char('B'))
                    object.frame.bottom = true;
                else
                    Error(QStringLiteral("cadre %1 incorrect (all, none ou des lettres L, T, R, B)")
                              .arg(Quoted(Attr(u"frame"))));
            }
        }
        object.frameColor = Color(u"framecolor");
        object.frame.widthMm = Number(u"framewidth", 0.2);
        object.fillColor = Color(u"fill");
        object.fillEndColor = Color(u"gradient");
        // A gradient runs from the fill colour to the gradient colour, so it needs both.
        if (object.fillEndColor.IsSet() && !object.fillColor.IsSet())
            Error(QStringLiteral("un dégradé (gradient) demande une couleur de départ (fill)"));
        object.fill.gradient = Choice(u"gradientdirection", {u"vertical", u"horizontal"}, 0) == 0
            ? Qt::Vertical
            : Qt::Horizontal;
        object.shadowMm = Number(u"shadow", 0);
        // Without the attribute the field keeps its grey default; an expression is refused because
        // only a literal colour can be stored here.
        if (Has(u"shadowcolor")) {
            const ColorValue shadow = Color(u"shadowcolor");
            if (shadow.expr)
                Error(QStringLiteral("la couleur de l'ombre s'écrit sans expression"));
            object.shadowColor = shadow.color;
        }
    }

    ReportObject ReadObject()
    {
        ReportObject object;
        object.sourceLine = Line();
        const QString name = m_xml.name().toString();
        if (name == u"text") {
            object.kind = ReportObject::Kind::Text;
            CheckAttributes({u"x", u"y", u"width", u"height", u"visible", u"font", u"size", u"bold",
                u"italic", u"underline", u"color", u"align", u"valign", u"wrap", u"rotate", u"stretch",
                u"padding", u"frame", u"framecolor", u"framewidth", u"fill", u"gradient",
                u"gradientdirection", u"shadow", u"shadowcolor"});
            ReadBox(object);
            ReadFrameAndFill(object, false);
            if (Has(u"font"))
                object.style.fontFamily = Attr(u"font").trimmed();
            object.style.fontSizePt = Number(u"size", 10);
            if (object.style.fontSizePt < 1 || object.style.fontSizePt > 200)
                Error(QStringLiteral("taille de police incorrecte (de 1 à 200 points)"));
            object.style.bold = Bool(u"bold", false);
            object.style.italic = Bool(u"italic", false);
            object.style.underline = Bool(u"underline", false);
            object.textColor = Color(u"color");
            static const Qt::Alignment horizontal[]
                = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
            static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            // Choice returns an index within each list, so the arrays are indexed in range:
            // align="right" valign="middle" gives AlignRight | AlignVCenter.
            object.style.alignment
                = horizontal[Choice(u"align", {u"left", u"center", u"right", u"justify"}, 0)]
                | vertical[Choice(u"valign", {u"top", u"middle", u"bottom"}, 0)];
            object.style.wordWrap = Bool(u"wrap", true);
            // rotate="90" is index 1, giving 90 degrees; any other angle is refused.
            object.style.rotation = Choice(u"rotate", {u"0", u"90"}, 0) * 90;
            object.stretchToBand = Attr(u"stretch").trimmed().toLower() == u"band";
            // stretch="band" is tested first, and the short-circuit keeps Bool from seeing "band"
            // and refusing it.
            object.stretch = object.stretchToBand || Bool(u"stretch", false);
            object.paddingMm = Number(u"padding", 0);
            // ReadText consumes the content up to </text>, which is why a text object returns here
            // without SkipEmpty.
            ReadText(object);
            return object;
        }
        if (name == u"rect") {
            object.kind = ReportObject::Kind::Rect;
            CheckAttributes({u"x", u"y", u"width", u"height", u"visible", u"frame", u"framecolor",
                u"framewidth", u"fill", u"gradient", u"gradientdirection", u"shadow", u"shadowcolor"});
            ReadBox(object);
            ReadFrameAndFill(object, true);
        } else if (name == u"line") {
            object.kind = ReportObject::Kind::Line;
            CheckAttributes({u"x1", u"y1", u"x2", u"y2", u"visible", u"thickness", u"color"});
            // The end points are written x1 and y1 but stored in x and y, alongside x2 and y2.
            object.x = NumberOrExpr(u"x1", 0);
            object.y = NumberOrExpr(u"y1", 0);
            object.x2 = NumberOrExpr(u"x2", 0);
            object.y2 = NumberOrExpr(u"y2", 0);
            object.visible = OptionalExpr(u"visible");
            object.lineWidthMm = Number(u"thickness", 0.2);
            object.lineColor = Color(u"color");
        } else if (name == u"picture") {
            object.kind = ReportObject::Kind::Picture;
            CheckAttributes({u"x", u"y", u"width", u"height", u"visible", u"name", u"stretch", u"center"});
            ReadBox(object);
            object.pictureName = Attr(u"name").trimmed();
            if (object.pictureName.isEmpty())
                Error(QStringLiteral("<picture> sans nom (name)"));
            // stretch on a picture means filling the box, so it is stored inverted.
            object.keepAspectRatio = !Bool(u"stretch", false);
            object.center = Bool(u"center", true);
        } else if (name == u"checkbox") {
            object.kind = ReportObject::Kind::CheckBox;
            CheckAttributes(
                {u"x", u"y", u"width", u"height", u"visible", u"checked", u"mark", u"color", u"thickness"});
            ReadBox(object);
            if (!Has(u"checked"))
                Error(QStringLiteral("<checkbox> sans condition (checked)"));
            // Presence was required above so a check box always has a condition; like visible, it
            // is written without "=".
            object.checked = OptionalExpr(u"checked");
            object.checkMark = Choice(u"mark", {u"cross", u"check"}, 0) == 1;
            object.lineColor = Color(u"color");
            object.lineWidthMm = Number(u"thickness", 0.3);
        } else {
            Error(QStringLiteral("objet inconnu %1 (text, rect, line, picture, checkbox ou band)")
                      .arg(Quoted(name)));
        }
        // Every kind of object other than text must be empty.
        SkipEmpty(name);
        return object;
    }

    // The content of <text>: characters with [fields], <b> and <br/>.
    // Whitespace of the template collapses to one blank as in HTML;
    // values keep theirs.
    void ReadText(ReportObject& object)
    {
        // A run of characters or a <br/>, with the bold state and the reader's line at the moment
        // it was read.
        struct Piece {
            QString text;
            bool bold;
            bool lineBreak;
            int line;
        };
        QList<Piece> pieces;
        int boldDepth = 0;
        int depth = 0;
        // First pass: collects pieces until the </text> closing this object; <b> may nest, and
        // depth and boldDepth rise and fall together.
        for (;;) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                pieces.append({m_xml.text().toString(), boldDepth > 0, false, Line()});
            } else if (token == QXmlStreamReader::StartElement) {
                if (m_xml.name() == u"b") {
                    CheckAttributes({});
                    ++boldDepth;
                    ++depth;
                } else if (m_xml.name() == u"br") {
                    CheckAttributes({});
                    pieces.append({QStringLiteral("\n"), boldDepth > 0, true, Line()});
                    m_currentParent = QStringLiteral("br");
                    // Consumes </br>; a child element inside <br> is refused.
                    if (NextChild())
                        Error(QStringLiteral("<br/> ne contient rien"));
                } else {
                    Error(QStringLiteral("élément %1 inconnu dans un texte (seuls <b> et <br/> sont admis)")
                              .arg(Quoted(m_xml.name())));
                }
            } else if (token == QXmlStreamReader::EndElement) {
                // At depth 0 the end tag can only be </text>, since open <b> elements raise depth
                // and <br> consumes its own end tag.
                if (depth == 0)
                    break;
                --depth;
                --boldDepth;
            } else if (token == QXmlStreamReader::EntityReference) {
                Error(QStringLiteral("entité inconnue %1").arg(Quoted(m_xml.name())));
            } else if (token == QXmlStreamReader::Invalid) {
                XmlError();
            }
        }
        // Collapse the template's whitespace, then cut the pieces into
        // literal text and fields.
        QList<TextSegment> segments;
        for (const Piece& piece : pieces) {
            // A line break stays a segment of its own, so the trimming below can tell it from
            // blank text.
            if (piece.lineBreak) {
                segments.append({piece.text, std::nullopt, piece.bold});
                continue;
            }
            const QString& t = piece.text;
            QString literal;
            // Whitespace-only text becomes one blank so words on either side of a <b> or line of
            // markup stay apart.
            auto flush = [&] {
                if (!literal.isEmpty())
                    segments.append({literal.simplified().isEmpty() ? QStringLiteral(" ") : Collapse(literal),
                        std::nullopt, piece.bold});
                literal.clear();
            };
            // Second pass: splits each piece at "[" into literal text and fields.
            for (qsizetype i = 0; i < t.size(); ++i) {
                if (t.at(i) != QLatin1Char('[')) {
                    literal += t.at(i);
                    continue;
                }
                // The reader stands at the end of the characters: count back.
                const int fieldLine = piece.line - int(t.mid(i).count(QLatin1Char('\n')));
                // -1 when the piece ends before the field closes; each piece is searched alone, so
                // a field cannot span a <b> or <br/>.
                const qsizetype end = FieldEnd(t, i);
                if (end < 0)
                    throw ETemplateError(
                        fieldLine, QStringLiteral("champ sans crochet de fin dans le texte"));
                flush();
                const QString inside = t.mid(i + 1, end - i - 1);
                // A field without nested brackets, parentheses or quotes is parsed with its
                // brackets, e.g. all of [Name]; otherwise only the text between the outer brackets
                // is parsed.
                const bool plainName = !inside.contains(QLatin1Char('['))
                    && !inside.contains(QLatin1Char('(')) && !inside.contains(QLatin1Char('"'));
                try {
                    Expression e = Expression::Parse(plainName ? t.mid(i, end - i + 1) : inside);
                    if (e.Names().contains(QStringLiteral("TOTALPAGES#")))
                        m_template.usesTotalPages = true;
                    segments.append({QString(), std::move(e), piece.bold});
                } catch (const EExpressionError& e) {
                    throw ETemplateError(
                        fieldLine, QStringLiteral("champ [%1] : %2").arg(inside, e.message()));
                }
                // Continues after the closing bracket once the loop's increment passes it.
                i = end;
            }
            flush();
        }
        // No blank at the very start or end of the text.
        while (!segments.isEmpty() && !segments.first().field && segments.first().literal == u" ")
            segments.removeFirst();
        while (!segments.isEmpty() && !segments.last().field && segments.last().literal == u" ")
            segments.removeLast();
        if (!segments.isEmpty() && !segments.first().field && segments.first().literal != u"\n")
            segments.first().literal = LeftTrimmed(segments.first().literal);
        if (!segments.isEmpty() && !segments.last().field && segments.last().literal != u"\n")
            segments.last().literal = RightTrimmed(segments.last().literal);
        object.segments = std::move(segments);
    }

    // Replaces each run of whitespace with one blank, keeping it at either end: "a   b  " becomes
    // "a b ".
    static QString Collapse(const QString& text)
    {
        QString out;
        bool space = false;
        for (QChar c : text) {
            if (c.isSpace()) {
                space = true;
                continue;
            }
            if (space)
                out += QLatin1Char(' ');
            space = false;
            out += c;
        }
        if (space)
            out += QLatin1Char(' ');
        return out;
    }

    static QString LeftTrimmed(const QString& text)
    {
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        return text.mid(i);
    }

    static QString RightTrimmed(const QString& text)
    {
        qsizetype n = text.size();
        while (n > 0 && text.at(n - 1).isSpace())
            --n;
        return text.left(n);
    }

    // The position of the ']' that closes the field opened at `start`,
    // passing over nested names and quoted texts; -1 when it is not closed.
    static qsizetype FieldEnd(const QString& text, qsizetype start)
    {
        // The "[" at start makes depth 1 and its matching "]" brings it back to 0, so in "[A[B]C]"
        // the result is 6; a "]" between double quotes is not counted.
        int depth = 0;
        bool quoted = false;
        for (qsizetype i = start; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"'))
                    quoted = false;
            } else if (c == QLatin1Char('"')) {
                quoted = true;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']')) {
                if (--depth == 0)
                    return i;
            }
        }
        return -1;
    }

    // Reads the bytes given to the constructor; every helper works on the reader's current
    // element.
    QXmlStreamReader m_xml;
    ReportTemplate m_template;
    // Names the element in messages about stray text; readers set it before NextChild and restore
    // it after each child.
    QString m_currentParent = QStringLiteral("report");
};

}  // namespace

ReportTemplate ParseTemplate(const QByteArray& xml)
{
    if (xml.size() > MaxTemplateSize)
        throw ETemplateError(
            1, QStringLiteral("le modèle dépasse %1 Mo").arg(MaxTemplateSize / (1024 * 1024)));
    if (xml.trimmed().isEmpty())
        throw ETemplateError(1, QStringLiteral("le modèle est vide"));
    return Parser(xml).Run();
}

}  // namespace report
