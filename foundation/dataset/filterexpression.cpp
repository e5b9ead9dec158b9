/*
 * Turns a filter text such as "A = 1 AND UPPER(B) LIKE 'X%'" into a flat list of conditions and
 * tests rows against them. The constructor parses the text, bind() looks up the fields and
 * prepares each literal for the type of its field, and matches() then does as little as it can for
 * each row. bind() has to run before matches() unless the filter is empty. A row passes when every
 * condition holds, and a null value fails whichever condition meets it. Errors in the text, the
 * field names or the literals throw std::invalid_argument.
 */
#include "foundation/dataset/filterexpression.h"

#include "foundation/dataset/hungariancollation.h"

#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void failFilter(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Sort keys compare byte by byte; when one is the beginning of the other, the shorter comes first.
int compareKeys(const QByteArray &a, const QByteArray &b)
{
    const int result = std::memcmp(a.constData(), b.constData(), size_t(qMin(a.size(), b.size())));
    return result != 0 ? result : threeWay(a.size(), b.size());
}

QChar folded(QChar ch, Qt::CaseSensitivity cs)
{
    return cs == Qt::CaseInsensitive ? ch.toCaseFolded() : ch;
}

// SQL LIKE: '%' stands for any run of characters, '_' for one character.
bool likeMatch(QStringView value, QStringView pattern, Qt::CaseSensitivity cs)
{
    // Walks both texts once and remembers only the last '%'. On a mismatch that '%' takes one
    // character more and matching resumes behind it. With "abcb" and "%b", the 'b' at index 1 fits
    // but leaves "cb" over, so the '%' grows until the last 'b' ends both texts. Earlier '%' signs
    // need no second try, since the last one can take up any run.
    qsizetype v = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starPattern = p++;
            starValue = v;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'_' || folded(pattern[p], cs) == folded(value[v], cs))) {
            ++p;
            ++v;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    // The value is used up, so what is left of the pattern may only be '%' signs, which also match
    // nothing.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace

// Recursive descent over the filter text: each method reads from m_pos and leaves it behind what
// it took. The accept methods return false when their token is not there, having skipped blanks at
// most; the expect methods throw instead. The parser holds references to the text and the
// condition list, so both must outlive it.
class FilterExpression::Parser
{
public:
    Parser(const QString &text, std::vector<Condition> &conditions)
        : m_text(text)
        , m_conditions(conditions)
    {}

    void parse()
    {
        skipBlanks();
        // Blank text is a valid filter without conditions, and matches() lets every row through.
        if (m_pos == m_text.size())
            return;
        parseConjunction();
        skipBlanks();
        // Catches what is left after a complete condition, such as the OR in "A = 1 OR B = 2",
        // since only AND joins conditions.
        if (m_pos != m_text.size())
            error(u"AND or the end expected"_s);
    }

private:
    void parseConjunction()
    {
        parseCondition();
        while (acceptKeyword(u"AND"))
            parseCondition();
    }

    void parseCondition()
    {
        // Brackets leave no trace in the result: with AND as the only connective, "A = 1 AND (B =
        // 2 AND C = 3)" is simply three conditions.
        if (acceptChar(u'(')) {
            parseConjunction();
            expectChar(u')');
            return;
        }
        Condition condition;
        QString name = expectIdentifier();
        // UPPER is a function only when a bracket follows, so a field of that name can still be
        // used.
        if (name.compare(u"UPPER"_s, Qt::CaseInsensitive) == 0 && acceptChar(u'(')) {
            condition.upper = true;
            name = expectIdentifier();
            expectChar(u')');
        }
        condition.fieldName = name;
        condition.op = expectOperator();
        parseLiteral(condition);
        if (condition.op == Op::Like && condition.literalKind != LiteralKind::Text)
            error(u"LIKE needs a quoted pattern"_s);
        m_conditions.push_back(std::move(condition));
    }

    Op expectOperator()
    {
        skipBlanks();
        if (acceptKeyword(u"LIKE"))
            return Op::Like;
        const QStringView rest = QStringView(m_text).mid(m_pos);
        struct Symbol
        {
            QStringView text;
            Op op;
        };
        // Two-character operators first, so that "<>" is not read as "<".
        static const Symbol symbols[] = {
            {u"<>", Op::NotEqual}, {u"<=", Op::LessOrEqual}, {u">=", Op::GreaterOrEqual},
            {u"=", Op::Equal},     {u"<", Op::Less},         {u">", Op::Greater},
        };
        for (const Symbol &symbol : symbols) {
            if (rest.startsWith(symbol.text)) {
                m_pos += symbol.text.size();
                return symbol.op;
            }
        }
        error(u"comparison operator expected"_s);
    }

    void parseLiteral(Condition &condition)
    {
        skipBlanks();
        if (m_pos == m_text.size())
            error(u"value expected"_s);
        const QChar ch = m_text[m_pos];
        if (ch == u'\'') {
            condition.literalKind = LiteralKind::Text;
            condition.literalText = readQuoted();
        } else if (ch == u'-' || ch.isDigit()) {
            condition.literalKind = LiteralKind::Number;
            condition.literalText = readNumber();
        } else if (acceptKeyword(u"TRUE")) {
            condition.literalKind = LiteralKind::Boolean;
            // bind() compares with this lower-case spelling, however the filter wrote the word.
            condition.literalText = u"true"_s;
        } else if (acceptKeyword(u"FALSE")) {
            condition.literalKind = LiteralKind::Boolean;
            condition.literalText = u"false"_s;
        } else {
            error(u"value expected"_s);
        }
    }

    // Starts on the opening quote and ends behind the closing one. A doubled quote stands for one
    // quote in the text: 'it''s' is read as it's.
    QString readQuoted()
    {
        QString value;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar ch = m_text[m_pos++];
            if (ch != u'\'') {
                value.append(ch);
            } else if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                value.append(ch);
                ++m_pos;
            } else {
                return value;
            }
        }
        error(u"unterminated quoted text"_s);
    }

    // Returns the digits as text, sign included, because bind() decides by the field whether to
    // read an integer or a double. Exponents are not taken: "1e5" stops before the 'e', which then
    // fails as unexpected text.
    QString readNumber()
    {
        const qsizetype start = m_pos;
        if (m_text[m_pos] == u'-')
            ++m_pos;
        const qsizetype digitsStart = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
        }
        // digitsStart lies behind the sign, so a lone '-' is refused here.
        if (m_pos == digitsStart)
            error(u"number expected"_s);
        return m_text.mid(start, m_pos - start);
    }

    QString expectIdentifier()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos].isLetter() || m_text[m_pos] == u'_')) {
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
        }
        if (m_pos == start)
            error(u"field name expected"_s);
        return m_text.mid(start, m_pos - start);
    }

    bool acceptKeyword(QStringView keyword)
    {
        skipBlanks();
        const QStringView rest = QStringView(m_text).mid(m_pos);
        if (!rest.startsWith(keyword, Qt::CaseInsensitive))
            return false;
        // "ANDX" is a name, not AND; "AND(" is AND.
        if (rest.size() > keyword.size()) {
            const QChar next = rest[keyword.size()];
            if (next.isLetterOrNumber() || next == u'_')
                return false;
        }
        m_pos += keyword.size();
        return true;
    }

    bool acceptChar(QChar ch)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expectChar(QChar ch)
    {
        if (!acceptChar(ch))
            error(u"'%1' expected"_s.arg(ch));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    [[noreturn]] void error(const QString &what) const
    {
        // The position is shown counting from 1.
        failFilter(u"Invalid filter \"%1\": %2 at position %3"_s.arg(m_text, what).arg(m_pos + 1));
    }

    const QString &m_text;
    std::vector<Condition> &m_conditions;
    qsizetype m_pos = 0;
};

