// The user report page through the ribbon: Paramètres > "Rapports" manages
// the saved reports, Etablissement > "Rapports" designs freely. The school
// of FrmMainTest gets a pupil with quotes and accents in a class missing
// from the class table, and Alice guardians of the three address types.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FrenchCollation.h"
#include "documents/FilterCheckList.h"
#include "documents/FrmRapport2.h"
#include "documents/ReportPreviewSeam.h"
#include "documents/ReportTableModel.h"
#include "model/CodesDocuments.h"
#include "model/ReportTable.h"
#include "model/Repports.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/FileOpener.h"
#include "widgets/QtDialogService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace FrmMainRapportTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

// Id of the extra pupil SetUp inserts; her surname mixes an apostrophe, an ampersand and angle
// brackets, so filters, saved conditions and printed text all have to carry it unchanged.
constexpr int OBrien = 6;

// Catalogue ids of the fields the tests tick.
constexpr int Classe = 92;
constexpr int NomEleve = 17;
constexpr int PrenomEleve = 18;
constexpr int Nom2 = 47;
constexpr int Nom3 = 61;
constexpr int Numero = 80;

// Stands in for the file opener during the tests. It records each path it is asked to open and
// reports success without opening anything, so the Excel export can be checked through its target
// file.
class RecordingOpener : public TFileOpener {
public:
    bool Open(const QString& path) override
    {
        // Paths are kept in call order, so opened.first() is the first export handed over.
        opened.append(path);
        return true;
    }
    QStringList opened;
};

class FrmMainRapportTest : public FrmMainTest {
protected:
    // Builds on the FrmMainTest school. It adds the O'Brien pupil and her 2011 study in class
    // '3Z', three guardian addresses for Alice, then opens the main window. It then swaps in a
    // recorder for report display and the recording opener, which TearDown undoes in reverse
    // order.
    void SetUp() override
    {
        FrmMainTest::SetUp();
        // A skipped backend or a failed base setup leaves no database to insert into, so the rest
        // of the setup is not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = dataModule().Database();
        Exec(db,
            u"INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, SEXE_TYPE, DATE_NAISSANCE) VALUES (?, ?, ?, 'F', ?)"_s,
            {OBrien, u"O'Brien & <Fils>"_s, u"Éloïse"_s, DateTimeToSql(EncodeDate(1997, 5, 2))});
        // Class '3Z' has no row in the class table, so the report's fill must keep pupils whose
        // class cannot be joined; the free-mode tests count her among the five rows.
        Exec(db,
            u"INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, "
            "DATE_INSCRIPTION, RESULTAT_SESSION1, RESULTAT_SESSION2) VALUES (16, ?, 2011, '3Z', 'G', '', ?, 0, 0)"_s,
            {OBrien, DateTimeToSql(EncodeDate(2011, 9, 1))});
        // Guardian types 0, 1 and 2 each get one name. The accent, the comma and the apostrophe
        // test how values are split and quoted. Type 2's "L'Oncle" later shows up under Nom3 and
        // type 1's "Dubois, mère" under Nom2.
        const std::initializer_list<std::pair<int, const char16_t*>> guardians{
            {0, u"Dubois père"}, {1, u"Dubois, mère"}, {2, u"L'Oncle"}};
        // Pre-incremented in the loop, so the three addresses get ADRESSE_ID 1, 2 and 3.
        int id = 0;
        for (const auto& [type, name] : guardians)
            Exec(db,
                u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, ADRESSE, NUMERO, NOM_RESPONSABLE, TYPE_ADRESSE) "
                "VALUES (?, ?, 'Rue', '1', ?, ?)"_s,
                {++id, int(Alice), QString::fromUtf16(name), type});
        // The window is opened only after the inserts, so the report page it hosts reads the
        // extended school.
        openWindow();
        // Every document the page would show is appended to `shown` instead, which lets the print
        // tests inspect pages and texts. The previous function is kept in m_previous so TearDown
        // can put it back.
        m_previous = SetShowReportFunc([this](const report::Document& document, QWidget*) {
            shown.append(document);
            return false;
        });
        // The member opener outlives the test body; TearDown clears the pointer before the base
        // teardown runs.
        SetFileOpener(&opener);
    }

    void TearDown() override
    {
        // Undoes SetUp's installs first, while the fixture members they point to still exist, and
        // only then lets the base fixture tear down.
        SetFileOpener(nullptr);
        SetShowReportFunc(std::move(m_previous));
        FrmMainTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // In the session of the role whose ribbon holds the page.
    TFrmRapport2* open(const QString& code, const QString& pageName, const QString& button)
    {
        // The ribbon page only exists for the role that owns it. When the logged-in code differs,
        // the window is destroyed first, then the new user logs in and a fresh window opens. Tests
        // that clear CODE_UTILISATEUR force this path.
        if (user.CODE_UTILISATEUR != code) {
            window.reset();
            loginAsUser(code);
            openWindow();
        }
        // Switching the ribbon tab first makes the page's button reachable before it is looked up
        // by object name.
        child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(pageName));
        auto* glow = child<QToolButton>(button);
        // EXPECT rather than ASSERT, because this helper returns a pointer. A missing button
        // yields nullptr, which every caller checks with ASSERT_NE.
        EXPECT_TRUE(glow && glow->isEnabled());
        if (!glow)
            return nullptr;
        glow->click();
        // The hosted form is cast, so `page` becomes nullptr if the click hosted some other form.
        // All later helpers read `page`, so open must run first.
        page = qobject_cast<TFrmRapport2*>(HostedForm(window->HostPanel()));
        return page;
    }
    // The management page belongs to the VEDEDURAV session under Paramètres. It starts in browse
    // mode until New or Edit.
    TFrmRapport2* openManagement() { return open(u"VEDEDURAV"_s, u"PgParametre"_s, u"AdvGlowButton26"_s); }
    // The free design page belongs to the SECRETARIAT session under Etablissement. It starts with
    // its tree enabled and the name box editable.
    TFrmRapport2* openFree() { return open(u"SECRETARIAT"_s, u"AdvPage3"_s, u"AdvGlowButton19"_s); }

    // Maps a catalogue id to its tree node on the current page, going through the shared
    // CodesRapports catalogue.
    QTreeWidgetItem* field(int id) const { return page->NodeOf(CodesRapports->FindById(id)); }
    void tick(int id, bool checked = true)
    {
        // An ASSERT inside this void helper ends only the helper, so a missing node is reported
        // with its id and the calling test carries on.
        QTreeWidgetItem* node = field(id);
        ASSERT_NE(node, nullptr) << id;
        // Changing the check state is enough to drive the page, which turns it into a column; the
        // tests then read the grid.
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    // Making a field current is what points the filter boxes and the title box at that field. The
    // filter tests select a field before they choose an operator.
    void select(int id) { page->TreeChamps->setCurrentItem(field(id)); }
    // The user's choice in a drop-down list.
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction.
        // The page listens for the user's choice, so the signal is emitted by hand.
        emit box->activated(index);
    }
    // A click on the check box of a value of a choice list.
    static void checkValue(TFilterCheckList* list, const QString& value, bool checked = true)
    {
        // The value must appear exactly once in the list. An exact match keeps "Dubois, mère" from
        // matching anything else.
        const QList<QListWidgetItem*> found = list->lstValues->findItems(value, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << value.toStdString();
        found.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    void clickTitle(int column)
    {
        // The click lands 4 pixels inside the section's left edge at mid-height, on the header
        // viewport, so the header handles a real mouse press. sectionViewportPosition accounts for
        // moved and scrolled sections.
        QHeaderView* titles = page->DBGridEh1->horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(column) + 4, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    }

    QStringList titles() const
    {
        // Titles are read in model column order. After a header move, the tests expect the model
        // itself to list the columns in their new order.
        QStringList texts;
        const QAbstractItemModel* model = page->DBGridEh1->model();
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->headerData(column, Qt::Horizontal).toString());
        return texts;
    }
    QStringList column(int col) const
    {
        // Display text of every row in one column, top to bottom, as currently sorted and
        // filtered.
        QStringList texts;
        const QAbstractItemModel* model = page->DBGridEh1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, col).data().toString());
        return texts;
    }
    QList<bool> markers() const
    {
        // One flag per model column, asking the page whether that column's title carries a sort
        // marker.
        QList<bool> marks;
        for (int col = 0; col < page->DBGridEh1->model()->columnCount(); ++col)
            marks.append(page->TitleHasMarker(col));
        return marks;
    }
    int count(const QString& sql, const QVariantList& values = {})
    {
        // First value of the query as an int. It is used both for counts and for single stored ids
        // or codes.
        return Scalar(db(), sql, values).toInt();
    }

    // Runs the command with the real dialogs, pressing the first button of
    // the task dialog it opens, which must read `button`; answers the
    // dialog's text.
    QString pressingTheFirstButton(const QString& command, const QString& button)
    {
        // The real dialog service replaces the scripted one for this one command, and the scripted
        // one is put back afterwards.
        QtDialogService real;
        SetDialogService(&real);
        // Captured by reference. The timer fires while trigger is still blocked in the modal
        // dialog's event loop, so the lambda runs before text and button go out of scope.
        QString text;
        // A zero timer runs only once control reaches an event loop, here the dialog's own exec.
        // That is why it finds the dialog as the active modal widget.
        QTimer::singleShot(0, [&text, &button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            text = dialog->findChild<QLabel*>(u"taskText"_s)->text();
            auto* first = dialog->findChild<QPushButton*>(u"taskButton0"_s);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->text(), button);
            // A real mouse click on taskButton0 closes the dialog and lets trigger return with
            // that button's result.
            QTest::mouseClick(first, Qt::LeftButton);
        });
        trigger(command);
        SetDialogService(&dialogs);
        return text;
    }

    // The scripted dialog service that is active outside pressingTheFirstButton. answerNext queues
    // the next answer, and last() and calls() expose the dialogs shown.
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    // Documents the recorder received, one per successful print; the print tests check that it
    // stays empty when printing is refused.
    QList<report::Document> shown;
    TFrmRapport2* page = nullptr;

