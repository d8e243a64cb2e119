// The wizard of report-card models: both paths, the template and cell
// refusals, and what "&Terminer" and "Annuler" leave in the database.
#include "ListNotes.h"
#include "MemorySettings.h"
#include "ReportCardSchool.h"
#include "ScopedLanguage.h"
#include "attribution/FrmAttributionBulletin.h"
#include "core/DataModule.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModelesBulletins.h"
#include "report/TemplateParser.h"
#include "widgets/HyperGrid.h"
#include "widgets/OrvoForm.h"
#include "widgets/ReportPageView.h"
#include "widgets/WizardFrame.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace AttributionBulletinTestFile {

using namespace ReportCardSchool;

namespace {

// Drives the report-card model wizard TFrmAttributionBulletin through its attribution path (model,
// periods, class grids, end) and its correction path (existing class cards), then checks what it
// shows and what it leaves in the database. buildSchool rewrites the fixture's tables and reloads
// the school, open builds a TSchoolRereader and a fresh wizard, and the helpers click wizard
// buttons, type into grid cells and query single values. Template is a one-page report template
// used for the preview, the refusal cases and the stored-layout check. After Finish or Cancel the
// wizard deletes itself once deferred deletes are sent; the QPointer m_page shows this, and the
// rereader counts the year broadcast.
const QByteArray Template
    = QByteArrayLiteral("<report><page><band type=\"master\" height=\"20\">"
                        "<text width=\"100\" height=\"5\">Bulletin de [NOM]</text></band></page></report>");

// Stands for the main window: counts the year broadcasts and, like it,
// reads the displayed school again on each.
class TSchoolRereader : public TOrvoForm {
public:
    // Keeps a reference to the data module so each broadcast can build a new TEcole for Year2 from
    // the database as it stands then.
    explicit TSchoolRereader(TDataModule1& dataModule)
        : FDataModule(dataModule)
    {
        // Subscribes this form to the year-changed message, so WMAnneeChanged below is the
        // override run for each broadcast.
        DeclareMessages({WM_ORVO_ANNEE_CHANGED});
    }
    // Number of year broadcasts seen; the Finish and Cancel tests expect exactly 1.
    int Received = 0;
    // Owns the school read again, since CurrentEcole only points at it; resetting this while
    // CurrentEcole still points here would leave the pointer dangling.
    std::unique_ptr<TEcole> Reread;

protected:
    void WMAnneeChanged() override
    {
        ++Received;
        Reread = std::make_unique<TEcole>(FDataModule, Year2);
        // From here on, reads through CurrentEcole see what the wizard wrote, which is why a later
        // test asserts CurrentEcole no longer equals ecole().
        CurrentEcole = Reread.get();
    }

private:
    TDataModule1& FDataModule;
};

// Fixture shared by every test below: m_page is a guarded pointer to the wizard under test,
// m_rereader stands for the main window, and m_dialogs, inherited, scripts the file choices and
// message answers.
class AttributionBulletinTest : public ReportCardTest {
protected:
    // Order matters: the wizard goes first, then the rereader, then the base fixture and its
    // database.
    void TearDown() override
    {
        // m_page is a QPointer, so it is already null when the wizard deleted itself on Finish or
        // Cancel; deleting null does nothing.
        delete m_page.data();
        m_rereader.reset();
        ReportCardTest::TearDown();
    }

