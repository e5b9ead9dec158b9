#pragma once

#include "invoice/editor/invoicepageview.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class InvoiceEditor;
class KeyedTexts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The customer of the deposit invoice tab (PaCustomer_DepInv): the deposit draft's customer
// data with the address split into its parts, the customer's marks and the customer button.
// Typing into the name opens the page's customer look-up (the invoice page wires the name, as
// it does the invoice editor's); what is typed into the other fields goes into the draft.
class TDepositCustomerPanel : public QWidget
{
public:
    // Its captions are named in the tab's texts, which set them at each change of language.
    TDepositCustomerPanel(InvoiceEditor &editor, KeyedTexts &texts, QWidget *parent);

    QLineEdit *NameEdit() const { return ui.DbeCustomerName_DepInv; }
    // The deposit draft's customer data; empty without a draft.
    void ShowFields();
    void EnableFields(bool enable);
    void ShowMarks(const InvoicePageView::CustomerMarks &marks);
    // The customer button (BuSelectCustomer_DepInv), also a click on the print preference mark:
    // the customer editor on the customer of the typed name, else on a new customer made of
    // what the draft holds; a saved customer goes into the draft, then draftChanged.
    void BuSelectCustomer_DepInvClick();

    // The customer editor for the deposit draft (0: a new customer; true on OK); unset: none.
    std::function<bool(int customerId)> editCustomer;
    std::function<void()> draftChanged;
    // Enter in the tax number: on to the line grid.
    std::function<void()> focusLines;

private:
    void storeText(const QString &field, const QString &text);
    void storeAll();
    void zipLeft();
    void enterMovesTo(QWidget *from, QWidget *to);

    InvoiceEditor &m_editor;
    bool m_showing = false; // the fields are being filled from the draft
    QList<std::pair<QLineEdit *, QString>> m_fields; // each edit with its header field

    struct
    {
        QPushButton *BuSelectCustomer_DepInv = nullptr;
        QLineEdit *DbeCustomerName_DepInv = nullptr;
        QLineEdit *DbeCustomerZip_DepInv = nullptr;
        QLineEdit *DbeCustomerCity_DepInv = nullptr;
        QLineEdit *DbeCustomerAddress_DepInv = nullptr;
        QLineEdit *DbeCustomerCountry_DepInv = nullptr;
        QLineEdit *DbeCustomerIban_DepInv = nullptr;
        QLineEdit *DbeCustomerBankAccNumb_DepInv = nullptr;
        QLineEdit *DbeCustomerTaxNr_DepInv = nullptr;
        QComboBox *DbcCustomerAddressType_DepInv = nullptr;
        QLabel *PaCustomerTaxPayerType_DepInv = nullptr;
        QLabel *ImCustomerPrintPreference_DepInv = nullptr;
        QLabel *LaCotinuousFulfillment_CreateDepositInvoice = nullptr;
        QLabel *PaCustomerGroupDisplay_CreateDepositInvoice = nullptr;
        QLabel *PaCustomerImperative2 = nullptr;
    } ui;
};
