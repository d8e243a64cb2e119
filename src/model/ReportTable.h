#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TAllPays;
class TCodesDocuments;
class TEcole;
class TGrilles;
class TMetaClasses;
class TTypesLibrarie;

// What a field of the user report result table holds: integers compare as
// numbers, dates as dates (shown dd/mm/yyyy), texts in French order.
enum class TReportFieldType { Integer, Date, Text };

// The operators of a report filter, as stored and shown.
enum class TReportOperator { Equal, Less, Greater, NotEqual, LessOrEqual, GreaterOrEqual, In };

// "=", "<", ">", "<>", "<=", ">=", "in", the list the filter boxes offer.
const QStringList& ReportOperatorTexts();
// The operator of a stored or typed text (blanks around ignored); nothing
// for a text outside the list.
std::optional<TReportOperator> ParseReportOperator(const QString& text);

// One filter of the rows: the field, the operator and the value(s) as the
// user checked them; only "in" takes several values (any of them matches).
struct TReportCondition {
    int Field = -1;
    TReportOperator Operator = TReportOperator::Equal;
    QStringList Values;
};

// The fixed definition of one field of the result table.
struct TReportFieldDef {
    int CodeId;            // the catalogue row (CODE_DOCUMENTS) it stands for
    const char16_t* Name;  // the catalogue label it is named by
    TReportFieldType Type;
    int Size;  // characters: the initial display width
};

// One field of the table with the state the grid and the print show.
struct TReportField {
    int CodeId = 0;
    QString Name;  // the catalogue label (the listed one when the catalogue lacks the row)
    TReportFieldType Type = TReportFieldType::Text;
    int Size = 0;
    bool Visible = false;
    QString DisplayLabel;  // the column title; the name at first
    int DisplayWidth = 0;  // in characters; the size at first

    // The characters the column takes: its display width, and for a date
    // never less than a whole date ("dd.mm.yyyy") needs, on screen and on
    // paper, however narrow a stored report made it.
    int ColumnWidth() const;
};

// The sources of the looked-up values of a row; any may be null (the
// values that depend on it stay empty).
struct TReportSources {
    const TMetaClasses* MetaClasses = nullptr;
    const TGrilles* Grilles = nullptr;
    const TTypesLibrarie* Types = nullptr;
    const TAllPays* Pays = nullptr;
    // The school's reference tables and the shared lists of GlobalParams.
    static TReportSources Of(const TEcole& ecole);
};

// The result table of the user report page: one row per pupil of a school
// year who has not left, one field per catalogue field of the reports, and
// the rows as filtered and sorted. Fields are numbered in their creation
// order (0 to FieldCount - 1), which never changes; their places (the order
// of the columns) do.
class TReportTable {
public:
    static constexpr int FieldCount = 76;
    // The 76 fields in creation order.
    static const std::array<TReportFieldDef, FieldCount>& Definitions();

    // Names the fields by the catalogue's labels when given; all hidden.
    explicit TReportTable(const TCodesDocuments* catalogue = nullptr);

    // --- Fields ---
    const TReportField& Field(int field) const;
    TReportField& Field(int field);
    // -1 when none; names compare exactly.
    int FieldByName(const QString& name) const;
    int FieldByCode(int codeId) const;
    // The fields in their places.
    const QList<int>& Order() const { return FOrder; }
    int PlaceOf(int field) const { return static_cast<int>(FOrder.indexOf(field)); }
    // Moves the field to that place (clamped), the others closing up.
    void MoveField(int field, int place);
    void MoveFieldLast(int field);
    // The visible fields in their places.
    QList<int> VisibleFields() const;

