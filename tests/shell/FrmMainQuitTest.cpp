// Quitting: "Quitter" ends the program's event loop whatever page is
// hosted, once the hosted page's own question is answered, and the window
// then goes without running a loop of its own.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "core/GlobalParams.h"
#include "discipline/FrmDiscipline2.h"
#include "documents/FrmEditeur.h"
#include "documents/PageEdit.h"
#include "model/Documents.h"
#include "shell/ProgramLanguage.h"
#include "widgets/FormHosting.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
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
    auto* editor = qobject_cast<TFrmEditeur*>(HostedForm(child<QWidget>(QStringLiteral("PanEditeur"))));
    ASSERT_NE(editor, nullptr);
    child<QTabWidget>(QStringLiteral("AdvToolBar"))
        ->setCurrentWidget(child<QWidget>(QStringLiteral("PgEditor")));
    trigger(QStringLiteral("New"));
    editor->edNomDoc->setText(QStringLiteral("Convocation"));
    editor->WPRichText1->insertPlainText(QStringLiteral("Madame, Monsieur,"));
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
    tree()->setCurrentItem(node(QStringLiteral("DUBOIS Alice")));
    window->RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton31")));
    auto* page = qobject_cast<TFrmDiscipline2*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    page->btnAjoutFaitClick();
    page->Memo1->setPlainText(QStringLiteral("Retard répété"));
    bool keptOpen = false;
    const Outcome outcome = quitAnsweringCancelThenNo(keptOpen);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.teardownWaits, 0);
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Voulez-vous Sauvegarder les modifications apportées à ce fait ?"));
}

ORVO_INSTANTIATE_BACKENDS(FrmMainQuitTest);

}  // namespace

}  // namespace FrmMainQuitTestFile
