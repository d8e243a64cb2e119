// The print wizard between a printing page and its replies: the pages,
// buttons and default choice a request sets, the reply each "&Imprimer"
// sends, the choices kept from one request to the next and the lists
// following the displayed school.
#include "PrintWizardDriver.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace FrmPrintWizardTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Tests a print wizard against a school database built for two years, with the clock fixed at noon
// on Today and a test requester that offers report titles and records each reply. Each test names
// the current pupil and class with setCurrent, builds a wizard with makeWizard, stores a `drive`
// callback and calls request, which dispatches the print message to the requester. The wizard's
// ShowModal hook then runs drive on the shown wizard and presses Annuler if it is still visible.
// Tests therefore read widget state inside drive and replies afterwards, and several run tables of
// cases through one wizard setup per case.
const TDateTime Today = EncodeDate(2011, 11, 7);

// The school of 2011: DUBOIS Alice and MARTIN Bob in 1A, LEROY Chloé (who
// left) and MARTIN Emma in 1B; today is 7 November 2011 (at noon). The
// requester offers two titles.
class FrmPrintWizardTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        // The base setup may skip the backend or fail; returning early keeps Build and the globals
        // below from running without a database.
        SchoolDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(dataModule().Database());
        // TDateTime counts days, so the added half day puts the clock at noon while the date stays
        // 7 November 2011.
        m_clock.SetNow(Today + 0.5);
        // The wizard reads the time through this clock, so its pickers start on Today; TearDown
        // uninstalls it.
        SetCurrentClock(&m_clock);
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        // CurrentEcole only points into m_ecole, which owns the school until TearDown.
        CurrentEcole = m_ecole.get();
        requester = std::make_unique<TTestRequester>();
        // The order of these titles is the reportIndex a reply carries: 0 for "Fiche
        // signalétique", 1 for "Liste des élèves".
        requester->reports = {u"Fiche signalétique"_s, u"Liste des élèves"_s};
    }

    void TearDown() override
    {
        // The wizard goes first, then the requester; the global pointers are cleared before the
        // schools they point into are freed.
        wizard.reset();
        requester.reset();
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        m_ecole.reset();
        m_otherEcole.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    // A new wizard (its pickers on today). Each showing runs `drive` on the
    // shown wizard, then "Annuler" when the wizard is still on screen.
    TFrmPrintWizard& makeWizard()
    {
        wizard.reset();
        wizard = std::make_unique<TFrmPrintWizard>();
        showings = 0;
        // Replaces the real modal showing with a synchronous hook, so request returns only after
        // drive has run.
        wizard->ShowModal = [this](TFrmPrintWizard& shown) {
            ++showings;
            shown.show();
            if (drive)
                drive(shown);
            // A drive that already hid the wizard, for instance through its close box, gets no
            // extra Annuler.
            if (shown.isVisible())
                ClickWizardButton(shown, TWizardButton::Cancel);
            EXPECT_TRUE(shown.isHidden()) << "Annuler hides the wizard";
        };
        return *wizard;
    }

    void setCurrent(int eleveId, const QString& classe)
    {
        // An id of 0 means no current pupil.
        CurrentEleve = eleveId ? CurrentEcole->FindEleve(eleveId) : nullptr;
        CurrentClasse = nullptr;
        // A name that matches no class leaves CurrentClasse null, which the assertion below
        // reports.
        for (int i = 0; i < CurrentEcole->ClasseCount(); ++i) {
            if (CurrentEcole->GetClasse(i)->Key == classe)
                CurrentClasse = CurrentEcole->GetClasse(i);
        }
        // A class must be found exactly when a name was given; an empty name stands for no current
        // class.
        ASSERT_EQ(CurrentClasse == nullptr, classe.isEmpty()) << classe.toStdString();
    }

    void request(int askWho, int askDates)
    {
        requester->askWho = askWho;
        requester->askDates = askDates;
        // The dispatch shows the wizard through the hook, which counts the showing and runs drive
        // before this returns.
        requester->Dispatch(WM_ORVO_PRINT);
    }

    // The 2012 school takes the place of the displayed one, as a page
    // announcing the new year makes the main window do.
    void announceYear2012()
    {
        // Held in its own member, so the 2011 school in m_ecole stays alive beside it.
        m_otherEcole = std::make_unique<TEcole>(dataModule(), Year2);
        // The current pupil and class belong to the 2011 school, so they are cleared before the
        // broadcast.
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = m_otherEcole.get();
        BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
    }

    std::unique_ptr<TTestRequester> requester;
    std::unique_ptr<TFrmPrintWizard> wizard;
    // May be empty; the hook then only presses Annuler.
    std::function<void(TFrmPrintWizard&)> drive;
    int showings = 0;

private:
    ManualClock m_clock;
    std::unique_ptr<TEcole> m_ecole;
    std::unique_ptr<TEcole> m_otherEcole;
};

