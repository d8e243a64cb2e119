/*
 * Reads Access tables by running a child process and parsing the line protocol on its standard
 * output. A T line opens a table, a C line names its columns, R lines carry rows, E closes the
 * table, X carries a refusal message and OK ends the output. Read feeds each whole line to
 * TDumpParser, which fills the table list, while a loop polls the child against a time limit and
 * an output limit. Once OK has arrived with no partial line left, the tables go to the take
 * callback while the child is still exiting. The child's exit, its standard error and the parser's
 * state then decide whether that result stands.
 */
#include "settings/AccessReader.h"

#include "core/RepeatedTexts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstring>
#include <vector>

namespace {
// A function-local static lets SetProgram and Program share one value; empty means the running
// program itself.
QString& programOverride()
{
    static QString program;
    return program;
}

// A backslash followed by t, n or r gives a tab, line feed or carriage return, and any other byte
// after a backslash stands for itself. For example, the bytes a, backslash, t, b give a, tab, b. A
// lone backslash at the end is kept as it is.
QString unescaped(QByteArrayView field)
{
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

// Calls `take` with each tab-separated field of `fields`, in order.
template <typename Take> void forEachField(QByteArrayView fields, Take take)
{
    // A view with n tabs always gives n + 1 fields, empty ones included, so a trailing tab yields
    // an empty last field.
    const char* field = fields.data();
    const char* const end = field + fields.size();
    for (;;) {
        const auto* tab = static_cast<const char*>(std::memchr(field, '\t', std::size_t(end - field)));
        take(QByteArrayView(field, (tab ? tab : end) - field));
        if (!tab)
            return;
        field = tab + 1;
    }
}

// The lines of the child's output, taken in as they arrive.
class TDumpParser {
public:
    // The parser holds a reference to the caller's list, which must outlive it.
    explicit TDumpParser(QList<TAccessTable>& tables)
        : FTables(tables)
    {
    }

    // False once the output is malformed.
    bool Line(QByteArrayView line)
    {
        // Any line after OK is malformed.
        if (FComplete)
            return false;
        const qsizetype tab = line.indexOf('\t');
        const QByteArrayView kind = tab < 0 ? line : line.first(tab);
        // Each field's position picks its column's sharing counts. A row whose field count differs
        // from the table's column count is malformed, and an R line without a tab has zero fields.
        if (kind == "R" && FOpen) {
            TAccessTable& table = FTables.last();
            QStringList row;
            row.reserve(table.Columns.size());
            if (tab >= 0) {
                forEachField(line.sliced(tab + 1), [&](QByteArrayView field) {
                    row.append(text(
                        field, row.size() < qsizetype(FColumns.size()) ? &FColumns[row.size()] : nullptr));
                });
            }
            if (row.size() != table.Columns.size())
                return false;
            table.Rows.append(std::move(row));
            return true;
        }
        QList<QByteArrayView> fields;
        if (tab >= 0)
            forEachField(line.sliced(tab + 1), [&](QByteArrayView field) { fields.append(field); });
        // The T line must have exactly two fields, the name and a row count, and the count is not
        // kept. A table cannot open while another is open.
        if (kind == "T" && !FOpen && fields.size() == 2) {
            FTables.append({text(fields[0]), {}, {}});
            FOpen = true;
            return true;
        }
        if (kind == "C" && FOpen) {
            for (QByteArrayView field : fields)
                FTables.last().Columns.append(text(field));
            // The per-column counts restart for each table, one entry per column.
            FColumns.assign(std::size_t(FTables.last().Columns.size()), {});
            return true;
        }
        if (kind == "E" && FOpen) {
            FOpen = false;
            return true;
        }
        // A refusal is recorded in any state and does not stop parsing; Read reports it ahead of
        // most other failures.
        if (kind == "X") {
            FRefusal = fields.isEmpty() ? QString() : text(fields[0]);
            return true;
        }
        // OK is only accepted between tables.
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
    // These shared texts serve every table of one read.
    TRepeatedTexts FTexts;
    // How often each column of the open table found its value made before.
    struct TColumnTexts {
        int Tried = 0;
        int Found = 0;
    };
    std::vector<TColumnTexts> FColumns;

    // A field's text: escapes undone; short values that recur (codes,
    // places, dates) made once. A row's column whose values seldom come
    // again (keys, names) soon leaves the shared texts alone, as sharing
    // costs more than it saves there.
    QString text(QByteArrayView field, TColumnTexts* column = nullptr)
    {
        // Escaped fields bypass both sharing and the column counts.
        if (std::memchr(field.data(), '\\', std::size_t(field.size())))
            return unescaped(field);
        // After 32 tries, a column stops sharing when under half its values were found already.
        // For example, 15 found in 32 tries gives 30 < 32, so its later values are made fresh.
        if (column && column->Tried >= 32 && column->Found * 2 < column->Tried)
            return QString::fromUtf8(field);
        bool found = false;
        QString made = FTexts.Text(field.data(), int(field.size()), &found);
        if (column) {
            ++column->Tried;
            column->Found += int(found);
        }
        return made;
    }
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
    QList<TAccessTable> read;
    // The wrapper's take only moves the tables out, so `result` is left untouched when the read
    // fails.
    const bool done = Read(
        file, tables,
        [&read](QList<TAccessTable>& written, QString&) {
            read = std::move(written);
            return true;
        },
        error);
    if (done)
        result = std::move(read);
    return done;
}

bool TAccessReader::Read(const QString& file, const QStringList& tables, const TTake& take, QString& error)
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
    // The deadline starts after the child has started, so start-up time is not counted.
    const QDeadlineTimer deadline(FTimeLimit);
    // Each whole line goes to the parser without its line feed, and the unfinished tail stays in
    // `pending`. Parsing stops at the first malformed line, leaving it in `pending` too.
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
    // Once the output is whole, the tables go to `take` at once.
    bool taken = false;
    bool takeDone = false;
    QString takeError;
    auto takeTables = [&] {
        if (taken || malformed || !pending.isEmpty() || !parser.Complete())
            return;
        taken = true;
        takeDone = take(read, takeError);
    };
    while (child.state() != QProcess::NotRunning) {
        if (deadline.hasExpired() || received > FOutputLimit || malformed)
            break;
        // Each wait lasts between 1 and 200 ms, so the limits are rechecked often. For example,
        // 5000 ms remaining waits 200, and an expired deadline waits 1.
        child.waitForReadyRead(int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(200))));
        takeOutput();
        takeTables();
    }
    // These states are taken before the kill, since a killed child no longer counts as running.
    const bool timedOut = child.state() != QProcess::NotRunning && deadline.hasExpired();
    const bool flooded = received > FOutputLimit;
    // A running child was stopped by a limit or by bad output; a child that has ended may still
    // have unread output.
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
    // The child's refusal message replaces the generic one, since it is already written for the
    // user.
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
    // This covers an OK that arrived only in the last read after exit. If the tables were already
    // taken, takeTables does nothing.
    takeTables();
    if (!takeDone)
        error = takeError;
    return takeDone;
}
