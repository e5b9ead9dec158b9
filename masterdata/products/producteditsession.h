#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"
#include "masterdata/products/productsavechecks.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <memory>

class DataSet;
class TDataForm;
class TWSDataForm;

// What the product editor needs of the main window and the pages around it.
class ProductEditorHost
{
public:
    virtual ~ProductEditorHost() = default;
    virtual TPageType actualPage() const = 0;
    // The logged-in user holds the webshop right.
    virtual bool webshopEnabled() const = 0;
    // Takes the table lock on "PRODUCT,PRODUCTDESCRIPTION" for this workstation; false when it
    // gave up (the lock handler told the user).
    virtual bool lockProductTables() = 0;
    virtual void unlockProductTables() = 0;
    // The inventory page's current line while it is being edited or inserted; null otherwise.
    virtual DataSet *editedInventoryLine() { return nullptr; }
    // The stock module's flag that the user added a new inventory line is cleared.
    virtual void inventoryLineTaken() {}
    // False, after telling the user, while the products may not change from outside the
    // editor (a webshop stock-taking is open with the webshop functions on).
    virtual bool productsChangeable() { return true; }
};

// The questions and messages of the editor's close, answered by the window (or a test).
class ProductCloseDialogs
{
public:
    virtual ~ProductCloseDialogs() = default;
    virtual void tell(const ProductCheckResult &result) = 0;
    // The unit price is below the last purchase price: save anyway?
    virtual bool askPriceTooSmall() = 0;
    // The product was made inactive: delete its invoice-import assignments too?
    virtual bool askDeleteImportAssignments() = 0;
};

// One opening of the product editor over the webshop data module's product datasets: a new,
// copied or existing product, its description row per webshop language, the category links
// removed while it is open (written only when the product is saved), and the close with its
// checks, the save and the undo. The window forwards its events here; tests drive it alone.
class ProductEditSession : public ProductSaveLookups
{
public:
    ProductEditSession(TDataForm &data, TWSDataForm &ws, ProductEditorHost &host);
    ~ProductEditSession() override;

    // Editor state; the callers set these before the editor opens.
    bool IsNewCikk = false;
    bool NeedCikkBeir = false;
    bool NewCikkFromImport = false;
    int ProductByProductID = -1;

    // A new product: a row in ProductT (the data module's defaults, or those of the current
    // draft line when NeedCikkBeir is set), one description row per webshop language written at
    // once, the default language's row current. copyFrom: a product whose data it copies, or -1.
    void beginNew(int copyFrom = -1);
    // An existing product; false when there is none with that id.
    bool beginExisting(int productId);
    // Copies ProductByProductID's data into the product (run at the editor's activation).
    void copyPendingProduct();
    bool activeOnStart() const { return m_activeOnStart; }

    // The description rows.
    QString currentLocale() const;
    QStringList locales() const;
    // Moves to the row of the locale and puts it into edit. With checkUnique the current row's
    // name is first tested against the other products of its language: false (and no move)
    // when another product has it.
    bool switchLanguage(const QString &locale, bool checkUnique);
    bool nameUsedInLocale(const QString &locale, const QString &name, int productId);

    // Category links: a removal waits for the save; Cancel brings the link back.
    void removeCurrentCategoryLink();
    // Adds a link at once (or takes back a pending removal of it).
    void addCategoryLink(int categoryId);
    const QSet<int> &pendingCategoryRemovals() const { return *m_removedCategories; }

    enum class CloseResult { Aborted, Saved };
    struct CloseOptions
    {
        QString name;          // the name edit's text
        bool webshopBox = false;
        bool specialOn = false;
        QDate specialExpiry;   // written at 00:00 UTC when specialOn
        bool warnPriceTooSmall = true;
    };
    // OK: the checks in order, the lock, the save (OK is the user's word to save: nothing more
    // is asked), the hand-off to the document or inventory line, the inactivation question, the unlock.
    CloseResult closeWithOk(const CloseOptions &options, ProductCloseDialogs &dialogs);
    // Cancel: every pending change undone, a product new in this opening deleted.
    void closeWithCancel(ProductCloseDialogs &dialogs);

    // The input of the checks as the datasets hold it.
    ProductSaveInput saveInput(const CloseOptions &options) const;

    // ProductSaveLookups.
    ProductVatKey vatKey(int taxId) override;
    bool currencyInWebshop(int currencyId) override;
    bool taxInWebshop(int taxId) override;
    std::optional<int> atkKeyId() override;
    void rememberUnit(const QString &unit) override;
    bool nameUsedByOther(const QString &name, int productId) override;
    bool articleNrUsedByOther(const QString &articleNr, int productId) override;
    bool barcodeUsedByOther(const QString &barcode, int productId) override;

    TDataForm &data() { return m_data; }
    TWSDataForm &ws() { return m_ws; }

private:
    void save(const CloseOptions &options);
    void discard();
    void deleteNewProduct(int productId);
    void takeInventoryLine();
    void afterClose(int productId, ProductCloseDialogs &dialogs);
    void setCategoryFilter(bool on);

    TDataForm &m_data;
    TWSDataForm &m_ws;
    ProductEditorHost &m_host;
    bool m_activeOnStart = false;
    bool m_locked = false;
    // Shared with the link dataset's filter, which may outlive the session.
    std::shared_ptr<QSet<int>> m_removedCategories = std::make_shared<QSet<int>>();
};
