// The absence register page on a class of 30 pupils with a year of
// absences (180 school days of 8 periods each), on SQLite, offscreen: the
// class is shown (its registers read over the school year, the grid built
// and painted), then the day bar steps through 20 days, the grid painted
// after each step. The floor reads the class's ABSENCES rows of the year in
// one raw SELECT and paints a plain table of the same cells as often.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "attendance/FrmAbsence.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/ModeleJustificatifs.h"
#include "widgets/HyperGrid.h"

#include <QSqlQuery>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Year = 2011;
constexpr int Pupils = 30;
constexpr int SchoolDays = 180;
constexpr int Periods = 8;
constexpr int Steps = 20;

// The weekdays of the school year from 1 September, SchoolDays of them.
QList<TDateTime> SchoolDaysOfYear()
{
    QList<TDateTime> days;
    for (TDateTime day = EncodeDate(Year, 9, 1); days.size() < SchoolDays; day += 1) {
        if (DateFromDateTime(day).dayOfWeek() <= 5)
            days.append(day);
    }
    return days;
}

// One class of 30 pupils, each absent every period of every school day:
// the first period unjustified, the others justified by one certificate a
// pupil, the last one late.
struct ClassOfAYear {
    BenchDatabase database;
    std::unique_ptr<TModeleJustificatifs> kinds;
    std::unique_ptr<TEcole> ecole;
    TClasse* classe = nullptr;

    ClassOfAYear()
    {
        QSqlDatabase db = database.db();
        db.transaction();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (?, ?, ?)"));
        QSqlQuery etude(db);
        etude.prepare(
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, "
                           "GRILLE_CODE, SOUS_CLASSE, DATE_INSCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery justif(db);
        justif.prepare(QStringLiteral("INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, "
                                      "USER_CODE, VALIDE, REMARQUES) VALUES (?, ?, 0, 'SEC', 1, '')"));
        QSqlQuery absence(db);
        absence.prepare(QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, "
                                       "JUSTIF_ID) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery firstKind(QStringLiteral("SELECT MIN(TYPE_JUSTIF_ID) FROM TYPE_JUSTIF"), db);
        const QVariant kindId = firstKind.next() ? firstKind.value(0) : QVariant();
        const QList<TDateTime> days = SchoolDaysOfYear();
        for (int pupil = 1; pupil <= Pupils; ++pupil) {
            query.addBindValue(pupil);
            query.addBindValue(QStringLiteral("NOM%1").arg(pupil, 2, 10, QLatin1Char('0')));
            query.addBindValue(QStringLiteral("Prénom"));
            query.exec();
            etude.addBindValue(pupil);
            etude.addBindValue(pupil);
            etude.addBindValue(Year);
            etude.addBindValue(QStringLiteral("1"));
            etude.addBindValue(QStringLiteral("G"));
            etude.addBindValue(QStringLiteral("A"));
            etude.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1)));
            etude.exec();
            justif.addBindValue(pupil);
            justif.addBindValue(kindId);
            justif.exec();
            for (const TDateTime day : days) {
                for (int p = 1; p <= Periods; ++p) {
                    absence.addBindValue(pupil);
                    absence.addBindValue(DateTimeToSql(day));
                    absence.addBindValue(p);
                    absence.addBindValue(p == Periods ? 2 : 1);
                    absence.addBindValue(p == 1 ? QVariant(QMetaType::fromType<int>()) : QVariant(pupil));
                    absence.exec();
                }
            }
        }
        db.commit();
        kinds = std::make_unique<TModeleJustificatifs>(database.dataModule());
        GlobalParams.ModeleJustificatifs = kinds.get();
        GlobalParams.HeuresParJour = Periods;
        FillJoursConge(QStringLiteral("F"));
        ecole = std::make_unique<TEcole>(database.dataModule(), Year);
        CurrentEcole = ecole.get();
        for (int i = 0; i < ecole->ClasseCount(); ++i)
            classe = ecole->GetClasse(i);
    }
};

ClassOfAYear& fixture()
{
    ClassOfAYear& made = KeptForRun<ClassOfAYear>("absence-class");
    return made;
}

const TDateTime FirstDay = EncodeDate(Year, 10, 3);
}  // namespace

static void BM_AbsenceClassDays(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    ClassOfAYear& f = fixture();
    long long showStatements = 0;
    long long stepStatements = 0;
    for (auto _ : state) {
        TFrmAbsence page;
        page.resize(800, 900);
        page.SetDateJour(FirstDay);
        const long long before = f.database.statements();
        CurrentClasse = f.classe;
        page.Dispatch(WM_ORVO_CLASSE_CHANGED);
        benchmark::DoNotOptimize(page.grab());
        const long long shown = f.database.statements();
        for (int step = 0; step < Steps; ++step) {
            page.btnPlusClick();
            benchmark::DoNotOptimize(page.GrdAbsence->grab());
        }
        showStatements = shown - before;
        stepStatements = f.database.statements() - shown;
    }
    CurrentClasse = nullptr;
    state.counters["statements_show"] = static_cast<double>(showStatements);
    state.counters["statements_steps"] = static_cast<double>(stepStatements);
}
BENCHMARK(BM_AbsenceClassDays)->Unit(benchmark::kMillisecond);

// The floor: the class's rows of the year in one raw SELECT, and a plain
// table of the same cells painted as often as the page's grid.
static void BM_AbsenceClassRaw(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    ClassOfAYear& f = fixture();
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(f.database.db());
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, JUSTIF_ID FROM ABSENCES "
                           "WHERE ELEVE_ID BETWEEN ? AND ? AND DATE_ABS >= ? AND DATE_ABS <= ?"));
        query.addBindValue(1);
        query.addBindValue(Pupils);
        query.addBindValue(DateTimeToSql(f.ecole->SchoolYearStart()));
        query.addBindValue(DateTimeToSql(f.ecole->SchoolYearEnd()));
        query.exec();
        rows = 0;
        while (query.next())
            ++rows;
        QTableWidget table(Pupils + 1, Periods + 1);
        table.resize(800, 900);
        for (int row = 0; row <= Pupils; ++row) {
            for (int col = 0; col <= Periods; ++col)
                table.setItem(row, col, new QTableWidgetItem);
        }
        for (int step = 0; step <= Steps; ++step) {
            const QString text = step % 2 ? QStringLiteral("O") : QStringLiteral("R");
            for (int row = 0; row <= Pupils; ++row) {
                for (int col = 0; col <= Periods; ++col)
                    table.item(row, col)->setText(text);
            }
            benchmark::DoNotOptimize(table.grab());
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AbsenceClassRaw)->Unit(benchmark::kMillisecond);
