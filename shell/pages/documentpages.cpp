// The documents work area in the main window: the delivery notes, the quotations and the till
// receipts, empty pages with their own pages' tab sheets until they are built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

void wireDocuments(PageWiring &wiring)
{
    wiring.setPage(u"MTsDelivery"_s, placeholderPage(u"DeliveryFrame"_s, u"PcDelivery"_s,
                                                     {{u"MTsNewDelivery", u"NewDeliveryCaption"},
                                                      {u"MTsDeliveryQuery", u"QueryCaption"}}));
    wiring.setPage(u"MTsQuotation"_s, placeholderPage(u"QuotationFrame"_s, u"PcQuotation"_s,
                                                      {{u"MTsNewQuotation", u"NewQuotationCaption"},
                                                       {u"MTsQuotationQuery", u"QueryCaption"}}));
    wiring.setPage(u"MTsReceipt"_s, placeholderPage(u"ReceiptFrame"_s));
}

} // namespace

WorkArea documentsArea()
{
    return {{
                {1,
                 u"MTsDelivery"_s,
                 {u"DeliveryCaption"_s},
                 &TMainForm::MTsDelivery,
                 &TMainForm::DeliveryFrame},
                {2,
                 u"MTsQuotation"_s,
                 {u"QuotationCaption"_s, u"ProformaShortCaption"_s},
                 &TMainForm::MTsQuotation,
                 &TMainForm::QuotationFrame},
                {4,
                 u"MTsReceipt"_s,
                 {u"ECRReceiptCaption"_s},
                 &TMainForm::MTsReceipt,
                 &TMainForm::ReceiptFrame},
            },
            wireDocuments};
}
