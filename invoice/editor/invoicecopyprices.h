#pragma once

#include <QList>
#include <QString>

class DataSet;
struct InvoiceEditorEnvironment;

// The prices of a copied invoice's lines when the copy takes the products' data again from the
// product list: the net unit price and discount each line had on the invoice are kept before;
// where the product list gives a line another unit price, the user sees those lines with both
// prices and chooses. Only a yes takes the current prices; no, Escape or closing the question
// keeps what the invoice charged.
class InvoiceCopyPrices
{
public:
    // Keeps the invoice draft's line prices as it holds them now (the invoiced ones).
    explicit InvoiceCopyPrices(InvoiceEditorEnvironment &env);

    struct Change
    {
        qint64 id = 0; // the draft line
        int rowNr = 0;
        QString name;
        double invoiced = 0; // net unit price
        double current = 0;
    };
    // The lines whose net unit price is no longer the one kept, in row order.
    QList<Change> changes() const;
    // Asks about the changed lines, if any, and unless the answer is yes writes the invoiced
    // prices and discounts back into them. True when the lines keep the current prices.
    bool confirmChanges();
    // The question: the changed lines, each with its invoiced and current price.
    QString question(const QList<Change> &changes) const;

private:
    struct Kept
    {
        qint64 id = 0;
        int rowNr = 0;
        double price = 0;
        double discount = 0;
    };
    void restore(const QList<Change> &changes);

    InvoiceEditorEnvironment &m_env;
    DataSet &m_lines;
    QList<Kept> m_kept;
};
