// The user reports over a generated school of 1,500 pupils a year with 8
// years of history, on SQLite: filling the result table against the raw
// SELECTs of the same rows, a filter change with a three-key sort against a
// std::stable_sort of the same rows, the .xlsx export against libxlsxwriter
// writing the same cells alone, and printing the list (time per page, to
// read beside ReportLayoutBench's).
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/FrenchCollation.h"
#include "documents/Rapport.h"
#include "documents/ReportExport.h"
#include "documents/ReportOutput.h"
#include "documents/ReportPrint.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/ReportTable.h"
#include "model/TypesLibrarie.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;

struct GeneratedSchool {
    BenchDatabase database;
    // The reference lists the main window loads, for the looked-up values.
    std::unique_ptr<TMetaClasses> metaClasses;
    std::unique_ptr<TGrilles> grilles;
    std::unique_ptr<TTypesLibrarie> types;
    std::unique_ptr<TAllPays> pays;

    GeneratedSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        GenerateAdressesAndDiplomes(database.db(), FirstYear, Years);
        metaClasses = std::make_unique<TMetaClasses>(database.dataModule());
        grilles = std::make_unique<TGrilles>(database.dataModule());
        types = std::make_unique<TTypesLibrarie>(database.dataModule());
        pays = std::make_unique<TAllPays>(database.dataModule());
    }

    TReportSources sources() const { return {metaClasses.get(), grilles.get(), types.get(), pays.get()}; }
};

GeneratedSchool& school()
{
    return KeptForRun<GeneratedSchool>("user-report-school");
}

// The table of the last year, filled once for the benchmarks that work on
// its rows.
struct FilledTable {
    TEcole ecole;
    TReportTable table;

    explicit FilledTable(GeneratedSchool& s)
        : ecole(s.database.dataModule(), LastYear)
    {
        table.Fill(ecole, s.sources());
    }
};

FilledTable& filled()
{
    return KeptForRun<FilledTable>("user-report-table", school());
}

int FieldOf(const TReportTable& table, const char16_t* name)
{
    return table.FieldByName(QString::fromUtf16(name));
}

// The design the output benchmarks use: ten columns.
TReportTable& Designed()
{
    TReportTable& table = filled().table;
    for (const char16_t* name : {u"N°", u"Nom élève", u"Prénom élève", u"Classe", u"Date Naissance", u"Sexe",
             u"Nom1", u"Adresse1", u"CP1", u"Localité1"}) {
        const int field = FieldOf(table, name);
        if (!table.Field(field).Visible) {
            table.Field(field).Visible = true;
            table.MoveFieldLast(field);
        }
    }
    table.SetFilter({});
    table.SetSortFields({FieldOf(table, u"Classe"), FieldOf(table, u"Nom élève")});
    return table;
}

}  // namespace

// The school of the year made, then the table filled: the studies and the
// addresses of every pupil read at once.
static void BM_UserReportFill(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int rows = 0;
    long long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ecole = std::make_unique<TEcole>(s.database.dataModule(), LastYear);
        const long long before = s.database.statements();
        state.ResumeTiming();
        {
            TReportTable table;
            table.Fill(*ecole, s.sources());
            rows = table.RowCount();
        }
        // The table goes (timed) before the school (untimed), as on the page,
        // where the school outlives it: the other way round, glibc merged the
        // school's freed blocks at the table's first free, timing part of
        // freeing the school.
        state.PauseTiming();
        statements += s.database.statements() - before;
        ecole.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["statements_per_fill"] = double(statements) / double(state.iterations());
}
BENCHMARK(BM_UserReportFill)->Unit(benchmark::kMillisecond);