private:
    // The report-display function that was in place before SetUp, restored by TearDown.
    TShowReportFunc m_previous;
};

TEST_P(FrmMainRapportTest, TheSettingsButtonBrowsesTheReportsWithTheDesignDisabledUntilNew)
{
    ASSERT_NE(openManagement(), nullptr);
    EXPECT_EQ(page->windowTitle(), u"Gestionnaire de Rapports"_s);
    // Flag 1 marks the management page. Its design tree, field details, group-per-page box and
    // result panel stay off until a report is created or chosen.
    EXPECT_EQ(page->Flag, 1);
    EXPECT_FALSE(page->TreeChamps->isEnabled());
    EXPECT_FALSE(page->grpInfoChamps->isEnabled());
    EXPECT_FALSE(page->cmbRapport->isEditable());
    EXPECT_FALSE(page->PanBottom->isVisible());
    EXPECT_FALSE(page->cbGroupeParPage->isVisible());
    EXPECT_EQ(page->btnEtape1->toolTip(), u"Exporter vers Excel"_s);

    // Headings as the catalogue nests them, the first three filled ones
    // open, the fields of a second-level heading in alphabetical order.
    QTreeWidgetItem* eleve = page->TreeChamps->topLevelItem(0);
    ASSERT_EQ(eleve->text(0), u"Elève"_s);
    QTreeWidgetItem* etudes = eleve->child(0);
    ASSERT_EQ(etudes->text(0), u"Etudes en cours"_s);
    EXPECT_TRUE(eleve->isExpanded());
    EXPECT_TRUE(etudes->isExpanded());
    QStringList names;
    for (int i = 0; i < etudes->childCount(); ++i)
        names.append(etudes->child(i)->text(0));
    // Sorting a copy with FrenchLess and comparing it with the tree order checks that the fields
    // follow French collation, accents included, rather than plain code-point order.
    QStringList sorted = names;
    std::sort(
        sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return FrenchLess(a, b); });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(u"Classe"_s));
    // Only leaf fields are checkable; a heading such as "Etudes en cours" cannot be ticked as a
    // column.
    EXPECT_EQ(etudes->child(0)->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
    EXPECT_FALSE(etudes->flags() & Qt::ItemIsUserCheckable);

    // New unlocks the design and makes the name box editable, with an empty list, for typing the
    // report name.
    trigger(u"New"_s);
    EXPECT_TRUE(page->TreeChamps->isEnabled());
    EXPECT_TRUE(page->cmbRapport->isEditable());
    EXPECT_EQ(page->cmbRapport->count(), 0);
}

