// The teacher page's grade-book panel: a teacher's "Cote.txt" read into
// the open period of the pupils' cards, record by record.
#include "CarnetWriter.h"
#include "MemorySettings.h"
#include "ProfPageDriver.h"
#include "StatementCounter.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace CarnetImportTestFile {

using namespace Qt::StringLiterals;

namespace {

using namespace ReportCardSchool;
using CarnetWriter::Record;

// Catalogue subjects, as a grade book names them (the grid's rows are
// Math, Religion, Francais).
enum CatalogueId { CatMath = 1, CatReligion = 2, CatFrancais = 5, CatLatin = 7 };

// Tests the teacher page's grade-book panel, which reads a teacher's Cote.txt into the pupils'
// cards for the open period. SetUp builds the teachers and gives Alice and Emma a card each.
// openCarnet opens the page, either in a user's session or as a given teacher, and brings
// PanDisquette to the front. import writes a book with CarnetWriter, picks its folder through the
// recording dialog service, clicks a load button and returns the one summary shown. The tests then
// check the stored rows, the summary's written, up-to-date and skipped counts, per-teacher limits,
// a row changed from a second connection, failure messages, number normalisation, the progress
// shown and that the panel can run again.
const QString Alice2A = u"DUBOIS Alice"_s;
const QString Emma2A = u"MARTIN Emma"_s;
// Modifiees is the message expected when a row changed on another workstation after it was read.
const QString Modifiees
    = u"Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été "
      "relues : vérifiez-les puis recommencez la modification."_s;

// Whether this process holds the file open.
bool IsOpen(const QString& path)
{
    // Each entry in /proc/self/fd is a symbolic link to something the process holds open. The
    // canonical path of the file is compared with each link's target. QDir::System is passed so
    // that links pointing at non-regular files are listed too.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(u"/proc/self/fd"_s);
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

// Alice and Emma of 2A with their cards, the first period open; the page
// set up for a user or a teacher, its grade-book panel in front.
class CarnetImportTest : public ProfPageTest {
protected:
    void SetUp() override
    {
        ProfPageTest::SetUp();
        // If the base SetUp skipped or failed, nothing more is built on a broken fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every book is written into this temporary folder, so it must exist.
        ASSERT_TRUE(m_folder.isValid());
        buildProfs(1);
        makeCard(Alice);
        makeCard(Emma);
    }

    void TearDown() override
    {
        // The second workstation's module is released before the base class tears down.
        m_otherModule.reset();
        ProfPageTest::TearDown();
    }

    QString folder() const { return m_folder.path(); }
    QString carnetPath() const { return QDir(folder()).filePath(u"Cote.txt"_s); }

    void openCarnet(int professeurId = 0)
    {
        // A professeurId of 0 opens the page in a user's session rather than as a teacher.
        open(professeurId);
        QTest::mouseClick(child<QPushButton>("btnCarnet"), Qt::LeftButton);
        // An ASSERT in this void helper only returns from the helper; the calling test goes on
        // after the failure.
        ASSERT_EQ(front(), u"PanDisquette"_s);
    }
    // The panel in front of the page's right part.
    QString front() const
    {
        // The right part is a QStackedWidget holding PanCoteDroit and its sibling panels. The name
        // of its current widget tells which panel is in front.
        const auto* right = child<QWidget>("PanCoteDroit")->parentWidget();
        return static_cast<const QStackedWidget*>(right)->currentWidget()->objectName();
    }
    void chooseSource(const QString& path)
    {
        // The dialog service is primed with the folder to return for the next directory choice,
        // and clicking btnSource uses it.
        m_dialogs.chooseNextDirectory(path);
        QTest::mouseClick(child<QPushButton>("btnSource"), Qt::LeftButton);
    }
    // Writes the book, chooses its folder and runs the import; answers the
    // summary shown.
    QString import(const QList<Record>& records, const char* button = "btnLoad")
    {
        CarnetWriter::Write(folder(), records);
        return run(button);
    }
    QString run(const char* button = "btnLoad")
    {
        // A source is chosen only when none is set yet, so later runs reuse the folder already in
        // the line edit.
        if (child<QLineEdit>("edTargetLoad")->text().isEmpty())
            chooseSource(folder());
        // The dialog log is cleared so exactly one dialog, the summary, is expected. With none, an
        // empty string is returned, which fails the caller's comparison.
        m_dialogs.clear();
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(m_dialogs.calls().size(), 1);
        return m_dialogs.calls().isEmpty() ? QString() : m_dialogs.last().text;
    }
    // The panel can run an import again: its button back, the progress
    // hidden and the file closed.
    void expectUsable() const
    {
        EXPECT_FALSE(child<QPushButton>("btnLoad")->isHidden());
        EXPECT_TRUE(child<QWidget>("PanProgress2")->isHidden());
        // The book's file must be closed again after each import, whether the import succeeded or
        // failed.
        EXPECT_FALSE(IsOpen(carnetPath()));
        EXPECT_EQ(front(), u"PanDisquette"_s);
    }
    QString stored(int eleve, int matiere, const char* column = "COTE")
    {
        // Period 1 is the open period the imports write into.
        return StoredRow(db(), eleve, 1, matiere, column).toString();
    }
    // A second workstation on the same database.
    QSqlDatabase other()
    {
        // The module is created once per test, with its own settings, and connects to the same
        // target. Its writes therefore come from a separate connection.
        if (!m_otherModule) {
            m_otherModule = std::make_unique<TDataModule1>(m_otherSettings);
            m_otherModule->Connect(target());
        }
        return m_otherModule->Database();
    }

    QTemporaryDir m_folder;
    MemorySettings m_otherSettings;
    std::unique_ptr<TDataModule1> m_otherModule;
};

// Seven records: Alice's Math with behaviour and remark; pupil 99, who is not in the school;
// Emma's French with quotes, ampersand and angle brackets in the remark; Alice in period 2; Latin,
// which is not on the card; Emma's Religion with no grade, already up to date; and Emma's Math as
// "nc". That gives 3 written, 1 up to date and 3 skipped.
const QList<Record> Book = {
    {Alice, 1, CatMath, u"12,50"_s, u"8"_s, u"Bien"_s},
    {99, 1, CatMath, u"10"_s},
    {Emma, 1, CatFrancais, u"15,5"_s, QString(), u"O'Brien & <Fils> a été « appliqué »"_s},
    {Alice, 2, CatMath, u"30"_s},
    {Alice, 1, CatLatin, u"10"_s},
    {Emma, 1, CatReligion},
    {Emma, 1, CatMath, u"nc"_s},
};

TEST_P(CarnetImportTest, EachRecordGoesIntoTheOpenPeriodOrIsCountedAsSkipped)
{
    openCarnet();
    EXPECT_EQ(import(Book),
        u"Enregistrements traités : 7 sur 7\n"
        "Notes enregistrées : 3\n"
        "Déjà à jour : 1\n"
        "Ignorés (élève absent de l'école) : 1\n"
        "Ignorés (autre période que la période ouverte) : 1\n"
        "Ignorés (matière absente du bulletin) : 1"_s);
    EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Information);
    EXPECT_EQ(stored(Alice, Math), u"12,5"_s);
    EXPECT_EQ(stored(Alice, Math, "COTE_COMPORTEMENT"), u"8"_s);
    EXPECT_EQ(stored(Alice, Math, "REMARQUES"), u"Bien"_s);
    EXPECT_EQ(stored(Emma, Francais), u"15,5"_s);
    EXPECT_EQ(stored(Emma, Francais, "REMARQUES"), u"O'Brien & <Fils> a été « appliqué »"_s);
    // "nc" is stored upper-cased.
    EXPECT_EQ(stored(Emma, Math), u"NC"_s);
    // The period-2 record left the row of period 2 empty.
    EXPECT_EQ(StoredRow(db(), Alice, 2, Math, "COTE").toString(), QString());
    expectUsable();

    // An empty grade clears the stored one.
    EXPECT_EQ(import({{Alice, 1, CatMath, QString(), u"8"_s, u"Bien"_s}}, "Button4"),
        u"Enregistrements traités : 1 sur 1\nNotes enregistrées : 1\nDéjà à jour : 0"_s);
    EXPECT_EQ(stored(Alice, Math), QString());
}

TEST_P(CarnetImportTest, ASecondImportOfTheSameBookWritesNothing)
{
    openCarnet();
    import(Book);
    const StatementCounter counter(db());
    // The three written records and Emma's Religion now match what is stored, giving 4 up to date.
    // The counter confirms that no UPDATE or INSERT statement ran.
    EXPECT_EQ(run(),
        u"Enregistrements traités : 7 sur 7\n"
        "Notes enregistrées : 0\n"
        "Déjà à jour : 4\n"
        "Ignorés (élève absent de l'école) : 1\n"
        "Ignorés (autre période que la période ouverte) : 1\n"
        "Ignorés (matière absente du bulletin) : 1"_s);
    EXPECT_EQ(counter.statementsWith(u"UPDATE"_s), 0) << counter.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter.statementsWith(u"INSERT"_s), 0);
    EXPECT_EQ(stored(Alice, Math), u"12,5"_s);
}

