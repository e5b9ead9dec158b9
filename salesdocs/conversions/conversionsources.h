#pragma once

#include "foundation/shared/mainparams.h"

#include <QDateTime>
#include <QHash>

#include <QList>
#include <QString>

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

// Why a group of documents cannot become one invoice; nothing when it can. Keys of the texts:
// "DifferentCustomersSelectedInformation" (two customers, a typed one named differently from
// another), "ConversionCurrenciesDifferWarning", "ConversionDocumentStateWarning" (a deleted or
// cancelled one among them, or one not stored).
std::optional<QString> groupRefusal(Connection &db, ConversionSource source, const QList<int> &ids);
// The same checks, and the documents' numbers and dates for the group's text, read together.
struct ConversionDocumentName
{
    QString number;
    QDateTime date;
};
struct ConversionGroup
{
    std::optional<QString> refusal;
    QHash<int, ConversionDocumentName> documents;
};
ConversionGroup readConversionGroup(Connection &db, ConversionSource source,
                                    const QList<int> &ids);

// Whether a stored document may be turned into a new document: stored, not deleted, not
// cancelled (a delivery note's cancelling copy neither).
bool convertibleState(Connection &db, ConversionSource source, int id);
// The same and whether an invoice was made from the document already, read together.
struct ConversionState
{
    bool convertible = false;
    bool invoiced = false;
};
ConversionState conversionState(Connection &db, ConversionSource source, int id);

// The list text of a group invoice: each document's number and date, "NUMBER (date), ..." with
// the last comma dropped; an id that cannot be read empties what was built so far.
QString sourceListText(TDataForm &data, ConversionSource source, const QList<int> &ids);
// The same text from the documents' numbers and dates read already.
QString sourceListText(const QHash<int, ConversionDocumentName> &documents,
                       const QList<int> &ids);

// A stored document's head and its lines (in their order, with what products asks for, or by
// the statement given) read into query datasets; throws when the document is not stored.
void openConversionSource(Connection &db, ConversionSource source, int id, DataSet &head,
                          DataSet &lines, const QString &linesStatement = {},
                          SourceLineProducts products = SourceLineProducts::VatKeys);
