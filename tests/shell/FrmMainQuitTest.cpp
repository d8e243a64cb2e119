// Quitting: "Quitter" ends the program's event loop whatever page is
// hosted, once the hosted page's own question is answered, and the window
// then goes without running a loop of its own.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "core/GlobalParams.h"
#include "discipline/FrmDiscipline2.h"
#include "documents/FrmEditeur.h"
#include "documents/PageEdit.h"
#include "model/Documents.h"
#include "shell/ProgramLanguage.h"
#include "widgets/FormHosting.h"
#include "widgets/QtDialogService.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace FrmMainQuitTestFile {

using namespace FrmMainTesting;

namespace {

// The code the watchdog ends a loop with that "Quitter" left running.
constexpr int LoopLeftRunning = 99;

class FrmMainQuitTest : public FrmMainTest {
protected:
    struct Outcome {
        int code;           // what the application's loop returned
        int teardownWaits;  // loops that waited, and dialogs asked, once it returned
    };

    // Runs the application's own loop with the window as the program owns
    // it (freed once closed), triggers "Quitter" from a timer inside it (or
    // runs `quit`), then frees what is left of the window as the program
    // does. A loop that goes on is ended by a watchdog (code
    // LoopLeftRunning); once the loop is over, every loop that waits is
    // counted and ended at once, so that none can hang the test.
    Outcome quitInsideTheLoop(const std::function<void()>& quit = {})
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<TFrmMain> alive = window.get();
        QTimer::singleShot(0, window.get(), [this, quit] {
            if (quit)
                quit();
            else
                triggerQuitter();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(LoopLeftRunning); });
        watchdog.start(5000);

        int waits = 0;
        qsizetype asked = 0;
        QMetaObject::Connection watch;
        const auto watchLoops = [this, &watch, &waits, &asked] {
            if (watch)
                return;
            asked = m_dialogs.calls().size();
            watch = QObject::connect(
                QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&waits] {
                    ++waits;
                    QCoreApplication::exit(LoopLeftRunning);
                });
        };
        const QMetaObject::Connection quitting
            = QObject::connect(qApp, &QCoreApplication::aboutToQuit, watchLoops);
        const int code = QApplication::exec();
        watchLoops();
        if (alive)
            window.reset();
        else
            (void)window.release();  // freed by the loop as it ended
        QObject::disconnect(watch);
        QObject::disconnect(quitting);
        return {code, waits + int(m_dialogs.calls().size() - asked)};
    }

    void triggerQuitter() { trigger(QStringLiteral("Quitter")); }

    // Runs `act` and presses, in each message box it opens in turn, the
    // button given for it; answers the boxes' questions.
    QStringList pressEachBox(
        const QList<QMessageBox::StandardButton>& buttons, const std::function<void()>& act)
    {
        QStringList questions;
        // Goes with the call, so that a box left unanswered cannot reach the next.
        const QObject answering;
        std::function<void(int)> press = [&](int index) {
            QTimer::singleShot(0, &answering, [&, index] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "box " << index + 1;
                questions.append(box->text());
                QAbstractButton* button = box->button(buttons.at(index));
                ASSERT_NE(button, nullptr);
                if (index + 1 < buttons.size())
                    press(index + 1);
                QTest::mouseClick(button, Qt::LeftButton);
            });
        };
        press(0);
        act();
        return questions;
    }

    // "Quitter" answered "Annuler" (whether the window stayed is told in
    // `keptOpen`), then "Quitter" answered "Non".
    Outcome quitAnsweringCancelThenNo(bool& keptOpen)
    {
        return quitInsideTheLoop([this, &keptOpen] {
            m_dialogs.answerNext(mrCancel);
            triggerQuitter();
            keptOpen = window->isVisible();
            m_dialogs.answerNext(mrNo);
            triggerQuitter();
        });
    }

    // A new template named "Convocation", with typed text, in the template
    // editor (its ribbon page shown); null when the editor is missing.
    TFrmEditeur* typeANewTemplate()
    {
        auto* editor = qobject_cast<TFrmEditeur*>(HostedForm(child<QWidget>(QStringLiteral("PanEditeur"))));
        if (!editor)
            return nullptr;
        child<QTabWidget>(QStringLiteral("AdvToolBar"))
            ->setCurrentWidget(child<QWidget>(QStringLiteral("PgEditor")));
        trigger(QStringLiteral("New"));
        editor->edNomDoc->setText(QStringLiteral("Convocation"));
        editor->WPRichText1->insertPlainText(QStringLiteral("Madame, Monsieur,"));
        return editor;
    }

    // A new fact typed on Alice's register, hosted by `registre`; null when
    // the page is missing.
    TFrmDiscipline2* typeAFact(const TRibbonCommand& registre)
    {
        tree()->setCurrentItem(node(QStringLiteral("DUBOIS Alice")));
        window->RunCommand(registre);
        auto* page = qobject_cast<TFrmDiscipline2*>(HostedForm(window->HostPanel()));
        if (!page)
            return nullptr;
        page->btnAjoutFaitClick();
        page->Memo1->setPlainText(QStringLiteral("Retard répété"));
        return page;
    }
};

