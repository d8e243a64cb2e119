/*
 * Builds list-report data as trees of nodes kept in std::list, so a node's address survives later
 * additions. CopyTree replaces a tree with at most the first three levels of another. FillSource
 * converts roots into the engine's records, where a repeated name keeps its first value.
 */
#include "documents/ReportTree.h"

#include "core/TextCase.h"

namespace {
constexpr int MaxLevels = 3;

// The level is that of the nodes in from, and CopyTree starts the roots' children at 1, so
// grandchildren (level 2) are copied and nothing below them.
void CopyLevels(const std::list<TReportNode>& from, TReportNode& to, int level)
{
    if (level >= MaxLevels)
        return;
    for (const TReportNode& node : from) {
        TReportNode& copy = to.AddChild(node.Text);
        copy.Values = node.Values;
        CopyLevels(node.Children(), copy, level + 1);
    }
}

report::DataNode ToDataNode(const TReportNode& node, int level)
{
    report::DataNode data;
    const TNameValues& values = node.Values;
    QString ignored;
    for (qsizetype i = 0; i < values.Count(); ++i) {
        const QString name = values.NameAt(i);
        // A name is set only when its UpperAZ form is not already found, so a repeated name keeps
        // its first value.
        if (!data.Get(UpperAZ(name), ignored))
            data.Set(name, values.ValueAt(i));
    }
    // Children are converted only while level + 1 < 3, so nodes at level 2 get no children.
    if (level + 1 < MaxLevels) {
        data.children.reserve(node.ChildCount());
        for (const TReportNode& child : node.Children())
            data.children.append(ToDataNode(child, level + 1));
    }
    return data;
}
}  // namespace

TReportNode& TReportNode::AddChild(const QString& text)
{
    return m_children.emplace_back(text);
}

TReportNode& TReportTree::AddRoot(const QString& text)
{
    return m_roots.emplace_back(text);
}

void TReportTree::CopyTree(const TReportTree& source)
{
    // Copying a tree onto itself leaves it unchanged.
    if (&source == this)
        return;
    // The copy is built in a separate list and then moved in, so the source is read whole before
    // this tree's roots are replaced.
    std::list<TReportNode> roots;
    for (const TReportNode& node : source.m_roots) {
        TReportNode& copy = roots.emplace_back(node.Text);
        copy.Values = node.Values;
        CopyLevels(node.Children(), copy, 1);
    }
    m_roots = std::move(roots);
}

void TReportTree::FillSource(report::MemoryDataSource& source) const
{
    // Records from an earlier fill are dropped first.
    source.roots.clear();
    source.roots.reserve(CountRootNodes());
    for (const TReportNode& node : m_roots)
        source.roots.append(ToDataNode(node, 0));
}
