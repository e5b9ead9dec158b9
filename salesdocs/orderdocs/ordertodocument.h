#pragma once

#include "data/datamodule/documentpagestate.h"
#include "documents/editor/closesources.h"
#include "webshop/refresh/wsordercustomer.h"

#include <QString>

#include <functional>
#include <optional>

class DataSet;
class InvoiceDeposit;
class InvoiceEditor;
class QuotationEditor;
class TWSDataForm;

// The documents a webshop order becomes.
enum class OrderDocumentKind {
    Invoice = 1,
    DepositInvoice = 5,
    Proforma = 6,
};

// What the conversion needs of the pages around it.
struct OrderDocumentPages
{
    InvoiceEditor &invoice;
    InvoiceDeposit *deposit = nullptr;    // null: no deposit invoices
    QuotationEditor *quotation = nullptr; // null: no pro forma invoices
    // The page of the kind becomes the main window's current page (the drafts' product and
    // customer entries write into the current page's draft); back to the orders page when the
    // conversion ends without a draft.
    std::function<void(OrderDocumentKind kind)> showPage;
    std::function<void()> showOrders;
    // The customer window over the order's buyer; nothing when the user cancelled.
    std::function<std::optional<OrderCustomerChoice>(OrderCustomer &buyer)> chooseCustomer;
    // The balloon at a control of the page (the pay mode's box).
    std::function<void(const QString &control, const QString &title, const QString &text)> balloon;
    // The busy window while the draft is being filled, and the page's sums shown afterwards.
    std::function<void(const QString &text)> busy;
    std::function<void()> idle;
    std::function<void(OrderDocumentKind kind)> draftFilled;
};

// A webshop order (its buyer, pay mode, currency, products, shipping and payment costs, order
// reference, stock mark and postal data) turned into a new invoice, deposit-invoice or pro forma
// draft. The customer chosen or made and the whole draft are written in one transaction: when
// any of it fails nothing is stored, the draft is dropped and the user told why.
class OrderToDocument
{
public:
    OrderToDocument(TWSDataForm &webshop, OrderDocumentPages pages);

    // The checks (right, book, open drafts, an order already invoiced), the customer window and
    // the draft. True when the draft is open on its page.
    bool convert(int orderId, OrderDocumentKind kind);

    // The note of the order's postal data put before the free text: the caption, the postal
    // name, address, e-mail and phone, each on its own line indented by three blanks (CR line
    // breaks), then an empty line and the old text (without a trailing NUL).
    static QString postalDataNote(const QString &caption, const QString &name, const QString &zip,
                                  const QString &city, const QString &address, const QString &email,
                                  const QString &phone, const QString &oldText);

private:
    struct Order;
    QString text(const QString &key) const;
    bool refused(int orderId, OrderDocumentKind kind);
    // "Another user (name) makes a document of this order".
    QString takenText(const QString &user) const;
    bool invoiceDraftOpen() const;
    bool depositDraftOpen() const;
    bool quotationDraftOpen() const;
    void fill(const Order &order, OrderDocumentKind kind, const OrderCustomerChoice &choice);
    DataSet &header(OrderDocumentKind kind) const;
    DataSet &lines(OrderDocumentKind kind) const;
    int newCustomer(OrderCustomer &buyer);
    void writeCustomer(OrderDocumentKind kind, int customerId);
    void setPayMode(const Order &order, OrderDocumentKind kind);
    double setCurrency(const Order &order, OrderDocumentKind kind);
    void fillProductLines(const Order &order, OrderDocumentKind kind, double factor);
    void fillDepositLine(const Order &order, double factor);
    void fillCostLine(OrderDocumentKind kind, const QString &name, double netCost, int webTaxId,
                      double taxRate, double factor);
    void writeHeader(const Order &order, OrderDocumentKind kind);
    void dropDraft(OrderDocumentKind kind);

    TWSDataForm &m_webshop;
    OrderDocumentPages m_pages;
    // The order as the checks before the question read it.
    QList<CloseSourceSeen> m_orderSeen;
};
