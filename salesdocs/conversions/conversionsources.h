#pragma once

#include "documents/editor/closesources.h"
#include "foundation/shared/mainparams.h"

#include <QDateTime>
#include <QHash>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;
class DataSet;
class TDataForm;

// The stored documents that become other documents: delivery notes and quotations.
enum class ConversionSource { DeliveryNote, Quotation };

struct ConversionSourceTables
{
    QString head;  // SZLEVF, AJANLF
    QString lines; // SZLEVT, AJANLT
    TMainCertificateType type;
};
ConversionSourceTables conversionTables(ConversionSource source);

// The number of a stored document as its conversions write it: prefix, the serial with six
// digits, "/", the suffix as stored.
QString sourceNumberText(Connection &db, ConversionSource source, int id);
// The same of a document's head read whole (its ELOTAG, SORSZAM and UTOTAG).
QString sourceNumberText(const DataSet &head);

// What a conversion reads beside the stored lines: their products' VAT keys and rates as
// stored when the lines are read (TDataForm::productVatColumns), for the invoice draft's lines
// to take, or nothing.
enum class SourceLineProducts { VatKeys, None };

// The lines of several stored documents merged into one invoice, one statement with the ids
// bound as whole numbers. Contraction sums the quantities of one product whose VAT key, rate and
// discount agree (and, with price grouping, whose unit price agrees too; without it the lowest
// unit price is taken); lines without a product are never merged. Without contraction every
// line stays, ordered by product name, with its note. All documents are in one currency (the
// caller checks it), so no price is converted. The products' VAT keys are read for the merged
// lines when asked.
QString mergedLinesStatement(ConversionSource source, const QList<int> &ids, bool contraction,
                             bool priceGroup,
                             SourceLineProducts products = SourceLineProducts::None);

// The number and date of a document as the draft's text names it.
struct ConversionDocumentName
{
    QString number;
    QDateTime date;
};
// What a conversion into an invoice draft reads of its documents before it asks, in one
// statement: each one's number and date, why they cannot become one invoice (text keys:
// "ConversionDocumentStateWarning" for a deleted, cancelled or missing one;
// "DifferentCustomersSelectedInformation" for two customers, a typed one named differently from
// another; "ConversionCurrenciesDifferWarning"), whether an invoice was made from one of them
// already, and what the draft sees of them: its close refuses a document invoiced since.
struct ConversionDocuments
{
    ConversionSource source = ConversionSource::DeliveryNote;
    QList<int> ids;
    std::optional<QString> refusal;
    bool invoiced = false;
    QHash<int, ConversionDocumentName> documents;
    QList<CloseSourceSeen> seen;
};
ConversionDocuments readConversionDocuments(Connection &db, ConversionSource source,
                                            const QList<int> &ids);

// What a conversion's warning names of the invoices made from a document already, among those
// the draft sees (ConversionDocuments::seen of the document): the deposit invoices and the other
// invoices by number, cancelled ones left out; and the document's mark (INVOICEFROMTHIS: 1 an
// invoice, 2 a quotation's deposit invoice was made), which alone speaks for invoices made before
// they were recorded.
struct ConversionInvoices
{
    QStringList deposits;
    QStringList invoices;
    int mark = 0;
};
ConversionInvoices readConversionInvoices(Connection &db, const ConversionDocuments &read, int id);

// The VAT a quotation's deposit invoice bills, that of the supply it prepays: the active VAT key
// (above 0) of most of the quotation's lines; of keys on as many lines, that of the larger net
// value, then of the higher rate. Without a line of an active key the id is 0.
struct QuotationDepositVat
{
    int id = 0;
    double rate = 0;
    QString name;
    QStringList names; // the keys of the quotation's lines, the one taken first
};
QuotationDepositVat quotationDepositVat(Connection &db, int quotationId);

// The currency of the deposit invoices made from the documents as the draft sees them
// (ConversionDocuments::seen), cancelled ones left out: the latest one's; 0 when none.
int depositCurrencyOf(Connection &db, const ConversionDocuments &read);

// Whether a stored document may be turned into a new document: stored, not deleted, not
// cancelled (a delivery note's cancelling copy neither).
bool convertibleState(Connection &db, ConversionSource source, int id);

// The list text of a group invoice from the documents' numbers and dates: "NUMBER (date), ..."
// with the last comma dropped; an id that cannot be named empties what was built so far.
QString sourceListText(const QHash<int, ConversionDocumentName> &documents,
                       const QList<int> &ids);

// A stored document's head and its lines (in their order, with what products asks for, or by
// the statement given) read into query datasets; throws when the document is not stored.
void openConversionSource(Connection &db, ConversionSource source, int id, DataSet &head,
                          DataSet &lines, const QString &linesStatement = {},
                          SourceLineProducts products = SourceLineProducts::VatKeys);