    // The model of the given kind: period 1 with a numeric behaviour grade,
    // period 2 with a letter scale, both dated in 2011-2012; grid 2B/LAT
    // without a class card; an obsolete model.
    void buildSchool(int typeTotal)
    {
        // The fixture's LatCard is removed, children first (its period rows, then the card), so
        // grid 2B/LAT starts without a class card.
        build(typeTotal);
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"),
            {int(LatCard)});
        Exec(db(), QStringLiteral("DELETE FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = ?"), {int(LatCard)});
        // Sets subject maximum 20, behaviour maximum 10, the behaviour grade kind and the open
        // flag on one period of model M; comport 1 gives the editable numeric behaviour cell
        // ("10") and 2 the fixed letter scale ("TB") that the column test expects.
        const auto period = [this](int num, const TDateTime debut, TDateTime fin, int comport) {
            Exec(db(),
                QStringLiteral(
                    "UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = ?, DATE_FIN = ?, COTE_TOTAL = 20, "
                    "COTE_COMPOR = 10, TYPE_COTE_COMPORT = ?, OUVERT = '1' WHERE MODELEID = ? AND "
                    "PERIODENUM = ?"),
                {DateTimeToSql(debut), DateTimeToSql(fin), QString::number(comport), int(Modele), num});
        };
        period(1, EncodeDate(2011, 9, 1), EncodeDate(2011, 12, 21), 1);
        period(2, EncodeDate(2012, 1, 7), EncodeDate(2012, 6, 28), 2);
        // Model 4 is marked obsolete, so the model page must list only M.
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL, OBSOLETE) "
                           "VALUES (4, 'Ancien', 1, '1')"));
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_CLASSE'"));
        // The school object is rebuilt so it sees the rows just changed.
        reloadSchool();
    }

    void open()
    {
        // The rereader is created before the wizard so it exists when Finish or Cancel broadcasts
        // the year change.
        m_rereader = std::make_unique<TSchoolRereader>(dataModule());
        m_page = new TFrmAttributionBulletin;
        m_page->resize(1000, 700);
        m_page->show();
    }

    TFrmAttributionBulletin& page() { return *m_page; }
    TWizardPage* active() { return page().wmWizard1->ActivePage(); }
    // QAbstractButton::click does nothing on a disabled button, so a refused step leaves the
    // wizard on its page.
    void next() { page().wmWizard1->Button(TWizardButton::Next)->click(); }
    void finish() { page().wmWizard1->Button(TWizardButton::Finish)->click(); }
    // Delivers pending deleteLater calls, so a wizard that closed itself is destroyed and m_page
    // becomes null.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The attribution path up to the period page with model M.
    void toPeriodes()
    {
        open();
        next();
        ASSERT_EQ(active(), page().wpModeleBulletin);
        ASSERT_EQ(page().tvModeleBulletin->topLevelItemCount(), 1);
        // The click slot is called directly with the item rather than through a mouse event.
        page().tvModeleBulletinClick(page().tvModeleBulletin->topLevelItem(0));
        next();
        ASSERT_EQ(active(), page().wpPeriode);
    }

    // Looks a grid up by its exact caption, study and grid codes joined as in "2BLAT"; null when
    // it is not listed.
    QTreeWidgetItem* grilleItem(const QString& caption)
    {
        const QList<QTreeWidgetItem*> found = page().lstBulletinClasse->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Focuses the cell, opens its line editor, replaces the whole text, commits with Return and
    // then processes events so the grid's own handling of the value, including any refusal
    // message, has run before returning.
    void typeIn(THyperGrid& grid, int col, int row, const QString& text)
    {
        grid.setFocus();
        grid.FocusCell(col, row);
        ASSERT_TRUE(grid.EditCurrentCell());
        auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Reads model M's LAYOUT column as stored; the Cancel test accepts null or empty as "nothing
    // written".
    QVariant storedLayout()
    {
        return Scalar(
            db(), QStringLiteral("SELECT LAYOUT FROM BULLETIN_MODELE WHERE MODELEID = ?"), {int(Modele)});
    }
    int rows(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(db(), sql, values).toInt();
    }

    QPointer<TFrmAttributionBulletin> m_page;
    std::unique_ptr<TSchoolRereader> m_rereader;
    // Holds the template files written by the tests; QTemporaryDir removes it with its content on
    // destruction.
    QTemporaryDir m_dir;
};

TEST_P(AttributionBulletinTest, PeriodColumnsFollowTheModelsKind)
{
    // typeTotal is the model's TYPE_TOTAL; columns the period grid width it should give.
    struct KindCase {
        int typeTotal;
        int columns;
    };
    buildSchool(1);
    // Kinds 1 and 3 give five columns (M, start, end, subject maximum, behaviour); kinds 5 and 7
    // only the first three. Each case reopens a new wizard and deletes it at the end of the loop
    // body.
    for (const KindCase c : {KindCase{1, 5}, KindCase{3, 5}, KindCase{5, 3}, KindCase{7, 3}}) {
        SCOPED_TRACE(c.typeTotal);
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE SET TYPE_TOTAL = ? WHERE MODELEID = ?"),
            {c.typeTotal, int(Modele)});
        toPeriodes();
        THyperGrid& grid = *page().grdPeriode;
        ASSERT_EQ(grid.ColCount(), c.columns);
        EXPECT_EQ(grid.RowCount(), 3);
        EXPECT_EQ(grid.Heading(0).Caption, QStringLiteral("M"));
        EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("Périodes"));
        // Moved into the displayed year, shown day/month without zeros.
        EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("1/9/2012"));
        EXPECT_EQ(grid.Cell(2, 2), QStringLiteral("28/6/2013"));
        // The "M" column of a period row is read-only.
        EXPECT_FALSE(grid.IsCellEditable(0, 1));
        if (c.columns == 5) {
            EXPECT_EQ(grid.Cell(3, 0), QStringLiteral("Cote Max Matière"));
            // Period 1 has a numeric behaviour grade (maximum 10, editable); period 2 a letter
            // scale shown as "TB" that cannot be edited.
            EXPECT_EQ(grid.Cell(4, 1), QStringLiteral("10"));
            EXPECT_TRUE(grid.IsCellEditable(4, 1));
            EXPECT_EQ(grid.Cell(4, 2), QStringLiteral("TB"));
            EXPECT_FALSE(grid.IsCellEditable(4, 2));
            // The narrow titles show whole below the heading.
            const QFontMetrics metrics = grid.fontMetrics();
            for (const int col : {3, 4}) {
                const QRect title = metrics.boundingRect(QRect(0, 0, grid.ColWidth(col) - 6, 1000),
                    Qt::AlignCenter | Qt::TextWordWrap, grid.Cell(col, 0));
                // The title wrapped to the column width less 6 pixels, plus one line and 6 pixels,
                // must fit in the heading row's height.
                EXPECT_LE(title.height() + metrics.height() + 6, grid.RowHeight(0))
                    << grid.Cell(col, 0).toStdString();
                // Wrapped between its words in the fixed column: no word
                // wider than the column's text ("Discipline").
                QFont font = grid.font();
                // A column may set its own title point size; 0 or less keeps the grid's font.
                if (grid.Column(col).TitleFontSize > 0)
                    font.setPointSize(grid.Column(col).TitleFontSize);
                const QFontMetrics shown(font);
                // Both narrow columns are fixed at 60 pixels, so each title word must fit within
                // 54.
                EXPECT_EQ(grid.ColWidth(col), 60);
                for (const QString& word : grid.Cell(col, 0).split(QLatin1Char(' ')))
                    EXPECT_LE(shown.horizontalAdvance(word), grid.ColWidth(col) - 6) << word.toStdString();
                EXPECT_LE(
                    shown.boundingRect(QRect(0, 0, grid.ColWidth(col) - 6, 1000),
                             Qt::AlignCenter | Qt::TextWordWrap, grid.Cell(col, 0))
                            .height()
                        + metrics.height() + 6,
                    grid.RowHeight(0));
            }
        }
        // Destroys this case's wizard so the next case's toPeriodes builds a fresh one.
        delete m_page.data();
    }
}

