// The code-table downloads and uploads of the refresh driver, and the first upload to a new
// webshop.

#include "webshop/refresh/wsrefreshdriver.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wscategorycommand.h"
#include "webshop/commands/wscodetablecommands.h"
#include "webshop/commands/wsproductcommand.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

namespace {

// The setting ShowCommunicationInformation off while an automatic upload runs, and back as it
// was afterwards.
class QuietUpload
{
public:
    // The old value is read even when quiet is false, but then it is neither changed nor written
    // back.
    QuietUpload(TConfig &config, bool quiet)
        : m_config(config)
        , m_quiet(quiet)
        , m_before(config.GetShowCommunicationInformation())
    {
        if (m_quiet)
            m_config.SetShowCommunicationInformation(false);
    }
    // Runs on each way out of the upload, early returns and exceptions included, so the user's
    // setting comes back. The configuration object must outlive this one.
    ~QuietUpload()
    {
        if (m_quiet)
            m_config.SetShowCommunicationInformation(m_before);
    }

private:
    TConfig &m_config;
    bool m_quiet;
    bool m_before;
};
} // namespace

int WebshopRefreshDriver::RefreshManufacturer(bool ShowMessage, bool FullRefresh)
{
    auto command = make<TManufacturerCommand>(ShowMessage);
    const int result = download(u"ManufacturerCaption"_s, FullRefresh,
                                [&] { return command->GetManufacturer(account()); });
    if (result == Success)
        succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::RefreshCurrency(bool ShowMessage, bool FullRefresh)
{
    auto command = make<TCurrencyCommand>(ShowMessage);
    const int result = download(u"DevizaCaption"_s, FullRefresh,
                                [&] { return command->GetCurrency(account()); });
    // The currency lists held in memory are reloaded only after Success. No success message is
    // given here, even with ShowMessage.
    if (result == Success)
        m_data.RefreshAllCurrencyList();
    return result;
}

int WebshopRefreshDriver::RefreshTax(bool ShowMessage, bool FullRefresh)
{
    auto command = make<TTaxCommand>(ShowMessage);
    return download(u"TaxShortCaption"_s, FullRefresh,
                    [&] { return command->GetTax(account()); });
}

int WebshopRefreshDriver::RefreshLanguage(bool ShowMessage, bool FullRefresh)
{
    // GetLanguages reports its own success, so the message comes before the descriptions are
    // updated and is not repeated here.
    const int result = GetLanguages(ShowMessage, FullRefresh);
    if (result == Success)
        m_ws.ServiceDescriptionByLanguage();
    return result;
}

int WebshopRefreshDriver::GetLanguages(bool ShowMessages, bool FullRefresh)
{
    auto command = make<TLanguageCommand>(ShowMessages);
    const int result = download(u"LanguageCaption"_s, FullRefresh,
                                [&] { return command->GetLanguages(account()); });
    if (result == Success)
        succeeded(ShowMessages, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::RefreshPayment(bool ShowMessage, bool FullRefresh)
{
    // The false leaves out the transfer ticks only; download still shows the progress window or
    // adds the log line.
    auto command = make<TPaymentMethodCommand>(ShowMessage, false);
    const int result = download(u"PaymentMethodCaption"_s, FullRefresh,
                                [&] { return command->GetPayment(account()); });
    if (result == Success)
        succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::RefreshShipping(bool ShowMessage, bool FullRefresh)
{
    auto command = make<TShippingMethodCommand>(ShowMessage, false);
    const int result = download(u"ShippingMethodCaption"_s, FullRefresh,
                                [&] { return command->GetShipping(account()); });
    if (result == Success)
        succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::RefreshProductOption(bool ShowMessage, bool FullRefresh)
{
    auto command = make<TProductOptionCommand>(ShowMessage, false);
    const int result = download(u"ProductOptionCaption"_s, FullRefresh,
                                [&] { return command->GetProductOption(account()); });
    if (result == Success)
        succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::UploadTax(bool ShowMessage, bool IsAutoUpload)
{
    // Must live until the end of the method, because succeeded reads the setting. With
    // IsAutoUpload it finds false and stays silent even if ShowMessage is true.
    QuietUpload quiet(m_config(), IsAutoUpload);
    auto command = make<TTaxCommand>(ShowMessage, false);
    // Sent directly rather than through download, so there is neither a progress window nor the
    // test for a set up webshop.
    const int result = command->SetTax(account());
    if (result == Success)
        succeeded(ShowMessage, u"DataSentSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::UploadCurrency(bool ShowMessage, bool IsAutoUpload)
{
    QuietUpload quiet(m_config(), IsAutoUpload);
    auto command = make<TCurrencyCommand>(ShowMessage, false);
    const WebshopAccount shop = account();
    int result = command->SetCurrency(shop);
    // The default currency is sent only after the list itself was accepted, and its result then
    // stands for the whole upload.
    if (result == Success)
        result = command->SetDefaultCurrency(shop, m_data.GetDefaultCurrencyWebID());
    if (result == Success)
        succeeded(ShowMessage, u"DataSentSuccessMessage"_s);
    return result;
}

int WebshopRefreshDriver::UploadProducts(bool ShowMessage, bool IsAutoUpload)
{
    QuietUpload quiet(m_config(), IsAutoUpload);
    int result = Success;
    {
        // The inner block destroys the command before the product list is read again.
        auto command = make<TProductCommand>(ShowMessage);
        result = command->SetProduct(account());
    }
    if (result == Success)
        succeeded(ShowMessage, u"DataSentSuccessMessage"_s);
    // Done after a failure too, so the list shows the state the attempt left behind.
    m_ws.RefreshProductListQuery(true);
    return result;
}

int WebshopRefreshDriver::UploadProductOption(bool ShowMessage, bool IsAutoUpload)
{
    QuietUpload quiet(m_config(), IsAutoUpload);
    auto command = make<TProductOptionCommand>(ShowMessage, false);
    const WebshopAccount shop = account();
    // Options, then values, then the links between the two calls' data: each request is sent only
    // when the one before succeeded, and the first failure is returned without reading anything
    // back.
    int result = command->SetProductOption(shop);
    if (result == Success)
        result = command->SetProductValue(shop);
    if (result == Success)
        result = command->SetProductOptionValue(shop);
    if (result != Success)
        return result;
    // Reads the options back from the webshop after the upload. Its result is not taken over: the
    // return value tells only how the upload went.
    RefreshProductOption(false, false);
    // This message does not pass through succeeded, so the setting QuietUpload switches off has no
    // effect on it; automatic uploads are therefore excluded by the condition itself.
    if (ShowMessage && !IsAutoUpload)
        m_dialogs.Information(text(u"UploadSuccessfullCaption"_s));
    return result;
}

void WebshopRefreshDriver::RegisterSync()
{
    for (const QString &table : {u"CURRENCY"_s, u"TAX"_s}) {
        // Marks every row of both tables before anything is sent. WEBID becomes the negated local
        // ID, so the row with ID 7 gets -7, which keeps the values distinct as long as the IDs
        // are. The table name is joined into the text because a name cannot be bound as a
        // parameter; the two values are bound in order, 1 to INWEBSHOP and 2 to STATUS.
        m_data.DataBase.execute(u"UPDATE "_s + table +
                                    u" SET INWEBSHOP=?, STATUS=?, WEBID=ID*-1"_s,
                                {1, 2});
    }
    // Both uploads run without messages, and the tax upload starts whatever the currency upload
    // returned.
    UploadCurrency(false, false);
    UploadTax(false, false);
}
