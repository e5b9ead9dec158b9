/*
 * Sends stock quantities to the webshop in three forms: a list of changes, a closed count or a
 * goods receipt. The public calls share one path: a fresh product command, the CA file if one is
 * set, the account read from the settings, then told(), which turns the result code into a bool
 * and informs the user of a failure.
 */
#include "webshop/commands/wsstocksender.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wsproductcommand.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcWebshopCommand)

WebshopStockSender::WebshopStockSender(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                                       TKorvProvider &provider, std::function<TConfig &()> config)
    : m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_provider(provider)
    , m_config(std::move(config))
{}

// The config function is called at send time, so the account comes from the settings as they are
// now, not as they were at construction.
bool WebshopStockSender::send(const QList<QPair<int, double>> &productQuantities)
{
    TProductCommand command(m_data, m_ws);
    // Must come before the request; with no file set, the command's own CA setting stays in force.
    if (!m_caFile.isEmpty())
        command.transport().SetCAFile(m_caFile);
    return told(
        command.SetInventoryByChanges(webshopServiceAccount(m_config()), productQuantities));
}

// Only the id is handed over; the command works out the quantities itself.
bool WebshopStockSender::sendCounted(int inventoryId)
{
    TProductCommand command(m_data, m_ws);
    if (!m_caFile.isEmpty())
        command.transport().SetCAFile(m_caFile);
    return told(command.SetInventoryOfCount(webshopServiceAccount(m_config()), inventoryId));
}

bool WebshopStockSender::sendGoodsReceipt(int receiptId, bool decrease)
{
    TProductCommand command(m_data, m_ws);
    if (!m_caFile.isEmpty())
        command.transport().SetCAFile(m_caFile);
    return told(
        command.SetInventoryByInCert(webshopServiceAccount(m_config()), receiptId, decrease));
}

// The user sees a general warning while the result number goes to the log, so the log is where to
// find out why a send failed.
bool WebshopStockSender::told(int result)
{
    if (result == TCommonCommand::Success)
        return true;
    qCWarning(lcWebshopCommand) << "the webshop stock was not sent, result" << result;
    m_dialogs.Information(m_provider.GetValue(u"WebshopStockUploadFailedWarning"_s), false,
                          itWarning);
    return false;
}
