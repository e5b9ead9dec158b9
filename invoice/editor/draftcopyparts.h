#pragma once

#include "data/datamodule/draftlines.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class Connection;
class DataSet;
class InvoiceEditor;
class TDataForm;

// What the copies and conversions into a user's drafts share.

// A date as the drafts store it: the day's start.
QDateTime copyDayStart(const QDate &date);
// A stored document (or its lines) read into a query dataset; the ids bound as :ID parameters,
// so that the next document's statement is the one prepared already. A dataset opened so before
// keeps its query provider (which no other dataset shares) for the new statement.
void openCopySource(DataSet &query, Connection &db, const QString &sql,
                    const QVariantMap &params = {});
// The draft header in edit, unless it is being edited or inserted already.
void editCopyHeader(DataSet &header);
// The stored invoice tables and the user's invoice draft datasets (header, lines, fee rows)
// opened, those not open yet.
void openInvoiceDraftDataSets(TDataForm &data);
// The same but for the draft's lines and their fee rows, which a converted document's copy opens
// once the draft's head is in.
void openInvoiceDraftHeader(TDataForm &data);
// A stored document (head and lines, unit prices as they are) appended to the user's invoice
// draft, with the fee rows a copied invoice brings; the line checks stay off afterwards, until
// the caller's copy ends. convertedLines, for a quotation or delivery note converted: the lines
// are written by one prepared statement each and take their products' values from it.
// Answers the new draft's id.
// refreshed: the prices the lines take from the refresh of the invoice's prices after the copy,
// worked out as they are written.
int copyIntoInvoiceDraft(TDataForm &data, DataSet &head, DataSet &lines,
                         const DraftLines::LineProducts *convertedLines = nullptr,
                         const DraftLines::PriceRefresh *refreshed = nullptr);
// What refreshCopiedProductData would give each copied line without asking anyone (the article
// number, barcode and weight of its product), for the copy to write at once; none when the
// product data are refreshed from the list instead.
DraftLines::LineProducts copiedLineProductValues(InvoiceEditor &editor);
// The copied invoice draft's header in the book: its issue date today (or the book's earliest
// allowed date) shown and stored with the fulfilment date, the customer's data refreshed, the
// book's next number and the issuer's data of now (cleared first, so that no part of the old
// address outlives a blank setting). The header is left in edit; answers the issue date.
QDate numberCopiedDraft(InvoiceEditor &editor, DataSet &header, int bookId);
// One user works on one invoice or deposit draft at a time: an open one, or one left over from
// an earlier run and not opened yet, stops a copy or a conversion into it. storedDrafts: the
// user's stored drafts when they were counted already.
bool userInvoiceDraftsOpen(InvoiceEditor &editor, std::optional<int> storedDrafts = std::nullopt);
// The copied lines' product data: from the product list when the setting asks for it (the
// copied prices kept unless the user takes the list's), else the article numbers and barcodes.
void refreshCopiedProductData(InvoiceEditor &editor);
