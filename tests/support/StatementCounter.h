#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

// Records the statements SQLite runs on a connection while it lives. The
// test target links the SQLite library that Qt's SQLite driver uses.
class StatementCounter {
public:
    explicit StatementCounter(QSqlDatabase db)
        : m_handle(*static_cast<sqlite3* const*>(db.driver()->handle().data()))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::trace, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int statements() const { return static_cast<int>(m_texts.size()); }
    // The statements whose text contains `part`, ignoring case.
    int statementsWith(const QString& part) const
    {
        return static_cast<int>(m_texts.filter(part, Qt::CaseInsensitive).size());
    }
    void clear() { m_texts.clear(); }

private:
    static int trace(unsigned, void* context, void*, void* text)
    {
        static_cast<StatementCounter*>(context)->m_texts.append(
            QString::fromUtf8(static_cast<const char*>(text)));
        return 0;
    }

    sqlite3* m_handle;
    QStringList m_texts;
};
