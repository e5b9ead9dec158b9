/*
 * Registers a settings page for each of four document kinds, all shown by one frame class that is
 * told its kind by a Page value. The maker given with each name turns the host's services into the
 * frame's own. A change of the price setting is passed on to the goods-receipt page.
 */
#include "shell/pages/documentsettingspages.h"

#include "shell/pages/pagewiring.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "documents/settings/ui/tdocumentsettingsframe.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "foundation/settings/tconfig.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

void wireDocumentSettings(PageWiring &wiring)
{
    using Page = TDocumentSettingsFrame::Page;
    const std::pair<QString, Page> pages[] = {{u"Delivery"_s, Page::Delivery},
                                              {u"Quotation"_s, Page::Quotation},
                                              {u"IncomingCert"_s, Page::IncomingCert},
                                              {u"ChestCert"_s, Page::ChestCert}};
    TMainForm &main = wiring.mainForm();
    for (const auto &[name, page] : pages) {
        // The kind is captured by value, since the array is gone once this function returns.
        wiring.addSettingsPage(
            name,
            [page, &main](const SettingsPageServices &host,
                          QWidget *parent) -> TBaseSettingsFrame * {
                // The host is captured by reference, so it must outlive the frame.
                DocumentSettingsServices services{host.data, host.dialogs, host.loginedUser,
                                                  [&host]() -> TConfig & { return host.config(); }};
                services.otherLoggedInUsers = host.otherLoggedInUsers;
                services.showBalloon = host.showBalloon;
                services.selectTemplate = [&host](QWidget *parent) {
                    TSelectSablonForm window(host.data, parent);
                    return window.exec() == QDialog::Accepted;
                };
                // The goods-receipt editor shows or hides its price columns at once.
                services.incomingPriceChanged = [&main] {
                    // The cast gives null when the page is not made or is a placeholder, and
                    // nothing is done then.
                    if (auto *receipts = qobject_cast<TGoodsReceiptFrame *>(main.IncomingCertFrame))
                        receipts->SetGridByPrice(main.config()->GetBebizAr());
                };
                return new TDocumentSettingsFrame(page, std::move(services), parent);
            });
    }
}
