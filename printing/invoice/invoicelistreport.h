#pragma once

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "foundation/shared/mainparams.h"
#include "printing/engine/reportengine.h"

#include <QHash>
#include <QList>
#include <QString>

class DataSet;
class TReportForm;

// The printed invoice list (template FRszamlalista): the rows of the invoice list in their order
// and filter, each column as the list shows it with the document's type and order number, one
// group per currency (its title, a new page, its rows in the list's order, its net, VAT and gross
// sums) and the sums per currency at the end; with the product fee switched on, a column of each
// invoice's gross fee and its sum per currency. Every amount keeps its currency's decimals; a
// row's gross is its net and VAT, without the fee.
class InvoiceListReport : public ReportHandlers
{
public:
    static const QString FRszamlalista;

    // filterCaption: the line under the title that names the filters the rows were built with;
    // bookCaption: the names of the invoice books the list was built from.
    InvoiceListReport(TReportForm &form, DataSet &list, QString filterCaption = {},
                      QString bookCaption = {});

    // Builds the report over every row of the list. The list's current row and its Tag are as
    // they were afterwards; its Tag is 1 while the rows are walked, so its row handlers keep
    // quiet. Throws ReportError when the template cannot be read.
    PreparedReport prepare();

    void startReport(ReportTemplate &report) override;
    void beforePrintBand(Band &band) override;
    void beforePrint(ReportObject &object) override;

    // The sums' line of each currency, in the order the currencies first appear.
    QStringList sumLines() const;
    // The type cell of a list row: deposit, normal, cancelling, cancelled or correcting.
    static QString typeKey(int invoiceCast, int invoiceType);

private:
    struct CurrencySums
    {
        QString symbol;
        int currencyId = 0;
        long double net = 0, vat = 0, gross = 0, fee = 0;
    };
    // A row's net, VAT and gross as it prints them, each in its currency's decimals; its gross is
    // its net and VAT, without the product fee.
    struct RowAmounts
    {
        double net = 0, vat = 0, gross = 0;
    };

    TReportForm &m_form;
    DataSet &m_list;
    QString m_filterCaption;
    QString m_bookCaption;
    // An amount of the currency in the invoice rounding, never below the currency's decimals.
    QString money(long double value, const QString &symbol, int currencyId) const;
    // The invoice rounding, never below the currency's decimals.
    TRoundDataStorage rounding(int currencyId) const;
    RowAmounts rowAmounts() const;

    QList<CurrencySums> m_sums;
    CurrencySums m_group; // the sums of the currency group being printed
    RowAmounts m_row;     // the amounts of the row being printed
    QHash<int, QList<InvoiceVatGroup>> m_linesOf; // the listed invoices' lines by VAT rate
    RoundingByCurrency m_byCurrency;
};
