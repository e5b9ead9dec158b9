#pragma once

#include "documents/editor/ui/draftentrycontrols.h"
#include "foundation/shared/mainparams.h"

#include <QString>

#include <functional>

class DataSet;
class LedgoraApplication;
class TDraftPageFrame;
class TMainForm;

// The customer page's new document items over the document pages: the user's right, the open
// drafts of the kind, the page's new document and the customer written into the draft (a
// delivery note or a quotation takes the customer's pay mode and deadline as well).
std::function<void(TDestType kind, int customerId)> customerDocumentHook(TMainForm &main);

// The party buttons of a document page (dest: dtSzallitolevel or dtAjanlat): the customer page's
// editor over the draft's customer (a new customer starts from the header's fields), the
// issuer's data editor, and the issuer's bank accounts with their select button.
void installDocumentPartyEditors(TMainForm &main, LedgoraApplication &app, TDraftPageFrame &page,
                                 TDestType dest);

// A new customer's fields from a draft header's party (party "VEVO" or "SZALLITO": name, zip,
// city, address, bank prefix and account, tax number).
void fillCustomerFromDraft(DataSet &rows, const DataSet &header, const QString &party);

// The customer page's editor over a customer (customerId 0: a new one, first filled by fillNew);
// saving enters the customer into the draft header of dest. True when saved.
bool editCustomerIntoDraft(TMainForm &main, LedgoraApplication &app, TDestType dest,
                           int customerId, const std::function<void(DataSet &row)> &fillNew = {});

// The product editor of the products page over a product (0: a new one); saving enters the
// product into the current line of the active page's draft. True when saved.
bool editProductIntoLine(TMainForm &main, int productId);

// The line grid's pickers and editors of a document page (dest: dtSzallitolevel, dtAjanlat or
// dtBebizonylat): the VAT and unit pickers, the product editor, and the customer editor of the
// pick panel's row (on goods receipts the supplier's, entered into the receipt).
DraftEntryControls::Editors documentLineEditors(TMainForm &main, LedgoraApplication &app,
                                                TDestType dest);
