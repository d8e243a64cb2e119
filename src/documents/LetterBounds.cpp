/*
 * Checks a letter's rich text against size limits and returns, in French, the first limit it
 * exceeds, or an empty string when it is within all of them. RawTextBeyondBounds reads the HTML as
 * plain characters, with no parse. It measures the text apart from embedded base64 pictures and
 * estimates those pictures' decoded sizes. It then follows the tags loosely with TRawShapeReader
 * to bound element depth, table nesting and an estimated table grid, stopping early once a bound
 * is passed. DocumentBeyondBounds walks an already parsed QTextDocument: its frame tree for table
 * count, nesting and nesting-weighted cells, then each paragraph for length, formatting runs,
 * direction changes and diacritic marks, then its pictures for count, floating objects and pixel
 * sizes.
 */
#include "documents/LetterBounds.h"

#include "documents/EmbeddedImages.h"
#include "documents/LetterTemplate.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// Deeper than any rich text a word processor or a browser copies; the
// parser's work grows with the square of the depth.
constexpr int MaxElementDepth = 100;

// The parser builds a table's whole grid, spans and ragged rows filled in,
// and takes spans of up to 20480 cells: 600 bytes of spans make millions of
// cells. The raw text only gives an estimate of the grid, so it bounds the
// parser's work loosely; the exact count, once parsed, decides.
constexpr qint64 MaxSpan = 20480;
// Four times the exact cell limit, as slack for how loosely the estimate follows the parser;
// DocumentBeyondBounds applies MaxLetterCells itself to the parsed tables.
constexpr qint64 MaxEstimatedGrid = 4 * qint64(MaxLetterCells);

// A count with its thousands apart: "20 000".
QString Grouped(qint64 count)
{
    // Inserts a no-break space every three digits from the right, and stopping before index 0
    // keeps a space off the front: 20000 gives "20 000" (one insert at 2), 123456 gives "123 456"
    // (at 3, then 0 ends the loop).
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar::Nbsp);
    return digits;
}

QString Megabytes(qsizetype bytes)
{
    // Integer division rounds down, so a bound of 1.9 mebibytes would read as 1 Mo; MillionPixels
    // below rounds the same way.
    return QStringLiteral("%1 Mo").arg(bytes / (1024 * 1024));
}

QString MillionPixels(qint64 pixels)
{
    return QStringLiteral("%1 millions de pixels").arg(pixels / 1'000'000);
}

QString CellsWhy()
{
    return QStringLiteral(
        "contient des tableaux de plus de %1 cases en tout (une case compte double à chaque "
        "niveau de tableau imbriqué)")
        .arg(Grouped(MaxLetterCells));
}

