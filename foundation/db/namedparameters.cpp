/*
 * Lets statements use named parameters by turning them into positional ones. translate replaces
 * each name with a question mark and lists the names in order, bind turns that list and the
 * caller's map into positional values, and the Connection overloads pass both on to their
 * positional counterparts. namedSql keeps translations so that a repeated text is not scanned
 * again.
 */
#include "connection.h"
#include "connection_p.h"

#include "dberror.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxNamedSqlTexts = 256;

bool startsName(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool inName(QChar c)
{
    return startsName(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Index just past the literal or comment starting at `at`, or `at` when none starts there.
qsizetype skipQuotedOrComment(const QString &sql, qsizetype at)
{
    const QChar c = sql[at];
    // A null character stands in at the end of the text, so the two-character tests below fail
    // without reading past it.
    const QChar next = at + 1 < sql.size() ? sql[at + 1] : QChar();
    if (c == u'\'' || c == u'"') {
        // A doubled quote inside reads as the literal ending and another starting.
        const qsizetype end = sql.indexOf(c, at + 1);
        // An unclosed literal runs to the end of the text; the engine is left to reject it.
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'-' && next == u'-') {
        const qsizetype end = sql.indexOf(u'\n', at + 2);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = sql.indexOf(u"*/"_s, at + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return at;
}

} // namespace

namespace NamedParameters {

QString translate(const QString &sql, QStringList *names)
{
    // In a block the names are its variables; its parameters are the placeholders of its head's
    // list of input parameters ("EXECUTE BLOCK (K INTEGER = :K) RETURNS …").
    static const QRegularExpression block(u"^\\s*EXECUTE\\s+BLOCK\\b\\s*(\\()?"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype stop = sql.size();
    if (const QRegularExpressionMatch head = block.match(sql); head.hasMatch()) {
        // A block without a parameter list has no placeholders, so its text goes out unchanged and
        // no names are added.
        if (!head.hasCaptured(1))
            return sql;
        stop = head.capturedEnd(1);
        for (int depth = 1; stop < sql.size() && depth > 0; ++stop) {
            const qsizetype skipped = skipQuotedOrComment(sql, stop);
            if (skipped != stop) {
                // The loop's own increment then lands just past the literal or comment, whose
                // parentheses must not change the depth.
                stop = skipped - 1;
                continue;
            }
            depth += sql[stop] == u'(' ? 1 : sql[stop] == u')' ? -1 : 0;
        }
    }
    QString result;
    result.reserve(sql.size());
    qsizetype at = 0;
    while (at < stop) {
        const qsizetype skipped = skipQuotedOrComment(sql, at);
        if (skipped != at) {
            result += QStringView(sql).mid(at, skipped - at);
            at = skipped;
            continue;
        }
        // "A = :ID OR B = :ID" becomes "A = ? OR B = ?" with the names ID, ID: a repeated name is
        // listed once per placeholder. A colon before a digit or blank stays as it is.
        if (sql[at] == u':' && at + 1 < sql.size() && startsName(sql[at + 1])) {
            qsizetype end = at + 2;
            while (end < sql.size() && inName(sql[end]))
                ++end;
            if (names)
                names->append(sql.mid(at + 1, end - at - 1));
            result += u'?';
            at = end;
            continue;
        }
        result += sql[at++];
    }
    // The rest of a block, where a colon marks a variable, is copied untouched; for other
    // statements nothing is left.
    result += QStringView(sql).mid(stop);
    return result;
}

QVariantList bind(const QStringList &names, const QVariantMap &values)
{
    QVariantList bound;
    bound.reserve(names.size());
    for (const QString &name : names) {
        // An exact match wins. Otherwise the first key in map order that differs only in case is
        // taken.
        auto it = values.constFind(name);
        if (it == values.cend()) {
            // Parameter names are matched as the engine matches names: case-insensitively.
            for (auto candidate = values.cbegin(); candidate != values.cend(); ++candidate) {
                if (candidate.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = candidate;
                    break;
                }
            }
        }
        // A missing value is an error, while values that no placeholder names are ignored.
        if (it == values.cend())
            throw DbError(0, 0, u"No value was given for the parameter :%1."_s.arg(name));
        bound.append(it.value());
    }
    return bound;
}

} // namespace NamedParameters

Connection::Private::NamedSql Connection::Private::namedSql(const QString &sql)
{
    if (const NamedSql *kept = namedSqlPlaces.find(sql))
        return *kept;
    if (const auto found = namedSqlTexts.constFind(sql); found != namedSqlTexts.cend())
        return namedSqlPlaces.note(sql, found.value());
    NamedSql named;
    named.sql = NamedParameters::translate(sql, &named.names);
    // Emptying the whole table at the limit before inserting keeps this method from growing it
    // past 256 texts.
    if (namedSqlTexts.size() >= MaxNamedSqlTexts) // texts made up on the fly do not pile up
        namedSqlTexts.clear();
    namedSqlTexts.insert(sql, named);
    return namedSqlPlaces.note(sql, named);
}

int Connection::execute(const QString &sql, const QVariantMap &params)
{
    // Names and text come from one translation, so the bound values line up with the question
    // marks.
    const Private::NamedSql named = d->namedSql(sql);
    return execute(named.sql, NamedParameters::bind(named.names, params));
}

Cursor Connection::openCursor(const QString &sql, const QVariantMap &params)
{
    const Private::NamedSql named = d->namedSql(sql);
    return openCursor(named.sql, NamedParameters::bind(named.names, params));
}
