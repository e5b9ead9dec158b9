#pragma once

#include "documents/editor/customerpicklist.h"
#include "foundation/shared/mainparams.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DataSet;
class DialogService;
class DraftLineEntry;
class DraftLineGrid;
class DraftPickPanel;
class ProductPickFilters;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
class TWSDataForm;
struct TLoginedUserData;

// The keyboard entry of a document page's editor tab, the same on every page: the pick panel
// opened from the line grid's product name, from the new-line-with-pick button and from the
// partner's name (customer mode); the grid's column rules with the VAT and unit pickers and the
// product editor; the partner's marks (new partner, dunning letters, reliability colours) and the
// city of the partner's postal code. The page hands over its controls and hears of changes.
class DraftEntryControls : public QObject
{
public:
    struct Page
    {
        QWidget *host = nullptr; // the editor sheet the panel floats over
        TKvDBGridXE *grid = nullptr;
        DraftLineEntry &lines;
        TDataForm &data;
        TWSDataForm *webshop = nullptr;
        DialogService &dialogs;
        const TLoginedUserData &user;
        std::function<TConfig &()> config;
        std::function<const TKorvProvider &()> texts;
        // The partner's block: its name, postal code, city and address edits, and the header's
        // fields behind the name, the postal code and the city (SZALLITO... on goods receipts).
        QLineEdit *partnerName = nullptr, *partnerZip = nullptr, *partnerAddress = nullptr;
        QString nameField = QStringLiteral("VEVONEV"), zipField = QStringLiteral("VEVOIRSZ"),
                cityField = QStringLiteral("VEVOVAROS");
        // Where the customer panel opens, under the partner's name: at the name itself (the
        // goods receipt), or, while the partner's block (null: the name) is narrower than the
        // panel, at the right edge of the page.
        QWidget *partnerBlock = nullptr;
        bool panelAtPartnerName = false;
        // The page's own new-partner mark (null: one is made for the page to place).
        QLabel *newPartnerMark = nullptr;
        // The number columns without exponent, and whether the VAT name follows its rules.
        QStringList exponentFree;
        std::function<bool()> vatColumnRuled;
        // A line was taken or changed (the page's line rules and totals); the totals alone; the
        // header changed (the bound edits read again).
        std::function<void()> linesChanged;
        std::function<void()> totalsChanged;
        std::function<void()> headerChanged;
        std::function<void(const QString &title, const QString &text, QWidget *control,
                           TInformationType icon)>
            balloon;
        // The pick panel's product filters are named with this ending ("_NewDelivery"); the
        // chosen product's prices show in the discount colour when it has a discount.
        QString filterSuffix;
        bool discountColour = false;
        // The partner is a supplier (a goods receipt): the new-partner texts say so.
        bool supplierPartner = false;
    };
    // The main window's pickers and editors (unset: that part does nothing).
    struct Editors
    {
        std::function<bool(const DataSet &caller, const QString &fieldName)> selectTax;
        std::function<bool(const DataSet &caller, const QString &fieldName)> selectUnit;
        // The product editor (0: a new product from the line); saving enters it into the line.
        std::function<bool(int productId)> editProduct;
        // The customer editor over a customer; saving enters it into the header.
        std::function<bool(int customerId)> editCustomer;
    };

    DraftEntryControls(Page page, QObject *parent);
    ~DraftEntryControls() override;
    void setEditors(Editors editors);

    // The marks beside the partner's name, for the page to place: "Felvétel újként" (a partner
    // that is no customer yet) and the dunning-letters mark (PaCustomerImperative).
    QLabel *newPartnerMark() const { return m_newPartner; }
    QToolButton *dunningMark() const { return m_dunning; }
    // The line buttons that go with the entry, for the page to place: the new line with the
    // pick panel ("Új /...", BuNewSelectItem) and the line's save ("Ment", BuSaveTetel).
    QPushButton *newSelectButton() const { return m_newSelect; }
    QPushButton *saveButton() const { return m_save; }

    // The new line with the pick panel over the products (BuNewSelectItem).
    bool newLineWithPick();
    // The pick panel over the products, with a typed key or (none) prefilled from the current
    // line: its name, article number or barcode by the setting "ProductSearchBy".
    bool openProducts(const QString &key);
    // The marks and the partner name's colours for the header's partner.
    void showPartner(bool draftOpen);
    // Leaving the partner's postal code: with "FillCityByZip" on, the city of the postal code.
    bool fillCityByZip();
    // Fills the city when the user leaves the postal code after typing in it (not when the focus
    // merely passes through it, nor when the window goes), while `draftOpen` says yes; each call
    // runs through `guard` (the page's UI guard).
    void fillCityWhenZipTyped(QLineEdit *zip, std::function<bool()> draftOpen,
                              std::function<void(const std::function<void()> &)> guard);
    void translate();
    DraftPickPanel &panel() const { return *m_panel; }
    DraftLineGrid &grid() const { return *m_grid; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool partnerKey(int key, const QString &text);
    void openCustomers(const QString &startText);
    void panelClosed(bool customers, bool escaped, int taken);
    void vatPicker();
    void unitPicker();
    void editLineProduct();
    bool productEditAllowed(QWidget *at);
    void showDunning(int customerId, const QString &name);
    void guarded(const std::function<void()> &work);

    Page m_page;
    Editors m_editors;
    std::unique_ptr<CustomerPickList> m_customers;
    DraftPickPanel *m_panel = nullptr;
    QPointer<ProductPickFilters> m_filters;
    DraftLineGrid *m_grid = nullptr;
    QLabel *m_newPartner = nullptr;
    QToolButton *m_dunning = nullptr;
    QPushButton *m_newSelect = nullptr, *m_save = nullptr;
    bool m_goInput = true;
    QString m_firstKey;
};
