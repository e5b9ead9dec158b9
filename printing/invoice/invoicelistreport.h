#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>

class DataSet;
class TReportForm;

// The printed invoice list (template FRszamlalista): the rows of the invoice list in their order
// and filter, each column as the list shows it with the document's type and order number, a
// group per currency (its title, a new page, its net, VAT and gross sums) and the sums per
// currency at the end; with the product fee switched on, a column of each invoice's gross fee
// and its sum per currency.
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
        long double net = 0, vat = 0, gross = 0, fee = 0;
    };

    TReportForm &m_form;
    DataSet &m_list;
    QString m_filterCaption;
    QString m_bookCaption;
    QString money(long double value, const QString &symbol) const;

    QList<CurrencySums> m_sums;
    CurrencySums m_group; // the sums of the currency group being printed
};
