// The order transfers of the refresh driver: the download, a status change, a deletion, and
// the invoiced status after an invoice made from an order was closed.

#include "webshop/refresh/wsrefreshdriver.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wsordercommand.h"
#include "webshop/refresh/wsorders.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

// The highest local id marks where the download continues. With no orders stored, MAX gives NULL,
// which becomes 0.
int WebshopRefreshDriver::GetLastOrderID()
{
    return m_data.DataBase.scalar(u"SELECT MAX(ID) FROM ORDERS"_s).toInt();
}

// Sends waiting statuses, downloads orders and their statuses, then refreshes the products. The
// return value speaks for the order download alone: failed status sends and the product refresh do
// not change it.
bool WebshopRefreshDriver::RefreshOrders(bool ShowMessage)
{
    // Status changes the webshop has not taken yet go first, so that the download finds them.
    SendPendingStatuses();
    auto command = make<TOrderCommand>(ShowMessage);
    const WebshopAccount shop = account();
    // The order statuses are asked for only when the orders arrived; otherwise the first error is
    // the result of the whole download.
    const int result = download(u"OrderCaption"_s, false, [&] {
        const int r = command->GetOrder(shop, GetLastOrderID());
        return r == Success ? command->GetOrderStatus(shop) : r;
    });
    if (result != Success)
        return false;
    succeeded(ShowMessage, u"DataDownloadSuccessMessage"_s);
    // The order command is finished with here and is released before the product transfer begins.
    command.reset();
    // Shown after the download, so the list holds what is still waiting now; a silent refresh
    // skips it.
    if (ShowMessage)
        ShowPendingStatuses();
    ProductRefresh(false, false, false, false);
    if (m_hooks.stockMoved)
        m_hooks.stockMoved();
    return true;
}

// The webshop comes first and the local row follows, so a failed send leaves both STATUS and
// PENDINGSTATUS as they were and a waiting change can be sent again.
bool WebshopRefreshDriver::SaveOrderStatus(int OrderID, int StatusID, bool SendMail,
                                           const QString &MailBody)
{
    auto command = make<TOrderCommand>(true, false);
    const int result = command->SetOrderStatus(account(), MailBody, SendMail, StatusID, OrderID);
    if (result != Success)
        return false; // the local status stays as it was
    // A status the webshop took replaces any change still waiting to be sent.
    m_data.DataBase.execute(u"UPDATE ORDERS SET STATUS=?, PENDINGSTATUS=NULL WHERE ID=?"_s,
                            {StatusID, OrderID});
    if (m_ws.OrderT.isActive()) {
        // The refresh can move the current row, so its id is remembered and looked up again; an
        // empty table has nothing to return to.
        const QVariant current =
            m_ws.OrderT.isEmpty() ? QVariant() : m_ws.OrderT.fieldByName(u"ID"_s).value();
        m_ws.OrderT.refresh();
        if (current.isValid())
            m_ws.OrderT.locate(u"ID"_s, current);
    }
    return true;
}

// The stock mark is read before the command runs, so the answer does not depend on what the
// deletion does to the order row. It decides whether stockMoved is called afterwards; the product
// refresh runs after any successful deletion.
bool WebshopRefreshDriver::DeleteOrder(int OrderID)
{
    const bool stockHandled =
        m_data.DataBase
            .scalar(u"SELECT COALESCE(STOCKHANDLED,0) FROM ORDERS WHERE ID=?"_s, {OrderID})
            .toInt() == 1;
    auto command = make<TOrderCommand>(true, false);
    if (command->DeleteOrder(account(), OrderID) != Success)
        return false;
    command.reset();
    ProductRefresh(false, false, false, false);
    if (stockHandled && m_hooks.stockMoved)
        m_hooks.stockMoved();
    return true;
}

bool WebshopRefreshDriver::SetInvoicedStatus(int OrderID)
{
    return SendStatusWithTemplate(OrderID, m_ws.GetIsInvoicedOrderStatusID());
}

// Sends a status with the mail text from its own template. Returns false without contacting the
// webshop when the status is not positive, the order is not stored or the status has no
// ORDERSTATUS row.
bool WebshopRefreshDriver::SendStatusWithTemplate(int OrderID, int status)
{
    if (status <= 0)
        return false;
    const OrderMailValues order = OrderMailValues::read(m_data.DataBase, OrderID);
    // An id of 0 is how read() reports that no order was found.
    if (order.orderId == 0)
        return false;
    auto cursor = m_data.DataBase.openCursor(
        u"SELECT NOTIFY, DESCRIPTION FROM ORDERSTATUS WHERE ID=?"_s, {status});
    if (!cursor.next())
        return false;
    // Only a NOTIFY of 1 asks for a mail; the text is completed and passed on either way.
    const bool notify = cursor.value(0).toInt() == 1;
    const QString body = CompleteOrderMailText(cursor.value(1).toString(), order, m_ws.GetURL(),
                                               QDateTime::currentDateTime())
                             .text;
    return SaveOrderStatus(OrderID, status, notify, body);
}

// NULL and 0 both mean that nothing is waiting. The left join keeps an order whose status is
// missing from ORDERSTATUS: it is listed with an empty name, though SendStatusWithTemplate cannot
// send it.
QList<WebshopRefreshDriver::PendingStatus> WebshopRefreshDriver::PendingStatuses()
{
    QList<PendingStatus> pending;
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT O.ID, O.PENDINGSTATUS, S.NAME, O.INVOICENAME FROM ORDERS O LEFT JOIN ORDERSTATUS "
        "S ON S.ID=O.PENDINGSTATUS WHERE COALESCE(O.PENDINGSTATUS,0)>0 ORDER BY O.ID"_s);
    while (rows.next())
        pending.append({int(rows.toInt(0)), int(rows.toInt(1)), rows.toString(2).trimmed(),
                        rows.toString(3).trimmed()});
    return pending;
}

// Each success clears its order's PENDINGSTATUS through SaveOrderStatus, and a failure does not
// stop the rest: with three waiting and one refused, the result is 2 and one stays for the next
// refresh. The list is complete before the first send, so these updates do not disturb the
// reading.
int WebshopRefreshDriver::SendPendingStatuses()
{
    int sent = 0;
    for (const PendingStatus &pending : PendingStatuses()) {
        if (SendStatusWithTemplate(pending.orderId, pending.statusId))
            ++sent;
    }
    return sent;
}

void WebshopRefreshDriver::ShowPendingStatuses()
{
    const QList<PendingStatus> pending = PendingStatuses();
    if (pending.isEmpty())
        return;
    QStringList lines;
    // Order 12 gives a line like "#12 Customer: Shipped". The two texts are put in by one arg()
    // call, so a "%3" inside a customer's name is not taken for a place marker.
    for (const PendingStatus &order : pending)
        lines.append(u"#%1 %2: %3"_s.arg(order.orderId).arg(order.customer, order.statusName));
    QString heading = text(u"WsPendingOrderStatusInformation"_s);
    // Used when the translation has no text under this key, so the list is not shown without a
    // heading.
    if (heading.isEmpty())
        heading = u"A következő rendelések állapota még nem jutott el a webshopba; a következő "
                  "frissítés újra elküldi:"_s;
    m_dialogs.ListInformation(heading, lines, litWarning, false);
}