TEST_P(CarnetImportTest, ATeachersSessionWritesOnlyThePupilsAndSubjectsHeTeaches)
{
    const QList<Record> book = {
        {Alice, 1, CatMath, u"11"_s},
        {Alice, 1, CatFrancais, u"9"_s},
        {Emma, 1, CatMath, u"7"_s},
    };
    struct Case {
        int professeur;  // 0: a user's session
        QString summary;
        QString aliceMath;
        QString aliceFrancais;
    };
    // Martin writes only Alice's French, 1 written and 2 skipped. Zola writes none of the three.
    // Dupont writes both Math grades and skips Alice's French. A user's session writes all three.
    const Case cases[] = {
        {Martin,
            u"Enregistrements traités : 3 sur 3\nNotes enregistrées : 1\nDéjà à jour : 0\n"
            "Ignorés (élève ou matière d'un autre professeur) : 2"_s,
            QString(), u"9"_s},
        {Zola,
            u"Enregistrements traités : 3 sur 3\nNotes enregistrées : 0\nDéjà à jour : 0\n"
            "Ignorés (élève ou matière d'un autre professeur) : 3"_s,
            QString(), QString()},
        {Dupont,
            u"Enregistrements traités : 3 sur 3\nNotes enregistrées : 2\nDéjà à jour : 0\n"
            "Ignorés (élève ou matière d'un autre professeur) : 1"_s,
            u"11"_s, QString()},
        {0, u"Enregistrements traités : 3 sur 3\nNotes enregistrées : 3\nDéjà à jour : 0"_s, u"11"_s, u"9"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.professeur);
        // The three rows are emptied before each case, so an earlier case's grades never make a
        // record count as up to date.
        SetStoredRow(db(), Alice, 1, Math, "COTE", QString());
        SetStoredRow(db(), Alice, 1, Francais, "COTE", QString());
        SetStoredRow(db(), Emma, 1, Math, "COTE", QString());
        openCarnet(c.professeur);
        EXPECT_EQ(import(book), c.summary);
        EXPECT_EQ(stored(Alice, Math), c.aliceMath);
        EXPECT_EQ(stored(Alice, Francais), c.aliceFrancais);
    }
}

