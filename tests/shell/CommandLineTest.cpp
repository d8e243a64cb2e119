// The command line, in process and as the administrator runs it: the built
// program started with no display at all (a server reached over ssh).
#include "shell/CommandLine.h"
#include "MemorySettings.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace CommandLineTestFile {

using namespace Qt::StringLiterals;

namespace {

TEST(CommandLine, WhatRunsWithoutWindows)
{
    // Whether a command line needs a display, independently of what it then does.
    const struct {
        QStringList arguments;
        bool opensWindows;
    } cases[] = {
        {{}, true},
        {{u"--language"_s, u"D"_s}, true},
        // QApplication's own options: only QApplication knows them.
        {{u"-platform"_s, u"offscreen"_s}, true},
        {{u"--help"_s}, false},
        {{u"-h"_s}, false},
        {{u"-?"_s}, false},
        {{u"--version"_s}, false},
        {{u"-v"_s}, false},
        {{u"--init-database"_s, u"--password-stdin"_s}, false},
        {{u"--init-database"_s}, false},
        {{u"--inconnue"_s, u"--help"_s}, false},
        // A value missing is an error that QApplication cannot mend.
        {{u"--language"_s}, false},
    };
    // The program name is prepended as argv[0], so each case lists only its own arguments.
    for (const auto& c : cases) {
        const CommandLine commandLine(QStringList{u"orvo"_s} + c.arguments);
        // On failure the message names the case by its arguments.
        EXPECT_EQ(commandLine.opensWindows(), c.opensWindows) << c.arguments.join(u' ').toStdString();
    }
}

class CommandLineRun : public ::testing::Test {
protected:
    // Only for command lines that run without windows. Each call uses a fresh data module over the
    // fixture's in-memory settings, reads stdinText as its input and starts with empty output and
    // errors, so each result stands alone. Returns the exit code.
    int run(const QStringList& arguments, QString stdinText = {})
    {
        const CommandLine commandLine(QStringList{u"orvo"_s} + arguments);
        EXPECT_FALSE(commandLine.opensWindows());
        TDataModule1 dm(settings);
        QTextStream input(&stdinText, QIODevice::ReadOnly);
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return commandLine.run(dm, input, out, err);
    }

    QTemporaryDir dir;
    MemorySettings settings;
    QString output;
    QString errors;
};

TEST_F(CommandLineRun, HelpVersionAndMistakes)
{
    // Help and version end with 0, and help names both creation options.
    EXPECT_EQ(run({u"--help"_s}), 0);
    EXPECT_TRUE(output.contains(u"--init-database"_s)) << output.toStdString();
    EXPECT_TRUE(output.contains(u"--password-stdin"_s));

    EXPECT_EQ(run({u"--version"_s}), 0);
    EXPECT_EQ(output, u"ORVO " ORVO_VERSION "\n"_s);

    // An unknown option beats --help: exit code 2, nothing on standard output, and an error that
    // names the option and points to "orvo --help".
    EXPECT_EQ(run({u"--inconnue"_s, u"--help"_s}), 2);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_TRUE(errors.contains(u"inconnue"_s)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"orvo --help"_s));

    // Creation without --password-stdin is a usage mistake (2), and the message names the missing
    // option.
    EXPECT_EQ(run({u"--init-database"_s}), 2);
    EXPECT_TRUE(errors.contains(u"--password-stdin"_s)) << errors.toStdString();
}

TEST_F(CommandLineRun, InitDatabaseCreatesAndNamesTheAdministratorCode)
{
    const QString path = dir.filePath(u"ORVO.sqlite"_s);
    // The database goes where the user setting Serveur points, inside the temporary folder.
    settings.user.insert(SettingKeys::Serveur, path);
    EXPECT_EQ(run({u"--init-database"_s, u"--language"_s, u"D"_s, u"--password-stdin"_s}, u"geheim\n"_s), 0)
        << errors.toStdString();
    // Errors carries both the database's path and the administrator code, with French guillemets
    // even under --language D.
    EXPECT_TRUE(errors.contains(path));
    EXPECT_TRUE(errors.contains(u"« VEDEDURAV »"_s)) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(path));
}

