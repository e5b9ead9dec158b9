/*
 * Decides which optional parts of the invoice page are shown and passes invoice quantities on to
 * the webshop stock. The page rules are free functions without state that work on the user or the
 * draft header handed to them. For the webshop, upload() collects the quantities with changes(),
 * gives them to the service and refreshes only after a success.
 */
#include "invoicepagedisplays.h"

#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace InvoicePageDisplays {

std::optional<InvoicePageRights> rights(const TLoginedUserData &user)
{
    // No value is different from a value with every right false: the first leaves the page alone,
    // the second hides its parts.
    if (user.UserId == -1)
        return std::nullopt;
    const auto allowed = [&user](int index) { return AllowedFunctionThisUser(index, user); };
    InvoicePageRights shown;
    shown.editorTabs = allowed(AccessRight::NewInvoice);
    shown.invoiceList = allowed(AccessRight::InvoiceList);
    shown.topList = allowed(AccessRight::TopList);
    shown.statistics = allowed(AccessRight::Statistics);
    shown.invoiceSummary = allowed(AccessRight::InvoiceSummary);
    shown.chestList = allowed(AccessRight::CashVouchers);
    return shown;
}

bool retentionMarkVisible(const DataSet &header)
{
    // The fields are read only once the header is known to be open and to hold a record.
    if (!header.isActive() || header.isEmpty())
        return false;
    return header.fieldByName(u"RETENTION_W_AMOUNT"_s).asFloat() != 0 ||
           header.fieldByName(u"RETENTION_P_AMOUNT"_s).asFloat() != 0;
}

bool storeVoucherData(DataSet &header, const QString &text)
{
    if (!header.isActive() || header.isEmpty())
        return false;
    // A header already being edited or inserted keeps its state and its pending changes; edit() is
    // called only from another state. Nothing is posted here, so saving is left to the caller.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(u"VOUCHERDATA"_s).setAsString(text);
    return true;
}

} // namespace InvoicePageDisplays

WebshopStockService::~WebshopStockService() = default;

InvoiceWebshopStock::InvoiceWebshopStock(Connection &db, DialogService &dialogs)
    : m_db(db)
    , m_dialogs(dialogs)
{}

QList<WebshopStockChange> InvoiceWebshopStock::changes(int invoiceId, bool decrease) const
{
    QList<WebshopStockChange> result;
    // Lines without a product id are left out, and several lines of one product are summed into
    // one change. With lines of 2 and 3 pieces of product 7, the result is 5 for product 7, or -5
    // when decrease is set.
    Cursor lines = m_db.openCursor(u"SELECT CIKKAZO, SUM(MENNYISEG) FROM SZLAKIT WHERE "
                                   "(SZAMLAAZO = ?) AND (CIKKAZO > 0) GROUP BY CIKKAZO "
                                   "ORDER BY CIKKAZO"_s,
                                   {invoiceId});
    while (lines.next()) {
        const double quantity = lines.toDouble(1);
        result.append({int(lines.toInt(0)), decrease ? -quantity : quantity});
    }
    return result;
}

bool InvoiceWebshopStock::upload(WebshopStockService &service, int invoiceId, bool decrease,
                                 const std::function<void()> &refresh,
                                 const QString &busyCaption)
{
    // An invoice without product lines gives an empty list, and the service is still called with
    // it.
    const QList<WebshopStockChange> sent = changes(invoiceId, decrease);
    bool done = false;
    {
        // The inner block closes the busy window before refresh runs.
        const StaticProgressScope busy(m_dialogs, busyCaption);
        done = service.setInventoryByInvoice(invoiceId, sent);
    }
    // refresh may be an empty function, which must not be called.
    if (done && refresh)
        refresh();
    return done;
}
