#include "core/RowValues.h"

#include "core/Exceptions.h"
#include "core/TextCase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <utility>

namespace {
// Whether two names are the same without regard to case, as
// QString::compare(CaseInsensitive) answers: ASCII letters are folded here,
// a difference at any other character goes to Qt's comparison.
bool SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    if (x == y)
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i].unicode();
        char16_t q = y[i].unicode();
        if (p == q)
            continue;
        if (p >= 0x80 || q >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (p >= u'a' && p <= u'z')
            p = static_cast<char16_t>(p - (u'a' - u'A'));
        if (q >= u'a' && q <= u'z')
            q = static_cast<char16_t>(q - (u'a' - u'A'));
        if (p != q)
            return false;
    }
    return true;
}

// The name upper-cased, without a copy when that changes nothing.
QString UpperName(const QString& name)
{
    return IsPlainUpper(name) ? name : name.toUpper();
}
}  // namespace

namespace {
// A name's bit among the 128 a row keeps, from its length and its first and
// last letters without regard to case: two names the same for SameName
// have the same bit, and most names set on one row differ in it. Other
// than ASCII letters are all alike, and so are K and S, which the Kelvin
// sign and the long s fold to.
inline int NameBit(const QString& name)
{
    const auto folded = [](QChar c) -> quint32 {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = static_cast<char16_t>(u - (u'a' - u'A'));
        return u >= 0x80 || u == u'K' || u == u'S' ? 0x80 : u;
    };
    if (name.isEmpty())
        return 0;
    const quint32 signature = quint32(name.size()) << 16 | folded(name.front()) << 8 | folded(name.back());
    return int((signature * 0x9E3779B1u) >> 25);
}

inline quint64 BitMask(int bit)
{
    return quint64(1) << (bit & 63);
}
}  // namespace

qsizetype TRowWriter::indexOf(const QString& column, int bit) const
{
    if (!(m_nameBits[bit >> 6] & BitMask(bit)))
        return -1;
    // Names of other lengths never match.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QString& name = m_columns.at(i).first;
        if (name.size() == column.size() && SameName(name, column))
            return i;
    }
    return -1;
}

void TRowWriter::Set(const QString& column, const QVariant& value)
{
    Set(column, QVariant(value));
}

void TRowWriter::Set(const QString& column, QVariant&& value)
{
    const int bit = NameBit(column);
    const qsizetype found = indexOf(column, bit);
    if (found >= 0) {
        m_columns[found].second = std::move(value);
        return;
    }
    m_nameBits[bit >> 6] |= BitMask(bit);
    m_columns.emplaceBack(column, std::move(value));
}

bool TRowWriter::Has(const QString& column) const
{
    return indexOf(column, NameBit(column)) >= 0;
}

QVariant TRowWriter::ValueOf(const QString& column) const
{
    const qsizetype found = indexOf(column, NameBit(column));
    return found >= 0 ? m_columns.at(found).second : QVariant();
}

int TRowSnapshot::IndexOf(const QString& column) const
{
    if (!Columns)
        return -1;
    return static_cast<int>(Columns->indexOf(UpperName(column)));
}

TRowReader::TRowReader(const QSqlQuery& query)
    : m_query(&query)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i).toUpper());
    m_columns = std::make_shared<const QStringList>(std::move(columns));
}

TRowReader::TRowReader(const TRowSnapshot& snapshot)
    : m_snapshot(&snapshot)
    , m_columns(snapshot.Columns ? snapshot.Columns : std::make_shared<const QStringList>())
{
}

int TRowReader::indexOf(const QString& column) const
{
    // A collection reads the same columns in the same order on every row:
    // the search starts after the column found last, so it mostly compares
    // one name.
    const std::size_t count = m_positions.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (m_next + i) % count;
        // The names are mostly the same literals, row after row: the same
        // characters in memory need no comparison.
        const QString& known = m_positions[at].first;
        if ((known.constData() == column.constData() && known.size() == column.size()) || known == column) {
            m_next = at + 1;
            return m_positions[at].second;
        }
    }
    const int position = static_cast<int>(m_columns->indexOf(UpperName(column)));
    if (position < 0)
        throw EDatabaseError(QStringLiteral("La colonne %1 est absente du résultat.").arg(column));
    m_positions.emplace_back(column, position);
    m_next = m_positions.size();
    return position;
}

