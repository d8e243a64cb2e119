/*
 * Collects the SQL texts that each connection's database library reports while a counter lives,
 * behind the abstract Trace. SqliteTrace gets each text from SQLite's statement trace callback.
 * PostgresTrace parses libpq's protocol trace, which is written into an in-memory stream. traceOf
 * picks the kind from the Qt driver name and the raw handle; each constructor hooks a trace on and
 * each destructor unhooks it. The counter owns one Trace per connection, concatenates their texts
 * and clears them all together.
 */
#include "StatementCounter.h"

#include "core/DataModule.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <libpq-fe.h>
#include <sqlite3.h>

class StatementCounter::Trace {
public:
    virtual ~Trace() = default;
    virtual QStringList texts() const = 0;
    virtual void clear() = 0;
};

namespace {

class SqliteTrace final : public StatementCounter::Trace {
public:
    explicit SqliteTrace(sqlite3* handle)
        : m_handle(handle)
    {
        // SQLITE_TRACE_STMT calls back as a statement starts running and hands over its text as
        // the last argument. This object is the context, so it must outlive the registration,
        // which the destructor removes with a zero mask.
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &SqliteTrace::trace, this);
    }
    ~SqliteTrace() override { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }

    QStringList texts() const override { return m_texts; }
    void clear() override { m_texts.clear(); }

private:
    static int trace(unsigned, void* context, void*, void* text)
    {
        static_cast<SqliteTrace*>(context)->m_texts.append(QString::fromUtf8(static_cast<const char*>(text)));
        return 0;
    }

    sqlite3* m_handle;
    QStringList m_texts;
};