bool IsSpace(QChar c)
{
    return c.isSpace();
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word)
{
    return text.sliced(at).startsWith(word, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- raw text

// The bytes of UTF-8 the text takes.
qint64 Utf8Size(QStringView text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Units at or above 0x800 include the surrogates, so they are tested after that bound:
        // each half of a pair counts 2, giving the 4 bytes UTF-8 takes for a character beyond the
        // BMP.
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

// The pictures a raw text holds: the "data:" addresses of its src
// attributes, as long as they are written.
struct TRawPictures {
    qint64 largest = 0;  // bytes, decoded
    qint64 all = 0;      // bytes, decoded
    qint64 written = 0;  // characters of the addresses
};

TRawPictures ReadRawPictures(QStringView text)
{
    TRawPictures pictures;
    for (qsizetype at = text.indexOf(u"data:", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"data:", at + 5, Qt::CaseInsensitive)) {
        // Only an attribute src="data:...", src='data:...' or src=data:...
        qsizetype before = at - 1;
        // Walks back from the match over an optional quote, spaces, the '=' and more spaces, then
        // requires the three characters ending there to be src in any case; any other data: text
        // is passed over.
        const bool quoted = before >= 0 && (text[before] == u'"' || text[before] == u'\'');
        if (quoted)
            --before;
        while (before >= 0 && IsSpace(text[before]))
            --before;
        if (before < 0 || text[before] != u'=')
            continue;
        --before;
        while (before >= 0 && IsSpace(text[before]))
            --before;
        if (before < 2 || !StartsWithNoCase(text, before - 2, QLatin1StringView("src")))
            continue;
        qsizetype end = at;
        // The address ends at a quote or at '>', or at white space only when unquoted, so a quoted
        // address keeps its spaces.
        while (end < text.size() && text[end] != u'"' && text[end] != u'\'' && text[end] != u'>'
            && !(!quoted && IsSpace(text[end])))
            ++end;
        const qint64 written = end - at;
        // Base64 after the comma: three bytes in four characters.
        const qsizetype comma = text.sliced(at, written).indexOf(u',');
        // Four characters after the comma make three bytes, counted by whole groups; without a
        // comma the whole address counts. For data:image/png;base64,AAAA, written is 26 and the
        // comma at 21, so (26 - 22) / 4 * 3 = 3 bytes.
        const qint64 bytes = (written - (comma < 0 ? 0 : comma + 1)) / 4 * 3;
        pictures.largest = std::max(pictures.largest, bytes);
        pictures.all += bytes;
        // RawTextBeyondBounds takes these characters off the text size, so pictures answer to
        // their own limits and not to the text limit.
        pictures.written += written;
        // With the loop's at + 5, the next search starts one past end. End is at least at + 5, as
        // none of the characters of data: stops the scan, so the search always moves forward.
        at = end - 4;
    }
    return pictures;
}

// The elements of a raw text as the parser nests them, followed loosely:
// whatever the HTML, how deep they nest and about how many cells its
// tables' grids hold.
struct TRawShape {
    int depth = 0;
    int tables = 0;  // how deep tables nest
    // The largest estimate reached: the grids of the closed tables plus that of the innermost open
    // one.
    qint64 grid = 0;
};

// Scans the text once, left to right, with a stack of open element names (FOpen) and one of open
// tables (FTables); FAt is the read position shared by every helper, each advancing it past what
// it consumes.
class TRawShapeReader {
public:
    explicit TRawShapeReader(QStringView text)
        : FText(text)
    {
    }

    // Stops as soon as a bound is passed.
    TRawShape Read()
    {
        const qsizetype length = FText.size();
        // The bounds are checked before each character, so the scan ends soon after one is passed
        // and the returned shape already shows it.
        while (FAt < length && !beyond()) {
            if (FText[FAt++] != u'<')
                continue;
            // After '<', '!' or '?' begins a comment, doctype or processing instruction, none of
            // which opens an element.
            if (FAt < length && (FText[FAt] == u'!' || FText[FAt] == u'?')) {
                skipDeclaration();
                continue;
            }
            const bool closing = FAt < length && FText[FAt] == u'/';
            if (closing)
                ++FAt;
            const QString name = readName();
            if (name.isEmpty())
                continue;  // a "<" of text
            bool empty = false;
            qint64 colspan = 1;
            qint64 rowspan = 1;
            readAttributes(empty, colspan, rowspan);
            if (closing)
                close(name);
            else
                open(name, empty, colspan, rowspan);
        }
        // Tables still open at the end of the text add their grids too.
        while (!FTables.empty())
            endTable();
        return FShape;
    }

private:
    // One open table's grid as the scan fills it: rows counted at each tr (or a first cell),
    // columns the widest row seen, rowWidth the columns taken so far in the current row.
    struct TTable {
        qint64 rows = 0;
        qint64 columns = 0;
        qint64 rowWidth = 0;
        qint64 lastRow = 0;                               // the last row its rowspans reach
        std::vector<std::pair<qint64, qint64>> spanning;  // (last row, columns) of cells spanning rows
        int element = 0;                                  // FOpen's size when it was opened
    };

    bool beyond() const
    {
        return FShape.depth > MaxElementDepth || FShape.tables > MaxLetterNesting
            || FShape.grid > MaxEstimatedGrid;
    }

    void skipDeclaration()
    {
        // FAt is just after '<'. A comment ends at the next -->, anything else at the next '>';
        // unterminated, either runs to the end of the text.
        if (StartsWithNoCase(FText, FAt, QLatin1StringView("!--"))) {
            const qsizetype end = FText.indexOf(u"-->", FAt + 3);
            FAt = end >= 0 ? end + 3 : FText.size();
        } else {
            const qsizetype end = FText.indexOf(u'>', FAt);
            FAt = end >= 0 ? end + 1 : FText.size();
        }
    }

    QString readName()
    {
        const qsizetype from = FAt;
        while (FAt < FText.size() && IsNameChar(FText[FAt]))
            ++FAt;
        // Lowercased so names compare in any case; an empty result means no name character
        // followed.
        return FText.sliced(from, FAt - from).toString().toLower();
    }

    static qint64 Span(QStringView value)
    {
        qint64 span = 0;
        for (const QChar c : value) {
            if (!c.isDigit())
                break;
            // Capping at each digit keeps the value from overflowing however many digits are
            // written; 0, an empty value or one not starting with a digit give 1, and 99999 gives
            // 20480.
            span = std::min(span * 10 + c.digitValue(), MaxSpan);
        }
        return std::max<qint64>(span, 1);
    }

    // Reads up to and past the tag's '>', or '/>', which marks the element empty, skipping
    // characters that cannot start a name; only colspan and rowspan values are kept.
    void readAttributes(bool& empty, qint64& colspan, qint64& rowspan)
    {
        const qsizetype length = FText.size();
        while (FAt < length) {
            const QChar c = FText[FAt];
            if (c == u'>') {
                ++FAt;
                return;
            }
            if (c == u'/' && FAt + 1 < length && FText[FAt + 1] == u'>') {
                empty = true;
                FAt += 2;
                return;
            }
            if (!IsNameChar(c)) {
                ++FAt;
                continue;
            }
            const QString attribute = readName();
            while (FAt < length && IsSpace(FText[FAt]))
                ++FAt;
            // An attribute without '=' has no value; the loop goes on from the character reached.
            if (FAt >= length || FText[FAt] != u'=')
                continue;
            ++FAt;
            while (FAt < length && IsSpace(FText[FAt]))
                ++FAt;
            qsizetype from = FAt;
            qsizetype end = FAt;
            // A quoted value runs to the matching quote, or to the end of the text when none
            // follows; an unquoted one to white space or '>', which is left for the loop to read.
            if (FAt < length && (FText[FAt] == u'"' || FText[FAt] == u'\'')) {
                const qsizetype close = FText.indexOf(FText[FAt], FAt + 1);
                from = FAt + 1;
                end = close >= 0 ? close : length;
                FAt = close >= 0 ? close + 1 : length;
            } else {
                while (end < length && !IsSpace(FText[end]) && FText[end] != u'>')
                    ++end;
                FAt = end;
            }
            if (attribute == u"colspan")
                colspan = Span(FText.sliced(from, end - from).trimmed());
            else if (attribute == u"rowspan")
                rowspan = Span(FText.sliced(from, end - from).trimmed());
        }
    }

    // Elements that never hold content, so they take no place in FOpen.
    static bool IsVoid(const QString& name)
    {
        static const QStringList voids = {QStringLiteral("img"), QStringLiteral("br"), QStringLiteral("hr"),
            QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("col"),
            QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("wbr"), QStringLiteral("source"),
            QStringLiteral("param"), QStringLiteral("embed")};
        return voids.contains(name);
    }

    void open(const QString& name, bool empty, qint64 colspan, qint64 rowspan)
    {
        // Jumps to the next </style or </script in any case; that closing tag is read next and
        // ignored, since neither name is ever put in FOpen.
        if (name == u"style" || name == u"script") {
            // Their text is not markup.
            const qsizetype end = FText.indexOf(QStringLiteral("</") + name, FAt, Qt::CaseInsensitive);
            FAt = end >= 0 ? end : FText.size();
            return;
        }
        if (name == u"table") {
            // Element is FOpen's size before anything of this tag is pushed, so closing the table,
            // or any element opened before it, ends the table in close.
            FTables.push_back({});
            FTables.back().element = int(FOpen.size());
            FShape.tables = std::max(FShape.tables, int(FTables.size()));
        } else if (name == u"tr") {
            startRow();
        } else if (name == u"td" || name == u"th") {
            if (FTables.empty()) {  // the parser puts a table around it
                // With element 0, this table is ended by closing whatever sits at the bottom of
                // FOpen, or at the end of the text.
                FTables.push_back({});
                FShape.tables = std::max(FShape.tables, 1);
            }
            TTable& table = FTables.back();
            // A cell before any tr opens the first row.
            if (table.rows == 0)
                startRow();
            table.rowWidth += colspan;
            // A cell spanning rows is kept with the last row it reaches, so later rows start with
            // its columns taken: rowspan 3 in row 1 reaches row 3.
            if (rowspan > 1) {
                table.spanning.emplace_back(table.rows + rowspan - 1, colspan);
                table.lastRow = std::max(table.lastRow, table.rows + rowspan - 1);
            }
            table.columns = std::max(table.columns, table.rowWidth);
            // The estimate is the closed tables' grids plus this table's grid as it stands.
            FShape.grid = std::max(FShape.grid, FCounted + gridOf(table));
        }
        if (empty || IsVoid(name))
            return;
        // Paragraphs, items and cells are closed by the next of their kind.
        if (!FOpen.isEmpty() && FOpen.last() == name
            && (name == u"p" || name == u"li" || name == u"td" || name == u"th" || name == u"tr"
                || name == u"option"))
            return;
        FOpen.append(name);
        // Depth is the most names FOpen has held at once.
        FShape.depth = std::max(FShape.depth, int(FOpen.size()));
    }

    void startRow()
    {
        // A tr outside any table gets a table of its own, with element 0.
        if (FTables.empty())
            FTables.push_back({});
        TTable& table = FTables.back();
        ++table.rows;
        // The cells of earlier rows spanning this one take its first columns.
        std::erase_if(table.spanning, [&table](const auto& cell) { return cell.first < table.rows; });
        // For a cell of row 1 with rowspan 3 and colspan 2, rows 2 and 3 start at width 2; at row
        // 4 it is dropped, as 3 < 4.
        table.rowWidth = 0;
        for (const auto& cell : table.spanning)
            table.rowWidth += cell.second;
    }

    // Rows reached only by rowspans count: 2 rows of 5 columns, with a rowspan-4 cell in row 1,
    // give 4 × 5 = 20 cells.
    static qint64 gridOf(const TTable& table) { return std::max(table.rows, table.lastRow) * table.columns; }

    void endTable()
    {
        // Closed tables add up, so two sibling tables of 100 cells each make 200.
        FCounted += gridOf(FTables.back());
        FShape.grid = std::max(FShape.grid, FCounted);
        FTables.pop_back();
    }

    void close(const QString& name)
    {
        // Closes back to the last open element of that name, dropping any left open inside it; a
        // closing tag matching nothing open is ignored.
        const qsizetype closed = FOpen.lastIndexOf(name);
        if (closed < 0)
            return;
        FOpen.resize(closed);
        // Ends each table opened at or inside the closed element, innermost first.
        while (!FTables.empty() && FTables.back().element >= closed)
            endTable();
    }

    QStringView FText;
    qsizetype FAt = 0;
    QStringList FOpen;
    std::vector<TTable> FTables;
    qint64 FCounted = 0;  // the grids of the tables closed
    TRawShape FShape;
};

// ---------------------------------------------------------------- parsed document

struct TParagraphShape {
    int runs = 0;
    int directionChanges = 0;
    int marks = 0;  // the most combining marks in a row
    int allMarks = 0;
};

// Neutral and weak characters neither count as a direction nor break a run of marks' neighbours
// apart from resetting it; only strong directions are compared.
TParagraphShape ShapeOf(const QTextBlock& block)
{
    TParagraphShape shape;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        ++shape.runs;
    const QString text = block.text();
    int marks = 0;
    char strong = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text[at].unicode();
        // A surrogate pair is read as one code point, so marks and directions beyond the BMP are
        // classified by the character itself.
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[at], text[++at]);
        if (QChar::isMark(c)) {
            ++shape.allMarks;
            shape.marks = std::max(shape.marks, ++marks);
            continue;
        }
        marks = 0;
        const QChar::Direction direction = QChar::direction(c);
        // R and AL both count as right-to-left: a Latin word, a Hebrew word, then a Latin word
        // give two changes.
        const char now = direction == QChar::DirL                     ? 'L'
            : (direction == QChar::DirR || direction == QChar::DirAL) ? 'R'
                                                                      : 0;
        if (now && strong && now != strong)
            ++shape.directionChanges;
        if (now)
            strong = now;
    }
    return shape;
}

bool Floats(const QTextFormat& format)
{
    // A frame placed anywhere but in the flow of the text counts as floating.
    return format.isFrameFormat() && format.toFrameFormat().position() != QTextFrameFormat::InFlow;
}

struct TFrameShape {
    int tables = 0;
    int nesting = 0;
    qint64 cells = 0;
    QSet<const QTextObject*> floats;
};

// Depth rises only at tables, so frames that are not tables pass their depth to their children
// unchanged.
void ReadFrames(const QTextFrame* frame, int depth, TFrameShape& shape)
{
    for (const QTextFrame* child : frame->childFrames()) {
        int childDepth = depth;
        if (const auto* table = qobject_cast<const QTextTable*>(child)) {
            ++shape.tables;
            // The root's direct tables are at depth 1; a 10 × 10 table inside one other table is
            // at depth 2 and counts 100 << 1 = 200 cells.
            childDepth = depth + 1;
            shape.nesting = std::max(shape.nesting, childDepth);
            // A table is laid out again for each table it is nested in,
            // at about twice the cost each level: its cells count so.
            shape.cells += qint64(table->rows()) * table->columns() << (childDepth - 1);
        }
        // Floating frames go in a set, to which floating pictures are added later, so each object
        // counts once.
        if (Floats(child->frameFormat()))
            shape.floats.insert(child);
        ReadFrames(child, childDepth, shape);
    }
}

}  // namespace

