#pragma once

#include "exchange/exportfiles/exportfile.h"
#include "foundation/ui/tbaseform.h"

#include "invoice/register/invoicelistquery.h"

#include <functional>

class DialogService;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TConfig;
class TDataForm;

// What the invoice export window works with. The register rebuilds its lists from its filters
// through the hooks; featureOn tells whether an accounting export's feature key exists.
struct InvoiceExportServices
{
    TDataForm &data;
    std::function<TConfig &()> config;
    DialogService &dialogs;
    std::function<void()> rebuildList = {};
    std::function<void()> rebuildProducts = {};
    std::function<bool(const QString &key)> featureOn = {};
    // The register's filters as its controls stand, and whether it lists by currency first.
    std::function<InvoiceListFilter()> listFilter = {};
    bool currencyFirst = false;
    // The file to write (the save dialog, which asks before overwriting); empty: cancelled.
    std::function<QString(const QString &title, const QString &suggested, const QString &filter)>
        chooseFile = {};
};

// The invoice export window: the register's invoice list or its invoiced products as CSV, and,
// where their feature keys exist, the Kontír 2000 postings and the HA-MAR-KA summary. Every
// failure is reported; no export changes the program's number format.
class TInvoiceExportForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TInvoiceExportForm(InvoiceExportServices services, QWidget *parent = nullptr);
    ~TInvoiceExportForm() override;

    void BuExportClick();
    void BuExportToKontir2000Click(bool bank);
    void BuExportToHA_MAR_KAClick();
    void BuExportToAB4Click();

private:
    void build();
    void ProviderNeedSet();
    void ArrangeSpecialExports();
    QString chooseFile(const QString &suggested, const QString &filter);
    void report(const ExportResult &result, bool closeOnSuccess);
    QString text(const QString &key, const QString &fallback) const;

    InvoiceExportServices m_services;
    QComboBox *CoBseparator = nullptr;
    QComboBox *CoBdelimiter = nullptr;
    QRadioButton *RbInvoiceList = nullptr;
    QRadioButton *RbFullInvoiceList = nullptr;
    QRadioButton *RbOriginalFieldName = nullptr;
    QRadioButton *RbLanguagedFieldName = nullptr;
    QGroupBox *GbSpecialExport = nullptr;
    QFrame *PaExp1 = nullptr;
    QFrame *PaExp2 = nullptr;
    QFrame *PaExp3 = nullptr;
    QComboBox *CobKontir2000CompanyFilter = nullptr;
    QLineEdit *EdKontir2000BankCondition = nullptr;
    QPushButton *BuExport = nullptr;
    QPushButton *BuCancel = nullptr;
    QPushButton *BuExportToKontir2000_F = nullptr;
    QPushButton *BuExportToKontir2000_B = nullptr;
    QPushButton *BuExportToHA_MAR_KA = nullptr;
    QPushButton *BuExportToAB4 = nullptr;
    QLabel *LaInformation = nullptr;
    QLabel *LaSeparator = nullptr;
    QLabel *LaDelimiter = nullptr;
};

// Shows the window modally over parent.
void ShowInvoiceExport(InvoiceExportServices services, QWidget *parent);
