#pragma once

#include "foundation/ui/tbaseform.h"
#include "masterdata/customers/issuerdata.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TProviderBankServiceForm;

// The issuer editor: the issuer settings in edit controls; loading, writing, the split, the
// first bank account and the copy into the draft are IssuerData's.
class TUserDataEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TUserDataEditForm(TDataForm &data, ShellServices &shell, DialogService &dialogs,
                      QWidget *parent = nullptr);

    IssuerData &issuer() { return m_issuer; }
    TProviderBankServiceForm &bankList() const { return *m_bankList; }
    // The draft the saved issuer is copied into; none from the settings page. Cleared at close.
    std::optional<TDestType> DestType;
    QWidget *CustomFocusedControl = nullptr;

    IssuerFields fields() const;
    void showFields(const IssuerFields &fields);

    void fitSplitNote();
    void BuSepAddrClick();
    void BuCopyAddressClick();
    void BuBankDataClick();
    void BuLogoClick(const QString &fileName);
    void BuOKClick();
    // "Formázás": the firm's own tax numbers formatted or not, stored at once.
    void ChbTaxMaskClick(bool masked);

protected:
    void FormShow() override;
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    void showGroupMemberTaxNumber();
    // The bank fields are typed here only while the firm has no bank account.
    void showBankFieldsEditable();
    // The tax number's edit mask while "Formázás" is ticked; empty otherwise.
    QString taxMask() const;
    QLineEdit *&edit(const QString &name);

    IssuerData m_issuer;
    TDataForm &m_data;
    ShellServices &m_shell;
    TProviderBankServiceForm *m_bankList = nullptr;
    bool m_firstBankData = false;
    bool m_splitDone = false;
    QHash<QString, QLineEdit *> m_edits;

public:
    struct {
        QComboBox *CobCountry = nullptr;
        QComboBox *CobSzallito_Kozterjelleg = nullptr;
        QComboBox *CobPostCountry = nullptr;
        QComboBox *CoBvalligszam = nullptr;
        QCheckBox *ChbSecondaryData = nullptr;
        QCheckBox *ChbTaxMask = nullptr;
        QPlainTextEdit *MeSecondData = nullptr;
        QFrame *PaSepAddr = nullptr;
        QLabel *LaSepAddr = nullptr;
        QLabel *LaGroupMemberTaxNumber = nullptr;
        QPushButton *BuSepAddr = nullptr;
        QPushButton *BuCopyAddress = nullptr;
        QPushButton *BuBankData = nullptr;
        QPushButton *BuLogo = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};
