// The first start on a workstation without a database: the database is
// created and the administrator told the code to log in with.
#include "MemorySettings.h"
#include "ScriptedDialogs.h"
#include "core/DataModule.h"
#include "shell/ConnectionPrompt.h"
#include "shell/NewDatabaseDialog.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FirstStartTestFile {

using namespace Qt::StringLiterals;

namespace {

TEST(FirstStart, TheCreatedDatabaseIsConnectedAndTheAdministratorCodeShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"donnees/ORVO.sqlite"_s);
    MemorySettings settings;
    ScriptedDialogs dialogs;
    TDataModule1 dm(settings);
    dm.SetEmbeddedDatabasePath(path);
    NewDatabaseOptions options;
    options.adminPassword = u"secret"_s;

    // The asker accepts at once with a password. The database is created at the embedded path,
    // whose folder "donnees" does not exist yet.
    EXPECT_TRUE(ConnectWithRetry(dm, [&options] { return std::optional(options); }));
    EXPECT_TRUE(dm.IsConnected());
    EXPECT_TRUE(dm.HasSchema());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(dialogs.last().text.contains(path)) << dialogs.last().text.toStdString();
    // One message names both the database's path and the administrator code.
    EXPECT_TRUE(dialogs.last().text.contains(u"« VEDEDURAV »"_s)) << dialogs.last().text.toStdString();
    // Only the database file remains, hidden files included.
    EXPECT_EQ(QDir(dir.filePath(u"donnees"_s)).entryList(QDir::Files | QDir::Hidden),
        QStringList{u"ORVO.sqlite"_s});
}

TEST(FirstStart, TheDialogNamesTheAdministratorCode)
{
    // The path contains angle brackets and an accented letter to check how the dialog shows it.
    const NewDatabaseDialog dialog(u"/srv/<école>/ORVO.sqlite"_s);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    const auto intro = std::find_if(labels.begin(), labels.end(),
        [](const QLabel* label) { return label->text().contains(u"/srv/<école>/ORVO.sqlite"_s); });
    ASSERT_NE(intro, labels.end());
    // Plain text, so the angle brackets in the path show as typed rather than being read as
    // markup.
    EXPECT_EQ((*intro)->textFormat(), Qt::PlainText);
    EXPECT_TRUE((*intro)->text().contains(u"« VEDEDURAV »"_s)) << (*intro)->text().toStdString();
}

}  // namespace

}  // namespace FirstStartTestFile
