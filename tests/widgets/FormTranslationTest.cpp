/*
 * Tests CollectCaptions and TranslateForm against a TTraductions table kept in memory, built for
 * each backend. CollectCaptions walks a window's own controls in order and gathers label texts,
 * group titles, tab texts, toolbar titles, wizard texts, and each grid column joined into one text
 * with one line per row. Buttons, line edits, combos, toolbar actions, spin-box internals, hosted
 * forms and separate windows are skipped. TranslateForm looks each caption up and writes the
 * translation back where it came from, as plain text unless the caption was rich. Snapshot records
 * everything a translation could touch, so a run can be compared with an earlier state.
 */
#include "widgets/FormTranslation.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "model/Traductions.h"
#include "widgets/OrvoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace FormTranslationTestFile {

namespace {

// Creates a T under parent, gives parent a vertical layout on first use and adds the widget to it.
// The if constexpr drops the setText call for any type other than labels, buttons and line edits,
// so those types compile without such a member.
template <typename T> T* Add(QWidget* parent, const QString& text = QString())
{
    auto* widget = new T(parent);
    if (!parent->layout())
        new QVBoxLayout(parent);
    parent->layout()->addWidget(widget);
    if constexpr (std::is_base_of_v<QLabel,
                      T> || std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QLineEdit, T>)
        widget->setText(text);
    return widget;
}

// A window with a control of each kind, some inside nested containers, and
// controls that must be left alone carrying texts that have a translation.
struct Form {
    Form()
    {
        nom = Add<QLabel>(&window, QStringLiteral("Nom"));
        eleve = Add<QLabel>(&window, QStringLiteral("Elève"));
        accentedUpper = Add<QLabel>(&window, QStringLiteral("ÉLÈVE"));
        trailing = Add<QLabel>(&window, QStringLiteral("Prénom "));
        button = Add<QPushButton>(&window, QStringLiteral("Nom"));
        edit = Add<QLineEdit>(&window, QStringLiteral("Nom"));
        combo = Add<QComboBox>(&window);
        combo->addItem(QStringLiteral("Nom"));
        // A label holding only a pixmap, to check that translation leaves the picture in place.
        picture = Add<QLabel>(&window);
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        picture->setPixmap(pixmap);

        group = Add<QGroupBox>(&window);
        group->setTitle(QStringLiteral("Adresse"));
        rue = Add<QLabel>(group, QStringLiteral("Rue"));
        check = Add<QCheckBox>(group, QStringLiteral("Actif"));
        radio = Add<QRadioButton>(group, QStringLiteral("Garçon"));
        auto* panel = Add<QWidget>(group);
        auto* frame = Add<QFrame>(panel);
        localite = Add<QLabel>(frame, QStringLiteral("Localité"));

        tabs = Add<QTabWidget>(&window);
        // Tab pages are created without a parent; addTab reparents them into the tab widget.
        auto* general = new QWidget;
        classe = Add<QLabel>(general, QStringLiteral("Classe"));
        tabs->addTab(general, QStringLiteral("Général"));
        auto* notes = new QWidget;
        tabCheck = Add<QCheckBox>(notes, QStringLiteral("Nom"));
        tabs->addTab(notes, QStringLiteral("Notes"));

        grid = Add<QTableWidget>(&window);
        grid->setColumnCount(2);
        grid->setRowCount(3);
        // Column 0 reads Cours, Math, Latin and an empty third row, and is collected as
        // Cours\nMath\nLatin with no line for the empty row. Column 1 has only its header, Heures.
        grid->setHorizontalHeaderLabels({QStringLiteral("Cours"), QStringLiteral("Heures")});
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Math")));
        grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Latin")));

        toolBar = Add<QToolBar>(&window);
        toolBar->setWindowTitle(QStringLiteral("Outils"));
        // The toolbar's title counts as a caption, but the action's text does not.
        toolBar->addAction(QStringLiteral("Nom"));

        auto* scroll = Add<QScrollArea>(&window);
        auto* content = new QWidget;
        date = Add<QLabel>(content, QStringLiteral("Date"));
        scroll->setWidget(content);

        auto* stack = Add<QStackedWidget>(&window);
        stack->addWidget(new QWidget);
        auto* second = new QWidget;
        sexe = Add<QLabel>(second, QStringLiteral("Sexe"));
        stack->addWidget(second);

        // Another window, parented to this one, is not part of it.
        auto* dialog = new QDialog(&window);
        dialogLabel = Add<QLabel>(dialog, QStringLiteral("Nom"));
        auto* otherWindow = new QWidget(&window, Qt::Window);
        windowLabel = Add<QLabel>(otherWindow, QStringLiteral("Nom"));
    }

