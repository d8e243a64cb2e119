#pragma once

// What a report prints: a data source that the layout walks (records of up
// to three levels: master, detail, subdetail; optionally columns), the
// report's variables and the pictures that the caller supplies by name.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace report {

// Where the layout stands: the record at each level (path[0] the master
// record, path[1] its detail record, path[2] the subdetail record; depth
// says how many are set) and, inside a column band, the column (from 0).
struct DataCursor {
    std::array<int, 3> path{0, 0, 0};
    int depth = 0;
    int column = -1;

    DataCursor Child(int index) const
    {
        DataCursor c = *this;
        if (c.depth < 3)
            c.path[std::size_t(c.depth++)] = index;
        return c;
    }
};

class DataSource {
public:
    virtual ~DataSource() = default;
    // The number of records under the cursor's record (depth 0: the master
    // records).
    virtual int RecordCount(const DataCursor& parent) const = 0;
    // The value of a name at the cursor. Names come upper-cased (a-z only):
    // the layout folds case once. Answers false when the name is unknown.
    virtual bool Lookup(const DataCursor& at, const QString& upperName, QString& value) const = 0;
    // The number of columns a column band repeats over; 0 without columns.
    virtual int ColumnCount() const { return 0; }
};

// A record of the in-memory source: NAME=VALUE pairs in their order, names
// found without regard to case, and child records.
class DataNode {
public:
    // Sets a name; a name that differs only in case replaces the entry.
    void Set(const QString& name, const QString& value);
    bool Get(const QString& upperName, QString& value) const;
    // The value at a position of the list; empty beyond it.
    QString ValueAt(qsizetype position) const;
    qsizetype Size() const { return m_values.size(); }

    QList<DataNode> children;

private:
    QList<std::pair<QString, QString>> m_values;
    QHash<QString, qsizetype> m_index;  // upper-cased name -> position
};

// A tree of records held in memory; serves tree mode, column mode and
// batches (one record per document).
class MemoryDataSource : public DataSource {
public:
    QList<DataNode> roots;

    // The list engine's fallback for names a record lacks: a master record
    // reads its first detail record, then that record's first child; a
    // detail or subdetail record reads its parent, then (detail) its first
    // child or (subdetail) its grandparent.
    void SetTreeFallback(bool on) { m_treeFallback = on; }

    // Column mode: every root record is a row whose positional entries are
    // the cells (entry 0 the reference column); widths and titles of all
    // the source's columns, the reference column first. The names COLREF,
    // COLREFTITLE, COLREFWIDTH and, inside a column band, COL, COLTITLE and
    // COLWIDTH answer for the printed columns 1 .. n-1.
    void SetColumns(const QList<int>& widths, const QStringList& titles);

    int RecordCount(const DataCursor& parent) const override;
    bool Lookup(const DataCursor& at, const QString& upperName, QString& value) const override;
    int ColumnCount() const override;

    const DataNode* NodeAt(const DataCursor& at) const;

private:
    bool ColumnLookup(const DataCursor& at, const QString& upperName, QString& value) const;

    bool m_treeFallback = false;
    bool m_columnMode = false;
    QList<int> m_widths;
    QStringList m_titles;
};

// A picture by its name ("MyLogo", "MyPhoto"...). `valueOf` answers the
// value of a name where the picture is printed (for instance the row's
// "PhotoID"). A null image prints nothing.
using ValueOf = std::function<QString(const QString& name)>;
using PictureProvider = std::function<QImage(const QString& name, const ValueOf& valueOf)>;

// The image a stored blob holds; a null image when it holds none.
QImage ImageFromBlob(const QByteArray& blob);

}  // namespace report