QString RawTextBeyondBounds(QStringView text)
{
    // The checks run in this order and the first one failed gives the answer; pictures are read
    // first because the text size leaves their addresses out.
    const TRawPictures pictures = ReadRawPictures(text);
    if (Utf8Size(text) - pictures.written > MaxLetterSize)
        return QStringLiteral("contient plus de %1 Ko de texte").arg(MaxLetterSize / 1024);
    if (pictures.largest > MaxLetterPictureSize)
        return QStringLiteral("contient une image de plus de %1").arg(Megabytes(MaxLetterPictureSize));
    if (pictures.all > MaxLetterPicturesSize)
        return QStringLiteral("contient plus de %1 d'images").arg(Megabytes(MaxLetterPicturesSize));
    // The shape is read only for text within the size and picture bounds.
    const TRawShape shape = TRawShapeReader(text).Read();
    if (shape.tables > MaxLetterNesting)
        return QStringLiteral("contient des tableaux imbriqués sur plus de %1 niveaux").arg(MaxLetterNesting);
    if (shape.depth > MaxElementDepth)
        return QStringLiteral("contient des éléments imbriqués sur plus de %1 niveaux").arg(MaxElementDepth);
    if (shape.grid > MaxEstimatedGrid)
        return CellsWhy();
    return {};
}