    QWidget window;
    QLabel* nom;
    QLabel* eleve;
    QLabel* accentedUpper;
    QLabel* trailing;
    QPushButton* button;
    QLineEdit* edit;
    QComboBox* combo;
    QLabel* picture;
    QGroupBox* group;
    QLabel* rue;
    QCheckBox* check;
    QRadioButton* radio;
    QLabel* localite;
    QTabWidget* tabs;
    QLabel* classe;
    QCheckBox* tabCheck;
    QTableWidget* grid;
    QToolBar* toolBar;
    QLabel* date;
    QLabel* sexe;
    QLabel* dialogLabel;
    QLabel* windowLabel;
};

// The texts of the form in the order CollectCaptions lists them.
const QStringList FormCaptions = {
    QStringLiteral("Nom"),
    QStringLiteral("Elève"),
    QStringLiteral("ÉLÈVE"),
    QStringLiteral("Prénom "),
    QStringLiteral("Adresse"),
    QStringLiteral("Rue"),
    QStringLiteral("Actif"),
    QStringLiteral("Garçon"),
    QStringLiteral("Localité"),
    QStringLiteral("Général"),
    QStringLiteral("Classe"),
    QStringLiteral("Notes"),
    QStringLiteral("Nom"),
    QStringLiteral("Cours\nMath\nLatin"),
    QStringLiteral("Heures"),
    QStringLiteral("Outils"),
    QStringLiteral("Date"),
    QStringLiteral("Sexe"),
};

// Row -1 means the horizontal header item. A missing item reads as an empty string, so absent
// cells and empty cells compare the same.
QString GridCell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* cell = row < 0 ? grid->horizontalHeaderItem(column) : grid->item(row, column);
    return cell ? cell->text() : QString();
}

// Everything the translation could change, to compare before and after.
QStringList Snapshot(Form& form)
{
    QStringList state;
    // Captions come first, so before translation the first FormCaptions.size() entries equal
    // FormCaptions. Then come the texts of controls that must stay unchanged, and nom's text
    // format as a number.
    CollectCaptions(&form.window, state);
    state << form.button->text() << form.edit->text() << form.combo->itemText(0) << form.dialogLabel->text()
          << QString::number(form.nom->textFormat());
    // Starting at -1 adds the header row before the data rows.
    for (int row = -1; row < form.grid->rowCount(); ++row)
        state << GridCell(form.grid, row, 0) << GridCell(form.grid, row, 1);
    return state;
}

class FormTranslationTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Returns early when the backend is skipped or setup already failed fatally; the test body
        // does not run in either case.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // The table is built on this backend's data module once the schema exists.
        traductions = std::make_unique<TTraductions>(dataModule());
    }
    void TearDown() override
    {
        // Freed before the backend tears down, because the table was built over that backend's
        // data module.
        traductions.reset();
        BackendTest::TearDown();
    }

    // Entries held in memory, in the order given.
    void entries(const std::vector<std::pair<QString, QString>>& list)
    {
        for (const auto& [original, traduit] : list) {
            // Each entry is handed to Add; the test keeps no pointer to it.
            auto* traduction = new TTraduction;
            traduction->ORIGINAL = original;
            traduction->TRADUIT = traduit;
            traductions->Add(traduction);
        }
    }

    std::unique_ptr<TTraductions> traductions;
};