TEST_P(FrmMainRapportTest, TickedFieldsBecomeColumnsOfThePupilsWhoHaveNotLeft)
{
    ASSERT_NE(openFree(), nullptr);
    EXPECT_TRUE(page->TreeChamps->isEnabled());
    EXPECT_TRUE(page->cmbRapport->isEditable());
    // In free mode the name list starts with a blank entry. Choosing that entry later resets the
    // page.
    EXPECT_EQ(page->cmbRapport->itemText(0), QString());

    // Columns appear in tick order: Classe, then Nom élève, then Nom3.
    tick(Classe);
    tick(NomEleve);
    tick(Nom3);
    EXPECT_TRUE(page->PanBottom->isVisible());
    EXPECT_EQ(titles(), QStringList({u"Classe"_s, u"Nom élève"_s, u"Nom3"_s}));
    // Zoé left: five pupils, class by class; the class missing from the
    // class table keeps its pupil.
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 5"_s);
    EXPECT_EQ(
        column(1), QStringList({u"DUBOIS"_s, u"DURAND"_s, u"MARTIN"_s, u"BERNARD"_s, u"O'Brien & <Fils>"_s}));
    // Nom3 comes from the type-2 address, so only Alice DUBOIS, first by class, shows "L'Oncle".
    // The other rows are empty strings, not missing rows.
    EXPECT_EQ(column(2), QStringList({u"L'Oncle"_s, QString(), QString(), QString(), QString()}));
    // Once ticked, a field's IndexPos matches the place its column has in the result table, and
    // its Longueur takes a positive width.
    EXPECT_EQ(
        CodesRapports->FindById(Nom3)->IndexPos, page->Table().PlaceOf(page->Table().FieldByCode(Nom3)));
    EXPECT_GT(CodesRapports->FindById(Nom3)->Longueur, 0);
    QStringList groupes;
    for (int i = 0; i < page->cmbGroupe->count(); ++i)
        groupes.append(page->cmbGroupe->itemText(i));
    // The group box lists a blank entry for "no group", then one entry per ticked column, in
    // column order.
    EXPECT_EQ(groupes, QStringList({QString(), u"Classe"_s, u"Nom élève"_s, u"Nom3"_s}));
    // The details of the ticked field.
    EXPECT_EQ(page->grpInfoChamps->title(), u"Nom"_s);
    EXPECT_EQ(page->edTitreChamps->text(), u"Nom3"_s);
    EXPECT_TRUE(page->cmbFiltre->Values().contains(u"L'Oncle"_s));

    // Unticking removes the column, sets IndexPos back to -1, drops the field from the group box
    // and empties the title box.
    tick(NomEleve, false);
    EXPECT_EQ(titles(), QStringList({u"Classe"_s, u"Nom3"_s}));
    EXPECT_EQ(CodesRapports->FindById(NomEleve)->IndexPos, -1);
    EXPECT_EQ(page->cmbGroupe->findText(u"Nom élève"_s), -1);
    EXPECT_EQ(page->edTitreChamps->text(), QString());

    // A blank title is kept as one blank.
    select(Classe);
    // Two spaces confirmed with Return are stored as a single space, which also becomes the column
    // title.
    page->edTitreChamps->setText(u"  "_s);
    QTest::keyClick(page->edTitreChamps, Qt::Key_Return);
    EXPECT_EQ(CodesRapports->FindById(Classe)->Title, u" "_s);
    EXPECT_EQ(titles().first(), u" "_s);
}

TEST_P(FrmMainRapportTest, FilterValuesCheckedInTheChoiceListsRestrictTheRows)
{
    ASSERT_NE(openFree(), nullptr);
    tick(NomEleve);
    tick(Classe);
    TCodeDocument* classe = CodesRapports->FindById(Classe);
    // Filter values are the distinct values of the current rows, sorted, and include '3Z' even
    // though that class is missing from the class table.
    EXPECT_EQ(page->cmbFiltre->Values(), QStringList({u"1A"_s, u"1B"_s, u"2A"_s, u"3Z"_s}));

    choose(page->cmbOperator, u"="_s);
    checkValue(page->cmbFiltre, u"1A"_s);
    EXPECT_EQ(column(0), QStringList({u"DUBOIS"_s, u"DURAND"_s}));
    // Filtre1 holds the condition as text, with the column title in brackets and the value in
    // single quotes.
    EXPECT_EQ(classe->Filtre1, u"[Classe] = '1A'"_s);
    EXPECT_TRUE(TFrmRapport2::HasFilterMark(field(Classe)));
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 2"_s);

    // "=" takes one value: the one checked before is unchecked.
    checkValue(page->cmbFiltre, u"1B"_s);
    EXPECT_EQ(page->cmbFiltre->CheckedValues(), QStringList({u"1B"_s}));
    EXPECT_EQ(column(0), QStringList({u"MARTIN"_s}));

    choose(page->cmbOperator, u"in"_s);
    checkValue(page->cmbFiltre, u"3Z"_s);
    // With "in", the checked values are ORed inside parentheses, so the earlier "1B" stays and
    // "3Z" joins it: MARTIN and O'Brien.
    EXPECT_EQ(classe->Filtre1, u"([Classe] = '1B' OR [Classe] = '3Z')"_s);
    EXPECT_EQ(column(0), QStringList({u"MARTIN"_s, u"O'Brien & <Fils>"_s}));

    // A second filter on another field joins the first.
    select(NomEleve);
    // Values for Nom élève are taken from the rows already filtered by class, so only the two
    // remaining pupils are offered.
    EXPECT_EQ(page->cmbFiltre->Values(), QStringList({u"MARTIN"_s, u"O'Brien & <Fils>"_s}));
    choose(page->cmbOperator, u"<>"_s);
    checkValue(page->cmbFiltre, u"O'Brien & <Fils>"_s);
    // The apostrophe in the value is doubled inside the quoted literal, while the ampersand and
    // brackets stay as typed.
    EXPECT_EQ(CodesRapports->FindById(NomEleve)->Filtre1, u"[Nom élève] <> 'O''Brien & <Fils>'"_s);
    EXPECT_EQ(column(0), QStringList({u"MARTIN"_s}));

    // "Ne rien sélectionner" on the class clears its filters and keeps the
    // other field's.
    select(Classe);
    page->cmbFiltre->btnSelectNone->click();
    EXPECT_TRUE(classe->Filtre1.isEmpty());
    EXPECT_TRUE(classe->Operateur1.isEmpty());
    EXPECT_FALSE(TFrmRapport2::HasFilterMark(field(Classe)));
    // With the class filter gone, only Nom élève <> O'Brien remains, which leaves four rows.
    EXPECT_EQ(column(0), QStringList({u"DUBOIS"_s, u"DURAND"_s, u"MARTIN"_s, u"BERNARD"_s}));

    // "in" with every value of the rows as filtered now, then BitBtn1
    // clears the field.
    select(NomEleve);
    // Selecting another field and coming back refreshes Classe's value list from the current rows;
    // '3Z' is absent because O'Brien is filtered out.
    select(Classe);
    EXPECT_EQ(page->cmbFiltre->Values(), QStringList({u"1A"_s, u"1B"_s, u"2A"_s}));
    choose(page->cmbOperator, u"in"_s);
    page->cmbFiltre->btnSelectAll->click();
    EXPECT_EQ(page->cmbFiltre->CheckedValues().size(), 3);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 4"_s);
    // A second condition on the same field narrows the rows further: "in" all three classes gives
    // 4 rows, and adding < '2A' leaves 3.
    choose(page->cmbOperator2, u"<"_s);
    checkValue(page->cmbFiltre2, u"2A"_s);
    EXPECT_EQ(classe->Filtre2, u"[Classe] < '2A'"_s);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 3"_s);
    // BitBtn2 clears only the second condition and BitBtn1 only the first. The first also resets
    // its operator box to no choice.
    page->BitBtn2->click();
    EXPECT_TRUE(classe->Filtre2.isEmpty());
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 4"_s);
    page->BitBtn1->click();
    EXPECT_TRUE(classe->Filtre1.isEmpty());
    EXPECT_EQ(page->cmbOperator->currentIndex(), -1);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 4"_s);
}