QString DocumentBeyondBounds(const QTextDocument& document)
{
    TFrameShape frames;
    ReadFrames(document.rootFrame(), 0, frames);
    if (frames.nesting > MaxLetterNesting)
        return QStringLiteral("contient des tableaux imbriqués sur plus de %1 niveaux").arg(MaxLetterNesting);
    if (frames.tables > MaxLetterTables)
        return QStringLiteral("contient plus de %1 tableaux").arg(MaxLetterTables);
    if (frames.cells > MaxLetterCells)
        return CellsWhy();

    int pictures = 0;
    QSet<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // length() counts the block's separator, hence the minus one.
        if (block.length() - 1 > MaxLetterParagraph)
            return QStringLiteral("contient un paragraphe de plus de %1 caractères")
                .arg(Grouped(MaxLetterParagraph));
        const TParagraphShape shape = ShapeOf(block);
        if (shape.runs > MaxLetterRuns)
            return QStringLiteral("contient un paragraphe de plus de %1 mises en forme différentes")
                .arg(Grouped(MaxLetterRuns));
        if (shape.directionChanges > MaxLetterDirectionChanges)
            return QStringLiteral("contient un paragraphe qui change de sens d'écriture plus de %1 fois")
                .arg(MaxLetterDirectionChanges);
        // Each mark is a glyph of its own, stacked: marked text packs many
        // more glyphs in a page than any other.
        if (shape.allMarks > MaxLetterParagraphMarks)
            return QStringLiteral("contient un paragraphe de plus de %1 signes diacritiques")
                .arg(Grouped(MaxLetterParagraphMarks));
        if (shape.marks > MaxLetterMarks)
            return QStringLiteral("contient une lettre portant plus de %1 signes diacritiques")
                .arg(MaxLetterMarks);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            // An image is one character of the text, so a fragment of several adjacent images in
            // one format counts each of them.
            pictures += it.fragment().length();
            // Names are kept once each, so a picture shown many times is measured for pixels once.
            names.insert(format.toImageFormat().name());
            // A floating picture is an object of its own.
            if (const QTextObject* object = document.objectForFormat(format);
                object && Floats(object->format()))
                frames.floats.insert(object);
        }
    }
    if (frames.floats.size() > MaxLetterFloats)
        return QStringLiteral("contient plus de %1 images ou tableaux flottants").arg(MaxLetterFloats);
    if (pictures > MaxLetterPictures)
        return QStringLiteral("contient plus de %1 images").arg(MaxLetterPictures);
    qint64 allPixels = 0;
    for (const QString& name : names) {
        const QSize size = EmbeddedImageSize(QUrl(name));
        // A name whose size is not valid counts no pixels.
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (pixels > MaxLetterPicturePixels)
            return QStringLiteral("contient une image de plus de %1")
                .arg(MillionPixels(MaxLetterPicturePixels));
        allPixels += pixels;
    }
    // The total is over distinct names, each already held to the single-picture bound.
    if (allPixels > MaxLetterPicturesPixels)
        return QStringLiteral("contient des images de plus de %1 en tout")
            .arg(MillionPixels(MaxLetterPicturesPixels));
    return {};
}
