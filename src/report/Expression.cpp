/*
 * Parses the formula language of report templates into a tree of Nodes and evaluates it against a
 * caller's name resolver. Parse rejects over-long sources, then a recursive-descent Parser reads
 * one token ahead, builds the tree bottom-up and records every bracketed name in the expression's
 * name set; syntax errors throw EExpressionError with a 1-based position. Evaluate walks the tree
 * through Eval, which charges each visited node to an EvalBudget and throws EEvaluationLimit when
 * steps or concatenated text grow too large. Values are either text or finite numbers, read and
 * written with a comma as decimal separator.
 */
#include "report/Expression.h"

#include "core/DateNames.h"
#include "core/DateTime.h"
#include "core/TextCase.h"

#include <QList>

#include <cmath>

namespace report {

// ---------------------------------------------------------------- values

Value Value::Text(QString text)
{
    Value v;
    v.m_text = std::move(text);
    return v;
}

Value Value::Number(double number)
{
    Value v;
    // Infinities and NaN become 0, so an overflowing product or sum yields 0 and ToText never has
    // to print them.
    v.m_number = std::isfinite(number) ? number : 0.0;
    v.m_isNumber = true;
    return v;
}

QString Value::ToText() const
{
    if (!m_isNumber)
        return m_text;
    // Whole numbers below 1e15 in magnitude print without decimals through qint64, e.g. 3.0 gives
    // "3" and -12.0 gives "-12".
    if (m_number == std::floor(m_number) && std::fabs(m_number) < 1e15)
        return QString::number(static_cast<qint64>(m_number));
    // Other numbers keep 12 significant digits with a comma for the point: 2.5 gives "2,5", 1.0/3
    // gives "0,333333333333".
    QString text = QString::number(m_number, 'g', 12);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

double Value::ToNumber(bool* ok) const
{
    if (m_isNumber) {
        if (ok)
            *ok = true;
        return m_number;
    }
    // Text is read as a number after trimming and turning commas into points, so " 12,5 " reads
    // 12.5.
    QString text = m_text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    // Empty text yields 0 but with ok false, so it is not a number for comparisons or ISNUMBER.
    double number = text.isEmpty() ? 0.0 : text.toDouble(&good);
    if (!good || !std::isfinite(number))
        number = 0.0, good = false;
    if (ok)
        *ok = good;
    return number;
}

bool Value::IsTrue() const
{
    if (m_isNumber)
        return m_number != 0;
    bool ok = false;
    const double number = ToNumber(&ok);
    // Text is true when it reads as a nonzero number, otherwise when it is not empty: "0" and
    // "0,0" are false, "abc" is true, "" is false.
    return ok ? number != 0 : !m_text.isEmpty();
}

// ---------------------------------------------------------------- dates and colours

QString FormatDateText(double date, const QString& format, const QString& language)
{
    // A day number of 0, or one that gives no valid QDate, formats as empty text.
    if (date == 0)
        return {};
    const QDate day = DateFromDateTime(date);
    if (!day.isValid())
        return {};
    QString out;
    qsizetype i = 0;
    // Counts how many letters equal to c, in either case, follow from i, so "Dd" is a run of two.
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format.at(i).toLower();
        if (c == QLatin1Char('d')) {
            const qsizetype n = run(c);
            // Days: d gives 5, dd gives 05, ddd the short and dddd or more the long weekday name
            // in the given language.
            if (n >= 4)
                out += LongDayName(day.dayOfWeek(), language);
            else if (n == 3)
                out += ShortDayName(day.dayOfWeek(), language);
            else if (n == 2)
                out += QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
            else
                out += QString::number(day.day());
            i += n;
        } else if (c == QLatin1Char('m')) {
            const qsizetype n = run(c);
            // Months: m gives 3, mm gives 03, mmm or more the long month name; there is no short
            // month name.
            if (n >= 3)
                out += LongMonthName(day.month(), language);
            else if (n == 2)
                out += QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'));
            else
                out += QString::number(day.month());
            i += n;
        } else if (c == QLatin1Char('y')) {
            const qsizetype n = run(c);
            // Years: y and yy give the last two digits padded to two, three or more y give the
            // year padded to four.
            if (n >= 3)
                out += QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(day.year() % 100, 2, 10, QLatin1Char('0'));
            i += n;
        } else {
            // Any other character, letters included, is copied unchanged, so in "d/mm" the slash
            // stays.
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

QColor ParseColorText(const QString& text)
{
    const QString t = text.trimmed();
    // Only the full #rrggbb form is taken; shorter or longer forms such as #abc give an invalid
    // colour even when QColor reads them.
    if (t.startsWith(QLatin1Char('#'))) {
        const QColor color = QColor::fromString(t);
        return t.size() == 7 ? color : QColor();
    }
    bool ok = false;
    qint64 value = 0;
    // A leading $ means hexadecimal, otherwise the text is a decimal number; either must lie
    // between 0 and 0xFFFFFF.
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return {};
    // The lowest byte is red and the highest blue: "$FF" gives #ff0000 and decimal 65280 gives
    // #00ff00.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---------------------------------------------------------------- tree

struct Expression::Node {
    // Literal uses literal; Name and Call use name, Binary uses it as its operator; Negate and Not
    // take one arg, Binary two, Call its parsed arguments.
    enum class Kind { Literal, Name, Negate, Not, Binary, Call };
    Kind kind = Kind::Literal;
    Value literal;
    QString name;  // upper-cased name, operator or function
    QList<std::shared_ptr<const Node>> args;
};

namespace {
using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

// One lexed token; pos is the offset of its first character, used in error messages, and number is
// set only for Number tokens.
struct Token {
    enum class Kind { End, Number, Text, Name, Ident, Op };
    Kind kind = Kind::End;
    QString text;
    double number = 0;
    qsizetype pos = 0;
};

struct FunctionInfo {
    const char16_t* name;
    int minArgs;
    int maxArgs;
};

constexpr FunctionInfo Functions[] = {
    {u"IF", 3, 3},
    {u"ISODD", 1, 1},
    {u"ISEVEN", 1, 1},
    {u"ISNUMBER", 1, 1},
    {u"PARSEDATE", 1, 1},
    {u"FORMATDATE", 2, 3},
    {u"COLOR", 1, 1},
};

// Positions are 0-based offsets into the source; the message shows them 1-based.
[[noreturn]] void Fail(qsizetype pos, const QString& what)
{
    throw EExpressionError(QStringLiteral("expression incorrecte (position %1) : %2").arg(pos + 1).arg(what));
}

// Recursive descent, loosest first: OR, AND, NOT, one comparison, &, + and -, * and /, unary
// minus, then literals, names, calls and parentheses. m_tok always holds the next unconsumed
// token.
class Parser {
public:
    Parser(const QString& source, QSet<QString>& names)
        : m_src(source)
        , m_names(names)
    {
        Next();
    }

    NodePtr ParseAll()
    {
        NodePtr root = Or();
        // Any token left over is an error, e.g. "1 2" fails at the 2 instead of ignoring it.
        if (m_tok.kind != Token::Kind::End)
            Fail(m_tok.pos, QStringLiteral("« %1 » inattendu").arg(m_tok.text));
        return root;
    }

private:
    void Next()
    {
        const qsizetype n = m_src.size();
        while (m_pos < n && m_src.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_src.at(m_pos);
        // Numbers are runs of digits and points starting with a digit, read with a point and
        // carrying no sign: "1.2.3" fails, and ".5" is refused as an unexpected character.
        if (c.isDigit()) {
            qsizetype end = m_pos;
            while (end < n && (m_src.at(end).isDigit() || m_src.at(end) == QLatin1Char('.')))
                ++end;
            m_tok.kind = Token::Kind::Number;
            m_tok.text = m_src.mid(m_pos, end - m_pos);
            bool ok = false;
            m_tok.number = m_tok.text.toDouble(&ok);
            if (!ok)
                Fail(m_pos, QStringLiteral("nombre « %1 » illisible").arg(m_tok.text));
            m_pos = end;
        } else if (c == QLatin1Char('"')) {
            QString text;
            qsizetype i = m_pos + 1;
            for (;;) {
                if (i >= n)
                    Fail(m_pos, QStringLiteral("texte sans guillemet de fin"));
                // A doubled quote inside text stands for one quote: "a""b" gives a"b.
                if (m_src.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && m_src.at(i + 1) == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += m_src.at(i++);
            }
            m_tok.kind = Token::Kind::Text;
            m_tok.text = text;
            m_pos = i + 1;
        } else if (c == QLatin1Char('[')) {
            // A name runs to the first closing bracket and is trimmed, so it may hold spaces but
            // neither ] nor [.
            const qsizetype close = m_src.indexOf(QLatin1Char(']'), m_pos + 1);
            if (close < 0)
                Fail(m_pos, QStringLiteral("nom sans crochet de fin"));
            m_tok.kind = Token::Kind::Name;
            m_tok.text = m_src.mid(m_pos + 1, close - m_pos - 1).trimmed();
            if (m_tok.text.isEmpty() || m_tok.text.contains(QLatin1Char('[')))
                Fail(m_pos, QStringLiteral("nom vide ou mal formé"));
            m_pos = close + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = m_pos;
            while (end < n && (m_src.at(end).isLetterOrNumber() || m_src.at(end) == QLatin1Char('_')))
                ++end;
            m_tok.kind = Token::Kind::Ident;
            m_tok.text = m_src.mid(m_pos, end - m_pos);
            m_pos = end;
        } else {
            // Two-character operators are tried first so that <= is not split into < and =; != is
            // stored as <>.
            static const QStringList twoChar
                = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!=")};
            const QString two = m_src.mid(m_pos, 2);
            m_tok.kind = Token::Kind::Op;
            if (twoChar.contains(two)) {
                m_tok.text = two == QLatin1String("!=") ? QStringLiteral("<>") : two;
                m_pos += 2;
            } else if (QStringLiteral("=<>+-*/&(),").contains(c)) {
                m_tok.text = c;
                ++m_pos;
            } else {
                Fail(m_pos, QStringLiteral("caractère « %1 » inattendu").arg(c));
            }
        }
    }

    bool IsOp(const char* op) const
    {
        return m_tok.kind == Token::Kind::Op && m_tok.text == QLatin1String(op);
    }
    // Words are compared after UpperAZ, and only identifiers can be keywords, so a bracketed [OR]
    // stays a name.
    bool IsKeyword(const char* word) const
    {
        return m_tok.kind == Token::Kind::Ident && UpperAZ(m_tok.text) == QLatin1String(word);
    }

    // Counts nesting in Or, NotExpr and Unary, which every parenthesis, call argument, NOT and
    // unary minus passes through; operator chains loop instead of recursing and add no depth.
    // Beyond Expression::MaxDepth parsing fails.
    struct DepthGuard {
        explicit DepthGuard(Parser& p)
            : parser(p)
        {
            if (++parser.m_depth > Expression::MaxDepth)
                Fail(parser.m_tok.pos, QStringLiteral("expression trop imbriquée"));
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    // Callers loop, wrapping the tree so far as the left operand, so chains associate to the left:
    // 8-2-1 is (8-2)-1 = 5.
    static NodePtr MakeBinary(const QString& op, NodePtr a, NodePtr b)
    {
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Binary;
        node->name = op;
        node->args = {std::move(a), std::move(b)};
        return node;
    }

    NodePtr Or()
    {
        DepthGuard guard(*this);
        NodePtr left = And();
        while (IsKeyword("OR")) {
            Next();
            left = MakeBinary(QStringLiteral("OR"), left, And());
        }
        return left;
    }

    NodePtr And()
    {
        NodePtr left = NotExpr();
        while (IsKeyword("AND")) {
            Next();
            left = MakeBinary(QStringLiteral("AND"), left, NotExpr());
        }
        return left;
    }

    // NOT binds looser than comparisons, so NOT [A] = 1 negates the comparison; NOT NOT x nests.
    NodePtr NotExpr()
    {
        DepthGuard guard(*this);
        if (IsKeyword("NOT")) {
            Next();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Not;
            node->args = {NotExpr()};
            return node;
        }
        return Compare();
    }

    // At most one comparison per level: 1 < 2 < 3 leaves the second < unparsed and ParseAll
    // rejects it.
    NodePtr Compare()
    {
        NodePtr left = Concat();
        if (IsOp("=") || IsOp("<>") || IsOp("<") || IsOp(">") || IsOp("<=") || IsOp(">=")) {
            const QString op = m_tok.text;
            Next();
            left = MakeBinary(op, left, Concat());
        }
        return left;
    }

    // & binds looser than arithmetic, so 1 + 2 & 3 gives "33".
    NodePtr Concat()
    {
        NodePtr left = Additive();
        while (IsOp("&")) {
            Next();
            left = MakeBinary(QStringLiteral("&"), left, Additive());
        }
        return left;
    }

    NodePtr Additive()
    {
        NodePtr left = Multiplicative();
        while (IsOp("+") || IsOp("-")) {
            const QString op = m_tok.text;
            Next();
            left = MakeBinary(op, left, Multiplicative());
        }
        return left;
    }

    NodePtr Multiplicative()
    {
        NodePtr left = Unary();
        while (IsOp("*") || IsOp("/")) {
            const QString op = m_tok.text;
            Next();
            left = MakeBinary(op, left, Unary());
        }
        return left;
    }

    // Unary minus binds tighter than * and /, so -2 * 3 is (-2) * 3, and repeated minus signs
    // nest.
    NodePtr Unary()
    {
        DepthGuard guard(*this);
        if (IsOp("-")) {
            Next();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Negate;
            node->args = {Unary()};
            return node;
        }
        return Primary();
    }

    NodePtr Primary()
    {
        auto node = std::make_shared<Node>();
        switch (m_tok.kind) {
        case Token::Kind::Number:
            node->literal = Value::Number(m_tok.number);
            Next();
            return node;
        case Token::Kind::Text:
            node->literal = Value::Text(m_tok.text);
            Next();
            return node;
        // Names are stored after UpperAZ and recorded, so the caller learns every name the
        // expression reads.
        case Token::Kind::Name:
            node->kind = Node::Kind::Name;
            node->name = UpperAZ(m_tok.text);
            m_names.insert(node->name);
            Next();
            return node;
        case Token::Kind::Ident:
            return Call();
        case Token::Kind::Op:
            // Parentheses restart at Or, so any expression may be nested inside them.
            if (IsOp("(")) {
                Next();
                NodePtr inner = Or();
                if (!IsOp(")"))
                    Fail(m_tok.pos, QStringLiteral("« ) » attendu"));
                Next();
                return inner;
            }
            Fail(m_tok.pos, QStringLiteral("« %1 » inattendu").arg(m_tok.text));
        case Token::Kind::End:
            break;
        }
        Fail(m_tok.pos, QStringLiteral("l'expression est incomplète"));
    }

    // An identifier is valid only as a known function followed by (; any other bare word is
    // refused, the message pointing to brackets for names.
    NodePtr Call()
    {
        const Token ident = m_tok;
        const QString upper = UpperAZ(ident.text);
        const FunctionInfo* info = nullptr;
        for (const FunctionInfo& f : Functions)
            if (upper == QStringView(f.name))
                info = &f;
        if (!info)
            Fail(ident.pos,
                QStringLiteral("fonction inconnue « %1 » (les noms s'écrivent entre crochets)")
                    .arg(ident.text));
        Next();
        if (!IsOp("("))
            Fail(m_tok.pos, QStringLiteral("« ( » attendu après %1").arg(ident.text));
        Next();
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Call;
        node->name = upper;
        // An empty list () is accepted here and rejected by the count check, since every function
        // needs at least one argument.
        if (!IsOp(")")) {
            for (;;) {
                node->args.append(Or());
                if (IsOp(",")) {
                    Next();
                    continue;
                }
                break;
            }
        }
        if (!IsOp(")"))
            Fail(m_tok.pos, QStringLiteral("« ) » attendu"));
        Next();
        // The count is checked once the call is complete and reported at the function's name.
        if (node->args.size() < info->minArgs || node->args.size() > info->maxArgs)
            Fail(ident.pos, QStringLiteral("nombre d'arguments incorrect pour %1").arg(ident.text));
        return node;
    }

    // Only a reference: the Parser must not outlive the source it reads.
    const QString& m_src;
    QSet<QString>& m_names;
    qsizetype m_pos = 0;
    Token m_tok;
    int m_depth = 0;
};

Value Eval(const Node& node, const EvalContext& context);

// Turns a value into a day number for FORMATDATE: numbers as they are, else text ParseDate
// accepts, else its numeric reading, else 0, which formats as empty text.
double DateOf(const Value& value)
{
    if (value.IsNumber())
        return value.ToNumber();
    // A date as dd/mm/yyyy, or its day number as a computed field gives it.
    bool ok = false;
    const double date = ParseDate(value.ToText(), &ok);
    if (ok)
        return date;
    const double number = value.ToNumber(&ok);
    return ok ? number : 0.0;
}

Value CallFunction(const Node& node, const EvalContext& context)
{
    const QString& f = node.name;
    // Only the chosen branch is evaluated, so the other's steps are not charged and its errors do
    // not arise.
    if (f == QLatin1String("IF"))
        return Eval(*node.args.at(0), context).IsTrue() ? Eval(*node.args.at(1), context)
                                                        : Eval(*node.args.at(2), context);
    const Value first = Eval(*node.args.at(0), context);
    if (f == QLatin1String("ISODD") || f == QLatin1String("ISEVEN")) {
        // On the whole part, in floating point: no integer type holds every
        // number a template can compute. Beyond 2^53 doubles are even.
        const bool odd = std::fmod(std::floor(first.ToNumber()), 2.0) != 0;
        return Value::Number((f == QLatin1String("ISODD")) == odd ? 1 : 0);
    }
    if (f == QLatin1String("ISNUMBER")) {
        // The same reading the comparisons use: "12,5" is one, "45%" is not.
        bool ok = false;
        first.ToNumber(&ok);
        return Value::Number(ok ? 1 : 0);
    }
    if (f == QLatin1String("PARSEDATE")) {
        bool ok = false;
        const double date = ParseDate(first.ToText(), &ok);
        // An unreadable date gives a default Value rather than a number.
        return ok ? Value::Number(date) : Value();
    }
    if (f == QLatin1String("FORMATDATE")) {
        const QString format = Eval(*node.args.at(1), context).ToText();
        // Without a third argument the context's language is used.
        const QString language
            = node.args.size() > 2 ? Eval(*node.args.at(2), context).ToText() : context.language;
        return Value::Text(FormatDateText(DateOf(first), format, language));
    }
    // COLOR
    const QColor color = ParseColorText(first.ToText());
    // A valid colour comes back as lowercase #rrggbb text, any other input as a default Value.
    return color.isValid() ? Value::Text(color.name(QColor::HexRgb)) : Value();
}

// Compares as numbers only when both sides read as numbers, otherwise as case-sensitive text: "10"
// > "9", but "10" < "9a".
int CompareValues(const Value& a, const Value& b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.ToNumber(&okA);
    const double y = b.ToNumber(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.ToText().compare(b.ToText());
}

Value Eval(const Node& node, const EvalContext& context)
{
    // Each node visited costs one step of the budget, across every Eval call made with it.
    if (++context.budget->steps > EvalBudget::MaxSteps)
        throw EEvaluationLimit(
            QStringLiteral("expression trop complexe (plus de %1 étapes)").arg(EvalBudget::MaxSteps));
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.literal;
    case Node::Kind::Name:
        // A name always yields text, so its numeric meaning comes from ToNumber where an operator
        // needs it; without a resolver it is empty text.
        return Value::Text(context.resolve ? context.resolve(node.name) : QString());
    case Node::Kind::Negate:
        return Value::Number(-Eval(*node.args.at(0), context).ToNumber());
    case Node::Kind::Not:
        return Value::Number(Eval(*node.args.at(0), context).IsTrue() ? 0 : 1);
    case Node::Kind::Call:
        return CallFunction(node, context);
    case Node::Kind::Binary:
        break;
    }
    const QString& op = node.name;
    // AND and OR short-circuit through && and ||, yielding 1 or 0; the side left unevaluated costs
    // no steps.
    if (op == QLatin1String("AND"))
        return Value::Number(
            Eval(*node.args.at(0), context).IsTrue() && Eval(*node.args.at(1), context).IsTrue());
    if (op == QLatin1String("OR"))
        return Value::Number(
            Eval(*node.args.at(0), context).IsTrue() || Eval(*node.args.at(1), context).IsTrue());
    const Value a = Eval(*node.args.at(0), context);
    const Value b = Eval(*node.args.at(1), context);
    if (op == QLatin1String("&")) {
        const QString left = a.ToText();
        const QString right = b.ToText();
        // The length is checked before the texts are joined, so an over-long result is never
        // built.
        if (left.size() + right.size() > EvalBudget::MaxTextLength)
            throw EEvaluationLimit(
                QStringLiteral("texte trop long (plus de %1 caractères)").arg(EvalBudget::MaxTextLength));
        return Value::Text(left + right);
    }
    if (op == QLatin1String("+"))
        return Value::Number(a.ToNumber() + b.ToNumber());
    if (op == QLatin1String("-"))
        return Value::Number(a.ToNumber() - b.ToNumber());
    if (op == QLatin1String("*"))
        return Value::Number(a.ToNumber() * b.ToNumber());
    if (op == QLatin1String("/")) {
        const double divisor = b.ToNumber();
        // Dividing by zero, or by text that reads as 0, gives a default Value instead of a number.
        return divisor == 0 ? Value() : Value::Number(a.ToNumber() / divisor);
    }
    const int c = CompareValues(a, b);
    bool result = false;
    if (op == QLatin1String("="))
        result = c == 0;
    else if (op == QLatin1String("<>"))
        result = c != 0;
    else if (op == QLatin1String("<"))
        result = c < 0;
    else if (op == QLatin1String(">"))
        result = c > 0;
    else if (op == QLatin1String("<="))
        result = c <= 0;
    else
        result = c >= 0;
    return Value::Number(result ? 1 : 0);
}
}  // namespace

// ---------------------------------------------------------------- expression

Expression::Expression()
{
    // A default expression is one Literal node holding a default Value.
    auto empty = std::make_shared<Node>();
    m_root = empty;
}

Expression Expression::Parse(const QString& source)
{
    if (source.size() > MaxLength)
        throw EExpressionError(
            QStringLiteral("expression trop longue (plus de %1 caractères)").arg(MaxLength));
    Expression expression;
    expression.m_source = source;
    // The parser fills the expression's name set as it meets bracketed names.
    Parser parser(source, expression.m_names);
    expression.m_root = parser.ParseAll();
    return expression;
}

Value Expression::Evaluate(const EvalContext& context) const
{
    // A caller's budget is shared, so its limit covers several evaluations together; without one
    // each call gets a fresh budget.
    if (context.budget)
        return Eval(*m_root, context);
    EvalBudget budget;
    EvalContext bounded = context;
    bounded.budget = &budget;
    return Eval(*m_root, bounded);
}

}  // namespace report
