#pragma once

#include "foundation/ui/keyedtexts.h"
#include "shell/settings/programsettings.h"
#include "shell/settings/ui/settingspage.h"

#include <QColor>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The root page of the settings tree: the printer of all printing, the active interval of the
// document lists, the address of the newsletter subscription page, the colours the lists mark rows with, and the firm's technical user of the
// online-invoice interface (the password is write-only: only its digest is kept).
class TProgramSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TProgramSettingsFrame(const SettingsPageServices &services, QWidget *parent = nullptr);

    void Load() override;
    void WebshopGUIHandler(bool EnableWebshop);

    // The colour dialog; replaced by tests. Nothing when cancelled.
    std::function<std::optional<QColor>(const QColor &initial)> chooseColor;

    static QColor fromColorInteger(int color);
    static int toColorInteger(const QColor &color);

signals:
    // The link to the users page, where each user's own credentials are kept.
    void usersPageRequested();

private:
    struct ColorRow
    {
        QString key;
        QString captionKey;
        QString fallback;
        QLabel *swatch = nullptr;
        QLabel *caption = nullptr;
        QPushButton *button = nullptr;
    };

    void buildUi();
    void ProviderNeedSet();
    void CoBprinterlistChange();
    void SpeActiveIntervalChange();
    void showIntervalStart();
    QString storedNewsletterPage() const;
    void EdNewsletterPageExit();
    void colorClick(ColorRow &row);
    void loadCredentials();
    void lockCredentials(bool locked);
    void BuTestQuilmoDataClick();
    void ImUnlockQuilmoClick();
    int storedColor(const QString &key) const;
    void storeColor(const QString &key, int color);

    QList<ColorRow> m_colors;
    // The technical user as offered by the last load: only what differs from it is stored.
    ProgramSettings::ReportingCredentials m_offeredCredentials;
    bool SettingsLoaded = false;

    struct
    {
        QTabWidget *PcProgramSettings = nullptr;
        QComboBox *CoBprinterlist = nullptr;
        QSpinBox *SpeActiveInterval = nullptr;
        QLabel *LaMonth = nullptr;
        QLabel *PaActiveIntervalStart = nullptr;
        QLineEdit *EdNewsletterPage = nullptr;
        QLineEdit *Dbe_QUILMO_LOGIN = nullptr;
        QLineEdit *Dbe_QUILMO_PASSWORD = nullptr;
        QLineEdit *Dbe_QUILMO_SIGNATUREKEY = nullptr;
        QLineEdit *Dbe_QUILMO_EXCHANGEKEY = nullptr;
        QPushButton *ImUnlockQuilmo = nullptr;
        QPushButton *BuTestQuilmoData = nullptr;
        QPushButton *PaUserManagement_QUILMO_Information = nullptr;
    } ui;
    KeyedTexts m_texts;
};
