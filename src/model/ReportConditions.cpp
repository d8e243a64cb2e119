/*
 * Converts report filters between three forms: the comma-separated values stored for each field,
 * the expression text kept in Filtre1/Filtre2 for display, and the typed TReportCondition values
 * the table applies to its rows. "in" is the only operator that carries several values; every
 * other operator uses a single value. ConditionsFromDesign writes both expressions and answers the
 * conditions. ConditionsFromExpressions and FilterText only read expressions that were already
 * set, either by it or from stored Filtre values. The join and split helpers are inverses for
 * values that are already trimmed and not empty.
 */
#include "model/ReportConditions.h"

#include "model/CodesDocuments.h"

namespace {
const QString In = QStringLiteral("in");

// Only an exact match after trimming counts: "IN" or "In" are treated as other operators.
bool IsIn(const QString& op)
{
    return op.trimmed() == In;
}

// Wraps the value in single quotes and doubles each single quote inside, so l'an gives 'l''an'.
QString Quoted(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Reads a value written between double quotes at `pos` (quotes doubled
// inside); answers false, leaving `pos`, when it is not one: no closing
// quote, or something else than blanks before the next ",".
bool ReadQuoted(const QString& text, qsizetype& pos, QString& value)
{
    QString read;
    qsizetype i = pos + 1;
    while (i < text.size()) {
        if (text.at(i) == u'"') {
            // Two quotes in a row stand for one quote in the value, so "a""b" reads as a"b.
            if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                read.append(u'"');
                i += 2;
                continue;
            }
            // Past the closing quote, only blanks may come before the separator; "a" x is refused,
            // and the caller then reads the whole piece as plain text.
            ++i;
            while (i < text.size() && text.at(i).isSpace())
                ++i;
            if (i < text.size() && text.at(i) != u',')
                return false;
            value = read;
            // pos is left on the comma, or at the end of the text, and the caller steps past it.
            pos = i;
            return true;
        }
        read.append(text.at(i));
        ++i;
    }
    // The text ended inside the quotes, so the caller reads from the opening quote as plain text.
    return false;
}
}  // namespace

QString JoinConditionValues(const QStringList& values)
{
    QStringList written;
    for (const QString& value : values) {
        // A value is quoted when a comma would split it or a leading quote would be read as an
        // opening one; the values a and b,c join to a,"b,c".
        if (value.contains(u',') || value.trimmed().startsWith(u'"')) {
            QString doubled = value;
            doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            written.append(QLatin1Char('"') + doubled + QLatin1Char('"'));
        } else {
            written.append(value);
        }
    }
    return written.join(u',');
}

// Worked example: a, "b,c" ,d gives a, then b,c read through ReadQuoted, then d.
QStringList SplitConditionValues(const QString& text)
{
    QStringList values;
    qsizetype pos = 0;
    // The test uses <= so that the piece after the last comma is read even when it is empty. An
    // empty text makes one pass that yields nothing. Each pass sets pos to just past a comma or to
    // size()+1, which ends the loop.
    while (pos <= text.size()) {
        qsizetype start = pos;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        QString value;
        qsizetype end = start;
        // A leading quote opens a quoted value only if ReadQuoted accepts it; otherwise the quote
        // stays part of a plain value that runs up to the next comma.
        if (start < text.size() && text.at(start) == u'"' && ReadQuoted(text, end, value)) {
            // `end` stands on the "," or at the end.
        } else {
            end = text.indexOf(u',', start);
            if (end < 0)
                end = text.size();
            value = text.mid(start, end - start);
        }
        value = value.trimmed();
        if (!value.isEmpty())
            values.append(value);
        pos = end + 1;
    }
    return values;
}

QString ConditionText(const QString& op, const QStringList& values)
{
    if (IsIn(op))
        return JoinConditionValues(values);
    // An empty list gives a null string, and values after the first are dropped.
    return values.isEmpty() ? QString() : values.first();
}

QStringList ConditionValues(const QString& op, const QString& condition)
{
    if (IsIn(op))
        return SplitConditionValues(condition);
    // For any operator other than "in", the whole trimmed condition is one value, commas included:
    // with "=", 1,5 stays a single value.
    const QString value = condition.trimmed();
    return value.isEmpty() ? QStringList() : QStringList{value};
}

QString FilterExpressionText(const QString& label, const QString& op, const QString& condition)
{
    const QString field = QLatin1Char('[') + label + QLatin1Char(']');
    // Each value becomes an equality, and the equalities are joined by OR: label Classe with
    // condition 1A,2B gives ([Classe] = '1A' OR [Classe] = '2B'). A condition with no values gives
    // ().
    if (IsIn(op)) {
        QStringList terms;
        for (const QString& value : SplitConditionValues(condition))
            terms.append(field + QStringLiteral(" = ") + Quoted(value));
        return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The operator text is not checked here; the callers in this file first pass it through Given.
    return field + QLatin1Char(' ') + op.trimmed() + QLatin1Char(' ') + Quoted(condition.trimmed());
}

std::optional<TReportCondition> ConditionOf(
    const TReportTable& table, const TCodeDocument& code, const QString& op, const QString& condition)
{
    const std::optional<TReportOperator> parsed = ParseReportOperator(op);
    // The field is found by the code's catalogue id, not by its label.
    const int field = table.FieldByCode(code.Id);
    // Values come from the stored text, so an "in" condition keeps every listed value and other
    // operators keep only one.
    const QStringList values = ConditionValues(op, condition);
    if (!parsed || field < 0 || values.isEmpty())
        return std::nullopt;
    return TReportCondition{field, *parsed, values};
}

namespace {
// A filter is given when its operator is one of the list and its value is
// not blank.
bool Given(const QString& op, const QString& condition)
{
    return ParseReportOperator(op).has_value() && !condition.trimmed().isEmpty();
}
}  // namespace

QList<TReportCondition> ConditionsFromDesign(const TReportTable& table, const QList<TCodeDocument*>& codes)
{
    QList<TReportCondition> conditions;
    for (TCodeDocument* code : codes) {
        // Both expressions are cleared first, so a field whose filter was removed keeps no old
        // text.
        code->Filtre1.clear();
        code->Filtre2.clear();
        if (!Given(code->Operateur1, code->Condition1))
            continue;
        // Filtre1 is set whenever the filter is given. The condition is appended only when
        // ConditionOf also finds a known operator and the field in the table.
        code->Filtre1 = FilterExpressionText(code->LibelleChamps, code->Operateur1, code->Condition1);
        if (const auto condition = ConditionOf(table, *code, code->Operateur1, code->Condition1))
            conditions.append(*condition);
        // The second filter is looked at only when the first one is given; a second filter alone
        // leaves Filtre2 empty.
        if (!Given(code->Operateur2, code->Condition2))
            continue;
        code->Filtre2 = FilterExpressionText(code->LibelleChamps, code->Operateur2, code->Condition2);
        if (const auto condition = ConditionOf(table, *code, code->Operateur2, code->Condition2))
            conditions.append(*condition);
    }
    return conditions;
}

QList<TReportCondition> ConditionsFromExpressions(
    const TReportTable& table, const QList<TCodeDocument*>& codes)
{
    QList<TReportCondition> conditions;
    for (const TCodeDocument* code : codes) {
        // A set Filtre1 marks a given first filter. The typed condition is rebuilt from
        // Operateur1/Condition1, not by parsing the expression.
        if (code->Filtre1.isEmpty())
            continue;
        if (const auto condition = ConditionOf(table, *code, code->Operateur1, code->Condition1))
            conditions.append(*condition);
        // Filtre2 is read only after a set Filtre1, the same way ConditionsFromDesign writes it.
        if (code->Filtre2.isEmpty())
            continue;
        if (const auto condition = ConditionOf(table, *code, code->Operateur2, code->Condition2))
            conditions.append(*condition);
    }
    return conditions;
}

QString FilterText(const QList<TCodeDocument*>& codes)
{
    QStringList parts;
    for (const TCodeDocument* code : codes) {
        if (code->Filtre1.isEmpty())
            continue;
        // Each field's own pair is joined by AND like the fields themselves, so the result is one
        // flat chain: [A] = 'x' AND [A] < 'z' AND [B] > '3'.
        parts.append(code->Filtre2.isEmpty() ? code->Filtre1
                                             : code->Filtre1 + QStringLiteral(" AND ") + code->Filtre2);
    }
    return parts.join(QStringLiteral(" AND "));
}

QList<int> SortFieldsOf(const TReportTable& table, const TCodesDocuments& catalogue)
{
    QList<int> fields;
    for (const QString& label : catalogue.Selection()) {
        // Matches the table's field name, which is the catalogue label when the table was built
        // with one and the built-in name otherwise.
        const int field = table.FieldByName(label);
        if (field >= 0)
            fields.append(field);
    }
    return fields;
}
