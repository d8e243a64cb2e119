/*
 * Reads the program's arguments with QCommandLineParser before any application object exists, and
 * decides from them whether the program opens its windows. The constructor declares the options,
 * parses once, and records m_parsed and m_opensWindows. accessFile and accessTables read the
 * hidden import option from that result. run handles a windowless request under a
 * QCoreApplication. checkArgumentsOf checks again, through QApplication, what a windowed start was
 * given.
 */
#include "shell/CommandLine.h"

#include "shell/InitDatabaseCommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
// The exit code of a command line that cannot be understood.
constexpr int UsageError = 2;
}  // namespace

// These values are static on QCoreApplication, so they can be set before the application object is
// created.
void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tervolan"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVO2"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVO_VERSION));
}

CommandLine::CommandLine(const QStringList& arguments)
    : m_help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("Affiche cette aide."))
    , m_version(
          {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Affiche la version d'ORVO."))
    , m_initDatabase(QStringLiteral("init-database"),
          QStringLiteral("Crée une nouvelle base de données ORVO à l'emplacement que donnent les réglages."))
    , m_language(QStringLiteral("language"), QStringLiteral("Langue de l'école : F (par défaut) ou D."),
          QStringLiteral("F|D"), QStringLiteral("F"))
    , m_passwordStdin(QStringLiteral("password-stdin"),
          QStringLiteral("Lit le mot de passe de l'administrateur sur l'entrée standard."))
    , m_readAccess(QStringLiteral("read-access"), QString(), QStringLiteral("fichier"))
{
    // Started by the program itself for the Access import, never by a user.
    m_readAccess.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.setApplicationDescription(QStringLiteral("ORVO, administration d'une école secondaire"));
    m_parser.addOptions({m_help, m_version, m_initDatabase, m_language, m_passwordStdin, m_readAccess});
    // parse, unlike process, never exits: an unknown option or a missing value only leaves
    // m_parsed false, and run reports errorText later.
    m_parsed = m_parser.parse(arguments);
    // An option unknown here may be QApplication's own (-platform, -style):
    // only QApplication can tell, once it exists.
    const bool onlyUnknownOptions = !m_parsed && !m_parser.unknownOptionNames().isEmpty();
    // With "-platform offscreen", parsing fails on an unknown name, yet the windows still open so
    // that QApplication can take it. "--language" with no value fails with no unknown name, so the
    // windows stay closed and run prints the error.
    m_opensWindows = (m_parsed || onlyUnknownOptions) && !m_parser.isSet(m_help) && !m_parser.isSet(m_version)
        && !m_parser.isSet(m_initDatabase) && !m_parser.isSet(m_readAccess);
}

QString CommandLine::accessFile() const
{
    // Empty when parsing failed, even if the option was present.
    return m_parsed && m_parser.isSet(m_readAccess) ? m_parser.value(m_readAccess) : QString();
}

QStringList CommandLine::accessTables() const
{
    // For "--read-access f.mdb T1 T2", the tables are T1 and T2; without the option, any
    // positional arguments are ignored.
    return accessFile().isEmpty() ? QStringList() : m_parser.positionalArguments();
}

QStringList CommandLine::ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int CommandLine::run(
    TDataModule1& dataModule, QTextStream& input, QTextStream& output, QTextStream& errors) const
{
    if (!m_parsed) {
        errors << m_parser.errorText() << Qt::endl
               << QStringLiteral("« orvo --help » donne les options.") << Qt::endl;
        return UsageError;
    }
    if (m_parser.isSet(m_help)) {
        output << m_parser.helpText() << Qt::flush;
        return 0;
    }
    if (m_parser.isSet(m_version)) {
        output << QStringLiteral("ORVO " ORVO_VERSION) << Qt::endl;
        return 0;
    }
    // Past help and version, what is left is the database creation, which cannot run without a
    // password read from the input stream.
    if (!m_parser.isSet(m_passwordStdin)) {
        errors << QStringLiteral("Indiquez le mot de passe de l'administrateur avec --password-stdin.")
               << Qt::endl;
        return UsageError;
    }
    // When --language is absent, the value is the option's default, "F".
    return RunInitDatabase(dataModule, m_parser.value(m_language), input, errors);
}

void CommandLine::checkArgumentsOf(QCoreApplication& application)
{
    // process, unlike parse, ends the program on a wrong argument, and it reads the arguments from
    // the application object.
    m_parser.process(application);
}
