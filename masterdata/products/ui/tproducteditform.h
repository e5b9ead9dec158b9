#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/ui/tbaseform.h"
#include "masterdata/products/productimages.h"
#include "masterdata/products/productprices.h"
#include "masterdata/products/producteditsession.h"

#include <functional>
#include <memory>

class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SafeHtmlBrowser;
class TKvDBGridXE;

// The settings the product editor reads at each opening.
struct ProductEditorSettings
{
    bool grossEntry = false;        // prices are typed gross
    double sensitivity = 0;         // the base rounding method's snap limit
    NumberFormat format;
    QString programFolder;          // its "Pictures" folder holds the images
    bool envFeeEnabled = true;      // the environmental fee tab
    bool drsEnabled = false;        // the deposit-return sub type
    bool warnPriceTooSmall = true;  // ask when the unit price is below the purchase price
    bool barcodeScanner = false;    // Enter in the barcode edit does not close the window
};

// The product editor: a modal window over one opening of ProductEditSession. Its controls show
// and write the current ProductT row and description row; the prices go through
// ProductPriceModel; OK and Cancel go to the session's close. Each page and the close have a
// tproducteditform*.cpp file of their own.
class TProductEditForm : public TBaseForm, private ProductCloseDialogs
{
    Q_OBJECT
public:
    TProductEditForm(ProductEditSession &session, DialogService &dialogs,
                     std::function<ProductEditorSettings()> settings, QWidget *parent = nullptr);
    ~TProductEditForm() override;

    ProductEditSession &session() { return m_session; }

    // Opens the editor on a new product (copying copyFrom's data when not -1), or on an
    // existing one; the modal result.
    int execNew(int copyFrom = -1);
    int execExisting(int productId);
    // The same without waiting, for tests: the window is shown and prepared.
    void openNew(int copyFrom = -1);
    bool openExisting(int productId);

    // The deposit-return kind (1 one-way, 2 multi-way, 3 voluntary): kind 1 takes the VAT key
    // named "ATK", the others the default key.
    void chooseDrsKind(int kind);
    // Loads a picture file as the small or big image (the file dialog's choice).
    void loadImage(ProductImages::Kind kind, const QString &path);
    void deleteImage(ProductImages::Kind kind);
    // Chooses the picture file; a file dialog unless a test sets it.
    std::function<QString(ProductImages::Kind)> chooseImageFile;
    // The business's codes for the "EAN-13" button (up to count free ones); unset: in-store
    // codes.
    std::function<QStringList(int count)> freshBarcodes;

    const ProductPriceModel &prices() const { return *m_prices; }

    void done(int result) override;

    struct
    {
        QTabWidget *PcProduct = nullptr;
        QComboBox *CbLanguage = nullptr;
        QLineEdit *EdName = nullptr;
        QComboBox *CbType = nullptr;
        QComboBox *CbSubType = nullptr;
        QCheckBox *ChbActive = nullptr;
        QComboBox *CbVat = nullptr;
        QLineEdit *EdClassNumber = nullptr;
        QLabel *LaClassNumber = nullptr;
        QPushButton *BuClassType = nullptr;
        QPushButton *BuDrsKind = nullptr;
        QComboBox *CbLinked = nullptr;
        QPushButton *BuUnlink = nullptr;
        QComboBox *CbManufacturer = nullptr;
        QCheckBox *ChbFirstPage = nullptr;
        QCheckBox *ChbWsActive = nullptr;
        QCheckBox *ChbDeadline = nullptr;
        QComboBox *CbDeadline = nullptr;
        QLineEdit *EdArticleNr = nullptr;
        QLineEdit *EdProductionNr = nullptr;
        QComboBox *CbUnit = nullptr;
        QLineEdit *EdNetPrice = nullptr;
        QLineEdit *EdGrossPrice = nullptr;
        QLineEdit *EdNetPurchase = nullptr;
        QLineEdit *EdGrossPurchase = nullptr;
        QCheckBox *ChbSpecial = nullptr;
        QLineEdit *EdNetSpecial = nullptr;
        QLineEdit *EdGrossSpecial = nullptr;
        QLineEdit *EdDiscount = nullptr;
        QDateEdit *DeSpecialExpire = nullptr;
        QComboBox *CbCurrency = nullptr;
        QLineEdit *EdBarcode = nullptr;
        QCheckBox *ChbGenerated = nullptr;
        QPushButton *BuEan13 = nullptr;
        QLabel *LaStock = nullptr;
        QLineEdit *EdMinStock = nullptr;
        QLineEdit *EdUnitWeight = nullptr;
        QCheckBox *ChbReverseCharge = nullptr;
        QCheckBox *ChbMediated = nullptr;
        QLineEdit *EdNote = nullptr;
        TKvDBGridXE *GrCategories = nullptr;
        QPushButton *BuCategories = nullptr;
        QCheckBox *ChbWebshop = nullptr;
        QLineEdit *EdModel = nullptr;
        QLineEdit *EdWeight = nullptr;
        QPlainTextEdit *MeDescription = nullptr;
        SafeHtmlBrowser *HtmlPreview = nullptr;
        QLabel *LaSmallImage = nullptr;
        QLabel *LaSmallName = nullptr;
        QPushButton *BuSmallLoad = nullptr;
        QPushButton *BuSmallView = nullptr;
        QPushButton *BuSmallDelete = nullptr;
        QLabel *LaBigImage = nullptr;
        QLabel *LaBigName = nullptr;
        QPushButton *BuBigLoad = nullptr;
        QPushButton *BuBigView = nullptr;
        QPushButton *BuBigDelete = nullptr;
        TKvDBGridXE *GrEnvFee = nullptr;
        QPushButton *BuEnvFeeNew = nullptr;
        QPushButton *BuEnvFeeModify = nullptr;
        QPushButton *BuEnvFeeDelete = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildBaseTab();
    void connectPriceEdits();
    QWidget *buildDescriptionTab();
    QWidget *buildImageTab();
    QWidget *buildEnvFeeTab();
    void prepare();
    void loadControls();
    void showPrices();
    // Every price, discount and weight typed is a number; else the first that is none (or could
    // be two) is refused in words, and false.
    bool pricesReadable();
    void writePrices();
    void setField(const QString &name, const QVariant &value);
    void setDescription(const QString &name, const QVariant &value);
    void typeChanged();
    void subTypeChanged();
    void vatChanged();
    void languageChanged();
    void showImages();
    void showImage(ProductImages::Kind kind);
    QString askImageFile(ProductImages::Kind kind);
    void viewImage(ProductImages::Kind kind);
    void openCategories();
    void editEnvFee(bool append);
    void generateBarcode();
    void setClassType(int type);
    void setDrsKind(int kind);
    void showDrsKind();
    void fillLookups();
    QWidget *fieldOf(ProductField field) const;

    // ProductCloseDialogs.
    void tell(const ProductCheckResult &result) override;
    bool askPriceTooSmall() override;
    bool askDeleteImportAssignments() override;

    ProductEditSession &m_session;
    DialogService &m_dialogs;
    std::function<ProductEditorSettings()> m_settingsSource;
    ProductEditorSettings m_settings;
    std::unique_ptr<ProductPriceModel> m_prices;
    bool m_loading = false;
    int m_languageIndex = 0;
};
