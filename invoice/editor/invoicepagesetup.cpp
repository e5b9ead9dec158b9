/*
 * Turns settings and translations into the colours and list entries of the invoice page. The
 * functions keep no state and take what they need as parameters; keptListIndex() serves when such
 * a list is filled again.
 */
#include "invoicepagesetup.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

InvoiceListColours invoiceListColours(const TConfig &config)
{
    InvoiceListColours colours;
    colours.unpaid = config.GetUnpayableInvoiceColor();
    colours.uncollectable = config.GetUnpayableInvoiceColor();
    colours.instalment = config.GetInstalmentInvoiceColor();
    colours.retention = config.GetRetentionInvoiceColor();
    return colours;
}

QStringList paidFilterItems(const TKorvProvider &texts)
{
    // An empty translation gives way to the built-in text, so the list keeps its three entries and
    // their positions.
    const auto textOr = [&texts](const QString &key, const QString &fallback) {
        const QString text = texts.GetValue(key);
        return text.isEmpty() ? fallback : text;
    };
    return {textOr(u"YesCaption"_s, u"Igen"_s), textOr(u"NoCaption"_s, u"Nem"_s),
            textOr(u"YesNoAllCaption"_s, u"Minden"_s)};
}

QStringList invoiceTypeItems(const TKorvProvider &texts)
{
    const auto text = [&texts](const QString &key, const QString &fallback) {
        const QString found = texts.GetValue(key);
        return found.isEmpty() ? fallback : found;
    };
    // The deposit entries are put together from two texts, with only the bracketed part in lower
    // case, as in "Deposit invoice (open)". They take positions 5 to 7, after the five other
    // types.
    const QString deposit = text(u"DepositInvoiceCaption"_s, u"Deposit invoice"_s);
    return {text(u"NormalCaption"_s, u"Normal"_s), text(u"ExceptStornoCaption"_s, u"Not canceled"_s),
            text(u"StornoCaption"_s, u"Storno"_s), text(u"SztornozottCaption"_s, u"Cancelled"_s),
            text(u"HelyesbitoCaption"_s, u"Correcting"_s),
            deposit + u" ("_s + text(u"AllCaption"_s, u"all"_s).toLower() + u')',
            deposit + u" ("_s + text(u"OpenShortCaption"_s, u"open"_s).toLower() + u')',
            deposit + u" ("_s + text(u"UsedShortCaption"_s, u"used"_s).toLower() + u')'};
}

int keptListIndex(int index, int count)
{
    // With 4 items, index 3 is kept and index 4 gives -1. An empty list gives -1 for every index.
    return index >= 0 && index < count ? index : -1;
}
