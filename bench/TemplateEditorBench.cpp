// The template editor on a long letter: 20 pages with 300 merge fields.
// BM_EditorSaveAndReopen saves the page's content and opens it again, as
// Save and the documents menu do; its floor, BM_TextDocumentToAndFromHtml,
// is QTextDocument's own toHtml and setHtml of the same content. The page
// adds its layout on the A4 page; it should stay within 1.5 times the floor.
//
// BM_EditorOpensATemplateAtTheBounds opens, laid out whole, a template as
// large as a template's bounds let it be (LetterTemplate.h): 0, paragraphs
// of the longest length filling the size; 1, one picture filling it; 2, the
// most tables, nested as deep as allowed. Each should open within 2 s.
#include "BenchApplication.h"
#include "documents/EmbeddedImages.h"
#include "documents/LetterTemplate.h"
#include "documents/PageEdit.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int Fields = 300;
constexpr int Pages = 20;

// Paragraphs of text and fields filling about 20 A4 pages.
QByteArray LongTemplate()
{
    QString body;
    const int paragraphs = Pages * 22;
    for (int i = 0; i < paragraphs; ++i) {
        body += QStringLiteral("<p>Paragraphe %1 : madame, monsieur, nous vous informons que ").arg(i);
        for (int f = i * Fields / paragraphs; f < (i + 1) * Fields / paragraphs; ++f)
            body += QStringLiteral("<a href=\"field:%1\">Champ %1</a> et ").arg(17 + f % 90);
        body += QStringLiteral("la suite de la lettre continue sur plusieurs lignes de texte ordinaire.</p>");
    }
    QTextDocument document;
    document.setHtml(body);
    return document.toHtml().toUtf8();
}

// The body as the editor writes it.
QByteArray EditorWritten(const QString& body)
{
    QTextDocument document;
    document.setHtml(body);
    return document.toHtml().toUtf8();
}

QByteArray TemplateAtTheBounds(int shape)
{
    switch (shape) {
    case 0: {
        const QString paragraph
            = QStringLiteral("<p>%1</p>").arg(QStringLiteral("mot ").repeated(MaxLetterParagraph / 4));
        QString body;
        while (EditorWritten(body + paragraph).size() <= MaxLetterSize)
            body += paragraph;
        return EditorWritten(body);
    }
    case 1: {
        // Noise: PNG hardly shrinks it.
        int side = 200;
        QByteArray content;
        for (;;) {
            QImage picture(side + 10, side + 10, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, QRandomGenerator::global()->generate());
            QByteArray next = EditorWritten(QStringLiteral("<p>x</p>"));
            next.replace("x</p>",
                "<img src=\"" + EmbeddedPictureName(picture, QSizeF(600, 600)).toUtf8()
                    + "\" width=\"600\" height=\"600\" /></p>");
            if (next.size() > MaxLetterSize)
                return content;
            content = next;
            side += 10;
        }
    }
    default: {
        const QString nest = QStringLiteral("<table border=\"1\"><tr><td>").repeated(MaxLetterNesting)
            + QStringLiteral("mot") + QStringLiteral("</td></tr></table>").repeated(MaxLetterNesting);
        return EditorWritten(nest.repeated(MaxLetterTables / MaxLetterNesting));
    }
    }
}

}  // namespace

static void BM_EditorSaveAndReopen(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    TPageEdit page;
    page.resize(900, 800);
    page.SetMarginsTwips({1882, 1440, 1882, 1440});
    page.LoadContent(LongTemplate());
    int pages = 0;
    for (auto _ : state) {
        const QByteArray saved = page.Content();
        page.LoadContent(saved);
        pages = page.document()->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EditorSaveAndReopen)->Unit(benchmark::kMillisecond);

static void BM_TextDocumentToAndFromHtml(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTextDocument document;
    document.setHtml(QString::fromUtf8(LongTemplate()));
    for (auto _ : state) {
        const QString saved = document.toHtml();
        document.setHtml(saved);
        benchmark::DoNotOptimize(document.pageCount());
    }
}
BENCHMARK(BM_TextDocumentToAndFromHtml)->Unit(benchmark::kMillisecond);

static void BM_EditorOpensATemplateAtTheBounds(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    const QByteArray content = TemplateAtTheBounds(int(state.range(0)));
    TPageEdit page;
    page.resize(900, 800);
    page.SetMarginsTwips({1882, 1440, 1882, 1440});
    int pages = 0;
    for (auto _ : state) {
        if (!page.LoadContent(content)) {
            state.SkipWithError("not a template");
            return;
        }
        pages = page.document()->pageCount();
        page.ClearContent();
    }
    state.counters["bytes"] = double(content.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EditorOpensATemplateAtTheBounds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
