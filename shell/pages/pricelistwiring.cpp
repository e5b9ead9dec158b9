/*
 * Adds a price-list submenu to the products page's own menu and passes its commands on: two to the
 * print function that priceListPrint returns, one to the main window's settings. The captions are
 * not fixed when the actions are made; they are looked up by a key stored on each action, once at
 * installation and again when the language changes. A page without the product menu is left as it
 * is.
 */
#include "shell/pages/pricelistwiring.h"

#include "shell/pages/stockprintwiring.h"
#include "shell/tmainform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"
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
    QMenu *menu = new QMenu(products);
    menu->setObjectName(u"MiPriceList"_s);
    // Qt appends the submenu at the end when the action to insert before is null, so a page
    // without the cash-register item still gets it.
    products->insertMenu(page.ui.MiCashRegister ? page.ui.MiCashRegister->menuAction() : nullptr,
                         menu);
    const auto print = priceListPrint(app, main);
    // Each caption by its key, set again at a change of language.
    static const char CaptionKey[] = "captionKey";
    const auto item = [&page, menu](const QString &name, const QString &key,
                                    const QKeySequence &keys, std::function<void()> work) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(name);
        action->setProperty(CaptionKey, key);
        action->setShortcut(keys);
        // Must come before the connect below, which moves work away. An empty work greys the item,
        // as happens to both print items when priceListPrint gives nothing.
        action->setEnabled(bool(work));
        QObject::connect(action, &QAction::triggered, &page, [&page, work = std::move(work)] {
            runGuarded(&page, work);
        });
        // With the action on the page too, its shortcut works without the menu being opened.
        page.addAction(action);
    };
    item(u"MiPriceListAll"_s, u"PriceListAllProductsCaption"_s, QKeySequence(u"Ctrl+L"_s),
         print ? std::function<void()>([print] { print(true); }) : nullptr);
    item(u"MiPriceListSelected"_s, u"PriceListSelectedProductsCaption"_s, QKeySequence(u"Alt+L"_s),
         print ? std::function<void()>([print] { print(false); }) : nullptr);
    item(u"MiPriceListSettings"_s, u"SettingsButton"_s, {},
         [&main] { main.OpenSettingsPosition(ProductSettingsPosition); });
    const auto captions = [&main, menu] {
        const auto text = [&main](const QString &key) { return main.Provider()->GetValue(key); };
        menu->setTitle(text(u"PriceListPrintMenuCaption"_s));
        // Runs over whatever the menu holds, so an action added to it later needs a captionKey
        // property as well.
        for (QAction *action : menu->actions())
            action->setText(text(action->property(CaptionKey).toString()));
    };
    captions();
    followLanguage(*menu, captions);
}
