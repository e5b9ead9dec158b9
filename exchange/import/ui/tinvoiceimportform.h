#pragma once

#include "exchange/import/importdata.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableWidget;
class TConfig;
class TWsAssignForm;

// What the import window works with, handed over by the shell.
struct InvoiceImportServices
{
    ImportData &data;
    DialogService &dialogs;
    std::function<TConfig &()> config;
    QString programFolder;
    QString productView; // the workstation's product view, for the product pairing
    // The conversions of a ready staged invoice into a new draft; true when the draft was made
    // (the window then closes). Unset: the button stays disabled.
    std::function<bool(qint64 invoiceId)> toInvoice;
    std::function<bool(qint64 invoiceId)> toDeposit = {};
    std::function<bool(qint64 invoiceId)> toQuotation = {};
    // The file dialog; unset: the platform's, starting in the program folder.
    std::function<QString()> chooseFile = {};
};

// The invoice import window: the staged invoices with their state and lines, reading further
// files, removing staged invoices, the pairing of what is not paired yet, the maintenance of
// the pairings and the conversions of a ready invoice.
class TInvoiceImportForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TInvoiceImportForm(InvoiceImportServices services, QWidget *parent = nullptr);
    ~TInvoiceImportForm() override;

    // Loads the list (with or without the done invoices by the setting) and sets the buttons.
    void InitInvoiceImport();
    // Reads one file into the staging table and lists it; a refused file is told in words.
    // True when the file was read (new rows or none new).
    bool InvoiceImport(const QString &path);
    void SetButtonsSensitivity();
    // The pairing window (made on first use).
    TWsAssignForm &assignForm();

    // The current staged invoice (0: none).
    qint64 currentInvoiceId() const;
    void selectInvoice(qint64 invoiceId);

    // The controls, named as the window's parts.
    QPushButton *BuImportSzla = nullptr;
    QPushButton *BuDelSzamla = nullptr;
    QPushButton *BuDelMenu = nullptr;
    QMenu *PmDelete = nullptr;
    QTableWidget *DbgInvoice = nullptr;
    QTableWidget *DbgInvoiceDetail = nullptr;
    QPushButton *BuAssignVevo = nullptr;
    QPushButton *BuAssignFizmod = nullptr;
    QPushButton *BuAssignValuta = nullptr;
    QPushButton *BuAssignTermek = nullptr;
    QPushButton *BuAjanlat = nullptr;
    QPushButton *BuEloSzla = nullptr;
    QPushButton *BuSzamla = nullptr;
    QPushButton *BuKarbVevo = nullptr;
    QPushButton *BuKarbFizmod = nullptr;
    QPushButton *BuKarbValuta = nullptr;
    QPushButton *BuKarbTermek = nullptr;
    QCheckBox *ChbShowImported = nullptr;
    QCheckBox *ChbCopyToImported = nullptr;
    QCheckBox *ChbHoldTheFocus = nullptr;
    QCheckBox *ChbDiscountInPrice = nullptr;
    QCheckBox *ChbUpdateCustomer = nullptr;
    QCheckBox *ChbUpdateProduct = nullptr;
    QPushButton *BuCloseForm = nullptr;

private:
    void build();
    void setTexts();
    void loadInvoices();
    void loadLines();
    void BuImportSzlaClick();
    void removeInvoices(ImportData::Removal removal, const QString &questionKey);
    void assignClick(PairingKind kind);
    void maintainClick(PairingKind kind);
    void convertClick(const std::function<bool(qint64)> &conversion);
    const StagedInvoice *currentInvoice() const;
    const StagedLine *currentLine() const;

    InvoiceImportServices m_services;
    QList<StagedInvoice> m_invoices;
    QList<StagedLine> m_lines;
    TWsAssignForm *m_assign = nullptr;
    bool m_loading = false;
};
