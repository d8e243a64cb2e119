#pragma once

#include "documents/NameValues.h"
#include "report/ReportData.h"

#include <list>

// The data of a list report: a tree whose nodes each carry NAME=VALUE
// lines. Roots feed the master band, their children the detail band, their
// grandchildren the subdetail band; deeper nodes are not printed.
//
// Nodes keep their address while the tree grows, so a page can add a node
// and fill its values afterwards.
class TReportNode {
public:
    explicit TReportNode(const QString& text = QString())
        : Text(text)
    {
    }

    TReportNode& AddChild(const QString& text = QString());
    const std::list<TReportNode>& Children() const { return m_children; }
    qsizetype ChildCount() const { return qsizetype(m_children.size()); }
    const TReportNode* FirstChild() const { return m_children.empty() ? nullptr : &m_children.front(); }

    QString Text;
    TNameValues Values;

private:
    friend class TReportTree;
    std::list<TReportNode> m_children;
};

class TReportTree {
public:
    TReportNode& AddRoot(const QString& text = QString());
    const std::list<TReportNode>& Roots() const { return m_roots; }
    qsizetype CountRootNodes() const { return qsizetype(m_roots.size()); }
    bool IsEmpty() const { return m_roots.empty(); }
    void Clear() { m_roots.clear(); }

    // Replaces this tree by the first three levels of another; the value
    // lists are shared until one side changes them.
    void CopyTree(const TReportTree& source);

    // The records the report engine walks; names the lists hold more than
    // once keep their first value.
    void FillSource(report::MemoryDataSource& source) const;

    // The value of a name in a node's own list; empty when it lacks it.
    static QString GetNodeValue(const TReportNode& node, const QString& name)
    {
        return node.Values.Value(name);
    }
    // The value at a position of a node's list; empty beyond it.
    static QString GetRowValue(const TReportNode& row, qsizetype position)
    {
        return row.Values.ValueAt(position);
    }

private:
    std::list<TReportNode> m_roots;
};