// libpq writes every protocol message to a memory stream; Qt's driver sends
// each statement as a simple query ("Query" messages), a prepared one as
// PREPARE once and EXECUTE at each run.
class PostgresTrace final : public StatementCounter::Trace {
public:
    explicit PostgresTrace(PGconn* connection)
        : m_connection(connection)
        , m_stream(open_memstream(&m_buffer, &m_size))
    {
        // open_memstream returns null on failure, and then there is no stream for libpq to write
        // to.
        if (!m_stream)
            throw std::runtime_error("no memory stream for the protocol trace");
        PQtrace(m_connection, m_stream);
        // Without timestamps each line starts with the direction letter, which queries relies on.
        PQsetTraceFlags(m_connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~PostgresTrace() override
    {
        // The trace is detached before the stream closes, so libpq never writes to a closed
        // stream; fclose settles the buffer, which is then freed.
        PQuntrace(m_connection);
        std::fclose(m_stream);
        std::free(m_buffer);
    }

    QStringList texts() const override
    {
        // The stream's buffer and size are brought up to date only on a flush, so texts and clear
        // flush first.
        std::fflush(m_stream);
        QHash<QString, QString> prepared;
        QStringList result;
        // Prepared statements are gathered from offset 0, not m_from, so an EXECUTE after clear
        // still finds a PREPARE sent before it. Example: "PREPARE p1 AS SELECT 1" maps p1 to
        // "SELECT 1"; the name lies between the 8 characters of "PREPARE " and " AS ".
        for (const QString& query : queries(0)) {
            if (query.startsWith(QLatin1String("PREPARE "), Qt::CaseInsensitive)) {
                const qsizetype as = query.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
                if (as > 0)
                    prepared.insert(query.mid(8, as - 8).trimmed(), query.mid(as + 4));
            }
        }
        for (const QString& query : queries(m_from)) {
            // Qt's driver looks a column's table name up in the catalogue the
            // first time a result of that table is described, then keeps it
            // for the connection: not a statement of the program's.
            if (query.startsWith(QLatin1String("PREPARE "), Qt::CaseInsensitive)
                || query.startsWith(QLatin1String("DEALLOCATE "), Qt::CaseInsensitive)
                || query.startsWith(QLatin1String("SELECT relname FROM pg_class WHERE pg_class.oid = ")))
                continue;
            if (query.startsWith(QLatin1String("EXECUTE "), Qt::CaseInsensitive)) {
                // For "EXECUTE p1 (5)" the name is the first word after "EXECUTE ", here p1, and
                // the statement counts as "SELECT 1"; an unknown name keeps the EXECUTE text
                // itself.
                const QString name = query.mid(8).section(QLatin1Char(' '), 0, 0).trimmed();
                result.append(prepared.value(name, query));
            } else {
                result.append(query);
            }
        }
        return result;
    }

    void clear() override
    {
        std::fflush(m_stream);
        // Later texts start at the current end of the trace. The earlier bytes stay in the buffer
        // for the PREPARE lookup.
        m_from = m_size;
    }

private:
    // The texts of the "Query" messages the client sent from that offset.
    // A message reads "F<tab>length<tab>Query<tab> \"text\"", the length
    // counting itself (4 bytes) and the text's closing zero.
    QStringList queries(std::size_t from) const
    {
        static const QByteArray marker("\tQuery\t \"");
        QStringList found;
        const QByteArray trace = QByteArray::fromRawData(m_buffer, static_cast<qsizetype>(m_size));
        qsizetype line = static_cast<qsizetype>(from);
        while (line < trace.size()) {
            qsizetype next = trace.indexOf('\n', line);
            if (next < 0)
                next = trace.size();
            // Only client lines, an F and then a tab, are examined; the number that follows is the
            // message length.
            if (trace.at(line) == 'F' && line + 1 < trace.size() && trace.at(line + 1) == '\t') {
                const qsizetype tab = trace.indexOf('\t', line + 2);
                bool ok = false;
                const int length = tab > 0 ? trace.mid(line + 2, tab - line - 2).toInt(&ok) : 0;
                if (ok && trace.mid(tab, marker.size()) == marker) {
                    const qsizetype start = tab + marker.size();
                    // The text is the length less 4 for the length field and 1 for the closing
                    // zero: "SELECT 1" (8 bytes) has length 13, and 13 - 5 = 8 bytes are read.
                    const qsizetype size = length - 5;
                    found.append(QString::fromUtf8(trace.mid(start, size)));
                    // The text may hold line breaks, so the next line is searched from the text's
                    // end, not from the line's start.
                    next = trace.indexOf('\n', start + size);
                    if (next < 0)
                        next = trace.size();
                }
            }
            line = next + 1;
        }
        return found;
    }

    PGconn* m_connection;
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_stream;
    std::size_t m_from = 0;
};

std::unique_ptr<StatementCounter::Trace> traceOf(const QSqlDatabase& db)
{
    // The driver's handle is a QVariant holding the native pointer; data() points at that stored
    // pointer, which is read as the library's own type.
    const QVariant handle = db.driver()->handle();
    if (db.driverName() == QLatin1String("QSQLITE"))
        return std::make_unique<SqliteTrace>(*static_cast<sqlite3* const*>(handle.data()));
    if (db.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<PostgresTrace>(*static_cast<PGconn* const*>(handle.data()));
    throw std::invalid_argument("statements are counted on SQLite and PostgreSQL connections only");
}

}  // namespace

StatementCounter::StatementCounter(QSqlDatabase db)
{
    // If traceOf throws partway through, the traces already built for earlier connections are
    // destroyed with the vector, which unhooks them.
    m_traces.push_back(traceOf(db));
}

StatementCounter::StatementCounter(const QList<QSqlDatabase>& connections)
{
    for (const QSqlDatabase& db : connections)
        m_traces.push_back(traceOf(db));
}

StatementCounter::~StatementCounter() = default;

// On SQLite the list holds the shared connection alone. On PostgreSQL the keys' connection is
// named after the shared one plus "-counters". If it is unknown or closed, one key of counter is
// taken so that the data module opens it, and a negative key throws. database(name, false) fetches
// it without opening it.
QList<QSqlDatabase> StatementCounter::ConnectionsOf(TDataModule1& dataModule, const QString& counter)
{
    QList<QSqlDatabase> connections{dataModule.Database()};
    if (dataModule.Backend() != DatabaseBackend::PostgreSQL)
        return connections;
    // The data module names its keys' connection after its shared one.
    const QString name = dataModule.Database().connectionName() + QStringLiteral("-counters");
    if (!QSqlDatabase::contains(name) || !QSqlDatabase::database(name, false).isOpen()) {
        if (dataModule.NextId(counter) < 0)
            throw std::runtime_error("no key for the statement counter");
    }
    connections.append(QSqlDatabase::database(name, false));
    return connections;
}

QStringList StatementCounter::texts() const
{
    QStringList all;
    // Texts are grouped by connection, not in the order the statements ran across connections.
    for (const auto& trace : m_traces)
        all.append(trace->texts());
    return all;
}

void StatementCounter::clear()
{
    for (const auto& trace : m_traces)
        trace->clear();
}