// The built program, started as over ssh: no display variable at all.
class ProgramWithoutDisplay : public ::testing::Test {
protected:
    // ORVO_PROGRAM is a path compiled into the test. Without the display and platform variables Qt
    // finds no display to use, and HOME points at a temporary folder so the program reads and
    // writes only the test's own settings.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(QStringLiteral(ORVO_PROGRAM)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                 "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        // Settings and data of a user of its own.
        environment.insert(u"HOME"_s, home.path());
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(ORVO_PROGRAM));
    }

    // The user's settings file, written by hand as docs/database.md shows.
    void writeUserSettings(const QString& serveur)
    {
        // Creates the user's configuration folder under HOME, then a settings file whose General
        // group names the database in Serveur.
        const QString folder = home.filePath(u".config/Tervolan"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + u"/ORVO2.conf"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nServeur=" + serveur.toUtf8() + "\n");
    }

    int runToEnd(const QStringList& arguments, const QByteArray& stdinText = {})
    {
        // Standard input is written and then closed, so a program reading the password sees the
        // end of its input rather than waiting.
        process.setArguments(arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        process.write(stdinText);
        process.closeWriteChannel();
        // Waits up to 120 seconds for the program to end.
        EXPECT_TRUE(process.waitForFinished(120000));
        output = QString::fromUtf8(process.readAllStandardOutput());
        errors = QString::fromUtf8(process.readAllStandardError());
        // -1 stands for a crash or a kill, such as a signal, which no exit code of the program can
        // produce.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so a leftover dot file of the creation would show.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir home;
    QProcess process;
    QString output;
    QString errors;
};

TEST_F(ProgramWithoutDisplay, HelpAndVersion)
{
    EXPECT_EQ(runToEnd({u"--help"_s}), 0) << errors.toStdString();
    EXPECT_TRUE(output.contains(u"--init-database"_s)) << output.toStdString();
    // Qt's own words of the usage, in French as well.
    EXPECT_TRUE(output.startsWith(u"Utilisation : "_s)) << output.toStdString();
    // The program never tried to open a display, or at least reported nothing about one.
    EXPECT_FALSE(errors.contains(u"display"_s, Qt::CaseInsensitive)) << errors.toStdString();

    EXPECT_EQ(runToEnd({u"--version"_s}), 0) << errors.toStdString();
    EXPECT_EQ(output, u"ORVO " ORVO_VERSION "\n"_s);
}

TEST_F(ProgramWithoutDisplay, InitDatabaseCreatesTheDatabaseOfTheSettingsFile)
{
    const QString folder = home.filePath(u"ecole"_s);
    const QString path = folder + u"/ORVO.sqlite"_s;
    writeUserSettings(path);

    EXPECT_EQ(runToEnd({u"--init-database"_s, u"--password-stdin"_s}, "motdepasse\n"), 0)
        << errors.toStdString();
    // Errors again names the database's path and the administrator code.
    EXPECT_TRUE(errors.contains(path)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"VEDEDURAV"_s)) << errors.toStdString();
    // Exactly one file remains in the folder: the database, with no journal or draft beside it.
    EXPECT_EQ(filesIn(folder), QStringList{u"ORVO.sqlite"_s});
    {
        MemorySettings settings;
        // A separate in-process connection to the created file checks that its only listed user
        // code is the administrator's.
        TDataModule1 dm(settings);
        ConnectionTarget target;
        target.sqlitePath = path;
        dm.Connect(target);
        QSqlQuery query(dm.Database());
        ASSERT_TRUE(query.exec(u"SELECT CODE_UTILISATEUR FROM UTILISATEUR"_s) && query.next());
        EXPECT_EQ(query.value(0).toString(), DatabaseCreator::AdministratorCode());
    }

    // A second creation is refused with a message and changes nothing.
    const QByteArray before = [&] {
        // The database's bytes before the second run; an empty array if the file cannot be read.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Exit code 1 and a message saying the database already holds tables.
    EXPECT_EQ(runToEnd({u"--init-database"_s, u"--password-stdin"_s}, "autre\n"), 1);
    EXPECT_TRUE(errors.contains(u"contient déjà des tables"_s)) << errors.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ProgramWithoutDisplay, AFailedCreationLeavesNoFile)
{
    const QString folder = home.filePath(u"ecole"_s);
    writeUserSettings(folder + u"/ORVO.sqlite"_s);
    // This creation ends with exit code 1 and its failure message.
    EXPECT_EQ(runToEnd({u"--init-database"_s, u"--language"_s, u"NL"_s, u"--password-stdin"_s}, "x\n"), 1);
    EXPECT_TRUE(errors.contains(u"n'a pas été créée"_s)) << errors.toStdString();
    // The folder is empty. filesIn also returns an empty list for a folder that was never made, so
    // this holds in both cases.
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(u' ').toStdString();
}

// Under a file-size limit (ulimit -f) the program is not killed: the write
// fails, and the program says so. The signal's default action is put back
// in the child, so that only the program's own start can set it aside.
TEST_F(ProgramWithoutDisplay, UnderAFileSizeLimitTheCreationFailsWithItsMessage)
{
    const QString folder = home.filePath(u"ecole"_s);
    writeUserSettings(folder + u"/ORVO.sqlite"_s);
    // Runs in the child before the program starts. SIGXFSZ is set back to its default, which ends
    // the process, and the soft file-size limit drops to 16384 bytes while the hard limit read
    // from getrlimit is kept.
    process.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16384;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    // An exit code of 1 rather than -1 shows that the program was not killed by the signal and
    // handled the failed write itself.
    EXPECT_EQ(runToEnd({u"--init-database"_s, u"--password-stdin"_s}, "motdepasse\n"), 1)
        << "exit status " << process.exitStatus() << ", " << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"n'a pas été créée"_s)) << errors.toStdString();
    // The failed creation leaves no file in the folder.
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(u' ').toStdString();
}

