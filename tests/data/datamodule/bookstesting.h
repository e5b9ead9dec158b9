#pragma once

#include "tests/data/datamodule/datamoduletesting.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

// A started data module on the database of a new installation, with the texts the book and
// currency rules show, and helpers that write book, document and currency rows directly.
class BooksDataModuleTest : public DataModuleTest
{
protected:
    void SetUp() override;

    TDataForm &form() { return *m_form; }
    static int thisYear() { return QDate::currentDate().year(); }

    void emptyBooks(const QString &table); // every row of the book table deleted
    // A book row; the columns not given take the table's defaults.
    void insertBook(const QString &table, int id, const QString &name, const QString &prefix,
                    int number, int suffix, const QVariantMap &more = {});
    // A stored document header of the given table and book column.
    void insertDocument(const QString &table, const QString &bookColumn, int id, int bookId,
                        const QString &prefix, int serial, int year, const QVariantMap &more = {});
    void insertCurrency(int id, const QString &title, const QString &code, double factor,
                        const QString &left, const QString &right, int isDefault = 0);
    double factorOf(const QString &code);
    // Factors go into SQL with 15 significant digits.
    void expectFactor(const QString &code, double expected);
    // The id of the forint row of a new installation.
    int forintId();
    // A row of the table with the values given by column.
    void insertRow(const QString &table, QVariantMap values);

    TDataForm *m_form = nullptr;
};
