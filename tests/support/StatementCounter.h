#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataModule1;

// Records the statements run on connections while it lives: on SQLite
// through the trace hook of the library Qt's driver uses, on PostgreSQL
// through libpq's protocol trace. A PostgreSQL statement is counted when
// it runs (a prepared one at each EXECUTE, under the text it was prepared
// with); preparing and releasing it are not counted, as on SQLite, nor
// the driver's own look-ups of table names in the catalogue.
class StatementCounter {
public:
    explicit StatementCounter(QSqlDatabase db);
    // Each connection must be open, and stay so while the counter lives.
    explicit StatementCounter(const QList<QSqlDatabase>& connections);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int statements() const { return static_cast<int>(texts().size()); }
    // The statements whose text contains `part`, ignoring case.
    int statementsWith(const QString& part) const
    {
        return static_cast<int>(texts().filter(part, Qt::CaseInsensitive).size());
    }
    // The connections a data module runs statements on: the shared one and,
    // on PostgreSQL, the one its keys come through, opened (when it is not
    // yet) by taking a key of `counter`.
    static QList<QSqlDatabase> ConnectionsOf(TDataModule1& dataModule, const QString& counter);

    // The texts of the statements run so far, connection after connection.
    QStringList texts() const;
    void clear();

    class Trace;

private:
    std::vector<std::unique_ptr<Trace>> m_traces;
};
