/*
 * Drives the login dialog with simulated keys and clicks, against a freshly built school schema
 * that holds three teachers and two users. Each test then checks who ends up logged in, which
 * warning is shown and how many sessions start. The fixture builds the dialog with two callbacks:
 * a connect callback that attaches the data module to the test backend, and a session-start
 * callback that counts sessions and can run extra work while the dialog waits on it. Tests reach
 * the name box, the password field and the validate button by object name. They fill them through
 * pickTeacher or typeCode followed by typePasswordAndValidate. Table tests reset the logged
 * globals, show the window again and clear the recorded dialogs before each case, because a
 * successful login hides the window.
 */
#include "shell/FrmLogin.h"
#include "TestDatabase.h"
#include "TestPasswords.h"
#include "core/PasswordHash.h"
#include "model/Globals.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace FrmLoginTestFile {

namespace {

class FrmLoginTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend or a failed base setup leaves no usable database, so no schema or rows
        // are built on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // The list is sorted by surname (Dupont, Martin, Vide), so pickTeacher indices 0, 1 and 2
        // reach teachers 1, 2 and 3 in that order.
        addTeacher(1, QStringLiteral("Dupont"), QStringLiteral("Anne"), HashOnce(QStringLiteral("prof")));
        addTeacher(
            2, QStringLiteral("Martin"), QStringLiteral("Paul"), QStringLiteral("Bleu"));  // older, in clear
        // Teacher 3 has a null password; the case table expects an empty typed password to be
        // refused for him all the same.
        addTeacher(3, QStringLiteral("Vide"), QStringLiteral("Zoé"), QString());
        addUser(1, QStringLiteral("ADMIN"), HashOnce(QStringLiteral("secret")));
        // User 2's code is the very text shown for teacher 1, so tests can tell a picked teacher
        // from the same words typed as a user code.
        addUser(2, QStringLiteral("Dupont Anne"), HashOnce(QStringLiteral("code")));

        // The connect callback must return true for FormCreate to go on;
        // GivingUpTheConnectionLoadsNothing builds one that returns false.
        login = std::make_unique<TFrmLogin>(
            dataModule(),
            [this](TDataModule1& dm) {
                dm.Connect(target());
                return true;
            },
            [this] {
                // whileStarting runs inside the session start, so a test can process events while
                // the dialog is still inside its validation.
                ++sessions;
                if (whileStarting)
                    whileStarting();
            });
        // A fatal assertion in SetUp makes gtest skip the test body, so the bodies can use the
        // three controls without null checks.
        ASSERT_TRUE(login->FormCreate());
        login->show();
        // The controls are found by object name; renaming them in the form makes the next
        // assertion fail in every test.
        edNom = login->findChild<QComboBox*>(QStringLiteral("edNom"));
        edMotdePasse = login->findChild<QLineEdit*>(QStringLiteral("edMotdePasse"));
        valider = login->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"));
        ASSERT_TRUE(edNom && edMotdePasse && valider);
    }

    void TearDown() override
    {
        // The dialog is destroyed before the globals and the backend are freed, so it is gone
        // before the data it uses.
        login.reset();
        FreeGlobals();
        BackendTest::TearDown();
    }

    void addTeacher(int id, const QString& nom, const QString& prenom, const QString& password)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM, CODE_TITRE, MOT_PASSE) "
                                 "VALUES (?, ?, ?, 0, ?)"));
        q.addBindValue(id);
        q.addBindValue(nom);
        q.addBindValue(prenom);
        q.addBindValue(password);
        // ASSERT here only returns from this helper; the fatal failure is still recorded and stops
        // SetUp's assertions from passing.
        ASSERT_TRUE(q.exec());
    }

    void addUser(int id, const QString& code, const QString& password)
    {
        QSqlQuery q(dataModule().Database());
        q.prepare(QStringLiteral("INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, MOT_DE_PASSE, "
                                 "COMPTEUR) VALUES (?, ?, ?, 0)"));
        q.addBindValue(id);
        q.addBindValue(code);
        q.addBindValue(password);
        ASSERT_TRUE(q.exec());
    }

    // Picks the n-th teacher of the name box with the keyboard.
    void pickTeacher(int index)
    {
        // Index -1 leaves no row chosen, so the first Down lands on row 0 and index+1 presses
        // reach row index; pickTeacher(2) presses Down three times, -1 to 0 to 1 to 2.
        edNom->setFocus();
        edNom->setCurrentIndex(-1);
        for (int i = 0; i <= index; ++i)
            QTest::keyClick(edNom, Qt::Key_Down);
    }

    void typeCode(const QString& code)
    {
        // Clearing and typing the text, instead of picking a row, makes the dialog treat the name
        // as a user code.
        edNom->lineEdit()->clear();
        QTest::keyClicks(edNom->lineEdit(), code);
    }

    void typePasswordAndValidate(const QString& password)
    {
        // Cleared first so that a password left from an earlier case does not prefix the new one.
        edMotdePasse->clear();
        QTest::keyClicks(edMotdePasse, password);
        QTest::mouseClick(valider, Qt::LeftButton);
    }

    std::unique_ptr<TFrmLogin> login;
    QComboBox* edNom = nullptr;
    QLineEdit* edMotdePasse = nullptr;
    QPushButton* valider = nullptr;
    // Number of session starts seen by the callback; tests compare it before and after a
    // validation.
    int sessions = 0;
    // What the session's start does besides, while the login waits for it.
    std::function<void()> whileStarting;
};

