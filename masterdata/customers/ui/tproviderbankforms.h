#pragma once

#include "foundation/ui/tbaseform.h"
#include "masterdata/customers/providerbanks.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class ShellServices;
class TDataForm;
class TKvDBGridXE;

// The editor of one bank account of the issuer.
class TBankDataEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TBankDataEditForm(ProviderBanks &banks, TDataForm &data, QWidget *parent = nullptr);

protected:
    void FormShow() override;

private:
    void BuOKClick();

    ProviderBanks &m_banks;
    TDataForm &m_data;

public:
    struct {
        QLineEdit *DBEBankName = nullptr;
        QLineEdit *DBEIBAN = nullptr;
        QLineEdit *DBEAccountNumber = nullptr;
        QLineEdit *DBESwiftCode = nullptr;
        QComboBox *DblcCurrency = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// The issuer's bank accounts: kept here, and the picker of the issuer editor and the drafts.
class TProviderBankServiceForm : public TBaseForm
{
    Q_OBJECT
public:
    TProviderBankServiceForm(TDataForm &data, ShellServices &shell, QWidget *parent = nullptr);

    ProviderBanks &banks() { return m_banks; }
    // Shows the list modally; true when it closed with OK, the chosen account then the current
    // row. "Kiválaszt" is offered only with EnableOnlySelect.
    bool SelectBankData(bool EnableOnlySelect);

    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    void BuSelectToDefaultClick();
    void BuSelectClick();

protected:
    void FormShow() override;

private:
    // The editor over the row put in insert or edit state; OK posts, anything else cancels.
    void runEditor();

    ProviderBanks m_banks;
    TDataForm &m_data;

public:
    struct {
        TKvDBGridXE *DbgBankData = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
        QPushButton *BuSelectToDefault = nullptr;
        QPushButton *BuSelect = nullptr;
        QPushButton *BuCloseList = nullptr;
    } ui;
};