// Returns the object name of the first checked "who" button, or an empty string when none of the
// four is checked.
QString CheckedWho(const TFrmPrintWizard& wizard)
{
    for (const QRadioButton* choice : {wizard.RbEleve, wizard.rbClasse, wizard.rbEleves, wizard.rbClasses}) {
        if (choice->isChecked())
            return choice->objectName();
    }
    return {};
}

// The title buttons, "*" after the checked one.
QStringList Titles(const TFrmPrintWizard& wizard)
{
    QStringList titles;
    for (const QRadioButton* button : wizard.ReportButtons())
        titles.append(button->text() + (button->isChecked() ? u"*"_s : QString()));
    return titles;
}

}  // namespace

TEST_P(FrmPrintWizardTest, IsMadeHiddenWithItsListsEmptyAndTheDayPickedForToday)
{
    TFrmPrintWizard& made = makeWizard();
    EXPECT_TRUE(made.isHidden());
    EXPECT_EQ(made.windowTitle(), u"Assistant d'impression"_s);
    EXPECT_EQ(made.size(), QSize(735, 501));
    EXPECT_EQ(made.KWizard1->Button(TWizardButton::Finish)->text(), u"&Imprimer"_s);
    // The pupil list holds no rows until the wizard is shown for the first time.
    EXPECT_EQ(made.LstEleve->topLevelItemCount(), 0) << "filled when first shown";
    EXPECT_TRUE(made.rbJour->isChecked());
    for (const QDateEdit* picker : {made.dtDateJour, made.dtDate1, made.dtDate2})
        EXPECT_EQ(DateTimeFromQDate(picker->date()), Today) << picker->objectName().toStdString();
    // rbJour is checked by default, so only the single-day picker is enabled and the period
    // pickers with their "au" label stay off.
    EXPECT_TRUE(made.dtDateJour->isEnabled());
    EXPECT_FALSE(made.dtDate1->isEnabled());
    EXPECT_FALSE(made.dtDate2->isEnabled());
    EXPECT_FALSE(made.lblau->isEnabled());
}

