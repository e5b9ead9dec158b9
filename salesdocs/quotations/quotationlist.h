#pragma once

#include "documents/editor/documentlist.h"

class DataSet;

// The quotation list: the stored quotations and pro forma invoices with their paid state and the
// mark of the document made from them; its type filter chooses by what was made from them.
const DocumentListKind &quotationListKind();

// What the list's row commands may do on the current row. A deleted quotation is only viewed:
// it is neither modified nor deleted again, neither converted nor paid nor printed.
struct QuotationRowActions
{
    bool view = false;    // view window, preview, list print
    bool modify = false;  // modify, delete, print, pay
    bool convert = false; // the conversions
    bool paid = false;    // the row is paid (the pay button shows the undo picture)
    bool invoiced = false; // a document was made from it (the hand-set mark's items)
};
QuotationRowActions quotationRowActions(bool hasRow, int type, int paid, int madeFrom);
QuotationRowActions quotationRowActions(const DataSet &list);
