// Letter templates at their bounds (LetterTemplate.h): for each kind of
// growth a template as large as every bound lets it be, written as the
// template editor writes it.
//
// BM_LetterOpensInTheEditor/<kind> opens it on the editor's A4 page, laid
// out whole, and paints the page once (its pictures decoded): within 2 s.
// BM_LetterPreviewsForAClass/<kind> merges it for a class of 30 pupils and
// shows it in the preview, every page laid out and painted for it, as a
// secretary waits for it: within 10 s. BM_LetterMergesForAClass/<kind>
// merges it (its mergeMs counter) and paints every page into a PDF, as
// printing does. A letter is also bounded by its pages (MaxLetterPages): for
// the merge, the kinds that fill the text keep as much of it as makes a
// letter of that many pages.
//
// The kinds: cells-square, the most empty cells in one square table;
// cells-row, as many in one row; floats, the most floating pictures in a
// paragraph of text; bidi, paragraphs of the longest length alternating
// Latin and Arabic words, changing direction as often as allowed; runs,
// paragraphs of the most runs, each of another font size; marks, letters
// carrying the most combining accents; nested, the most tables, nested as
// deep as allowed, sharing the most cells; pictures-many and
// pictures-large, noise pictures (which neither PNG nor JPEG shrinks)
// reaching the pixels and bytes of all pictures, as 100 or as 2; mix-*,
// several of those together, text filling the rest.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "core/DateTime.h"
#include "documents/EmbeddedImages.h"
#include "documents/FrmApercu.h"
#include "documents/LetterTemplate.h"
#include "documents/MailMerge.h"
#include "documents/MergeFields.h"
#include "documents/PageEdit.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr int Year = 2011;
constexpr int Pupils = 30;
const TLetterMargins Margins{2.54, 2.54, 3.32, 3.32};

enum class TFiller { None, Plain, Bidi, Runs, Marks };
enum class TTable { None, Square, Row, Nested };

struct TKind {
    const char* name;
    TTable table;
    bool cellText;  // a word in each cell
    int floats;
    int pictures;    // noise pictures sharing the pictures' bounds
    TFiller filler;  // paragraphs repeated to fill the text's size
};

const TKind Kinds[] = {
    {"cells-square", TTable::Square, false, 0, 0, TFiller::None},
    {"cells-row", TTable::Row, false, 0, 0, TFiller::None},
    {"floats", TTable::None, false, MaxLetterFloats, 0, TFiller::None},
    {"bidi", TTable::None, false, 0, 0, TFiller::Bidi},
    {"runs", TTable::None, false, 0, 0, TFiller::Runs},
    {"marks", TTable::None, false, 0, 0, TFiller::Marks},
    {"nested", TTable::Nested, true, 0, 0, TFiller::None},
    {"pictures-many", TTable::None, false, 0, MaxLetterPictures, TFiller::None},
    {"pictures-large", TTable::None, false, 0, 2, TFiller::None},
    {"mix-text", TTable::Square, true, MaxLetterFloats, 0, TFiller::Plain},
    {"mix-bidi", TTable::Square, true, MaxLetterFloats / 2, MaxLetterPictures / 2, TFiller::Bidi},
    {"mix-runs", TTable::Square, true, MaxLetterFloats / 2, MaxLetterPictures / 2, TFiller::Runs},
    {"mix-nested", TTable::Nested, true, MaxLetterFloats / 2, MaxLetterPictures / 2, TFiller::Plain},
};

// The body as the editor writes it.
QByteArray EditorWritten(const QString& body)
{
    QTextDocument document;
    document.setHtml(body);
    return document.toHtml().toUtf8();
}

// The bytes of text, as the bound counts them: the pictures' addresses apart.
qsizetype TextBytes(const QByteArray& content)
{
    qsizetype pictures = 0;
    for (qsizetype at = content.indexOf("src=\"data:"); at >= 0;
         at = content.indexOf("src=\"data:", at + 1)) {
        const qsizetype end = content.indexOf('"', at + 5);
        pictures += end - at - 5;
    }
    return content.size() - pictures;
}

// ---------------------------------------------------------------- paragraphs

