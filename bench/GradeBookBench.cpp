// A class's grade book brought into the cards: 30 pupils by 12 subjects,
// every record a changed grade of the open period. The floor sends what
// such an import must at least send through Qt SQL: for each record the
// pupil's card read (card, periods, rows), as the cards are let go after
// each record, and one UPDATE of the row.
#include "BenchDatabase.h"
#include "ClassCardsGenerator.h"
#include "core/Clock.h"
#include "core/LanguageGlobals.h"
#include "core/Windows1252.h"
#include "model/CarnetCotes.h"
#include "model/Ecole.h"
#include "model/Parametres.h"
#include "reportcards/CarnetImport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

// A book holds 30 × 12 = 360 records.
constexpr int Pupils = 30;
constexpr int Subjects = 12;

BenchDatabase& carnetDatabase()
{
    // The database is built once under this key. Opening period 1 lets the import write its
    // grades.
    return KeptDatabase("carnet", [](BenchDatabase& database) {
        ClassCardsShape shape;
        shape.pupils = Pupils;
        shape.subjects = Subjects;
        GenerateClassCards(database.db(), shape);
        QSqlQuery query(database.db());
        query.exec(QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '1' WHERE PERIODENUM = 1"));
    });
}

QByteArray Text(const QString& text, int capacity)
{
    // Each field is one length byte, then the text cut to capacity, then spaces up to capacity.
    // For example, "10" at capacity 6 becomes 0x02, '1', '0' and four spaces, 7 bytes in all. A
    // capacity of at most 101 keeps the length within one byte.
    const QByteArray bytes = ToWindows1252(text).left(capacity);
    return char(bytes.size()) + bytes + QByteArray(capacity - bytes.size(), ' ');
}

// Every pupil and subject in period 1; the grades of one round differ from
// those of the other.
QByteArray Book(int round)
{
    QByteArray book;
    for (int e = 1; e <= Pupils; ++e) {
        for (int m = 1; m <= Subjects; ++m) {
            // The 20-byte header holds the pupil at offset 0, period 1 at offset 8 and subject
            // 1000 + m at offset 12, all little-endian. Bytes 4–7 and 16–19 stay zero. With fields
            // of 7, 7 and 102 bytes, a record is 136 bytes.
            QByteArray record(20, '\0');
            qToLittleEndian<qint32>(e, record.data());
            qToLittleEndian<qint32>(1, record.data() + 8);
            qToLittleEndian<qint32>(1000 + m, record.data() + 12);
            // The grade is 10 or 11 by the parity of e + m + round, and the behaviour mark is 5 or
            // 6. Since both depend on round, every record of round 0 differs from the same record
            // of round 1.
            record += Text(QString::number(10 + (e + m + round) % 2), 6);
            record += Text(QString::number((e + round) % 2 + 5), 6);
            record += Text(QStringLiteral("Remarque %1").arg(round % 2), 101);
            book += record;
        }
    }
    return book;
}

// Both books written once, in a folder each.
struct Books {
    Books()
    {
        for (int round = 0; round < 2; ++round) {
            // The books go to folders "0" and "1" under the temporary directory, each as Cote.txt.
            const QString path = QDir(dir.path()).filePath(QString::number(round));
            QDir().mkpath(path);
            QFile file(QDir(path).filePath(QStringLiteral("Cote.txt")));
            if (file.open(QIODevice::WriteOnly))
                file.write(Book(round));
            folders[round] = path;
        }
    }
    // The temporary directory, and both books with it, is removed when Books is destroyed.
    QTemporaryDir dir;
    QString folders[2];
};

}  // namespace

