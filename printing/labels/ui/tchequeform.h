#pragma once

#include "printing/labels/barcodelabels.h"
#include "printing/labels/chequeprint.h"

#include <QDialog>

#include <functional>
#include <optional>

class DialogService;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The postal cheque window: the cheque printer, the print position corrections and the texts of
// the cheque template (the data module's current template row, written as it is typed and stored
// on preview, print and closing), the preview and the print of an invoice's cheque.
class TChequeForm : public QDialog
{
    Q_OBJECT
public:
    // The question before a print (the cheque printer may be changed in it); true prints.
    using Confirmation = std::function<bool()>;

    TChequeForm(TReportForm &form, DialogService &dialogs, QWidget *parent = nullptr);

    // The preview in the program's preview window; unset: the preview button stays disabled.
    void setPreview(LabelPreview preview);
    // Unset: a print asks nothing.
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

    // Shows the window modally for the invoice's cheque.
    void InitChequeForm(int invoiceId);
    // The cheque of the invoice with the template's current row; another currency is printed
    // in forints only when the user asks. Nothing (and told why) when there is no cheque.
    std::optional<TChequeData> chequeOf(int invoiceId);
    // Prints the cheque on the cheque printer of the settings; false when nothing went out.
    bool ChequePrint(const TChequeData &cheque);
    // Shows the same cheque in the preview window.
    bool ChequePreview(const TChequeData &cheque);
    // The direct print of an invoice's cheque: the question, then the cheque; false when
    // nothing was printed.
    bool printInvoiceCheque(int invoiceId);
    // The cheque last printed or previewed.
    const TChequeData &chequeData() const { return m_chequeData; }

protected:
    void done(int result) override;

private:
    void buildUi();
    void selectPrinter();
    void loadTemplate();
    void writeTemplate(const QString &field, const QVariant &value);
    void postTemplate();
    void insertMarker(QPlainTextEdit *edit);
    void enableSwitched();
    PreparedReport build(const TChequeData &cheque) const;
    QString text(const QString &key, const QString &fallback) const;

    TReportForm &m_form;
    DialogService &m_dialogs;
    LabelPreview m_preview;
    Confirmation m_confirmation;
    TChequeData m_chequeData;
    int m_invoiceId = 0;
    bool m_loading = false;

public:
    struct
    {
        QComboBox *CobPrinterList = nullptr;
        QSpinBox *SpeTopCorrection = nullptr, *SpeLeftCorrection = nullptr;
        QCheckBox *ChbPerforationStrip = nullptr;
        QCheckBox *ChbNeedDue = nullptr, *ChbNeedInformation = nullptr,
                  *ChbNeedBankData = nullptr;
        QPlainTextEdit *MeDue = nullptr, *MeInformation = nullptr;
        QPushButton *BuDueInvoiceNumber = nullptr, *BuInformationInvoiceNumber = nullptr;
        QLineEdit *EdBankAccountNumber = nullptr, *EdBankName = nullptr;
        QPushButton *BuPreview = nullptr, *BuPrint = nullptr, *BuClose = nullptr;
    } ui; // member name == objectName
};
