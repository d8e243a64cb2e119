#pragma once

// The expression language of report templates: names in brackets ([NOM]),
// text in double quotes, numbers, comparisons, & for concatenation,
// arithmetic, and/or/not, and a few functions (If, IsOdd, IsEven, ParseDate,
// FormatDate, Color). It reads values only: it has no loops, no assignment
// and no access to files, processes or the network, and its size and depth
// are bounded, so evaluating it always ends.

#include "core/Exceptions.h"

#include <QColor>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace report {

// An expression that does not parse; the message says where and why.
class EExpressionError : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// An evaluation that ran past its budget of steps or built a text past the
// longest allowed; whoever prints stops and names the template.
class EEvaluationLimit : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// What one evaluation may spend, the names it reads included (a computed
// field evaluates its own expression): a template whose fields read one
// another over and over stops instead of hanging the program.
struct EvalBudget {
    static constexpr qint64 MaxSteps = 200000;
    static constexpr qsizetype MaxTextLength = 1 << 20;
    qint64 steps = 0;
};

// A value of the language: a text or a number. Names always give texts.
class Value {
public:
    Value() = default;
    static Value Text(QString text);
    static Value Number(double number);

    bool IsNumber() const { return m_isNumber; }
    // Numbers as texts: integers plainly, others with a decimal comma.
    QString ToText() const;
    // Texts as numbers accept a decimal point or comma; *ok false otherwise
    // (and 0 is answered).
    double ToNumber(bool* ok = nullptr) const;
    // A number is true when not 0; a text that reads as a number likewise;
    // any other text when it is not empty.
    bool IsTrue() const;

private:
    QString m_text;
    double m_number = 0;
    bool m_isNumber = false;
};

// Answers the value of a name, given upper-cased (a-z only); a name nobody
// holds answers an empty text.
using NameResolver = std::function<QString(const QString& upperName)>;

struct EvalContext {
    NameResolver resolve;
    QString language = QStringLiteral("F");  // day and month names: "D" German, else French
    // Shared by the evaluations the resolver starts for the names it reads;
    // none: each Evaluate() has a budget of its own.
    EvalBudget* budget = nullptr;
};

class Expression {
public:
    static constexpr int MaxLength = 4000;
    static constexpr int MaxDepth = 64;

    Expression();
    // Throws EExpressionError.
    static Expression Parse(const QString& source);

    // Throws EEvaluationLimit past the budget.
    Value Evaluate(const EvalContext& context) const;
    // The names the expression reads, upper-cased.
    const QSet<QString>& Names() const { return m_names; }
    const QString& Source() const { return m_source; }

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QSet<QString> m_names;
    QString m_source;
};

// A date in one of the template formats: dd, d, mm, m, yyyy, yy, and the
// names dddd (day), ddd (short day), mmmm (month); other characters are
// copied. An empty text for no date.
QString FormatDateText(double date, const QString& format, const QString& language);

// A colour written as a Windows value ("255", "$0000FF": low byte red) or as
// "#RRGGBB"; invalid QColor when it is neither.
QColor ParseColorText(const QString& text);

}  // namespace report