TEST_P(FormTranslationTest, TranslateFormReplacesTheCaptionsOfTheirKindsOnly)
{
    // Keys differ in case from the captions, NOM for Nom and elève for Elève, and the test expects
    // them to match. A translation may hold an ampersand, which is written back as is.
    entries({
        {QStringLiteral("NOM"), QStringLiteral("Name")},
        {QStringLiteral("elève"), QStringLiteral("Schüler")},
        {QStringLiteral("Prénom"), QStringLiteral("Vorname")},
        {QStringLiteral("Adresse"), QStringLiteral("Anschrift")},
        {QStringLiteral("Rue"), QStringLiteral("Straße")},
        {QStringLiteral("Actif"), QStringLiteral("&Aktiv")},
        {QStringLiteral("Garçon"), QStringLiteral("Junge")},
        {QStringLiteral("Localité"), QStringLiteral("Ort")},
        {QStringLiteral("Général"), QStringLiteral("Allgemein")},
        {QStringLiteral("Classe"), QStringLiteral("Klasse")},
        {QStringLiteral("Cours\nMath\nLatin"), QStringLiteral("Fach\nMathe")},
        {QStringLiteral("Heures"), QStringLiteral("Stunden")},
        {QStringLiteral("Outils"), QStringLiteral("Werkzeuge")},
        {QStringLiteral("Date"), QStringLiteral("Datum")},
        {QStringLiteral("Sexe"), QStringLiteral("Geschlecht")},
    });
    Form form;
    TranslateForm(&form.window, *traductions);

    const std::vector<std::pair<QString, QString>> texts = {
        {form.nom->text(), QStringLiteral("Name")},
        {form.eleve->text(), QStringLiteral("Schüler")},
        {form.accentedUpper->text(), QStringLiteral("ÉLÈVE")},  // È is not è
        {form.trailing->text(), QStringLiteral("Prénom ")},     // the trailing blank
        {form.group->title(), QStringLiteral("Anschrift")},
        {form.rue->text(), QStringLiteral("Straße")},
        {form.check->text(), QStringLiteral("&Aktiv")},
        {form.radio->text(), QStringLiteral("Junge")},
        {form.localite->text(), QStringLiteral("Ort")},
        {form.tabs->tabText(0), QStringLiteral("Allgemein")},
        {form.tabs->tabText(1), QStringLiteral("Notes")},
        {form.classe->text(), QStringLiteral("Klasse")},
        {form.tabCheck->text(), QStringLiteral("Name")},
        {form.toolBar->windowTitle(), QStringLiteral("Werkzeuge")},
        {form.date->text(), QStringLiteral("Datum")},
        {form.sexe->text(), QStringLiteral("Geschlecht")},
        // Left alone.
        {form.button->text(), QStringLiteral("Nom")},
        {form.edit->text(), QStringLiteral("Nom")},
        {form.combo->itemText(0), QStringLiteral("Nom")},
        {form.toolBar->actions().value(0)->text(), QStringLiteral("Nom")},
        {form.dialogLabel->text(), QStringLiteral("Nom")},
        {form.windowLabel->text(), QStringLiteral("Nom")},
        {form.picture->text(), QString()},
        // The grid's columns, title row first, one line per row.
        {GridCell(form.grid, -1, 0), QStringLiteral("Fach")},
        {GridCell(form.grid, 0, 0), QStringLiteral("Mathe")},
        {GridCell(form.grid, 1, 0), QString()},
        {GridCell(form.grid, 2, 0), QString()},
        {GridCell(form.grid, -1, 1), QStringLiteral("Stunden")},
        {GridCell(form.grid, 0, 1), QString()},
    };
    // Index i in the message names the failing pair.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].first, texts[i].second) << "text " << i;
    EXPECT_FALSE(form.picture->pixmap().isNull());
    // A window is translated once: a second pass finds nothing more.
    const QStringList after = Snapshot(form);
    TranslateForm(&form.window, *traductions);
    EXPECT_EQ(Snapshot(form), after);
}

