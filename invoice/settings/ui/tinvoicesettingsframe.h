#pragma once

#include "invoice/settings/invoicesettings.h"

#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbasesettingsframe.h"

#include <QList>

#include <functional>

class DialogService;
class DocumentRounding;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TConfig;
class TDataForm;
class TKvDBGridXE;
class TNewInvoiceBookForm;
struct TLoginedUserData;

// What the invoice settings page works with; the main window fills it.
struct InvoiceSettingsServices
{
    TDataForm &data;
    DialogService &dialogs;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    // The invoice rounding, whose total format the AAM report uses; unset: two decimals.
    DocumentRounding *rounding = nullptr;
    // The users other than supervisors logged in anywhere, "user (computer)" each.
    std::function<QStringList()> otherLoggedInUsers;
    // A balloon at a control: icon 0 information, 1 warning, 2 error.
    std::function<void(const QString &title, const QString &text, QWidget *control, int icon)>
        showBalloon;
    // A setting the invoice page shows or hides controls by has changed.
    std::function<void()> invoiceDisplaysChanged;
    // "Two documents on one page" changed here: the same boxes of the other pages follow.
    std::function<void(bool on)> onePageTwoChestChanged;
    // Opens a folder in the system's file browser.
    std::function<void(const QString &folder)> openFolder;
};

