#pragma once

#include "model/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class TCodeDocument;
class TCodesDocuments;

// The values of a filter as the choice lists give them and the report
// stores them (CONDITION1, CONDITION2): separated by ",". A value that holds
// a "," or starts with a double quote is written between double quotes,
// quotes inside doubled ("Dupont, fils"), so that it stays one value; a
// plain list reads as before.
QString JoinConditionValues(const QStringList& values);
// Each value trimmed of blanks; empty values are dropped.
QStringList SplitConditionValues(const QString& text);

// The stored condition of checked values: the values joined as above for
// "in", the first value as it is for any other operator.
QString ConditionText(const QString& op, const QStringList& values);
// The values of a stored condition, to check them again in a choice list.
QStringList ConditionValues(const QString& op, const QString& condition);

// The expression text of one filter, kept in Filtre1/Filtre2 of the field:
// "[label] op 'value'" (the operator and the value trimmed, quotes doubled
// inside the literal), and for "in" "([label] = 'a' OR [label] = 'b')".
// It is shown, stored and compared, never parsed: the rows are filtered by
// the typed conditions.
QString FilterExpressionText(const QString& label, const QString& op, const QString& condition);

// The condition of a field's stored filter; nothing when the operator is
// outside the list, the value blank or the field not in the table.
std::optional<TReportCondition> ConditionOf(
    const TReportTable& table, const TCodeDocument& code, const QString& op, const QString& condition);

// Rebuilding the filter from the conditions: for every field in the given
// order (the tree's) with a first operator and value, Filtre1 := its
// expression, and Filtre2 likewise from the second ones (cleared
// otherwise); answers the conditions, which the table then applies.
QList<TReportCondition> ConditionsFromDesign(const TReportTable& table, const QList<TCodeDocument*>& codes);
// Rebuilding the filter from the expressions: every field whose Filtre1 is
// set with its stored first operator and values, and its second ones where
// Filtre2 is set.
QList<TReportCondition> ConditionsFromExpressions(
    const TReportTable& table, const QList<TCodeDocument*>& codes);
// The whole filter as text: the expressions joined by " AND ".
QString FilterText(const QList<TCodeDocument*>& codes);

// The table's sort fields from the catalogue's sort order: the group
// first, then the sort keys; labels not in the table are passed over.
QList<int> SortFieldsOf(const TReportTable& table, const TCodesDocuments& catalogue);
