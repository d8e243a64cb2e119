// From the login to the filled main window, for a generated school of 1,500
// pupils a year with 8 years of history, on SQLite, offscreen: the login
// window loads the users and teachers and checks the password, then the
// main window opens (settings, reference lists, the school of the current
// year, the tree). A second benchmark times the main window's opening
// alone. The statements the connection runs are counted by SQLite itself.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Classe.h"
#include "model/CodesDocuments.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/Matieres.h"
#include "model/ParamDiplomes.h"
#include "model/Parametres.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int FirstYear = 2005;
constexpr int Years = 8;
constexpr int LastYear = FirstYear + Years - 1;
const QString UserCode = QStringLiteral("SECRETARIAT");
const QString UserPassword = QStringLiteral("BENCH");

// One generated database for every benchmark of this file, whose current
// school year is the last generated one, with one ordinary user.
struct GeneratedSchool {
    BenchDatabase database;
    NoDialogs dialogs;

    GeneratedSchool()
    {
        SetDialogService(&dialogs);
        GenerateSchool(database.db(), 1500, FirstYear, Years);
        QSqlQuery query(database.db());
        query.prepare(QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = 15"));
        query.addBindValue(QString::number(LastYear));
        query.exec();
        TUtilisateurs users(database.dataModule());
        auto* user = new TUtilisateur;
        user->CODE_UTILISATEUR = UserCode;
        user->SetPassword(UserPassword);
        users.Add(user);
        users.Save();
    }
};

GeneratedSchool& school()
{
    GeneratedSchool& generated = KeptForRun<GeneratedSchool>("main-window-school");
    return generated;
}

// The main window starts from no shared state, and FreeGlobals frees what it
// made after each opening. What the benchmarks run before it published there
// belongs to their fixtures, kept for the run: it is let go, not freed.
void ForgetSharedState()
{
    AlbumEleves.clear();
    CurrentEleve = nullptr;
    CurrentClasse = nullptr;
    CurrentEcole = nullptr;
    LoggedUtilisateur = nullptr;
    LoggedProfesseur = nullptr;
    AllProfesseurs = nullptr;
    AllMatieres = nullptr;
    AllUtilisateurs = nullptr;
    Parametres = nullptr;
    CodesDocuments = nullptr;
    CodesRapports = nullptr;
    ParamDiplomes = nullptr;
    GlobalParams = {};
}

void Report(benchmark::State& state, long long statements, int nodes)
{
    state.counters["statements"] = static_cast<double>(statements)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["tree_nodes"] = nodes;
}

int TreeNodes(TFrmMain& window)
{
    const auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("cxTreeView1"));
    int nodes = tree->topLevelItemCount();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes += tree->topLevelItem(i)->childCount();
    return nodes;
}
}  // namespace

static void BM_LoginToMainWindow(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    ForgetSharedState();
    GeneratedSchool& s = school();
    int nodes = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        std::unique_ptr<TFrmMain> window;
        {
            TFrmLogin login(
                s.database.dataModule(), [](TDataModule1&) { return true; },
                [&window, &s] {
                    window = std::make_unique<TFrmMain>(s.database.dataModule());
                    window->show();
                });
            login.FormCreate();
            login.show();
            login.findChild<QComboBox*>(QStringLiteral("edNom"))->setEditText(UserCode);
            login.findChild<QLineEdit*>(QStringLiteral("edMotdePasse"))->setText(UserPassword);
            login.findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
        }
        if (!window || !window->IsOpened()) {
            state.SkipWithError(("the session did not open: " + s.dialogs.failure.toStdString()).c_str());
            break;
        }
        nodes = TreeNodes(*window);
        state.PauseTiming();
        window.reset();
        FreeGlobals();
        state.ResumeTiming();
    }
    Report(state, s.database.statements() - before, nodes);
}
BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond);

// The main window's opening alone, the user already logged in.
static void BM_MainWindowOpening(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    ForgetSharedState();
    GeneratedSchool& s = school();
    TUtilisateur user;
    user.CODE_UTILISATEUR = UserCode;
    int nodes = 0;
    const long long before = s.database.statements();
    for (auto _ : state) {
        LoggedUtilisateur = &user;
        TFrmMain window(s.database.dataModule());
        if (!window.FormShow()) {
            state.SkipWithError(("the main window did not open: " + s.dialogs.failure.toStdString()).c_str());
            break;
        }
        nodes = TreeNodes(window);
        state.PauseTiming();
        FreeGlobals();
        state.ResumeTiming();
    }
    Report(state, s.database.statements() - before, nodes);
}
BENCHMARK(BM_MainWindowOpening)->Unit(benchmark::kMillisecond);