TEST_P(AttributionBulletinTest, TheObsoleteModelIsNotOfferedAndNextWaitsForAChoice)
{
    buildSchool(1);
    open();
    next();
    ASSERT_EQ(page().tvModeleBulletin->topLevelItemCount(), 1);
    EXPECT_EQ(page().tvModeleBulletin->topLevelItem(0)->text(0), QStringLiteral("M"));
    // Next stays disabled until a model is chosen.
    EXPECT_FALSE(page().wmWizard1->Button(TWizardButton::Next)->isEnabled());
    // M has no template: no preview.
    page().tvModeleBulletinClick(page().tvModeleBulletin->topLevelItem(0));
    EXPECT_TRUE(page().wmWizard1->Button(TWizardButton::Next)->isEnabled());
    // The preview frame stays hidden while the chosen model has no LAYOUT.
    EXPECT_TRUE(page().frxPreview1->isHidden());
}

// A year has a grid only once pupils are enrolled in it: until then both
// paths' grid lists say so.
TEST_P(AttributionBulletinTest, TheGridListsOfAYearWithoutPupilsSayWhyTheyAreEmpty)
{
    const QString note
        = QStringLiteral("Une grille de classe apparaît ici dès que des élèves y sont inscrits.");
    buildSchool(1);
    // Year2 + 5 has no enrolled pupils, hence no grid, which the assert checks before the lists
    // are compared.
    TEcole empty(dataModule(), Year2 + 5);
    ASSERT_EQ(empty.GrilleCount(), 0);
    for (TEcole* school : {&ecole(), &empty}) {
        SCOPED_TRACE(school == &empty ? "no pupil" : "pupils");
        // The wizard reads its school through CurrentEcole, so switching it before open decides
        // which year is listed.
        CurrentEcole = school;
        // With pupils no note is expected; without, exactly the one note.
        const QStringList expected = school == &empty ? QStringList{note} : QStringList();
        open();
        EXPECT_EQ(ShownNotes(*page().lstBulletinClasse), expected);
        page().rbModifPeriode->setChecked(true);
        next();
        ASSERT_EQ(active(), page().wpModifBulletin);
        EXPECT_EQ(ShownNotes(*page().LstBulletinAModifier), expected);
        delete m_page.data();
    }
}

