// The stock work area in the main window: the incoming vouchers and the stock page with its
// inventories, empty pages with their own pages' tab sheets until they are built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

// TODO: the incoming-voucher, inventory and stock pages apply the user's rights and show or hide
// their webshop parts (applyUserRights, switchWebshop) once they are built.
TBaseFrame *makeIncomingCertPage(PageWiring &)
{
    return placeholderPage(u"IncomingCertFrame"_s, u"PcIncomingCert"_s,
                           {{u"MTsNewIncomingCert", u"NewIncomingCertCaption"},
                            {u"MTsIncomingCertQuery", u"QueryCaption"}});
}

TBaseFrame *makeStockPage(PageWiring &)
{
    PlaceholderPageFrame *stock =
        placeholderPage(u"StockFrame"_s, u"PcStock"_s,
                        {{u"MTsStockList", u"KeszletListCaption"},
                         {u"MTsStockMovement", u"KeszletMozgasCaption"},
                         {u"MTsExcessInventory", u"ExcessInventoryCaption"}});
    // The inventories are pages of the stock page, each with its own pages.
    const auto addInventory = [stock](const QString &sheet, const QString &captionKey,
                                      const QString &frameName, const QString &pageControl,
                                      std::initializer_list<PlaceholderSheet> sheets) {
        QWidget *holder = stock->addTabSheet(u"PcStock"_s, sheet, captionKey);
        placeOnSheet(placeholderPage(frameName, pageControl, sheets), holder);
    };
    addInventory(u"MTsInventory"_s, u"InventoryCaption"_s, u"InventoryFrame"_s, u"PcInventory"_s,
                 {{u"MTsNewInventory", u"NewInventoryCaption"},
                  {u"MTsInventoryList", u"LeltarListCaption"}});
    addInventory(u"MTsWebshopInventory"_s, u"WebshopInventoryCaption"_s, u"WebshopInventoryFrame"_s,
                 u"PcWebshopInventory"_s,
                 {{u"MTsNewWebshopInventory", u"NewInventoryCaption"},
                  {u"MTsWebshopInventoryList", u"LeltarListCaption"}});
    return stock;
}

} // namespace

WorkArea stockArea()
{
    return {.tabs = {{.position = 3,
                      .sheetName = u"MTsIncomingCert"_s,
                      .captionKeys = {u"PurchaseCaption"_s},
                      .sheet = &TMainForm::MTsIncomingCert,
                      .frame = &TMainForm::IncomingCertFrame,
                      .make = makeIncomingCertPage},
                     {.position = 8,
                      .sheetName = u"MTsStock"_s,
                      .captionKeys = {u"StockCaption"_s},
                      .sheet = &TMainForm::MTsStock,
                      .frame = &TMainForm::StockFrame,
                      .make = makeStockPage}}};
}