static void BM_CarnetImport(benchmark::State& state)
{
    BenchDatabase& database = carnetDatabase();
    // The parameters, clock and language are globals pointed at locals of this function. All three
    // are reset before it returns.
    TParametres parametres(database.dataModule());
    Parametres = &parametres;
    // The clock is pinned to 15 September of the generated year.
    ManualClock clock(EncodeDate(ClassCardsShape().year, 9, 15));
    SetCurrentClock(&clock);
    FillLanguageGlobals(QStringLiteral("F"));
    TEcole ecole(database.dataModule(), ClassCardsShape().year);
    const Books books;
    // Kept across repetitions: the book of each run differs from the one
    // stored by the run before, so that every run writes its grades.
    static int round = 0;
    long long statements = 0;
    long long updates = 0;
    int written = 0;
    QString failure;
    for (auto _ : state) {
        const long long before = database.statements();
        const long long updatesBefore = database.statements("UPDATE");
        // Successive runs alternate between book 0 and book 1.
        TCarnetCotes carnet(books.folders[round++ % 2]);
        const TCarnetSummary summary = TCarnetImport(ecole).Run(carnet);
        statements += database.statements() - before;
        updates += database.statements("UPDATE") - updatesBefore;
        written = summary.Ecrits;
        if (summary.Failed())
            failure = summary.EchecMessage;
    }
    // Taking at least 1 keeps the divisions below from dividing by zero.
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["records"] = Pupils * Subjects;
    state.counters["written"] = written;
    state.counters["statements_per_run"] = static_cast<double>(statements) / runs;
    state.counters["updates_per_run"] = static_cast<double>(updates) / runs;
    Parametres = nullptr;
    SetCurrentClock(nullptr);
    ClearLanguageGlobals();
    if (!failure.isEmpty())
        state.SkipWithError(failure.toStdString().c_str());
}
BENCHMARK(BM_CarnetImport)->Unit(benchmark::kMillisecond);

static void BM_CarnetImportFloor(benchmark::State& state)
{
    BenchDatabase& database = carnetDatabase();
    const Books books;
    QSqlDatabase db = database.db();
    QSqlQuery card(db);
    card.prepare(QStringLiteral(
        "SELECT * FROM BULLETIN_ELEVE WHERE ELEVEID = ? AND ANNEESCOLAIRE = ? AND BULLETINCLASSEID = ?"));
    QSqlQuery periodes(db);
    periodes.prepare(QStringLiteral("SELECT * FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"));
    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("SELECT * FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"));
    QSqlQuery update(db);
    update.prepare(
        QStringLiteral("UPDATE BULLETIN_ELEVE_MATIERE SET COTE = ?, COTE_COMPORTEMENT = ?, "
                       "REMARQUES = ? WHERE BULLETINID = ? AND PERIODE_NUM = ? AND MATIEREID = ?"));
    int round = 0;
    long long updates = 0;
    for (auto _ : state) {
        TCarnetCotes carnet(books.folders[round++ % 2]);
        TCoteCarnet record;
        while (carnet.Next(record)) {
            card.addBindValue(record.EleveId);
            card.addBindValue(ClassCardsShape().year);
            card.addBindValue(ClassCardsShape().classCard);
            card.exec();
            // Column 0 of the card row is taken as its id. With no card, 0 is bound, so the reads
            // and the UPDATE below match no rows.
            const int bulletinId = card.next() ? card.value(0).toInt() : 0;
            periodes.addBindValue(bulletinId);
            periodes.exec();
            while (periodes.next())
                benchmark::DoNotOptimize(periodes.value(1));
            rows.addBindValue(bulletinId);
            rows.exec();
            while (rows.next())
                benchmark::DoNotOptimize(rows.value(3));
            update.addBindValue(record.Cote);
            update.addBindValue(record.Comportement);
            update.addBindValue(record.Remarques);
            update.addBindValue(bulletinId);
            update.addBindValue(record.PeriodeNum);
            // The book stores a subject as 1000 + m, while the card row holds m.
            update.addBindValue(record.MatiereId - 1000);
            update.exec();
            ++updates;
        }
    }
    // Each run updates one row per record, so this comes to 360.
    state.counters["updates_per_run"] = static_cast<double>(updates)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_CarnetImportFloor)->Unit(benchmark::kMillisecond);