TEST_P(FormTranslationTest, TranslateFormWithoutAnApplicableEntryChangesNothing)
{
    // The second table holds keys that match nothing. Nom with a trailing blank differs from Nom,
    // and Cours and Math alone differ from the column, which is looked up as one joined text. The
    // third table has matching keys but a blank or empty translation, and the test expects such a
    // translation to leave the caption unchanged.
    const std::vector<std::vector<std::pair<QString, QString>>> tables = {
        {},  // the empty table
        {{QStringLiteral("Inconnu"), QStringLiteral("Unbekannt")},
            {QStringLiteral("Nom "), QStringLiteral("x")}, {QStringLiteral("Cours"), QStringLiteral("Fach")},
            {QStringLiteral("Math"), QStringLiteral("Mathe")}},
        {{QStringLiteral("Nom"), QStringLiteral(" \t")}, {QStringLiteral("Rue"), QString()}},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // A fresh table per case, so entries do not carry over from the previous one.
        traductions = std::make_unique<TTraductions>(dataModule());
        entries(tables[i]);
        Form form;
        const QStringList before = Snapshot(form);
        // Confirms the form reads as expected before translating, so any difference afterwards
        // comes from TranslateForm.
        ASSERT_EQ(before.mid(0, FormCaptions.size()), FormCaptions);
        TranslateForm(&form.window, *traductions);
        EXPECT_EQ(Snapshot(form), before) << "table " << i;
        // The format of an untranslated label stays AutoText; it changes only when a translation
        // is written.
        EXPECT_EQ(form.nom->textFormat(), Qt::AutoText) << "table " << i;
    }
}

TEST_P(FormTranslationTest, TranslationsShowAsPlainTextUnlessTheCaptionWasRichText)
{
    // Translations holding markup. The first two replace plain captions, the third replaces a
    // caption that is itself markup, and the fourth replaces a caption whose label was set to
    // RichText.
    entries({
        {QStringLiteral("Nom"), QStringLiteral("<b>x</b>")},
        {QStringLiteral("Rue"), QStringLiteral("<img src=\"/etc/passwd\">")},
        {QStringLiteral("<i>Classe</i>"), QStringLiteral("<i>Klasse</i>")},
        {QStringLiteral("Date"), QStringLiteral("<u>Datum</u>")},
    });
    QWidget window;
    auto* nom = Add<QLabel>(&window, QStringLiteral("Nom"));
    auto* rue = Add<QLabel>(&window, QStringLiteral("Rue"));
    auto* rich = Add<QLabel>(&window, QStringLiteral("<i>Classe</i>"));
    auto* declaredRich = Add<QLabel>(&window, QStringLiteral("Date"));
    declaredRich->setTextFormat(Qt::RichText);
    auto* untouched = Add<QLabel>(&window, QStringLiteral("Sexe"));

    TranslateForm(&window, *traductions);

    EXPECT_EQ(nom->text(), QStringLiteral("<b>x</b>"));
    // Switched to PlainText, so the tags show as characters.
    EXPECT_EQ(nom->textFormat(), Qt::PlainText);
    EXPECT_EQ(rue->text(), QStringLiteral("<img src=\"/etc/passwd\">"));
    EXPECT_EQ(rue->textFormat(), Qt::PlainText);
    // The layout chose rich text for these.
    EXPECT_EQ(rich->text(), QStringLiteral("<i>Klasse</i>"));
    // Under AutoText the caption was already rich, so the format is left as it was and the
    // translation renders as markup.
    EXPECT_EQ(rich->textFormat(), Qt::AutoText);
    EXPECT_EQ(declaredRich->text(), QStringLiteral("<u>Datum</u>"));
    EXPECT_EQ(declaredRich->textFormat(), Qt::RichText);
    EXPECT_EQ(untouched->textFormat(), Qt::AutoText);
}