// m_text has to be set before parsing, as the parser refers to it. Invalid text throws, so no
// half-parsed filter comes into being.
FilterExpression::FilterExpression(const QString &text)
    : m_text(text)
{
    Parser(m_text, m_conditions).parse();
}

// Names come in the order of the text, and a field used in two conditions is listed twice.
QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    for (const Condition &condition : m_conditions)
        names.append(condition.fieldName);
    return names;
}

// Works from literalText, which it leaves unchanged, so a filter can be bound again to another
// dataset or with another case setting. The field indexes are fixed here; rows passed to matches()
// must follow the same layout.
void FilterExpression::bind(const DataSet &dataSet, bool caseInsensitive)
{
    m_caseInsensitive = caseInsensitive;
    for (Condition &c : m_conditions) {
        const Field *field = dataSet.findField(c.fieldName);
        if (!field)
            failFilter(u"Filter \"%1\": no field %2"_s.arg(m_text, c.fieldName));
        c.fieldIndex = field->index();
        c.caseSensitivity = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const auto badLiteral = [&] {
            failFilter(u"Filter \"%1\": %2 cannot be compared with %3"_s.arg(m_text, c.fieldName,
                                                                       c.literalText));
        };
        switch (field->type()) {
        case FieldType::String:
        case FieldType::Memo:
            c.valueClass = ValueClass::Text;
            break;
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::LargeInt:
            c.valueClass = ValueClass::Integer;
            break;
        case FieldType::Float:
        case FieldType::Bcd:
            c.valueClass = ValueClass::Float;
            break;
        case FieldType::Boolean:
            c.valueClass = ValueClass::Boolean;
            break;
        default:
            failFilter(u"Filter \"%1\": field %2 cannot be filtered"_s.arg(m_text, c.fieldName));
        }
        if (c.op == Op::Like)
            c.valueClass = ValueClass::Text; // numbers match as their text

        switch (c.valueClass) {
        case ValueClass::Text:
            c.text = c.literalText;
            break;
        case ValueClass::Integer:
        case ValueClass::Float: {
            // Against a number field TRUE counts as 1 and FALSE as 0.
            if (c.literalKind == LiteralKind::Boolean) {
                c.integer = c.literalText == u"true"_s ? 1 : 0;
                c.number = double(c.integer);
                break;
            }
            // A quoted number is accepted too, since only the literal's text is looked at. Both
            // forms are filled for a whole number, because a row of an integer field may still
            // hold a double.
            bool isInteger = false;
            c.integer = c.literalText.trimmed().toLongLong(&isInteger);
            bool isNumber = isInteger;
            c.number = isInteger ? double(c.integer) : c.literalText.trimmed().toDouble(&isNumber);
            if (!isNumber)
                badLiteral();
            // A fraction must not be rounded to fit an integer field: with F > 2.5 compared as
            // doubles, 3 passes and 2 does not.
            if (!isInteger)
                c.valueClass = ValueClass::Float;
            break;
        }
        case ValueClass::Boolean:
            if (c.literalKind == LiteralKind::Number) {
                c.boolean = c.literalText.toDouble() != 0;
            } else if (c.literalText.compare(u"true"_s, Qt::CaseInsensitive) == 0) {
                c.boolean = true;
            } else if (c.literalText.compare(u"false"_s, Qt::CaseInsensitive) == 0) {
                c.boolean = false;
            } else {
                badLiteral();
            }
            break;
        }

        if (c.valueClass != ValueClass::Text)
            continue;
        // UPPER(F) compared with a text in capitals matches as a case-insensitive comparison,
        // without upper-casing every row.
        c.upperEachRow = c.upper;
        // The ordering operators are left out because they compare sort keys, which take no notice
        // of caseSensitivity; for them each row is still upper-cased. So is it for a literal with
        // small letters, where ignoring case would let through rows that UPPER does not.
        if (c.upper && c.text == c.text.toUpper() && c.op != Op::Less && c.op != Op::Greater &&
            c.op != Op::LessOrEqual && c.op != Op::GreaterOrEqual) {
            c.upperEachRow = false;
            c.caseSensitivity = Qt::CaseInsensitive;
        }
        if (c.op == Op::Like) {
            // Common patterns are reduced to a plain text search: "%abc%" becomes Contains with
            // "abc", "abc%" Prefix and "%abc" Suffix. The size test keeps the single character of
            // "%" from counting at both ends.
            const QString pattern = c.text;
            const bool leading = pattern.startsWith(u'%');
            const bool trailing = pattern.size() > (leading ? 1 : 0) && pattern.endsWith(u'%');
            const QString inner = pattern.mid(leading ? 1 : 0, pattern.size() - (leading ? 1 : 0) -
                                                                   (trailing ? 1 : 0));
            // These need likeMatch(), so c.text keeps the whole pattern.
            if (pattern.contains(u'_') || inner.contains(u'%')) {
                c.likeShape = LikeShape::Pattern;
            } else {
                c.text = inner;
                c.likeShape = leading && trailing ? LikeShape::Contains
                              : leading           ? LikeShape::Suffix
                              : trailing          ? LikeShape::Prefix
                                                  : LikeShape::Exact;
                if (pattern == u"%"_s)
                    c.likeShape = LikeShape::Contains;
            }
        } else if (c.op != Op::Equal && c.op != Op::NotEqual) {
            // The literal's key is made once here; matchesText() must build the row's key with the
            // same case setting for the two to be comparable.
            c.textKey = HungarianCollation::sortKey(c.text, caseInsensitive);
        }
    }
    m_bound = true;
}

