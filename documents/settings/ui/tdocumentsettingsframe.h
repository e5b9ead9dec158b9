#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbasesettingsframe.h"

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class DialogService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TConfig;
class TDataForm;
class TDocumentBookEditForm;
class TKvDBGridXE;
struct DocumentBookKind;
struct TLoginedUserData;

// What a document settings page works with; the main window fills it.
struct DocumentSettingsServices
{
    TDataForm &data;
    DialogService &dialogs;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    // The users other than supervisors logged in anywhere, "user (computer)" each.
    std::function<QStringList()> otherLoggedInUsers = {};
    // A balloon at a control: icon 0 information, 1 warning, 2 error.
    std::function<void(const QString &title, const QString &text, QWidget *control, int icon)>
        showBalloon = {};
    // The goods-receipt price option changed: the editor shows or hides its price columns.
    std::function<void()> incomingPriceChanged = {};
    // The template picker of the delivery-note and quotation pages (the invoice's template
    // window): true on OK, the choice being the data module's current template. Unset: nothing
    // is chosen.
    std::function<bool(QWidget *parent)> selectTemplate = {};
};

// The four document settings pages of the settings tree: delivery notes, quotations, goods
// receipts (each a books tab and an options tab) and cash vouchers (a cash-in and a cash-out
// books tab). A books tab lists the kind's books, creates and changes them in the book dialog
// and deletes them; every book function is for supervisors only. Options are written as soon as
// their control changes.
class TDocumentSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    enum class Page { Delivery, Quotation, IncomingCert, ChestCert };

    TDocumentSettingsFrame(Page page, DocumentSettingsServices services,
                           QWidget *parent = nullptr);
    ~TDocumentSettingsFrame() override;

    void Load() override;
    void UserTiltHandler() override;
    void ReleaseDataModule();
    // The page's right (31, 32, 33, 62).
    int Right() const;

    // The book functions of a books tab (0 the first, 1 the cash page's cash-out books).
    void BuNewBookClick(int tab);
    void BuModifyBookClick(int tab);
    void BuDeleteBookClick(int tab);
    void ChbActiveFilterClick(int tab);

    // The default template put on every new delivery note or quotation (0: none).
    void ChbDefaultTemplateClick();
    void BuSelectTemplateClick();
    // Shows the template window; true when one was chosen (the current row of the data
    // module's SzolgsablonT). Tests replace it.
    std::function<bool()> selectTemplate;
    QCheckBox *ChbDefaultTemplate = nullptr;
    QLabel *LaDefaultTemplate = nullptr;
    QPushButton *BuSelectTemplate = nullptr;

    // Runs the book dialog modally; tests replace it.
    std::function<void(TDocumentBookEditForm &dialog)> execBookDialog;

    struct BooksTab
    {
        TMainCertificateType type = ctDelivery;
        QWidget *sheet = nullptr;
        TKvDBGridXE *grid = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
        QCheckBox *ChbActiveFilter = nullptr;
    };
    QList<BooksTab> books;
    QTabWidget *PcPages = nullptr;
    // Option controls by setting name.
    QList<std::pair<QString, QWidget *>> options;
    QWidget *option(const QString &setting) const;

private:
    struct OptionSpec;
    void buildBooksTab(TMainCertificateType type, const QString &captionKey);
    void buildOptionsTab();
    QList<OptionSpec> optionSpecs() const;
    void balloonAt(QWidget *control, const QString &titleKey, const QString &textKey,
                   const QStringList &lines = {});
    QString text(const QString &key) const;
    KeyedTexts m_texts;
    QString draftTable() const;
    bool draftOpenNow() const;
    QString openDraftKey() const;
    DataSet &bookList(int tab) const;
    void runBookDialog(int tab, bool newBook);
    void bebizArClicked(QCheckBox *box);
    void buildTemplateRow(QWidget *sheet);
    int storedTemplate() const;
    void storeTemplate(int templateId);
    void loadTemplate();
    void enableProFormaTexts();

    Page m_page;
    DocumentSettingsServices m_services;
    bool m_resetting = false;
};
