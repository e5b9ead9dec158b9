#pragma once

#include "foundation/ui/tbaseform.h"
#include "webshop/ui/ordersheet.h"
#include "webshop/wsdataform.h"

#include <functional>

class Connection;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The details of one webshop order: its header (billing and delivery address, contact, e-mail,
// phone, payment and shipping method, comment), its lines with their options, its status
// history, and the sums in the order's currency: net, VAT and gross of the products, the gross
// shipping and payment costs and the order's total.
class TOrderDisplayForm : public TBaseForm
{
    Q_OBJECT
public:
    TOrderDisplayForm(TWSDataForm &webshop, Connection &db, int orderId, QWidget *parent = nullptr);

    // The sums shown, in the order's currency.
    TOrderPrices OrderPrices;
    double ShippingPrice = 0;
    double PaymentPrice = 0;
    double orderTotal() const { return OrderPrices.SumBruttoPrice + ShippingPrice + PaymentPrice; }
    // "#,##0.00" and the currency's name.
    QString amountText(double amount) const;

    QTabWidget *PcOrder = nullptr;
    QLabel *LaHeader = nullptr;
    QTableWidget *DbgLines = nullptr;
    QTableWidget *DbgHistory = nullptr;
    QLabel *LaSumNetto = nullptr, *LaSumAfa = nullptr, *LaSumBrutto = nullptr;
    QLabel *LaShipping = nullptr, *LaPayment = nullptr, *LaOrderTotal = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuPrint = nullptr;

    // What the printed order sheet shows; the print button hands it on (unset: no button).
    const OrderSheetData &sheetData() const { return m_sheet; }
    void setPrint(std::function<void(const OrderSheetData &sheet)> print);

private:
    void ProviderNeedSet();
    void fillLines();
    void fillHistory();

    TWSDataForm &m_webshop;
    Connection &m_db;
    int m_orderId = 0;
    QString m_currencyName;
    OrderSheetData m_sheet;
    std::function<void(const OrderSheetData &sheet)> m_print;
    QList<QLabel *> m_sumCaptions;
};