// The floor: the SELECTs of the same study and address rows through Qt SQL,
// every value read.
static void BM_UserReportFillRawSelects(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        QSqlQuery etudes(s.database.db());
        etudes.setForwardOnly(true);
        etudes.prepare(QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"));
        etudes.addBindValue(LastYear);
        etudes.exec();
        const int etudeColumns = etudes.record().count();
        while (etudes.next()) {
            for (int c = 0; c < etudeColumns; ++c)
                benchmark::DoNotOptimize(etudes.value(c));
            ++rows;
        }
        QSqlQuery adresses(s.database.db());
        adresses.setForwardOnly(true);
        adresses.prepare(QStringLiteral("SELECT * FROM ADRESSE WHERE ELEVE_ID IN "
                                        "(SELECT ELEVE_ID FROM ETUDES WHERE ANNEE = ?) ORDER BY ADRESSE_ID"));
        adresses.addBindValue(LastYear);
        adresses.exec();
        const int adresseColumns = adresses.record().count();
        while (adresses.next()) {
            for (int c = 0; c < adresseColumns; ++c)
                benchmark::DoNotOptimize(adresses.value(c));
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_UserReportFillRawSelects)->Unit(benchmark::kMillisecond);

// The same with the school's own SELECT: the floor of the whole loading.
static void BM_UserReportSchoolAndFill(benchmark::State& state)
{
    GeneratedSchool& s = school();
    int rows = 0;
    for (auto _ : state) {
        TEcole ecole(s.database.dataModule(), LastYear);
        TReportTable table;
        table.Fill(ecole, s.sources());
        rows = table.RowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_UserReportSchoolAndFill)->Unit(benchmark::kMillisecond);

static void BM_UserReportSchoolRawSelects(benchmark::State& state)
{
    GeneratedSchool& s = school();
    for (auto _ : state) {
        for (const QString& sql : {ElevesOfYearSql(), QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"),
                 QStringLiteral("SELECT * FROM ADRESSE WHERE ELEVE_ID IN "
                                "(SELECT ELEVE_ID FROM ETUDES WHERE ANNEE = ?) ORDER BY ADRESSE_ID")}) {
            QSqlQuery query(s.database.db());
            query.setForwardOnly(true);
            query.prepare(sql);
            for (int i = 0; i < sql.count(u'?'); ++i)
                query.addBindValue(LastYear);
            query.exec();
            const int columns = query.record().count();
            while (query.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(query.value(c));
            }
        }
    }
}
BENCHMARK(BM_UserReportSchoolRawSelects)->Unit(benchmark::kMillisecond);

// A filter change (alternately leaving out one class or another) with a
// sort on class, name and birth date.
static void BM_UserReportFilterAndSort(benchmark::State& state)
{
    TReportTable& table = filled().table;
    const int classe = FieldOf(table, u"Classe");
    const int nom = FieldOf(table, u"Nom élève");
    const int naissance = FieldOf(table, u"Date Naissance");
    table.SetFilter({});
    const QStringList classes = table.DistinctTexts(classe);
    table.SetFilter({});
    table.SetSortFields({classe, nom, naissance});
    int i = 0;
    for (auto _ : state) {
        table.SetFilter({{classe, TReportOperator::NotEqual, {classes.value(i++ % 2)}}});
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.counters["rows"] = table.RowCount();
    state.counters["classes"] = double(classes.size());
    table.SetFilter({});
    table.SetSortFields({});
}
BENCHMARK(BM_UserReportFilterAndSort)->Unit(benchmark::kMillisecond);

// The floor: a std::stable_sort of the same rows on the same three keys,
// texts in French order, dates as dates.
static void BM_UserReportStableSortAlone(benchmark::State& state)
{
    TReportTable& table = filled().table;
    const int classe = FieldOf(table, u"Classe");
    const int nom = FieldOf(table, u"Nom élève");
    const int naissance = FieldOf(table, u"Date Naissance");
    std::vector<int> rows;
    for (int row = 0; row < table.SourceRowCount(); ++row)
        rows.push_back(row);
    const auto less = [&](int a, int b) {
        for (int field : {classe, nom}) {
            const int c = CompareFrench(table.SourceText(a, field), table.SourceText(b, field));
            if (c != 0)
                return c < 0;
        }
        return table.SourceDate(a, naissance) < table.SourceDate(b, naissance);
    };
    for (auto _ : state) {
        std::vector<int> sorted(rows);
        std::stable_sort(sorted.begin(), sorted.end(), less);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_UserReportStableSortAlone)->Unit(benchmark::kMillisecond);

static void BM_UserReportXlsx(benchmark::State& state)
{
    const TReportOutput output = TReportOutput::Build(Designed(), {});
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("rapport.xlsx"));
    for (auto _ : state) {
        QString reason;
        if (!WriteReportXlsx(output, path, &reason))
            state.SkipWithError(reason.toStdString().c_str());
    }
    state.counters["rows"] = double(output.Rows.size());
}
BENCHMARK(BM_UserReportXlsx)->Unit(benchmark::kMillisecond);

// The floor: libxlsxwriter alone writing the same cells.
static void BM_UserReportXlsxWriterAlone(benchmark::State& state)
{
    const TReportOutput output = TReportOutput::Build(Designed(), {});
    QList<QList<QByteArray>> cells;
    cells.append(QList<QByteArray>());
    for (const QString& caption : output.Captions)
        cells.last().append(caption.toUtf8());
    for (const QStringList& row : output.Rows) {
        cells.append(QList<QByteArray>());
        for (const QString& cell : row)
            cells.last().append(cell.toUtf8());
    }
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("seul.xlsx")));
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (int r = 0; r < cells.size(); ++r) {
            for (int c = 0; c < cells.at(r).size(); ++c)
                worksheet_write_string(
                    sheet, lxw_row_t(r), lxw_col_t(c), cells.at(r).at(c).constData(), nullptr);
        }
        workbook_close(workbook);
    }
    state.counters["rows"] = double(output.Rows.size());
}
BENCHMARK(BM_UserReportXlsxWriterAlone)->Unit(benchmark::kMillisecond);

// Printing the whole list: the output built, the list view, the engine's
// pages. The time per page is read beside BM_LayoutReportCards'.
static void BM_UserReportPrint(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("a QApplication is needed: run this benchmark on its own");
        return;
    }
    const ManualClock clock(46000.5);
    SetCurrentClock(&clock);
    TReportTable& table = Designed();
    qsizetype pages = 0;
    for (auto _ : state) {
        const TReportOutput output = TReportOutput::Build(table, {FieldOf(table, u"Classe"), true, false});
        std::unique_ptr<TRapport> rapport
            = MakeReportEngine(output, QStringLiteral("Élèves"), false, nullptr);
        pages = rapport->Prepare().pages.size();
    }
    SetCurrentClock(nullptr);
    state.counters["rows"] = table.RowCount();
    state.counters["pages"] = double(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UserReportPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine alone over the same columns: its own per-page cost for this
// list.
static void BM_UserReportEngineAlone(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("a QApplication is needed: run this benchmark on its own");
        return;
    }
    const ManualClock clock(46000.5);
    SetCurrentClock(&clock);
    TReportTable& table = Designed();
    const TReportOutput output = TReportOutput::Build(table, {FieldOf(table, u"Classe"), true, false});
    QTreeWidget view;
    output.FillListView(view);
    const TReportColumns columns = TReportColumns::FromListView(view);
    const QByteArray layout = ReportListTemplate(false);
    qsizetype pages = 0;
    for (auto _ : state) {
        TRapport rapport(QStringLiteral("Élèves"), TReportTree(), layout);
        rapport.LoadColumns(columns);
        pages = rapport.Prepare().pages.size();
    }
    SetCurrentClock(nullptr);
    state.counters["pages"] = double(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UserReportEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
