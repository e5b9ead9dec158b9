#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The terms of an ORDER BY ("A, B DESC") each turned the other way ("A DESC,B"): the same rows in
// the opposite order, for a list that reads its last rows first.
QString reversedOrderTerms(const QString &terms);

// The columns of the terms of an ORDER BY, without their direction ("A, B DESC" -> "A, B").
QString orderColumns(const QString &terms);

// The statement counting the rows of rows ("FROM … WHERE …", an ORDER BY allowed) up to bound:
// it stops reading at the bound, so that a list can choose between reading few rows apart and
// walking its order's index.
QString countedUpToSql(const QString &rows, int bound);

// The statements that open a list on a row in its middle (QueryProvider::setAroundCommandTexts):
// the rows at the row's place in the order or after it, in the list's order, and the rows before
// it, nearest first. Each side is several statements read one after the other, each entering the
// order's index at the row's values (equal leading terms, the next one beyond the row's value),
// so that none reads the rows before the place. Rows of equal order values come with the rows
// from the place on.
struct ListAroundStatements
{
    QStringList from, before;
    QVariantMap params; // :LISTKEY0, :LISTKEY1 … the row's values of the terms
};
// rows: the list's statement without its ORDER BY, with a WHERE; terms: its ORDER BY; key: the
// row's values of the terms, in their order.
ListAroundStatements listAroundStatements(const QString &rows, const QString &terms,
                                          const QVariantList &key);

// The statement counting a list's rows and, in the same pass, those before a row (in before, its
// one statement: its first column the rows before the row, its second all the rows; the row's
// values in params): countRows is the statement counting the list's rows
// ("SELECT COUNT(*) FROM … WHERE …"); terms and key as for listAroundStatements.
ListAroundStatements listCountBefore(const QString &countRows, const QString &terms,
                                     const QVariantList &key);
