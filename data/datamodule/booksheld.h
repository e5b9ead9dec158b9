#pragma once

#include "data/datamodule/tdataform.h"

#include <QHash>
#include <QVariantList>

#include <optional>

// While a conversion fills an invoice draft, the invoice books and the currencies its steps read
// again and again (the default book, a book's data, template, one-stop-shop mark and rounding
// method, the rounding methods, the forint factor, the default currency, a currency by its id)
// are read once and kept until the hold ends; nothing the fill runs writes them. An invoice
// book's row is read once for all its facts. The customer's marks come with the read of its columns
// into the draft's header, kept for the one look-up they spare. A hold inside another uses the
// outer one's.
class TDataForm::BooksHeld
{
public:
    explicit BooksHeld(TDataForm &data)
        : m_data(data)
        , m_outer(data.m_booksHeld)
    {
        if (!m_outer)
            m_data.m_booksHeld = this;
    }
    ~BooksHeld()
    {
        if (!m_outer)
            m_data.m_booksHeld = nullptr;
    }
    BooksHeld(const BooksHeld &) = delete;
    BooksHeld &operator=(const BooksHeld &) = delete;

    std::optional<int> defaultInvoiceBook;
    QHash<int, TInvoiceBookData> invoiceBooks;
    QHash<int, int> invoiceBookTemplates;
    QHash<int, bool> ossInvoiceBooks;
    QHash<int, int> invoiceBookRoundings;
    QHash<int, TRoundingMethodData> roundingMethods;
    QHash<QString, int> accountCurrencies; // GetCurrencyIDOfAccount, by the account's number
    // By the customer's id: the values of customerMarkColumns() read with its columns.
    QHash<int, QVariantList> customerMarks;
    // The customer whose columns and marks (customerRefreshColumns() then customerMarkColumns())
    // the next read of an invoice book's use with the issuer's account reads too, and the rows so
    // read, by the customer's id, for the refresh of a draft's customer columns to take.
    int customerToRead = 0;
    QHash<int, QVariantList> customerRows;
    std::optional<double> hufFactor;
    std::optional<TCurrencyData> defaultCurrency;
    bool currenciesRead = false;          // the forint factor and the default currency by one read
    QHash<int, TCurrencyData> currencies; // every currency's row from that read, by its id

    // What read gives, kept in the hold's place when one is held (held is then not null).
    template <typename Key, typename Value, typename Read>
    static Value kept(QHash<Key, Value> *held, const Key &key, Read read)
    {
        if (!held)
            return read();
        if (const auto found = held->constFind(key); found != held->cend())
            return *found;
        return *held->insert(key, read());
    }
    template <typename Value, typename Read>
    static Value kept(std::optional<Value> *held, Read read)
    {
        if (!held)
            return read();
        if (!*held)
            *held = read();
        return **held;
    }

private:
    TDataForm &m_data;
    BooksHeld *m_outer;
};

// A rounding method's columns read from a row by their names, each with the prefix a joined read
// gives them (roundingMethodColumns: the select list taking them from the table's alias).
void fillRoundingMethod(const Cursor &row, TRoundingMethodData &data, const QString &prefix = {});
// An account's columns read from a PROVIDERBANKDATA row by their names.
void fillBankData(const Cursor &row, TBankData &data);
QString roundingMethodColumns(const QString &alias, const QString &prefix);
// The customer's marks and pay mode as the invoice page shows and takes them, from CUSTOMER C: its
// tax payer type, reliability, print preference, e-mail, continuous fulfilment, group, whether
// deposit invoices wait for it (the customer's id its one parameter), pay mode and deadline.
QString customerMarkColumns();
// The customer's columns the refresh of a document's customer data takes, from CUSTOMER C, so
// many of them, the last its ID (null: no such customer).
QString customerRefreshColumns();
constexpr int CustomerRefreshColumnCount = 25;
