// The class photo album in a generated school of 1,500 pupils a year with
// 8 years of history, every pupil of the last year with a photo as the
// photo page stores it (238 x 317, JPEG quality 85), on SQLite.
//
// The wall of a class of about 30 pupils, page and frames included, against
// decoding that class's JPEGs alone (goal: under 2x), with the statements
// that read the photos counted for a small and a large class (goal: the
// same). The whole school's album by class to a PDF file against the
// engine's cost for the same pages without photos plus decoding every
// photo (goal: within 1.5x of their sum).
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ElevePhotos.h"
#include "model/Globals.h"
#include "model/MetaClasses.h"
#include "records/AlbumPrinting.h"
#include "records/FrmPhotoClasse.h"
#include "report/PdfExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;

// A portrait with some detail, so that its JPEG weighs what a photo does.
QByteArray PhotoOf(int id)
{
    QImage image(238, 317, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((id * 37) % 360, 90, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((id * 53) % 360, 120, 160));
    painter.drawEllipse(QRect(54, 40, 130, 160));
    painter.drawRect(QRect(30, 210, 178, 107));
    for (int i = 0; i < 40; ++i)
        painter.drawLine((i * 31 + id) % 238, 0, (i * 17 + id * 3) % 238, 317);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

struct AlbumSchool {
    BenchDatabase database;
    std::unique_ptr<TMetaClasses> metaClasses;

    AlbumSchool()
    {
        QSqlDatabase db = database.db();
        GenerateSchool(db, 1500, FirstYear, Years);
        QSqlQuery codes(db);
        codes.exec(QStringLiteral("SELECT DISTINCT CLASSE_CODE FROM ETUDES ORDER BY CLASSE_CODE"));
        QStringList list;
        while (codes.next())
            list.append(codes.value(0).toString());
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, "
                                      "TYPE_ENSEIGNEMENT) VALUES (?, ?, ?, ?)"));
        int id = 1;
        for (const QString& code : std::as_const(list)) {
            insert.addBindValue(id++);
            insert.addBindValue(code);
            insert.addBindValue(code.left(1).toInt());
            insert.addBindValue(1);
            insert.exec();
        }
        QSqlQuery pupils(db);
        pupils.prepare(QStringLiteral("SELECT DISTINCT ELEVE_ID FROM ETUDES WHERE ANNEE = ?"));
        pupils.addBindValue(LastYear);
        pupils.exec();
        QList<int> ids;
        while (pupils.next())
            ids.append(pupils.value(0).toInt());
        db.transaction();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE ELEVES SET PHOTO = ? WHERE ELEVE_ID = ?"));
        for (const int eleve : std::as_const(ids)) {
            update.addBindValue(PhotoOf(eleve));
            update.addBindValue(eleve);
            update.exec();
        }
        // Two classes of their own, of 30 and of 15 pupils (the generated
        // ones hold about 48): two sub-classes of the first class.
        QSqlQuery records(db);
        records.prepare(QStringLiteral(
            "SELECT ETUDE_ID FROM ETUDES WHERE ANNEE = ? AND CLASSE_CODE = ? AND DATE_SORTIE IS NULL "
            "ORDER BY ETUDE_ID"));
        records.addBindValue(LastYear);
        records.addBindValue(list.value(0));
        records.exec();
        QSqlQuery move(db);
        move.prepare(QStringLiteral("UPDATE ETUDES SET SOUS_CLASSE = ? WHERE ETUDE_ID = ?"));
        for (int i = 0; i < 45 && records.next(); ++i) {
            move.addBindValue(i < 30 ? QStringLiteral("w") : QStringLiteral("v"));
            move.addBindValue(records.value(0).toInt());
            move.exec();
        }
        db.commit();
        metaClasses = std::make_unique<TMetaClasses>(database.dataModule());
    }
};

AlbumSchool& school()
{
    return KeptForRun<AlbumSchool>("album-school");
}

std::unique_ptr<TEcole> LoadEcole(AlbumSchool& s)
{
    auto ecole = std::make_unique<TEcole>(s.database.dataModule(), LastYear);
    ecole->MetaClasses = s.metaClasses.get();
    ecole->BuildClasses();
    for (int i = 0; i < ecole->Total(); ++i)
        ecole->GetEleve(i)->IsSorti();  // the records of the year, read once
    return ecole;
}

// The class whose count of pupils still there is nearest to `size`.
TClasse* ClassOfSize(TEcole& ecole, int size)
{
    TClasse* best = nullptr;
    int bestGap = 0;
    for (int i = 0; i < ecole.ClasseCount(); ++i) {
        TClasse* classe = ecole.GetClasse(i);
        int present = 0;
        for (int j = 0; j < classe->EleveCount(); ++j)
            present += classe->GetEleve(j)->IsSorti() ? 0 : 1;
        const int gap = std::abs(present - size);
        if (!best || gap < bestGap) {
            best = classe;
            bestGap = gap;
        }
    }
    return best;
}

QList<TEleve*> Present(const TClasse& classe)
{
    QList<TEleve*> eleves;
    for (int j = 0; j < classe.EleveCount(); ++j) {
        if (!classe.GetEleve(j)->IsSorti())
            eleves.append(classe.GetEleve(j));
    }
    return eleves;
}

