/*
 * Brings up a data module for the book, number and currency tests and gives them rows to work on.
 * The rows are written with plain SQL through db(), not through the data module's own datasets.
 * The book and document helpers fill a column map with defaults, lay the caller's extra columns
 * over it and pass it to insertRow, while the currency helpers read back what the table holds.
 */
#include "bookstesting.h"

#include "tests/support/testrows.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

void BooksDataModuleTest::SetUp()
{
    DataModuleTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the start-up would go on without its folder or database.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"DeleteConfirm=Biztosan törli?"_s,
        u"CommErrorMessage=Kommunikációs hiba!"_s,
        u"UnkonwnErrorMessage=Ismeretlen hiba!"_s,
        u"CurrencySymbolMissingWarning=Hiányzó pénznem jel:"_s,
    });
    // Only borrowed: the base fixture owns the module, so form() is no longer valid after
    // resetDataForm().
    m_form = &startedDataForm();
}

void BooksDataModuleTest::insertRow(const QString &table, QVariantMap values)
{
    TestRows::insert(db(), table, values);
}

void BooksDataModuleTest::emptyBooks(const QString &table)
{
    // SQL can't bind a table name as a parameter, so it is joined into the text and must be a
    // plain table name.
    db().execute(u"DELETE FROM "_s + table);
}

void BooksDataModuleTest::insertBook(const QString &table, int id, const QString &name,
                                     const QString &prefix, int number, int suffix,
                                     const QVariantMap &more)
{
    QVariantMap values{{u"ID"_s, id},         {u"NAME"_s, name},     {u"PREFIX"_s, prefix},
                       {u"FIRSTNUMBER"_s, 1}, {u"NUMBER"_s, number}, {u"SUFFIX"_s, suffix},
                       {u"ISDEFAULT"_s, 0},   {u"ISACTIVE"_s, 1}};
    // Inserted last, so the caller's columns replace the defaults of the same name: passing
    // ISDEFAULT 1 overrides the 0 above, and CURRENCYID is simply added.
    values.insert(more);
    insertRow(table, values);
}

void BooksDataModuleTest::insertDocument(const QString &table, const QString &bookColumn, int id,
                                         int bookId, const QString &prefix, int serial, int year,
                                         const QVariantMap &more)
{
    QVariantMap values{{u"ID"_s, id},
                       {bookColumn, bookId},
                       {u"ELOTAG"_s, prefix},
                       {u"SORSZAM"_s, serial},
                       {u"UTOTAG"_s, year}};
    // Rows of the two voucher tables get only the five columns above plus those in more; every
    // other table also gets both currency columns and the invoice type.
    if (table != u"BEPENZTARBIZ"_s && table != u"KIPENZTARBIZ"_s) {
        values.insert(u"VALUTAID"_s, forintId());
        values.insert(u"ALAPVALUTAID"_s, forintId());
        values.insert(u"SZAMLATIP"_s, 0);
    }
    values.insert(more);
    insertRow(table, values);
}

void BooksDataModuleTest::insertCurrency(int id, const QString &title, const QString &code,
                                         double factor, const QString &left, const QString &right,
                                         int isDefault)
{
    insertRow(u"CURRENCY"_s, {{u"ID"_s, id},
                              {u"TITLE"_s, title},
                              {u"CODE"_s, code},
                              {u"CVALUE"_s, factor},
                              {u"LEFTSYMBOL"_s, left},
                              {u"RIGHTSYMBOL"_s, right},
                              {u"ISDEFAULT"_s, isDefault}});
}

double BooksDataModuleTest::factorOf(const QString &code)
{
    return db().scalar(u"SELECT CVALUE FROM CURRENCY WHERE CODE=?"_s, {code}).toDouble();
}

void BooksDataModuleTest::expectFactor(const QString &code, double expected)
{
    // The tolerance is relative: an expected 400 allows a difference of 4e-11, and an expected 0
    // allows none.
    EXPECT_NEAR(factorOf(code), expected, std::abs(expected) * 1e-13) << code.toStdString();
}

int BooksDataModuleTest::forintId()
{
    return db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
}
