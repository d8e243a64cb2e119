// The letter merge for a class of 30 pupils in the absences mode, on
// SQLite: a one-page letter of 40 fields, each pupil with a guardian and a
// year of absences (every school day an unjustified first period, a late
// arrival every tenth day). BM_MergeClassLetters reads the class's records,
// merges the letters and lays out their pages; its floor,
// BM_PaintMergedLettersToPdf, paints the same merged letters into a PDF.
// The statements of a merge must not grow with the pupils.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "KeptForRun.h"
#include "core/GlobalParams.h"
#include "core/Holidays.h"
#include "documents/LetterTemplate.h"
#include "documents/MailMerge.h"
#include "documents/MergeFields.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/ModeleJustificatifs.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>

namespace {

constexpr int Year = 2011;
constexpr int Pupils = 30;
// Weekdays from 1 September of Year are collected until there are 180, with no holidays left out.
constexpr int SchoolDays = 180;

// Forty field numbers, which LetterContent puts four to a paragraph, giving ten paragraphs.
const int LetterFields[] = {2, 3, 4, 5, 6, 7, 8, 74, 251, 25, 26, 27, 28, 29, 30, 31, 32, 33, 94, 17, 18, 92,
    11, 12, 13, 14, 39, 40, 44, 75, 76, 201, 202, 203, 204, 205, 206, 207, 46, 47};

// Ten paragraphs of four fields: one page.
QByteArray LetterContent()
{
    QString body;
    for (std::size_t i = 0; i < std::size(LetterFields); ++i) {
        // A paragraph opens at i = 0, 4, 8, … and closes at i = 3, 7, …; with 40 fields it closes
        // last at i = 39, so none is left open.
        if (i % 4 == 0)
            body += QStringLiteral("<p>");
        // Both %1 take the same number, so it is both the label and the link's target: 17 gives
        // "Champ 17 : <a href="field:17">".
        body += QStringLiteral("Champ %1 : <a href=\"field:%1\">libellé</a> ").arg(LetterFields[i]);
        if (i % 4 == 3)
            body += QStringLiteral("</p>");
    }
    // A round trip through QTextDocument turns the hand-built HTML into the HTML the editor
    // writes, which is what the merge reads.
    QTextDocument editor;
    editor.setHtml(body);
    return editor.toHtml().toUtf8();
}

// The filled database and the template, built once and shared by both benchmarks through
// KeptForRun.
struct ClassLetters {
    BenchDatabase database;
    TLetterTemplate letter;

