/*
 * Builds the table of master-data pages from which TMaintenanceFrame makes its tree, in the same
 * order. No page is made here: each row carries a function that makes its page later, under the
 * parent it is given. Those functions keep a pointer to the services, which must therefore outlive
 * the table and every page made from it. The rows of the other work areas are fitted in once the
 * fixed ones stand.
 */
#include "shell/maintenance/maintenancepages.h"

#include "masterdata/codetables/ui/tcurrencyserviceframe.h"
#include "masterdata/codetables/ui/tdataerasingcodeforms.h"
#include "masterdata/codetables/ui/tenvironmentalfeeforms.h"
#include "masterdata/codetables/ui/ttaxserviceframe.h"
#include "masterdata/codetables/ui/tunitpaymodepages.h"
#include "invoice/editor/ui/tsablonforms.h"

#include "data/users/accessrights.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

using namespace Qt::StringLiterals;

namespace {

// The cast is not checked at run time, so this handler may only go into rows whose page is a
// TCodeTablePage, here the tax and currency rows.
void codeTableWebshop(TBaseSettingsFrame *page, bool enableWebshop)
{
    static_cast<TCodeTablePage *>(page)->WebshopGUIHandler(enableWebshop);
}

} // namespace

QList<MaintenancePage> maintenancePages(CodeTableServices &services,
                                        std::function<bool()> envFeeEnabled,
                                        const OtherMaintenancePages &others)
{
    CodeTableServices *s = &services;
    QList<MaintenancePage> pages{
        {u"Paymode"_s, {}, u"PaymodeCaption"_s,
         [s](QWidget *parent) { return new TPaymodeServiceFrame(*s, parent); }},
        {u"Tax"_s, {}, u"TaxCaption"_s,
         [s](QWidget *parent) { return new TTaxServiceFrame(*s, parent); }, {}, codeTableWebshop},
        {u"QuantityUnit"_s, {}, u"QuantityUnitCaption"_s,
         [s](QWidget *parent) { return new TQuantityUnitServiceFrame(*s, parent); }},
        {u"Currency"_s, {}, u"CurrencyCaption"_s,
         [s](QWidget *parent) { return new TCurrencyServiceFrame(*s, parent); }, {},
         codeTableWebshop},
        {u"OtherSablon"_s, {}, u"SablonsCaption"_s,
         [s](QWidget *parent) {
             // The right is handed over as a function, so it is looked up when the page asks and
             // not fixed when the page is made.
             return new TOtherSablonServiceFrame(
                 s->data, s->dialogs, [s] { return s->userHasRight(AccessRight::Templates); },
                 parent);
         }},
        {u"EnvironmentalFee"_s, {}, u"EnvFeeShortCaption"_s,
         [s](QWidget *parent) { return new TEnvironmentalFeeServiceFrame(*s, parent); },
         std::move(envFeeEnabled)},
        {u"DataErasingCode"_s, {}, u"DataErasingCodeCaption"_s,
         [s](QWidget *parent) { return new TDataErasingCodeServiceFrame(*s, parent); },
         [s] {
             // Asked for on each call, because a change of user replaces the facade; while there
             // is none, the page stays out of the tree.
             TConfig *config = s->shell.config();
             return config && config->GetDataErasingCodeEnabled();
         }},
    };
    // Index 4 is the place after the four rows Paymode, Tax, QuantityUnit and Currency (0 to 3);
    // OtherSablon moves from 4 to 5. A new row ahead of it means changing this number.
    if (others.category)
        pages.insert(4, {u"Category"_s, {}, u"CategoryCaption"_s, others.category, {},
                         others.categoryWebshop});
    if (others.customerGroup)
        pages.append({u"CustomerGroup"_s, {}, u"CustomerGroupsCaption"_s, others.customerGroup});
    pages.append(others.webshop);
    return pages;
}
