// The monthly attendance register of every class of a generated school of
// 1,500 pupils with a year of absences, on SQLite and, when the test cluster
// is named (ORVO_TEST_PGHOST...), on PostgreSQL: the pupils' registers of
// the month read together and the register's rows built from their month
// cards; then the same with the A3 pages laid out. The school is loaded
// once, as the program holds it. Two floors: the raw SELECT of the month's
// ABSENCES rows, counted and dropped; and the registers' own statement (the
// month's rows with their justifications) with every column it selects
// read out.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "attendance/AbsenceDocumentSupport.h"
#include "attendance/AttendanceRegisterDocument.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "documents/Rapport.h"
#include "model/AbsenceRegisters.h"
#include "model/Ecole.h"
#include "model/ModeleJustificatifs.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Year = 2011;
const TDateTime MonthFirst = EncodeDate(Year + 1, 3, 1);
const TDateTime MonthLast = EncodeDate(Year + 1, 3, 31);
const TDateTime Today = EncodeDate(Year + 1, 6, 30);

struct GeneratedYear {
    BenchDatabase database;
    std::unique_ptr<TModeleJustificatifs> kinds;
    std::unique_ptr<TEcole> ecole;
    QList<TClasse*> classes;

    explicit GeneratedYear(DatabaseBackend backend)
        : database(backend)
    {
        GenerateSchool(database.db(), 1500, Year, 1);
        GenerateAbsences(database.db(), Year, 1);
        kinds = std::make_unique<TModeleJustificatifs>(database.dataModule());
        ecole = std::make_unique<TEcole>(database.dataModule(), Year);
        for (int i = 0; i < ecole->ClasseCount(); ++i)
            classes.append(ecole->GetClasse(i));
    }

    // What the program has set once it runs.
    void use()
    {
        GlobalParams.ModeleJustificatifs = kinds.get();
        GlobalParams.HeuresParJour = 8;
        FillJoursConge(QStringLiteral("F"));
        // The pupils' study records, read by the school on first use.
        benchmark::DoNotOptimize(AttendanceRegisterEleves(classes, MonthLast).size());
    }
};

GeneratedYear& school(DatabaseBackend backend)
{
    if (backend == DatabaseBackend::SQLite)
        return KeptForRun<GeneratedYear>("attendance-register-sqlite", DatabaseBackend::SQLite);
    return KeptForRun<GeneratedYear>("attendance-register-postgresql", DatabaseBackend::PostgreSQL);
}

DatabaseBackend backendOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? DatabaseBackend::SQLite : DatabaseBackend::PostgreSQL;
}

bool ready(benchmark::State& state)
{
    if (backendOf(state) == DatabaseBackend::PostgreSQL && !BenchDatabase::PostgresAvailable()) {
        state.SkipWithError("no PostgreSQL cluster named (ORVO_TEST_PGHOST)");
        return false;
    }
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return false;
    }
    return true;
}

// Arguments: backend (0 SQLite, 1 PostgreSQL), work (0 the registers read,
// 1 and the rows built, 2 and the pages laid out).
void RunRegister(benchmark::State& state)
{
    if (!ready(state))
        return;
    GeneratedYear& s = school(backendOf(state));
    s.use();
    const QByteArray layout = AbsenceDocumentTemplate(QStringLiteral("RegistreFrequentation"));
    int pupils = 0;
    int pages = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        const QList<TEleve*> eleves = AttendanceRegisterEleves(s.classes, MonthLast);
        const TAbsenceRegisters registers(s.database.dataModule(), eleves, MonthFirst, MonthLast);
        pupils = int(eleves.size());
        if (state.range(1) == 0)
            continue;
        TReportTree tree = AttendanceRegisterTree(s.classes, registers, MonthFirst, Today);
        if (state.range(1) == 2) {
            TRapport rapport(QStringLiteral("Registre de fréquentation"), 1, std::move(tree), layout);
            pages = int(rapport.Prepare().pages.size());
        }
        benchmark::DoNotOptimize(pupils);
    }
    state.counters["pupils"] = pupils;
    state.counters["pages"] = pages;
    if (backendOf(state) == DatabaseBackend::SQLite)
        state.counters["statements_per_run"]
            = static_cast<double>(s.database.statements() - before) / static_cast<double>(state.iterations());
    GlobalParams.ModeleJustificatifs = nullptr;
}
}  // namespace

static void BM_AttendanceRegister(benchmark::State& state)
{
    RunRegister(state);
}
BENCHMARK(BM_AttendanceRegister)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"pg", "work"})
    ->Unit(benchmark::kMillisecond);

// The floor: the month's ABSENCES rows of the whole school, read and dropped.
static void BM_AttendanceRegisterRaw(benchmark::State& state)
{
    if (!ready(state))
        return;
    GeneratedYear& s = school(backendOf(state));
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID FROM ABSENCES "
                           "WHERE DATE_ABS >= ? AND DATE_ABS <= ?"));
        query.addBindValue(DateTimeToSql(MonthFirst));
        query.addBindValue(DateTimeToSql(MonthLast));
        query.exec();
        rows = 0;
        while (query.next())
            ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AttendanceRegisterRaw)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);

// The floor of the registers' own reading: the statement they send for a
// whole school (the month's rows joined with their justifications, the
// pupils taken from the rows), every selected column read out.
static void BM_AttendanceRegisterStatement(benchmark::State& state)
{
    if (!ready(state))
        return;
    GeneratedYear& s = school(backendOf(state));
    const bool postgres = backendOf(state) == DatabaseBackend::PostgreSQL;
    const QString sql = QStringLiteral(
        "SELECT JUSTIFICATIFS.JUSTIF_ID, JUSTIFICATIFS.TYPE_JUSTIF_ID, JUSTIFICATIFS.JUSTIF_NUM, "
        "JUSTIFICATIFS.USER_CODE, JUSTIFICATIFS.VALIDE, JUSTIFICATIFS.REMARQUES, ABSENCES.ELEVE_ID, %1, "
        "ABSENCES.HEURE, ABSENCES.TYPE_ABSENCE, ABSENCES.JUSTIF_ID, ABSENCES.HEURE_RETARD "
        "FROM ABSENCES LEFT JOIN JUSTIFICATIFS ON JUSTIFICATIFS.JUSTIF_ID = ABSENCES.JUSTIF_ID "
        "WHERE 1 = 1 AND ABSENCES.DATE_ABS >= ? AND ABSENCES.DATE_ABS <= ?")
                            .arg(postgres ? QStringLiteral("CAST(ABSENCES.DATE_ABS AS DATE)")
                                          : QStringLiteral("ABSENCES.DATE_ABS"));
    constexpr int Columns = 12;
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(s.database.db());
        query.setForwardOnly(true);
        query.prepare(sql);
        query.addBindValue(DateTimeToSql(MonthFirst));
        query.addBindValue(DateTimeToSql(MonthLast));
        query.exec();
        rows = 0;
        while (query.next()) {
            for (int c = 0; c < Columns; ++c) {
                const QVariant value = query.value(c);
                benchmark::DoNotOptimize(value);
            }
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AttendanceRegisterStatement)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