TEST_P(FormTranslationTest, GridColumnsAreOneTextWrittenBackOneLinePerRow)
{
    const struct {
        const char* name;
        bool header;        // the first line is the header item's
        bool sorted;        // the grid sorts its rows (ascending)
        QStringList lines;  // the column as laid out
        QString collected;
        QString traduit;
        // In the lines-past-the-last-row case, A and B collect as A\nB. The translation X\r\nY\nZ
        // splits into X, Y and Z without the carriage return, and Z has no row, so it is dropped.
        // Without a header item, the leading blanks of '  Nom ' are not collected but its trailing
        // blank is. Blank leading lines are not collected, and the translation is written from the
        // first line that was collected, emptying the rows after it.
        QStringList after;
    } cases[] = {
        {"title only", true, false, {QStringLiteral("Nom"), QString(), QString()}, QStringLiteral("Nom"),
            QStringLiteral("Name"), {QStringLiteral("Name"), QString(), QString()}},
        {"fewer lines empty the rest", true, false,
            {QStringLiteral("Cours"), QStringLiteral("Math"), QStringLiteral("Latin")},
            QStringLiteral("Cours\nMath\nLatin"), QStringLiteral("Fach"),
            {QStringLiteral("Fach"), QString(), QString()}},
        {"lines past the last row are dropped", true, false, {QStringLiteral("A"), QStringLiteral("B")},
            QStringLiteral("A\nB"), QStringLiteral("X\r\nY\nZ"), {QStringLiteral("X"), QStringLiteral("Y")}},
        {"without a header item", false, false, {QStringLiteral("  Nom "), QStringLiteral("Prénom")},
            QStringLiteral("Nom \nPrénom"), QStringLiteral("Name\nVorname"),
            {QStringLiteral("Name"), QStringLiteral("Vorname")}},
        {"blank first lines keep their place", true, false,
            {QString(), QStringLiteral(" "), QStringLiteral("Nom"), QStringLiteral("x")},
            QStringLiteral("Nom\nx"), QStringLiteral("Name"),
            {QString(), QStringLiteral(" "), QStringLiteral("Name"), QString()}},
        // Every row is written before the grid sorts again.
        {"a sorted grid", true, true, {QStringLiteral("Titre"), QStringLiteral("A"), QStringLiteral("B")},
            QStringLiteral("Titre\nA\nB"), QStringLiteral("Titel\nZ\nC"),
            {QStringLiteral("Titel"), QStringLiteral("C"), QStringLiteral("Z")}},
    };
    for (const auto& c : cases) {
        traductions = std::make_unique<TTraductions>(dataModule());
        entries({{c.collected, c.traduit}});
        QWidget window;
        auto* grid = Add<QTableWidget>(&window);
        // With a header, the first line belongs to the header item, so the grid has one row fewer
        // than there are lines.
        const int first = c.header ? 1 : 0;
        grid->setColumnCount(1);
        grid->setRowCount(static_cast<int>(c.lines.size()) - first);
        if (c.header)
            grid->setHorizontalHeaderItem(0, new QTableWidgetItem(c.lines.at(0)));
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Empty lines get no item and the cell stays absent, which GridCell reads as empty.
            if (!c.lines.at(row + first).isEmpty())
                grid->setItem(row, 0, new QTableWidgetItem(c.lines.at(row + first)));
        }
        if (c.sorted) {
            // Setting the sort indicator before enabling sorting makes the grid sort column 0
            // ascending. Titre, A, B is already in order, so the check below still holds. After
            // translation, the rows written as Z then C come back as C then Z.
            grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
            grid->setSortingEnabled(true);
        }
        // Reads the column back in collection order, with the header first when there is one.
        const auto column = [grid, &c] {
            QStringList lines;
            if (c.header)
                lines << GridCell(grid, -1, 0);
            for (int row = 0; row < grid->rowCount(); ++row)
                lines << GridCell(grid, row, 0);
            return lines;
        };
        ASSERT_EQ(column(), c.lines) << c.name;

        QStringList collected;
        CollectCaptions(&window, collected);
        EXPECT_EQ(collected, QStringList{c.collected}) << c.name;

        TranslateForm(&window, *traductions);
        EXPECT_EQ(column(), c.after) << c.name;
        // Sorting is left on or off as it was before translation.
        EXPECT_EQ(grid->isSortingEnabled(), c.sorted) << c.name;
    }
}