TEST_P(AttributionBulletinTest, ATickedGridGetsItsCardAndStaysTicked)
{
    buildSchool(1);
    open();
    QTreeWidgetItem* lat = grilleItem(QStringLiteral("2BLAT"));
    QTreeWidgetItem* gen = grilleItem(QStringLiteral("2AGEN"));
    ASSERT_TRUE(lat && gen);
    EXPECT_EQ(gen->text(1), QStringLiteral("M"));
    EXPECT_EQ(lat->text(1), QString());
    // Without a model nothing is ticked.
    lat->setCheckState(0, Qt::Checked);
    EXPECT_EQ(lat->checkState(0), Qt::Unchecked);

    next();
    page().tvModeleBulletinClick(page().tvModeleBulletin->topLevelItem(0));
    next();
    // Two steps: past the period page, then onto the class-grid page.
    next();
    ASSERT_EQ(active(), page().wpBulletinClasse);
    // Ticking now creates an unsaved class card for the grid with the chosen model and its two
    // periods, and the model's label appears in column 1.
    lat->setCheckState(0, Qt::Checked);
    TGrilleClasse* latGrille = ecole().FindGrille(QStringLiteral("2B"), QStringLiteral("LAT"));
    TClasseBulletin* created = page().ClasseBulletinOf(latGrille);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Modele, page().ChosenModele());
    EXPECT_EQ(created->Periodes->Total(), 2);
    EXPECT_EQ(lat->text(1), QStringLiteral("M"));
    // Unticking a grid is refused: the tick comes back and the same card object stays attached.
    lat->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(lat->checkState(0), Qt::Checked);
    EXPECT_EQ(page().ClasseBulletinOf(latGrille), created);

    // The grid with a card keeps it.
    TGrilleClasse* genGrille = ecole().FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"));
    gen->setCheckState(0, Qt::Checked);
    // 2A/GEN already had ClasseCard, so ticking keeps that stored card instead of creating one.
    EXPECT_EQ(page().ClasseBulletinOf(genGrille)->Id, int(ClasseCard));
    // Two cards in all: the stored ClasseCard and the one created for 2B/LAT.
    EXPECT_EQ(page().ClassesBulletins()->Total(), 2);
}

