/*
 * Tests the command-line database initialisation. Each run sets the server entry to a file in a
 * temporary folder, calls RunInitDatabase with a language and the given text as standard input,
 * and collects its error stream. A first run creates the file and a second run must fail without
 * changing its size. An empty password, or the language "NL", must leave no file.
 */
#include "shell/InitDatabaseCommand.h"
#include "MemorySettings.h"
#include "core/DataModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace InitDatabaseCommandTestFile {

namespace {

class InitDatabaseCommand : public ::testing::Test {
protected:
    int run(const QString& langue, QString stdinText)
    {
        MemorySettings settings;
        // The path ends in a subfolder "ecole" that the empty temporary folder lacks, so a success
        // means that folder was made along the way.
        settings.user.insert(SettingKeys::Serveur, path);
        TDataModule1 dm(settings);
        QTextStream input(&stdinText, QIODevice::ReadOnly);
        // Cleared on each run so every assertion reads only the messages of the run before it.
        errors.clear();
        QTextStream err(&errors);
        return RunInitDatabase(dm, langue, input, err);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ecole/ORVO.sqlite"));
    QString errors;
};

TEST_F(InitDatabaseCommand, CreatesTheConfiguredDatabaseOnceOnly)
{
    EXPECT_EQ(run(QStringLiteral("f"), QStringLiteral("motdepasse\n")), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(path));
    ASSERT_TRUE(QFile::exists(path));
    const qint64 size = QFileInfo(path).size();

    EXPECT_EQ(run(QStringLiteral("F"), QStringLiteral("autre\n")), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("contient déjà des tables"))) << errors.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST_F(InitDatabaseCommand, RefusalsLeaveNoFile)
{
    EXPECT_EQ(run(QStringLiteral("F"), QString()), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("ne peut pas être vide"))) << errors.toStdString();
    EXPECT_EQ(run(QStringLiteral("NL"), QStringLiteral("motdepasse\n")), 1);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

}  // namespace InitDatabaseCommandTestFile
