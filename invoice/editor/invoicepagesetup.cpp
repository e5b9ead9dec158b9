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
    const auto textOr = [&texts](const QString &key, const QString &fallback) {
        const QString text = texts.GetValue(key);
        return text.isEmpty() ? fallback : text;
    };
    return {textOr(u"YesCaption"_s, u"Igen"_s), textOr(u"NoCaption"_s, u"Nem"_s), u"Minden"_s};
}

int keptListIndex(int index, int count)
{
    return index >= 0 && index < count ? index : -1;
}
