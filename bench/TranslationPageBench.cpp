// The translation page shown over a table of 1,000 translations: the
// captions of the translated windows gathered, the missing ones added (none
// after the first showing) and the table listed, beside its floor, the
// windows' layouts built and their captions read alone.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "model/Traductions.h"
#include "settings/FrmTraduction.h"
#include "shell/TranslatableWindows.h"
#include "widgets/CaptionRegistry.h"
#include "widgets/HyperGrid.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Rows = 1000;

struct TranslatedSchool {
    BenchDatabase database;
    TCaptionRegistry registry;
    std::unique_ptr<TTraductions> traductions;

    TranslatedSchool()
    {
        QSqlQuery insert(database.db());
        insert.prepare(
            QStringLiteral("INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"));
        database.db().transaction();
        for (int id = 1; id <= Rows; ++id) {
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("Libellé n° %1 :").arg(id));
            insert.addBindValue(QStringLiteral("Bezeichnung Nr. %1:").arg(id));
            insert.exec();
        }
        database.db().commit();
        QSqlQuery counter(database.db());
        counter.exec(
            QStringLiteral("UPDATE COUNTERS SET VALEUR = %1 WHERE TABLE_NAME = 'TRADUCTION'").arg(Rows));
        RegisterTranslatableWindows(registry, database.dataModule());
        traductions = std::make_unique<TTraductions>(database.dataModule());
        // The first showing adds the windows' captions; the measured ones
        // find them there.
        TFrmTraduction page(traductions.get(), registry);
        page.show();
    }
};

TranslatedSchool& school()
{
    return KeptForRun<TranslatedSchool>("translation-page");
}
}  // namespace

static void BM_TranslationPageShown(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    TranslatedSchool& translated = school();
    int rows = 0;
    for (auto _ : state) {
        TFrmTraduction page(translated.traductions.get(), translated.registry);
        page.show();
        rows = page.HyperGrid1->RowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TranslationPageShown)->Unit(benchmark::kMillisecond);

static void BM_TranslatedWindowsLaidOutAlone(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    TranslatedSchool& translated = school();
    qsizetype captions = 0;
    for (auto _ : state) {
        QStringList gathered;
        for (const QString& window : TFrmTraduction::TranslatedWindows())
            translated.registry.Collect(window, gathered);
        captions = gathered.size();
    }
    state.counters["captions"] = static_cast<double>(captions);
}
BENCHMARK(BM_TranslatedWindowsLaidOutAlone)->Unit(benchmark::kMillisecond);
