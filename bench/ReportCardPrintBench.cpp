// The report cards of one class printed into a PDF: a class of the
// generated school (1,500 pupils a year, 8 years of studies and absences),
// given a grid of 14 subjects, a model of 6 periods with the standard
// template and every pupil's card graded. Three steps, each timed alone:
// the records (the cards and absence registers read for the run, every
// field written), the layout of the pages, and the painting of the PDF.
// The argument is the number of pupils printed: the statements of a run do
// not grow with it.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/StandardReportCardModel.h"
#include "documents/Form2.h"
#include "model/BulletinEleve.h"
#include "model/BulletinRunData.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModeleJustificatifs.h"
#include "model/ModelesBulletins.h"
#include "report/PdfExport.h"
#include "reportcards/BulletinRecordWriter.h"
#include "reportcards/BulletinRecords.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// Year is the last generated school year, 2005 + 8 − 1 = 2012. Modele and ClassCard are the ids
// given to the inserted model and class card.
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int Year = FirstYear + Years - 1;
constexpr int PupilsPerYear = 1500;
constexpr int Periods = 6;
constexpr int Subjects = 14;
constexpr int Modele = 2;
constexpr int ClassCard = 900;

// The values are bound positionally in list order and the statement is run; its outcome is not
// read.
void Run(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.exec();
}

// The three benchmarks share one instance under one KeptForRun key. eleves holds pointers taken
// from ecole's grid.
struct PrintedClass {
    BenchDatabase database;
    std::unique_ptr<TModeleJustificatifs> kinds;
    std::unique_ptr<TEcole> ecole;
    QList<TEleve*> eleves;  // the class's pupils who have not left

    // Work proceeds in order: generation, then the cards, then the model objects. ecole is built
    // after addCards commits, so it reads the cards and periods just inserted.
    PrintedClass()
    {
        QSqlDatabase db = database.db();
        GenerateSchool(db, PupilsPerYear, FirstYear, Years);
        GenerateAbsences(db, FirstYear, Years);
        // The largest class of the last year gets its report cards.
        QSqlQuery largest(db);
        // This counts the year's study rows per class and grid. Ties fall back on the codes, so
        // the same class is chosen on every run.
        largest.prepare(
            QStringLiteral("SELECT CLASSE_CODE, GRILLE_CODE FROM ETUDES WHERE ANNEE = ? GROUP BY "
                           "CLASSE_CODE, GRILLE_CODE ORDER BY COUNT(*) DESC, CLASSE_CODE, GRILLE_CODE"));
        largest.addBindValue(Year);
        largest.exec();
        // If the year has no class, construction stops here with no ecole and no pupils. Ready
        // then skips every benchmark because the class is too small.
        if (!largest.next())
            return;
        const QString classe = largest.value(0).toString();
        const QString grille = largest.value(1).toString();
        addCards(db, classe, grille);

        // GlobalParams keeps a raw pointer to kinds, which the unique_ptr owns for as long as this
        // object lives.
        kinds = std::make_unique<TModeleJustificatifs>(database.dataModule());
        GlobalParams.ModeleJustificatifs = kinds.get();
        GlobalParams.HeuresParJour = 8;
        FillJoursConge(QStringLiteral("F"));
        ecole = std::make_unique<TEcole>(database.dataModule(), Year);
        CurrentEcole = ecole.get();
        // Pupils who have left are passed over. At most 30 are kept, in the grid's order, which is
        // the largest count any benchmark asks for.
        if (TGrilleClasse* g = ecole->FindGrille(classe, grille)) {
            for (int i = 0; i < g->EleveCount() && eleves.size() < 30; ++i) {
                if (!g->GetEleve(i)->IsSorti())
                    eleves.append(g->GetEleve(i));
            }
        }
    }