    ClassLetters()
    {
        QSqlDatabase db = database.db();
        // One transaction holds all the inserts until the commit after the loop. The values are
        // bound by position, so each run of addBindValue calls must follow its statement's
        // placeholders in order.
        db.transaction();
        QSqlQuery eleve(db);
        eleve.prepare(
            QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, DATE_NAISSANCE) VALUES (?, ?, ?, ?)"));
        QSqlQuery etude(db);
        etude.prepare(
            QStringLiteral("INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, "
                           "SOUS_CLASSE, DATE_INSCRIPTION) VALUES (?, ?, ?, '1', 'G', 'A', ?)"));
        QSqlQuery adresse(db);
        adresse.prepare(QStringLiteral("INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, ADRESSE, "
                                       "NUMERO, CODE_POSTAL, LOCALITE, "
                                       "NOM_RESPONSABLE, PRENOM_RESPONSABLE) VALUES (?, ?, 0, 'Rue Haute', "
                                       "'5', '4800', 'Verviers', ?, 'Marie')"));
        QSqlQuery absence(db);
        absence.prepare(QStringLiteral(
            "INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE) VALUES (?, ?, ?, ?)"));
        QList<TDateTime> days;
        // TDateTime steps by whole days here, and dayOfWeek from 1 to 5 keeps Monday to Friday
        // only.
        for (TDateTime day = EncodeDate(Year, 9, 1); days.size() < SchoolDays; day += 1) {
            if (DateFromDateTime(day).dayOfWeek() <= 5)
                days.append(day);
        }
        // Each pupil's ELEVE_ID, ETUDE_ID and ADRESSE_ID are all the pupil's number, from 1 to 30.
        for (int pupil = 1; pupil <= Pupils; ++pupil) {
            // The name is padded to two digits, so pupil 7 gives NOM07 and the names sort in pupil
            // order as strings.
            const QString nom = QStringLiteral("NOM%1").arg(pupil, 2, 10, QLatin1Char('0'));
            eleve.addBindValue(pupil);
            eleve.addBindValue(nom);
            eleve.addBindValue(QStringLiteral("Prénom"));
            // The birth date is 1 January 1999 plus the pupil's number in days; pupil 1 gives 2
            // January.
            eleve.addBindValue(DateTimeToSql(EncodeDate(1999, 1, 1) + pupil));
            eleve.exec();
            etude.addBindValue(pupil);
            etude.addBindValue(pupil);
            etude.addBindValue(Year);
            etude.addBindValue(DateTimeToSql(EncodeDate(Year, 9, 1)));
            etude.exec();
            adresse.addBindValue(pupil);
            adresse.addBindValue(pupil);
            adresse.addBindValue(nom);
            adresse.exec();
            // Each day gives one row at HEURE 1 of type 1. Days d = 0, 10, …, 170 give a second
            // row at HEURE 8 of type 2. That makes 180 + 18 = 198 rows per pupil, and 5940 for the
            // class.
            for (int d = 0; d < days.size(); ++d) {
                absence.addBindValue(pupil);
                absence.addBindValue(DateTimeToSql(days[d]));
                absence.addBindValue(1);
                absence.addBindValue(1);
                absence.exec();
                if (d % 10 == 0) {
                    absence.addBindValue(pupil);
                    absence.addBindValue(DateTimeToSql(days[d]));
                    absence.addBindValue(8);
                    absence.addBindValue(2);
                    absence.exec();
                }
            }
        }
        db.commit();
        // The shared lists belong to GlobalParams, which the main window's
        // benchmark frees with the rest of the shared state.
        GlobalParams.ModeleJustificatifs = new TModeleJustificatifs(database.dataModule());
        GlobalParams.HeuresParJour = 8;
        GlobalParams.TypesLibrarie = new TTypesLibrarie(database.dataModule());
        GlobalParams.Pays = new TAllPays(database.dataModule());
        GlobalParams.MetaClasses = new TMetaClasses(database.dataModule());
        GlobalParams.Grilles = new TGrilles(database.dataModule());
        FillJoursConge(QStringLiteral("F"));
        letter = {LetterContent(), {2.54, 2.54, 3.32, 3.32}};
    }
};

ClassLetters& fixture()
{
    // The first call builds the class and later calls return the same object, so the database is
    // filled once per run.
    ClassLetters& made = KeptForRun<ClassLetters>("mail-merge-class");
    return made;
}

// A school of the year with nothing read yet but its pupils.
std::unique_ptr<TEcole> FreshSchool(ClassLetters& f, QList<TEleve*>& eleves)
{
    // Every caller keeps the returned school alive for as long as it uses the pupils taken from
    // it.
    auto ecole = std::make_unique<TEcole>(f.database.dataModule(), Year);
    eleves.clear();
    for (int i = 0; i < ecole->Total(); ++i)
        eleves.append(ecole->GetEleve(i));
    return ecole;
}

// Lays the letters out on the pages of their layout, as the preview does.
int LayOut(TLetterDocument& merged, const TLetterMargins& marges)
{
    const QPageLayout layout = LetterPageLayout(marges);
    // Laying out happens when the page size is set, and pageCount then reports the pages of all
    // the merged letters.
    merged.setPageSize(layout.paintRectPoints().size());
    return merged.pageCount();
}

}  // namespace

static void BM_MergeClassLetters(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    ClassLetters& f = fixture();
    const TDateTime debut = EncodeDate(Year, 10, 1);
    const TDateTime fin = EncodeDate(Year, 10, 31);
    long long statements = 0;
    int pages = 0;
    for (auto _ : state) {
        // The fresh school is built with timing paused. The timed part therefore starts with no
        // records read, and the merge reads them itself.
        state.PauseTiming();
        QList<TEleve*> eleves;
        std::unique_ptr<TEcole> ecole = FreshSchool(f, eleves);
        state.ResumeTiming();
        // Only the statements run between here and the layout are counted, which takes in the
        // merge's reads and nothing from building the school.
        const long long before = f.database.statements();
        const TMergeFields fields({TMergeMode::Absences, eleves, debut, fin, {}});
        TLetterDocument merged;
        MergeAll(f.letter, fields, merged);
        pages = LayOut(merged, f.letter.Marges);
        statements = f.database.statements() - before;
        state.PauseTiming();
        // The school is destroyed with timing paused and before the next iteration builds another
        // one.
        ecole.reset();
        state.ResumeTiming();
    }
    state.counters["pupils"] = Pupils;
    state.counters["pages"] = pages;
    // The count comes from the last iteration, so every iteration is expected to run the same
    // number of statements.
    state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(BM_MergeClassLetters)->Unit(benchmark::kMillisecond);

// The floor: the same letters, merged once, painted into a PDF.
static void BM_PaintMergedLettersToPdf(benchmark::State& state)
{
    if (!EnsureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    ClassLetters& f = fixture();
    QList<TEleve*> eleves;
    // The school lives until the function returns, outliving the loop that paints the letters
    // merged from its pupils.
    std::unique_ptr<TEcole> ecole = FreshSchool(f, eleves);
    const TMergeFields fields(
        {TMergeMode::Absences, eleves, EncodeDate(Year, 10, 1), EncodeDate(Year, 10, 31), {}});
    TLetterDocument merged;
    // The merge is done once, outside the timed loop, so each iteration measures only painting
    // into a new in-memory PDF.
    MergeAll(f.letter, fields, merged);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(LetterPageLayout(f.letter.Marges));
        PaintLetters(merged, writer);
        // The size of the PDF painted in the last iteration.
        bytes = buffer.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintMergedLettersToPdf)->Unit(benchmark::kMillisecond);
