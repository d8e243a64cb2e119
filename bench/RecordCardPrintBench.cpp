// Printing from the record card in a generated school of 1,500 pupils a
// year with 8 years of history, on SQLite, the statements counted by
// SQLite. The philosophical-course count loads the school of the year and
// the pupils' records of the year, counts every row of the report and lays
// it out; its floor is the raw SELECT of each, every value read. Thirty attendance
// certificates: building their records and laying them out, against
// painting the same pages into a PDF.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "documents/Form2.h"
#include "documents/NameValues.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "records/RecordCardPrinting.h"
#include "report/PdfExport.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
constexpr int Certificates = 30;

// The generator leaves the class table empty: each class gets its level
// from its code and one of the teaching types the count has a row for.
void InsertMetaClasses(QSqlDatabase db)
{
    QSqlQuery codes(db);
    codes.exec(QStringLiteral("SELECT DISTINCT CLASSE_CODE FROM ETUDES ORDER BY CLASSE_CODE"));
    QStringList list;
    while (codes.next())
        list.append(codes.value(0).toString());
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, "
                                  "TYPE_ENSEIGNEMENT) VALUES (?, ?, ?, ?)"));
    int id = 1;
    for (const QString& code : list) {
        const int level = code.left(1).toInt();
        const int section = code.size() > 1 ? code.at(1).unicode() - u'A' : 0;
        const QList<int> types = level <= 2 ? QList<int>{6, 2} : QList<int>{1, 3, 2, 10};
        insert.addBindValue(id++);
        insert.addBindValue(code);
        insert.addBindValue(level);
        insert.addBindValue(types.at(section % types.size()));
        insert.exec();
    }
}

struct PrintSchool {
    BenchDatabase database;
    std::unique_ptr<TMetaClasses> metaClasses;
    std::unique_ptr<TGrilles> grilles;
    std::unique_ptr<TTypesLibrarie> types;

    PrintSchool()
    {
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        InsertMetaClasses(database.db());
        metaClasses = std::make_unique<TMetaClasses>(database.dataModule());
        grilles = std::make_unique<TGrilles>(database.dataModule());
        types = std::make_unique<TTypesLibrarie>(database.dataModule());
    }
};

PrintSchool& school()
{
    PrintSchool& generated = KeptForRun<PrintSchool>("record-card-print-school");
    return generated;
}

