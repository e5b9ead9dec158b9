#include "shell/pages/pricelistwiring.h"

#include "shell/pages/stockprintwiring.h"
#include "shell/tmainform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/tproductlistframe.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// The product settings page's position in the settings tree.
constexpr int ProductSettingsPosition = 11;

} // namespace

void installPriceListMenu(LedgoraApplication &app, TMainForm &main, TProductListFrame &page)
{
    QMenu *products = page.ui.PmProduct;
    if (!products)
        return;
    const auto text = [&main](const QString &key) { return main.Provider()->GetValue(key); };
    QMenu *menu = new QMenu(text(u"PriceListPrintMenuCaption"_s), products);
    menu->setObjectName(u"MiPriceList"_s);
    products->insertMenu(page.ui.MiCashRegister ? page.ui.MiCashRegister->menuAction() : nullptr,
                         menu);
    const auto print = priceListPrint(app, main);
    const auto item = [&page, menu](const QString &name, const QString &caption,
                                    const QKeySequence &keys, std::function<void()> work) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setEnabled(bool(work));
        QObject::connect(action, &QAction::triggered, &page, [&page, work = std::move(work)] {
            runGuarded(&page, work);
        });
        page.addAction(action);
    };
    item(u"MiPriceListAll"_s, text(u"PriceListAllProductsCaption"_s), QKeySequence(u"Ctrl+L"_s),
         print ? std::function<void()>([print] { print(true); }) : nullptr);
    item(u"MiPriceListSelected"_s, text(u"PriceListSelectedProductsCaption"_s),
         QKeySequence(u"Alt+L"_s),
         print ? std::function<void()>([print] { print(false); }) : nullptr);
    item(u"MiPriceListSettings"_s, text(u"SettingsButton"_s), {},
         [&main] { main.OpenSettingsPosition(ProductSettingsPosition); });
}
