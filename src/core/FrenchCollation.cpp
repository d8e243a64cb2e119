#include "core/FrenchCollation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace {

// QCollator sets itself up lazily on its first comparison, so a shared one
// would race: one per thread. Qt's collator is ICU's, as PostgreSQL's is.
const QCollator& Collator()
{
    thread_local const QCollator collator(QLocale(QLocale::French, QLocale::France));
    return collator;
}

// SQLite hands over UTF-8; names are short, so they are decoded on the
// stack: a sort compares each row many times.
using Utf16Buffer = QVarLengthArray<QChar, 128>;

QStringView DecodeUtf8(const void* text, int length, Utf16Buffer& buffer)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    buffer.resize(decoder.requiredSpace(length));
    const QChar* end
        = decoder.appendToBuffer(buffer.data(), QByteArrayView(static_cast<const char*>(text), length));
    return QStringView(buffer.data(), end - buffer.data());
}

int CompareUtf8(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    Utf16Buffer bufferA;
    Utf16Buffer bufferB;
    return CompareFrench(DecodeUtf8(a, lengthA, bufferA), DecodeUtf8(b, lengthB, bufferB));
}

}  // namespace

int CompareFrench(QStringView a, QStringView b)
{
    return Collator().compare(a, b);
}

QCollatorSortKey FrenchSortKey(QStringView text)
{
    return Collator().sortKey(text.toString());
}

QString FrenchCollate()
{
    return QStringLiteral("COLLATE \"%1\"").arg(QLatin1StringView(FrenchCollationName));
}

bool RegisterFrenchCollation(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection
        && sqlite3_create_collation_v2(
               connection, FrenchCollationName, SQLITE_UTF8, nullptr, &CompareUtf8, nullptr)
        == SQLITE_OK;
}