const QVariantList& TRowReader::rowValues() const
{
    if (m_snapshot)
        return m_snapshot->Values;
    // Each value of a row is taken from the driver once, however many times
    // the collection and its check read it.
    const int at = m_query->at();
    if (m_cachedAt != at || m_cache.isEmpty()) {
        // The previous row's list is written over, unless a snapshot keeps
        // it: a loader that keeps none allocates one list for all its rows.
        const qsizetype count = m_columns->size();
        if (m_cache.size() != count || !m_cache.isDetached())
            m_cache = QVariantList(count);
        // Each value is made in its place: assigning the driver's copy would
        // make it twice and pass it through the stack.
        QVariant* values = m_cache.data();
        for (qsizetype i = 0; i < count; ++i) {
            std::destroy_at(values + i);
            new (values + i) QVariant(m_query->value(static_cast<int>(i)));
        }
        m_cachedAt = at;
    }
    return m_cache;
}

const QVariant& TRowReader::valueAt(int position) const
{
    static const QVariant missing;
    const QVariantList& values = rowValues();
    return position < values.size() ? values.at(position) : missing;
}

int IntOf(const QVariant& value)
{
    // SQLite answers every integer as a 64-bit one, which QVariant would
    // narrow through its generic conversion.
    if (value.typeId() == QMetaType::LongLong)
        return static_cast<int>(*static_cast<const qlonglong*>(value.constData()));
    // A NULL (SQLite's comes as a null text) is 0 without a conversion.
    if (value.isNull())
        return 0;
    return value.toInt();
}

QString StrOf(const QVariant& value)
{
    // Texts are most of what a row holds: shared, not converted.
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return value.toString();
}

TDateTime DateOf(const QVariant& value)
{
    return DateTimeFromSql(value);
}

int TRowReader::IntAt(int position) const
{
    return IntOf(valueAt(position));
}

double TRowReader::FloatAt(int position) const
{
    return valueAt(position).toDouble();
}

QString TRowReader::StrAt(int position) const
{
    return StrOf(valueAt(position));
}

bool TRowReader::Has(const QString& column) const
{
    return m_columns->contains(UpperName(column));
}

QVariant TRowReader::Value(const QString& column) const
{
    return valueAt(indexOf(column));
}

bool TRowReader::IsNull(const QString& column) const
{
    return valueAt(indexOf(column)).isNull();
}

int TRowReader::Int(const QString& column) const
{
    return IntAt(indexOf(column));
}

double TRowReader::Float(const QString& column) const
{
    return FloatAt(indexOf(column));
}

QString TRowReader::Str(const QString& column) const
{
    return StrAt(indexOf(column));
}

TDateTime TRowReader::Date(const QString& column) const
{
    return DateOf(valueAt(indexOf(column)));
}

QByteArray TRowReader::Bytes(const QString& column) const
{
    return valueAt(indexOf(column)).toByteArray();
}

TRowSnapshot TRowReader::Snapshot() const
{
    if (m_snapshot)
        return *m_snapshot;
    TRowSnapshot snapshot{m_columns, rowValues()};
    for (int i = 0; i < snapshot.Values.size(); ++i) {
        const QVariant& value = snapshot.Values.at(i);
        // PostgreSQL answers a date as a QDateTime; the program writes it as
        // text, and only that form compares exactly when bound back.
        const int type = value.typeId();
        if ((type == QMetaType::QDateTime || type == QMetaType::QDate) && !value.isNull())
            snapshot.Values[i] = DateTimeToSql(DateTimeFromSql(value));
    }
    return snapshot;
}
