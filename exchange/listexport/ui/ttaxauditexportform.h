#pragma once

#include "foundation/ui/tbaseform.h"

#include <QDate>

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDataForm;

// What the tax-audit export window works with.
struct TaxAuditExportServices
{
    TDataForm &data;
    DialogService &dialogs;
    int invoiceBookId = 0; // the invoice book of the number filter; 0 every book
    // The file to write (the save dialog, which asks before overwriting); empty: cancelled.
    std::function<QString(const QString &title, const QString &suggested, const QString &filter)>
        chooseFile = {};
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// The tax authority's audit data supply: the filters of the invoices and the two exports, the
// authority's file (after the checks) and the accountant's copy with its decimals.
class TTaxAuditExportForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TTaxAuditExportForm(TaxAuditExportServices services, QWidget *parent = nullptr);
    ~TTaxAuditExportForm() override;

    // False when the file was not written (a failed check, a cancel or a failure).
    bool GenerateAEAExport(bool accounting);

    QCheckBox *ChbAEADateFilter = nullptr;
    QComboBox *CobAEADateType = nullptr;
    QDateEdit *DtpAEADateFrom = nullptr;
    QDateEdit *DtpAEADateTo = nullptr;
    QCheckBox *ChbAEANumberFilter = nullptr;
    QLineEdit *EdAEANumberFrom = nullptr;
    QLineEdit *EdAEANumberTo = nullptr;
    QCheckBox *ChbCashAccountingAEA = nullptr;
    QComboBox *CobRoundingAEA_SPEC = nullptr;
    QPushButton *BuAEAExport = nullptr;
    QPushButton *BuAEAExportSpecial = nullptr;

private:
    void build();
    bool CheckAEAExportFilter();

    TaxAuditExportServices m_services;
};