struct RoleCase {
    const char* name;
    bool teacher;
    const char16_t* code;  // the user's code
    std::initializer_list<TRibbonPageId> pages;
};

TEST_P(FrmMainQuitTest, QuitterEndsTheLoopWhateverPageIsHosted)
{
    using P = TRibbonPageId;
    const RoleCase roles[] = {
        {"user", false, u"SECRETARIAT",
            {P::Eleve, P::Absence, P::Bulletin, P::Discipline, P::Etablissement, P::Certificat}},
        {"administrator", false, u"VEDEDURAV", {P::Parametre, P::Editeur}},
        {"teacher", true, u"", {P::Professeur}},
    };
    // The administrator's editor shows a stored template.
    QTextDocument letter;
    letter.setPlainText(QStringLiteral("Madame, Monsieur,"));
    SchoolFixture::Exec(dataModule().Database(),
        QStringLiteral(
            "INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC, MEMORISE, MARGE_HAUT, "
            "MARGE_BAS, MARGE_GAUCHE, MARGE_DROITE) VALUES (1, 'Convocation', 0, ?, 0, 2, 2, 2, 2)"),
        {letter.toHtml().toUtf8()});
    // What the login window loads before a session opens.
    AllUtilisateurs = new TUtilisateurs(dataModule());
    AllProfesseurs = new TProfesseurs(dataModule());
    // The program's language follows the school's, as it does at the opening.
    const ProgramLanguage language;
    for (const char16_t* langue : {u"F", u"D"}) {
        setParametre(16, QString::fromUtf16(langue));
        for (const RoleCase& role : roles) {
            if (role.teacher)
                loginAsTeacher();
            else
                loginAsUser(QString::fromUtf16(role.code));
            std::vector<const TRibbonCommand*> commands{nullptr};  // first with no page hosted
            for (const TRibbonCommand& command : RibbonCommands()) {
                if (std::find(role.pages.begin(), role.pages.end(), command.page) != role.pages.end())
                    commands.push_back(&command);
            }
            for (const TRibbonCommand* command : commands) {
                const QString name = command ? QString::fromUtf16(command->name) : QStringLiteral("no page");
                SCOPED_TRACE(
                    QString::fromUtf16(langue).toStdString() + ", " + role.name + ", " + name.toStdString());
                openWindow();
                if (auto* editor
                    = qobject_cast<TFrmEditeur*>(HostedForm(child<QWidget>(QStringLiteral("PanEditeur")))))
                    editor->OpenDocument(GlobalParams.Documents->GetItem(0));
                if (command)
                    window->RunCommand(*command);
                const Outcome outcome = quitInsideTheLoop();
                EXPECT_EQ(outcome.code, 0);
                EXPECT_EQ(outcome.teardownWaits, 0);
                m_dialogs.clear();
            }
        }
    }
}

// The editor's question inside the loop: "Annuler" keeps the program, "Non"
// then ends it.
TEST_P(FrmMainQuitTest, TheEditorsQuestionIsAnsweredBeforeTheLoopEnds)
{
    loginAsUser(QStringLiteral("VEDEDURAV"));
    openWindow();
    ASSERT_NE(typeANewTemplate(), nullptr);
    bool keptOpen = false;
    const Outcome outcome = quitAnsweringCancelThenNo(keptOpen);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.teardownWaits, 0);
    EXPECT_EQ(m_dialogs.calls().size(), 2);
}

// The register's typed fact is asked about inside the loop, "Annuler" keeping
// the program; nothing of the page asks once the loop has ended.
TEST_P(FrmMainQuitTest, TheDisciplinePagesQuestionIsAnsweredBeforeTheLoopEnds)
{
    loginAsUser(QStringLiteral("SECRETARIAT"));
    openWindow();
    ASSERT_NE(typeAFact(*FindRibbonCommand(QStringLiteral("AdvGlowButton31"))), nullptr);
    bool keptOpen = false;
    const Outcome outcome = quitAnsweringCancelThenNo(keptOpen);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.teardownWaits, 0);
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Voulez-vous Sauvegarder les modifications apportées à ce fait ?"));
}