bool FilterExpression::matches(const FilterRow &row) const
{
    Q_ASSERT(m_bound || m_conditions.empty());
    for (const Condition &condition : m_conditions) {
        const QVariant &value = row.value(condition.fieldIndex);
        // A null fails even "<>", as in SQL: A <> 5 does not find rows where A is null.
        if (!value.isValid() || value.isNull())
            return false;
        if (!matches(condition, value))
            return false;
    }
    return true;
}

namespace {

// Takes a three-way result, of which only the sign counts, and answers for the operator.
bool holds(int comparison, FilterExpression::Op op)
{
    switch (op) {
    case FilterExpression::Op::Equal:
    case FilterExpression::Op::Like:
        return comparison == 0;
    case FilterExpression::Op::NotEqual:
        return comparison != 0;
    case FilterExpression::Op::Less:
        return comparison < 0;
    case FilterExpression::Op::Greater:
        return comparison > 0;
    case FilterExpression::Op::LessOrEqual:
        return comparison <= 0;
    case FilterExpression::Op::GreaterOrEqual:
        return comparison >= 0;
    }
    return false;
}

} // namespace

bool FilterExpression::matches(const Condition &c, const QVariant &value) const
{
    switch (c.valueClass) {
    case ValueClass::Integer:
        // The value's own type decides how it is read, as a row need not hold the exact type of
        // its field. A double is compared with c.number, so that 2.5 is not rounded before it
        // meets a whole literal.
        switch (value.typeId()) {
        case QMetaType::Int:
            return holds(threeWay(qint64(*static_cast<const int *>(value.constData())), c.integer),
                         c.op);
        case QMetaType::LongLong:
            return holds(threeWay(*static_cast<const qint64 *>(value.constData()), c.integer),
                         c.op);
        case QMetaType::Double:
            return holds(threeWay(value.toDouble(), c.number), c.op);
        default:
            return holds(threeWay(value.toLongLong(), c.integer), c.op);
        }
    case ValueClass::Float:
        return holds(threeWay(value.toDouble(), c.number), c.op);
    case ValueClass::Boolean:
        // False sorts before true, so the ordering operators work on booleans too.
        return holds(threeWay(value.toBool(), c.boolean), c.op);
    case ValueClass::Text:
        if (value.typeId() == QMetaType::QString)
            return matchesText(c, *static_cast<const QString *>(value.constData()));
        return matchesText(c, value.toString());
    }
    return false;
}

bool FilterExpression::matchesText(const Condition &c, const QString &value) const
{
    // Declared outside the branch because view points into it until the end of the method.
    QString upperValue;
    QStringView view = value;
    if (c.upperEachRow) {
        upperValue = value.toUpper();
        view = upperValue;
    }
    if (c.op == Op::Like) {
        switch (c.likeShape) {
        case LikeShape::Exact:
            return view.compare(c.text, c.caseSensitivity) == 0;
        case LikeShape::Prefix:
            return view.startsWith(c.text, c.caseSensitivity);
        case LikeShape::Suffix:
            return view.endsWith(c.text, c.caseSensitivity);
        case LikeShape::Contains:
            return view.contains(c.text, c.caseSensitivity);
        case LikeShape::Pattern:
            return likeMatch(view, c.text, c.caseSensitivity);
        }
        return false;
    }
    // Equality compares the characters and follows caseSensitivity; only the ordering operators
    // need the Hungarian order, and they pay for a new sort key on each row.
    if (c.op == Op::Equal || c.op == Op::NotEqual)
        return holds(view.compare(c.text, c.caseSensitivity), c.op);
    return holds(compareKeys(HungarianCollation::sortKey(view, m_caseInsensitive), c.textKey),
                 c.op);
}
