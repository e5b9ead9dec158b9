/*
 * Shows one webshop order read-only and gathers the same data for the printed sheet. The
 * constructor reads the sums and the currency name first, because every amount is formatted with
 * that name, then builds the widgets, fills lines and history, and last sets the captions. The
 * header text mixes labels with order data, so it is built in ProviderNeedSet, which reads the
 * order again on each run. The print sheet m_sheet is completed along the way in three places: the
 * sums in the constructor, the products in fillLines, and the addresses, methods and date in
 * ProviderNeedSet.
 */
#include "webshop/ui/torderdisplayform.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QTableWidget *readOnlyTable(QWidget *parent, const QString &name, int columns)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setColumnCount(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Puts the texts into columns 0, 1, 2 and so on; the row must already exist, and the table takes
// ownership of the new items.
void setRow(QTableWidget *table, int row, const QStringList &texts)
{
    for (int column = 0; column < texts.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(texts[column]));
}

} // namespace

TOrderDisplayForm::TOrderDisplayForm(TWSDataForm &webshop, Connection &db, int orderId,
                                     QWidget *parent)
    : TBaseForm(parent)
    , m_webshop(webshop)
    , m_db(db)
    , m_orderId(orderId)
{
    setObjectName(u"OrderDisplayForm"_s);
    // The shipping and payment costs are read from the module's current order.
    DataSet &orders = webshop.OrderT;
    if (!orders.isActive())
        orders.open();
    // This moves the current record of the webshop module's own dataset, and the two cost calls
    // below take no order id, so it has to come before them.
    orders.locate(u"ID"_s, orderId);
    OrderPrices = webshop.GetOrderPrices(orderId);
    ShippingPrice = webshop.GetShippingPrice();
    PaymentPrice = webshop.GetPaymentPrice();
    m_sheet.orderId = orderId;
    m_sheet.sumNetto = OrderPrices.SumNettoPrice;
    m_sheet.sumAfa = OrderPrices.SumAfaPrice;
    m_sheet.sumBrutto = OrderPrices.SumBruttoPrice;
    m_sheet.shippingPrice = ShippingPrice;
    m_sheet.paymentPrice = PaymentPrice;
    // The join goes by WEBID, and should several currencies share one, FIRST 1 with the order by
    // ID takes the lowest. Without a match the name is empty and amounts appear as bare numbers.
    m_currencyName =
        db.scalar(u"SELECT FIRST 1 C.TITLE FROM ORDERS O JOIN CURRENCY C ON C.WEBID=O.CURRENCYID "
                  "WHERE O.ID=? ORDER BY C.ID"_s,
                  {orderId})
            .toString();
    m_sheet.currencyName = m_currencyName;

    auto *layout = new QVBoxLayout(PaMain());
    PcOrder = new QTabWidget(PaMain());
    PcOrder->setObjectName(u"PcOrder"_s);
    LaHeader = new QLabel(PcOrder);
    LaHeader->setObjectName(u"LaHeader"_s);
    // Names, addresses and comments come from the webshop; as plain text, markup in them is shown
    // as typed and not interpreted.
    LaHeader->setTextFormat(Qt::PlainText);
    LaHeader->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    LaHeader->setWordWrap(true);
    DbgLines = readOnlyTable(PcOrder, u"DbgLines"_s, 6);
    DbgHistory = readOnlyTable(PcOrder, u"DbgHistory"_s, 2);
    PcOrder->addTab(LaHeader, QString());
    PcOrder->addTab(DbgLines, QString());
    PcOrder->addTab(DbgHistory, QString());
    layout->addWidget(PcOrder);
    auto *sums = new QFormLayout;
    // Adds one row to the sums and remembers its caption label, still without text. The order of
    // the calls below fixes the order in m_sumCaptions, which ProviderNeedSet matches to its
    // caption keys by index.
    const auto sumLabel = [this, sums](const QString &name, double amount) {
        auto *caption = new QLabel(PaMain());
        auto *value = new QLabel(amountText(amount), PaMain());
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sumCaptions.append(caption);
        sums->addRow(caption, value);
        return value;
    };
    LaSumNetto = sumLabel(u"LaSumNetto"_s, OrderPrices.SumNettoPrice);
    LaSumAfa = sumLabel(u"LaSumAfa"_s, OrderPrices.SumAfaPrice);
    LaSumBrutto = sumLabel(u"LaSumBrutto"_s, OrderPrices.SumBruttoPrice);
    LaShipping = sumLabel(u"LaShipping"_s, ShippingPrice);
    LaPayment = sumLabel(u"LaPayment"_s, PaymentPrice);
    LaOrderTotal = sumLabel(u"LaOrderTotal"_s, orderTotal());
    layout->addLayout(sums);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BuPrint = new QPushButton(PaMain());
    BuPrint->setObjectName(u"BuPrint"_s);
    // Stays hidden until setPrint hands over a print function.
    BuPrint->hide();
    buttons->addWidget(BuPrint);
    BuOK = new QPushButton(u"OK"_s, PaMain());
    BuOK->setObjectName(u"BuOK"_s);
    buttons->addWidget(BuOK);
    // The print stops quietly when no printer is installed (after its message).
    connect(BuPrint, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (m_print)
                m_print(m_sheet);
        });
    });
    layout->addLayout(buttons);
    connect(BuOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    fillLines();
    fillHistory();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

// In an English locale 1234.5 with the currency name EUR becomes "1,234.50 EUR"; with an empty
// name the trim removes the space left at the end.
QString TOrderDisplayForm::amountText(double amount) const
{
    return (QLocale().toString(amount, 'f', 2) + u' ' + m_currencyName).trimmed();
}

// The unit price is FINALPRICE times the order's CURRENCYVALUE, where a null price counts as 0 and
// a null factor as 1. A price of 10 with the factor 1.2 gives 12.00 net, and at a tax rate of 27
// the gross column shows 12 * 1.27 = 15.24. It is meant to run once: a second run would append the
// same lines to m_sheet again.
void TOrderDisplayForm::fillLines()
{
    Connection &db = m_db;
    Cursor lines = db.openCursor(
        u"SELECT ID, QUANTITY, PRODUCTNAME, COALESCE(TAXRATE,0), COALESCE(FINALPRICE,0)*"
        "COALESCE((SELECT CURRENCYVALUE FROM ORDERS WHERE ID=ORDERID),1) FROM ORDERPRODUCT "
        "WHERE ORDERID=? ORDER BY ID"_s,
        {m_orderId});
    int row = 0;
    while (lines.next()) {
        const double net = lines.toDouble(4);
        const double rate = lines.toDouble(3);
        QString options;
        double optionsPrice = 0;
        // The call fills the options text for the last column; net is const, so the price shown is
        // the one from the query.
        m_webshop.GetProductOptionsData(int(lines.toInt(0)), options, net, optionsPrice);
        m_sheet.lines.append({lines.toString(2), lines.toDouble(1), net});
        // The table grows by one before the row is filled, because setItem places nothing in a row
        // that does not exist.
        DbgLines->setRowCount(row + 1);
        setRow(DbgLines, row,
               {QLocale().toString(lines.toDouble(1)), lines.toString(2),
                QLocale().toString(rate) + u'%', amountText(net),
                amountText(net * (1 + rate / 100)), options});
        ++row;
    }
}

// The newest entry comes first, with the higher ID first at equal times. The left join keeps an
// entry whose status is not in the list; its name is then empty.
void TOrderDisplayForm::fillHistory()
{
    Connection &db = m_db;
    Cursor history =
        db.openCursor(u"SELECT S.NAME, H.CREATED FROM ORDER_HISTORY H LEFT JOIN ORDERSTATUS S ON "
                      "S.ID=H.ORDERSTATUSID WHERE H.ORDERID=? ORDER BY H.CREATED DESC, H.ID DESC"_s,
                      {m_orderId});
    int row = 0;
    while (history.next()) {
        DbgHistory->setRowCount(row + 1);
        // CREATED holds seconds since 1970 in UTC. The value 3600 is 01:00 UTC on 1 January 1970,
        // and a machine one hour ahead of UTC shows 02:00.
        const QDateTime created =
            QDateTime::fromSecsSinceEpoch(history.value(1).toLongLong(), QTimeZone::utc())
                .toLocalTime();
        setRow(DbgHistory, row,
               {history.toString(0), QLocale().toString(created, QLocale::ShortFormat)});
        ++row;
    }
}

// Can run again at any time, as it only replaces texts and sheet fields and appends to no member.
void TOrderDisplayForm::ProviderNeedSet()
{
    TKorvProvider *texts = Provider();
    const auto t = [texts](const QString &key) { return texts->GetValue(key); };
    setVisualCaption(u"#"_s + QString::number(m_orderId) + u' ' + t(u"OrderDetailsCaption"_s));
    BuPrint->setText(t(u"PrintCaption"_s));
    PcOrder->setTabText(0, t(u"DetailsCaption"_s));
    PcOrder->setTabText(1, t(u"ProductNameCaption"_s));
    PcOrder->setTabText(2, t(u"OrderHistoryCaption"_s));
    DbgLines->setHorizontalHeaderLabels({t(u"QuantityCaption"_s), t(u"NameCaption"_s),
                                         t(u"AfaCaption"_s), t(u"NettoCaption"_s),
                                         t(u"BruttoCaption"_s), t(u"ProductOptionsCaption"_s)});
    DbgHistory->setHorizontalHeaderLabels({t(u"StatusCaption"_s), t(u"DateCaption"_s)});
    // The same order as the sumLabel calls in the constructor. A seventh sum needs a seventh key
    // here, or the loop below reads past the array.
    const QString captions[] = {u"TotalNettoCaption"_s,   u"TotalAfaCaption"_s,
                                u"TotalBruttoCaption"_s,  u"ShippingPriceCaption"_s,
                                u"PaymentPriceCaption"_s, u"OrderPriceCaption"_s};
    for (int i = 0; i < m_sumCaptions.size(); ++i)
        m_sumCaptions[i]->setText(t(captions[i]) + u':');

    // The left joins keep an order that has no known payment or shipping method; those names are
    // then empty.
    Cursor order = m_db.openCursor(
        u"SELECT O.INVOICENAME, O.INVOICEZIP, O.INVOICECITY, O.INVOICEADDRESS, O.POSTNAME, "
        "O.POSTZIP, O.POSTCITY, O.POSTADDRESS, O.CONTACT, O.EMAIL, O.PHONE, P.NAME, S.NAME, "
        "O.COMMENT, O.ORDERDATE FROM ORDERS O LEFT JOIN PAYMENT P ON P.ID=O.PAYMENTID LEFT JOIN "
        "SHIPPING S "
        "ON S.ID=O.SHIPPINGID WHERE O.ID=?"_s,
        {m_orderId});
    // If the order is gone, the captions above are already set, while the header and the sheet's
    // address fields stay as they were.
    if (!order.next())
        return;
    // Reads by position in the SELECT list: 8 is the contact, 11 the payment method, 12 the
    // shipping method and 14 the order date. A column inserted in the query shifts the numbers
    // here and in the header lines below.
    const auto v = [&order](int i) { return order.toString(i); };
    m_sheet.invoiceName = v(0);
    m_sheet.invoiceZip = v(1);
    m_sheet.invoiceCity = v(2);
    m_sheet.invoiceAddress = v(3);
    m_sheet.postName = v(4);
    m_sheet.postZip = v(5);
    m_sheet.postCity = v(6);
    m_sheet.postAddress = v(7);
    m_sheet.phone = v(10);
    m_sheet.paymentName = v(11);
    m_sheet.shippingName = v(12);
    m_sheet.orderDate = order.value(14).toDateTime();
    QStringList lines;
    lines << t(u"InvoiceAddressCaption"_s) + u':' << u"   "_s + v(0)
          << u"   "_s + v(1) + u' ' + v(2) + u", "_s + v(3) << t(u"PostalAddressCaption"_s) + u':'
          << u"   "_s + v(4) << u"   "_s + v(5) + u' ' + v(6) + u", "_s + v(7)
          << t(u"ContactPersonCaption"_s) + u": "_s + v(8) << t(u"EmailCaption"_s) + u": "_s + v(9)
          << t(u"PhoneCaption"_s) + u": "_s + v(10) << t(u"FizmodCaption"_s) + u": "_s + v(11)
          << t(u"ShippingMethodCaption"_s) + u": "_s + v(12)
          << t(u"CommentCaption"_s) + u": "_s + v(13);
    LaHeader->setText(lines.join(u'\n'));
}

// An empty function hides the button again, so a visible button has something to call.
void TOrderDisplayForm::setPrint(std::function<void(const OrderSheetData &sheet)> print)
{
    m_print = std::move(print);
    BuPrint->setVisible(bool(m_print));
}

#include "moc_torderdisplayform.cpp"
