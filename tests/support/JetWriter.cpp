/*
 * Builds in memory an Access database file from tables given in code. The file holds a header
 * page, one page of usage maps, the MSysObjects catalogue's definition and its single data page,
 * and then each table's definition page followed by its data pages. packRow turns values into
 * records, dataPages stacks records into pages, and definitionPage describes the columns.
 * WriteDatabase numbers every page first, so the catalogue rows and the usage maps can name pages
 * before the bytes are joined. All integers are little-endian.
 */
#include "JetWriter.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace jet {
namespace {

constexpr int DataPageHeader = 14;  // type, flag, free space, tdef page, unknown, row count
// Each column entry on a definition page takes 25 bytes, and the entries start at byte 63.
constexpr int ColumnEntrySize = 25;
constexpr int ColumnsStart = 63;
// The catalogue's parent of every table ("Tables").
constexpr int TablesParent = 0x0F000001;

void put16(QByteArray& buffer, int offset, int value)
{
    buffer[offset] = char(value & 0xFF);
    buffer[offset + 1] = char((value >> 8) & 0xFF);
}

void put32(QByteArray& buffer, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void append16(QByteArray& buffer, int value)
{
    buffer.append(char(value & 0xFF));
    buffer.append(char((value >> 8) & 0xFF));
}

QByteArray ucs2(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        append16(bytes, c.unicode());
    return bytes;
}

// Compressed when every character fits in one byte and none is zero.
QByteArray encodeText(const QString& text)
{
    // Empty text is never compressed, and its UCS-2 form is empty. Compressed text is the two-byte
    // marker followed by one byte per character.
    bool compressible = !text.isEmpty();
    for (const QChar c : text)
        compressible = compressible && c.unicode() > 0 && c.unicode() < 256;
    if (!compressible)
        return ucs2(text);
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text)
        bytes.append(char(c.unicode()));
    return bytes;
}

bool isFixed(Type type)
{
    return type == Type::Long || type == Type::Date;
}

int fixedLength(Type type)
{
    return type == Type::Long ? 4 : 8;
}

std::uint8_t typeCode(Type type)
{
    switch (type) {
    case Type::Long:
        return 0x04;
    case Type::Date:
        return 0x08;
    case Type::Text:
        return 0x0A;
    case Type::Ole:
        return 0x0B;
    case Type::Memo:
        return 0x0C;
    }
    return 0x0A;
}

// Days since 1899-12-30 plus the time as a fraction of a day. Before that epoch the fraction is
// subtracted: 1899-12-29 at 12:00 gives days -1 and fraction 0.5, so -1.5.
double oleDate(const QVariant& value)
{
    const QDateTime moment
        = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
    const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

// Record layout: the column count, then the fixed columns' bytes in column order, then the
// variable data. After that come the end offset, the variable start offsets in reverse order, the
// variable count, and the null mask. All offsets are from the row's start. Example: with Long 5
// and Text "ab" the fixed part is bytes 2–5, the text starts at 6 and the end offset is 10.
QByteArray packRow(const Table& table, const QVariantList& values)
{
    const int columns = int(table.columns.size());
    QByteArray row;
    append16(row, columns);
    QByteArray nullMask((columns + 7) / 8, '\0');
    for (int i = 0; i < columns; ++i) {
        const Type type = table.columns[i].type;
        if (!isFixed(type))
            continue;
        // Values missing past the end of the list count as NULL.
        const QVariant value = i < values.size() ? values[i] : QVariant();
        // A NULL fixed column still takes its full width as zeros, and its mask bit stays clear.
        QByteArray bytes(fixedLength(type), '\0');
        if (!value.isNull()) {
            // A mask bit is set for each value that is present, not for each NULL.
            nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
            if (type == Type::Long) {
                put32(bytes, 0, std::uint32_t(value.toInt()));
            } else {
                const double date = oleDate(value);
                std::uint64_t bits = 0;
                std::memcpy(&bits, &date, sizeof bits);
                for (int b = 0; b < 8; ++b)
                    bytes[b] = char((bits >> (8 * b)) & 0xFF);
            }
        }
        row.append(bytes);
    }
    QList<int> varOffsets;
    for (int i = 0; i < columns; ++i) {
        const Type type = table.columns[i].type;
        if (isFixed(type))
            continue;
        // Every variable column records a start offset, even a NULL one, so a NULL column's offset
        // equals the next column's offset.
        varOffsets.append(int(row.size()));
        const QVariant value = i < values.size() ? values[i] : QVariant();
        if (value.isNull())
            continue;
        nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
        if (type == Type::Text) {
            row.append(encodeText(value.toString()));
        } else if (type == Type::Memo) {
            // Memo text is always UCS-2, with no compression, after a 12-byte header whose first
            // three bytes hold the text length.
            const QByteArray text = ucs2(value.toString());
            QByteArray header(12, '\0');
            header[0] = char(text.size() & 0xFF);
            header[1] = char((text.size() >> 8) & 0xFF);
            header[2] = char((text.size() >> 16) & 0xFF);
            header[3] = char(0x80);  // stored inline
            row.append(header);
            row.append(text);
        } else {
            // OLE columns store the value's raw bytes.
            row.append(value.toByteArray());
        }
    }
    append16(row, int(row.size()));  // end of the variable data
    for (int i = int(varOffsets.size()) - 1; i >= 0; --i)
        append16(row, varOffsets[i]);
    append16(row, int(varOffsets.size()));
    row.append(nullMask);
    return row;
}

// Data pages of rows packed from the page's end.
QList<QByteArray> dataPages(const QList<QByteArray>& rows, int definitionPage)
{
    QList<QByteArray> pages;
    QByteArray page;
    int count = 0;
    int top = PageSize;
    // The row offset table grows up from the 14-byte header while rows grow down from the page's
    // end. A new page starts when the next row and its 2-byte slot would not fit between them.
    auto start = [&] {
        page = QByteArray(PageSize, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        put32(page, 4, std::uint32_t(definitionPage));
        put32(page, 8, 0);
        count = 0;
        top = PageSize;
    };
    auto finish = [&] {
        put16(page, 12, count);
        // Free space is the gap between the slot table and the lowest row.
        put16(page, 2, top - (DataPageHeader + 2 * count));
        pages.append(page);
    };
    // A table with no rows still gets one empty data page.
    start();
    for (const QByteArray& row : rows) {
        // A row that could not fit even on an empty page throws instead of looping.
        if (row.size() + 2 > PageSize - DataPageHeader)
            throw std::length_error("row longer than a page");
        if (top - row.size() < DataPageHeader + 2 * (count + 1)) {
            finish();
            start();
        }
        top -= int(row.size());
        std::memcpy(page.data() + top, row.constData(), row.size());
        put16(page, DataPageHeader + 2 * count, top);
        ++count;
    }
    finish();
    return pages;
}

QByteArray definitionPage(const Table& table, int rowCount, std::uint32_t usedMap, std::uint32_t freeMap)
{
    QByteArray page(PageSize, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 4, 0);  // no next definition page
    put32(page, 16, std::uint32_t(rowCount));
    page[40] = 0x4E;  // user table
    int varCount = 0;
    for (const Column& column : table.columns)
        varCount += isFixed(column.type) ? 0 : 1;
    const int columns = int(table.columns.size());
    put16(page, 41, columns);
    put16(page, 43, varCount);
    put16(page, 45, columns);
    put32(page, 47, 0);
    put32(page, 51, 0);
    put32(page, 55, usedMap);
    put32(page, 59, freeMap);
    int offset = ColumnsStart;
    // Fixed columns get running offsets within the fixed part of a record, and variable columns
    // get running indexes. For Long, Text, Date the offsets are 0 and 4, and Text has index 0.
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < columns; ++i) {
        const Type type = table.columns[i].type;
        page[offset] = char(typeCode(type));
        put16(page, offset + 5, i);
        put16(page, offset + 7, isFixed(type) ? 0 : varIndex);
        put16(page, offset + 9, i);
        if (type == Type::Text || type == Type::Memo)
            put16(page, offset + 11, 0x409);
        page[offset + 15] = char(0x02 | (isFixed(type) ? 0x01 : 0x00));
        page[offset + 16] = char(type == Type::Text ? 0x01 : 0x00);
        put16(page, offset + 21, isFixed(type) ? fixedOffset : 0);
        // Text columns declare a length of 510 bytes, and memo and OLE columns declare 0.
        const int length = isFixed(type) ? fixedLength(type) : type == Type::Text ? 510 : 0;
        put16(page, offset + 23, length);
        if (isFixed(type))
            fixedOffset += fixedLength(type);
        else
            ++varIndex;
        offset += ColumnEntrySize;
    }
    // Column names follow the entries as a 2-byte byte count plus UCS-2 text; 0xFFFF ends the
    // list.
    for (const Column& column : table.columns) {
        const QByteArray name = ucs2(column.name);
        put16(page, offset, int(name.size()));
        std::memcpy(page.data() + offset + 2, name.constData(), name.size());
        offset += 2 + int(name.size());
    }
    put16(page, offset, 0xFFFF);
    offset += 2;
    if (offset > PageSize)
        throw std::length_error("definition longer than a page");
    // Offset 8 holds the definition's length counted from byte 8, and offset 2 holds the space
    // left on the page.
    put32(page, 8, std::uint32_t(offset - 8));
    put16(page, 2, PageSize - offset - 8);
    return page;
}

// A type-0 usage map: its first page, then one bit per page.
QByteArray usageMap(const QList<int>& pages, int pageCount)
{
    // The map is at least 59 bytes past its 5-byte header and more when the pages need it. Page p
    // sets bit p%8 of byte 5+p/8, so page 3 sets bit 3 of byte 5.
    QByteArray map(5 + qMax(59, (pageCount + 7) / 8), '\0');
    for (const int page : pages)
        map[5 + page / 8] = char(map[5 + page / 8] | (1 << (page % 8)));
    return map;
}

// RC4: the four-byte key drives the state permutation, and the keystream is XORed over the bytes
// in place.
void rc4(QByteArray& buffer, int offset, int length, const std::array<std::uint8_t, 4>& key)
{
    std::array<std::uint8_t, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = std::uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % key.size()]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        buffer[offset + n] = char(std::uint8_t(buffer[offset + n]) ^ state[(state[i] + state[j]) & 0xFF]);
    }
}