TEST_P(CarnetImportTest, ARowChangedElsewhereAfterItsReadingStopsTheImportAndKeepsTheEarlierRecords)
{
    openCarnet();
    int saves = 0;
    // The hook counts saves. On the second one, Emma's record, the other connection writes 5 into
    // her row, so that save meets a row changed since it was read.
    page().BeforeCarnetSave = [&] {
        // Between the reading of Emma's card and the write of her grade.
        if (++saves == 2)
            SetStoredRow(other(), Emma, 1, Math, "COTE", u"5"_s);
    };
    const QList<Record> book = {
        {Alice, 1, CatMath, u"11"_s},
        {Emma, 1, CatMath, u"12"_s},
        {Alice, 1, CatFrancais, u"13"_s},
    };
    // The import stops at record 2. Records processed are 2 of 3, and only Alice's Math is
    // written; Alice's French is never reached and stays empty.
    EXPECT_EQ(import(book),
        u"La récupération s'est arrêtée à l'enregistrement n°2 (MARTIN Emma) : "_s + Modifiees
            + u"\nLes enregistrements précédents restent enregistrés.\n\n"
              "Enregistrements traités : 2 sur 3\nNotes enregistrées : 1\nDéjà à jour : 0"_s);
    EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Warning);
    EXPECT_EQ(stored(Alice, Math), u"11"_s);
    EXPECT_EQ(stored(Emma, Math), u"5"_s);
    EXPECT_EQ(stored(Alice, Francais), QString());
    expectUsable();

    // Run again, Emma's grade is read afresh and written over the other
    // workstation's, which it has seen.
    page().BeforeCarnetSave = nullptr;
    // On the rerun, Alice's Math already holds 11 and counts as up to date, while Emma's 12 and
    // Alice's French 13 are written, giving 2 written.
    EXPECT_EQ(
        run("Button4"), u"Enregistrements traités : 3 sur 3\nNotes enregistrées : 2\nDéjà à jour : 1"_s);
    EXPECT_EQ(stored(Emma, Math), u"12"_s);
    EXPECT_EQ(stored(Alice, Francais), u"13"_s);
}

