#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

class QCoreApplication;
class QTextStream;
class TDataModule1;

// Organisation, application name (the settings' names) and version.
void SetApplicationIdentity();

// The program's command line. It is read before any application object
// exists, so that what runs without windows (--help, --version,
// --init-database, a misspelt option among them) never loads a display
// platform: on a server reached over ssh there is none.
class CommandLine {
public:
    explicit CommandLine(const QStringList& arguments);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The arguments as QCoreApplication decodes them.
    static QStringList ArgumentsOf(int argc, char** argv);

    // Whether the program opens its windows: nothing was asked that runs
    // without them.
    bool opensWindows() const { return m_opensWindows; }

    // The hidden option of the Access import's reading process: the file,
    // then the tables to write out (AccessTableDump.h). Empty otherwise.
    QString accessFile() const;
    QStringList accessTables() const;

    // Does what was asked without windows, under a QCoreApplication; the
    // data module is used by --init-database. Answers the exit code.
    int run(TDataModule1& dataModule, QTextStream& input, QTextStream& output, QTextStream& errors) const;

    // Before the windows open: checks the arguments that QApplication left
    // (it takes its own, such as -platform); a wrong one ends the program
    // with Qt's message.
    void checkArgumentsOf(QCoreApplication& application);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_initDatabase;
    QCommandLineOption m_language;
    QCommandLineOption m_passwordStdin;
    QCommandLineOption m_readAccess;
    bool m_parsed = false;
    bool m_opensWindows = true;
};
