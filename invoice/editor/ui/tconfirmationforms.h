#pragma once

#include "invoice/editor/confirmationrules.h"

#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tlistconfirmationform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TConfig;
class TDataForm;

// Whether to print an envelope, an address label or a postal cheque, on which printer and, for
// envelopes and labels, with which template. The printer chosen is kept as the kind's printer at
// once; for envelopes a printer or template whose envelope size the printer does not take is
// told, and the template chosen is kept as the last used one.
class TTemplateConfirmationForm : public TBaseForm
{
    Q_OBJECT
public:
    TTemplateConfirmationForm(TConfig &config, QWidget *parent = nullptr);

    // The envelope and label templates and where a printer that cannot be asked is told;
    // without them no template list is shown.
    void setTemplates(TDataForm &data, DialogService &dialogs);
    // The paper codes a printer offers (false when it cannot be asked); unset: the printer
    // driver's list.
    using PaperList = std::function<bool(QList<quint16> &papers, const QString &printer)>;
    void setPaperList(PaperList papers) { m_papers = std::move(papers); }

    // crYes, crNo, or crCancel when closed otherwise; callers print only on yes.
    int Confirmation(ConfirmationRules::TTemplateType TemplateType, const QString &ConfirmText);
    void Prepare(ConfirmationRules::TTemplateType TemplateType, const QString &ConfirmText);
    QString SelectedPrinter() const;
    // The template chosen; 0 without a template list or templates.
    int SelectedTemplateId() const;
    int Result() const { return m_result; }

private:
    void fillTemplates();
    void templateChanged();
    // Tells at the printer list when the envelope printer does not take the template's size.
    void checkEnvelopeSize();
    QString textOr(const QString &key, const QString &fallback) const;

    TConfig &m_config;
    TDataForm *m_data = nullptr;
    DialogService *m_dialogs = nullptr;
    PaperList m_papers;
    ConfirmationRules::TTemplateType m_type = ConfirmationRules::TTemplateType::ttEnvelope;
    QLabel *m_message = nullptr;
    QComboBox *m_printers = nullptr;
    QLabel *m_templateCaption = nullptr;
    QComboBox *m_templates = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    int m_result = 2;
    bool m_preparing = false;
};

// The change to give back after a cash invoice.
class TChangeCalculationForm : public TBaseForm
{
    Q_OBJECT
public:
    TChangeCalculationForm(TConfig &config, QWidget *parent = nullptr);

    void InitCalculateChange(const QString &CurrencyText, bool RoundToFive, double Payable);
    void Prepare(const QString &CurrencyText, bool RoundToFive, double Payable);
    double Payable() const { return m_payable; }

private:
    void IncomingChange();

    TConfig &m_config;
    double m_payable = 0;
    QLineEdit *m_payableEdit = nullptr;
    QLineEdit *m_incoming = nullptr;
    QLineEdit *m_change = nullptr;
    QList<QLabel *> m_currencies;
    QCheckBox *m_enabled = nullptr;
};