// The invoice page of the settings tree: the invoice books with their new, modify and delete
// functions, and the program-wide invoice options. Every option is stored as soon as its control
// is clicked or left.
class TInvoiceSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    static constexpr int Right = 30;

    explicit TInvoiceSettingsFrame(InvoiceSettingsServices services, QWidget *parent = nullptr);
    ~TInvoiceSettingsFrame() override;

    void Load() override;
    void UserTiltHandler() override;
    // Lets go of the data module's book list before the data module goes.
    void ReleaseDataModule();

    // The mirrored "two documents on one page" box, set from another page without echo.
    void SetOnePageTwoChest(bool on);

    // Runs the book dialog modally; tests replace it.
    std::function<void(TNewInvoiceBookForm &dialog)> execBookDialog;

    void BuNewInvoiceBookClick();
    void BuModifyInvoiceBookClick();
    void BuDeleteInvoiceBookClick();
    void BuCheckAAMThresholdNowClick();
    void BuDepositRemainderClearClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct BoolOption
    {
        QCheckBox *box;
        QString captionKey;
        QString fallback;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(const bool &);
        bool guarded = false;                 // clearing asks first
        std::function<void(bool)> after = {}; // runs after storing a user's change
    };

    // The page and its tabs, each in the file of its concern: the books
    // (tinvoicesettingsbooks.cpp), remote print and e-invoice (tinvoicesettingseinvoice.cpp),
    // the more-settings tabs (tinvoicesettingsoptions.cpp) and the AAM limit's group on the
    // first of them (tinvoicesettingsaam.cpp).
    void buildUi();
    static QWidget *tabPage(const QString &name);
    QWidget *buildBooksTab();
    QWidget *buildRemotePrintTab();
    QWidget *buildEInvoiceTab();
    QWidget *buildMoreTab1();
    QWidget *buildMoreTab2();
    QWidget *buildMoreTab3();
    void buildAamGroup(QWidget *tab);
    QCheckBox *option(QWidget *parent, const QString &name, const QString &captionKey,
                      const QString &fallback, bool (TConfig::*get)() const,
                      void (TConfig::*set)(const bool &), std::function<void(bool)> after = {},
                      bool guarded = false);
    QLineEdit *textField(QWidget *parent, const QString &name, int maxLength = 255);
    void ProviderNeedSet();
    QString text(const QString &key, const QString &fallback = {}) const;
    TConfig &config() const { return m_services.config(); }

    void optionClicked(const BoolOption &option);
    void showEInvoice(bool on);
    void ChbEInvoiceEnabledClick();
    void ChbCheckAAMThresholdClick();
    void enableAamFields(bool on);
    void SpeCheckAAMThresholdValueChange();
    void refreshCashLimit();
    void balloonAt(QWidget *control, const QString &title, const QString &text, int icon);
    void refusalAt(QWidget *control, const InvoiceBookRefusal &refusal);
    void runBookDialog(bool newBook);
    void displaysChanged();

    InvoiceSettingsServices m_services;
    QList<BoolOption> m_options;

    struct
    {
        QTabWidget *PcInvoiceSettings = nullptr;
        QWidget *TsInvoiceSettings1 = nullptr;
        QWidget *TsRemotePrintSettings = nullptr;
        QWidget *TsEInvoiceSettings = nullptr;
        QWidget *TsInvoiceSettings2 = nullptr;
        QWidget *TsInvoiceSettings3 = nullptr;
        QWidget *TsInvoiceSettings4 = nullptr;
        // Tab 1.
        TKvDBGridXE *DbgInvoiceBook = nullptr;
        QPushButton *BuNewInvoiceBook = nullptr;
        QPushButton *BuModifyInvoiceBook = nullptr;
        QPushButton *BuDeleteInvoiceBook = nullptr;
        QCheckBox *ChbActiveFilter = nullptr;
        QCheckBox *ChbInvoiceSuffixToCertSuffix = nullptr;
        QList<QLabel *> information; // the wide notes of tabs 1, remote print and e-invoice
        // Remote print.
        QCheckBox *ChbPrintSecondCopyOnRemotePrint = nullptr;
        // E-invoice.
        QGroupBox *GbEInvoice = nullptr;
        QFrame *ShEInvoice = nullptr;
        QCheckBox *ChbEInvoiceEnabled = nullptr;
        QLabel *ImEInvoice = nullptr;
        QLabel *LaEInvoiceDir = nullptr;
        QLineEdit *EdEInvoiceDir = nullptr;
        QPushButton *BuOpenEInvoiceDir = nullptr;
        QGroupBox *GbServiceAccount = nullptr;
        QLineEdit *EdUploadAccountId = nullptr;
        QLineEdit *EdUploadAccountCode = nullptr;
        // More 1.
        QLabel *LaFigyelmeztetoszoveg = nullptr;
        QLineEdit *Efigyelmeztetoszoveg = nullptr;
        QLabel *LaKiseroszoveg = nullptr;
        QLineEdit *Ekiseroszoveg = nullptr;
        QCheckBox *ChbEnableLawOnInvoice = nullptr;
        QCheckBox *ChbBindingKozadoszam = nullptr;
        QCheckBox *ChbEnableVatInHufOnInvoice = nullptr;
        QGroupBox *GbDepositRemainder = nullptr;
        QPushButton *BuDepositRemainderClear = nullptr;
        QGroupBox *GbCheckAAMThreshold = nullptr;
        QCheckBox *ChbCheckAAMThreshold = nullptr;
        QLabel *LaCheckAAMThreshold_BeginDate = nullptr;
        QDateEdit *DtpCheckAAMThreshold_BeginDate = nullptr;
        QLabel *LaCheckAAMThreshold_Value = nullptr;
        QSpinBox *SpeCheckAAMThreshold_Value = nullptr;
        QLabel *LaCheckAAMThreshold_Words = nullptr;
        QPushButton *BuCheckAAMThresholdNow = nullptr;
        QPushButton *BuDefaultTemplate = nullptr;
        // More 2.
        QCheckBox *ChBonepagetwobiz = nullptr;
        QRadioButton *RbInvoiceDate = nullptr;
        QRadioButton *RbFulfilmentDate = nullptr;
        QLabel *LaPayDueDeadlineRelativeFrom = nullptr;
        // More 3.
        QGroupBox *GbConverseVatPay = nullptr;
        QLineEdit *EdConverseVatPayText = nullptr;
        QGroupBox *GbPriceLimitInCash = nullptr;
        QCheckBox *ChbPriceLimitInCash = nullptr;
        QSpinBox *SePriceLimitInCash = nullptr;
        QLabel *LaPriceLimitInCash = nullptr;
        QGroupBox *GbForexInvoiceLegalText = nullptr;
        QPushButton *BuGotoVatRates = nullptr;
        QLineEdit *EdExportInvoiceLegalText = nullptr;
        QCheckBox *ChbExportInvoiceLegalTextEnabled = nullptr;
        QLineEdit *EdExportInvoiceLegalTextAddition = nullptr;
        QCheckBox *ChbExportInvoiceLegalTextAdditionEnabled = nullptr;
        QSpinBox *SeTaxnumberBindingLimit = nullptr;
    } ui;
    KeyedTexts m_texts;
};
