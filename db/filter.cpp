/*
 * Parses a filter text against a table's field list into a tree of Node conditions. The tree is
 * then either tested on each row in memory (evaluate) or turned into one SQL condition with bound
 * values (toSql). The Parser tokenizes the whole text first, then descends through OR, AND, NOT
 * and single conditions. Each literal is converted to its field's type once, so testing a row only
 * compares numbers or texts. And and Or nodes keep their terms in a flat list, and toSql nests
 * them in halves. Every bind value is appended in the same order as its placeholder in the SQL
 * text.
 */
#include "db/filter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

// Semantics shared by evaluate() and toSql(), so that a filter run in memory and one run
// by SQLite keep the same rows:
// - Values compare by the field's type: numbers, dates, times and logicals as numbers,
//   alpha and memo fields as text (case-sensitive).
// - An empty text is a blank value, as the record files always stored it; a blank (NULL)
//   field satisfies no comparison with a value except "<>". "= NULL" / "= ''" / "IS NULL"
//   select blank fields; against a NULL literal the blank sorts first, so "Name > ''"
//   selects every name that is filled in.
// - 'AB*' compared with = or <> is a prefix match (exact case).
// - = and <> agree exactly in both places, and so does every ordering of numbers and
//   dates. Text ordering (< <= > >=) follows the column's collation in SQL and code-point
//   order in evaluate(); the two differ for Thai text until evaluate() can call the
//   table layer's collation.
// Every SQL condition is two-valued (never NULL), so NOT keeps the same rows as in memory.
namespace db::filter {

namespace {

// The six comparison operators. mirrored() swaps them when a literal is written before the field.
enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// How the values of a field compare.
enum class Kind { Number, Text, Binary };

// Every type other than Alpha, Memo and Bytes compares as a number, dates and times included.
Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::Bytes:
        return Kind::Binary;
    default:
        return Kind::Number;
    }
}

// Whole literals for these types are bound as integers, and they must stay below 2^63 in size.
bool isIntegerType(FieldType type)
{
    return type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc ||
           type == FieldType::Logical;
}

// Day 0 of the stored day numbers: the day after it is 1. Dates in rows and in literals both count
// from here, so they compare as plain numbers.
const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Used when a literal comes first: 5 < Qty becomes Qty > 5. = and <> stay as they are.
Op mirrored(Op op)
{
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Le:
        return Op::Ge;
    case Op::Gt:
        return Op::Lt;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

QString sqlOperator(Op op)
{
    switch (op) {
    case Op::Eq:
        return QStringLiteral("=");
    case Op::Ne:
        return QStringLiteral("<>");
    case Op::Lt:
        return QStringLiteral("<");
    case Op::Le:
        return QStringLiteral("<=");
    case Op::Gt:
        return QStringLiteral(">");
    case Op::Ge:
        return QStringLiteral(">=");
    }
    return {};
}

template <typename T> bool ordered(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return !(a == b);
    case Op::Lt:
        return a < b;
    case Op::Le:
        return a <= b;
    case Op::Gt:
        return a > b;
    case Op::Ge:
        return a >= b;
    }
    return false;
}

// Applies op to a three-way comparison result against 0. For example, a compare() result of -3
// with Lt is true.
bool orderedBy(Op op, int cmp)
{
    return ordered(op, cmp, 0);
}