// A paragraph of MaxLetterParagraph characters: words of Latin and of
// Arabic letters (some vowelled) alternating as often as the direction
// changes allow, digits and punctuation among them.
QString BidiParagraph()
{
    static const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    static const QString arabic = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
    const int segments = MaxLetterDirectionChanges + 1;
    QString text;
    for (int s = 0; s < segments; ++s) {
        const bool last = s + 1 == segments;
        const qsizetype length = qsizetype(MaxLetterParagraph) * (s + 1) / segments - text.size();
        const QString& letters = s % 2 ? arabic : latin;
        for (qsizetype j = 0; j < length; ++j) {
            // Words of six, a space closing each segment but the last.
            if ((j == length - 1 && !last) || (j % 7 == 6 && j < length - 2))
                text += QChar(u' ');
            else if (j % 7 == 3 && s % 4 == 0)
                text += QChar(char16_t(u'0' + j % 10));
            else if (j % 7 == 4 && s % 2)
                text += QChar(0x064E);  // a vowel mark, fatha
            else
                text += letters[(j * 5 + s) % letters.size()];
        }
    }
    return QStringLiteral("<p>%1</p>").arg(text);
}

// A paragraph of MaxLetterRuns runs, each of another size than the next.
QString RunsParagraph()
{
    QString body = QStringLiteral("<p>");
    for (int r = 0; r < MaxLetterRuns; ++r)
        body += QStringLiteral("<span style=\"font-size:%1pt\">mots de texte </span>").arg(8 + r % 10);
    return body + QStringLiteral("</p>");
}

