#include "core/FrenchCollation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

// QCollator sets itself up lazily on its first comparison, so a shared one
// would race: one per thread. Qt's collator is ICU's, as PostgreSQL's is.
const QCollator& Collator()
{
    thread_local const QCollator collator(QLocale(QLocale::French, QLocale::France));
    return collator;
}

int CompareUtf8(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareFrench(QString::fromUtf8(static_cast<const char*>(a), lengthA),
        QString::fromUtf8(static_cast<const char*>(b), lengthB));
}

}  // namespace

int CompareFrench(QStringView a, QStringView b)
{
    return Collator().compare(a, b);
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
