#include "settings/AccessReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace {
QString& programOverride()
{
    static QString program;
    return program;
}

QString unescaped(QByteArrayView field)
{
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            c = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
        text.append(c);
    }
    return QString::fromUtf8(text);
}

QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// The lines of the child's output, taken in as they arrive.
class TDumpParser {
public:
    explicit TDumpParser(QList<TAccessTable>& tables)
        : FTables(tables)
    {
    }

    // False once the output is malformed.
    bool Line(QByteArrayView line)
    {
        const QList<QByteArrayView> fields = fieldsOf(line);
        const QByteArrayView kind = fields.first();
        if (kind == "R" && FOpen) {
            QStringList row;
            row.reserve(fields.size() - 1);
            for (qsizetype i = 1; i < fields.size(); ++i)
                row.append(unescaped(fields[i]));
            if (row.size() != FTables.last().Columns.size())
                return false;
            FTables.last().Rows.append(row);
            return true;
        }
        if (kind == "T" && !FOpen && fields.size() == 3) {
            FTables.append({unescaped(fields[1]), {}, {}});
            FOpen = true;
            return true;
        }
        if (kind == "C" && FOpen) {
            for (qsizetype i = 1; i < fields.size(); ++i)
                FTables.last().Columns.append(unescaped(fields[i]));
            return true;
        }
        if (kind == "E" && FOpen) {
            FOpen = false;
            return true;
        }
        if (kind == "X") {
            FRefusal = fields.size() > 1 ? unescaped(fields[1]) : QString();
            return true;
        }
        if (kind == "OK" && !FOpen) {
            FComplete = true;
            return true;
        }
        return false;
    }

    bool Complete() const { return FComplete; }
    const QString& Refusal() const { return FRefusal; }

private:
    QList<TAccessTable>& FTables;
    bool FOpen = false;
    bool FComplete = false;
    QString FRefusal;
};
}  // namespace

void TAccessReader::SetProgram(const QString& program)
{
    programOverride() = program;
}

QString TAccessReader::Program()
{
    return programOverride().isEmpty() ? QCoreApplication::applicationFilePath() : programOverride();
}

bool TAccessReader::Read(
    const QString& file, const QStringList& tables, QList<TAccessTable>& result, QString& error)
{
    const QString name = QFileInfo(file).fileName();
    const QString failed = QStringLiteral("La lecture du fichier « %1 » a échoué : %2").arg(name);
    QProcess child;
    child.setProgram(Program());
    child.setArguments(QStringList{QStringLiteral("--read-access"), file} + tables);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted()) {
        error = failed.arg(QStringLiteral("le programme de lecture n'a pas pu démarrer."));
        return false;
    }
    QList<TAccessTable> read;
    TDumpParser parser(read);
    QByteArray pending;
    qint64 received = 0;
    bool malformed = false;
    const QDeadlineTimer deadline(FTimeLimit);
    auto takeOutput = [&] {
        const QByteArray chunk = child.readAllStandardOutput();
        received += chunk.size();
        pending.append(chunk);
        qsizetype start = 0;
        for (qsizetype end = pending.indexOf('\n'); end >= 0 && !malformed;
             end = pending.indexOf('\n', start)) {
            malformed = !parser.Line(QByteArrayView(pending).sliced(start, end - start));
            start = end + 1;
        }
        pending.remove(0, start);
    };
    while (child.state() != QProcess::NotRunning) {
        if (deadline.hasExpired() || received > FOutputLimit || malformed)
            break;
        child.waitForReadyRead(int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(200))));
        takeOutput();
    }
    const bool timedOut = child.state() != QProcess::NotRunning && deadline.hasExpired();
    const bool flooded = received > FOutputLimit;
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
    } else {
        takeOutput();
    }
    const QByteArray warnings = child.readAllStandardError().trimmed();
    if (timedOut) {
        error = failed.arg(QStringLiteral("la lecture a dépassé le temps permis."));
        return false;
    }
    if (flooded) {
        error = failed.arg(QStringLiteral("le fichier donne plus de données que la lecture n'en admet."));
        return false;
    }
    if (!parser.Refusal().isEmpty()) {
        error = parser.Refusal();
        return false;
    }
    if (child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0 || malformed || !pending.isEmpty()
        || !parser.Complete()) {
        error
            = failed.arg(QStringLiteral("le fichier est endommagé ou n'est pas une base de données Access."));
        return false;
    }
    // libmdb reports some damage as a warning and goes on with what it
    // could read: a table read in part is no table.
    if (!warnings.isEmpty()) {
        error = failed.arg(QStringLiteral("le fichier est endommagé."));
        return false;
    }
    result = read;
    return true;
}
