#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <QDateTime>

#include <functional>

class AutoProductExporter;
class DialogService;
class QTimer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TConfig;
class TWSDataForm;

// What the product settings page works with.
struct ProductSettingsServices
{
    TWSDataForm &ws;
    DialogService &dialogs;
    std::function<TConfig &()> config;
    // The logged-in user may change the product settings.
    std::function<bool()> accessAllowed = [] { return true; };
    // The main window has been activated once: the export waits for it.
    std::function<bool()> mainFormActive = [] { return true; };
    // A balloon at a control (icon 0 information, 1 warning).
    std::function<void(const QString &title, const QString &text, QWidget *control, int icon)>
        showBalloon;
    // Prints the price list of every listed product; unset: the button is disabled.
    std::function<void()> printPriceList;
    // An extra CA file for the FTP server's certificate; empty: the configured one.
    QString caFile;
    // The program's automatic export, which the page switches and runs; null: the page makes
    // one of its own.
    AutoProductExporter *exporter = nullptr;
};

// The product settings page of the settings tree: the layout of the printed price list and the
// settings of the automatic product export, which the program runs (AutoProductExporter).
class TProductSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TProductSettingsFrame(ProductSettingsServices services, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;
    // The export and upload now; tells an FTP failure.
    void AutoProductExport();
    // The timer's work at the given time: the export when it is due.
    void ApeTimerTick(const QDateTime &now);
    QTimer &ApeTimer();

    struct
    {
        QTabWidget *Tabs = nullptr;
        QLineEdit *EdValidityText = nullptr;
        QPushButton *BuValidityDate = nullptr;
        QPushButton *BuPrintPriceList = nullptr;
        QCheckBox *ChbNameColumn = nullptr;
        QCheckBox *ChbPriceColumn = nullptr;
        QCheckBox *ChbBruttoPriceColumn = nullptr;
        QCheckBox *ChbCurrencyColumn = nullptr;
        QCheckBox *ChQUColumn = nullptr;
        QCheckBox *ChbArticleNrColumn = nullptr;
        QComboBox *CbPricelistOrder = nullptr;
        QCheckBox *ChbPriceListHeader = nullptr;
        QLineEdit *EdImagePath = nullptr;
        QPushButton *BuLoadImage = nullptr;
        QCheckBox *ChbApeEnabled = nullptr;
        QSpinBox *SeApeInterval = nullptr;
        QLabel *LaApeLastDate = nullptr;
        QLineEdit *EdFTPServer = nullptr;
        QLineEdit *EdFTPUsername = nullptr;
        QLineEdit *EdFTPPassword = nullptr;
        QLineEdit *EdFTPRemoteDir = nullptr;
        QLineEdit *EdFTPDestFilename = nullptr;
        QCheckBox *CbFTPPassive = nullptr;
        QCheckBox *CbFTPAllowUnencrypted = nullptr;
        QPushButton *BuApeNow = nullptr;
    } ui;

    // The picture file the user picks for the header; empty: cancelled. A file dialog by default.
    std::function<QString()> chooseHeaderImage;

private:
    void buildUi();
    void columnClicked(QCheckBox *box);
    void showLastExport();
    void passwordDestinationChanged();
    TConfig &config() const { return m_services.config(); }
    QString text(const QString &key) const;

    ProductSettingsServices m_services;
    AutoProductExporter *m_exporter = nullptr;
    // Whether the FTP password was typed in this window since it was loaded.
    bool m_passwordTyped = false;
};
