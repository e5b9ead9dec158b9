#pragma once

#include "salesdocs/conversions/documentconversions.h"

#include <memory>

class QuotationConversions;
class TMainForm;
class TQuotationFrame;

// The conversions of stored delivery notes and quotations over the main window's pages: the
// invoice page's editor and deposit tab, the delivery-note page's editor, the main window's
// balloon and tab switch. Null while the invoice page is not made. Made for each command, so
// that it always reaches the pages as they are.
std::unique_ptr<DocumentConversions> mainWindowConversions(TMainForm &main);

// The quotation list's conversion buttons over mainWindowConversions: the current quotation to an
// invoice, a paid invoice, a deposit invoice (the amount asked in the deposit dialog), a
// delivery note or a new quotation, and the marked quotations to one invoice.
std::unique_ptr<QuotationConversions> quotationListConversions(TMainForm &main,
                                                               TQuotationFrame &page);