TEST_P(FrmMainRapportTest, TitleClicksSortWithMarkersAndTheGroupSortsFirst)
{
    ASSERT_NE(openFree(), nullptr);
    tick(Classe);
    tick(PrenomEleve);
    tick(Numero);
    // Natural order is by class, with Alice and Hugo in the first class. Column 2, "N°", numbers
    // the rows 1 to 5.
    const QStringList byClass{u"Alice"_s, u"Hugo"_s, u"Bob"_s, u"Chloé"_s, u"Éloïse"_s};
    EXPECT_EQ(column(1), byClass);
    EXPECT_EQ(column(2), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));

    struct Step {
        int title;
        QStringList order;
        QList<bool> marks;
    };
    // Each click toggles a column in or out of the sort keys, and keys keep their click order.
    // First name, then first name plus class (same order, two markers), then class alone, then no
    // key at all, which gives back the natural order.
    const Step steps[] = {
        {1, {u"Alice"_s, u"Bob"_s, u"Chloé"_s, u"Éloïse"_s, u"Hugo"_s}, {false, true, false}},
        {0, {u"Alice"_s, u"Bob"_s, u"Chloé"_s, u"Éloïse"_s, u"Hugo"_s}, {true, true, false}},
        {1, {u"Alice"_s, u"Hugo"_s, u"Bob"_s, u"Chloé"_s, u"Éloïse"_s}, {true, false, false}},
        {0, byClass, {false, false, false}},
    };
    for (const Step& step : steps) {
        clickTitle(step.title);
        EXPECT_EQ(column(1), step.order) << step.title;
        EXPECT_EQ(markers(), step.marks) << step.title;
        // "N°" numbers the rows in the order shown.
        EXPECT_EQ(column(2), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    }

    // The group sorts before the keys.
    clickTitle(1);
    // The chosen group goes in front of the sort keys. SelectionText lists Classe before the
    // first-name key that was clicked earlier.
    choose(page->cmbGroupe, u"Classe"_s);
    EXPECT_EQ(CodesRapports->SelectionText(), u"Classe;Prénom élève"_s);
    // Moving a header section reorders the columns. The rows keep the group-first order, and
    // IndexPos follows the new column places.
    page->DBGridEh1->horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(titles(), QStringList({u"Prénom élève"_s, u"N°"_s, u"Classe"_s}));
    EXPECT_EQ(column(0), byClass);
    EXPECT_LT(CodesRapports->FindById(PrenomEleve)->IndexPos, CodesRapports->FindById(Classe)->IndexPos);
}

