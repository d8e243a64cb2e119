#include "core/SqliteDirect.h"

#include "core/RepeatedTexts.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringEncoder>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace {

// The value bound as the driver binds it; SQLITE_MISUSE for a kind it
// converts first, which is left to it. A text goes in UTF-8, the file's
// own encoding, written at `texts`, which must hold it while the statement
// runs: SQLite converts a UTF-16 text into a copy of its own as it is
// bound, slowly, and the driver binds every text that way. The text stored
// is the same.
int BindOne(sqlite3_stmt* statement, int position, const QVariant& value, QStringEncoder& utf8, char*& texts)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        if (text->isNull())
            return sqlite3_bind_null(statement, position);
        char* const start = texts;
        texts = utf8.appendToBuffer(start, *text);
        return sqlite3_bind_text(statement, position, start, int(texts - start), SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        if (bytes->isNull())
            return sqlite3_bind_null(statement, position);
        return sqlite3_bind_blob(statement, position, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    default:
        return SQLITE_MISUSE;
    }
}

// A column's value as the driver makes it.
QVariant ColumnValue(sqlite3_stmt* statement, int column, TRepeatedTexts& texts)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
            sqlite3_column_bytes(statement, column)));
    default: {
        // The file keeps its texts in UTF-8: read as they are, they need
        // none of the UTF-16 copy SQLite would make for the driver.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(texts.Text(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

}  // namespace

sqlite3_stmt* SqliteStatementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

bool BindAsDriver(sqlite3_stmt* statement, const QVariantList& values, TBoundTexts& texts)
{
    if (sqlite3_bind_parameter_count(statement) != values.size() || sqlite3_reset(statement) != SQLITE_OK)
        return false;
    // Room for every text at once: the bound ones point into it.
    qsizetype room = 0;
    for (const QVariant& value : values) {
        if (value.typeId() == QMetaType::QString)
            room += 3 * static_cast<const QString*>(value.constData())->size();
    }
    texts.bytes.resize(room);
    char* next = texts.bytes.data();
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (BindOne(statement, int(i) + 1, values.at(i), utf8, next) != SQLITE_OK)
            return false;
    }
    return true;
}

QSqlError SqliteStepError(sqlite3_stmt* statement, int stepped)
{
    sqlite3* connection = sqlite3_db_handle(statement);
    const bool resetFirst = (stepped & 0xff) == SQLITE_ERROR || (stepped & 0xff) == SQLITE_CONSTRAINT;
    const int code = resetFirst ? sqlite3_reset(statement) : stepped;
    const QString message(static_cast<const QChar*>(sqlite3_errmsg16(connection)));
    if (!resetFirst)
        sqlite3_reset(statement);
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), message,
        QSqlError::ConnectionError, QString::number(code));
}

void ReadSqliteRow(sqlite3_stmt* statement, QVariantList& values, TRepeatedTexts& texts)
{
    QVariant* value = values.data();
    for (qsizetype i = 0; i < values.size(); ++i) {
        std::destroy_at(value + i);
        new (value + i) QVariant(ColumnValue(statement, int(i), texts));
    }
}
