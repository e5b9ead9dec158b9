#pragma once

#include "invoicepageview.h"

#include <QDate>
#include <QString>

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

private:
    InvoiceEditorEnvironment &m_env;
};