// The wall of a class built by a new page; answers the PHOTO statements.
void Wall(benchmark::State& state, int size)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    AlbumSchool& s = school();
    std::unique_ptr<TEcole> ecole = LoadEcole(s);
    CurrentEcole = ecole.get();
    CurrentClasse = ClassOfSize(*ecole, size);
    const bool savedRadies = ShowElevesRadies;
    ShowElevesRadies = false;
    const long long before = s.database.statements("SELECT");
    int frames = 0;
    for (auto _ : state) {
        TFrmPhotoClasse page;
        page.resize(800, 600);
        page.Dispatch(WM_ORVO_CLASSE_CHANGED);
        frames = int(page.Frames().size());
    }
    state.counters["frames"] = frames;
    state.counters["selects_per_wall"] = static_cast<double>(s.database.statements("SELECT") - before)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    ShowElevesRadies = savedRadies;
    CurrentClasse = nullptr;
    CurrentEcole = nullptr;
}
}  // namespace

static void BM_AlbumWall30(benchmark::State& state)
{
    Wall(state, 30);
}
BENCHMARK(BM_AlbumWall30)->Unit(benchmark::kMillisecond);

// A class half that size: the statements stay the same.
static void BM_AlbumWall15(benchmark::State& state)
{
    Wall(state, 15);
}
BENCHMARK(BM_AlbumWall15)->Unit(benchmark::kMillisecond);

// The floor of BM_AlbumWall30: its class's JPEGs decoded, read beforehand.
static void BM_AlbumWall30DecodeFloor(benchmark::State& state)
{
    AlbumSchool& s = school();
    std::unique_ptr<TEcole> ecole = LoadEcole(s);
    const QHash<int, QByteArray> stored
        = ReadElevePhotos(s.database.dataModule(), Present(*ClassOfSize(*ecole, 30)));
    for (auto _ : state) {
        for (const QByteArray& bytes : stored) {
            QImage photo;
            benchmark::DoNotOptimize(DecodeElevePhoto(bytes, photo));
        }
    }
    state.counters["photos"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_AlbumWall30DecodeFloor)->Unit(benchmark::kMillisecond);

namespace {
// Every present pupil of the school, class after class.
QList<TEleve*> WholeSchool(TEcole& ecole)
{
    QList<TEleve*> eleves;
    for (int i = 0; i < ecole.ClasseCount(); ++i)
        eleves += Present(*ecole.GetClasse(i));
    return eleves;
}
}  // namespace

// The whole school's album by class, from the photos in the database to
// the PDF file.
static void BM_AlbumSchoolPdf(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    AlbumSchool& s = school();
    std::unique_ptr<TEcole> ecole = LoadEcole(s);
    const QList<TEleve*> eleves = WholeSchool(*ecole);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("album.pdf"));
    qsizetype pages = 0;
    for (auto _ : state) {
        TPhotoAlbum album(
            *ecole, eleves, TAlbumGrouping::ParClasse, QStringLiteral("Album photo de la classe"));
        const report::Document document = album.Prepare();
        pages = document.pages.size();
        benchmark::DoNotOptimize(report::ExportPdf(document, path));
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pupils"] = static_cast<double>(eleves.size());
}
BENCHMARK(BM_AlbumSchoolPdf)->Unit(benchmark::kMillisecond);

// The engine's part of the floor: the same pages laid out and written to a
// PDF, each photo one picture decoded once.
static void BM_AlbumSchoolPdfEngineFloor(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    AlbumSchool& s = school();
    std::unique_ptr<TEcole> ecole = LoadEcole(s);
    const QList<TEleve*> eleves = WholeSchool(*ecole);
    QImage one;
    DecodeElevePhoto(PhotoOf(1), one);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("album.pdf"));
    for (auto _ : state) {
        QFile file(QStringLiteral(":/reports/AlbumPhoto.xml"));
        file.open(QIODevice::ReadOnly);
        TRapport rapport(QStringLiteral("Album photo de la classe"), 1,
            BuildAlbumTree(eleves, TAlbumGrouping::ParClasse), file.readAll());
        rapport.SetVariable(QStringLiteral("AnneeScolaire"), ecole->SchoolYearLabel());
        // A copy per pupil, as distinct photos would be.
        rapport.OnPhoto = [&one](const QString&, QImage& picture) { picture = one.copy(); };
        benchmark::DoNotOptimize(report::ExportPdf(rapport.Prepare(), path));
    }
}
BENCHMARK(BM_AlbumSchoolPdfEngineFloor)->Unit(benchmark::kMillisecond);

// The decoding part of the floor: every photo of the school decoded once,
// read beforehand.
static void BM_AlbumSchoolDecodeFloor(benchmark::State& state)
{
    AlbumSchool& s = school();
    std::unique_ptr<TEcole> ecole = LoadEcole(s);
    const QHash<int, QByteArray> stored = ReadElevePhotos(s.database.dataModule(), WholeSchool(*ecole));
    for (auto _ : state) {
        for (const QByteArray& bytes : stored) {
            QImage photo;
            benchmark::DoNotOptimize(DecodeElevePhoto(bytes, photo));
        }
    }
    state.counters["photos"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_AlbumSchoolDecodeFloor)->Unit(benchmark::kMillisecond);
