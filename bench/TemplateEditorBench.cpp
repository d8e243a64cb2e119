// The template editor on a long letter: 20 pages with 300 merge fields.
// BM_EditorSaveAndReopen saves the page's content and opens it again, as
// Save and the documents menu do; its floor, BM_TextDocumentToAndFromHtml,
// is QTextDocument's own toHtml and setHtml of the same content. The page
// adds its layout on the A4 page; it should stay within 1.5 times the floor.
#include "BenchApplication.h"
#include "documents/PageEdit.h"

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