TEST_P(FrmMainRapportTest, ASavedDesignReadsBackAsItWasAndLosesAnUntickedColumnAndItsGroup)
{
    ASSERT_NE(openManagement(), nullptr);
    trigger(u"New"_s);
    // The name mixes an apostrophe, a comma and guillemets, and must come back from the database
    // exactly.
    page->cmbRapport->setEditText(u"Liste d'élèves, « 1re »"_s);
    tick(NomEleve);
    tick(Classe);
    tick(Nom2);
    // The details box is on Nom2, the field ticked last, so the new title "Responsable" goes to
    // Nom2.
    page->edTitreChamps->setText(u"Responsable"_s);
    QTest::keyClick(page->edTitreChamps, Qt::Key_Return);
    select(Classe);
    choose(page->cmbOperator, u"<>"_s);
    checkValue(page->cmbFiltre, u"2A"_s);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 4"_s);
    // A value holding a comma stays one value.
    select(Nom2);
    choose(page->cmbOperator, u"in"_s);
    checkValue(page->cmbFiltre, u"Dubois, mère"_s);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 1"_s);
    // Sorting on column 0 makes Nom élève the only sort key before the group is set.
    clickTitle(0);
    choose(page->cmbGroupe, u"Classe"_s);
    page->cbPrintTotalGroupe->setChecked(true);
    // A click on Image3 selects landscape, which is stored as ORIENTATION_PAPIER 2.
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    EXPECT_TRUE(page->rbPaysage->isChecked());
    // A section of 210 pixels is saved as LONGUEUR 210 / 7 = 30, as the check on Nom élève's item
    // below shows.
    page->DBGridEh1->horizontalHeader()->resizeSection(0, 210);
    const QStringList designed = column(0);
    trigger(u"Save"_s);

    ASSERT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 1);
    const int id = count(u"SELECT REPPORT_ID FROM REPPORT"_s);
    EXPECT_EQ(Scalar(db(), u"SELECT NOM FROM REPPORT"_s).toString(), u"Liste d'élèves, « 1re »"_s);
    EXPECT_EQ(count(u"SELECT GROUPE_ID FROM REPPORT"_s), Classe);
    // The landscape choice made through Image3 is stored as 2, and the ticked total box as 1.
    EXPECT_EQ(count(u"SELECT ORIENTATION_PAPIER FROM REPPORT"_s), 2);
    EXPECT_EQ(count(u"SELECT FLG_PRINT_TOTAL_GRP FROM REPPORT"_s), 1);
    // One item per ticked column: Nom élève, Classe and Nom2.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE PARENT_REPPORT_ID = ?"_s, {id}), 3);
    EXPECT_EQ(count(u"SELECT LONGUEUR FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {NomEleve}), 30);
    // The sort key's rank; the group is no key.
    EXPECT_EQ(count(u"SELECT INDEX_POS FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {NomEleve}), 1);
    EXPECT_EQ(count(u"SELECT INDEX_POS FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {Classe}), 0);
    EXPECT_EQ(Scalar(db(), u"SELECT TITRE FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {Nom2}).toString(),
        u"Responsable"_s);
    // Saving puts the page back to browsing the saved report, with the name fixed and the tree
    // locked.
    EXPECT_FALSE(page->cmbRapport->isEditable());
    EXPECT_EQ(page->cmbRapport->currentText(), u"Liste d'élèves, « 1re »"_s);
    EXPECT_FALSE(page->TreeChamps->isEnabled());

    // The reset message empties the page: no report chosen, no ticks, portrait, result panel
    // hidden.
    page->Dispatch(WM_ORVO_RAPPORT_RESET);
    EXPECT_FALSE(page->PanBottom->isVisible());
    EXPECT_EQ(page->cmbRapport->currentIndex(), -1);
    EXPECT_EQ(field(NomEleve)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(page->rbPortrait->isChecked());

    // Choosing the saved report rebuilds everything stored. That covers the column order and
    // titles, the 210-pixel width read back from 30 * 7, the sort marker, group, totals and
    // landscape, and both filters with their one remaining row.
    choose(page->cmbRapport, u"Liste d'élèves, « 1re »"_s);
    EXPECT_TRUE(page->PanBottom->isVisible());
    EXPECT_EQ(titles(), QStringList({u"Nom élève"_s, u"Classe"_s, u"Responsable"_s}));
    EXPECT_EQ(page->DBGridEh1->horizontalHeader()->sectionSize(0), 210);
    EXPECT_EQ(column(0), designed);
    EXPECT_EQ(markers(), QList<bool>({true, false, false}));
    EXPECT_EQ(CodesRapports->SelectionText(), u"Classe;Nom élève"_s);
    EXPECT_EQ(page->cmbGroupe->currentText(), u"Classe"_s);
    EXPECT_TRUE(page->cbPrintTotalGroupe->isChecked());
    EXPECT_TRUE(page->rbPaysage->isChecked());
    EXPECT_TRUE(TFrmRapport2::HasFilterMark(field(Nom2)));
    EXPECT_TRUE(TFrmRapport2::HasFilterMark(field(Classe)));
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 1"_s);
    select(Nom2);
    // The comma inside "Dubois, mère" survives the round trip as a single checked value.
    EXPECT_EQ(page->cmbFiltre->CheckedValues(), QStringList({u"Dubois, mère"_s}));

    // Edited: no group, one column less.
    trigger(u"Edit"_s);
    EXPECT_TRUE(page->TreeChamps->isEnabled());
    choose(page->cmbGroupe, QString());
    // Unticking the grouped column also clears the group, and the save then drops that column's
    // item.
    tick(Classe, false);
    trigger(u"Save"_s);
    EXPECT_TRUE(Scalar(db(), u"SELECT GROUPE_ID FROM REPPORT"_s).isNull());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE PARENT_REPPORT_ID = ?"_s, {id}), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {Classe}), 0);
}

TEST_P(FrmMainRapportTest, ABlankNameIsRefusedAndNothingIsSaved)
{
    ASSERT_NE(openManagement(), nullptr);
    trigger(u"New"_s);
    // A name of spaces alone counts as blank.
    page->cmbRapport->setEditText(u"   "_s);
    tick(NomEleve);
    trigger(u"Save"_s);
    // The refusal message is shown and nothing is written. The design and the editable name box
    // stay, so naming it and saving again stores its one item.
    ASSERT_FALSE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialogs.last().text, u"Un nom est obligatoire pour ce rapport"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 0);
    // The design stays to be named.
    EXPECT_TRUE(page->cmbRapport->isEditable());
    EXPECT_EQ(field(NomEleve)->checkState(0), Qt::Checked);
    page->cmbRapport->setEditText(u"Noms"_s);
    trigger(u"Save"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 1);
}

TEST_P(FrmMainRapportTest, OuiOfTheRealConfirmationDeletesTheReportAndNonKeepsIt)
{
    ASSERT_NE(openManagement(), nullptr);
    trigger(u"New"_s);
    page->cmbRapport->setEditText(u"A supprimer"_s);
    tick(NomEleve);
    tick(Classe);
    trigger(u"Save"_s);
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 1);
    choose(page->cmbRapport, u"A supprimer"_s);

    // The scripted answer mrCustom2 leaves the report in place after the confirmation.
    dialogs.answerNext(mrCustom2);
    trigger(u"Delete"_s);
    EXPECT_EQ(dialogs.last().text, u"Confirmez-vous la suppression définitive de ce rapport ?"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 1);

    // Through the real dialog, the first button "Oui" confirms. The report and its items are
    // deleted, the list empties and the page resets.
    EXPECT_EQ(pressingTheFirstButton(u"Delete"_s, u"Oui"_s),
        u"Confirmez-vous la suppression définitive de ce rapport ?"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 0);
    EXPECT_EQ(page->cmbRapport->count(), 0);
    EXPECT_FALSE(page->PanBottom->isVisible());
    EXPECT_EQ(field(NomEleve)->checkState(0), Qt::Unchecked);
}

TEST_P(FrmMainRapportTest, PrintingNeedsTwoToFiftyColumnsAndRowsLeft)
{
    ASSERT_NE(openFree(), nullptr);
    // The free page's name box supplies the printed title, and it contains an ampersand.
    page->cmbRapport->setEditText(u"Élèves & classes"_s);
    tick(NomEleve);
    // The answer closes the refusal message: one column is below the minimum of two, so nothing
    // reaches `shown`.
    dialogs.answerNext(mrCustom1);
    trigger(u"Print"_s);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(dialogs.last().text,
        u"Pour pouvoir être imprimé, votre rapport doit comporter un minimum de 2 colonnes et un maximum de "
        u"50 "
        "colonnes."_s);

    tick(Classe);
    trigger(u"Print"_s);
    ASSERT_EQ(shown.size(), 1);
    QStringList texts;
    // Only the text primitives of the first page are collected. plainText shows the title and
    // O'Brien's name unescaped.
    for (const report::Primitive& item : shown.first().pages.first().items) {
        if (item.kind == report::Primitive::Kind::Text)
            texts.append(item.plainText());
    }
    EXPECT_TRUE(texts.contains(u"Élèves & classes"_s));
    EXPECT_TRUE(texts.contains(u"O'Brien & <Fils>"_s));

    // Every row filtered out.
    select(NomEleve);
    // No surname sorts below BERNARD, so "< BERNARD" empties the result. Print then shows its own
    // message and `shown` keeps its single earlier document.
    choose(page->cmbOperator, u"<"_s);
    checkValue(page->cmbFiltre, u"BERNARD"_s);
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 0"_s);
    dialogs.answerNext(mrCustom1);
    trigger(u"Print"_s);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(dialogs.last().text, u"Aucune information à imprimer"_s);
}

TEST_P(FrmMainRapportTest, TheTwoExportsWriteTheSheetOfOneColumnToo)
{
    ASSERT_NE(openFree(), nullptr);
    tick(NomEleve);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(u"liste.xlsx"_s);
    // The first export asks for a target through a save-file dialog, answered with a file in a
    // temporary folder that is removed with `folder`.
    dialogs.chooseNextFile(target);
    page->ExportationversunFichier1->trigger();
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_GT(QFileInfo(target).size(), 0);

    // The Excel export picks its own .xlsx path and passes it to the opener. A non-empty file
    // there proves a one-column sheet was written.
    page->ExportationversExcel1->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.first().endsWith(u".xlsx"_s));
    EXPECT_GT(QFileInfo(opener.opened.first()).size(), 0);
}

// The result table cannot be filled (its addresses cannot be read): the
// failure is said, and the name box stays usable, to choose a saved report
// or type a name.
TEST_P(FrmMainRapportTest, AFailedFillLeavesTheReportNameUsable)
{
    // A saved report is inserted beforehand, so the name box has an entry to pick even though the
    // fill fails.
    Exec(db(),
        u"INSERT INTO REPPORT (REPPORT_ID, NOM, FLG_PRINT_TOTAL_GRP, FLG_PRINT_GRP_PAGE, "
        "ORIENTATION_PAPIER) VALUES (900, 'Liste des classes', 0, 0, 1)"_s);
    QSqlQuery rename(db());
    // Renaming ADRESSE makes the fill's address lookup fail while the page is being opened.
    ASSERT_TRUE(rename.exec(u"ALTER TABLE ADRESSE RENAME TO ADRESSE_ABSENTE"_s));
    // open may not come back normally, so it runs under RunGuarded, and the hosted page is looked
    // up again below instead of relying on `page`.
    RunGuarded([&] { openFree(); });
    page = qobject_cast<TFrmRapport2*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    // Exactly one dialog reports the failure.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(page->cmbRapport->isEnabled());
    ASSERT_GE(page->cmbRapport->findText(u"Liste des classes"_s), 0);
    // Alt+Down opens the drop-down, showing that the list can still be browsed. The popup is
    // closed before typing a new name.
    QTest::keyClick(page->cmbRapport, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(page->cmbRapport->view()->isVisible());
    page->cmbRapport->hidePopup();
    page->cmbRapport->lineEdit()->clear();
    QTest::keyClicks(page->cmbRapport, u"Nouvelle liste"_s);
    EXPECT_EQ(page->cmbRapport->currentText(), u"Nouvelle liste"_s);
}

// A report changed on another workstation while edited here: the save is
// refused with the two-workstation message and the page shows the report as
// stored now, its columns too, as if chosen again from the list; the change
// is made again on that. One deleted there is said so and the page is back
// at the list; deleted here, it counts as deleted.
TEST_P(FrmMainRapportTest, AReportChangedElsewhereIsShownAsStoredAndNotOverwritten)
{
    ASSERT_NE(openManagement(), nullptr);
    trigger(u"New"_s);
    page->cmbRapport->setEditText(u"Partagé"_s);
    tick(NomEleve);
    tick(Classe);
    trigger(u"Save"_s);
    // Kept to check later that the later saves go to the same report.
    const int id = count(u"SELECT REPPORT_ID FROM REPPORT"_s);
    choose(page->cmbRapport, u"Partagé"_s);
    trigger(u"Edit"_s);
    // Elsewhere: renamed, landscape, grouped by class with totals; the name
    // retitled, filtered, widened, first sort key and moved after the class.
    Exec(db(),
        u"UPDATE REPPORT SET NOM = 'Renommé ailleurs', ORIENTATION_PAPIER = 2, GROUPE_ID = ?, "
        "FLG_PRINT_TOTAL_GRP = 1"_s,
        {Classe});
    Exec(db(),
        u"UPDATE REPPORT_ITEM SET TITRE = ?, OPERATEUR1 = '<>', CONDITION1 = 'MARTIN', LONGUEUR = 25, "
        "INDEX_POS = 1, POSITION = 1 WHERE CODE_DOCUMENT = ?"_s,
        {u"Élève"_s, NomEleve});
    // Classe gets position 0, so the stored order puts the class before the name, which becomes
    // "Élève".
    Exec(db(), u"UPDATE REPPORT_ITEM SET POSITION = 0 WHERE CODE_DOCUMENT = ?"_s, {Classe});
    // Here: a column added, one removed, a title typed.
    tick(PrenomEleve);
    tick(Classe, false);
    select(NomEleve);
    page->edTitreChamps->setText(u"Nom ici"_s);
    QTest::keyClick(page->edTitreChamps, Qt::Key_Return);
    dialogs.answerNext(mrCustom1);
    trigger(u"Save"_s);
    // The save is refused with the two-workstation message, and the database still holds the other
    // workstation's two items.
    EXPECT_EQ(dialogs.last().text, EConcurrentChange::Message());
    EXPECT_EQ(Scalar(db(), u"SELECT NOM FROM REPPORT"_s).toString(), u"Renommé ailleurs"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 2);

    // Browsing the report as stored.
    EXPECT_FALSE(page->cmbRapport->isEditable());
    EXPECT_EQ(page->cmbRapport->currentText(), u"Renommé ailleurs"_s);
    EXPECT_FALSE(page->TreeChamps->isEnabled());
    EXPECT_TRUE(page->PanBottom->isVisible());
    EXPECT_EQ(titles(), QStringList({u"Classe"_s, u"Élève"_s}));
    // The stored LONGUEUR 25 becomes a section of 25 * 7 = 175 pixels.
    EXPECT_EQ(page->DBGridEh1->horizontalHeader()->sectionSize(1), 25 * 7);
    // The local edits are gone: Prénom élève is no longer ticked. The stored filter <> MARTIN
    // leaves four rows.
    EXPECT_EQ(field(PrenomEleve)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(TFrmRapport2::HasFilterMark(field(NomEleve)));
    EXPECT_EQ(page->PanTotal->text(), u"TOTAL : 4"_s);
    EXPECT_EQ(column(1), QStringList({u"DUBOIS"_s, u"DURAND"_s, u"BERNARD"_s, u"O'Brien & <Fils>"_s}));
    EXPECT_EQ(page->cmbGroupe->currentText(), u"Classe"_s);
    EXPECT_TRUE(page->cbPrintTotalGroupe->isChecked());
    EXPECT_TRUE(page->rbPaysage->isChecked());

    // Saving again writes nothing; the change made again on what is stored
    // keeps the other workstation's.
    trigger(u"Save"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 2);
    // Redone on top of the stored design, the added first-name column becomes the third item. The
    // other workstation's name, orientation, title and sort rank all survive.
    trigger(u"Edit"_s);
    tick(PrenomEleve);
    trigger(u"Save"_s);
    EXPECT_EQ(Scalar(db(), u"SELECT NOM FROM REPPORT"_s).toString(), u"Renommé ailleurs"_s);
    EXPECT_EQ(count(u"SELECT ORIENTATION_PAPIER FROM REPPORT"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM WHERE PARENT_REPPORT_ID = ?"_s, {id}), 3);
    EXPECT_EQ(
        Scalar(db(), u"SELECT TITRE FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {NomEleve}).toString(),
        u"Élève"_s);
    EXPECT_EQ(count(u"SELECT INDEX_POS FROM REPPORT_ITEM WHERE CODE_DOCUMENT = ?"_s, {NomEleve}), 1);

    // Deleted elsewhere while edited here: said so by the message's own
    // button, nothing stored again, the page back at the list.
    trigger(u"Edit"_s);
    tick(Numero);
    // Both tables are emptied to stand for a deletion made elsewhere while this edit is open.
    Exec(db(), u"DELETE FROM REPPORT_ITEM"_s);
    Exec(db(), u"DELETE FROM REPPORT"_s);
    // The message's own first button, "Ok", closes it. Nothing is inserted again and the page
    // returns to an empty list.
    EXPECT_EQ(pressingTheFirstButton(u"Save"_s, u"Ok"_s),
        u"Ce rapport n'existe plus : il a été supprimé sur un autre poste. Ses modifications n'ont pas été "
        "enregistrées."_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 0);
    EXPECT_FALSE(page->cmbRapport->isEditable());
    EXPECT_EQ(page->cmbRapport->count(), 0);
    EXPECT_FALSE(page->PanBottom->isVisible());
    EXPECT_EQ(field(NomEleve)->checkState(0), Qt::Unchecked);
}

// Deleting a report changed elsewhere is refused and the page shows it as
// stored now; deleting one gone already counts as done.
TEST_P(FrmMainRapportTest, DeletingAReportChangedElsewhereShowsItAsStoredAndOneGoneCountsAsDeleted)
{
    ASSERT_NE(openManagement(), nullptr);
    trigger(u"New"_s);
    page->cmbRapport->setEditText(u"Partagé"_s);
    tick(NomEleve);
    tick(Classe);
    trigger(u"Save"_s);
    choose(page->cmbRapport, u"Partagé"_s);
    // The stored report is changed after being chosen here, so the delete below meets a newer
    // version.
    Exec(db(), u"UPDATE REPPORT SET NOM = 'Renommé ailleurs'"_s);
    Exec(db(), u"UPDATE REPPORT_ITEM SET TITRE = ? WHERE CODE_DOCUMENT = ?"_s, {u"Élève"_s, NomEleve});
    // Two answers are queued: one closes the delete confirmation and one closes the
    // two-workstation message.
    dialogs.answerNext(mrCustom1);
    dialogs.answerNext(mrCustom1);
    trigger(u"Delete"_s);
    EXPECT_EQ(dialogs.last().text, EConcurrentChange::Message());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 2);
    EXPECT_EQ(page->cmbRapport->currentText(), u"Renommé ailleurs"_s);
    // After the refusal, the page shows the stored version, with the renamed report and the
    // retitled column.
    EXPECT_EQ(titles(), QStringList({u"Élève"_s, u"Classe"_s}));

    Exec(db(), u"DELETE FROM REPPORT_ITEM"_s);
    Exec(db(), u"DELETE FROM REPPORT"_s);
    // Only the confirmation is answered. A report already gone counts as deleted and the page
    // resets.
    dialogs.answerNext(mrCustom1);
    trigger(u"Delete"_s);
    EXPECT_EQ(page->cmbRapport->count(), 0);
    EXPECT_FALSE(page->PanBottom->isVisible());
}

// A stored report, its column of a field outside the catalogue and its
// operator outside the list included, is run unsaved in free mode.
TEST_P(FrmMainRapportTest, FreeModeRunsASavedReportUnsavedAndItsEmptyItemResetsThePage)
{
    Exec(db(),
        u"INSERT INTO REPPORT (REPPORT_ID, NOM, GROUPE_ID, ORIENTATION_PAPIER) VALUES (101, 'Classes', ?, 2)"_s,
        {Classe});
    struct Column {
        int id;
        int code;
        const char16_t* op;
        const char16_t* condition;
        int position;
        int indexPos;
    };
    // Code 19 has its item stored but no column shown. "like" is not in the operator list, so it
    // filters nothing. "in" with "1A,1B" keeps both classes. The index positions order the keys.
    const Column columns[] = {
        {201, Classe, u"in", u"1A,1B", 0, 2},
        {202, NomEleve, u"like", u"D%", 1, 1},
        {203, 19, u"=", u"x", 2, 0},
    };
    for (const Column& c : columns)
        Exec(db(),
            u"INSERT INTO REPPORT_ITEM (REPPORT_ITEM_ID, PARENT_REPPORT_ID, CODE_DOCUMENT, OPERATEUR1, "
            u"CONDITION1, "
            "POSITION, LONGUEUR, INDEX_POS) VALUES (?, 101, ?, ?, ?, ?, 10, ?)"_s,
            {c.id, c.code, QString::fromUtf16(c.op), QString::fromUtf16(c.condition), c.position,
                c.indexPos});

    ASSERT_NE(openFree(), nullptr);
    // The blank entry plus the one stored report.
    ASSERT_EQ(page->cmbRapport->count(), 2);
    EXPECT_EQ(page->cmbRapport->itemText(0), QString());
    choose(page->cmbRapport, u"Classes"_s);
    EXPECT_TRUE(page->PanBottom->isVisible());
    EXPECT_EQ(titles(), QStringList({u"Classe"_s, u"Nom élève"_s}));
    // The unknown operator filters nothing; the group sorts first, then
    // the name.
    EXPECT_EQ(column(1), QStringList({u"DUBOIS"_s, u"DURAND"_s, u"MARTIN"_s}));
    // Both shown columns carry a sort marker: the group first, then the name.
    EXPECT_EQ(markers(), QList<bool>({true, true}));
    EXPECT_TRUE(page->rbPaysage->isChecked());
    EXPECT_EQ(page->cmbGroupe->currentText(), u"Classe"_s);

    // In free mode the added column is not written: the stored report keeps its three items after
    // Save.
    tick(PrenomEleve);
    trigger(u"Save"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM REPPORT_ITEM"_s), 3);

    // The blank entry clears ticks, selection, group and orientation.
    choose(page->cmbRapport, QString());
    EXPECT_FALSE(page->PanBottom->isVisible());
    EXPECT_EQ(field(Classe)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(CodesRapports->SelectionText(), QString());
    EXPECT_TRUE(page->rbPortrait->isChecked());
}

// The design lives on the shared catalogue: a page that goes leaves none
// behind for the next one.
TEST_P(FrmMainRapportTest, ThePageReplacedLeavesNoDesignOnTheCatalogue)
{
    ASSERT_NE(openFree(), nullptr);
    tick(Classe);
    page->edTitreChamps->setText(u"Cl."_s);
    QTest::keyClick(page->edTitreChamps, Qt::Key_Return);
    choose(page->cmbOperator, u"="_s);
    checkValue(page->cmbFiltre, u"1A"_s);
    clickTitle(0);
    choose(page->cmbGroupe, u"Classe"_s);
    // The title, filter, sort key and group are all written onto the shared catalogue entries, not
    // onto the page.
    ASSERT_EQ(CodesRapports->FindById(Classe)->Title, u"Cl."_s);

    // Another page of the same session's ribbon: Elève > Inscription.
    child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgEleve"_s));
    // Clicking another form's button replaces the report page in the host panel.
    child<QToolButton>(u"AdvGlowButton7"_s)->click();
    ASSERT_EQ(qobject_cast<TFrmRapport2*>(HostedForm(window->HostPanel())), nullptr);
    const TCodeDocument* classe = CodesRapports->FindById(Classe);
    // Leaving the page cleared its design from the catalogue, so the next report page starts
    // unticked and empty.
    EXPECT_TRUE(classe->Title.isEmpty());
    EXPECT_TRUE(classe->Filtre1.isEmpty());
    EXPECT_FALSE(classe->Selected);
    EXPECT_EQ(CodesRapports->Groupe(), nullptr);

    ASSERT_NE(openFree(), nullptr);
    EXPECT_EQ(field(Classe)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(page->PanBottom->isVisible());
}

TEST_P(FrmMainRapportTest, FiftyOneColumnsAreRefusedAndFiftyPrint)
{
    ASSERT_NE(openFree(), nullptr);
    int ticked = 0;
    // The first 51 non-group catalogue entries are ticked in catalogue order, skipping headings,
    // which cannot become columns.
    for (int i = 0; i < CodesRapports->Total() && ticked < 51; ++i) {
        if (!CodesRapports->GetItem(i)->IsGroup) {
            tick(CodesRapports->GetItem(i)->Id);
            ++ticked;
        }
    }
    ASSERT_EQ(page->DBGridEh1->model()->columnCount(), 51);
    // 51 columns are over the limit of 50. The answer closes the refusal message and nothing is
    // printed.
    dialogs.answerNext(mrCustom1);
    trigger(u"Print"_s);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(u"Pour pouvoir être imprimé"_s));

    // Unticking one column brings the count to 50, the maximum allowed. Image3 makes the printed
    // page landscape, so it is wider than tall.
    tick(NomEleve, false);
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    trigger(u"Print"_s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_GT(shown.first().pages.first().sizeMm.width(), shown.first().pages.first().sizeMm.height());
}

}  // namespace

// A date column shows its dates whole, in the grid's font and the school's
// format, however narrow the field was; a text column keeps its width.
TEST_P(FrmMainRapportTest, ADateColumnShowsItsDatesWhole)
{
    constexpr int DateNaissance = 39;
    // Each pass sets parameter 16 to a language code and expects O'Brien's birth date, 1997-05-02,
    // in that language's spelling: slashes for "F", dots for "D".
    for (const auto& [langue, date] : {std::pair{"F", u"02/05/1997"_s}, {"D", u"02.05.1997"_s}}) {
        SCOPED_TRACE(langue);
        setParametre(16, QLatin1String(langue));
        window.reset();
        // Clearing the user code makes open log in again and build a fresh window that reads the
        // changed parameter.
        user.CODE_UTILISATEUR.clear();
        ASSERT_NE(openFree(), nullptr);
        tick(Classe);
        tick(DateNaissance);
        ASSERT_EQ(titles(), QStringList({u"Classe"_s, u"Date Naissance"_s}));
        ASSERT_TRUE(column(1).contains(date)) << column(1).join(u'|').toStdString();
        const QTableView* grid = page->DBGridEh1;
        // Each date must fit in its section, measured in the grid's font, plus twice the style's
        // focus-frame margin plus one pixel per side.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (const QString& shown : column(1))
            EXPECT_GE(grid->horizontalHeader()->sectionSize(1),
                QFontMetrics(grid->font()).horizontalAdvance(shown) + margins)
                << shown.toStdString();
        // The text column keeps its field's DisplayWidth at 7 pixels per unit, unlike the date
        // column, which widens to fit.
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(0),
            page->Table().Field(page->Table().FieldByCode(Classe)).DisplayWidth * 7);
    }
}

// Instantiates the parameterised suite, as TEST_P requires, so each test runs once per backend the
// macro supplies.
ORVO_INSTANTIATE_BACKENDS(FrmMainRapportTest);

}  // namespace FrmMainRapportTestFile