TEST_P(AttributionBulletinTest, ATemplateFileIsRefusedWithTheEnginesMessage)
{
    buildSchool(1);
    const QString notTemplate = m_dir.filePath(QStringLiteral("lettre.xml"));
    const QString tooLarge = m_dir.filePath(QStringLiteral("grand.xml"));
    const QString good = m_dir.filePath(QStringLiteral("bulletin.xml"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(notTemplate, QByteArrayLiteral("<lettre>Bonjour</lettre>"));
    // One byte past the engine's size limit even before the spaces, which must be refused with the
    // engine's line-numbered message.
    write(tooLarge, Template + QByteArray(report::MaxTemplateSize, ' '));
    write(good, Template);
    // Model M gets the good template in the database, so choosing M shows it in the preview.
    Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE SET LAYOUT = ? WHERE MODELEID = ?"),
        {Template, int(Modele)});
    reloadSchool();

    open();
    next();
    page().tvModeleBulletinClick(page().tvModeleBulletin->topLevelItem(0));
    // The stored template is previewed inside the page.
    EXPECT_FALSE(page().frxPreview1->isHidden());
    EXPECT_EQ(page().frxPreview1->PageCount(), 1);
    struct RefusalCase {
        QString path;
        QString message;
    };
    // The non-template file is checked only for the "Ligne " prefix, the oversized one for the
    // full message.
    for (const RefusalCase& c : {RefusalCase{notTemplate, QString()},
             RefusalCase{tooLarge, QStringLiteral("Ligne 1 : le modèle dépasse 8 Mo")}}) {
        SCOPED_TRACE(c.path.toStdString());
        m_dialogs.clear();
        // Scripts the file dialog to return this path and the following message to be answered
        // with mrCustom1.
        m_dialogs.chooseNextFile(c.path);
        m_dialogs.answerNext(mrCustom1);
        page().Changerdemodle1Click();
        // Two dialog calls: the file choice and the refusal message.
        ASSERT_EQ(m_dialogs.calls().size(), 2);
        const QString shown = m_dialogs.last().text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Ligne "))) << shown.toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(shown, c.message);
        // After a refusal the model keeps the template it already had.
        EXPECT_EQ(page().ChosenModele()->Layout(), Template);
    }
    // Finishing writes the template the model holds, unchanged.
    next();
    next();
    next();
    finish();
    EXPECT_EQ(storedLayout().toByteArray(), Template);
}

TEST_P(AttributionBulletinTest, AnUnreadablePeriodCellKeepsThePeriodPage)
{
    buildSchool(1);
    toPeriodes();
    THyperGrid& grid = *page().grdPeriode;
    struct CellCase {
        int col;
        int row;
        QString typed;
        QString message;
    };
    for (const CellCase& c :
        {CellCase{1, 1, QStringLiteral("31/02/2013"),
             QStringLiteral("La date de début « 31/02/2013 » de la période « Période 1 » "
                            "n'est pas une date valide (jj/mm/aaaa).")},
            CellCase{3, 2, QStringLiteral("vingt"),
                QStringLiteral("La cote maximale des matières « vingt » de la période « Période 2 » n'est "
                               "pas un nombre entier valide.")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString before = grid.Cell(c.col, c.row);
        typeIn(grid, c.col, c.row, c.typed);
        m_dialogs.clear();
        m_dialogs.answerNext(mrCustom1);
        next();
        // Next refuses the unreadable cell and stays on the period page with one message.
        EXPECT_EQ(active(), page().wpPeriode);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.message.toHtmlEscaped());
        // Restores the cell's earlier text so the next case, and the final Next, start from a grid
        // that reads.
        typeIn(grid, c.col, c.row, before);
    }
    // Two-digit days and months are read too.
    typeIn(grid, 2, 1, QStringLiteral("05/01/2013"));
    typeIn(grid, 3, 1, QStringLiteral("50"));
    next();
    EXPECT_EQ(active(), page().wpBulletinClasse);
    const TModeleBulletinPeriode* first = page().ChosenModele()->Periodes->GetItem(0);
    EXPECT_EQ(first->DATE_FIN, EncodeDate(2013, 1, 5));
    EXPECT_EQ(first->COTE_TOTAL, 50);
}

// The period grid's days and the refusal of an unreadable one show the
// school's form of a date; the words stay French.
TEST_P(AttributionBulletinTest, ThePeriodDatesTakeTheSchoolsSeparator)
{
    buildSchool(1);
    const struct {
        const char* langue;
        const char* debut;
        const char* fin;
        const char* typed;
        const char* message;
    } cases[] = {{"F", "1/9/2012", "28/6/2013", "31/02/2013",
                     "La date de début « 31/02/2013 » de la période « Période 1 » n'est pas une date valide "
                     "(jj/mm/aaaa)."},
        {"D", "1.9.2012", "28.6.2013", "31.02.2013",
            "La date de début « 31.02.2013 » de la période « Période 1 » n'est pas une date valide "
            "(TT.MM.JJJJ)."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // Switches the school's language for this case only; "D" shows dates with dots and the
        // date hint as TT.MM.JJJJ, while the sentence stays French.
        const ScopedLanguage school{QLatin1String(c.langue)};
        toPeriodes();
        THyperGrid& grid = *page().grdPeriode;
        EXPECT_EQ(grid.Cell(1, 1), QLatin1String(c.debut));
        EXPECT_EQ(grid.Cell(2, 2), QLatin1String(c.fin));
        typeIn(grid, 1, 1, QLatin1String(c.typed));
        m_dialogs.clear();
        m_dialogs.answerNext(mrCustom1);
        next();
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, QString::fromUtf8(c.message).toHtmlEscaped());
        // Deleted here because each case opens a new wizard through toPeriodes.
        delete m_page.data();
    }
}

TEST_P(AttributionBulletinTest, ThePeriodDatesShowWholeInTheirColumns)
{
    buildSchool(1);
    // Two-digit days and months: the widest dates, on both paths.
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_MODELE_PERIODE SET DATE_FIN = ? WHERE MODELEID = ? AND PERIODENUM = 1"),
        {DateTimeToSql(EncodeDate(2011, 11, 30)), int(Modele)});
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_CLASSE_PERIODE SET DATE_FIN = ? WHERE BULLETINCLASSEID = ? AND PERIODENUM = 1"),
        {DateTimeToSql(EncodeDate(2012, 11, 30)), int(ClasseCard)});
    reloadSchool();
    // The cell's text lies inside its margins and grid line.
    const auto expectWhole = [](const THyperGrid& grid, const char* fin) {
        EXPECT_EQ(grid.Cell(pcFin, 1), QLatin1String(fin));
        const QFontMetrics metrics = grid.fontMetrics();
        for (int row = 1; row < grid.RowCount(); ++row) {
            for (const int col : {pcDebut, pcFin})
                EXPECT_LE(metrics.horizontalAdvance(grid.Cell(col, row)), grid.ColWidth(col) - 7)
                    << grid.Cell(col, row).toStdString();
        }
    };
    for (const auto& [langue, fin] : {std::pair{"F", "30/11/2012"}, {"D", "30.11.2012"}}) {
        SCOPED_TRACE(langue);
        const ScopedLanguage school{QLatin1String(langue)};
        toPeriodes();
        expectWhole(*page().grdPeriode, fin);
        delete m_page.data();

        // Second path: the correction page showing the periods of 2A/GEN's stored card.
        open();
        page().rbModifPeriode->setChecked(true);
        next();
        ASSERT_EQ(active(), page().wpModifBulletin);
        QTreeWidget& list = *page().LstBulletinAModifier;
        list.setCurrentItem(list.findItems(QStringLiteral("2AGEN"), Qt::MatchExactly).first());
        expectWhole(*page().grdPeriodeAModifier, fin);
        delete m_page.data();
    }
}

