#pragma once

#include "invoice/register/ui/invoiceviewparts.h"

class QLabel;
class QPlainTextEdit;

// The read-only window of one issued deposit invoice: the invoice list's current row, its
// deposit line with the short description, the sums, the reporting state, the payments, whether
// the deposit is still active and how much of it later invoices can still deduct.
class TDepositInvoiceViewForm : public TInvoiceViewBaseForm
{
    Q_OBJECT
public:
    TDepositInvoiceViewForm(TDataForm &data, const InvoiceViewSettings &settings,
                            QWidget *parent = nullptr);

    // Fills the window from the list row and shows it modally. Export and reverse-charge
    // deposit invoices are both shown without VAT; only the export one is marked foreign.
    int InitInvoiceView(const InvoiceViewArgs &args);
    // Fills the window without showing it.
    void Prepare(const InvoiceViewArgs &args);

protected:
    void FormActivate() override;

private:
    void buildUi();
    void ProviderNeedSet();

    struct
    {
        QPlainTextEdit *DbmItemNote = nullptr;
        QLabel *LaItemNote = nullptr;
        QLabel *LaActiveInvoice = nullptr;
        QLabel *LaActDeposit = nullptr;
        QLabel *PaCurrentDepositDeposit = nullptr;
    } ui;
};
