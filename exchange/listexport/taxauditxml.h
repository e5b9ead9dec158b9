#pragma once

#include "exchange/exportfiles/exportfile.h"

#include <QDate>
#include <QStringList>

#include <functional>

class TDataForm;

// The tax authority's invoice data supply for an audit: the issued invoices from 2016 on in the
// authority's invoice XML, chosen by a date range and a serial-number range.
namespace TaxAuditXml {

struct Filter
{
    bool dateOn = true;
    int dateKind = 0; // 0 issue date, 1 fulfilment date, 2 payment date
    QDate from{2016, 1, 1};
    QDate to{2016, 12, 31};
    bool numberOn = false;
    QString numberFrom = QStringLiteral("1"); // as typed
    QString numberTo = QStringLiteral("100");
    int bookId = 0; // with the number filter: one invoice book; 0 every book
    bool cashAccounting = false;
    bool accountingVariant = false; // the accountant's copy: decimals by roundingIndex
    int roundingIndex = 0;          // 0 whole numbers, 1 to 4 decimals
    // The language's text of a key for the warnings and problems (none: their Hungarian texts).
    std::function<QString(const QString &key)> text;
};

// A warning of the filter check, at the control it concerns.
struct FilterWarning
{
    QString control;
    QString text;
};

// The checks of the standard variant; an empty list lets it run. With both filters off nothing
// may run and no warning is given (noFilter is set). The question about a date kind other than
// the issue date is the caller's (dateKindQuestion is set when it must be asked).
struct FilterCheck
{
    bool noFilter = false;
    bool dateKindQuestion = false;
    QList<FilterWarning> warnings;
};
FilterCheck check(const Filter &filter);

struct Result
{
    ExportResult file;
    int invoices = 0;
    QStringList problems; // invoices whose product-fee data the file cannot carry whole
};

// The document of the invoices the filter chooses (values bound as parameters, never glued into
// the statement), in UTF-8 without a byte-order mark, CR LF line ends. A number range that is not
// made of whole numbers is refused.
bool build(TDataForm &data, const Filter &filter, const QDate &today, QByteArray &document,
           Result &result);

// Builds and writes the file whole (a temporary name renamed once written).
Result write(TDataForm &data, const Filter &filter, const QDate &today, const QString &path);

} // namespace TaxAuditXml