// Words of four letters filling a paragraph, the first ones carrying
// MaxLetterMarks accents each, as many as a paragraph may hold.
QString MarksParagraph()
{
    QString text;
    int marks = 0;
    for (int i = 0;; ++i) {
        const int carried = std::min(MaxLetterMarks, MaxLetterParagraphMarks - marks);
        const int letter = 1 + carried + (i > 0 && i % 4 == 0 ? 1 : 0);
        if (text.size() + letter > MaxLetterParagraph)
            break;
        if (i > 0 && i % 4 == 0)
            text += QChar(u' ');
        text += QChar(u'a' + i % 26);
        for (int m = 0; m < carried; ++m)
            text += QChar(0x0300 + (i + m) % 0x70);
        marks += carried;
    }
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString PlainParagraph()
{
    return QStringLiteral("<p>%1</p>").arg(QStringLiteral("mot ").repeated(MaxLetterParagraph / 4).trimmed());
}

QString FillerParagraph(TFiller filler)
{
    switch (filler) {
    case TFiller::Plain:
        return PlainParagraph();
    case TFiller::Bidi:
        return BidiParagraph();
    case TFiller::Runs:
        return RunsParagraph();
    case TFiller::Marks:
        return MarksParagraph();
    case TFiller::None:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- tables

QString Table(int rows, int columns, const QString& cell, const QString& first = {})
{
    QString html = QStringLiteral("<table border=\"1\">");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            html += QStringLiteral("<td>%1</td>").arg(r == 0 && c == 0 && !first.isEmpty() ? first : cell);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// MaxLetterTables tables, in nests MaxLetterNesting deep, sharing
// MaxLetterCells cells as a nested cell counts them (double at each level):
// a cell at each inner level, the rest of each nest's share in its
// outermost table.
QString NestedTables(const QString& cell)
{
    const int nests = std::min(MaxLetterTables / MaxLetterNesting, MaxLetterCells >> MaxLetterNesting);
    const int share = MaxLetterCells / nests;
    const int inner = (1 << MaxLetterNesting) - 2;  // one cell at each level but the outermost
    const int outer = std::max(1, share - inner);
    int rows = int(std::sqrt(double(outer)));
    while (outer % rows)
        --rows;
    QString html;
    for (int nest = 0; nest < nests; ++nest) {
        QString nested;
        for (int level = MaxLetterNesting - 1; level >= 1; --level)
            nested = Table(1, 1, cell, nested.isEmpty() ? cell : nested);
        html += Table(rows, outer / rows, cell, nested);
    }
    return html;
}

QString TableOf(TTable table, bool cellText)
{
    const QString cell = cellText ? QStringLiteral("mot") : QString();
    const int side = int(std::sqrt(double(MaxLetterCells)));
    switch (table) {
    case TTable::Square:
        return Table(side, MaxLetterCells / side, cell);
    case TTable::Row:
        return Table(1, MaxLetterCells, cell);
    case TTable::Nested:
        return NestedTables(cell);
    case TTable::None:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- pictures

// A small real picture, 20 pixels square, as PNG.
QString SmallPng()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 90, 160));
    painter.drawEllipse(QRectF(2, 2, 16, 16));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A paragraph of text with the floating pictures in it.
QString FloatsParagraph(int floats, const QString& png)
{
    QString body = QStringLiteral("<p>");
    for (int f = 0; f < floats; ++f) {
        body += QStringLiteral("<img style=\"float:left\" width=\"20\" height=\"20\" src=\"%1\" />").arg(png);
        body += QStringLiteral("mot ").repeated(10);
    }
    return body + QStringLiteral("</p>");
}

// The bytes the bound counts for an embedded address.
qint64 PictureBytes(const QString& name)
{
    return name.size() / 4 * 3;
}

// A picture of `rows` rows of noise over a plain ground, embedded as the
// editor embeds it, shown at the size keeping all its pixels.
QString NoisePicture(int width, int height, int rows, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(240, 235, 220));
    QRandomGenerator random(seed);
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return EmbeddedPictureName(image, QSizeF(width, height) * 96.0 / EmbeddedPictureDpi);
}

// `count` noise pictures of the same size, each of at most `pixels`
// pixels and `bytes` bytes and as close to them as the noise allows.
QString NoisePictures(int count, qint64 pixels, qint64 bytes)
{
    const int width = int(std::sqrt(double(pixels) * 1.5));
    const int height = int(pixels / width);
    // The bytes grow with the rows of noise: two measures find how many.
    int rows = int(std::clamp<qint64>(bytes / (3 * width), 1, height));
    for (int pass = 0; pass < 3; ++pass) {
        const qint64 measured = PictureBytes(NoisePicture(width, height, rows, 1));
        rows = int(std::clamp<qint64>(qint64(rows * (double(bytes) / measured) * 0.995), 1, height));
        if (measured <= bytes && measured > bytes * 0.98)
            break;
    }
    QString body;
    const QSizeF shown = QSizeF(width, height) * 96.0 / EmbeddedPictureDpi;
    for (int p = 0; p < count; ++p) {
        QString name = NoisePicture(width, height, rows, 100 + p);
        for (int less = rows; PictureBytes(name) > bytes && less > 1;)
            name = NoisePicture(width, height, less = less * 99 / 100, 100 + p);
        body += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\" /></p>")
                    .arg(name)
                    .arg(int(shown.width()))
                    .arg(int(shown.height()));
    }
    return body;
}

// ---------------------------------------------------------------- the corpus

struct TCase {
    QByteArray content;
    int fillers = 0;  // filler paragraphs
    int pages = 0;    // pages of one letter
    QString why;      // why it is no template within the bounds
};

// All but the filler paragraphs: a paragraph of merge fields, the floating
// pictures, the table, the noise pictures.
QString FixedPart(const TKind& kind)
{
    QString body = QStringLiteral("<p>Madame, Monsieur <a href=\"field:26\">Nom resp. 1</a>, votre enfant "
                                  "<a href=\"field:18\">Prénom</a> <a href=\"field:17\">Nom</a> :</p>");
    const QString png = SmallPng();
    if (kind.floats > 0)
        body += FloatsParagraph(kind.floats, png);
    body += TableOf(kind.table, kind.cellText);
    if (kind.pictures > 0) {
        const qint64 floatBytes = kind.floats * PictureBytes(png);
        const qint64 floatPixels = kind.floats > 0 ? 20 * 20 : 0;
        const qint64 bytes
            = std::min<qint64>(MaxLetterPictureSize, (MaxLetterPicturesSize - floatBytes) / kind.pictures);
        const qint64 pixels = std::min<qint64>(
            MaxLetterPicturePixels, (MaxLetterPicturesPixels - floatPixels) / kind.pictures);
        body += NoisePictures(kind.pictures, pixels, bytes);
    }
    return body;
}

// Loads the content as the merge does, on the letter's page: why it is
// refused, or its pages.
QString Check(const QByteArray& content, int& pages)
{
    TLetterDocument letter;
    letter.setUndoRedoEnabled(false);
    const QSizeF page = LetterPageLayout(Margins).paintRectPixels(96).size();
    try {
        if (!LoadLetterTemplate(content, letter, page))
            return QStringLiteral("not a letter template");
    } catch (const ELetterBeyondBounds& beyond) {
        return beyond.Why();
    }
    letter.setDocumentMargin(0);
    letter.setPageSize(page);
    pages = letter.pageCount();
    return {};
}

// The kind's template: the fixed part and as many filler paragraphs as the
// text's size allows, at most `maxFillers`.
TCase Build(const TKind& kind, const QString& fixed, int maxFillers)
{
    TCase made;
    const QString filler = FillerParagraph(kind.filler);
    int fillers = 0;
    if (!filler.isEmpty()) {
        const qsizetype base = TextBytes(EditorWritten(fixed));
        const qsizetype one = TextBytes(EditorWritten(fixed + filler)) - base;
        fillers = std::min<qsizetype>(maxFillers, (MaxLetterSize - base) / one);
    }
    for (;;) {
        made.content = EditorWritten(fixed + filler.repeated(fillers));
        if (TextBytes(made.content) <= MaxLetterSize || fillers == 0)
            break;
        --fillers;
    }
    made.fillers = fillers;
    made.why = Check(made.content, made.pages);
    return made;
}

// The template of kind `k` at the bounds; for the merge, within the pages
// of a letter too.
const TCase& Corpus(int k, bool forMerge)
{
    static std::map<int, QString> fixedParts;
    static std::map<std::pair<int, bool>, TCase> cases;
    if (auto found = cases.find({k, forMerge}); found != cases.end())
        return found->second;
    const TKind& kind = Kinds[k];
    if (!fixedParts.contains(k))
        fixedParts[k] = FixedPart(kind);
    TCase made = Build(kind, fixedParts[k], std::numeric_limits<int>::max());
    while (forMerge && made.why.isEmpty() && made.pages > MaxLetterPages && made.fillers > 0)
        made = Build(
            kind, fixedParts[k], std::min(made.fillers - 1, made.fillers * MaxLetterPages / made.pages));
    return cases[{k, forMerge}] = made;
}

// ---------------------------------------------------------------- the class

struct TClass {
    BenchDatabase database;
    std::unique_ptr<TEcole> ecole;
    QList<TEleve*> eleves;

    TClass()
    {
        QSqlDatabase db = database.db();
        db.transaction();
        QSqlQuery eleve(db);
        eleve.prepare(
            QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, DATE_NAISSANCE) VALUES (?, ?, ?, ?)"));
        QSqlQuery etude(db);
        etude.prepare(
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "SOUS_CLASSE, DATE_INSCRIPTION) VALUES (?, ?, ?, '1', 'G', 'A', ?)"));
        for (int pupil = 1; pupil <= Pupils; ++pupil) {
            eleve.addBindValue(pupil);
            eleve.addBindValue(QStringLiteral("NOM%1").arg(pupil, 2, 10, QLatin1Char('0')));
            eleve.addBindValue(QStringLiteral("Prénom"));
            eleve.addBindValue(DateTimeToSql(EncodeDate(1999, 1, 1) + pupil));
            eleve.exec();
            etude.addBindValue(pupil);
            etude.addBindValue(pupil);
            etude.addBindValue(Year);
            etude.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1)));
            etude.exec();
        }
        db.commit();
        ecole = std::make_unique<TEcole>(database.dataModule(), Year);
        for (int i = 0; i < ecole->Total(); ++i)
            eleves.append(ecole->GetEleve(i));
    }
};

