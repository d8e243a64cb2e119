#include "settings/AccessTableDump.h"

#include <mdbtools.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <clocale>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {
// The exit code of a refused file.
constexpr int Refused = 3;

// The bytes that need an escape, looked up at once: most values have none.
constexpr auto NeedsEscape = [] {
    std::array<bool, 256> escaped{};
    escaped[std::size_t('\\')] = escaped[std::size_t('\t')] = escaped[std::size_t('\n')]
        = escaped[std::size_t('\r')] = true;
    return escaped;
}();

// A field's bytes with their tabs, line ends and backslashes escaped,
// written at `to`, which has room for twice the length; answers where the
// text ends. The rows are most of the output.
char* putEscaped(char* to, const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!NeedsEscape[static_cast<unsigned char>(c)]) {
            *to++ = c;
            continue;
        }
        *to++ = '\\';
        *to++ = c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
    }
    return to;
}

QByteArray escaped(const char* text, int length)
{
    QByteArray field(2 * qsizetype(length), Qt::Uninitialized);
    field.truncate(putEscaped(field.data(), text, length) - field.constData());
    return field;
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

// What the definition says every row of a table holds.
struct RowShape {
    // Columns stored in the fixed part, each in every row.
    unsigned fixedColumns = 0;
    // Where the fixed part of a row ends, from the row's start.
    unsigned fixedEnd = 0;
};

RowShape ShapeOf(MdbTableDef* table, unsigned countSize)
{
    RowShape shape;
    shape.fixedEnd = countSize;
    for (unsigned c = 0; c < table->num_cols; ++c) {
        const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        if (!column->is_fixed)
            continue;
        ++shape.fixedColumns;
        // A yes/no value lives in the null mask, not in the fixed part.
        if (column->col_type != MDB_BOOL)
            shape.fixedEnd
                = std::max(shape.fixedEnd, countSize + unsigned(column->fixed_offset + column->col_size));
    }
    return shape;
}

unsigned get16(const unsigned char* page, unsigned offset)
{
    return unsigned(page[offset]) | unsigned(page[offset + 1]) << 8;
}

// Whether the row just fetched is laid out as a row of its table. libmdb
// takes a row's bounds from the page's offset table and cracks whatever
// bytes they enclose: a damaged offset gives values read from the wrong
// place (all NULL, or numbers no row holds) without a word. A row's own
// framing tells: its column count, its null mask at its end and, in Jet 4,
// its offsets of variable columns, which count from the row's start and run
// in order between the fixed part and the end-of-data offset right before
// them.
bool RowIsWhole(MdbTableDef* table, const RowShape& shape)
{
    MdbHandle* mdb = table->entry->mdb;
    const unsigned char* page = mdb->pg_buf;
    const unsigned pageSize = unsigned(mdb->fmt->pg_size);
    int found = 0;
    size_t length = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &found, &length) != 0)
        return false;
    constexpr unsigned OffsetMask = 0x1FFF;
    const unsigned start = unsigned(found) & OffsetMask;
    const unsigned size = unsigned(length);
    const unsigned rowCountAt = mdb->fmt->row_count_offset;
    if (start < rowCountAt + 2 + 2 * get16(page, rowCountAt) || start + size > pageSize)
        return false;
    const bool jet3 = IS_JET3(mdb);
    const unsigned countSize = jet3 ? 1 : 2;
    if (size < countSize)
        return false;
    const unsigned columns = jet3 ? page[start] : get16(page, start);
    const unsigned maskSize = (columns + 7) / 8;
    if (columns < shape.fixedColumns || columns == 0 || size < shape.fixedEnd + maskSize)
        return false;
    if (table->num_var_cols == 0)
        return true;
    const unsigned end = start + size;
    const unsigned countAt = end - maskSize - countSize;
    if (countAt < start + shape.fixedEnd)
        return false;
    const unsigned varColumns = jet3 ? page[countAt] : get16(page, countAt);
    if (varColumns > columns - shape.fixedColumns)
        return false;
    if (jet3)
        return countAt - start >= shape.fixedEnd + varColumns + 1;
    // Jet 4: the offsets of the variable columns, then the end of their
    // data, stored backwards before the count.
    if (countAt - start < shape.fixedEnd + 2 * (varColumns + 1))
        return false;
    const unsigned endOfDataAt = countAt - 2 * (varColumns + 1);
    unsigned previous = shape.fixedEnd;
    for (unsigned v = 0; v <= varColumns; ++v) {
        const unsigned offset = get16(page, countAt - 2 * (v + 1));
        if (offset < previous)
            return false;
        previous = offset;
    }
    return previous <= endOfDataAt - start;
}
}  // namespace

int DumpAccessTables(const QString& file, const QStringList& tables, std::FILE* out)
{
    capMemory();
    std::setlocale(LC_NUMERIC, "C");
    const QString name = QFileInfo(file).fileName();
    const QString unreadable
        = QStringLiteral("Le fichier « %1 » n'est pas une base de données Access lisible.").arg(name);
    const auto damaged = [&name](const QString& table) {
        return QStringLiteral("Le fichier « %1 » est endommagé (table « %2 »).").arg(name, table);
    };
    Handle handle;
    handle.mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!handle.mdb)
        return refuse(out, unreadable);
    // An Access file is whole pages; a file cut short inside its last page
    // would read that page's missing end as zeros, its rows as blank ones.
    if (QFileInfo(file).size() % handle.mdb->fmt->pg_size != 0)
        return refuse(out, unreadable);
    mdb_set_date_fmt(handle.mdb, "%d/%m/%Y");
    mdb_set_shortdate_fmt(handle.mdb, "%d/%m/%Y");
    if (!mdb_read_catalog(handle.mdb, MDB_TABLE))
        return refuse(out, unreadable);
    for (const QString& tableName : tables) {
        QByteArray utf8Name = tableName.toUtf8();
        Table table;
        table.table = mdb_read_table_by_name(handle.mdb, utf8Name.data(), MDB_TABLE);
        if (!table.table)
            return refuse(
                out, QStringLiteral("La table « %1 » est absente du fichier « %2 ».").arg(tableName, name));
        if (!mdb_read_columns(table.table))
            return refuse(out, damaged(tableName));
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
        std::vector<char> line;
        const RowShape shape = ShapeOf(table.table, IS_JET3(handle.mdb) ? 1 : 2);
        while (mdb_fetch_row(table.table)) {
            if (!RowIsWhole(table.table, shape))
                return refuse(out, damaged(tableName));
            std::size_t room = 2;
            for (unsigned c = 0; c < columns; ++c)
                room += 1 + 2 * std::size_t(qBound(0, lengths[c], int(MDB_BIND_SIZE)));
            if (line.size() < room)
                line.resize(room);
            char* end = line.data();
            *end++ = 'R';
            for (unsigned c = 0; c < columns; ++c) {
                *end++ = '\t';
                end = putEscaped(end, values.get() + c * Room, qBound(0, lengths[c], int(MDB_BIND_SIZE)));
            }
            *end++ = '\n';
            std::fwrite(line.data(), 1, std::size_t(end - line.data()), out);
            ++rows;
        }
        if (rows < table.table->num_rows)
            return refuse(out, damaged(tableName));
        std::fputs("E\n", out);
    }
    std::fputs("OK\n", out);
    std::fflush(out);
    return 0;
}
