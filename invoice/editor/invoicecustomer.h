#pragma once

#include "invoicepageview.h"

#include "documents/editor/customerpicklist.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class DataSet;
struct InvoiceEditorEnvironment;

// What the drafts show and take from the chosen customer: the marks (taxpayer type,
// reliability, print preference, continuous fulfilment, group, deposit), the customer's pay
// mode and due date, the inactive check of the close and the yearly tax-exempt turnover window.
class InvoiceCustomer
{
public:
    explicit InvoiceCustomer(InvoiceEditorEnvironment &env);

    // The marks of a customer; a customer id below 1 gives no marks.
    InvoicePageView::CustomerMarks marksFor(int customerId) const;
    void showCustomer(int editor, int customerId);
    // The marks and the customer's pay mode and deadline (0 when unset), read together.
    struct MarksAndPayment
    {
        InvoicePageView::CustomerMarks marks;
        int paymentId = 0;
        int paymentDeadline = 0;
    };
    MarksAndPayment marksAndPaymentFor(int customerId) const;
    // The customer's pay mode and deadline go into the header; nothing when both are 0.
    void setCustomerPaymode(int editor, int paymentId, int paymentDeadline);
    // For a continuous-fulfilment customer the fulfilment date becomes the issue date, stored,
    // with a warning at the picker; answers whether it did.
    bool setContinuousFulfilmentData(int editor, int customerId);
    // The paid date's warnings at the control: before the issue date, after today.
    bool checkPaidDateEarlier(const QString &controlName, const QDate &issueDate,
                              const QDate &paidDate);
    bool checkPaidDateLater(const QString &controlName, const QDate &paidDate);
    // ACTIVEITEM is not 1.
    bool isCustomerInactive(int customerId) const;

    // The tax-exempt turnover window's text and whether it warns (the threshold is passed).
    struct ThresholdInfo
    {
        bool overrun = false;
        QString title;
        QString text;
    };
    ThresholdInfo thresholdInfo(const QDate &begin, double threshold, double invoiced) const;
    // Shows it for the user's settings when the check is on.
    void showThresholdInformation();

    // The customer side of the input panel over the webshop module's customer list: the
    // document pages' search and list moves (CustomerPickList).
    using Selection = CustomerPickList::Selection;
    // The customer list (null without the webshop module); opened when closed.
    DataSet *customerList() { return m_pick.customerList(); }
    Selection searchCustomer(const QString &text) { return m_pick.searchCustomer(text); }
    Selection moveCustomerList(int rows, const QString &text)
    {
        return m_pick.moveCustomerList(rows, text);
    }
    // Enter: the current customer into the editor's draft header (0 invoice, 1 deposit invoice)
    // when enterText is its name (needsEditor: the customer's address is not stored in parts),
    // else a new customer of the typed name (address type "utca"). The list's filter is switched
    // off.
    using Taken = CustomerPickList::Taken;
    Taken takeCustomer(const QString &enterText, bool &needsEditor, int editor = 0);
    // Esc: the draft's customer is cleared, the name keeping only firstKey (may be empty).
    void cancelCustomer(const QString &firstKey, int editor = 0);
    void closeCustomerList() { m_pick.closeCustomerList(); }
    // The list itself, for the pick panel.
    CustomerPickList &pickList() { return m_pick; }

    // The customer of the typed name (trimmed, in any case); 0 when there is none.
    int customerIdByName(const QString &name) const;
    // The customer button of an editor: the customer editor (openEditor, true on OK) opens on
    // the customer of the typed name, or on a new customer that starts from the customer data
    // of the editor's draft. The editor writes a saved customer into the draft; the marks
    // follow the draft's customer afterwards. True on OK.
    bool editDraftCustomer(int editor, const QString &typedName,
                           const std::function<bool(int customerId)> &openEditor);
    // Leaving the postal code: with "FillCityByZip" on, the city (and a district found with it)
    // of the draft's postal code goes into the draft; true when a city was found.
    bool fillCityByZip(int editor);

private:
    InvoiceEditorEnvironment &m_env;
    CustomerPickList m_pick;
};
