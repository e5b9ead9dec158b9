#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

#include <functional>
#include <optional>

class Connection;
class DataSet;
class ImportData;
class TDataForm;
class InvoiceEditor;
struct InvoiceEditorEnvironment;
struct StagedInvoice;

// The unit price a staged line gives a new document: P the staged price, D its discount in
// percent, F the exchange factor of the paired currency (-1: none). Nothing is taken (the line
// keeps its product's price) when P is 0 or there is no factor. Otherwise P / F, reduced by D
// (through reduce, the document's rounding) unless the price already holds the discount.
// A factor of 0 takes nothing either: the conversion refuses it before it starts.
std::optional<double> importedUnitPrice(double P, double D, double F, bool discountInPrice,
                                        const std::function<double(double price, double D)> &reduce);

// Whether a staged invoice may become a document: the user holds the right of making that kind
// of document (else Refused, and the user is told), every pairing made and no invoice closed
// from it (else NotReady), and a paired currency whose factor is not 0 (else ZeroFactor, and
// the user is told).
enum class ImportResult {
    Converted,
    NotReady,   // not every pairing made, already done, or no such invoice
    DraftOpen,  // the user's draft of the kind is open (the user was told)
    ZeroFactor, // the paired currency's exchange factor is 0 (the user was told)
    Refused,    // the editor started no draft, or the user may not make it (the user was told)
};
// Converted when it may go on.
ImportResult checkConvertible(ImportData &data, InvoiceEditorEnvironment &env,
                              qint64 invoiceId, StagedInvoice &invoice, int right);
// Keeps with the draft what it saw of the staged invoice it is made from, for its close.
void recordImportSeen(Connection &db, int draftId, const StagedInvoice &invoice);

// A staged invoice turned into the user's new invoice draft in the invoice editor, through the
// editor's own operations: its New command, the customer and product transfers of the data
// module, the pay mode, dates, currency and rate of the editor. The draft is an ordinary one:
// the user completes and closes it, and the close marks the staged invoice done.
class ImportToInvoice
{
public:
    ImportToInvoice(ImportData &data, InvoiceEditor &editor);

    struct Options
    {
        bool discountInPrice = true; // the staged prices already hold the line discount
    };
    using Result = ImportResult;
    // startDraft: the page's New command (the editor's own when unset); true when a draft is
    // open afterwards.
    Result convert(qint64 invoiceId, const Options &options,
                   const std::function<bool()> &startDraft = {});

private:
    void fillHeader(const StagedInvoice &invoice);
    void fillLines(const StagedInvoice &invoice, const Options &options);
    void fillCurrency(const StagedInvoice &invoice);

    ImportData &m_data;
    InvoiceEditor &m_editor;
};

// Puts a staged line's net unit price on the draft line being edited, as the line's own price
// rules keep it: the shown price (gross with the line's VAT when prices are entered gross) in the
// undiscounted, discounted and calculated fields the draft has, the net one in EGYSEGAR.
void putImportedPrice(TDataForm &data, DataSet &line, double net);

// How the staged lines go into a draft's lines: the rounding of the document kind, whether the
// line's VAT code may set its VAT key, whether a negative price becomes 0.
struct ImportedLineRules
{
    TMainCertificateType kind = ctInvoice;
    bool vatCodes = true;
    bool clampNegative = true;
    bool discountInPrice = true;
};
// Appends every staged line of the invoice to the draft lines (in staging order): the paired
// product through the data module's product transfer (into the active page's draft), else a
// line of the staged name; the quantity, discount, price and note.
void appendImportedLines(ImportData &data, InvoiceEditorEnvironment &env, qint64 invoiceId,
                         DataSet &lines, const ImportedLineRules &rules);
// The local customer paired with the staged key, put into the draft header through the data
// module's customer transfer; its id, or -1 when there is none to put.
int putImportedCustomer(ImportData &data, InvoiceEditorEnvironment &env, DataSet &header,
                        qint64 customerKey);
// The header's note and order number from the staged invoice (when it gives them).
void putImportedNote(DataSet &header, const StagedInvoice &invoice);

// The VAT codes a staged line may name for its VAT key: exempt, outside the scope and margin
// scheme keys.
bool isImportVatCode(const QString &code);