TEST_P(FrmLoginTest, ListsTheTeachersBySurname)
{
    // Three teachers, sorted by surname, with no name chosen at first.
    ASSERT_EQ(edNom->count(), 3);
    EXPECT_EQ(edNom->itemText(0), QStringLiteral("Dupont Anne"));
    EXPECT_EQ(edNom->itemText(2), QStringLiteral("Vide Zoé"));
    EXPECT_TRUE(edNom->currentText().isEmpty());
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Identification"));
}

// A success means no dialog, one more session and a hidden window; a refusal means exactly one
// warning with no heading or buttons, no new session, a still visible window and the whole
// password selected for retyping.
TEST_P(FrmLoginTest, LoginAsATableOfCases)
{
    const QString teacherRefused = QStringLiteral("Le mot de passe professeur introduit est incorrect !");
    const QString userRefused = QStringLiteral("Le code ou le mot de passe introduit est incorrect !");
    struct Case {
        const char* what;
        int teacherIndex;  // -1: the code is typed
        QString code;
        QString password;
        int teacherId;  // logged teacher, or -1
        int userId;     // logged user, or -1
        QString message;
    };
    // The cross cases pair each account with another's password: teacher 1 with user 2's "code",
    // ADMIN with teacher 1's "prof", and "Dupont Anne" typed by hand, which matches user 2 and not
    // teacher 1.
    const Case cases[] = {
        {"teacher", 0, {}, QStringLiteral("prof"), 1, -1, {}},
        {"teacher, wrong password", 0, {}, QStringLiteral("faux"), -1, -1, teacherRefused},
        {"teacher, user's password", 0, {}, QStringLiteral("code"), -1, -1, teacherRefused},
        {"teacher without password, empty", 2, {}, QString(), -1, -1, teacherRefused},
        {"teacher with an older clear password", 1, {}, QStringLiteral("bleu"), 2, -1, {}},
        {"user code in lower case", -1, QStringLiteral("admin"), QStringLiteral("secret"), -1, 1, {}},
        {"user, empty password", -1, QStringLiteral("ADMIN"), QString(), -1, -1, userRefused},
        {"user, teacher's password", -1, QStringLiteral("ADMIN"), QStringLiteral("prof"), -1, -1,
            userRefused},
        {"a teacher's name typed by hand is a user code", -1, QStringLiteral("Dupont Anne"),
            QStringLiteral("code"), -1, 2, {}},
        {"and not the teacher", -1, QStringLiteral("Dupont Anne"), QStringLiteral("prof"), -1, -1,
            userRefused},
        {"unknown code", -1, QStringLiteral("inconnu"), QStringLiteral("secret"), -1, -1, userRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so a login left by the previous case cannot satisfy this case's
        // checks.
        LoggedProfesseur = nullptr;
        LoggedUtilisateur = nullptr;
        // A successful earlier case hid the window, so it is shown again before the next one.
        login->show();
        m_dialogs.clear();
        const int sessionsBefore = sessions;
        if (c.teacherIndex >= 0)
            pickTeacher(c.teacherIndex);
        else
            typeCode(c.code);
        typePasswordAndValidate(c.password);

        // -1 stands for nobody logged, matching the -1 of the table.
        EXPECT_EQ(LoggedProfesseur ? LoggedProfesseur->Id : -1, c.teacherId);
        EXPECT_EQ(LoggedUtilisateur ? LoggedUtilisateur->Id : -1, c.userId);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            EXPECT_EQ(sessions, sessionsBefore + 1);
            EXPECT_FALSE(login->isVisible());
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Warning);
            EXPECT_TRUE(m_dialogs.last().heading.isEmpty());
            EXPECT_TRUE(m_dialogs.last().buttons.isEmpty());
            EXPECT_EQ(m_dialogs.last().text, c.message);
            EXPECT_EQ(sessions, sessionsBefore);
            EXPECT_TRUE(login->isVisible());
            // Selected text equal to the whole text means the refused password is fully selected,
            // ready to be typed over.
            EXPECT_EQ(edMotdePasse->selectedText(), edMotdePasse->text());
        }
    }
}