TEST_P(FormTranslationTest, WizardPagesAndNavigationButtonsAreTranslated)
{
    entries({
        {QStringLiteral("Choix"), QStringLiteral("<b>Wahl</b>")},
        {QStringLiteral("Choisissez la classe"), QStringLiteral("Wählen Sie die Klasse")},
        {QStringLiteral("Classe"), QStringLiteral("Klasse")},
        {QStringLiteral("< &Précédent"), QStringLiteral("< &Zurück")},
        {QStringLiteral("&Suivant >"), QStringLiteral("&Weiter >")},
        {QStringLiteral("&Terminer"), QStringLiteral("&Fertig")},
        {QStringLiteral("Annuler"), QStringLiteral("Abbrechen")},
    });
    QWizard wizard;
    wizard.setButtonText(QWizard::BackButton, QStringLiteral("< &Précédent"));
    wizard.setButtonText(QWizard::NextButton, QStringLiteral("&Suivant >"));
    wizard.setButtonText(QWizard::FinishButton, QStringLiteral("&Terminer"));
    wizard.setButtonText(QWizard::CancelButton, QStringLiteral("Annuler"));
    // The help button's text matches an entry, yet it is neither collected nor translated.
    wizard.setButtonText(QWizard::HelpButton, QStringLiteral("Classe"));
    auto* first = new QWizardPage;
    first->setTitle(QStringLiteral("Choix"));
    first->setSubTitle(QStringLiteral("Choisissez la classe"));
    auto* classe = Add<QLabel>(first, QStringLiteral("Classe"));
    auto* button = Add<QPushButton>(first, QStringLiteral("Classe"));
    wizard.addPage(first);
    auto* second = new QWizardPage;
    second->setTitle(QStringLiteral("Fin"));
    wizard.addPage(second);

    QStringList collected;
    CollectCaptions(&wizard, collected);
    // The four navigation button texts come first, then each page's title and subtitle followed by
    // that page's controls. The push button adds nothing, and an empty string is listed too.
    EXPECT_EQ(collected,
        (QStringList{QStringLiteral("< &Précédent"), QStringLiteral("&Suivant >"),
            QStringLiteral("&Terminer"), QStringLiteral("Annuler"), QStringLiteral("Choix"),
            QStringLiteral("Choisissez la classe"), QStringLiteral("Classe"), QStringLiteral("Fin"),
            QString()}));

    TranslateForm(&wizard, *traductions);
    EXPECT_EQ(wizard.buttonText(QWizard::BackButton), QStringLiteral("< &Zurück"));
    EXPECT_EQ(wizard.buttonText(QWizard::NextButton), QStringLiteral("&Weiter >"));
    EXPECT_EQ(wizard.buttonText(QWizard::FinishButton), QStringLiteral("&Fertig"));
    EXPECT_EQ(wizard.buttonText(QWizard::CancelButton), QStringLiteral("Abbrechen"));
    EXPECT_EQ(wizard.buttonText(QWizard::HelpButton), QStringLiteral("Classe"));
    EXPECT_EQ(first->title(), QStringLiteral("<b>Wahl</b>"));
    // The translated title carries markup, so the wizard's title format, and likewise its subtitle
    // format, ends as PlainText.
    EXPECT_EQ(wizard.titleFormat(), Qt::PlainText);
    EXPECT_EQ(first->subTitle(), QStringLiteral("Wählen Sie die Klasse"));
    EXPECT_EQ(wizard.subTitleFormat(), Qt::PlainText);
    EXPECT_EQ(second->title(), QStringLiteral("Fin"));
    EXPECT_EQ(classe->text(), QStringLiteral("Klasse"));
    EXPECT_EQ(button->text(), QStringLiteral("Classe"));
}