TEST_P(FrmPrintWizardTest, TheListsOfferThePupilsStillAtSchoolWithTheirClassAndEveryClass)
{
    makeWizard();
    QStringList pupils;
    QStringList classes;
    drive = [&](TFrmPrintWizard& shown) {
        pupils = RowTexts(shown.LstEleve);
        classes = RowTexts(shown.LstClasse);
    };
    setCurrent(Alice, u"1A"_s);
    request(1, 0);
    ASSERT_EQ(showings, 1);
    // LEROY Chloé, though in 1B, is missing because she left; each row pairs a pupil with their
    // class.
    EXPECT_EQ(pupils, QStringList({u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A"_s, u"MARTIN Emma / 1B"_s}));
    EXPECT_EQ(classes, QStringList({u"1A"_s, u"1B"_s}));
    EXPECT_EQ(wizard->LstEleve->headerItem()->text(0), u"Nom de l'élève"_s);
    EXPECT_EQ(wizard->LstEleve->headerItem()->text(1), u"Classe"_s);
    EXPECT_EQ(wizard->LstClasse->headerItem()->text(0), u"Nom de la classe"_s);
}

TEST_P(FrmPrintWizardTest, TheRequestSetsThePagesTheirButtonsAndTheDefaultChoice)
{
    struct Case {
        const char* what;
        bool titles;
        int askWho;
        int askDates;
        int eleve;
        QString classe;
        QString walk;
        QString choice;
        QString lblEleve;
        QString lblClasse;
    };
    // Each page lists its buttons: on every page but the last Finish is in parentheses, and on the
    // last page Next is.
    const QString titlesThenPupils
        = u"wpListeRapport: Next (Finish) Cancel | wpWho: Back (Next) Finish Cancel"_s;
    // The cases show that an AskWho above 1 behaves as 1 and an AskDates other than 1 adds no date
    // page; without a current pupil rbClasse is the default, and with neither pupil nor class
    // rbEleves is, with its list shown.
    const Case cases[] = {
        {"titles and pupils", true, 1, 0, Alice, u"1A"_s, titlesThenPupils, u"RbEleve"_s, u"DUBOIS Alice"_s,
            u"1A"_s},
        {"titles, pupils and dates", true, 1, 1, Alice, u"1A"_s,
            u"wpListeRapport: Next (Finish) Cancel | wpWho: Back Next (Finish) Cancel | "
            u"wpDate: Back (Next) Finish Cancel"_s,
            u"RbEleve"_s, u"DUBOIS Alice"_s, u"1A"_s},
        {"titles only", true, 0, 0, Alice, u"1A"_s, u"wpListeRapport: (Next) Finish Cancel"_s, u"RbEleve"_s,
            u"DUBOIS Alice"_s, u"1A"_s},
        {"titles and dates, no pupils", true, 0, 1, Alice, u"1A"_s,
            u"wpListeRapport: Next (Finish) Cancel | wpDate: Back (Next) Finish Cancel"_s, u"RbEleve"_s,
            u"DUBOIS Alice"_s, u"1A"_s},
        {"pupils without titles", false, 1, 0, Alice, u"1A"_s, u"wpWho: (Next) Finish Cancel"_s, u"RbEleve"_s,
            u"DUBOIS Alice"_s, u"1A"_s},
        {"an AskWho above 1 and an AskDates other than 1", true, 5, 2, Alice, u"1A"_s, titlesThenPupils,
            u"RbEleve"_s, u"DUBOIS Alice"_s, u"1A"_s},
        {"no pupil selected", true, 1, 0, 0, u"1B"_s, titlesThenPupils, u"rbClasse"_s, QString(), u"1B"_s},
        {"neither pupil nor class", true, 1, 0, 0, QString(), titlesThenPupils, u"rbEleves"_s, QString(),
            QString()},
        {"a pupil who left", true, 1, 0, Chloe, u"1B"_s, titlesThenPupils, u"RbEleve"_s, u"LEROY Chloé"_s,
            u"1B"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCurrent(c.eleve, c.classe);
        // Without titles the wizard starts on the pupil page.
        requester->sendTitles = c.titles;
        // A fresh wizard per case, since choices persist from one request to the next.
        makeWizard();
        QString walk;
        QString choice;
        QString lblEleve;
        QString lblClasse;
        QStringList titles;
        bool eleveEnabled = false;
        bool classeEnabled = false;
        bool pupilList = false;
        bool classList = false;
        bool selectButtons = false;
        drive = [&](TFrmPrintWizard& shown) {
            titles = Titles(shown);
            choice = CheckedWho(shown);
            lblEleve = shown.lblEleve->text();
            lblClasse = shown.lblClasse->text();
            eleveEnabled = shown.RbEleve->isEnabled();
            classeEnabled = shown.rbClasse->isEnabled();
            pupilList = !shown.LstEleve->isHidden();
            classList = !shown.LstClasse->isHidden();
            selectButtons = !shown.btnSelectAll->isHidden() && !shown.btnSelectNone->isHidden();
            // The walk goes last because it moves through the pages; the values above are read
            // while the first page is active.
            walk = WalkPages(shown);
        };
        request(c.askWho, c.askDates);
        ASSERT_EQ(showings, 1);
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(lblEleve, c.lblEleve);
        EXPECT_EQ(lblClasse, c.lblClasse);
        // RbEleve is enabled only with a current pupil, and rbClasse only with a current class.
        EXPECT_EQ(eleveEnabled, c.eleve != 0);
        EXPECT_EQ(classeEnabled, !c.classe.isEmpty());
        // At showing, only an rbEleves default shows the pupil list and its two select buttons;
        // the class list stays hidden in every case.
        EXPECT_EQ(pupilList, c.choice == u"rbEleves");
        EXPECT_FALSE(classList);
        EXPECT_EQ(selectButtons, pupilList);
        EXPECT_EQ(titles,
            c.titles ? QStringList({u"Fiche signalétique*"_s, u"Liste des élèves"_s}) : QStringList());
        EXPECT_EQ(wizard->Requester(), requester.get());
        // Moving between pages sends nothing; only Imprimer replies.
        EXPECT_TRUE(requester->replies.isEmpty());
    }
}

TEST_P(FrmPrintWizardTest, EachChoiceShowsItsOwnListOrPickers)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    struct Case {
        const char* what;
        // A pointer to member lets one table name the radio buttons of both pages.
        QRadioButton* TFrmPrintWizard::*choice;
        // Shown or enabled, in the order of the fields below.
        QString lists;
        QString pickers;
    };
    const Case cases[] = {
        {"the current pupil", &TFrmPrintWizard::RbEleve, u"- - -"_s, QString()},
        {"the current class", &TFrmPrintWizard::rbClasse, u"- - -"_s, QString()},
        {"pupils", &TFrmPrintWizard::rbEleves, u"LstEleve - select"_s, QString()},
        {"classes", &TFrmPrintWizard::rbClasses, u"- LstClasse select"_s, QString()},
        {"one day", &TFrmPrintWizard::rbJour, QString(), u"dtDateJour - - -"_s},
        {"a period", &TFrmPrintWizard::rbPeriode, QString(), u"- dtDate1 lblau dtDate2"_s},
        {"the school year", &TFrmPrintWizard::rbAnnee, QString(), u"- - - -"_s},
    };
    // Joins one word per widget, its name when on and "-" when off: a shown pupil list and a
    // hidden class list give "LstEleve -".
    const auto state = [](std::initializer_list<std::pair<const QWidget*, bool>> widgets) {
        QStringList texts;
        for (const auto& [widget, on] : widgets)
            texts.append(on ? widget->objectName() : u"-"_s);
        return texts.join(u' ');
    };
    QStringList lists;
    QStringList pickers;
    drive = [&](TFrmPrintWizard& shown) {
        EXPECT_EQ(shown.btnSelectAll->toolTip(), u"Tous sélectionner"_s);
        EXPECT_EQ(shown.btnSelectNone->toolTip(), u"Ne rien sélectionner"_s);
        // From the title page to the pupil page; the lists are tested with isVisible, so their
        // page has to be active.
        ClickWizardButton(shown, TWizardButton::Next);
        for (const Case& c : cases) {
            if (c.lists.isEmpty())
                continue;
            ClickChoice(shown.*c.choice);
            QString text = state({{shown.LstEleve, shown.LstEleve->isVisible()},
                {shown.LstClasse, shown.LstClasse->isVisible()}});
            // The two select buttons must show and hide together; a mismatch adds a word that
            // makes the comparison fail.
            if (shown.btnSelectAll->isVisible() != shown.btnSelectNone->isVisible())
                text += u" mismatched"_s;
            lists.append(text + (shown.btnSelectAll->isVisible() ? u" select"_s : u" -"_s));
        }
        // On to the date page, whose pickers are compared by their enabled state.
        ClickWizardButton(shown, TWizardButton::Next);
        for (const Case& c : cases) {
            if (c.pickers.isEmpty())
                continue;
            ClickChoice(shown.*c.choice);
            pickers.append(state({{shown.dtDateJour, shown.dtDateJour->isEnabled()},
                {shown.dtDate1, shown.dtDate1->isEnabled()}, {shown.lblau, shown.lblau->isEnabled()},
                {shown.dtDate2, shown.dtDate2->isEnabled()}}));
        }
    };
    // AskDates 1 adds the date page after the pupil page.
    request(1, 1);
    QStringList expectedLists;
    QStringList expectedPickers;
    for (const Case& c : cases) {
        if (!c.lists.isEmpty())
            expectedLists.append(c.lists);
        if (!c.pickers.isEmpty())
            expectedPickers.append(c.pickers);
    }
    EXPECT_EQ(lists, expectedLists);
    EXPECT_EQ(pickers, expectedPickers);
}

TEST_P(FrmPrintWizardTest, ThePupilPageOffersBackAgainOnceTitlesPrecedeIt)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    QString walk;
    drive = [&](TFrmPrintWizard& shown) { walk = WalkPages(shown); };
    requester->sendTitles = false;
    request(1, 0);
    EXPECT_EQ(walk, u"wpWho: (Next) Finish Cancel"_s);
    requester->sendTitles = true;
    request(1, 0);
    EXPECT_EQ(walk, u"wpListeRapport: Next (Finish) Cancel | wpWho: Back (Next) Finish Cancel"_s);
    // The title buttons stand one under the other, 32 pixels apart.
    const QList<QRadioButton*> titles = wizard->ReportButtons();
    ASSERT_EQ(titles.size(), 2);
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(titles.at(i)->pos(), QPoint(10, 32 * i));
        EXPECT_EQ(titles.at(i)->width(), 420);
    }
}

TEST_P(FrmPrintWizardTest, ImprimerRepliesWithTheChoicesShown)
{
    using Drive = std::function<void(TFrmPrintWizard&)>;
    // The pupil page is one Next from the title page, and the date page two.
    const auto next = [](TFrmPrintWizard& w) { ClickWizardButton(w, TWizardButton::Next); };
    const auto onPupilPage = [next](Drive then) {
        return [next, then](TFrmPrintWizard& w) {
            next(w);
            then(w);
        };
    };
    const auto onDatePage = [next](Drive then) {
        return [next, then](TFrmPrintWizard& w) {
            next(w);
            next(w);
            then(w);
        };
    };
    const auto click = [](QToolButton* TFrmPrintWizard::*button) {
        return [button](TFrmPrintWizard& w) { QTest::mouseClick(w.*button, Qt::LeftButton); };
    };
    // d(day, month) builds a 2011 date, as in d(3, 10) for 3 October.
    const auto d = [](int day, int month) { return EncodeDate(2011, month, day); };
    const auto pick = [](QDateEdit* TFrmPrintWizard::*picker, QDate day) {
        return [picker, day](TFrmPrintWizard& w) { (w.*picker)->setDate(day); };
    };
    // The list is copied into a vector, since an initializer_list's backing array does not outlive
    // the call that made it.
    const auto steps = [](std::initializer_list<Drive> all) {
        return [list = std::vector<Drive>(all)](TFrmPrintWizard& w) {
            for (const Drive& step : list)
                step(w);
        };
    };

    struct Case {
        const char* what;
        int askWho;
        int askDates;
        int eleve;
        QString classe;
        Drive choose;
        bool refused;
        // Defaults let a refused case stop after its first seven fields.
        int index = 0;
        QStringList eleves = {};
        QStringList classes = {};
        TDateTime from = 0;
        TDateTime to = 0;
    };
    // Pupils come back as "NOM Prénom" in list order, not click order; a period ending before it
    // starts is sent unchanged; the school year runs from 1 September to Today; without a pupil
    // page the current pupil is still sent.
    const Case cases[] = {
        {"the current pupil", 1, 0, Alice, u"1A"_s, next, false, 0, {u"DUBOIS Alice"_s}, {}, Today, Today},
        {"the second title and the current class", 1, 0, Alice, u"1A"_s,
            steps({[](TFrmPrintWizard& w) { ClickChoice(w.ReportButtons().at(1)); }, next,
                [](TFrmPrintWizard& w) { ClickChoice(w.rbClasse); }}),
            false, 1, {}, {u"1A"_s}, Today, Today},
        {"pupils checked, in the list's order", 1, 0, Alice, u"1A"_s, onPupilPage([](TFrmPrintWizard& w) {
             ClickChoice(w.rbEleves);
             ToggleRow(w.LstEleve, u"MARTIN Emma"_s);
             ToggleRow(w.LstEleve, u"DUBOIS Alice"_s);
         }),
            false, 0, {u"DUBOIS Alice"_s, u"MARTIN Emma"_s}, {}, Today, Today},
        {"every pupil still at school", 1, 0, Alice, u"1A"_s,
            onPupilPage(steps({[](TFrmPrintWizard& w) { ClickChoice(w.rbEleves); },
                click(&TFrmPrintWizard::btnSelectAll)})),
            false, 0, {u"DUBOIS Alice"_s, u"MARTIN Bob"_s, u"MARTIN Emma"_s}, {}, Today, Today},
        {"a class checked", 1, 0, Alice, u"1A"_s, onPupilPage([](TFrmPrintWizard& w) {
             ClickChoice(w.rbClasses);
             ToggleRow(w.LstClasse, u"1B"_s);
         }),
            false, 0, {}, {u"1B"_s}, Today, Today},
        {"every class", 1, 0, Alice, u"1A"_s,
            onPupilPage(steps({[](TFrmPrintWizard& w) { ClickChoice(w.rbClasses); },
                click(&TFrmPrintWizard::btnSelectAll)})),
            false, 0, {}, {u"1A"_s, u"1B"_s}, Today, Today},
        {"every pupil, then none", 1, 0, Alice, u"1A"_s,
            onPupilPage(steps({[](TFrmPrintWizard& w) { ClickChoice(w.rbEleves); },
                click(&TFrmPrintWizard::btnSelectAll), click(&TFrmPrintWizard::btnSelectNone)})),
            true},
        {"no pupil checked", 1, 0, Alice, u"1A"_s,
            onPupilPage([](TFrmPrintWizard& w) { ClickChoice(w.rbEleves); }), true},
        {"no class checked", 1, 0, Alice, u"1A"_s,
            onPupilPage([](TFrmPrintWizard& w) { ClickChoice(w.rbClasses); }), true},
        {"no pupil page: an empty choice goes", 0, 0, 0, QString(), {}, false, 0, {}, {}, Today, Today},
        {"no pupil page: the current pupil still named", 0, 0, Alice, u"1A"_s, {}, false, 0,
            {u"DUBOIS Alice"_s}, {}, Today, Today},
        {"a pupil who left, as the current pupil", 1, 0, Chloe, u"1B"_s, next, false, 0, {u"LEROY Chloé"_s},
            {}, Today, Today},
        {"one day", 1, 1, Alice, u"1A"_s, onDatePage(pick(&TFrmPrintWizard::dtDateJour, QDate(2011, 10, 3))),
            false, 0, {u"DUBOIS Alice"_s}, {}, d(3, 10), d(3, 10)},
        {"a period", 1, 1, Alice, u"1A"_s,
            onDatePage(steps({[](TFrmPrintWizard& w) { ClickChoice(w.rbPeriode); },
                pick(&TFrmPrintWizard::dtDate1, QDate(2011, 10, 1)),
                pick(&TFrmPrintWizard::dtDate2, QDate(2011, 10, 15))})),
            false, 0, {u"DUBOIS Alice"_s}, {}, d(1, 10), d(15, 10)},
        {"a period ending before it starts", 1, 1, Alice, u"1A"_s,
            onDatePage(steps({[](TFrmPrintWizard& w) { ClickChoice(w.rbPeriode); },
                pick(&TFrmPrintWizard::dtDate1, QDate(2011, 10, 15)),
                pick(&TFrmPrintWizard::dtDate2, QDate(2011, 10, 1))})),
            false, 0, {u"DUBOIS Alice"_s}, {}, d(15, 10), d(1, 10)},
        {"the school year", 1, 1, Alice, u"1A"_s,
            onDatePage([](TFrmPrintWizard& w) { ClickChoice(w.rbAnnee); }), false, 0, {u"DUBOIS Alice"_s}, {},
            d(1, 9), Today},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCurrent(c.eleve, c.classe);
        requester->replies.clear();
        m_dialogs.clear();
        // Queues the answer for the one information dialog a refused case is expected to raise.
        if (c.refused)
            m_dialogs.answerNext(mrCustom1);
        makeWizard();
        bool openAfterPrint = false;
        drive = [&](TFrmPrintWizard& shown) {
            if (c.choose)
                c.choose(shown);
            ClickWizardButton(shown, TWizardButton::Finish);
            // Read right after Imprimer, before the hook presses Annuler.
            openAfterPrint = shown.isVisible();
        };
        request(c.askWho, c.askDates);
        ASSERT_EQ(showings, 1);
        EXPECT_TRUE(openAfterPrint) << "the wizard stays open after Imprimer";
        if (c.refused) {
            EXPECT_TRUE(requester->replies.isEmpty());
            // A refusal shows exactly one dialog and sends no reply.
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().heading, u"Information"_s);
            EXPECT_EQ(m_dialogs.last().text, u"Aucun élève n'a été sélectionné !"_s);
            EXPECT_EQ(m_dialogs.last().buttons, QStringList({u"Ok"_s}));
            continue;
        }
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        ASSERT_EQ(requester->replies.size(), 1);
        const TTestRequester::Reply& reply = requester->replies.first();
        EXPECT_EQ(reply.reportIndex, c.index);
        EXPECT_EQ(reply.eleves, c.eleves);
        EXPECT_EQ(reply.classes, c.classes);
        EXPECT_EQ(reply.from, c.from);
        EXPECT_EQ(reply.to, c.to);
        // Every owner in the reply is the school on display.
        for (const TEcole* owner : reply.owners)
            EXPECT_EQ(owner, CurrentEcole);
    }
}

