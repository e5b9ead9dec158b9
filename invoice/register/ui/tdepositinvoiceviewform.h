#pragma once

#include "invoice/register/ui/invoiceviewparts.h"

#include "foundation/ui/tbaseform.h"

#include <memory>

class QLabel;
class QPlainTextEdit;

// The read-only window of one issued deposit invoice: the invoice list's current row, its
// deposit line with the short description, the sums, the reporting state, the payments, whether
// the deposit is still active and how much of it later invoices can still deduct.
class TDepositInvoiceViewForm : public TBaseForm
{
    Q_OBJECT
public:
    TDepositInvoiceViewForm(TDataForm &data, const InvoiceViewSettings &settings,
                            QWidget *parent = nullptr);
    ~TDepositInvoiceViewForm() override;

    // Fills the window from the list row and shows it modally. The export flag stands for an
    // export or a reverse-charge deposit invoice: both are shown without VAT.
    int InitInvoiceView(const InvoiceViewArgs &args);
    // Fills the window without showing it.
    void Prepare(const InvoiceViewArgs &args);
    DataSet &SzlaviewQ() { return *m_lines; }

protected:
    void FormActivate() override;

private:
    void buildUi();
    void ProviderNeedSet();
    QString text(const QString &key) const;

    TDataForm &m_data;
    InvoiceViewSettings m_settings;
    std::unique_ptr<DataSet> m_lines;
    std::unique_ptr<InvoiceViewParts> m_parts;

    struct
    {
        QPlainTextEdit *DbmItemNote = nullptr;
        QLabel *LaItemNote = nullptr;
        QLabel *LaActiveInvoice = nullptr;
        QLabel *LaActDeposit = nullptr;
        QLabel *PaCurrentDepositDeposit = nullptr;
    } ui;
};
