// The documents work area in the main window: the delivery notes, the quotations and the till
// receipts, empty pages with their own pages' tab sheets until they are built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

// TODO: the delivery-note and quotation pages apply the user's rights (applyUserRights) once they
// are built.
TBaseFrame *makeDeliveryPage(PageWiring &)
{
    return placeholderPage(
        u"DeliveryFrame"_s, u"PcDelivery"_s,
        {{u"MTsNewDelivery", u"NewDeliveryCaption"}, {u"MTsDeliveryQuery", u"QueryCaption"}});
}

TBaseFrame *makeQuotationPage(PageWiring &)
{
    return placeholderPage(
        u"QuotationFrame"_s, u"PcQuotation"_s,
        {{u"MTsNewQuotation", u"NewQuotationCaption"}, {u"MTsQuotationQuery", u"QueryCaption"}});
}

TBaseFrame *makeReceiptPage(PageWiring &)
{
    return placeholderPage(u"ReceiptFrame"_s);
}

} // namespace

WorkArea documentsArea()
{
    return {.tabs = {{.position = 1,
                      .sheetName = u"MTsDelivery"_s,
                      .captionKeys = {u"DeliveryCaption"_s},
                      .sheet = &TMainForm::MTsDelivery,
                      .frame = &TMainForm::DeliveryFrame,
                      .make = makeDeliveryPage},
                     {.position = 2,
                      .sheetName = u"MTsQuotation"_s,
                      .captionKeys = {u"QuotationCaption"_s, u"ProformaShortCaption"_s},
                      .sheet = &TMainForm::MTsQuotation,
                      .frame = &TMainForm::QuotationFrame,
                      .make = makeQuotationPage},
                     {.position = 4,
                      .sheetName = u"MTsReceipt"_s,
                      .captionKeys = {u"ECRReceiptCaption"_s},
                      .sheet = &TMainForm::MTsReceipt,
                      .frame = &TMainForm::ReceiptFrame,
                      .make = makeReceiptPage}}};
}
