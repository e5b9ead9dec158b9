#pragma once

#include "documents/cashvouchers/cashvoucherkind.h"
#include "documents/cashvouchers/cashvoucherlist.h"

#include "data/lists/customergroupchoice.h"
#include "foundation/shared/mainparams.h"

#include <QWidget>

#include <functional>

class DataSet;
class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
struct TLoginedUserData;

// What a cash voucher list works with; the voucher windows, the print and the preview are the
// shell's. A button whose hook is unset stays disabled.
struct CashVoucherListServices
{
    TDataForm &data;
    DataSet &list; // the data module's list dataset of the kind
    DialogService &dialogs;
    const TKorvProvider &texts;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    std::function<void(int id, bool strict)> view = {};
    std::function<bool(int id)> edit = {}; // true when the voucher was saved
    std::function<void(int id)> print = {};
    std::function<void(int id)> preview = {};
    // The voucher saved as a PDF file the user chooses.
    std::function<void(int id)> savePdf = {};
    // The preview of the printed list under its filter line.
    std::function<void(const QString &filterCaption)> listPrint = {};
    // The "two vouchers on one sheet" box changed (the other pages' boxes follow).
    std::function<void(bool on)> onePageTwoChestChanged = {};
    // A balloon at a control without icon (title, text).
    std::function<void(const QString &title, const QString &text, QWidget *control)> balloon = {};
    // The customer-group filter the cash-in list shares with the lists beside it: its box
    // switches the filter on or off for every list, its button opens the shared group menu at
    // the point, and the list applies the shared group. Unset: the box filters on the chosen
    // group (the default group while none is chosen) and the button stays disabled.
    std::function<void(bool on)> groupFilterSwitched = {};
    std::function<void(const QPoint &globalPoint)> groupMenu = {};
    std::function<CustomerGroupChoice()> group = {};
};

// The list of stored cash vouchers of one kind (cash-in on the invoice page's query tree,
// cash-out on the goods-receipt page): date filter, order, quick search by the payer or
// recipient, and view, edit, delete, void, print, preview and list print of the current
// voucher. Delete and void are CashVoucherActions': the user's right and the voucher's state
// are checked when they run, whatever the buttons showed.
class TCashVoucherListPanel : public QWidget
{
    Q_OBJECT
public:
    TCashVoucherListPanel(CashVoucherListServices services, const CashVoucherKind &kind,
                          QWidget *parent = nullptr);
    ~TCashVoucherListPanel() override;

    void CreateChestList();
    void SetChestListNeedRefresh(bool mark);
    bool NeedRefresh() const { return m_needRefresh; }
    // The buttons by the current row.
    void RowChanged();
    void BuPenztarbizviewClick();
    void BuModifyChestClick();
    void BuDeleteChestClick();
    void BuStornoChestClick();
    void BuPrintpenztarbizClick();
    void EdSearch_ChestListChange();
    // In date order: the first voucher paid on the picked day (none on a day without one).
    void DtpSearch_ChestListChange();
    // Shows the shared customer-group filter: the box ticked by on (without switching it
    // again), the group's name while on. The list is marked by whoever changed the filter.
    void ShowGroupFilter(bool on, const CustomerGroupChoice &group);
    void ReleaseDataModule();
    // Shows the "two documents on one page" setting changed elsewhere, without telling it back.
    void SetOnePageTwoChest(bool on);

    struct
    {
        QCheckBox *ChBdatumhatar = nullptr;
        QDateEdit *DTPtol = nullptr;
        QDateEdit *DTPig = nullptr;
        QPushButton *BuRefreshChestList = nullptr;
        QCheckBox *ChbGroupFilter_ChestList = nullptr; // cash-in: the customer group's invoices
        QLabel *LaGroupFilter_ChestList = nullptr;
        QToolButton *ImGroupFilterPopUp_ChestList = nullptr;
        QComboBox *CobChestOrder = nullptr;
        QLineEdit *EdSearch_ChestList = nullptr;
        QDateEdit *DtpSearch_ChestList = nullptr;
        TKvDBGridXE *DbgChest = nullptr;
        QLabel *PaAmount = nullptr;
        QCheckBox *ChBonepagetwobiz = nullptr;
        QPushButton *BuPenztarbizview = nullptr;
        QPushButton *BuPenztarBizList = nullptr;
        QPushButton *BuPreviewChest = nullptr;
        QPushButton *BuPrintpenztarbiz = nullptr;
        QPushButton *BuModifyChest = nullptr;
        QPushButton *BuDeleteChest = nullptr;
        QPushButton *BuStornoChest = nullptr;
    } ui;

protected:
    // The two-on-one-sheet box shows the setting as other pages left it.
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void applyTexts();
    QString text(const QString &key) const;
    int currentId() const;
    bool currentStrict() const;
    void refused(const QString &key);
    bool confirmed(const QString &key);
    // The group the list filters on while its box is ticked.
    CustomerGroupChoice filterGroup() const;
    // The search box in the payer and number orders, the day picker in the date order.
    void showSearchByOrder();

    CashVoucherListServices m_services;
    const CashVoucherKind &m_kind;
    bool m_needRefresh = true;
    bool m_building = false;
};