TEST_P(FrmPrintWizardTest, PrintingAgainSendsAReplyRebuiltFromTheChoicesOfThatMoment)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    drive = [](TFrmPrintWizard& shown) {
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.rbEleves);
        ToggleRow(shown.LstEleve, u"MARTIN Bob"_s);
        // First reply carries only Bob; Alice is then checked too, and the second Imprimer builds
        // its reply from the checks at that moment.
        ClickWizardButton(shown, TWizardButton::Finish);
        ToggleRow(shown.LstEleve, u"DUBOIS Alice"_s);
        ClickWizardButton(shown, TWizardButton::Finish);
    };
    request(1, 0);
    ASSERT_EQ(requester->replies.size(), 2);
    EXPECT_EQ(requester->replies.at(0).eleves, QStringList({u"MARTIN Bob"_s}));
    // Both names appear in list order, Alice before Bob, though Bob was checked first.
    EXPECT_EQ(requester->replies.at(1).eleves, QStringList({u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    EXPECT_EQ(wizard->SelEleves().size(), 2) << "the wizard keeps the last reply's lists";

    // The close box hides the wizard too; it stays for the next request.
    drive = [](TFrmPrintWizard& shown) { shown.close(); };
    request(1, 0);
    EXPECT_EQ(showings, 2);
    EXPECT_TRUE(wizard->isHidden());
    EXPECT_EQ(requester->replies.size(), 2);
}

TEST_P(FrmPrintWizardTest, TheChoicesStayForTheNextRequestAndTheTitlesAreMadeAgain)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    drive = [](TFrmPrintWizard& shown) {
        ClickChoice(shown.ReportButtons().at(1));
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.rbEleves);
        ToggleRow(shown.LstEleve, u"MARTIN Bob"_s);
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.rbPeriode);
        shown.dtDate1->setDate(QDate(2011, 10, 1));
        shown.dtDate2->setDate(QDate(2011, 10, 15));
    };
    // No Imprimer is pressed, so the first request sends nothing; only the choices remain.
    request(1, 1);
    ASSERT_TRUE(requester->replies.isEmpty());

    // The second request brings new titles; the second title chosen before is not kept, and the
    // first one is checked again.
    requester->reports = {u"Une"_s, u"Deux"_s, u"Trois"_s};
    QString page;
    QStringList titles;
    QStringList pupils;
    QString choice;
    bool periodPickers = false;
    drive = [&](TFrmPrintWizard& shown) {
        // Read before any Next, showing that the wizard opens again on the title page.
        page = shown.KWizard1->ActivePage()->objectName();
        titles = Titles(shown);
        pupils = RowTexts(shown.LstEleve);
        choice = CheckedWho(shown);
        periodPickers = shown.rbPeriode->isChecked() && shown.dtDate1->isEnabled()
            && shown.dtDate2->isEnabled() && !shown.dtDateJour->isEnabled();
        ClickWizardButton(shown, TWizardButton::Next);
        ClickWizardButton(shown, TWizardButton::Next);
        ClickWizardButton(shown, TWizardButton::Finish);
    };
    request(1, 1);
    EXPECT_EQ(page, u"wpListeRapport"_s);
    EXPECT_EQ(titles, QStringList({u"Une*"_s, u"Deux"_s, u"Trois"_s}));
    EXPECT_EQ(choice, u"rbEleves"_s);
    // RowTexts marks a checked row with "[x]"; Bob's check survives the reshowing.
    EXPECT_EQ(pupils, QStringList({u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A [x]"_s, u"MARTIN Emma / 1B"_s}));
    EXPECT_TRUE(periodPickers);
    ASSERT_EQ(requester->replies.size(), 1);
    const TTestRequester::Reply& reply = requester->replies.first();
    // The rebuilt titles give index 0, and the period from 1 to 15 October is still chosen.
    EXPECT_EQ(reply.reportIndex, 0);
    EXPECT_EQ(reply.eleves, QStringList({u"MARTIN Bob"_s}));
    EXPECT_EQ(reply.from, EncodeDate(2011, 10, 1));
    EXPECT_EQ(reply.to, EncodeDate(2011, 10, 15));
}

TEST_P(FrmPrintWizardTest, ANewYearRebuildsTheListsFromTheNewSchool)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    drive = [](TFrmPrintWizard& shown) {
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.rbClasses);
        // Checks in both lists, 1A for classes and Bob for pupils, which the 2012 school must not
        // inherit.
        ToggleRow(shown.LstClasse, u"1A"_s);
        ClickChoice(shown.rbEleves);
        ToggleRow(shown.LstEleve, u"MARTIN Bob"_s);
        ClickWizardButton(shown, TWizardButton::Finish);
    };
    request(1, 0);
    ASSERT_EQ(requester->replies.size(), 1);

    announceYear2012();
    requester->replies.clear();
    QStringList pupils;
    QStringList classes;
    drive = [&](TFrmPrintWizard& shown) {
        pupils = RowTexts(shown.LstEleve);
        classes = RowTexts(shown.LstClasse);
        ClickWizardButton(shown, TWizardButton::Next);
        // With no pupil checked Imprimer raises the queued dialog; "Tous sélectionner" then checks
        // every 2012 pupil for the second Imprimer.
        ClickWizardButton(shown, TWizardButton::Finish);  // nothing checked any more
        QTest::mouseClick(shown.btnSelectAll, Qt::LeftButton);
        ClickWizardButton(shown, TWizardButton::Finish);
    };
    m_dialogs.clear();
    m_dialogs.answerNext(mrCustom1);
    request(1, 0);
    // No check mark survives, and only the pupils of 2012 are offered: Bob
    // left 2A for 2B.
    EXPECT_EQ(pupils, QStringList({u"DUBOIS Alice / 2A"_s, u"MARTIN Emma / 2A"_s, u"MARTIN Bob / 2B"_s}));
    EXPECT_EQ(classes, QStringList({u"2A"_s, u"2B"_s}));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    ASSERT_EQ(requester->replies.size(), 1);
    EXPECT_EQ(requester->replies.first().eleves,
        QStringList({u"DUBOIS Alice"_s, u"MARTIN Emma"_s, u"MARTIN Bob"_s}));
    for (const TEcole* owner : requester->replies.first().owners)
        EXPECT_EQ(owner, CurrentEcole);
}