QByteArray headerPage(bool ace)
{
    QByteArray page(PageSize, '\0');
    page[0] = 0x00;
    page[1] = 0x01;
    const QByteArray format = ace ? QByteArray("Standard ACE DB") : QByteArray("Standard Jet DB");
    std::memcpy(page.data() + 4, format.constData(), format.size());
    page[0x14] = char(ace ? 0x02 : 0x01);
    put16(page, 0x3C, 1252);
    put32(page, 0x3E, 0);  // no database key: the pages are plain
    put16(page, 0x56, 0x409);
    // Only bytes from 0x18 are scrambled, so the code page and the fields written after it are
    // scrambled too. They must be written before this call, while the format string and the
    // version byte stay plain.
    rc4(page, 0x18, 128, {0xC7, 0xDA, 0x39, 0x6B});
    return page;
}

}  // namespace

QByteArray WriteDatabase(const QList<Table>& tables, bool ace, Layout* layout)
{
    // The catalogue first, so that its pages (from 2) are known.
    Table catalogue{QStringLiteral("MSysObjects"),
        {{QStringLiteral("Id"), Type::Long}, {QStringLiteral("ParentId"), Type::Long},
            {QStringLiteral("Name"), Type::Text}, {QStringLiteral("Type"), Type::Long},
            {QStringLiteral("Flags"), Type::Long}, {QStringLiteral("LvProp"), Type::Ole}},
        {}};
    QList<QList<QByteArray>> packed;
    for (const Table& table : tables) {
        QList<QByteArray> rows;
        for (const QVariantList& values : table.rows)
            rows.append(packRow(table, values));
        packed.append(rows);
    }
    // Pages: 0 header, 1 the usage maps, 2 the catalogue's definition, its
    // data pages, then each table's definition and data pages. The catalogue
    // rows name the tables' definition pages, which depend on how many pages
    // the catalogue takes: one page holds far more rows than a test writes.
    QList<int> definitionPages;
    QList<QList<int>> tablePages;
    // Pages 2 and 3 belong to the catalogue, so the tables start at page 4. This numbering holds
    // only while the catalogue fits on one page, which is checked below.
    int next = 4;
    QList<QList<QByteArray>> tableDataPages;
    for (int t = 0; t < tables.size(); ++t) {
        definitionPages.append(next++);
        const QList<QByteArray> pages = dataPages(packed[t], definitionPages.last());
        QList<int> numbers;
        for (int p = 0; p < pages.size(); ++p)
            numbers.append(next++);
        tablePages.append(numbers);
        tableDataPages.append(pages);
    }
    const int pageCount = next;
    for (int t = 0; t < tables.size(); ++t)
        catalogue.rows.append({definitionPages[t], TablesParent, tables[t].name, 1, 0, QVariant()});
    QList<QByteArray> catalogueRows;
    for (const QVariantList& values : catalogue.rows)
        catalogueRows.append(packRow(catalogue, values));
    const QList<QByteArray> cataloguePages = dataPages(catalogueRows, 2);
    if (cataloguePages.size() != 1)
        throw std::length_error("too many tables");

    // The usage maps, two rows per table (its pages, its pages with free
    // space), the catalogue's first.
    QList<QByteArray> mapRows;
    // The catalogue's data page is 3, and its free-space map is empty.
    mapRows.append(usageMap({3}, pageCount));
    mapRows.append(usageMap({}, pageCount));
    for (const QList<int>& pages : tablePages) {
        mapRows.append(usageMap(pages, pageCount));
        mapRows.append(usageMap({}, pageCount));
    }
    QList<QByteArray> mapPage = dataPages(mapRows, 0);
    if (mapPage.size() != 1)
        throw std::length_error("too many usage maps");

    // A usage-map pointer is page 1 with the row number in the low byte, so row 2 gives 0x102.
    // Table t's maps are rows 2+2t and 3+2t, after the catalogue's two rows.
    auto mapPointer = [](int row) { return std::uint32_t((1 << 8) | row); };
    QByteArray file = headerPage(ace);
    file.append(mapPage.first());
    file.append(definitionPage(catalogue, int(catalogue.rows.size()), mapPointer(0), mapPointer(1)));
    file.append(cataloguePages.first());
    for (int t = 0; t < tables.size(); ++t) {
        file.append(definitionPage(
            tables[t], int(tables[t].rows.size()), mapPointer(2 + 2 * t), mapPointer(3 + 2 * t)));
        for (const QByteArray& page : tableDataPages[t])
            file.append(page);
    }
    // The page numbers are reported only when the caller asks for them.
    if (layout) {
        layout->definitionPages = definitionPages;
        layout->dataPages = tablePages;
    }
    return file;
}

}  // namespace jet