TEST_P(AttributionBulletinTest, FinishWritesClassCardsAndPupilsCardsThenTheSchoolIsReadAgain)
{
    buildSchool(1);
    // toPeriodes then two steps: grid page, tick 2B/LAT, end page.
    toPeriodes();
    next();
    grilleItem(QStringLiteral("2BLAT"))->setCheckState(0, Qt::Checked);
    next();
    ASSERT_EQ(active(), page().wpEnd);
    finish();
    settle();
    // Finish closes and deletes the wizard, and the main window receives exactly one year
    // broadcast.
    EXPECT_TRUE(m_page.isNull());
    EXPECT_EQ(m_rereader->Received, 1);

    // The new class card is found by year, grid and model M.
    const int card = Scalar(db(),
        QStringLiteral("SELECT BULLETINCLASSEID FROM BULLETIN_CLASSE WHERE ANNEESCOLAIRE = ? AND CODEETUDE = "
                       "'2B' AND CODEGRILLE = 'LAT' AND MODELEID = ?"),
        {Year2, int(Modele)})
                         .toInt();
    ASSERT_GT(card, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"),
                  {card}),
        2);
    // The model's periods were moved into 2012-2013 and written with it.
    EXPECT_EQ(DateTimeFromSql(Scalar(db(),
                  QStringLiteral("SELECT DATE_DEBUT FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = ? AND "
                                 "PERIODENUM = 1"),
                  {int(Modele)})),
        EncodeDate(2012, 9, 1));
    // Bob, the grid's pupil: two periods of two rows (Math, Latin).
    const int bob = CardId(db(), Bob, card);
    ASSERT_GT(bob, 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"), {bob}), 2);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"), {bob}), 4);
    // The grid already attributed got nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?"),
                  {int(ClasseCard)}),
        0);

    // Read through the school read again.
    ASSERT_NE(CurrentEcole, &ecole());
    TGrilleClasse* lat = CurrentEcole->FindGrille(QStringLiteral("2B"), QStringLiteral("LAT"));
    ASSERT_NE(lat, nullptr);
    ASSERT_NE(lat->ClasseBulletin(), nullptr);
    EXPECT_EQ(lat->ClasseBulletin()->Id, card);
    TEleve* eleve = CurrentEcole->FindEleve(Bob);
    ASSERT_NE(eleve, nullptr);
    TBulletinEleve* bulletin = eleve->Bulletin();
    ASSERT_NE(bulletin, nullptr);
    ASSERT_EQ(bulletin->Periodes->Total(), 2);
    EXPECT_EQ(bulletin->Periodes->GetItem(1)->Matieres->Total(), 2);
}