// A row value as a number; false for a blank one. Per-row path: no string work unless the
// value itself arrives as text.
bool numberOf(const QVariant &v, double &out)
{
    // The common types are read straight from the variant. Any value that cannot give a number
    // counts as blank.
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Double:
        out = *static_cast<const double *>(v.constData());
        return true;
    case QMetaType::Int:
        out = *static_cast<const int *>(v.constData());
        return true;
    case QMetaType::LongLong:
        out = double(*static_cast<const qlonglong *>(v.constData()));
        return true;
    case QMetaType::Bool:
        out = *static_cast<const bool *>(v.constData()) ? 1.0 : 0.0;
        return true;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        // A date becomes its day number from dayZero, the same number parseDate() gives a date
        // literal.
        out = double(dayZero().daysTo(d));
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return false;
        // A date-time is its day number plus the fraction of the day. For example, 06:00 on day 2
        // gives 2.25.
        out = double(dayZero().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            return false;
        // A time alone is only the fraction of the day, so 12:00 gives 0.5.
        out = t.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    default: {
        if (v.isNull())
            return false;
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

QString textOf(const QVariant &v)
{
    // Takes a string as it is without converting it. A null variant gives the empty text, which
    // counts as blank.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    if (v.isNull())
        return {};
    return v.toString();
}

// Counts a surrogate pair once, so the length bound to substr() agrees with SQLite's character
// count. For example, "a" plus one emoji gives 2, though size() is 3.
int codePointCount(const QString &s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (!(s.at(i).isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate()))
            ++n;
    }
    return n;
}

} // namespace

// One node of the expression tree. Literals are converted to the field's type when the
// text is parsed, so evaluation only compares.
struct Node {
    enum class Kind {
        And,           // a AND b
        Or,            // a OR b
        Not,           // NOT a
        Truth,         // a bare logical (or numeric) field: filled in and not 0
        Compare,       // field op literal, the literal not blank
        CompareFields, // field op field2
        Blank,         // field is blank (negate: is filled in)
        Prefix,        // text field starts with `text` (negate: does not)
        Constant,      // `truth`
    };

    Kind kind = Kind::Constant;
    std::unique_ptr<Node> a;                  // Not: the negated condition
    std::vector<std::unique_ptr<Node>> items; // And, Or: the terms, kept flat
    int field = -1;
    int field2 = -1;
    bool textual = false; // compares as text
    bool binary = false;  // blank only when NULL
    Op op = Op::Eq;
    bool negate = false;
    bool truth = false;
    double number = 0;
    QString text;
    // Compare and Prefix nodes bind this value. It is a qlonglong or a double for numbers, and the
    // literal's text for text fields.
    QVariant bind; // the literal as bound in SQL

    // Decides blankness by the field's kind: an empty or null text, a null binary value, or any
    // value numberOf() cannot read.
    bool blank(const QVariant &v) const
    {
        if (textual)
            return textOf(v).isEmpty();
        if (binary)
            return v.isNull();
        double unused;
        return !numberOf(v, unused);
    }

    // Tests one row by the rules at the top of the file. value(i) returns field i's value and may
    // be called more than once per row.
    bool test(const std::function<QVariant(int)> &value) const
    {
        switch (kind) {
        case Kind::And:
            return std::all_of(items.begin(), items.end(),
                               [&value](const auto &item) { return item->test(value); });
        case Kind::Or:
            return std::any_of(items.begin(), items.end(),
                               [&value](const auto &item) { return item->test(value); });
        case Kind::Not:
            return !a->test(value);
        case Kind::Constant:
            return truth;
        case Kind::Truth: {
            double x;
            // A blank field counts as false here, just as the SQL form's IS NOT NULL guard makes
            // it false.
            return numberOf(value(field), x) && x != 0;
        }
        case Kind::Blank:
            return blank(value(field)) != negate;
        case Kind::Prefix: {
            const QString s = textOf(value(field));
            // A blank field never starts with anything, so a negated prefix passes it. This
            // matches SQL, where substr() of NULL IS NOT the prefix is true.
            const bool starts = !s.isEmpty() && s.startsWith(text);
            return starts != negate;
        }
        case Kind::Compare: {
            if (textual) {
                const QString s = textOf(value(field));
                if (s.isEmpty())
                    return op == Op::Ne;
                if (op == Op::Eq)
                    return s == text;
                if (op == Op::Ne)
                    return s != text;
                // Orders by code point here, while SQL orders by the column's collation.
                return orderedBy(op, s.compare(text));
            }
            double x;
            if (!numberOf(value(field), x))
                return op == Op::Ne;
            return ordered(op, x, number);
        }
        case Kind::CompareFields: {
            if (textual) {
                const QString s = textOf(value(field));
                const QString t = textOf(value(field2));
                if (s.isEmpty() || t.isEmpty()) {
                    const bool same = s.isEmpty() && t.isEmpty();
                    // When a side is blank, the fields are equal only if both are blank, and no
                    // ordering holds.
                    return op == Op::Eq ? same : op == Op::Ne ? !same : false;
                }
                if (op == Op::Eq)
                    return s == t;
                if (op == Op::Ne)
                    return s != t;
                return orderedBy(op, s.compare(t));
            }
            double x, y;
            const bool hasX = numberOf(value(field), x);
            const bool hasY = numberOf(value(field2), y);
            if (!hasX || !hasY) {
                // For numbers, a blank side is any value numberOf() cannot read. Two blanks are
                // equal, matching "c IS d" for two NULLs.
                const bool same = !hasX && !hasY;
                return op == Op::Eq ? same : op == Op::Ne ? !same : false;
            }
            return ordered(op, x, y);
        }
        }
        return false;
    }

    // "(c IS NULL OR c IS ?)" for text, "c IS NULL" otherwise; two-valued.
    static QString blankSql(const QString &c, bool textual, QVariantList &binds)
    {
        if (!textual)
            return c + QStringLiteral(" IS NULL");
        // A text field counts as blank when it is NULL or the empty text, so both are tested. IS
        // never yields NULL, which keeps the condition two-valued.
        binds.append(QString(QLatin1String("")));
        return QStringLiteral("(") + c + QStringLiteral(" IS NULL OR ") + c +
               QStringLiteral(" IS ?)");
    }

    static QString filledSql(const QString &c, bool textual, QVariantList &binds)
    {
        if (!textual)
            return c + QStringLiteral(" IS NOT NULL");
        binds.append(QString(QLatin1String("")));
        return QStringLiteral("(") + c + QStringLiteral(" IS NOT NULL AND ") + c +
               QStringLiteral(" IS NOT ?)");
    }

    // Returns the SQL for this node, using column(i) for field i. It appends one bind for each "?"
    // in the exact order the placeholders appear in the returned text.
    QString sql(const std::function<QString(int)> &column, QVariantList &binds) const
    {
        switch (kind) {
        case Kind::And:
        case Kind::Or:
            return listSql(0, int(items.size()), column, binds);
        case Kind::Not:
            return QStringLiteral("(NOT ") + a->sql(column, binds) + QStringLiteral(")");
        case Kind::Constant:
            return truth ? QStringLiteral("1") : QStringLiteral("0");
        case Kind::Truth: {
            const QString c = column(field);
            // On its own, "c <> 0" would be NULL for a blank field. The IS NOT NULL guard turns
            // that into false, matching test().
            binds.append(qlonglong(0));
            return QStringLiteral("(") + c + QStringLiteral(" IS NOT NULL AND ") + c +
                   QStringLiteral(" <> ?)");
        }
        case Kind::Blank:
            return negate ? filledSql(column(field), textual, binds)
                          : blankSql(column(field), textual, binds);
        case Kind::Prefix: {
            // substr() drops the collation, so the match is exact, as in memory.
            const QString c = column(field);
            // An empty prefix (the literal '*' alone) matches every filled field. So = '*' gives
            // filledSql and <> '*' gives blankSql, as test() decides for an empty prefix.
            if (text.isEmpty())
                return negate ? blankSql(c, true, binds) : filledSql(c, true, binds);
            // The prefix length goes in code points before the prefix itself. For 'AB*', the
            // condition is substr(c, 1, 2) IS 'AB'.
            binds.append(qlonglong(codePointCount(text)));
            binds.append(text);
            return QStringLiteral("substr(") + c + QStringLiteral(", 1, ?)") +
                   (negate ? QStringLiteral(" IS NOT ?") : QStringLiteral(" IS ?"));
        }
        case Kind::Compare: {
            const QString c = column(field);
            // IS and IS NOT never give NULL, so a blank row fails = and passes <>, just as in
            // test().
            if (op == Op::Eq) {
                binds.append(bind);
                return c + QStringLiteral(" IS ?");
            }
            if (op == Op::Ne) {
                binds.append(bind);
                return c + QStringLiteral(" IS NOT ?");
            }
            // Orderings exclude blanks explicitly. For text, '' is excluded too, because otherwise
            // '' < 'a' would hold.
            QString s = QStringLiteral("(") + c + QStringLiteral(" IS NOT NULL AND ");
            if (textual) {
                binds.append(QString(QLatin1String("")));
                s += c + QStringLiteral(" <> ? AND ");
            }
            binds.append(bind);
            return s + c + QStringLiteral(" ") + sqlOperator(op) + QStringLiteral(" ?)");
        }
        case Kind::CompareFields: {
            const QString c = column(field);
            const QString d = column(field2);
            if (!textual) {
                // NULL IS NULL is true, so two blank number fields are equal, as in test().
                if (op == Op::Eq)
                    return c + QStringLiteral(" IS ") + d;
                if (op == Op::Ne)
                    return c + QStringLiteral(" IS NOT ") + d;
                return QStringLiteral("(") + c + QStringLiteral(" IS NOT NULL AND ") + d +
                       QStringLiteral(" IS NOT NULL AND ") + c + QStringLiteral(" ") +
                       sqlOperator(op) + QStringLiteral(" ") + d + QStringLiteral(")");
            }
            // If both sides are blank, whether NULL or '', they are equal; otherwise IS compares
            // the texts. <> is the NOT of the same condition, and stays two-valued because every
            // part is.
            if (op == Op::Eq || op == Op::Ne) {
                QString s = op == Op::Eq ? QStringLiteral("(") : QStringLiteral("(NOT (");
                s += QStringLiteral("(") + blankSql(c, true, binds) + QStringLiteral(" AND ");
                s += blankSql(d, true, binds) + QStringLiteral(") OR ") + c +
                     QStringLiteral(" IS ") + d + QStringLiteral(")");
                return op == Op::Eq ? s : s + QStringLiteral(")");
            }
            // An ordering between two text fields holds only when both are filled.
            QString s = QStringLiteral("(") + filledSql(c, true, binds) + QStringLiteral(" AND ");
            s += filledSql(d, true, binds) + QStringLiteral(" AND ") + c + QStringLiteral(" ") +
                 sqlOperator(op) + QStringLiteral(" ") + d + QStringLiteral(")");
            return s;
        }
        }
        return QStringLiteral("0");
    }

    // A long list nests in halves: SQLite's parser and expression trees are bounded in
    // depth, and a flat chain of thousands of terms is one level per term to them.
    QString listSql(int from, int to, const std::function<QString(int)> &column,
                    QVariantList &binds) const
    {
        // A single term needs no brackets; this is where the recursion ends.
        if (to - from == 1)
            return items[size_t(from)]->sql(column, binds);
        // Five terms split into 2 + 3, and the 3 splits into 1 + 2. The depth therefore grows with
        // the logarithm of the count, not with the count.
        const int middle = from + (to - from) / 2;
        // Separate statements: the binds must follow the text's order.
        QString s = QStringLiteral("(") + listSql(from, middle, column, binds);
        s += kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        s += listSql(middle, to, column, binds) + QStringLiteral(")");
        return s;
    }

    // Gathers each field once, in the order first visited. referencedFields() sorts them
    // afterwards.
    void collectFields(QList<int> &out) const
    {
        if (a)
            a->collectFields(out);
        for (const auto &item : items)
            item->collectFields(out);
        if (field >= 0 && !out.contains(field))
            out.append(field);
        if (field2 >= 0 && !out.contains(field2))
            out.append(field2);
    }
};

namespace {

// One lexical unit of the filter text.
struct Token {
    enum class Type { End, LParen, RParen, Operator, Word, Name, String, Number };
    Type type = Type::End;
    QString text; // Word/Name: the name; String: the value, quotes undone; Number: as typed
    Op op = Op::Eq;
    int pos = 0; // 0-based offset in the filter text
};

// Reads the filter text into tokens and the tokens into a tree. Every error names the
// 1-based position and the text found there.
class Parser {
public:
    // Keeps references to the text, the fields and the format, so the Parser must not outlive
    // them. parse() uses it within one call.
    Parser(const QString &text, const QList<FieldDef> &fields, const QString &dateFormat)
        : m_text(text), m_fields(fields), m_dateFormat(dateFormat)
    {
    }

    // An empty or all-space text gives a null root, which Expression treats as true for every row.
    std::unique_ptr<Node> run()
    {
        tokenize();
        if (m_tokens.front().type == Token::Type::End)
            return nullptr;
        auto root = parseOr();
        const Token &t = peek();
        // A ")" left over after a complete expression has no "(" to close.
        if (t.type == Token::Type::RParen)
            fail(t, QStringLiteral("\")\" without a matching \"(\""));
        if (t.type != Token::Type::End)
            fail(t, QStringLiteral("expected AND or OR"));
        return root;
    }

private:
    const QString &m_text;
    const QList<FieldDef> &m_fields;
    const QString &m_dateFormat;
    QList<Token> m_tokens;
    int m_next = 0;
    // The current depth of brackets and NOT, raised and lowered by Nesting.
    int m_depth = 0;
    // The number of conditions parsed so far, checked against MaxConditions.
    int m_conditions = 0;

    [[noreturn]] void failAt(int pos, const QString &what, const QString &near = {}) const
    {
        // The position is shown 1-based. The near text shows up to 20 characters from the token.
        QString message = QStringLiteral("Invalid filter \"%1\": %2 at position %3")
                              .arg(m_text, what, QString::number(pos + 1));
        if (!near.isEmpty())
            message += QStringLiteral(" (near \"%1\")").arg(near);
        throw DbError(ErrorCode::InvalidFilter, message);
    }

    [[noreturn]] void fail(const Token &t, const QString &what) const
    {
        failAt(t.pos, what, t.type == Token::Type::End ? QString() : m_text.mid(t.pos, 20));
    }

    // --- Tokens -------------------------------------------------------------------------
    void tokenize()
    {
        const int n = m_text.size();
        int i = 0;
        while (true) {
            while (i < n && m_text.at(i).isSpace())
                ++i;
            Token t;
            t.pos = i;
            if (i >= n) {
                m_tokens.append(t);
                return;
            }
            const QChar ch = m_text.at(i);
            if (ch == u'(') {
                t.type = Token::Type::LParen;
                ++i;
            } else if (ch == u')') {
                t.type = Token::Type::RParen;
                ++i;
            } else if (ch == u'=' || ch == u'<' || ch == u'>') {
                t.type = Token::Type::Operator;
                const QChar next = i + 1 < n ? m_text.at(i + 1) : QChar();
                if (ch == u'=') {
                    t.op = Op::Eq;
                    ++i;
                } else if (ch == u'<' && next == u'>') {
                    t.op = Op::Ne;
                    i += 2;
                } else if (next == u'=') {
                    t.op = ch == u'<' ? Op::Le : Op::Ge;
                    i += 2;
                } else {
                    t.op = ch == u'<' ? Op::Lt : Op::Gt;
                    ++i;
                }
            } else if (ch == u'\'') {
                t.type = Token::Type::String;
                i = readQuoted(i, u'\'', t.text, QStringLiteral("unterminated string"));
            } else if (ch == u'"') {
                t.type = Token::Type::Name;
                i = readQuoted(i, u'"', t.text, QStringLiteral("unterminated field name"));
            } else if (ch == u'[') {
                t.type = Token::Type::Name;
                const int close = m_text.indexOf(u']', i + 1);
                if (close < 0)
                    failAt(i, QStringLiteral("unterminated field name"), m_text.mid(i, 20));
                t.text = m_text.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (ch.isDigit() || ch == u'.' || ch == u'-') {
                t.type = Token::Type::Number;
                int j = i;
                if (m_text.at(j) == u'-')
                    ++j;
                const int digitsStart = j;
                while (j < n && (m_text.at(j).isDigit() || m_text.at(j) == u'.'))
                    ++j;
                // An exponent is taken only when digits follow it. In "1e", j stays on the "e",
                // which the check below then rejects as a letter.
                if (j < n && (m_text.at(j) == u'e' || m_text.at(j) == u'E')) {
                    int k = j + 1;
                    if (k < n && (m_text.at(k) == u'+' || m_text.at(k) == u'-'))
                        ++k;
                    if (k < n && m_text.at(k).isDigit()) {
                        while (k < n && m_text.at(k).isDigit())
                            ++k;
                        j = k;
                    }
                }
                t.text = m_text.mid(i, j - i);
                bool ok = false;
                const double value = QLocale::c().toDouble(t.text, &ok);
                // "1.2.3" fails to convert, and "12abc" is rejected for the letter right after its
                // digits.
                if (j == digitsStart || !ok || !std::isfinite(value) ||
                    (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == u'_')))
                    failAt(i, QStringLiteral("malformed number"), m_text.mid(i, 20));
                i = j;
            } else if (ch.isLetter() || ch == u'_') {
                // A word also takes combining marks, such as Thai vowel and tone marks, so such a
                // field name stays one token.
                t.type = Token::Type::Word;
                int j = i;
                while (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == u'_' ||
                                 m_text.at(j).isMark()))
                    ++j;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else {
                failAt(i, QStringLiteral("unexpected character \"%1\"").arg(ch));
            }
            m_tokens.append(t);
        }
    }

    // Reads a quoted text starting at `start`; a doubled quote stands for one.
    int readQuoted(int start, QChar quote, QString &out, const QString &unterminated)
    {
        // A doubled quote stands for one quote, so 'it''s' reads as it's. The result is the index
        // just past the closing quote.
        int i = start + 1;
        while (true) {
            const int q = m_text.indexOf(quote, i);
            if (q < 0)
                failAt(start, unterminated, m_text.mid(start, 20));
            out += QStringView(m_text).mid(i, q - i);
            if (q + 1 < m_text.size() && m_text.at(q + 1) == quote) {
                out += quote;
                i = q + 2;
                continue;
            }
            return q + 1;
        }
    }

    const Token &peek() const { return m_tokens.at(m_next); }
    const Token &take() { return m_tokens.at(m_next++); }

    // Keywords match without regard to letter case, so AND, and and And are the same.
    bool isKeyword(const Token &t, const char *word) const
    {
        return t.type == Token::Type::Word &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isReserved(const Token &t) const
    {
        // Reserved words cannot be bare field names. A field with such a name can still be written
        // in quotes or brackets, because that makes it a Name token.
        for (const char *w : {"and", "or", "not", "is", "null", "true", "false"}) {
            if (isKeyword(t, w))
                return true;
        }
        return false;
    }

    // --- Grammar: or := and {OR and}; and := not {AND not}; not := NOT not | primary -----
    // Lists of AND and OR terms stay flat however long; nesting (brackets and NOT) is
    // bounded, so neither this parser nor SQLite's runs out of stack.
    std::unique_ptr<Node> parseOr() { return parseList(Node::Kind::Or, "or"); }

    std::unique_ptr<Node> parseAnd() { return parseList(Node::Kind::And, "and"); }

    std::unique_ptr<Node> parseList(Node::Kind kind, const char *keyword)
    {
        // An OR list holds AND lists, and an AND list holds NOT terms, so AND binds more tightly
        // than OR.
        auto first = kind == Node::Kind::Or ? parseAnd() : parseNot();
        if (!isKeyword(peek(), keyword))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->items.push_back(std::move(first));
        // a OR b OR c gives one Or node with three items, not nested pairs, so a long list adds no
        // depth.
        while (isKeyword(peek(), keyword)) {
            take();
            node->items.push_back(kind == Node::Kind::Or ? parseAnd() : parseNot());
        }
        return node;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword(peek(), "not")) {
            // Each NOT counts as one nesting level while its operand is parsed, so NOT NOT NOT ...
            // is bounded too.
            const Nesting nested(*this, take());
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->a = parseNot();
            return node;
        }
        return parsePrimary();
    }

    // One more level of brackets or NOT for as long as it lives.
    class Nesting {
    public:
        // Fails as soon as the depth goes past MaxNesting. The destructor gives the level back
        // when the nested part ends, including when an exception unwinds it from deeper down.
        Nesting(Parser &parser, const Token &at) : m_parser(parser)
        {
            if (++m_parser.m_depth > MaxNesting)
                m_parser.fail(
                    at,
                    QStringLiteral("brackets and NOT nested more than %1 deep").arg(MaxNesting));
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    // One side of a comparison: a field, or a literal still as typed.
    struct Operand {
        Token token;
        // A field index, or -1 when the operand is a literal.
        int field = -1; // -1: a literal
    };

    std::unique_ptr<Node> parsePrimary()
    {
        const Token &t = peek();
        // A bracketed expression adds one nesting level and returns its inner tree directly,
        // without a node of its own.
        if (t.type == Token::Type::LParen) {
            const Nesting nested(*this, take());
            auto inner = parseOr();
            if (peek().type != Token::Type::RParen)
                fail(peek(), peek().type == Token::Type::End ? QStringLiteral("missing \")\"")
                                                             : QStringLiteral("expected \")\""));
            take();
            return inner;
        }
        if (t.type == Token::Type::End)
            fail(t, QStringLiteral("expected a condition at the end of the text"));
        // Each condition is counted before it is read, so a text with too many conditions fails at
        // the first one over the limit.
        if (++m_conditions > MaxConditions)
            fail(t, QStringLiteral("more than %1 conditions").arg(MaxConditions));
        // These tokens can only continue or end a condition, never start one.
        if (t.type == Token::Type::RParen || t.type == Token::Type::Operator ||
            isKeyword(t, "and") || isKeyword(t, "or") || isKeyword(t, "is"))
            fail(t, QStringLiteral("expected a condition"));

        const Operand left = parseOperand();
        const Token &next = peek();
        if (next.type == Token::Type::Operator) {
            const Token opToken = take();
            // A value must follow the operator. "Qty = AND" fails here with this message instead
            // of reading AND as an operand.
            if (peek().type == Token::Type::End || peek().type == Token::Type::RParen ||
                peek().type == Token::Type::LParen || peek().type == Token::Type::Operator ||
                isKeyword(peek(), "and") || isKeyword(peek(), "or") || isKeyword(peek(), "not") ||
                isKeyword(peek(), "is"))
                fail(peek(),
                     QStringLiteral("expected a value after \"%1\"").arg(sqlOperator(opToken.op)));
            const Operand right = parseOperand();
            return comparison(left, opToken, right);
        }
        if (isKeyword(next, "is")) {
            const Token isToken = take();
            bool negate = false;
            if (isKeyword(peek(), "not")) {
                take();
                negate = true;
            }
            if (!isKeyword(peek(), "null"))
                fail(peek(), QStringLiteral("expected NULL after IS"));
            take();
            // "NULL IS NULL" and similar forms are rejected, because the operand must be a field.
            if (left.field < 0)
                fail(left.token, QStringLiteral("IS NULL needs a field"));
            return blank(left.field, negate);
        }
        // A bare field is a truth test. It is allowed for logical and numeric fields and rejected
        // for text, bytes, dates, times and timestamps.
        if (left.field < 0)
            fail(left.token, QStringLiteral("expected a field before a value"));
        const FieldDef &f = m_fields.at(left.field);
        if (kindOf(f.type) != Kind::Number || f.type == FieldType::Date ||
            f.type == FieldType::Time || f.type == FieldType::Timestamp)
            fail(left.token, QStringLiteral("field \"%1\" is not a logical field; compare it "
                                            "with a value")
                                 .arg(f.name));
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Truth;
        node->field = left.field;
        return node;
    }

    Operand parseOperand()
    {
        // Copied, because a later take() moves on from the token.
        const Token t = take();
        Operand o{t, -1};
        switch (t.type) {
        case Token::Type::String:
        case Token::Type::Number:
            return o;
        case Token::Type::Name:
            o.field = fieldIndex(t);
            return o;
        case Token::Type::Word:
            // NULL, TRUE and FALSE remain literals; comparison() and numberLiteral() decide what
            // they mean.
            if (isKeyword(t, "null") || isKeyword(t, "true") || isKeyword(t, "false"))
                return o;
            if (isReserved(t))
                fail(t, QStringLiteral("expected a field or a value"));
            o.field = fieldIndex(t);
            return o;
        default:
            fail(t, QStringLiteral("expected a field or a value"));
        }
    }

    // The first field whose name matches without regard to letter case wins.
    int fieldIndex(const Token &t) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).name.compare(t.text, Qt::CaseInsensitive) == 0)
                return i;
        }
        failAt(t.pos, QStringLiteral("unknown field \"%1\"").arg(t.text));
    }

    std::unique_ptr<Node> blank(int field, bool negate) const
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Blank;
        node->field = field;
        node->textual = kindOf(m_fields.at(field).type) == Kind::Text;
        node->binary = kindOf(m_fields.at(field).type) == Kind::Binary;
        node->negate = negate;
        return node;
    }

    static std::unique_ptr<Node> constant(bool truth)
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Constant;
        node->truth = truth;
        return node;
    }

    std::unique_ptr<Node> comparison(Operand left, const Token &opToken, Operand right)
    {
        Op op = opToken.op;
        if (left.field >= 0 && right.field >= 0) {
            const FieldDef &f = m_fields.at(left.field);
            const FieldDef &g = m_fields.at(right.field);
            const Kind k = kindOf(f.type);
            // Two fields compare only when they are of the same kind, and never when they are
            // Bytes fields.
            if (k != kindOf(g.type) || k == Kind::Binary)
                fail(opToken, QStringLiteral("fields \"%1\" and \"%2\" cannot be compared")
                                  .arg(f.name, g.name));
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::CompareFields;
            node->field = left.field;
            node->field2 = right.field;
            node->op = op;
            node->textual = k == Kind::Text;
            return node;
        }
        if (left.field < 0 && right.field < 0)
            fail(left.token, QStringLiteral("a comparison needs a field"));
        if (left.field < 0) {
            // Puts the field on the left: 5 < Qty becomes Qty > 5.
            std::swap(left, right);
            op = mirrored(op);
        }
        const FieldDef &f = m_fields.at(left.field);
        const Token &lit = right.token;
        const Kind k = kindOf(f.type);

        // NULL and '' are both the blank literal, which sorts before every value. So Name > ''
        // means filled, Name >= NULL is always true, and Name < NULL never holds.
        const bool nullLiteral =
            isKeyword(lit, "null") || (lit.type == Token::Type::String && lit.text.isEmpty());
        if (nullLiteral) {
            // A blank sorts before every value.
            switch (op) {
            case Op::Eq:
            case Op::Le:
                return blank(left.field, false);
            case Op::Ne:
            case Op::Gt:
                return blank(left.field, true);
            case Op::Ge:
                return constant(true);
            case Op::Lt:
                return constant(false);
            }
        }
        // Beyond this point, a Bytes field has no literal it can be compared with.
        if (k == Kind::Binary)
            fail(lit,
                 QStringLiteral("binary field \"%1\" can only be compared with NULL").arg(f.name));

        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Compare;
        node->field = left.field;
        node->op = op;
        if (k == Kind::Text) {
            // A number literal keeps its text exactly as typed, so Code = 007 compares with the
            // text '007'.
            if (lit.type != Token::Type::String && lit.type != Token::Type::Number)
                fail(lit, QStringLiteral("field \"%1\" needs a text value").arg(f.name));
            node->textual = true;
            node->text = lit.text;
            // A prefix needs a quoted literal ending in "*" and = or <>. Name > 'AB*' still
            // compares with the text AB* itself.
            if (lit.type == Token::Type::String && lit.text.endsWith(u'*') &&
                (op == Op::Eq || op == Op::Ne)) {
                node->kind = Node::Kind::Prefix;
                node->text.chop(1);
                node->negate = op == Op::Ne;
            }
            node->bind = node->text;
            return node;
        }
        node->number = numberLiteral(lit, f);
        // Past 2^63 a number no longer converts to the integer SQLite compares with.
        if (isIntegerType(f.type) && !(std::abs(node->number) < 0x1p63))
            fail(lit,
                 QStringLiteral("\"%1\" is out of range for field \"%2\"").arg(lit.text, f.name));
        // A literal binds as an integer only for an integer field with a whole value. Qty = 5
        // binds 5, Qty = 5.5 binds 5.5, and a field of any other type binds 5.0.
        if (f.type == FieldType::Date || f.type == FieldType::Time ||
            f.type == FieldType::Timestamp || !isIntegerType(f.type) ||
            node->number != double(qlonglong(node->number)))
            node->bind = node->number;
        else
            node->bind = qlonglong(node->number);
        return node;
    }

    // The literal as the number the field stores (day numbers for dates).
    double numberLiteral(const Token &lit, const FieldDef &f) const
    {
        // TRUE and FALSE are accepted only for Logical fields, where they become 1 and 0.
        if (isKeyword(lit, "true") || isKeyword(lit, "false")) {
            if (f.type != FieldType::Logical)
                fail(lit, QStringLiteral("field \"%1\" is not a logical field").arg(f.name));
            return isKeyword(lit, "true") ? 1.0 : 0.0;
        }
        // An unquoted number is taken as it stands, so a date field compared with a number
        // compares day numbers.
        if (lit.type == Token::Type::Number)
            return QLocale::c().toDouble(lit.text); // finite: the tokenizer checked

        // A quoted literal is read by the field's type, with spaces at both ends trimmed off.
        const QString s = lit.text.trimmed();
        bool ok = false;
        double value = 0;
        switch (f.type) {
        case FieldType::Logical:
            // A Logical field accepts true, t, false and f in any letter case.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0)
                return 1.0;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0)
                return 0.0;
            fail(lit, QStringLiteral("\"%1\" is not a logical value for field \"%2\"")
                          .arg(lit.text, f.name));
        case FieldType::Date:
            value = parseDate(s, &ok);
            if (!ok)
                fail(lit, QStringLiteral("\"%1\" is not a date in the format %2")
                              .arg(lit.text, m_dateFormat));
            return value;
        case FieldType::Time:
            value = parseTime(s, &ok);
            if (!ok)
                fail(lit, QStringLiteral("\"%1\" is not a time of day").arg(lit.text));
            return value;
        case FieldType::Timestamp: {
            // A timestamp is a date, optionally followed by a space and a time. The time's
            // fraction of a day is added to the day number.
            const int space = s.indexOf(u' ');
            value = parseDate(space < 0 ? s : s.left(space), &ok);
            if (ok && space >= 0) {
                bool timeOk = false;
                value += parseTime(s.mid(space + 1).trimmed(), &timeOk);
                ok = timeOk;
            }
            if (!ok)
                fail(lit, QStringLiteral("\"%1\" is not a date and time in the format %2")
                              .arg(lit.text, m_dateFormat));
            return value;
        }
        default:
            // "nan" and "inf" would compare one way here and another in SQLite.
            value = QLocale::c().toDouble(s, &ok);
            if (!ok || !std::isfinite(value))
                fail(lit, QStringLiteral("\"%1\" is not a number for field \"%2\"")
                              .arg(lit.text, f.name));
            return value;
        }
    }

    // A date in the short date format's order of day, month and year; one or two digits
    // for day and month, as StrToDate accepts. Two-digit years fall in the hundred years
    // that end fifty years from now.
    double parseDate(const QString &s, bool *ok) const
    {
        *ok = false;
        QList<QChar> order;
        // The order of day, month and year is taken from the first d, m and y in the format, in
        // any case. "M/d/yyyy" gives m, d, y, and a format without all three falls back to d, m,
        // y.
        for (const QChar c : m_dateFormat) {
            const QChar l = c.toLower();
            if ((l == u'd' || l == u'm' || l == u'y') && !order.contains(l))
                order.append(l);
        }
        if (order.size() != 3)
            order = {u'd', u'm', u'y'};

        QList<int> parts;
        int i = 0;
        const int n = s.size();
        // Reads runs of 1 to 4 digits, each separated by one character that is neither a letter, a
        // digit nor a space. A separator at the end fails.
        while (i < n) {
            const int start = i;
            while (i < n && s.at(i).isDigit())
                ++i;
            if (i == start || i - start > 4)
                return 0;
            parts.append(s.mid(start, i - start).toInt());
            if (i < n) {
                const QChar sep = s.at(i);
                if (sep.isLetterOrNumber() || sep.isSpace())
                    return 0;
                ++i;
                if (i == n)
                    return 0;
            }
        }
        // Exactly three parts are needed; a date with two or four parts fails.
        if (parts.size() != 3)
            return 0;
        int day = 0, month = 0, year = 0;
        for (int k = 0; k < 3; ++k) {
            if (order.at(k) == u'd')
                day = parts.at(k);
            else if (order.at(k) == u'm')
                month = parts.at(k);
            else
                year = parts.at(k);
        }
        // With C being the current year minus 50, a year below 100 becomes the year from C to C +
        // 99 that ends in the same two digits. It first adds C's century and then, if the result
        // falls below C, adds 100 more.
        if (year < 100) {
            const int century = QDate::currentDate().year() - 50;
            year += century / 100 * 100;
            if (year < century)
                year += 100;
        }
        // QDate rejects impossible days, so day 31 of a 30-day month fails here.
        const QDate date(year, month, day);
        if (!date.isValid())
            return 0;
        *ok = true;
        return double(dayZero().daysTo(date));
    }

    static double parseTime(const QString &s, bool *ok)
    {
        // The formats are tried from the most precise to the least. "h" accepts one or two digits
        // of hour, and the whole text has to match a format.
        for (const char *format : {"h:mm:ss.zzz", "h:mm:ss", "h:mm"}) {
            const QTime t = QTime::fromString(s, QLatin1String(format));
            if (t.isValid()) {
                *ok = true;
                return t.msecsSinceStartOfDay() / 86400000.0;
            }
        }
        *ok = false;
        return 0;
    }
};

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text, const QList<FieldDef> &fields,
                             const QString &shortDateFormat)
{
    Expression e;
    // Parses right away, so a malformed text raises DbError here rather than when rows are tested.
    e.m_root = Parser(text, fields, shortDateFormat).run();
    return e;
}

bool Expression::isEmpty() const
{
    return !m_root;
}

bool Expression::evaluate(const std::function<QVariant(int fieldIndex)> &value) const
{
    // An empty expression passes every row.
    return !m_root || m_root->test(value);
}

QString Expression::toSql(const std::function<QString(int fieldIndex)> &column,
                          QVariantList &binds) const
{
    // "1" keeps every row, matching evaluate() for an empty expression.
    if (!m_root)
        return QStringLiteral("1");
    return m_root->sql(column, binds);
}

QList<int> Expression::referencedFields() const
{
    QList<int> fields;
    if (m_root)
        m_root->collectFields(fields);
    // Sorted ascending by field index, with each field once.
    std::sort(fields.begin(), fields.end());
    return fields;
}

QString Expression::quoted(const QString &value)
{
    // Doubles each quote, so it's becomes 'it''s', which the tokenizer reads back unchanged.
    QString s = value;
    s.replace(u'\'', QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace db::filter
