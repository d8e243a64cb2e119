/*
 * Drives ConnectWithRetry through the dialog service: scripted dialogs by default, and the Qt
 * dialogs in one test. When a connection fails, an error task dialog offers "Réessayer" and
 * "Annuler", plus a link to change the server's name. An embedded database that does not exist yet
 * makes ConnectWithRetry call the NewDatabaseAsker instead, which refuseCreation() counts and
 * declines. Server names come from the machine and user settings of an in-memory store, so each
 * test sets them before connecting.
 */
#include "shell/ConnectionPrompt.h"
#include "MemorySettings.h"
#include "ScriptedDialogs.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ConnectionPromptTestFile {

namespace {

class ConnectionPrompt : public ::testing::Test {
protected:
    // Every test's embedded database lies in its own temporary folder, so a first start never
    // touches a real location.
    void SetUp() override { dm.SetEmbeddedDatabasePath(dir.filePath(QStringLiteral("ORVO.sqlite"))); }

    // An existing SQLite school database (a COUNTERS table is what tells).
    QString makeDatabase(const QString& name)
    {
        // Made through a second data module with settings of its own, so the fixture's settings
        // stay as the test set them.
        const QString path = dir.filePath(name);
        MemorySettings other;
        TDataModule1 creator(other);
        ConnectionTarget target;
        target.sqlitePath = path;
        creator.Connect(target, true);
        QSqlQuery(creator.Database())
            .exec(
                QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(50) PRIMARY KEY, VALEUR INTEGER)"));
        return path;
    }

    // Counts each question and answers with an empty optional, which declines the creation.
    NewDatabaseAsker refuseCreation()
    {
        return [this] {
            ++askedForNewDatabase;
            return std::optional<NewDatabaseOptions>();
        };
    }