TEST_P(CarnetImportTest, EachFailureSaysWhyAndLeavesThePanelReadyForTheNextImport)
{
    const QString noBook = QDir(folder()).filePath(u"vide"_s);
    ASSERT_TRUE(QDir().mkpath(noBook));
    struct Case {
        const char* name;
        QString source;                   // empty: none chosen
        std::optional<QByteArray> bytes;  // the book written, when any
        QString message;
    };
    // %1 is the pupil's name and %2 the reason the record was refused.
    const QString failed = u"La récupération s'est arrêtée à l'enregistrement n°1 (%1) : %2\n"
                           "Les enregistrements précédents restent enregistrés.\n\n"
                           "Enregistrements traités : 1 sur 1\nNotes enregistrées : 0\nDéjà à jour : 0"_s;
    // Cases cover no source, a folder without Cote.txt, an empty file, a grade of 25 over the
    // period's maximum, a behaviour grade of 11 over its maximum, a pupil with no card, and a
    // record cut to 100 bytes, which reads as no record at all.
    const Case cases[] = {
        {"no source", QString(), std::nullopt, u"Veuillez choisir une source."_s},
        {"no book in the folder", noBook, std::nullopt,
            u"Le dossier « %1 » ne contient pas de carnet de notes (Cote.txt)."_s.arg(noBook)},
        {"an empty book", folder(), QByteArray(), u"Le carnet de notes ne contient aucun enregistrement."_s},
        {"a grade above the period's maximum", folder(),
            CarnetWriter::Pack(Record{Alice, 1, CatMath, u"25"_s, u"8"_s}),
            failed.arg(Alice2A, u"La valeur introduite est incorrecte (cote « 25 », comportement « 8 »)"_s)},
        {"a behaviour grade above its maximum", folder(),
            CarnetWriter::Pack(Record{Alice, 1, CatMath, u"14"_s, u"11"_s}),
            failed.arg(Alice2A, u"La valeur introduite est incorrecte (cote « 14 », comportement « 11 »)"_s)},
        {"a pupil without a card", folder(), CarnetWriter::Pack(Record{Bob, 1, CatMath, u"10"_s}),
            failed.arg(u"MARTIN Bob"_s, u"Aucun bulletin n'est assigné à cet élève"_s)},
        {"a partial record only", folder(), CarnetWriter::Pack(Record{Alice, 1, CatMath, u"10"_s}).left(100),
            u"Le carnet de notes ne contient aucun enregistrement."_s},
    };
    openCarnet();
    // A known grade of 3 shows that a refused record wrote nothing.
    SetStoredRow(db(), Alice, 1, Math, "COTE", u"3"_s);
    // Each follow-up import gets a new grade, 11, 12 and so on, so it is a real write rather than
    // up to date.
    int good = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous file is removed so the no-source and no-book cases find no leftover
        // Cote.txt.
        QFile::remove(carnetPath());
        if (c.bytes)
            CarnetWriter::WriteFile(folder(), *c.bytes);
        // The source is cleared so a case with no source really has none.
        child<QLineEdit>("edTargetLoad")->clear();
        if (!c.source.isEmpty())
            chooseSource(c.source);
        m_dialogs.clear();
        QTest::mouseClick(child<QPushButton>("btnLoad"), Qt::LeftButton);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.message);
        // Nothing half-written: the grade of a refused behaviour stays out.
        EXPECT_EQ(stored(Alice, Math), u"3"_s);
        expectUsable();

        // The next import runs and writes.
        chooseSource(folder());
        const QString cote = QString::number(++good);
        EXPECT_EQ(import({{Alice, 1, CatMath, cote}}),
            u"Enregistrements traités : 1 sur 1\nNotes enregistrées : 1\nDéjà à jour : 0"_s);
        EXPECT_EQ(stored(Alice, Math), cote);
        // The grade goes back to 3 for the next case's unchanged-row check.
        SetStoredRow(db(), Alice, 1, Math, "COTE", u"3"_s);
    }
}

