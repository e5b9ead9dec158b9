#pragma once

#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the invoice editor's controllers read from and show on the invoice page. The Qt frame
// implements it over its controls; tests implement it too. Editor 0 is the invoice editor, 1 the
// deposit-invoice editor.
class InvoicePageView
{
public:
    virtual ~InvoicePageView();

    // Buttons and fields.
    // The editor's buttons for an open draft (true) or none (false).
    virtual void setDraftButtons(int editor, bool draftOpen) = 0;
    // The header's input fields (EnableInputFields).
    virtual void enableInputFields(int editor, bool enable) = 0;
    // The covers of the editor while it has no draft.
    virtual void setEditorCovered(int editor, bool covered) = 0;
    // New stays disabled until the next start, with the hint.
    virtual void disableNewButton(const QString &hint) = 0;
    // The tab of the invoice page (0 invoice, 1 deposit invoice, 2 queries) comes to the front.
    virtual void showTab(int index) = 0;

    // Header displays.
    virtual void showNumber(int editor, const QString &text, bool ossBook) = 0;
    virtual void showSums(int editor, const QString &net, const QString &vat,
                          const QString &gross) = 0;
    virtual void showCurrency(int editor, const QString &title, const QString &factorText) = 0;
    // The draft's parties, marks and currency shown as the draft holds them, after a draft was
    // filled away from the page (a conversion, a copy).
    virtual void showDraftHeader(int editor) { (void)editor; }
    // The fee shares of the invoice editor's totals and the current line's fee weight.
    virtual void showEnvFeeSums(const QString &net, const QString &vat, const QString &gross,
                                const QString &lineWeight)
    {
        (void)net, (void)vat, (void)gross, (void)lineWeight;
    }

    // The total weight of the invoice editor's products.
    virtual void showSumWeight(const QString &weight) { (void)weight; }

    // The date pickers of the editor.
    virtual void setIssueDateMinimum(const QDate &minimum) = 0;
    virtual QDate issueDate(int editor) const = 0;
    virtual void setIssueDate(int editor, const QDate &date) = 0;
    virtual void setFulfilmentDate(int editor, const QDate &date, bool enabled) = 0;
    virtual QDate fulfilmentDate(int editor) const = 0;
    virtual void setDueDate(int editor, const QDate &date) = 0;
    virtual QDate dueDate(int editor) const = 0;
    virtual void setPaid(int editor, bool paid, const QDate &paidDate) = 0;

    // The pay-mode box: its items, its text and the selected item.
    virtual QStringList payModeItems(int editor) const = 0;
    virtual QString payModeText(int editor) const = 0;
    virtual void selectPayMode(int editor, const QString &name) = 0;

    // The customer marks (both editors show them).
    struct CustomerMarks
    {
        int taxPayerType = -1;      // -1 none, 0 private person, 1 domestic, 2 other
        int reliability = 10;       // 1-3 red, 4-7 yellow, else normal
        int printPreference = -1;   // -1/0 none, 1 paper, 2 remote-printed
        QString email;              // for the remote-print hint
        bool continuousFulfilment = false;
        int groupId = 0;            // 0: no group
        QString groupName;
        int groupColor = 0;
        QString groupNote;
        bool depositCustomer = false; // the customer has deposit invoices to settle
        bool newCustomer = false;     // typed in, not from the customer list
    };
    virtual void showCustomerMarks(int editor, const CustomerMarks &marks) = 0;

    // The boxes and lists of the editor that the data module's line rules read.
    virtual QString currencyTitle(int editor) const = 0;
    virtual bool exportTicked(int editor) const = 0;
    virtual bool reverseChargeTicked(int editor) const = 0;
    virtual int exportVatKeyId() const = 0;
    virtual bool envFeeTicked() const = 0;

    // After a cash invoice's close: the change calculator over the payable amount in the
    // invoice's currency (its right-hand symbol), rounded to 0 or 5 when so set.
    virtual void calculateChange(const QString &rightSymbol, bool roundToFive, double payable)
    {
        (void)rightSymbol, (void)roundToFive, (void)payable;
    }
    // The retention mark of the invoice editor's draft shown again (none after a close).
    virtual void refreshRetentionImage() {}
    // An invoice was issued: the register's invoice list no longer shows every invoice of its
    // filters and is marked to be built again.
    virtual void invoiceListChanged() {}

    // The control of the page (by object name) takes the focus, when it can.
    virtual void focusControl(const QString &) {}
    // A balloon at a control of the page (by object name).
    virtual void balloon(const QString &controlName, const QString &title, const QString &text,
                         TInformationType icon) = 0;
};