    QTemporaryDir dir;
    MemorySettings settings;
    ScriptedDialogs dialogs;
    TDataModule1 dm{settings};
    int askedForNewDatabase = 0;
};

TEST_F(ConnectionPrompt, FailureShowsTheTaskDialogAndCancelEnds)
{
    const QString missing = dir.filePath(QStringLiteral("ailleurs/ORVO.sqlite"));
    settings.machine.insert(SettingKeys::Serveur, missing);
    dialogs.answerNext(mrCustom2);  // "Annuler"

    EXPECT_FALSE(ConnectWithRetry(dm, refuseCreation()));

    ASSERT_EQ(dialogs.calls().size(), 1);
    const auto& call = dialogs.last();
    EXPECT_EQ(call.icon, TaskDialogIcon::Error);
    EXPECT_EQ(call.heading, QStringLiteral("Erreur de connexion au serveur ORVO"));
    EXPECT_EQ(call.text,
        QStringLiteral("Un problème empêche ORVO de se connecter au serveur de base de donnée nommé : ")
            + missing);
    EXPECT_EQ(call.buttons, (QStringList{QStringLiteral("Réessayer"), QStringLiteral("Annuler")}));
    // The detail explains the cause and carries the link, with "A" as its target.
    EXPECT_TRUE(call.detail.contains(QStringLiteral("n'existe pas")));
    EXPECT_TRUE(call.detail.contains(
        QStringLiteral("<A href=\"A\">Cliquez ici afin de modifier le nom du serveur ORVO.</A>")));
    EXPECT_FALSE(dm.IsConnected());
    // Nothing was created at the missing path.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(askedForNewDatabase, 0);
}

// The dialog as the program shows it: Escape and the window's close give up
// as "Annuler" does, and the server's name shows as it was typed.
TEST_F(ConnectionPrompt, TheShownDialogClosesWithEscapeOrItsCloseButton)
{
    // The angle brackets and ampersand check that the server's name reaches the dialog's rich text
    // escaped.
    const QString missing = dir.filePath(QStringLiteral("a<b & c>d/ORVO.sqlite"));
    settings.machine.insert(SettingKeys::Serveur, missing);
    QtDialogService shown;
    SetDialogService(&shown);
    const std::pair<const char*, std::function<void(QDialog*)>> ways[] = {
        {"Escape", [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"the window's close", [](QDialog* dialog) { dialog->close(); }},
    };
    for (const auto& [what, dismiss] : ways) {
        SCOPED_TRACE(what);
        bool closeButton = false;
        bool closed = false;
        QString text;
        // A zero timer fires once the modal dialog's event loop runs inside ConnectWithRetry.
        // dismiss is copied in because the loop variable does not outlive the iteration.
        QTimer::singleShot(0, [&, dismiss = dismiss] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const Qt::WindowFlags flags = dialog->windowFlags();
            // Without CustomizeWindowHint the window keeps its default decorations, close button
            // included. With that hint, the close button hint must be set explicitly.
            closeButton
                = !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
            QTextDocument shownText;
            shownText.setHtml(dialog->findChild<QLabel*>(QStringLiteral("taskText"))->text());
            // Rendering the label's HTML back to plain text must give the path exactly as typed.
            text = shownText.toPlainText();
            dismiss(dialog);
            closed = !dialog->isVisible();
            // If a dismissal failed, the modal loop would block the test, so the dialog is ended
            // as "Annuler" would end it.
            if (!closed)
                dialog->done(mrCustom2);  // never left hanging
        });
        EXPECT_FALSE(ConnectWithRetry(dm, refuseCreation()));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(closeButton);
        EXPECT_EQ(text,
            QStringLiteral("Un problème empêche ORVO de se connecter au serveur de base de donnée nommé : ")
                + missing);
        EXPECT_FALSE(dm.IsConnected());
    }
    // Puts the scripted dialogs back for the rest of the fixture.
    SetDialogService(&dialogs);
}

TEST_F(ConnectionPrompt, RetryAfterTheLinkChangedTheServerConnectsToTheNewOne)
{
    settings.machine.insert(SettingKeys::Serveur, dir.filePath(QStringLiteral("absent.sqlite")));
    const QString good = makeDatabase(QStringLiteral("ecole.sqlite"));

    // Answers are queued in the order they are asked: the link is clicked in the error dialog,
    // then the name question behind it gets the good path, and the dialog then ends with
    // "Réessayer".
    dialogs.clickLinkInNext(QStringLiteral("A"));
    dialogs.answerNextInput(good);  // the server-name question behind the link
    dialogs.answerNext(mrCustom1);  // "Réessayer"

    EXPECT_TRUE(ConnectWithRetry(dm, refuseCreation()));
    EXPECT_TRUE(dm.IsConnected());
    EXPECT_EQ(dm.Target().sqlitePath, good);
    // The name entered through the link is written to the machine setting.
    EXPECT_EQ(settings.machine.value(SettingKeys::Serveur), good);
}

TEST_F(ConnectionPrompt, RetryReadsTheServerNameAnew)
{
    settings.machine.insert(SettingKeys::Serveur, dir.filePath(QStringLiteral("absent.sqlite")));
    const QString good = makeDatabase(QStringLiteral("ecole.sqlite"));
    // Another workstation user fixes the setting while the dialog is open.
    dialogs.answerNext(mrCustom1);
    // With the machine value empty, only the user value leads to the database made above, and the
    // connection ends there.
    settings.machine.insert(SettingKeys::Serveur, QString());
    settings.user.insert(SettingKeys::Serveur, good);

    EXPECT_TRUE(ConnectWithRetry(dm, refuseCreation()));
    EXPECT_EQ(dm.Target().sqlitePath, good);
}

TEST_F(ConnectionPrompt, FirstStartWithoutDatabaseAsksAndGivingUpTouchesNothing)
{
    // Neither setting names a server and the embedded file is absent, so the asker is called once.
    // No dialog is shown and no file is created.
    EXPECT_FALSE(ConnectWithRetry(dm, refuseCreation()));
    EXPECT_EQ(askedForNewDatabase, 1);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(dm.EmbeddedDatabasePath()));
}

TEST_F(ConnectionPrompt, AnExistingEmbeddedDatabaseConnectsWithoutQuestion)
{
    dm.SetEmbeddedDatabasePath(makeDatabase(QStringLiteral("ORVO.sqlite")));
    EXPECT_TRUE(ConnectWithRetry(dm, refuseCreation()));
    EXPECT_EQ(askedForNewDatabase, 0);
    // An existing embedded file is used directly, and the target records that it is the embedded
    // one.
    EXPECT_TRUE(dm.Target().embedded);
}

TEST_F(ConnectionPrompt, AForeignDatabaseIsRefusedUnchanged)
{
    const QString path = dir.filePath(QStringLiteral("autre.sqlite"));
    {
        MemorySettings other;
        TDataModule1 creator(other);
        ConnectionTarget target;
        target.sqlitePath = path;
        creator.Connect(target, true);
        // A SQLite file without the COUNTERS table, which must not be treated as a school
        // database.
        QSqlQuery(creator.Database()).exec(QStringLiteral("CREATE TABLE CLIENTS (ID INTEGER)"));
    }
    settings.user.insert(SettingKeys::Serveur, path);
    dialogs.answerNext(mrCustom2);

    EXPECT_FALSE(ConnectWithRetry(dm, refuseCreation()));
    EXPECT_EQ(askedForNewDatabase, 0);
    // It is refused without the creation question, and the detail says the expected tables are
    // missing. "Annuler" ends the attempt.
    EXPECT_TRUE(dialogs.last().detail.contains(QStringLiteral("ne contient pas les tables")));
}

}  // namespace

}  // namespace ConnectionPromptTestFile