QByteArray Template(const QString& name)
{
    QFile file(QStringLiteral(":/reports/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void perRun(benchmark::State& state, long long statements)
{
    state.counters["statements_per_run"] = static_cast<double>(statements)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The pages of the certificates of the school's first thirty pupils.
report::Document Certificates30(TEcole& ecole, const QByteArray& layout)
{
    TForm2 batch;
    batch.InitBatch();
    for (int i = 0; i < Certificates && i < ecole.Total(); ++i) {
        TNameValues& record = batch.AddRecord(QStringLiteral("Attestation"), GlobalParams.Logo, layout);
        FillAttestation(*ecole.GetEleve(i), record, EncodeDate(LastYear, 11, 7), LastYear);
    }
    return batch.Prepare();
}

// The count's report laid out over a school; answers the school's total.
QString CountAndLayOut(TEcole& ecole, const QByteArray& layout)
{
    TReportTree tree;
    TNameValues& values = tree.AddRoot(QStringLiteral("Main")).Values;
    FillReligionCount(ecole, values);
    const QString total = values.Value(QStringLiteral("TOTGenTOT"));
    TRapport rapport(TRecordCardPrinting::ReligionCountTitle, 1, std::move(tree), layout);
    rapport.SetVariable(QStringLiteral("AnneeScolaire"), ecole.SchoolYearLabel());
    benchmark::DoNotOptimize(rapport.Prepare().pages.size());
    return total;
}

// The count's template, or none when the benchmark cannot run.
QByteArray CountLayout(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return {};
    }
    const QByteArray layout = Template(QStringLiteral("ComptageReligion.xml"));
    if (layout.isEmpty())
        state.SkipWithError("the count's template is not among the resources");
    return layout;
}
}  // namespace

// The count from nothing in memory: the school of the year, its pupils'
// records of the year, the count and its layout.
static void BM_ReligionCount(benchmark::State& state)
{
    const QByteArray layout = CountLayout(state);
    if (layout.isEmpty())
        return;
    PrintSchool& s = school();
    QString total;
    const long long before = s.database.statements();
    for (auto _ : state) {
        TEcole ecole(s.database.dataModule(), LastYear);
        ecole.MetaClasses = s.metaClasses.get();
        total = CountAndLayOut(ecole, layout);
    }
    perRun(state, s.database.statements() - before);
    state.counters["pupils_counted"] = total.toDouble();
}
BENCHMARK(BM_ReligionCount)->Unit(benchmark::kMillisecond);

// The count as printed from the record card: the school is the displayed
// one, whose pupils' records of the year the page has already read.
static void BM_ReligionCountShownSchool(benchmark::State& state)
{
    const QByteArray layout = CountLayout(state);
    if (layout.isEmpty())
        return;
    PrintSchool& s = school();
    TEcole ecole(s.database.dataModule(), LastYear);
    ecole.MetaClasses = s.metaClasses.get();
    ecole.GetEleve(0)->Etude();
    const long long before = s.database.statements();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountAndLayOut(ecole, layout));
    perRun(state, s.database.statements() - before);
}
BENCHMARK(BM_ReligionCountShownSchool)->Unit(benchmark::kMillisecond);

namespace {
// Runs a raw SELECT of the count's year and reads every value of it.
void ReadAllOfYear(PrintSchool& s, const QString& sql, int bound)
{
    QSqlQuery query(s.database.db());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (int i = 0; i < bound; ++i)
        query.addBindValue(LastYear);
    query.exec();
    const int columns = query.record().count();
    while (query.next()) {
        for (int col = 0; col < columns; ++col)
            benchmark::DoNotOptimize(query.value(col));
    }
}
}  // namespace

// The raw SELECTs of what the count reads from nothing, every value read:
// the year's pupils with their class, and their records of the year (the
// course and the exit date). The floor of BM_ReligionCount.
static void BM_ReligionCountFloor(benchmark::State& state)
{
    PrintSchool& s = school();
    const long long before = s.database.statements();
    for (auto _ : state) {
        ReadAllOfYear(s, ElevesOfYearSql(), 3);
        ReadAllOfYear(s, QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"), 1);
    }
    perRun(state, s.database.statements() - before);
}
BENCHMARK(BM_ReligionCountFloor)->Unit(benchmark::kMillisecond);

// The raw SELECT of the year's records alone: the floor of the count as
// printed from the record card (BM_ReligionCountShownSchool), whose school
// is already in memory.
static void BM_ReligionCountRecordsFloor(benchmark::State& state)
{
    PrintSchool& s = school();
    for (auto _ : state)
        ReadAllOfYear(s, QStringLiteral("SELECT * FROM ETUDES WHERE ANNEE = ?"), 1);
}
BENCHMARK(BM_ReligionCountRecordsFloor)->Unit(benchmark::kMillisecond);

// Thirty certificates: their records built and their pages laid out.
static void BM_CertificatesLayout(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    PrintSchool& s = school();
    const QByteArray layout = Template(QStringLiteral("AttestationFrequentation.xml"));
    GlobalParams.TypesLibrarie = s.types.get();
    TEcole ecole(s.database.dataModule(), LastYear);
    ecole.MetaClasses = s.metaClasses.get();
    ecole.Grilles = s.grilles.get();
    Certificates30(ecole, layout);  // the pupils' records of the year, read once
    const long long before = s.database.statements();
    for (auto _ : state)
        benchmark::DoNotOptimize(Certificates30(ecole, layout).pages.size());
    perRun(state, s.database.statements() - before);
    GlobalParams.TypesLibrarie = nullptr;
}
BENCHMARK(BM_CertificatesLayout)->Unit(benchmark::kMillisecond);

// The same thirty pages painted into a PDF file.
static void BM_CertificatesPdf(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    PrintSchool& s = school();
    TEcole ecole(s.database.dataModule(), LastYear);
    ecole.MetaClasses = s.metaClasses.get();
    const report::Document document
        = Certificates30(ecole, Template(QStringLiteral("AttestationFrequentation.xml")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attestations.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::ExportPdf(document, path));
    state.counters["pages"] = static_cast<double>(document.pages.size());
}
BENCHMARK(BM_CertificatesPdf)->Unit(benchmark::kMillisecond);
