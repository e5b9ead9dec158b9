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
class QSpinBox;
class TConfig;
class TDataForm;

// What the form filler's export window works with.
struct FormFillerExportServices
{
    TDataForm &data;
    std::function<TConfig &()> config;
    DialogService &dialogs;
    // The file to write (the save dialog, which asks before overwriting); empty: cancelled.
    std::function<QString(const QString &folder, const QString &suggested)> chooseFile = {};
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// The data supply of the invoices paid in cash for the form-filling program: the declarant, the
// seat, the mailing address and the cash-receipt place (kept in the settings), the period and
// the rows per page, and the export of the form's import file.
class TFormFillerExportForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFormFillerExportForm(FormFillerExportServices services, QWidget *parent = nullptr);
    ~TFormFillerExportForm() override;

    // Loads the stored data and sets the period to the previous calendar month.
    void InitForm();
    // Writes the data fields back into the settings.
    void SaveSettings();
    // Builds and saves the file; reports a written file or a failure, then closes the window.
    void ExportPTGSZLAH();

    QLineEdit *edit(const QString &name) const;
    QCheckBox *Chb_SzekhelyKulfoldi = nullptr;
    QCheckBox *Chb_LevelezesiKulfoldi = nullptr;
    QComboBox *Cob_SzekhelyOrszag = nullptr;
    QComboBox *Cob_LevelezesiOrszag = nullptr;
    QDateEdit *DtpStartDate = nullptr;
    QDateEdit *DtpEndDate = nullptr;
    QSpinBox *SpeRowPerPage = nullptr;
    QPushButton *BuExportPTGSZLAH = nullptr;
    QPushButton *BuClose = nullptr;

protected:
    void FormClose(TCloseAction &action) override;

private:
    void build();

    FormFillerExportServices m_services;
};
