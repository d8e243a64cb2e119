// The exception guard: what a slot, an event filter or a broadcast lets out
// is shown, and the session goes on.
#include "widgets/ExceptionGuard.h"
#include "ScriptedDialogs.h"
#include "core/Exceptions.h"
#include "shell/GuardedApplication.h"
#include "shell/MainInput.h"
#include "widgets/OrvoForm.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace ExceptionGuardTestFile {

using namespace Qt::StringLiterals;

namespace {

// Throwing an int, which is not an exception class, yields the general sentence. Cases without a
// message of the program's own expect exactly this text.
const QString kGeneral = UnhandledExceptionMessage(std::make_exception_ptr(42));

// Runs raise and returns what it threw as an exception_ptr, or a null pointer when it returned
// normally.
std::exception_ptr thrown(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

QStringList messagesShown(const ScriptedDialogs& dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Call& call : dialogs.calls()) {
        // Every dialog recorded in these tests must be a plain message; any other kind fails the
        // test at this point.
        EXPECT_EQ(call.kind, ScriptedDialogs::Kind::Message);
        texts.append(call.text);
    }
    return texts;
}

TEST(ExceptionGuard, TheProgramsMessageElseAGeneralSentence)
{
    EXPECT_TRUE(kGeneral.startsWith(u"Une erreur inattendue"_s)) << kGeneral.toStdString();
    const struct {
        const char* what;
        std::function<void()> raise;
        QString expected;
    } cases[] = {
        {"EOrvoError", [] { throw EOrvoError(u"Le fichier « a&b » est introuvable."_s); },
            u"Le fichier « a&b » est introuvable."_s},
        {"EConnectionLost", [] { throw EConnectionLost(u"La connexion a été perdue."_s); },
            u"La connexion a été perdue."_s},
        {"EConcurrentChange", [] { throw EConcurrentChange(); }, EConcurrentChange::Message()},
        // Never the English text of a library.
        {"std::runtime_error", [] { throw std::runtime_error("vector::_M_range_check"); }, kGeneral},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, kGeneral},
        {"not an exception class", [] { throw 7; }, kGeneral},
    };
    // Each case goes through thrown(), so UnhandledExceptionMessage gets a real captured
    // exception, the form a catch-all handler would pass.
    for (const auto& c : cases)
        EXPECT_EQ(UnhandledExceptionMessage(thrown(c.raise)), c.expected) << c.what;
}

