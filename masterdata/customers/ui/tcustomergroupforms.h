#pragma once

#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tbasesettingsframe.h"
#include "masterdata/customers/customergroups.h"

class DialogService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataForm;
class TKvDBGridXE;
class TWSDataForm;

// The editor of one customer group: name, note, colour and the default mark over the current
// row of the group dataset.
class TCustomerGroupEditForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCustomerGroupEditForm(CustomerGroups &groups, QWidget *parent = nullptr);

protected:
    void FormShow() override;

private:
    void showColor();
    void BuOKClick();

    CustomerGroups &m_groups;

public:
    struct {
        QLineEdit *DBENAME = nullptr;
        QLineEdit *DBENOTE = nullptr;
        QLabel *ShColor = nullptr;
        QPushButton *BuColor = nullptr;
        QCheckBox *DbcIsDefault = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// The customer-group page of the master-data tree.
class TCustomerGroupServiceFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    TCustomerGroupServiceFrame(TWSDataForm &ws, TDataForm &data, QWidget *parent = nullptr);
    ~TCustomerGroupServiceFrame() override;

    void Load() override;
    void UserTiltHandler() override;
    CustomerGroups &groups() { return m_groups; }

    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    void BuRefreshClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The editor over the row put in insert or edit state; OK posts, anything else cancels.
    void runEditor();

    CustomerGroups m_groups;

public:
    struct {
        QPushButton *BuRefresh = nullptr;
        TKvDBGridXE *DbgCustomerGroup = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
    } ui;
};
