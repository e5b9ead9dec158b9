/*
 * Describes the settings tree as one flat table and filters it for the user. Each row names its
 * parent, and a parent stands before its children, so a tree can be built in a single pass. pages
 * copies the rows that apply, while allPages hands out the shared table itself.
 */
#include "shell/settings/settingstree.h"

using namespace Qt::StringLiterals;

namespace SettingsTree {

const std::vector<SettingsTreePage> &allPages()
{
    // The index of a row is its position: "Products" is at 11 and "Hotkey" at 15, as the constants
    // in the header say. A row inserted before them shifts both, so the constants must change with
    // the table.
    static const std::vector<SettingsTreePage> table{
        {u"Program"_s, {}, u"BaseSettingsCaption"_s, u"Base settings"_s, 24},
        {u"Internet"_s, u"Program"_s, u"InternetCaption"_s, u"Internet"_s, 25},
        {u"Style"_s, u"Program"_s, u"AppearanceCaption"_s, u"Appearance"_s, -1},
        {u"Language"_s, u"Program"_s, u"LanguageCaption"_s, u"Language"_s, 27},
        {u"RoundZone"_s, u"Program"_s, u"KerekitesCaption"_s, u"Rounding"_s, 28},
        {u"Certificate"_s, {}, u"CertificatesCaption"_s, u"Certificates"_s, 29},
        {u"Invoice"_s, u"Certificate"_s, u"InvoiceFrameCaption"_s, u"Invoice"_s, 30},
        {u"Delivery"_s, u"Certificate"_s, u"DeliveryCaption"_s, u"Delivery note"_s, 31},
        {u"Quotation"_s, u"Certificate"_s, u"QuotationCaption"_s, u"Quotation"_s, 32},
        {u"IncomingCert"_s, u"Certificate"_s, u"IncomingCertificateCaption"_s,
         u"Incoming certificate"_s, 33},
        {u"ChestCert"_s, u"Certificate"_s, u"ChestCertificateCaption"_s, u"Cash voucher"_s, 62},
        {u"Products"_s, {}, u"ProductSettingsCaption"_s, u"Price list, upload"_s, 61},
        {u"Stock"_s, {}, u"StockCaption"_s, u"Stock"_s, 34},
        {u"Utils"_s, {}, u"UtilsCaption"_s, u"Utils"_s, 35},
        {u"Users"_s, {}, u"UsersCaption"_s, u"Users"_s, 36},
        {u"Hotkey"_s, {}, u"HotkeysCaption"_s, u"Hotkeys"_s, 37},
        {u"CashRegister"_s, {}, u"CashRegisterCaption"_s, u"Cash register"_s, -1},
        {u"Webshop"_s, {}, u"WebShopCaption"_s, u"Webshop"_s, 47, true},
        {u"OwnerdataSettings"_s, u"Webshop"_s, u"WSOwnerSettingsCaption"_s, u"Owner data"_s, -1,
         true},
        {u"WatchSettings"_s, u"Webshop"_s, u"WatchCaption"_s, u"Watch"_s, 47, true},
        {u"WebshopLog"_s, u"Webshop"_s, u"LanguageListCaption"_s, u"Language list"_s, 47, true},
    };
    return table;
}

std::vector<SettingsTreePage> pages(bool webshopEnabled)
{
    std::vector<SettingsTreePage> result;
    for (const SettingsTreePage &page : allPages()) {
        // The webshop rows stand last, so leaving them out keeps positions 0 to 16 the same for
        // every user.
        if (!page.webshopOnly || webshopEnabled)
            result.push_back(page);
    }
    return result;
}

} // namespace SettingsTree