// "Quitter" with typed work on the hosted page and in the template editor:
// both questions come, answered with the boxes' own buttons, before
// anything typed goes; "Annuler" to either keeps the program and all that
// was typed, what "Oui" and "Non" answered included.
TEST_P(FrmMainQuitTest, EveryQuestionIsAnsweredBeforeAnythingTypedGoes)
{
    const QString pageQuestion
        = QStringLiteral("Voulez-vous Sauvegarder les modifications apportées à ce fait ?");
    const QString editorQuestion
        = QStringLiteral("Voulez-vous sauvegarder les modifications apportées à ce document ?");
    const auto stored = [this](const QString& table) {
        return SchoolFixture::Scalar(dataModule().Database(), QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .toInt();
    };
    loginAsUser(QStringLiteral("VEDEDURAV"));
    openWindow();
    // The register's command, on the administrator's ribbon.
    TRibbonCommand registre = *FindRibbonCommand(QStringLiteral("AdvGlowButton31"));
    registre.page = TRibbonPageId::Parametre;
    TFrmDiscipline2* page = typeAFact(registre);
    ASSERT_NE(page, nullptr);
    TFrmEditeur* editor = typeANewTemplate();
    ASSERT_NE(editor, nullptr);
    const int faits = stored(QStringLiteral("FAIT_DISCIPLINE"));
    const int documents = stored(QStringLiteral("DOCUMENTS"));

    using B = QMessageBox::StandardButton;
    const struct {
        const char* name;
        QList<B> buttons;  // one per box, in the order the boxes come
        QStringList questions;
    } cases[] = {
        {"Non, then Annuler", {B::No, B::Cancel}, {pageQuestion, editorQuestion}},
        {"Oui, then Annuler", {B::Yes, B::Cancel}, {pageQuestion, editorQuestion}},
        {"Annuler", {B::Cancel}, {pageQuestion}},
        {"Non, then Oui to a template that cannot be saved", {B::No, B::Yes}, {pageQuestion, editorQuestion}},
    };
    QtDialogService shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.buttons.last() == B::Yes)
            editor->edNomDoc->clear();  // a template is stored under a name
        SetDialogService(&shown);
        const QStringList questions = pressEachBox(c.buttons, [this] { triggerQuitter(); });
        SetDialogService(&m_dialogs);
        EXPECT_EQ(questions, c.questions);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(HostedForm(window->HostPanel()), page);
        EXPECT_EQ(page->Memo1->toPlainText(), QStringLiteral("Retard répété"));
        EXPECT_EQ(editor->WPRichText1->toPlainText(), QStringLiteral("Madame, Monsieur,"));
        EXPECT_TRUE(editor->HasTypedChanges());
        EXPECT_EQ(stored(QStringLiteral("FAIT_DISCIPLINE")), faits);
        EXPECT_EQ(stored(QStringLiteral("DOCUMENTS")), documents);
        m_dialogs.clear();
    }
    // "Non" to both: the program ends, and nothing typed was stored.
    m_dialogs.answerNext(mrNo);
    m_dialogs.answerNext(mrNo);
    triggerQuitter();
    EXPECT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(QStringLiteral("FAIT_DISCIPLINE")), faits);
    EXPECT_EQ(stored(QStringLiteral("DOCUMENTS")), documents);
}

// The report-card wizards announce a new year as they close: when "Quitter"
// closes them, nothing is read again for a window already gone.
TEST_P(FrmMainQuitTest, AWizardClosedByQuitterHasNothingReadAgain)
{
    loginAsUser(QStringLiteral("VEDEDURAV"));
    for (const char* name : {"MenuItem2", "MenuItem3"}) {
        SCOPED_TRACE(name);
        openWindow();
        window->RunCommand(*FindRibbonCommand(QLatin1String(name)));
        ASSERT_NE(HostedForm(window->HostPanel()), nullptr);
        const TEcole* shown = CurrentEcole;
        const StatementCounter statements(dataModule().Database());
        const Outcome outcome = quitInsideTheLoop();
        EXPECT_EQ(outcome.code, 0);
        EXPECT_EQ(outcome.teardownWaits, 0);
        EXPECT_EQ(statements.statements(), 0) << statements.texts().join(u'\n').toStdString();
        EXPECT_EQ(CurrentEcole, shown);
        m_dialogs.clear();
    }
}

ORVO_INSTANTIATE_BACKENDS(FrmMainQuitTest);

}  // namespace

}  // namespace FrmMainQuitTestFile
