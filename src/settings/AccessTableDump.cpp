#include "settings/AccessTableDump.h"

#include <mdbtools.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
// The exit code of a refused file.
constexpr int Refused = 3;

QByteArray escaped(const char* text, int length)
{
    QByteArray field;
    field.reserve(length);
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            field.append("\\\\");
            break;
        case '\t':
            field.append("\\t");
            break;
        case '\n':
            field.append("\\n");
            break;
        case '\r':
            field.append("\\r");
            break;
        default:
            field.append(c);
        }
    }
    return field;
}

// The same, added to a row's line: the rows are most of the output.
void appendEscaped(std::string& line, const char* text, int length)
{
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        const char* escape = c == '\\' ? "\\\\"
            : c == '\t'                ? "\\t"
            : c == '\n'                ? "\\n"
            : c == '\r'                ? "\\r"
                                       : nullptr;
        if (!escape)
            continue;
        line.append(text + start, std::size_t(i - start));
        line.append(escape);
        start = i + 1;
    }
    line.append(text + start, std::size_t(length - start));
}

QByteArray escaped(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return escaped(utf8.constData(), int(utf8.size()));
}

int refuse(std::FILE* out, const QString& message)
{
    std::fprintf(out, "X\t%s\n", escaped(message).constData());
    std::fflush(out);
    return Refused;
}

void capMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than it uses.
    const rlimit limit{rlim_t(AccessReaderMemoryLimit), rlim_t(AccessReaderMemoryLimit)};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

struct Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

struct Table {
    MdbTableDef* table = nullptr;
    ~Table()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};
}  // namespace

int DumpAccessTables(const QString& file, const QStringList& tables, std::FILE* out)
{
    capMemory();
    std::setlocale(LC_NUMERIC, "C");
    const QString name = QFileInfo(file).fileName();
    Handle handle;
    handle.mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!handle.mdb)
        return refuse(
            out, QStringLiteral("Le fichier « %1 » n'est pas une base de données Access lisible.").arg(name));
    mdb_set_date_fmt(handle.mdb, "%d/%m/%Y");
    mdb_set_shortdate_fmt(handle.mdb, "%d/%m/%Y");
    if (!mdb_read_catalog(handle.mdb, MDB_TABLE))
        return refuse(
            out, QStringLiteral("Le fichier « %1 » n'est pas une base de données Access lisible.").arg(name));
    for (const QString& tableName : tables) {
        QByteArray utf8Name = tableName.toUtf8();
        Table table;
        table.table = mdb_read_table_by_name(handle.mdb, utf8Name.data(), MDB_TABLE);
        if (!table.table)
            return refuse(
                out, QStringLiteral("La table « %1 » est absente du fichier « %2 ».").arg(tableName, name));
        if (!mdb_read_columns(table.table))
            return refuse(
                out, QStringLiteral("Le fichier « %1 » est endommagé (table « %2 »).").arg(name, tableName));
        mdb_rewind_table(table.table);
        const unsigned columns = table.table->num_cols;
        std::fprintf(out, "T\t%s\t%u\nC", escaped(tableName).constData(), table.table->num_rows);
        // One room per column for its value, left uninitialised: libmdb
        // writes each value with its end, and the memory of a room no long
        // value reaches is never touched.
        constexpr std::size_t Room = MDB_BIND_SIZE + 1;
        const std::unique_ptr<char[]> values(new char[std::size_t(columns) * Room]);
        std::vector<int> lengths(columns);
        for (unsigned c = 0; c < columns; ++c) {
            const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table.table->columns, c));
            std::fprintf(out, "\t%s", escaped(column->name, int(qstrlen(column->name))).constData());
            mdb_bind_column(table.table, int(c) + 1, values.get() + c * Room, &lengths[c]);
        }
        std::fputc('\n', out);
        unsigned rows = 0;
        // Each row's line is made here and written at once: the stream
        // locks itself at every call.
        std::string line;
        while (mdb_fetch_row(table.table)) {
            line.assign(1, 'R');
            for (unsigned c = 0; c < columns; ++c) {
                const int length = qBound(0, lengths[c], int(MDB_BIND_SIZE));
                line.push_back('\t');
                appendEscaped(line, values.get() + c * Room, length);
            }
            line.push_back('\n');
            std::fwrite(line.data(), 1, line.size(), out);
            ++rows;
        }
        if (rows < table.table->num_rows)
            return refuse(
                out, QStringLiteral("Le fichier « %1 » est endommagé (table « %2 »).").arg(name, tableName));
        std::fputs("E\n", out);
    }
    std::fputs("OK\n", out);
    std::fflush(out);
    return 0;
}
