#pragma once

#include "webshop/commands/wscommand.h"

// The webshop's orders: new and changed ones with their lines, chosen options and status
// history, the status list, a status change with its notification mail, and deleting an order
// on the webshop.
class TOrderCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    // Orders after LastID and the ones changed since. An order already held is not stored a
    // second time; a changed one takes the webshop's address, status and payment columns and
    // its history anew.
    int GetOrder(const WebshopAccount &account, int LastID);
    int GetOrderStatus(const WebshopAccount &account);
    // The notification text always travels as "mailbody.txt"; the local status is the
    // caller's to change.
    int SetOrderStatus(const WebshopAccount &account, const QString &MailBody, bool SendMail,
                       int Status, int OrderID);
    // Deletes the local copy too; its history stays.
    int DeleteOrder(const WebshopAccount &account, int OrderID);

private:
    void insertHistory(Connection &db, const ReplyTable &history);
    void rereadOrders();
};