TEST_P(CarnetImportTest, AGradeIsStoredInItsNormalFormAndAnOddNumberTextStopsTheImport)
{
    // Leading spaces and zeros and trailing decimal zeros are normalised: " 12" becomes 12,
    // "012,50" becomes 12,5 and "07,0" becomes 7. Exponent forms, "-0" and a trailing comma are
    // refused, in the grade or the behaviour grade alike.
    const struct {
        QString cote;
        QString comportement;
        QString stored;  // the grade and behaviour grade stored; empty: refused
        QString storedComportement;
    } cases[] = {
        {u" 12"_s, u"8"_s, u"12"_s, u"8"_s},
        {u"012,50"_s, u"07,0"_s, u"12,5"_s, u"7"_s},
        {u"1E1"_s, u"8"_s, {}, {}},
        {u"1,5e1"_s, u"8"_s, {}, {}},
        {u"-0"_s, u"8"_s, {}, {}},
        {u"12,"_s, u"8"_s, {}, {}},
        {u"10"_s, u"1E1"_s, {}, {}},
    };
    openCarnet();
    // The expected values carry over from the last accepted case, because a refused record must
    // leave the earlier grades in place.
    QString cote = stored(Alice, Math);
    QString comportement = stored(Alice, Math, "COTE_COMPORTEMENT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cote.toStdString() + " / " + c.comportement.toStdString());
        const QString summary = import({{Alice, 1, CatMath, c.cote, c.comportement}});
        if (c.stored.isEmpty()) {
            EXPECT_EQ(summary,
                u"La récupération s'est arrêtée à l'enregistrement n°1 (%1) : La valeur introduite est "
                "incorrecte (cote « %2 », comportement « %3 »)\n"
                "Les enregistrements précédents restent enregistrés.\n\n"
                "Enregistrements traités : 1 sur 1\nNotes enregistrées : 0\nDéjà à jour : 0"_s.arg(
                    Alice2A, c.cote, c.comportement));
        } else {
            EXPECT_EQ(
                summary, u"Enregistrements traités : 1 sur 1\nNotes enregistrées : 1\nDéjà à jour : 0"_s);
            cote = c.stored;
            comportement = c.storedComportement;
        }
        EXPECT_EQ(stored(Alice, Math), cote);
        EXPECT_EQ(stored(Alice, Math, "COTE_COMPORTEMENT"), comportement);
        expectUsable();
    }
}

TEST_P(CarnetImportTest, TheProgressNamesEachPupilWhileTheUsersInputIsKeptOut)
{
    openCarnet(Dupont);
    CarnetWriter::Write(folder(),
        {{Alice, 1, CatMath, u"11"_s}, {99, 1, CatMath}, {Emma, 1, CatMath, u"12"_s},
            {Alice, 1, CatMath, u"13"_s}});
    chooseSource(folder());
    QStringList shown;
    // A zero-interval timer fires while the import lets events run. It samples the progress labels
    // and records each distinct state once.
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (child<QWidget>("PanProgress2")->isHidden())
            return;
        const QString state = child<QLabel>("lblState2")->text() + u' ' + child<QLabel>("lblDetail2")->text();
        if (!shown.isEmpty() && shown.last() == state)
            return;
        shown << state;
        // The clicks below are made only on the first state recorded, so the mid-import input is
        // tried once.
        if (shown.size() > 1)
            return;
        // Mid-import, the user clicks the page's buttons, a tab and the
        // tree: none of it acts.
        EXPECT_TRUE(child<QPushButton>("btnLoad")->isHidden());
        QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("btnCarnet"), Qt::LeftButton);
        auto* tabs = child<QTabBar>("TabVue");
        QTest::mouseClick(
            tabs, Qt::LeftButton, {}, tabs->tabRect(TFrmBulletinProfesseur::TabAnnuel).center());
        QTest::keyClick(page().Tree(), Qt::Key_Down);
    });
    ticks.start();
    m_dialogs.clear();
    QTest::mouseClick(child<QPushButton>("btnLoad"), Qt::LeftButton);
    ticks.stop();
    // With four records, the states are record 1 at 0 %, record 3 at 50 % and record 4 at 75 %. No
    // entry is recorded for record 2, pupil 99, who is not in the school.
    EXPECT_EQ(shown, (QStringList{u"0 % DUBOIS Alice"_s, u"50 % MARTIN Emma"_s, u"75 % DUBOIS Alice"_s}));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        u"Enregistrements traités : 4 sur 4\nNotes enregistrées : 3\nDéjà à jour : 0\n"
        "Ignorés (élève absent de l'école) : 1"_s);
    // The tab click and the key press during the import changed nothing: the active tab stays and
    // no tree item is current.
    EXPECT_EQ(child<QTabBar>("TabVue")->currentIndex(), TFrmBulletinProfesseur::TabActive);
    EXPECT_EQ(page().Tree()->currentItem(), nullptr);
    expectUsable();
}

