// The documents work area in the main window: the delivery notes, the quotations and the till
// receipts, empty pages with their own pages' tab sheets until they are built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

// TODO: the delivery-note and quotation pages apply the user's rights (applyUserRights) once they
// are built.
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
    return {.tabs = {{.position = 1,
                      .sheetName = u"MTsDelivery"_s,
                      .captionKeys = {u"DeliveryCaption"_s},
                      .sheet = &TMainForm::MTsDelivery,
                      .frame = &TMainForm::DeliveryFrame},
                     {.position = 2,
                      .sheetName = u"MTsQuotation"_s,
                      .captionKeys = {u"QuotationCaption"_s, u"ProformaShortCaption"_s},
                      .sheet = &TMainForm::MTsQuotation,
                      .frame = &TMainForm::QuotationFrame},
                     {.position = 4,
                      .sheetName = u"MTsReceipt"_s,
                      .captionKeys = {u"ECRReceiptCaption"_s},
                      .sheet = &TMainForm::MTsReceipt,
                      .frame = &TMainForm::ReceiptFrame}},
            .wire = wireDocuments};
}