void OpenInTheEditor(benchmark::State& state, int k)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    const TCase& letter = Corpus(k, false);
    if (!letter.why.isEmpty()) {
        state.SkipWithError((QStringLiteral("beyond the bounds: ") + letter.why).toStdString().c_str());
        return;
    }
    TPageEdit page;
    page.resize(900, 800);
    page.SetMarginsTwips({1882, 1440, 1882, 1440});
    int pages = 0;
    for (auto _ : state) {
        try {
            if (!page.LoadContent(letter.content)) {
                state.SkipWithError("not a letter template");
                return;
            }
        } catch (const ELetterBeyondBounds& beyond) {
            state.SkipWithError((QStringLiteral("refused: ") + beyond.Why()).toStdString().c_str());
            return;
        }
        pages = page.document()->pageCount();
        benchmark::DoNotOptimize(page.grab());
        state.PauseTiming();
        page.ClearContent();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(letter.content.size());
    state.counters["pages"] = pages;
    state.counters["fillers"] = letter.fillers;
}

// The kind's template as merged, or null with the benchmark skipped.
const TCase* MergedCase(benchmark::State& state, int k)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return nullptr;
    }
    const TCase& letter = Corpus(k, true);
    if (!letter.why.isEmpty()) {
        state.SkipWithError((QStringLiteral("beyond the bounds: ") + letter.why).toStdString().c_str());
        return nullptr;
    }
    return &letter;
}