// A window that asks for it is translated each time it is shown, once the
// table is loaded; the others never are.
TEST_P(FormTranslationTest, WindowsThatAskForItAreTranslatedWhenShown)
{
    class Page : public TOrvoForm {
    public:
        // TranslateWhenShown is requested before the label exists, yet the label is translated, so
        // the work happens at show time rather than at the request.
        explicit Page(bool translated)
        {
            if (translated)
                TranslateWhenShown();
            label = new QLabel(QStringLiteral("Nom"), this);
        }
        QLabel* label;
    };
    entries({{QStringLiteral("Nom"), QStringLiteral("Name")}});

    Page before(true);
    before.show();
    EXPECT_EQ(before.label->text(), QStringLiteral("Nom"));  // no table yet

    // The global table is set only around the show calls, which is when the translation reads it.
    GlobalParams.Traductions = traductions.get();
    Page translated(true);
    Page untouched(false);
    translated.show();
    untouched.show();
    // Reset so the global does not keep pointing at the table TearDown frees.
    GlobalParams.Traductions = nullptr;
    EXPECT_EQ(translated.label->text(), QStringLiteral("Name"));
    EXPECT_EQ(untouched.label->text(), QStringLiteral("Nom"));
}

TEST_P(FormTranslationTest, CollectCaptionsListsEachControlsTextsOnce)
{
    Form form;
    // New captions are appended after what the list already holds, and the existing entry stays
    // first.
    QStringList captions = {QStringLiteral("déjà là")};
    CollectCaptions(&form.window, captions);
    EXPECT_EQ(captions, QStringList{QStringLiteral("déjà là")} + FormCaptions);

    // A container given itself: only what is inside it.
    QStringList inGroup;
    // The group's own title is not included, only the texts of the controls inside it.
    CollectCaptions(form.group, inGroup);
    EXPECT_EQ(inGroup,
        (QStringList{QStringLiteral("Rue"), QStringLiteral("Actif"), QStringLiteral("Garçon"),
            QStringLiteral("Localité")}));
}

// Panels written as widget subclasses (a banner, a frame of the program's
// own) and splitters hold captions like plain panels; controls and forms
// hosted inside the window keep theirs.
TEST_P(FormTranslationTest, PanelsWrittenAsSubclassesAreWalkedToo)
{
    class Banner : public QFrame {
    public:
        explicit Banner(QWidget* parent)
            : QFrame(parent)
            , caption(new QLabel(QStringLiteral("Nom"), this))
        {
        }
        QLabel* caption;
    };
    class Panel : public QWidget {
    public:
        using QWidget::QWidget;
    };
    // A spin box is a control, so a label placed inside it is neither collected nor translated.
    class Spin : public QSpinBox {
    public:
        explicit Spin(QWidget* parent)
            : QSpinBox(parent)
            , inner(new QLabel(QStringLiteral("Nom"), this))
        {
        }
        QLabel* inner;
    };
    class Hosted : public TOrvoForm {
    public:
        explicit Hosted(QWidget* parent)
            : TOrvoForm(parent)
            , label(new QLabel(QStringLiteral("Nom"), this))
        {
        }
        QLabel* label;
    };

    QWidget window;
    auto* panel = new Panel(&window);
    auto* banner = new Banner(panel);
    // A splitter's panes are walked like a plain panel's children.
    auto* splitter = new QSplitter(&window);
    auto* left = new QWidget;
    auto* rue = new QLabel(QStringLiteral("Rue"), left);
    splitter->addWidget(left);
    auto* spin = new Spin(&window);
    auto* hosted = new Hosted(&window);

    QStringList captions;
    CollectCaptions(&window, captions);
    // Nom comes from the banner inside Panel and Rue from the splitter's pane; the labels in the
    // spin box and in the hosted form are absent.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Nom"), QStringLiteral("Rue")}));

    entries(
        {{QStringLiteral("Nom"), QStringLiteral("Name")}, {QStringLiteral("Rue"), QStringLiteral("Straße")}});
    TranslateForm(&window, *traductions);
    EXPECT_EQ(banner->caption->text(), QStringLiteral("Name"));
    EXPECT_EQ(rue->text(), QStringLiteral("Straße"));
    EXPECT_EQ(spin->inner->text(), QStringLiteral("Nom"));
    EXPECT_EQ(hosted->label->text(), QStringLiteral("Nom"));
}

}  // namespace

ORVO_INSTANTIATE_BACKENDS(FormTranslationTest);

}  // namespace FormTranslationTestFile