TEST_P(AttributionBulletinTest, AGridAttributedOnAnotherWorkstationMeanwhileTakesTheStoredCards)
{
    struct Case {
        const char* name;
        // When false, the model's periods still lie in 2011-2012, so each wizard moves them into
        // Year2 on its own.
        bool periodsInTheYear;  // else both workstations move them into it
    };
    for (const Case c : {Case{"periods moved by both", false}, Case{"periods already in the year", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture and database; the page is torn down with it.
        TearDown();
        SetUp();
        buildSchool(1);
        if (c.periodsInTheYear)
            Exec(db(),
                QStringLiteral(
                    "UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = ?, DATE_FIN = ? WHERE MODELEID = ?"),
                {DateTimeToSql(EncodeDate(2012, 9, 1)), DateTimeToSql(EncodeDate(2013, 6, 28)), int(Modele)});
        toPeriodes();
        next();
        ASSERT_EQ(active(), page().wpBulletinClasse);
        grilleItem(QStringLiteral("2BLAT"))->setCheckState(0, Qt::Checked);
        next();
        ASSERT_EQ(active(), page().wpEnd);

        // Meanwhile another workstation gives 2B/LAT the same model through
        // its own wizard, class card and pupils' cards.
        MemorySettings otherSettings;
        TDataModule1 otherModule(otherSettings);
        otherModule.Connect(target());
        {
            TEcole otherEcole(otherModule, Year2);
            TEcole* shown = CurrentEcole;
            // The other wizard is built and shown while CurrentEcole points at the other
            // workstation's school, then the shared pointer is restored for this test's wizard.
            CurrentEcole = &otherEcole;
            QPointer<TFrmAttributionBulletin> other = new TFrmAttributionBulletin;
            other->show();
            CurrentEcole = shown;
            const auto click = [&](TWizardButton button) { other->wmWizard1->Button(button)->click(); };
            click(TWizardButton::Next);
            other->tvModeleBulletinClick(other->tvModeleBulletin->topLevelItem(0));
            click(TWizardButton::Next);
            click(TWizardButton::Next);
            ASSERT_EQ(other->wmWizard1->ActivePage(), other->wpBulletinClasse);
            other->lstBulletinClasse->findItems(QStringLiteral("2BLAT"), Qt::MatchExactly)
                .first()
                ->setCheckState(0, Qt::Checked);
            click(TWizardButton::Next);
            click(TWizardButton::Finish);
            settle();
            // The other wizard has finished and deleted itself, so its card and pupils' cards are
            // now stored.
            ASSERT_TRUE(other.isNull());
        }
        const QString storedCard = QStringLiteral(
            "SELECT BULLETINCLASSEID FROM BULLETIN_CLASSE WHERE ANNEESCOLAIRE = ? AND CODEETUDE = '2B' AND "
            "CODEGRILLE = 'LAT'");
        const int card = Scalar(db(), storedCard, {Year2}).toInt();
        ASSERT_GT(card, 0);
        // Exactly one card for the pupil before this wizard finishes.
        ASSERT_EQ(CardCount(db(), Bob), 1);
        m_dialogs.clear();

        // One "&Terminer" goes on with the stored class card: no message.
        finish();
        settle();
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.last().text.toStdString();
        EXPECT_TRUE(m_page.isNull());
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE WHERE ANNEESCOLAIRE = ? AND "
                                      "CODEETUDE = '2B' AND CODEGRILLE = 'LAT'"),
                      {Year2}),
            1);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"),
                {card}),
            2);
        EXPECT_EQ(CardCount(db(), Bob), 1);
        const int bob = CardId(db(), Bob, card);
        ASSERT_GT(bob, 0);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"), {bob}),
            2);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"), {bob}),
            4);
    }
}