TEST_F(ProgramWithoutDisplay, ACreationStoppedHalfWayLeavesNoDatabaseWhereTheSettingsPoint)
{
    const QString folder = home.filePath(u"ecole"_s);
    const QString path = folder + u"/ORVO.sqlite"_s;
    writeUserSettings(path);
    process.setArguments({u"--init-database"_s, u"--password-stdin"_s});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    process.write("motdepasse\n");
    // The password is fully sent before the channel closes.
    ASSERT_TRUE(process.waitForBytesWritten());
    process.closeWriteChannel();
    // Stopped as soon as a file of the creation shows in the folder. The
    // name reserved for the draft shows for a moment before SQLite creates
    // the draft under it: what the loop saw counts, not a second look.
    QElapsedTimer waited;
    waited.start();
    QStringList seen;
    // Polls every millisecond for up to 120 seconds, keeping in seen the first non-empty listing.
    // A draft name that vanishes right away still counts.
    while (process.state() == QProcess::Running && (seen = filesIn(folder)).isEmpty()
        && waited.elapsed() < 120000)
        process.waitForFinished(1);
    // Passes if a file was seen during the loop or lies in the folder now, so a run that finished
    // before the first look is still accepted.
    ASSERT_FALSE(seen.isEmpty() && filesIn(folder).isEmpty());
    process.kill();
    process.waitForFinished();
    // The kill came too late only if the program had already ended normally with 0. Otherwise, say
    // a kill mid-creation giving a crash exit, nothing may exist at the configured path.
    const bool finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_EQ(QFile::exists(path), finished) << filesIn(folder).join(u' ').toStdString();
}

}  // namespace

}  // namespace CommandLineTestFile