TEST_P(CarnetImportTest, BackFromThePanelTheGridShowsTheImportedGrades)
{
    open(Dupont);
    click({u"Math"_s, u"2A"_s, Alice2A});
    // The column is looked up by name; a negative index means it is missing.
    const int col = column(u"COTATION_MATIERE"_s);
    ASSERT_GE(col, 0);
    EXPECT_EQ(grid().Cell(col, rowOf(Alice2A)), QString());
    QTest::mouseClick(child<QPushButton>("btnCarnet"), Qt::LeftButton);
    ASSERT_EQ(front(), u"PanDisquette"_s);
    import({{ Alice, 1, CatMath, u"14"_s }});
    // A second click on btnCarnet leaves the panel and unchecks the button, and the grid now shows
    // the imported 14.
    QTest::mouseClick(child<QPushButton>("btnCarnet"), Qt::LeftButton);
    EXPECT_EQ(front(), u"PanCoteDroit"_s);
    EXPECT_FALSE(child<QPushButton>("btnCarnet")->isChecked());
    EXPECT_EQ(grid().Cell(col, rowOf(Alice2A)), u"14"_s);

    // A choice in the tree takes the panel back too.
    QTest::mouseClick(child<QPushButton>("btnCarnet"), Qt::LeftButton);
    click({u"Math"_s, u"2A"_s, Emma2A});
    EXPECT_EQ(front(), u"PanCoteDroit"_s);
    EXPECT_FALSE(child<QPushButton>("btnCarnet")->isChecked());
}

TEST_P(CarnetImportTest, TheSummarysOkButtonClosesIt)
{
    openCarnet();
    chooseSource(folder());
    CarnetWriter::Write(folder(), {{Alice, 1, CatMath, u"9"_s}});
    // A real QtDialogService makes the summary a true modal dialog; the recording service is put
    // back after the click.
    QtDialogService shown;
    SetDialogService(&shown);
    // The import lets events run: the summary is awaited until it shows.
    QString text;
    QTimer waiting;
    waiting.setInterval(0);
    // The timer polls for the active modal dialog and stops once it finds one.
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        waiting.stop();
        // The dialog's label writes the line breaks as HTML.
        text = dialog->findChild<QLabel*>(u"taskText"_s)->text().replace(u"<br>"_s, u"\n"_s);
        auto* ok = dialog->findChild<QPushButton*>(u"taskButton0"_s);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), u"Ok"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        // If Ok did not close the dialog, done(-1) closes it so the click on btnLoad can return
        // and the test does not hang.
        if (dialog->isVisible())
            dialog->done(-1);
    });
    waiting.start();
    QTest::mouseClick(child<QPushButton>("btnLoad"), Qt::LeftButton);
    // The recording service is put back so the checks that follow and teardown use m_dialogs
    // again.
    SetDialogService(&m_dialogs);
    EXPECT_EQ(text, u"Enregistrements traités : 1 sur 1\nNotes enregistrées : 1\nDéjà à jour : 0"_s);
    EXPECT_EQ(stored(Alice, Math), u"9"_s);
    expectUsable();
}

ORVO_INSTANTIATE_BACKENDS(CarnetImportTest);

}  // namespace

}  // namespace CarnetImportTestFile