TEST_P(AttributionBulletinTest, AnnulerWritesNothingAndTheSchoolIsReadAgain)
{
    buildSchool(1);
    const QString good = m_dir.filePath(QStringLiteral("bulletin.xml"));
    {
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Template);
    }
    open();
    next();
    page().tvModeleBulletinClick(page().tvModeleBulletin->topLevelItem(0));
    // The chosen template loads into the model in memory and is previewed, but is never written.
    m_dialogs.chooseNextFile(good);
    page().Changerdemodle1Click();
    EXPECT_FALSE(page().frxPreview1->isHidden());
    next();
    next();
    grilleItem(QStringLiteral("2BLAT"))->setCheckState(0, Qt::Checked);
    // Cancel after ticking 2B/LAT: the wizard still closes and broadcasts once.
    page().wmWizard1->Button(TWizardButton::Cancel)->click();
    settle();
    EXPECT_TRUE(m_page.isNull());
    EXPECT_EQ(m_rereader->Received, 1);
    EXPECT_TRUE(storedLayout().isNull() || storedLayout().toByteArray().isEmpty());
    // Only ClasseCard remains, since buildSchool removed LatCard; no pupil card exists and the
    // model's dates stay in 2011.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE")), 0);
    EXPECT_EQ(DateTimeFromSql(Scalar(db(),
                  QStringLiteral("SELECT DATE_DEBUT FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = ? AND "
                                 "PERIODENUM = 1"),
                  {int(Modele)})),
        EncodeDate(2011, 9, 1));
}

TEST_P(AttributionBulletinTest, TheCorrectionPathRefusesAnUnreadableCellAndWritesTheRest)
{
    buildSchool(1);
    open();
    page().rbModifPeriode->setChecked(true);
    next();
    ASSERT_EQ(active(), page().wpModifBulletin);
    QTreeWidget& list = *page().LstBulletinAModifier;
    // Both grids are listed, with or without a class card.
    ASSERT_EQ(list.topLevelItemCount(), 2);
    THyperGrid& grid = *page().grdPeriodeAModifier;
    // A grid without a class card shows no period and edits nothing.
    list.setCurrentItem(list.findItems(QStringLiteral("2BLAT"), Qt::MatchExactly).first());
    // Only the heading row shows, and the grid is disabled.
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_FALSE(grid.isEnabled());

    list.setCurrentItem(list.findItems(QStringLiteral("2AGEN"), Qt::MatchExactly).first());
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("1/9/2012"));
    // The answer is scripted before typing because the cell is checked as soon as Return commits
    // it.
    m_dialogs.answerNext(mrCustom1);
    // Month 13 is refused at once; the message names the period and class ("P1 2A") and the cell
    // keeps its earlier end, 21/12/2012.
    typeIn(grid, 2, 1, QStringLiteral("21/13/2012"));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("P1 2A")));
    EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("21/12/2012"));
    // Period 2's subject maximum becomes 60, written to the stored card on Finish along with the
    // untouched end date.
    typeIn(grid, 3, 2, QStringLiteral("60"));
    finish();
    settle();
    EXPECT_TRUE(m_page.isNull());
    EXPECT_EQ(m_rereader->Received, 1);
    const auto stored = [this](int num, const char* column) {
        return Scalar(db(),
            QStringLiteral(
                "SELECT %1 FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ? AND PERIODENUM = ?")
                .arg(QLatin1String(column)),
            {int(ClasseCard), num});
    };
    EXPECT_EQ(DateTimeFromSql(stored(1, "DATE_FIN")), EncodeDate(2012, 12, 21));
    EXPECT_EQ(stored(2, "COTE_TOTAL").toDouble(), 60);
}

ORVO_INSTANTIATE_BACKENDS(AttributionBulletinTest);

}  // namespace

}  // namespace AttributionBulletinTestFile
