/*
 * Completes order mail templates from stored orders and runs single rounds of the automatic order
 * refresh. read() loads the values of one order, and CompleteOrderMailText puts them into a
 * template and reports the placeholders it does not know. OrderWatch reaches the rest of the
 * program through its hooks and keeps one flag between rounds, so that a blocked refresh is
 * announced once and not at every round.
 */
#include "webshop/refresh/wsorders.h"

#include "foundation/text/texthelpers.h"

#include "foundation/db/connection.h"
#include "foundation/shared/datetimevalue.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

// Columns are read by position, so the SELECT list and the numbers below must change together. A
// missing order returns the untouched default values.
OrderMailValues OrderMailValues::read(Connection &db, int orderId)
{
    OrderMailValues order;
    auto cursor = db.openCursor(
        u"SELECT ID, UID, CONTACT, EMAIL, POSTNAME, POSTZIP, POSTCITY, POSTADDRESS, INVOICENAME, "
        "INVOICEZIP, INVOICECITY, INVOICEADDRESS, ORDERDATE FROM ORDERS WHERE ID=?"_s,
        {orderId});
    if (!cursor.next())
        return order;
    const auto text = [&](int column) { return cursor.value(column).toString(); };
    order.orderId = cursor.value(0).toInt();
    order.uid = cursor.value(1).toInt();
    order.contact = text(2);
    order.email = text(3);
    order.postName = text(4);
    order.postZip = text(5);
    order.postCity = text(6);
    order.postAddress = text(7);
    order.invoiceName = text(8);
    order.invoiceZip = text(9);
    order.invoiceCity = text(10);
    order.invoiceAddress = text(11);
    order.orderDate = cursor.value(12).toDateTime();
    return order;
}

CompletedMailText CompleteOrderMailText(const QString &Template, const OrderMailValues &order,
                                        const QString &webshopUrl, const QDateTime &now,
                                        const QLocale &locale)
{
    // Gives "name, zip city, street", the same form for the postal and the billing address.
    const auto address = [](const QString &name, const QString &zip, const QString &city,
                            const QString &street) {
        return name + u", "_s + zip + u' ' + city + u", "_s + street;
    };
    QString url;
    if (order.uid > 0) {
        const QString site = webshopUrl.contains(u"://"_s) ? webshopUrl : u"http://"_s + webshopUrl;
        url = site + u"/user/%1/orders"_s.arg(order.uid);
    }
    const std::pair<QString, QString> values[] = {
        {u"#CONTACT"_s, order.contact},
        {u"#POSTADDRESS"_s,
         address(order.postName, order.postZip, order.postCity, order.postAddress)},
        {u"#INVOICEADDRESS"_s,
         address(order.invoiceName, order.invoiceZip, order.invoiceCity, order.invoiceAddress)},
        {u"#ORDERID"_s, QString::number(order.orderId)},
        {u"#ORDERDATE"_s, locale.toString(order.orderDate, QLocale::ShortFormat)},
        {u"#DATE"_s, locale.toString(now, QLocale::ShortFormat)},
        {u"#EMAIL"_s, order.email},
        {u"#URL"_s, url},
    };
    // One pass over the template: a value put in is never read as a placeholder. At each '#'
    // the names are tried in the order above, so "#ORDERDATE" is never taken as "#DATE".
    QString names;
    // Gives "CONTACT|POSTADDRESS|...|URL|", whose last bar makes [A-Z]+ the final alternative.
    // Known names therefore win: "#URLS" becomes the link followed by "S", while "#FOO" is caught
    // as unknown. A '#' before a digit or a small letter does not match and stays as plain text.
    for (const auto &[key, value] : values)
        names += key.mid(1) + u'|';
    const QRegularExpression placeholder(u"#("_s + names + u"[A-Z]+)"_s);
    CompletedMailText completed;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(Template); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        completed.text += Template.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString name = match.captured();
        bool known = false;
        for (const auto &[key, value] : values) {
            if (key == name) {
                completed.text += value;
                known = true;
                break;
            }
        }
        // An unknown placeholder stays visible in the text and is reported once, however often it
        // occurs.
        if (!known) {
            completed.text += name;
            if (!completed.unknownPlaceholders.contains(name))
                completed.unknownPlaceholders.append(name);
        }
    }
    // Adds what follows the last match, or the whole template when there was none.
    completed.text += Template.mid(from);
    return completed;
}

QString orderMailtoLink(const QString &email)
{
    return MailtoLink(email);
}

// One round of the automatic refresh. The hooks listedOrders, refresh and webshopRight are called
// unchecked and must be set; the others may be empty.
void OrderWatch::AutoRefresh(bool ShowMessage)
{
    if (m_hooks.blocked && m_hooks.blocked()) {
        // The balloon appears at the first blocked round only; a later successful refresh sets the
        // flag again, so the next blocked period is announced too.
        if (m_informationSemafor) {
            if (m_hooks.balloon)
                m_hooks.balloon();
            m_informationSemafor = false;
        }
        return;
    }
    // Must be counted before the refresh, as new orders are noticed only by the list growing: 5
    // before and 7 after gives a signal, 5 and 5 does not.
    const int before = m_hooks.listedOrders();
    if (!m_hooks.refresh(ShowMessage))
        return;
    m_informationSemafor = true;
    if (m_hooks.listedOrders() <= before || !m_hooks.webshopRight())
        return;
    if (m_hooks.playSound)
        m_hooks.playSound();
    // The orders open only after the user agrees; with no question hook set, they are not opened
    // at all.
    if (m_hooks.askToShowOrders && m_hooks.askToShowOrders() && m_hooks.showOrders)
        m_hooks.showOrders();
}
