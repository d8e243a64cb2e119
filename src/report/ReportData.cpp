/*
 * Implements the in-memory data source. Each record keeps its name/value pairs in insertion order,
 * with an index from case-folded names to positions. The source reaches a record by walking a
 * cursor's path down the tree of roots and children. Lookups go one of two ways: column-mode names
 * answered from widths, titles and positional cells, or record names with an optional fallback to
 * related records.
 */
#include "report/ReportData.h"

#include "core/TextCase.h"

namespace report {

void DataNode::Set(const QString& name, const QString& value)
{
    // The folded key makes "Nom" and "NOM" the same entry, so a repeated name keeps its position
    // (and ValueAt stays stable) while taking the new spelling and value.
    const QString key = UpperAZ(name);
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        m_values[*it] = {name, value};
        return;
    }
    m_index.insert(key, m_values.size());
    m_values.append({name, value});
}

bool DataNode::Get(const QString& upperName, QString& value) const
{
    const auto it = m_index.constFind(upperName);
    if (it == m_index.constEnd())
        return false;
    value = m_values.at(*it).second;
    return true;
}

QString DataNode::ValueAt(qsizetype position) const
{
    // Out-of-range positions, negative ones included, give an empty string rather than failing.
    return position >= 0 && position < m_values.size() ? m_values.at(position).second : QString();
}

void MemoryDataSource::SetColumns(const QList<int>& widths, const QStringList& titles)
{
    m_columnMode = true;
    m_widths = widths;
    m_titles = titles;
}

const DataNode* MemoryDataSource::NodeAt(const DataCursor& at) const
{
    // Walks one level per set path entry, e.g. path {2,1,0} at depth 2 gives roots[2].children[1];
    // depth 0 gives null, as does any index outside its level.
    const QList<DataNode>* level = &roots;
    const DataNode* node = nullptr;
    for (int d = 0; d < at.depth; ++d) {
        const int index = at.path[std::size_t(d)];
        if (index < 0 || index >= level->size())
            return nullptr;
        node = &level->at(index);
        level = &node->children;
    }
    return node;
}

int MemoryDataSource::RecordCount(const DataCursor& parent) const
{
    if (parent.depth == 0)
        return int(roots.size());
    const DataNode* node = NodeAt(parent);
    return node ? int(node->children.size()) : 0;
}

int MemoryDataSource::ColumnCount() const
{
    // One less than the longer of the two lists, since entry 0 is the reference column: 4 widths
    // and 3 titles give 3 columns, and empty lists give 0.
    return m_columnMode ? int(qMax<qsizetype>(0, qMax(m_widths.size(), m_titles.size()) - 1)) : 0;
}

bool MemoryDataSource::ColumnLookup(const DataCursor& at, const QString& upperName, QString& value) const
{
    const DataNode* row = at.depth > 0 ? NodeAt(at) : nullptr;
    // Outside a column band r is -1 and the COL names answer empty; column 0 reads position 1,
    // past the reference cell.
    const int r = at.column;
    auto width = [this](int i) {
        return i >= 0 && i < m_widths.size() ? QString::number(m_widths.at(i)) : QString();
    };
    auto title = [this](int i) { return i >= 0 && i < m_titles.size() ? m_titles.at(i) : QString(); };
    if (upperName == u"COLREF")
        value = row ? row->ValueAt(0) : QString();
    else if (upperName == u"COLREFWIDTH")
        value = width(0);
    else if (upperName == u"COLREFTITLE")
        value = title(0);
    else if (upperName == u"COL")
        value = row && r >= 0 ? row->ValueAt(r + 1) : QString();
    else if (upperName == u"COLWIDTH")
        value = r >= 0 ? width(r + 1) : QString();
    else if (upperName == u"COLTITLE")
        value = r >= 0 ? title(r + 1) : QString();
    else
        return false;
    return true;
}

bool MemoryDataSource::Lookup(const DataCursor& at, const QString& upperName, QString& value) const
{
    if (m_columnMode)
        return ColumnLookup(at, upperName, value);
    const DataNode* node = NodeAt(at);
    if (!node)
        return false;
    bool found = node->Get(upperName, value);
    // A name found with an empty value still goes through the fallback.
    if (!m_treeFallback || !value.isEmpty())
        return found;
    // Each step of the fallback is taken only while the value is empty.
    auto tryNode = [&](const DataNode* other) {
        if (other && value.isEmpty())
            found = other->Get(upperName, value) || found;
    };
    // Drops the last path entry; a master record (depth 1) has no parent here.
    const DataNode* parent = at.depth >= 2 ? NodeAt(DataCursor{at.path, at.depth - 1, -1}) : nullptr;
    auto firstChild
        = [](const DataNode* n) { return n && !n->children.isEmpty() ? &n->children.first() : nullptr; };
    if (at.depth == 1) {
        tryNode(firstChild(node));
        tryNode(firstChild(firstChild(node)));
    } else if (at.depth == 2) {
        tryNode(parent);
        tryNode(firstChild(node));
    } else if (at.depth == 3) {
        tryNode(parent);
        // For a subdetail record this is the master record, path[0].
        tryNode(NodeAt(DataCursor{at.path, 1, -1}));
    }
    return found;
}

QImage ImageFromBlob(const QByteArray& blob)
{
    QImage image;
    // A blob that fails to decode leaves the image null.
    if (!blob.isEmpty())
        image.loadFromData(blob);
    return image;
}

}  // namespace report