// A double click on "Valider": its second click comes in while the session
// starts (a teacher's start lets the user's input through) or once it has
// started; one session all the same. Shown again, the window starts another.
TEST_P(FrmLoginTest, ADoubleClickOnValiderStartsOneSession)
{
    const QPoint centre = valider->rect().center();
    // Posts the second half of a double click, a double-click press then a release, to the event
    // queue. It is delivered only when events are next processed: inside the session start if
    // whileStarting processes events, or at the processEvents after the click otherwise.
    const auto postSecondClick = [this, centre] {
        for (const QEvent::Type type : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(valider,
                new QMouseEvent(type, centre, valider->mapToGlobal(centre), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier));
        }
    };
    for (const bool inputWhileStarting : {true, false}) {
        SCOPED_TRACE(inputWhileStarting ? "while starting" : "once started");
        LoggedProfesseur = nullptr;
        login->show();
        const int before = sessions;
        // Processing events inside the start delivers the queued second click while the first
        // validation is still running.
        whileStarting = inputWhileStarting ? std::function<void()>([] { QCoreApplication::processEvents(); })
                                           : std::function<void()>();
        pickTeacher(0);
        edMotdePasse->clear();
        QTest::keyClicks(edMotdePasse, QStringLiteral("prof"));
        // Posted before the synchronous click, the second click waits in the queue; mouseClick
        // validates at once.
        postSecondClick();
        QTest::mouseClick(valider, Qt::LeftButton);
        // Delivers the second click now if the session start did not already.
        QCoreApplication::processEvents();
        // One more session in both rounds, whichever moment the second click arrived.
        EXPECT_EQ(sessions, before + 1);
        EXPECT_FALSE(login->isVisible());
        ASSERT_NE(LoggedProfesseur, nullptr);
        EXPECT_EQ(LoggedProfesseur->Id, 1);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(FrmLoginTest, EditingAPickedNameMakesItAUserCode)
{
    pickTeacher(0);
    // Deleting the last letter and typing it again gives back "Dupont Anne" as text, yet the
    // dialog then treats it as a typed user code, so teacher 1's "prof" is refused with the user
    // message.
    QTest::keyClick(edNom->lineEdit(), Qt::Key_End);
    QTest::keyClick(edNom->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(edNom->lineEdit(), QStringLiteral("e"));  // the same text, typed
    typePasswordAndValidate(QStringLiteral("prof"));
    EXPECT_EQ(LoggedProfesseur, nullptr);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Le code ou le mot de passe introduit est incorrect !"));
}

TEST_P(FrmLoginTest, ThePasswordShowsInCapitals)
{
    QTest::keyClicks(edMotdePasse, QStringLiteral("abC1z"));
    // Removing one character at index 4 of "ABC11Z" gives "ABC1Z", the typed "abC1z" in capitals.
    EXPECT_EQ(edMotdePasse->text(), QStringLiteral("ABC11Z").remove(4, 1));
    EXPECT_EQ(edMotdePasse->echoMode(), QLineEdit::Password);
}

// Enter and Escape as a desktop dialog answers them, wherever the focus is.
TEST_P(FrmLoginTest, EnterValidatesAndEscapeQuits)
{
    struct Case {
        const char* what;
        const char* focus;  // object name of the focused control
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool loggedIn;
        bool closed;
    };
    const Case cases[] = {
        {"Return in the password", "edMotdePasse", Qt::Key_Return, Qt::NoModifier, true, false},
        {"the keypad's Enter in the password", "edMotdePasse", Qt::Key_Enter, Qt::KeypadModifier, true,
            false},
        {"Return in the name box, the password typed", "edNom", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Return on Valider", "AdvGlowButton1", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Return on Annuler", "AdvGlowButton2", Qt::Key_Return, Qt::NoModifier, false, true},
        {"Escape in the name box", "edNom", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Escape in the password", "edMotdePasse", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Escape on Valider", "AdvGlowButton1", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Return with Ctrl does nothing", "edMotdePasse", Qt::Key_Return, Qt::ControlModifier, false, false},
    };
    // Each case fills in ADMIN with "secret", a valid user. Enter cases must log in, Escape and
    // Annuler must close without logging in, and Ctrl+Return must do neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoggedUtilisateur = nullptr;
        login->show();
        m_dialogs.clear();
        const int sessionsBefore = sessions;
        typeCode(QStringLiteral("ADMIN"));
        edMotdePasse->clear();
        QTest::keyClicks(edMotdePasse, QStringLiteral("secret"));
        // The control to focus is looked up by the object name the case gives.
        auto* focused = login->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_NE(focused, nullptr);
        focused->setFocus();
        QTest::keyClick(focused, c.key, c.modifiers);

        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(sessions, sessionsBefore + (c.loggedIn ? 1 : 0));
        EXPECT_EQ(LoggedUtilisateur != nullptr, c.loggedIn);
        // The window stays visible only when the key neither logged in nor closed, which is the
        // Ctrl+Return case alone.
        EXPECT_EQ(login->isVisible(), !c.loggedIn && !c.closed);
    }
}

TEST_P(FrmLoginTest, ThePasswordTakesTheFocusOnceANameIsChosen)
{
    // Browsing the closed box with the arrow keys stays in it.
    edNom->setFocus();
    QTest::keyClick(edNom, Qt::Key_Down);
    EXPECT_EQ(edNom->currentText(), QStringLiteral("Dupont Anne"));
    EXPECT_EQ(login->focusWidget(), edNom);

    // A teacher picked from the list: the password comes next.
    edNom->showPopup();
    QAbstractItemView* list = edNom->view();
    // Row 1 is "Martin Paul", teacher 2.
    list->setCurrentIndex(list->model()->index(1, 0));
    // Return in the open list picks the row and closes the popup.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edNom->currentText(), QStringLiteral("Martin Paul"));
    EXPECT_EQ(login->focusWidget(), edMotdePasse);
    // The lower-case "bleu" must log in teacher 2, whose password "Bleu" is stored in clear.
    QTest::keyClicks(edMotdePasse, QStringLiteral("bleu"));
    QTest::keyClick(edMotdePasse, Qt::Key_Return);
    ASSERT_NE(LoggedProfesseur, nullptr);
    EXPECT_EQ(LoggedProfesseur->Id, 2);

    // A code typed and confirmed with Enter, no password yet: the password
    // comes next, and nothing is refused.
    LoggedProfesseur = nullptr;
    login->show();
    m_dialogs.clear();
    typeCode(QStringLiteral("ADMIN"));
    edMotdePasse->clear();
    edNom->setFocus();
    // With an empty password, Return in the name box moves the focus to the password instead of
    // validating, so no refusal appears.
    QTest::keyClick(edNom, Qt::Key_Return);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->focusWidget(), edMotdePasse);
}

TEST_P(FrmLoginTest, GivingUpTheConnectionLoadsNothing)
{
    // Freed and set to null first, so the check below can see whether FormCreate loads the users
    // again.
    delete AllUtilisateurs;
    AllUtilisateurs = nullptr;
    // A second dialog whose connect callback gives up; FormCreate must then return false.
    TFrmLogin other(
        dataModule(), [](TDataModule1&) { return false; }, [] {});
    EXPECT_FALSE(other.FormCreate());
    EXPECT_EQ(AllUtilisateurs, nullptr);
}

// Instantiates the parameterised tests above for the backends the macro lists.
ORVO_INSTANTIATE_BACKENDS(FrmLoginTest);

}  // namespace

}  // namespace FrmLoginTestFile
