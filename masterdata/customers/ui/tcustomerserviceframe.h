#pragma once

#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseframe.h"
#include "masterdata/customers/customerlist.h"
#include "masterdata/customers/ui/customerpageservices.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TCustomerEditForm;
class TKvDBGridXE;
struct TKvGridDrawCell;

// The customer page of the main window: the customer list with search, order, the inactive and
// group filters, new, change and delete, row marks and bulk group changes.
class TCustomerServiceFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TCustomerServiceFrame(CustomerPageServices services,
                                   QWidget *parent = nullptr);
    ~TCustomerServiceFrame() override;

    TCustomerEditForm &editForm() const { return *m_editForm; }
    CustomerList &list() { return m_list; }

    // The access-denied cover follows the logged-in user's right.
    void UserTiltHandler();
    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();

    void BuMailClick();
    // The customers of the list into a CSV file, and the customers of a CSV file into the list.
    void BuExportClick();
    void BuImportClick();
    // The files the user picks; empty: cancelled. File dialogs by default.
    std::function<QString()> chooseExportFile;
    std::function<QString()> chooseImportFile;
    // Shows the webshop's WEBID column exactly when the webshop is on
    // (tcustomerserviceframeextras.cpp).
    void WebshopGUIHandler(bool enableWebshop);
    // A new document of the kind for the current customer, through the page's service.
    void NewDocumentForCustomer(TDestType kind);
    // The customer grid's cell as this page paints it over the grid's own drawing.
    static void paintCell(const TKvGridDrawCell &cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The controls' places in the page's width, the texts' widths counted.
    void placeControls();

private:
    void buildUi();
    int runEditor();
    void applyFilter();
    void showGroupFilter();
    void search();
    void fillBulkMenu();
    void fillGroupMenu();
    // The new document button and menu, the template items of the envelope menu, the grid's
    // context menu and the WEBID column (tcustomerserviceframeextras.cpp).
    void buildExtras();

    CustomerPageServices m_services;
    CustomerList m_list;
    TCustomerEditForm *m_editForm = nullptr;
    int m_filterGroupId = 0;
    bool m_shownBefore = false;
    KeyedTexts m_texts;

    struct {
        QCheckBox *ChbShowInactive = nullptr;
        QPushButton *BuRefresh = nullptr;
        QCheckBox *ChbGroupFilter = nullptr;
        QToolButton *ImgSelectGroup = nullptr;
        QLabel *ShGroupColor = nullptr;
        TKvDBGridXE *DbgCustomerList = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
        QComboBox *CobOrder_CustomerList = nullptr;
        QLineEdit *EdSearch_CustomerList = nullptr;
        QPushButton *BuClearSearch = nullptr;
        QToolButton *BuGroupBulk = nullptr;
        QToolButton *BuMark = nullptr;
        QToolButton *BuEnvelope = nullptr;
        QToolButton *BuNewDocument = nullptr;
        QPushButton *BuMail = nullptr;
        QPushButton *BuExport = nullptr;
        QPushButton *BuImport = nullptr;
        QLabel *LaNotSplit = nullptr;
        QLabel *PaAccessDenied = nullptr;
    } ui;
};