    void addCards(QSqlDatabase db, const QString& classe, const QString& grille)
    {
        // All the inserts below run in one transaction, committed at the end.
        db.transaction();
        Run(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL, LAYOUT) VALUES (?, ?, 1, ?)"),
            {Modele, QStringLiteral("Bulletin standard"),
                StandardReportCardModel::Template(QStringLiteral("F"))});
        Run(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (?, ?, ?, ?, ?)"),
            {ClassCard, classe, grille, Year, Modele});
        // Each period spans 50 days from 1 September: period p starts (p − 1) × 50 days in and
        // ends 49 days later, so period 2 covers days 50 to 99. Periods 3 and 6 (p % 3 == 0) get
        // type 2 and a total of 40; the others get type 1 and 20.
        const TDateTime start = EncodeDate(Year, 9, 1);
        for (int p = 1; p <= Periods; ++p) {
            const TDateTime debut = start + (p - 1) * 50;
            Run(db,
                QStringLiteral(
                    "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE, "
                    "DATE_DEBUT, DATE_FIN) VALUES (?, ?, ?, ?, ?, ?)"),
                {Modele, p, QStringLiteral("Période %1").arg(p), p % 3 == 0 ? 2 : 1, DateTimeToSql(debut),
                    DateTimeToSql(debut + 49)});
            Run(db,
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "DATE_DEBUT, DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) "
                               "VALUES (?, ?, ?, ?, ?, ?, 10, 1)"),
                {ClassCard, QStringLiteral("Période %1").arg(p), p, DateTimeToSql(debut),
                    DateTimeToSql(debut + 49), p % 3 == 0 ? 40 : 20});
        }
        // Subject ids run from 9001 to 9014 and also serve as their class rows' ids. m % 3 sets
        // the subject type (1, 2, 0 repeating) and m sets its position.
        for (int m = 1; m <= Subjects; ++m) {
            Run(db,
                QStringLiteral(
                    "INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, TYPE_SOUSMATIERE) "
                    "VALUES (?, ?, '0', '0')"),
                {9000 + m, QStringLiteral("Matière %1").arg(m)});
            Run(db,
                QStringLiteral(
                    "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                    "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL) VALUES (?, ?, ?, ?, ?, ?, 0, ?, "
                    "0)"),
                {9000 + m, 9000 + m, classe, grille, Year, m % 3, m});
        }
        // Every pupil studying in the class that year gets a card, with ids from 90001 up.
        QSqlQuery pupils(db);
        pupils.prepare(QStringLiteral(
            "SELECT DISTINCT ELEVE_ID FROM ETUDES WHERE ANNEE = ? AND CLASSE_CODE = ? AND GRILLE_CODE = ?"));
        pupils.addBindValue(Year);
        pupils.addBindValue(classe);
        pupils.addBindValue(grille);
        pupils.exec();
        int card = 90000;
        while (pupils.next()) {
            const int eleve = pupils.value(0).toInt();
            ++card;
            Run(db,
                QStringLiteral(
                    "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
                    "VALUES (?, ?, ?, ?)"),
                {card, eleve, Year, ClassCard});
            // Each card gets 6 period rows and 6 × 14 = 84 subject rows. The grade (eleve × m + p)
            // % 21 stays within 0 to 20, and behaviour (eleve + m) % 11 within 0 to 10; pupil 7,
            // subject 2, period 3 gives 17 and 9. A remark is written only where the subject and
            // period numbers match.
            for (int p = 1; p <= Periods; ++p) {
                Run(db,
                    QStringLiteral(
                        "INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, REMARQUES_EDUCATEUR) "
                        "VALUES (?, ?, ?)"),
                    {card, p, QStringLiteral("Remarque %1").arg(p)});
                for (int m = 1; m <= Subjects; ++m) {
                    Run(db,
                        QStringLiteral(
                            "INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                            "COTE_COMPORTEMENT, REMARQUES, MENTION_TYPE) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                        {card, p, 9000 + m, QString::number((eleve * m + p) % 21),
                            QString::number((eleve + m) % 11),
                            m == p ? QStringLiteral("Des progrès") : QString()});
                }
            }
        }
        db.commit();
    }
};

PrintedClass& printed()
{
    PrintedClass& made = KeptForRun<PrintedClass>("report-card-print-class");
    return made;
}

// Every chosen pupil's record, as a run writes them.
void WriteRecords(TForm2& batch, PrintedClass& c, int count)
{
    const QList<TEleve*> eleves = c.eleves.mid(0, count);
    const TBulletinRunData data(*c.ecole, eleves);
    TBulletinPrintContext context;
    context.Now = EncodeDate(Year + 1, 6, 30);
    for (TEleve* eleve : eleves) {
        TBulletinEleve* bulletin = data.Card(eleve);
        if (!bulletin)
            continue;
        TModeleBulletin* modele = bulletin->Modele();
        // Each record takes its model's label, layout and id, with an empty image. The writer
        // collects the card's fields without a header and copies them into the record.
        TNameValues& record = batch.AddRecord(modele->LIBELLE, QImage(), modele->Layout(), modele->Id);
        TBulletinRecordWriter writer;
        TBulletinRecords(*bulletin, data.Absences(eleve), context).WriteBulletin(writer, TEnteteMode::Sans);
        writer.WriteTo(record);
    }
}

bool Ready(benchmark::State& state, PrintedClass& c)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return false;
    }
    // range(0) is the number of pupils to print, and a class with fewer usable pupils cannot serve
    // it.
    if (c.eleves.size() < state.range(0)) {
        state.SkipWithError("the generated class is too small");
        return false;
    }
    return true;
}
}  // namespace

static void BM_ReportCardRecords(benchmark::State& state)
{
    PrintedClass& c = printed();
    if (!Ready(state, c))
        return;
    const long long before = c.database.statements();
    int records = 0;
    for (auto _ : state) {
        // A fresh batch is made each iteration so records do not pile up across iterations.
        // records ends as the count from the last iteration.
        TForm2 batch;
        batch.InitBatch();
        WriteRecords(batch, c, int(state.range(0)));
        records = batch.RecordCount();
    }
    state.counters["records"] = records;
    // This is the number of statements spent per iteration, reading and writing included.
    state.counters["statements_per_run"]
        = double(c.database.statements() - before) / double(state.iterations());
}
BENCHMARK(BM_ReportCardRecords)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

static void BM_ReportCardLayout(benchmark::State& state)
{
    PrintedClass& c = printed();
    if (!Ready(state, c))
        return;
    TForm2 batch;
    batch.InitBatch();
    // The records are written once, outside timing, so only the layout is timed. The page count
    // kept is the last one.
    WriteRecords(batch, c, int(state.range(0)));
    int pages = 0;
    for (auto _ : state)
        pages = int(batch.Prepare().pages.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportCardLayout)->Arg(30)->Unit(benchmark::kMillisecond);

static void BM_ReportCardPdf(benchmark::State& state)
{
    PrintedClass& c = printed();
    if (!Ready(state, c))
        return;
    TForm2 batch;
    batch.InitBatch();
    WriteRecords(batch, c, int(state.range(0)));
    // The document is laid out once. Each iteration writes it over the same file in a temporary
    // directory, which is removed when it goes out of scope.
    const report::Document document = batch.Prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bulletins.pdf"));
    for (auto _ : state) {
        // A failed export stops the benchmark at once and marks it skipped.
        if (!report::ExportPdf(document, path)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
    }
    state.counters["pages"] = document.pages.size();
}
BENCHMARK(BM_ReportCardPdf)->Arg(30)->Unit(benchmark::kMillisecond);
