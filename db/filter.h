#pragma once

#include "db/errors.h"
#include "db/schema.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

// The dataset filter language, parsed into an expression tree over the table's fields.
// User text never becomes SQL: the tree is evaluated in memory or turned into an SQL
// condition whose values are all bound parameters.
namespace db::filter {

struct Node;

// Bounds that keep a filter within the parser's and SQLite's stacks and bind limits.
inline constexpr int MaxNesting = 16;       // brackets and NOTs inside one another
inline constexpr int MaxConditions = 10000; // comparisons in one filter

class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Raises DbError(ErrorCode::InvalidFilter) with a message naming the problem.
    // `shortDateFormat` reads date literals ("dd/MM/yyyy").
    static Expression parse(const QString &text, const QList<FieldDef> &fields,
                            const QString &shortDateFormat = QStringLiteral("dd/MM/yyyy"));

    bool isEmpty() const;
    // Evaluates against a row; `value(i)` gives field i's value (invalid QVariant = NULL).
    bool evaluate(const std::function<QVariant(int fieldIndex)> &value) const;
    // An SQL condition with "?" placeholders appended to `binds` in order; `column(i)`
    // gives the SQL text of field i's column (already quoted).
    QString toSql(const std::function<QString(int fieldIndex)> &column, QVariantList &binds) const;
    QList<int> referencedFields() const;

    // `value` as a filter string literal ('O''Brien'), for code that builds a filter text
    // from what a user typed. A trailing "*" still means a prefix match.
    static QString quoted(const QString &value);

private:
    std::unique_ptr<Node> m_root;
};

} // namespace db::filter