TEST(ExceptionGuard, RunGuardedShowsTheMessageAndAnswersAnEmptyValue)
{
    ScriptedDialogs dialogs;
    // A call that returns normally passes its value through and shows no dialog.
    EXPECT_EQ(RunGuarded([] { return 5; }), 5);
    EXPECT_TRUE(dialogs.calls().isEmpty());

    // On a throw, RunGuarded shows one message and returns a value-initialised result: 0 for int,
    // an empty QString for QString.
    EXPECT_EQ(RunGuarded([]() -> int { throw EDatabaseError(u"Table ELEVES absente."_s); }), 0);
    EXPECT_EQ(RunGuarded([]() -> QString { throw std::logic_error("oops"); }), QString());
    bool after = false;
    // A void callable works too, and the flag proves it was run.
    RunGuarded([&after] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(messagesShown(dialogs), (QStringList{u"Table ELEVES absente."_s, kGeneral}));
}

// A dialog service whose message box fails again while it is shown, as a
// window that throws at every repaint would under a real message box.
class FailingAgainDialogs final : public DialogService {
public:
    // Installs itself as the dialog service for its lifetime and uninstalls on destruction, so the
    // service never points at a destroyed object once the test ends.
    FailingAgainDialogs() { SetDialogService(this); }
    ~FailingAgainDialogs() override { SetDialogService(nullptr); }

    int taskDialog(const TaskDialogOptions&) override { return mrOk; }
    std::optional<QString> inputDialog(const InputDialogOptions&) override { return std::nullopt; }
    int questionBox(const QString&, QuestionButtons) override { return mrNo; }
    QString openFileName(const FileDialogOptions&) override { return {}; }
    QString saveFileName(const FileDialogOptions&) override { return {}; }
    QString directoryName(const FileDialogOptions&) override { return {}; }
    void messageBox(const QString& text) override
    {
        shown.append(text);
        // A guarded failure raised while the first message is still being shown.
        RunGuarded([] { throw EOrvoError(u"encore"_s); });
    }

    QStringList shown;
};

TEST(ExceptionGuard, AFailureWhileItsMessageIsShownDoesNotStackMessages)
{
    FailingAgainDialogs dialogs;
    RunGuarded([] { throw EOrvoError(u"première"_s); });
    RunGuarded([] { throw EOrvoError(u"seconde"_s); });
    // Only the two outer messages appear. The nested failure inside messageBox adds none, yet the
    // second call still shows its own, so the nested case silences nothing afterwards.
    EXPECT_EQ(dialogs.shown, (QStringList{u"première"_s, u"seconde"_s}));
}

// An object whose handling of an event throws, as a slot reached by it
// would.
class ThrowingReceiver final : public QObject {
public:
    std::function<void()> raise;
    int handled = 0;

    bool event(QEvent* event) override
    {
        // Only User events are counted and may throw; any other event gets QObject's default
        // handling.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (raise)
            raise();
        // Reached when raise is empty or returned; true marks the event handled.
        return true;
    }
};

TEST(GuardedApplication, AnEventWhoseHandlerThrowsIsShownAndTheNextOneIsDelivered)
{
    ScriptedDialogs dialogs;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);

    receiver.raise = [] { throw EDistributor(u"Enregistrement impossible."_s); };
    // DeliverGuarded returns false when the handler threw, whatever the exception type, after
    // showing its message.
    EXPECT_FALSE(GuardedApplication::DeliverGuarded(*application, &receiver, &event));
    receiver.raise = [] { throw std::out_of_range("index"); };
    EXPECT_FALSE(GuardedApplication::DeliverGuarded(*application, &receiver, &event));
    receiver.raise = nullptr;
    EXPECT_TRUE(GuardedApplication::DeliverGuarded(*application, &receiver, &event));
    // The same event object reached the receiver three times, so a throw in one delivery does not
    // block the next.
    EXPECT_EQ(receiver.handled, 3);
    EXPECT_EQ(messagesShown(dialogs), (QStringList{u"Enregistrement impossible."_s, kGeneral}));
}

// A page that answers WM_ORVO_KEY; `failing` makes its handler throw.
class KeyPage final : public TOrvoForm {
public:
    explicit KeyPage(bool failing)
        : m_failing(failing)
    {
        // Declaring WM_ORVO_KEY is what lets the page receive forwarded keys through WMKey.
        DeclareMessages({WM_ORVO_KEY});
    }

    QList<int> keys;

protected:
    // The key is recorded before the throw, so the list shows every key that reached the page even
    // when its handler failed.
    void WMKey(int key) override
    {
        keys.append(key);
        if (m_failing)
            throw EDatabaseError(u"La fiche de l'élève ne peut pas être lue."_s);
    }

private:
    bool m_failing;
};

TEST(KeyForwarder, AHandlersExceptionIsShownAndTheKeyGoesOn)
{
    ScriptedDialogs dialogs;
    QWidget window;
    auto* button = new QPushButton(u"Bouton"_s, &window);
    (new QVBoxLayout(&window))->addWidget(button);
    // The forwarder is owned by the window and freed with it; with it in place, keys pressed on
    // the button reach the pages.
    new TKeyForwarder(&window);
    KeyPage failing(true);
    KeyPage later(false);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

    QTest::keyClick(button, Qt::Key_1);
    QTest::keyClick(button, Qt::Key_2);
    // The broadcast stops at the failing page; every key still reaches its
    // control (Space clicks the button).
    QTest::keyClick(button, Qt::Key_Space);
    // Only the two digit keys reach the failing page, and the later page gets none because each
    // broadcast ends at the throw.
    EXPECT_EQ(failing.keys, (QList<int>{Qt::Key_1, Qt::Key_2}));
    EXPECT_TRUE(later.keys.isEmpty());
    EXPECT_EQ(clicks, 1);
    // One message per failed key, two identical ones, and no general sentence because
    // EDatabaseError carries its own text.
    EXPECT_EQ(messagesShown(dialogs), QStringList(2, u"La fiche de l'élève ne peut pas être lue."_s));
}

}  // namespace

}  // namespace ExceptionGuardTestFile
