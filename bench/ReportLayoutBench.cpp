// The layout pass of the report engine on a batch of report cards: 500
// pupils, a two-page template of about 300 fields (a grid of subjects by
// periods, as report-card models are built), each card one record. The
// time per page is the figure to watch; the PDF export of the same pages
// follows.
#include "core/Clock.h"
#include "report/PdfExport.h"
#include "report/ReportEngine.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The 24 subjects are split over two pages of 12, each with 5 periods.
constexpr int Pupils = 500;
constexpr int Subjects = 24;
constexpr int Periods = 5;

// This creates one offscreen QGuiApplication if none exists. argc and argv are static because Qt
// keeps referring to them for the application's lifetime. The platform variable must be set before
// the application is created. The application is never deleted.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "orvo_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// One page: a header, then a row per subject with its name, teacher, a
// grade per period coloured when failed, and the annual total.
QByteArray PageXml(int firstSubject, int subjects)
{
    // Subject rows are 10 units apart, starting from y = 2: the third subject on a page sits at y
    // = 22 and the twelfth at 112, inside the master band's 250. Period cells start at x = 40 + p
    // × 18, so periods 1 to 5 take x = 58 to 130, before the total at 160 and the checkbox at 186.
    QByteArray xml = R"(<page size="A4" margin="10">
  <band type="pageheader" height="20">
    <text width="190" height="6" size="14" bold="true" align="center">[ECOLENOM]</text>
    <text y="7" width="120" height="5"><b>[NOMELEVE]</b> [PRENOMELEVE], né(e) le [FormatDate([DATENAISSANCE], "dddd d mmmm yyyy")]</text>
    <text x="130" y="7" width="60" height="5" align="right">Classe [CLASSE] - [ANNEESCOLAIRE]</text>
  </band>
  <band type="master" height="250">
)";
    for (int s = firstSubject; s < firstSubject + subjects; ++s) {
        const QByteArray n = QByteArray::number(s);
        const QByteArray y = QByteArray::number(2 + (s - firstSubject) * 10);
        xml += "<text x=\"0\" y=\"" + y + "\" width=\"40\" height=\"5\" frame=\"all\">[MAT" + n
            + "]</text>\n";
        xml += "<text x=\"0\" y=\"" + y + "\" width=\"40\" height=\"4\" size=\"7\" italic=\"true\">[PRO" + n
            + "]</text>\n";
        for (int p = 1; p <= Periods; ++p) {
            const QByteArray name = "M" + n + "P" + QByteArray::number(p);
            // Each period cell is coloured by an expression: the failure colour where the
            // "CMEchec" field equals "1", black otherwise. &quot; writes the quotes inside the
            // attribute.
            xml += "<text x=\"" + QByteArray::number(40 + p * 18) + "\" y=\"" + y
                + "\" width=\"18\" height=\"5\" align=\"center\" frame=\"all\" color=\"=If([" + name
                + "CMEchec] = &quot;1&quot;, Color([CouleurEchec]), &quot;#000000&quot;)\">[" + name
                + "CM]</text>\n";
        }
        xml += "<text x=\"160\" y=\"" + y + "\" width=\"30\" height=\"5\" align=\"right\">[M" + n
            + "TOTAN] / [M" + n + "MAXAN]</text>\n";
        xml += "<checkbox x=\"186\" y=\"" + y + "\" width=\"4\" height=\"4\" checked=\"[M" + n
            + "TOTANECHEC] = 1\"/>\n";
    }
    xml += R"(  </band>
  <band type="pagefooter" height="8">
    <text x="130" width="60" height="5" align="right">Page [Page#]/[TotalPages#]</text>
  </band>
</page>
)";
    return xml;
}

QByteArray TemplateXml()
{
    // Subjects / 2 = 12, so the first page holds subjects 1 to 12 and the second holds 13 to 24.
    return "<report title=\"Bulletin\">\n" + PageXml(1, Subjects / 2)
        + PageXml(Subjects / 2 + 1, Subjects / 2) + "</report>\n";
}

// This builds one root per pupil. Grades are (i + s + p) % 20, and the failure flag is set only
// below 10 and left absent otherwise; pupil 0, subject 1, period 1 gives 2, which is flagged.
// Annual totals run from 50 to 99 out of 100.
report::MemoryDataSource Records()
{
    report::MemoryDataSource source;
    for (int i = 0; i < Pupils; ++i) {
        report::DataNode card;
        card.Set(QStringLiteral("ECOLENOM"), QStringLiteral("Athénée royal"));
        card.Set(QStringLiteral("NOMELEVE"), QStringLiteral("Nom%1").arg(i));
        card.Set(QStringLiteral("PRENOMELEVE"), QStringLiteral("Prénom"));
        card.Set(QStringLiteral("DATENAISSANCE"), QStringLiteral("03/09/2011"));
        card.Set(QStringLiteral("CLASSE"), QStringLiteral("3B"));
        card.Set(QStringLiteral("ANNEESCOLAIRE"), QStringLiteral("2026 - 2027"));
        card.Set(QStringLiteral("CouleurEchec"), QStringLiteral("255"));
        for (int s = 1; s <= Subjects; ++s) {
            card.Set(QStringLiteral("MAT%1").arg(s), QStringLiteral("Cours numéro %1").arg(s));
            card.Set(QStringLiteral("PRO%1").arg(s), QStringLiteral("M. Professeur"));
            for (int p = 1; p <= Periods; ++p) {
                card.Set(QStringLiteral("M%1P%2CM").arg(s).arg(p), QString::number((i + s + p) % 20));
                if ((i + s + p) % 20 < 10)
                    card.Set(QStringLiteral("M%1P%2CMEchec").arg(s).arg(p), QStringLiteral("1"));
            }
            card.Set(QStringLiteral("M%1TOTAN").arg(s), QString::number(50 + (i + s) % 50));
            card.Set(QStringLiteral("M%1MAXAN").arg(s), QStringLiteral("100"));
        }
        source.roots.append(card);
    }
    return source;
}

void BM_LayoutReportCards(benchmark::State& state)
{
    // Data and template are built before the timed loop. A fixed ManualClock means whatever the
    // engine takes from the clock is the same on every run.
    EnsureApplication();
    const ManualClock clock(46000.5);
    const report::MemoryDataSource source = Records();
    report::ReportEngine engine;
    engine.LoadTemplate(TemplateXml());
    engine.SetDataSource(&source);
    engine.SetClock(&clock);
    qsizetype pages = 0;
    // Each iteration lays out the whole batch, and pages keeps the last count.
    for (auto _ : state) {
        const report::Document document = engine.PrepareBatch();
        pages = document.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    // Pages per second, once inverted, gives the time per page.
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The iteration count is fixed at three, each laying out all 500 cards.
BENCHMARK(BM_LayoutReportCards)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportReportCardsToPdf(benchmark::State& state)
{
    EnsureApplication();
    const ManualClock clock(46000.5);
    const report::MemoryDataSource source = Records();
    report::ReportEngine engine;
    engine.LoadTemplate(TemplateXml());
    engine.SetDataSource(&source);
    engine.SetClock(&clock);
    // The batch is laid out once, and only the export is timed, a single time, into a temporary
    // directory.
    const report::Document document = engine.PrepareBatch();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bulletins.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::ExportPdf(document, path));
    state.counters["pages"] = double(document.pages.size());
    state.counters["time_per_page"] = benchmark::Counter(double(document.pages.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportReportCardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
