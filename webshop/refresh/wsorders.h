#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// The order values a status notification mail is built from.
struct OrderMailValues
{
    int orderId = 0;
    int uid = 0; // the buyer's webshop account; 0 for a guest order
    QString contact, email;
    QString postName, postZip, postCity, postAddress;
    QString invoiceName, invoiceZip, invoiceCity, invoiceAddress;
    QDateTime orderDate;

    // The values of one stored order; an order that is not there gives orderId 0.
    static OrderMailValues read(Connection &db, int orderId);
};

// A status template completed for an order, and the placeholders it holds that this program
// does not know (left in the text as they were).
struct CompletedMailText
{
    QString text;
    QStringList unknownPlaceholders;
};

// Every occurrence of each placeholder replaced, in this order: #CONTACT, #POSTADDRESS,
// #INVOICEADDRESS, #ORDERID, #ORDERDATE, #DATE, #EMAIL, #URL (#ORDERDATE before #DATE). Dates
// in the locale's short date-and-time format; #URL is the buyer's order page on the webshop
// (empty for a guest order).
CompletedMailText CompleteOrderMailText(const QString &Template, const OrderMailValues &order,
                                        const QString &webshopUrl, const QDateTime &now,
                                        const QLocale &locale = QLocale());

// The address the e-mail button opens: "mailto:" and the buyer's address percent-encoded, so
// that nothing in it is read as a further part of the link (an empty text for an address that
// is no single mailbox).
QString orderMailtoLink(const QString &email);

// The order watch: on each tick downloads the orders when nothing local stands in the way, and
// raises the alert only when the number of listed orders grew.
class OrderWatch
{
public:
    struct Hooks
    {
        // True while a download must not run: a product waits for upload, a webshop
        // stock-taking is open, an editor window is shown, a document draft is open.
        std::function<bool()> blocked;
        std::function<int()> listedOrders;
        std::function<bool(bool showMessage)> refresh; // true when the download succeeded
        std::function<bool()> webshopRight;
        std::function<void()> playSound;
        std::function<bool()> askToShowOrders;
        std::function<void()> showOrders;
        std::function<void()> balloon; // the warning that the download was held back
    };

    explicit OrderWatch(Hooks hooks)
        : m_hooks(std::move(hooks))
    {}

    // One tick of the watch (or a download asked for by hand, with messages).
    void AutoRefresh(bool ShowMessage);
    // After every download: the next held-back tick warns again.
    void downloaded() { m_informationSemafor = true; }
    bool informationSemafor() const { return m_informationSemafor; }

private:
    Hooks m_hooks;
    bool m_informationSemafor = true;
};