void MergeForAClass(benchmark::State& state, int k)
{
    const TCase* found = MergedCase(state, k);
    if (!found)
        return;
    const TCase& letter = *found;
    TClass& pupils = KeptForRun<TClass>("letter-bounds-class");
    const TMergeFields fields({TMergeMode::Plain, pupils.eleves, 0, 0, {}});
    const TLetterTemplate model{letter.content, Margins, QStringLiteral("bornes")};
    int pages = 0;
    qint64 bytes = 0;
    qint64 mergeMs = 0;
    for (auto _ : state) {
        QElapsedTimer merging;
        merging.start();
        TLetterDocument merged;
        try {
            MergeAll(model, fields, merged);
        } catch (const ELetterRefused& refused) {
            state.SkipWithError((QStringLiteral("refused: ") + refused.message()).toStdString().c_str());
            return;
        }
        mergeMs = merging.elapsed();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(LetterPageLayout(Margins));
        PaintLetters(merged, writer);
        pages = merged.pageCount();
        bytes = buffer.size();
    }
    // The merge alone; the rest is laying the letters out and painting them.
    state.counters["mergeMs"] = double(mergeMs);
    state.counters["bytes"] = double(letter.content.size());
    state.counters["letterPages"] = letter.pages;
    state.counters["pages"] = pages;
    state.counters["fillers"] = letter.fillers;
    state.counters["pdfMB"] = double(bytes) / (1024 * 1024);
}

// What a secretary waits for: the letters merged and shown in the preview,
// every page laid out and painted for it.
void PreviewForAClass(benchmark::State& state, int k)
{
    const TCase* found = MergedCase(state, k);
    if (!found)
        return;
    const TCase& letter = *found;
    TClass& pupils = KeptForRun<TClass>("letter-bounds-class");
    const TLetterTemplate model{letter.content, Margins, QStringLiteral("bornes")};
    int pages = 0;
    for (auto _ : state) {
        TFrmApercu apercu;
        try {
            apercu.PreviewMerge(model, pupils.eleves);
        } catch (const ELetterRefused& refused) {
            state.SkipWithError((QStringLiteral("refused: ") + refused.message()).toStdString().c_str());
            return;
        }
        pages = apercu.PageCount();
    }
    state.counters["pages"] = pages;
}

[[maybe_unused]] const bool Registered = [] {
    for (int k = 0; k < int(std::size(Kinds)); ++k) {
        benchmark::RegisterBenchmark(
            (std::string("BM_LetterOpensInTheEditor/") + Kinds[k].name).c_str(), OpenInTheEditor, k)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(
            (std::string("BM_LetterMergesForAClass/") + Kinds[k].name).c_str(), MergeForAClass, k)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(
            (std::string("BM_LetterPreviewsForAClass/") + Kinds[k].name).c_str(), PreviewForAClass, k)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

}  // namespace
