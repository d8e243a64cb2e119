// The pupil import from an Access file: 1,500 pupils into a generated
// school of 1,500 pupils a year, on SQLite.
//   - step 1 (the reading process and the join) against libmdb fetching the
//     same rows alone, in process; the reading process's start and the
//     join apart;
//   - step 2 against inserting the same pupil, study and address rows with
//     bound statements in one transaction;
//   - step 2 again: nothing written, statements that do not grow with the
//     pupils.
#include "AccessSource.h"
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "SchoolGenerator.h"
#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Ecole.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "settings/AccessPupilQuery.h"
#include "settings/AccessReader.h"
#include "settings/FrmImport.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mdbtools.h>

#include <memory>

namespace {
// The school year used by the generated school, by GlobalParams.AnneeScolaire and by the floor's
// study rows.
constexpr int Year = 2011;
// The pupil count for the source file, the generated school and the floor's inserts; step 1's grid
// must end up with exactly this many rows.
constexpr int Pupils = 1500;

// The source file, written once for the run.
struct Source {
    // Owns the directory holding both files, so they last as long as this Source does.
    QTemporaryDir dir;
    QString path;
    // Path of a second file written with no classes and no pupils, which the reader-start
    // benchmark opens.
    QString empty;

    Source()
    {
        QList<AccessSource::Classe> classes;
        // Sixty classes whose codes are a digit then a letter: c = 13 gives "2D", since 1 + 13 /
        // 10 = 2 and 'A' + 3 = 'D'.
        for (int c = 0; c < 60; ++c)
            classes.append({c + 1, QStringLiteral("%1%2").arg(1 + c / 10).arg(QChar(u'A' + c % 10)), c % 3});
        QList<AccessSource::Pupil> pupils;
        for (int n = 0; n < Pupils; ++n) {
            AccessSource::Pupil p;
            p.id = n + 1;
            // A five-digit zero-padded matricule: n = 42 gives "IMP00042".
            p.matricule = QStringLiteral("IMP%1").arg(n, 5, 10, QChar(u'0'));
            // Surnames repeat every 613 pupils, so n = 0 and n = 613 are both "Élève0".
            p.nom = QStringLiteral("Élève%1").arg(n % 613);
            p.prenom = QStringLiteral("Prénom%1").arg(n);
            p.sexe = n % 2 ? QStringLiteral("F") : QStringLiteral("M");
            p.lieu = QStringLiteral("Liège");
            // Birth dates spread over 2000 days from 1 January 2000, then start again.
            p.naissance = QDate(2000, 1, 1).addDays(n % 2000);
            p.nationalite = QStringLiteral("BE");
            p.option = QStringLiteral("RC");
            p.langue2 = QStringLiteral("1");
            p.responsableNom = p.nom;
            p.responsablePrenom = QStringLiteral("Parent%1").arg(n);
            p.rue = QStringLiteral("Rue %1").arg(n % 97);
            p.numero = QString::number(n % 120);
            p.localite = 1 + n % 3;
            p.titre = QStringLiteral("1");
            p.qualite = QStringLiteral("P");
            p.paysNaissance = QStringLiteral("BE");
            // Each pupil is in one class, 1 + n % 60, which puts 25 pupils in each of the 60
            // classes.
            p.classes = {1 + n % 60};
            pupils.append(p);
        }
        path = dir.filePath(QStringLiteral("eleves.mdb"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(AccessSource::Database(classes, pupils));
        empty = dir.filePath(QStringLiteral("vide.mdb"));
        QFile small(empty);
        small.open(QIODevice::WriteOnly);
        small.write(AccessSource::Database({}, {}));
    }
};

Source& source()
{
    // One Source per run, shared by every benchmark in this file.
    return KeptForRun<Source>("access-import-source");
}

// Answers the file dialog with the source; every message is kept.
class SourceDialogs final : public DialogService {
public:
    // The path given here is what every open-file dialog returns.
    explicit SourceDialogs(QString path)
        : m_path(std::move(path))
    {
    }
    // Records the text and answers OK, so the import goes on without a person.
    int taskDialog(const TaskDialogOptions& options) override
    {
        messages.append(options.text);
        return mrOk;
    }
    // Input, save and directory dialogs give no answer.
    std::optional<QString> inputDialog(const InputDialogOptions&) override { return std::nullopt; }
    void messageBox(const QString& text) override { messages.append(text); }
    // Records the text and answers Cancel to any question.
    int questionBox(const QString& text, QuestionButtons) override
    {
        messages.append(text);
        return mrCancel;
    }
    QString openFileName(const FileDialogOptions&) override { return m_path; }
    QString saveFileName(const FileDialogOptions&) override { return {}; }
    QString directoryName(const FileDialogOptions&) override { return {}; }

    // Every text passed to taskDialog, messageBox or questionBox; the transfer benchmark prints
    // them when it skips and treats any message during step 2 as a failure.
    QStringList messages;

private:
    QString m_path;
};

// A generated school with the shared lists the import works on.
struct School {
    // The lists below are published through GlobalParams and CurrentEcole in the constructor and
    // withdrawn in the destructor.
    BenchDatabase database;
    std::unique_ptr<TMetaClasses> classes;
    std::unique_ptr<TGrilles> grilles;
    std::unique_ptr<TTypesLibrarie> types;
    std::unique_ptr<TEcole> ecole;

    School()
    {
        // One year of Pupils pupils, the school the import writes into.
        GenerateSchool(database.db(), Pupils, Year, 1);
        QSqlQuery query(database.db());
        // Three TYPE_LIBRAIRIE rows in families 1 and 5, added to the generated data.
        query.exec(QStringLiteral(
            "INSERT INTO TYPE_LIBRAIRIE (TYPE_LIBRAIRIE_ID, FAMILLE, ORD_TYPE, CODE, LIBELLE) VALUES "
            "(201, 1, 1, 'M', 'Masculin'), (202, 1, 2, 'W', 'Féminin'), (219, 5, 1, 'PERE', 'Père')"));
        // The generator takes its keys without the counters.
        query.exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 1000000"));
        // Set before the lists and the school below are built.
        GlobalParams.AnneeScolaire = Year;
        classes = std::make_unique<TMetaClasses>(database.dataModule());
        grilles = std::make_unique<TGrilles>(database.dataModule());
        types = std::make_unique<TTypesLibrarie>(database.dataModule());
        ecole = std::make_unique<TEcole>(database.dataModule(), Year);
        GlobalParams.MetaClasses = classes.get();
        GlobalParams.Grilles = grilles.get();
        GlobalParams.TypesLibrarie = types.get();
        CurrentEcole = ecole.get();
    }
    // The destructor body runs before the unique_ptr members are destroyed, so the globals are
    // cleared before the objects they point to are freed.
    ~School()
    {
        CurrentEcole = nullptr;
        GlobalParams.MetaClasses = nullptr;
        GlobalParams.Grilles = nullptr;
        GlobalParams.TypesLibrarie = nullptr;
    }
};

void UseBuiltProgram()
{
    // Each reading benchmark calls this first, so TAccessReader runs the program named by
    // ORVO_PROGRAM.
    TAccessReader::SetProgram(QStringLiteral(ORVO_PROGRAM));
}
}  // namespace

// Times all of step 1: reading the source's pupil tables and joining them into rows; records holds
// the row count of the last iteration.
static void BM_AccessImportRead(benchmark::State& state)
{
    UseBuiltProgram();
    Source& s = source();
    qsizetype records = 0;
    for (auto _ : state) {
        QList<QStringList> rows;
        QString error;
        // Read hands its tables to this lambda, which moves them into JoinAccessPupils; the joined
        // rows go into rows, captured by reference.
        const auto join = [&rows](QList<TAccessTable>& tables, QString& joinError) {
            return JoinAccessPupils(std::move(tables), rows, joinError);
        };
        // On failure the reader's error text becomes the skip reason, and the loop stops at the
        // first failure.
        if (!TAccessReader().Read(s.path, AccessPupilTables(), join, error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        records = rows.size();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_AccessImportRead)->Unit(benchmark::kMillisecond);

// The join alone, on tables read before.
static void BM_AccessImportJoin(benchmark::State& state)
{
    UseBuiltProgram();
    Source& s = source();
    for (auto _ : state) {
        // The read runs with timing paused, so only the join is measured.
        state.PauseTiming();
        QList<TAccessTable> tables;
        QList<QStringList> rows;
        QString error;
        // This Read overload fills tables directly, with no join; its result is not checked.
        TAccessReader().Read(s.path, AccessPupilTables(), tables, error);
        state.ResumeTiming();
        JoinAccessPupils(std::move(tables), rows, error);
    }
}
// Fixed at 30 iterations because each one still runs a full, untimed read.
BENCHMARK(BM_AccessImportJoin)->Unit(benchmark::kMillisecond)->Iterations(30);

// The reading process started on a file with no table asked.
static void BM_AccessImportReaderStart(benchmark::State& state)
{
    UseBuiltProgram();
    Source& s = source();
    for (auto _ : state) {
        QList<TAccessTable> tables;
        QString error;
        // An empty table list on the empty file, so the time is mostly the reader starting and
        // stopping.
        if (!TAccessReader().Read(s.empty, {}, tables, error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_AccessImportReaderStart)->Unit(benchmark::kMillisecond);

// The floor of step 1: libmdb fetching the seven tables' rows as texts.
static void BM_AccessImportLibmdbAlone(benchmark::State& state)
{
    // No reading process and no join: libmdb runs in this process.
    Source& s = source();
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        MdbHandle* mdb = mdb_open(QFile::encodeName(s.path).constData(), MDB_NOFLAGS);
        // Dates are fetched as text in day/month/year form.
        mdb_set_date_fmt(mdb, "%d/%m/%Y");
        mdb_read_catalog(mdb, MDB_TABLE);
        for (const QString& name : AccessPupilTables()) {
            QByteArray utf8 = name.toUtf8();
            MdbTableDef* table = mdb_read_table_by_name(mdb, utf8.data(), MDB_TABLE);
            mdb_read_columns(table);
            mdb_rewind_table(table);
            // One buffer of MDB_BIND_SIZE + 1 bytes per column; mdb_bind_column makes each fetched
            // row write its value and length into these.
            std::vector<std::vector<char>> values(table->num_cols, std::vector<char>(MDB_BIND_SIZE + 1));
            std::vector<int> lengths(table->num_cols);
            for (unsigned c = 0; c < table->num_cols; ++c)
                mdb_bind_column(table, int(c) + 1, values[c].data(), &lengths[c]);
            while (mdb_fetch_row(table)) {
                for (unsigned c = 0; c < table->num_cols; ++c)
                    benchmark::DoNotOptimize(QString::fromUtf8(values[c].data(), lengths[c]));
                ++rows;
            }
            // Each table definition is freed after its rows, and the handle is closed once per
            // iteration.
            mdb_free_tabledef(table);
        }
        mdb_close(mdb);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AccessImportLibmdbAlone)->Unit(benchmark::kMillisecond);

// Step 2 into a fresh generated school each time, then step 2 again.
static void BM_AccessImportTransfer(benchmark::State& state)
{
    // Per the skip message, a failure here means another benchmark already made an application
    // without widgets.
    if (!EnsureApplication()) {
        state.SkipWithError("another benchmark made an application without widgets");
        return;
    }
    UseBuiltProgram();
    Source& s = source();
    SourceDialogs dialogs(s.path);
    // Installs the scripted dialogs for the whole run; they are removed after the loop.
    SetDialogService(&dialogs);
    long long firstStatements = 0;
    long long secondStatements = 0;
    long long secondWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh school each iteration, built untimed, so every step 2 writes into the same
        // starting data.
        auto school = std::make_unique<School>();
        TFrmImport page;
        // Step 1 untimed; a grid without one row per source pupil means the read or join failed,
        // and the collected messages explain why.
        page.btnEtape1Click();
        if (page.grdImport->rowCount() != Pupils) {
            state.SkipWithError(("step 1 failed: " + dialogs.messages.join(u' ').toStdString()).c_str());
            break;
        }
        // Cleared so that only messages from step 2 count as failures.
        dialogs.messages.clear();
        const long long before = school->database.statements();
        state.ResumeTiming();
        // Only this call is timed, and its statements are counted from before.
        page.Button2Click();
        state.PauseTiming();
        firstStatements = school->database.statements() - before;
        if (!dialogs.messages.isEmpty()) {
            state.SkipWithError(("step 2 failed: " + dialogs.messages.join(u' ').toStdString()).c_str());
            break;
        }
        // Step 1 and step 2 run again on the same school, untimed: secondStatements counts every
        // statement, and secondWrites counts only INSERTs and UPDATEs.
        page.btnEtape1Click();
        const long long again = school->database.statements();
        const long long writesBefore
            = school->database.statements("INSERT") + school->database.statements("UPDATE");
        page.Button2Click();
        secondStatements = school->database.statements() - again;
        secondWrites
            = school->database.statements("INSERT") + school->database.statements("UPDATE") - writesBefore;
        // Torn down while paused, so the School destructor's cleanup is not timed.
        school.reset();
        state.ResumeTiming();
    }
    SetDialogService(nullptr);
    state.counters["statements"] = static_cast<double>(firstStatements);
    state.counters["second_run_statements"] = static_cast<double>(secondStatements);
    state.counters["second_run_writes"] = static_cast<double>(secondWrites);
}
// Three iterations, since each one builds a whole school.
BENCHMARK(BM_AccessImportTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of step 2: the same pupil, study and address rows inserted with
// bound statements in one transaction.
static void BM_AccessImportInsertFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh generated database each iteration, built untimed; the timed part runs from the
        // transaction to the commit, prepares included.
        auto database = std::make_unique<BenchDatabase>();
        GenerateSchool(database->db(), Pupils, Year, 1);
        QSqlDatabase db = database->db();
        state.ResumeTiming();
        db.transaction();
        QSqlQuery eleve(db);
        eleve.prepare(QStringLiteral(
            "INSERT INTO ELEVES (ELEVE_ID, CTI_ID, NOM, PRENOM, SEXE_TYPE, DATE_NAISSANCE, LIEU_NAISSANCE, "
            "CODE_NATIONALITE, CODE_PAYS_NAISSANCE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery etude(db);
        etude.prepare(QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, "
                                     "GRILLE_CODE, SOUS_CLASSE, CODE_RELIGION, "
                                     "CODE_LANGUE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery adresse(db);
        adresse.prepare(
            QStringLiteral("INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, ADRESSE, NUMERO, "
                           "CODE_POSTAL, LOCALITE, "
                           "NOM_RESPONSABLE, PRENOM_RESPONSABLE, TITRE_RESPONSABLE, QUALITE_RESPONSABLE) "
                           "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, 1, 1)"));
        for (int n = 0; n < Pupils; ++n) {
            // Keys start at 100000: n = 5 gives 100005, shared by the pupil, study and address
            // rows.
            const int id = 100000 + n;
            // Nine values for the nine placeholders, in column order; the birth date is 1 January
            // 2000 plus n % 2000 days.
            for (const QVariant& value : {QVariant(id), QVariant(QStringLiteral("IMP%1").arg(n)),
                     QVariant(QStringLiteral("Élève%1").arg(n % 613)),
                     QVariant(QStringLiteral("Prénom%1").arg(n)), QVariant(QStringLiteral("M")),
                     DateTimeToSql(EncodeDate(2000, 1, 1) + n % 2000), QVariant(QStringLiteral("Liège")),
                     QVariant(QStringLiteral("Belge")), QVariant(QStringLiteral("BE"))})
                eleve.addBindValue(value);
            eleve.exec();
            // ETUDE_ID and ELEVE_ID both take id, and SOUS_CLASSE is an empty string.
            for (const QVariant& value : {QVariant(id), QVariant(id), QVariant(Year),
                     QVariant(QStringLiteral("1A")), QVariant(QStringLiteral("1A")), QVariant(QString()),
                     QVariant(QStringLiteral("K")), QVariant(QStringLiteral("N"))})
                etude.addBindValue(value);
            etude.exec();
            // Eight bound values; TYPE_ADRESSE and the two responsible's codes are literals in the
            // statement.
            for (const QVariant& value :
                {QVariant(id), QVariant(id), QVariant(QStringLiteral("Rue %1").arg(n % 97)),
                    QVariant(QString::number(n % 120)), QVariant(QStringLiteral("4000")),
                    QVariant(QStringLiteral("Liège")), QVariant(QStringLiteral("Élève%1").arg(n % 613)),
                    QVariant(QStringLiteral("Parent%1").arg(n))})
                adresse.addBindValue(value);
            adresse.exec();
        }
        db.commit();
        state.PauseTiming();
        // The prepared statements are finished before their database is destroyed, with timing
        // paused.
        eleve.finish();
        etude.finish();
        adresse.finish();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AccessImportInsertFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
