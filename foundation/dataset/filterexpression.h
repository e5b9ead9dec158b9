#pragma once

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Field values of the row a filter looks at.
class FilterRow
{
public:
    virtual ~FilterRow() = default;
    virtual const QVariant &value(int fieldIndex) const = 0;
};

// A dataset filter text such as "(ACTIVEITEM=1) AND (ID>0)" or "UPPER(NAME) LIKE '%ŐZ%'",
// parsed once. Grammar:
//   filter     := condition { AND condition }
//   condition  := '(' filter ')' | operand op literal | operand LIKE string
//   operand    := FIELD | UPPER '(' FIELD ')'
//   op         := '=' | '<>' | '<' | '>' | '<=' | '>='
//   literal    := [-]number | TRUE | FALSE | 'text' ('' stands for ')
// Keywords and field names are case-insensitive; blanks are optional. There is no OR, so every
// filter is a conjunction and is kept as the list of its conditions. A null value never matches.
class FilterExpression
{
public:
    enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like };

    FilterExpression() = default;
    // Throws std::invalid_argument on a syntax error.
    explicit FilterExpression(const QString &text);

    bool isEmpty() const { return m_conditions.empty(); }
    const QString &text() const { return m_text; }
    QStringList fieldNames() const;

    // Resolves the field names against the dataset and converts the literals to the field
    // types. Throws std::invalid_argument when a field is missing or a literal cannot be compared
    // with its field.
    void bind(const DataSet &dataSet, bool caseInsensitive);
    bool isBound() const { return m_bound; }

    // Needs bind() first.
    bool matches(const FilterRow &row) const;

private:
    enum class LiteralKind { Number, Text, Boolean };
    enum class ValueClass { Integer, Float, Text, Boolean };
    enum class LikeShape { Exact, Prefix, Suffix, Contains, Pattern };

    struct Condition
    {
        QString fieldName;
        bool upper = false;
        Op op = Op::Equal;
        LiteralKind literalKind = LiteralKind::Number;
        QString literalText; // as written (numbers too)

        // Set by bind().
        int fieldIndex = -1;
        bool upperEachRow = false; // UPPER() that cannot become a case-insensitive comparison
        ValueClass valueClass = ValueClass::Integer;
        qint64 integer = 0;
        double number = 0;
        bool boolean = false;
        QString text;       // Text and Like: the literal (pattern without its outer %)
        QByteArray textKey; // Text with < and >: the literal's sort key
        LikeShape likeShape = LikeShape::Exact;
        Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
    };

    class Parser;

    bool matches(const Condition &condition, const QVariant &value) const;
    bool matchesText(const Condition &condition, const QString &value) const;

    QString m_text;
    std::vector<Condition> m_conditions;
    bool m_bound = false;
    bool m_caseInsensitive = false;
};
