#pragma once

#include "foundation/ui/tbaseform.h"

class DataSet;
class DialogService;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDataForm;
class TKvDBGridXE;

// One environmental fee item of a product: the fee item and the kilograms of one product unit.
// The caller has put the fee row into insert or edit and posts it when this closes with OK.
class TProductEnvFeeEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TProductEnvFeeEditForm(TDataForm &data, DataSet &fees, bool appending, DialogService &dialogs,
                           QWidget *parent = nullptr);

    // The charge of one product unit as shown; "0" when a value is no number.
    QString unitCharge() const;
    void done(int result) override;

    struct
    {
        QComboBox *CbEnvFee = nullptr;
        QLineEdit *EdQuantity = nullptr;
        QLabel *LaCharge = nullptr;
        QLabel *LaResult = nullptr;
        QPushButton *BuOkFee = nullptr;
        QPushButton *BuCancelFee = nullptr;
    } ui;

private:
    void feeChanged();
    double charge() const;

    TDataForm &m_data;
    DataSet &m_fees;
    bool m_appending;
    DialogService &m_dialogs;
};

// Which of the product's fee items go onto the invoice's current draft line.
class TSelectEnvFeeForm : public TBaseForm
{
    Q_OBJECT
public:
    TSelectEnvFeeForm(TDataForm &data, DataSet &line, QWidget *parent = nullptr);

    void InitForm(int productId, bool envFeePresence);
    void done(int result) override;

    struct
    {
        QLabel *LaNotice = nullptr;
        QListWidget *ClbEnvFee = nullptr;
        QPushButton *BuOkSelect = nullptr;
        QPushButton *BuCancelSelect = nullptr;
    } ui;

private:
    TDataForm &m_data;
    DataSet &m_line;
};

// The weights of the current draft line's fee rows, on this invoice only.
class TModifyEnvFeeWeightForm : public TBaseForm
{
    Q_OBJECT
public:
    TModifyEnvFeeWeightForm(TDataForm &data, QWidget *parent = nullptr);

    void done(int result) override;

    struct
    {
        TKvDBGridXE *GrFees = nullptr;
        QLabel *LaName = nullptr;
        QLineEdit *EdWeight = nullptr;
        QPushButton *BuOkWeight = nullptr;
    } ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRow();

    TDataForm &m_data;
};
