#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;
class DataSet;
class DialogService;
struct TLoginedUserData;

// What the logged-in user's rights let the invoice page show.
struct InvoicePageRights
{
    bool editorTabs = false;     // the invoice and deposit-invoice tabs (right 9)
    bool invoiceList = false;    // right 10
    bool topList = false;        // right 11
    bool statistics = false;     // right 12
    bool invoiceSummary = false; // right 13
    bool chestList = false;      // the cash-voucher list (right 59)
};

// The optional parts of the invoice page and the rules behind them, apart from the window.
namespace InvoicePageDisplays {

// Nothing while nobody is logged in (user id -1): the page stays as it is.
std::optional<InvoicePageRights> rights(const TLoginedUserData &user);
// The retention mark on the gross total: the draft header is open and holds a retained amount.
bool retentionMarkVisible(const DataSet &header);
// Writes the payment voucher data into the open draft header; false when none is open.
bool storeVoucherData(DataSet &header, const QString &text);

} // namespace InvoicePageDisplays

// One product's change of the webshop stock.
struct WebshopStockChange
{
    int productId = 0;
    double quantity = 0;
};

// The webshop's stock service: it sends the changes with the webshop account and shows its own
// message when it fails.
class WebshopStockService
{
public:
    virtual ~WebshopStockService();
    // False when the webshop refused or could not be reached.
    virtual bool setInventoryByInvoice(int invoiceId, const QList<WebshopStockChange> &changes) = 0;
};

// Sends a stored invoice's quantities to the webshop stock: decreased for a new invoice made
// from a web order, increased again when an invoice is cancelled.
class InvoiceWebshopStock
{
public:
    InvoiceWebshopStock(Connection &db, DialogService &dialogs);

    // The invoice's product quantities, one change per product, negated when decrease is set.
    QList<WebshopStockChange> changes(int invoiceId, bool decrease) const;
    // Sends them under a busy window; after a success the webshop products and the stock list
    // are read again (refresh). False, with no refresh, when the service failed.
    bool upload(WebshopStockService &service, int invoiceId, bool decrease,
                const std::function<void()> &refresh, const QString &busyCaption);

private:
    Connection &m_db;
    DialogService &m_dialogs;
};
