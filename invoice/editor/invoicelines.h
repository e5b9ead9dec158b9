#pragma once

#include "documents/editor/draftlineentry.h"

struct InvoiceEditorEnvironment;

// The lines of the invoice draft: the document pages' line entry over the invoice draft (the
// input panel's search, list moves, taking the chosen product or a free-text line, the line
// buttons, the addition by barcode; DraftLineEntry), and the VAT rewrite of the export and
// reverse-charge marks.
class InvoiceLines : public DraftLineEntry
{
public:
    explicit InvoiceLines(InvoiceEditorEnvironment &env);

    // Rewrites the VAT of every line of the editor's draft: export puts the export VAT key (or
    // 0) on all lines and clears the fee rows' VAT; reverse charge puts rate 0 with key -100 on
    // the reverse-charge products' lines (and the hand-typed ones unless deposit VAT codes are
    // inherited); neither restores each line's VAT from its product or deposit. Nothing happens
    // without lines.
    void refreshItemVatCodes(int editor, bool exportInvoice, bool reverseCharge, bool hasLines,
                             int exportVatKeyId);

private:
    InvoiceEditorEnvironment &m_env;
};