// The enrolment page's broadcasts: a pupil enrolled (then selected), moved
// to another class (the tree rebuilt), removed from the year.
TEST_P(FrmPrintWizardTest, TheListsFollowThePupilsEnrolledMovedAndRemovedKeepingTheirChecks)
{
    setCurrent(Alice, u"1A"_s);
    makeWizard();
    drive = [](TFrmPrintWizard& shown) {
        ClickWizardButton(shown, TWizardButton::Next);
        ClickChoice(shown.rbClasses);
        ToggleRow(shown.LstClasse, u"1B"_s);
        ClickChoice(shown.rbEleves);
        ToggleRow(shown.LstEleve, u"MARTIN Bob"_s);
        ToggleRow(shown.LstEleve, u"MARTIN Emma"_s);
    };
    request(1, 0);
    ASSERT_EQ(RowTexts(wizard->LstEleve),
        QStringList({u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A [x]"_s, u"MARTIN Emma / 1B [x]"_s}));

    // Camille is added to the displayed school and given a study in 1A on Alice's grid.
    TEcole* ecole = CurrentEcole;
    auto* camille = new TEleve(ecole);
    camille->NOM = u"BERNARD"_s;
    camille->PRENOM = u"Camille"_s;
    camille->SEXE_TYPE = u"F"_s;
    ecole->AddEleve(camille);
    ecole->Save();
    auto* etude = new TEtude;
    etude->CLASSE_CODE = u"1A"_s;
    etude->GRILLE_CODE = ecole->FindEleve(Alice)->Etude()->GRILLE_CODE;
    camille->SetEtude(etude);
    CurrentEleve = camille;
    // The selection broadcast adds her row unchecked, and Bob and Emma keep their checks.
    BroadcastMessage(WM_ORVO_SELECT_ELEVE);
    EXPECT_EQ(RowTexts(wizard->LstEleve),
        QStringList({u"BERNARD Camille / 1A"_s, u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A [x]"_s,
            u"MARTIN Emma / 1B [x]"_s}));

    TEleve* emma = ecole->FindEleve(Emma);
    emma->Etude()->CLASSE_CODE = u"1C"_s;
    // The edited study is set again, so Emma's move to 1C is stored.
    emma->SetEtude(emma->Etude());
    // The rebuild shows Emma under 1C and adds 1C to the class list, while 1B keeps its check.
    BroadcastMessage(WM_ORVO_REBUILD_TREE);
    EXPECT_EQ(RowTexts(wizard->LstEleve),
        QStringList({u"BERNARD Camille / 1A"_s, u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A [x]"_s,
            u"MARTIN Emma / 1C [x]"_s}));
    EXPECT_EQ(RowTexts(wizard->LstClasse), QStringList({u"1A"_s, u"1B [x]"_s, u"1C"_s}));

    TEleve* bob = ecole->FindEleve(Bob);
    // Bob stays current while the removal is broadcast and is cleared afterwards.
    CurrentEleve = bob;
    ecole->DeleteInscription(bob);
    BroadcastMessage(WM_ORVO_ELEVE_REMOVED);
    CurrentEleve = nullptr;
    // Bob's row is gone and Emma's check is kept.
    EXPECT_EQ(RowTexts(wizard->LstEleve),
        QStringList({u"BERNARD Camille / 1A"_s, u"DUBOIS Alice / 1A"_s, u"MARTIN Emma / 1C [x]"_s}));

    drive = [](TFrmPrintWizard& shown) {
        ClickWizardButton(shown, TWizardButton::Next);
        // rbEleves was kept, so the pupil list is already there; checking Camille adds her to the
        // reply beside Emma.
        ToggleRow(shown.LstEleve, u"BERNARD Camille"_s);
        ClickWizardButton(shown, TWizardButton::Finish);
    };
    request(1, 0);
    ASSERT_EQ(requester->replies.size(), 1);
    EXPECT_EQ(requester->replies.first().eleves, QStringList({u"BERNARD Camille"_s, u"MARTIN Emma"_s}));
}

TEST_P(FrmPrintWizardTest, WithoutADriverTheWizardShowsModallyUntilItIsHidden)
{
    setCurrent(Alice, u"1A"_s);
    QPointer<TFrmPrintWizard> shown(&makeWizard());
    // Without the hook the wizard shows through its own modal loop.
    wizard->ShowModal = nullptr;
    bool modal = false;
    // Runs inside the wizard's own modal loop.
    QTimer::singleShot(0, wizard.get(), [&] {
        modal = shown->isVisible() && shown->isModal();
        ClickWizardButton(*shown, TWizardButton::Next);
        ClickWizardButton(*shown, TWizardButton::Finish);
        // Imprimer left the wizard open, so Annuler is what ends the modal loop.
        ClickWizardButton(*shown, TWizardButton::Cancel);
    });
    request(1, 0);
    EXPECT_TRUE(modal);
    // The QPointer turns null if the wizard was deleted, which this assertion would report.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isHidden());
    ASSERT_EQ(requester->replies.size(), 1);
    EXPECT_EQ(requester->replies.first().eleves, QStringList({u"DUBOIS Alice"_s}));
}

// Runs every test once for each database backend.
ORVO_INSTANTIATE_BACKENDS(FrmPrintWizardTest);

}  // namespace FrmPrintWizardTestFile
