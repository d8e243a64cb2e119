// The desktop opener reads xdg-open's verdict: a stand-in xdg-open answers
// as the real one does on a workstation with or without a program for the
// file.
#include "widgets/FileOpener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace FileOpenerTestFile {

using namespace Qt::StringLiterals;

namespace {

struct OpenerCase {
    const char* name;
    const char* script;  // the stand-in's body; $1 is the file
    bool taken;
};

TEST(DesktopFileOpener, TheOpenersExitStatusSaysWhetherAProgramTookTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"Rapport.xlsx"_s);
    const QString record = folder.filePath(u"record.txt"_s);
    const OpenerCase cases[] = {
        // A program started in the background: xdg-open ends at once.
        {"ProgramStarted", "exit 0", true},
        // No program for the type: "no method available for opening".
        {"NoProgram", "exit 3", false},
        // The file could not be opened by the program found.
        {"ActionFailed", "exit 4", false},
        // Without a desktop, xdg-open runs the program in the foreground.
        {"ProgramInTheForeground", "sleep 3; exit 0", true},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = folder.filePath(QString::fromLatin1(c.name));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" > '" + record.toUtf8() + "'\n" + QByteArray(c.script) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(record);

        TDesktopFileOpener opener(program, 1000);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(opener.Open(file), c.taken);
        // The verdict is not waited for beyond its time.
        EXPECT_LT(timer.elapsed(), 2500);
        QFile written(record);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), file.toUtf8() + "\n");
    }
    // The opener left running goes when it ends.
    QTest::qWait(3000);
}

TEST(DesktopFileOpener, NoOpenerInstalledTakesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TDesktopFileOpener opener(folder.filePath(u"xdg-open"_s), 1000);
    EXPECT_FALSE(opener.Open(folder.filePath(u"Rapport.xlsx"_s)));
}

}  // namespace

}  // namespace FileOpenerTestFile
