/*
 * Splits SQL scripts into statements by feeding each line to a Splitter, whose comment and literal
 * flags carry over from one line to the next, so a block comment or a quoted literal may span
 * lines. Text outside comments accumulates in the current statement; a semicolon or a GO line
 * flushes it, and finish flushes what remains. IsAlreadyExistsFailure separately classifies a
 * refused statement by its error code or its message.
 */
#include "core/SqlScript.h"

namespace {
bool isBatchSeparator(const QString& line)
{
    return line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0;
}

class Splitter {
public:
    void feedLine(const QString& line)
    {
        // A "GO" line inside a comment or a literal is text, like any other.
        if (!m_inComment && !m_inLiteral && isBatchSeparator(line)) {
            flush();
            return;
        }
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = line.at(i);
            const QChar next = i + 1 < n ? line.at(i + 1) : QChar();
            if (m_inComment) {
                if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                    m_inComment = false;
                    m_current += QLatin1Char(' ');
                    ++i;
                }
                continue;
            }
            if (m_inLiteral) {
                m_current += c;
                if (c == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote within the literal: 'it''s' stays one
                    // literal, with both quotes kept.
                    if (next == QLatin1Char('\'')) {
                        m_current += next;
                        ++i;
                    } else {
                        m_inLiteral = false;
                    }
                }
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                m_inComment = true;
                ++i;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                // The rest of the line is dropped, but the newline below is still added.
                break;
            } else if (c == QLatin1Char(';')) {
                flush();
            } else {
                if (c == QLatin1Char('\''))
                    m_inLiteral = true;
                m_current += c;
            }
        }
        // Each line ends with a newline, so a statement keeps its line breaks; flush trims them at
        // both ends.
        m_current += QLatin1Char('\n');
    }

    QStringList finish()
    {
        flush();
        return m_statements;
    }

private:
    void flush()
    {
        const QString statement = m_current.trimmed();
        if (!statement.isEmpty())
            m_statements.append(statement);
        m_current.clear();
    }

    QStringList m_statements;
    QString m_current;
    bool m_inComment = false;
    bool m_inLiteral = false;
};
}  // namespace

QStringList SplitSqlScript(const QStringList& lines)
{
    Splitter splitter;
    for (const QString& line : lines)
        splitter.feedLine(line);
    return splitter.finish();
}

bool IsAlreadyExistsFailure(const ScriptFailure& failure)
{
    // PostgreSQL says it by its SQLSTATE: duplicate table or relation,
    // column, object, schema. SQLite has one code for every error and says it
    // in words: "table X already exists", "index X already exists",
    // "duplicate column name: X".
    static const QStringList postgresCodes = {
        QStringLiteral("42P07"), QStringLiteral("42701"), QStringLiteral("42710"), QStringLiteral("42P06")};
    if (postgresCodes.contains(failure.code))
        return true;
    const QString& m = failure.message;
    if (m.startsWith(QLatin1String("duplicate column name")))
        return true;
    // "table t already exists" matches; "view v already exists" does not, nor does a message with
    // any other leading word.
    return m.endsWith(QLatin1String("already exists"))
        && (m.startsWith(QLatin1String("table ")) || m.startsWith(QLatin1String("index ")));
}