    // --- Rows ---
    // Called after each class with its index from 0 and the class count.
    using TProgress = std::function<void(int classIndex, int classCount)>;
    // Appends the rows of the school: class by class in the school's order,
    // the pupils of each class in its order, those who left excepted; the
    // guardians' addresses are read for all pupils at once. On a failure the
    // rows appended so far stay and the error goes on to the caller.
    void Fill(TEcole& ecole, const TReportSources& sources, const TProgress& progress = {});
    // Appends a row of values in creation order: an int (or null) for an
    // integer field, a QDate (or null) for a date, a QString for a text.
    void AppendRow(const QVariantList& values);
    void ClearRows();
    int SourceRowCount() const { return FRowCount; }
    // The value as typed: an int, a QDate or a QString; null for a missing
    // integer or date.
    QVariant SourceValue(int sourceRow, int field) const;
    // A date field's value; a null date when missing or for another type.
    QDate SourceDate(int sourceRow, int field) const;
    // The value as shown: dates dd/mm/yyyy, integers in decimal, nothing
    // for a null.
    QString SourceText(int sourceRow, int field) const;

    // --- The rows as filtered and sorted ---
    // Every condition must hold; a condition on an unknown field, or
    // without values, is passed over.
    void SetFilter(const QList<TReportCondition>& conditions);
    const QList<TReportCondition>& Filter() const { return FFilter; }
    // Ascending on each field in turn; equal rows keep the table's order.
    void SetSortFields(const QList<int>& fields);
    const QList<int>& SortFields() const { return FSortFields; }
    int RowCount() const { return static_cast<int>(FView.size()); }
    int SourceRow(int row) const { return FView.at(row); }
    QVariant Value(int row, int field) const { return SourceValue(SourceRow(row), field); }
    QString Text(int row, int field) const { return SourceText(SourceRow(row), field); }
    // The texts of the field in the rows as filtered, each once, in French
    // order (dates and integers in their own order).
    QStringList DistinctTexts(int field) const;

    // Whether one row's value meets a condition (exposed for the tests of
    // the typed comparison).
    bool Matches(int sourceRow, const TReportCondition& condition) const;

private:
    void rebuildView();
    // Sorts rows (source rows) ascending on the fields in turn, stably.
    void sortRows(std::vector<int>& rows, const QList<int>& fields) const;
    // Integer and date fields: nothing first.
    int compareCells(int field, int a, int b) const;
    void checkCell(int sourceRow, int field) const;
    // Appends a row of empty cells and answers its number.
    int appendEmptyRow();
    void removeLastRow();
    const QString& textAt(int sourceRow, int field) const
    {
        return FTexts[std::size_t(sourceRow) * FTextCount + FSlots[field]];
    }
    QString& textAt(int sourceRow, int field)
    {
        return FTexts[std::size_t(sourceRow) * FTextCount + FSlots[field]];
    }
    const QDate& dateAt(int sourceRow, int field) const
    {
        return FDates[std::size_t(sourceRow) * FDateCount + FSlots[field]];
    }
    QDate& dateAt(int sourceRow, int field)
    {
        return FDates[std::size_t(sourceRow) * FDateCount + FSlots[field]];
    }
    const std::optional<int>& integerAt(int sourceRow, int field) const
    {
        return FIntegers[std::size_t(sourceRow) * FIntegerCount + FSlots[field]];
    }
    std::optional<int>& integerAt(int sourceRow, int field)
    {
        return FIntegers[std::size_t(sourceRow) * FIntegerCount + FSlots[field]];
    }

    std::array<TReportField, FieldCount> FFields;
    QList<int> FOrder;
    // The cells, row after row, each type in a block of its own and typed
    // (a row is some seventy values, for each of a school's pupils): a
    // field's slot is its place among the fields of its type.
    std::array<int, FieldCount> FSlots{};
    std::size_t FTextCount = 0;
    std::size_t FDateCount = 0;
    std::size_t FIntegerCount = 0;
    std::vector<QString> FTexts;
    std::vector<QDate> FDates;  // an invalid date: none
    std::vector<std::optional<int>> FIntegers;
    int FRowCount = 0;
    QList<TReportCondition> FFilter;
    QList<int> FSortFields;
    std::vector<int> FView;
};
