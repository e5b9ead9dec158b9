#pragma once

#include "foundation/ui/keyedtexts.h"
#include "shell/users/userloglist.h"

#include <QWidget>

#include <functional>

class Connection;
class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class TConfig;
class TKorvProvider;

// The supervisor's view of the network: a summary of the users and locks, the users with their
// log-out, the table locks with their removal, the user log with its filters, and the shared
// e-invoice storage folder. It refreshes itself every 30 seconds while shown. The database
// password is never shown.
class TNetworkAdminPanel : public QWidget
{
    Q_OBJECT
public:
    TNetworkAdminPanel(Connection &db, DialogService &dialogs, TConfig &config,
                       const TKorvProvider &texts, QWidget *parent = nullptr);

    void Refresh();
    // Sets the captions again in the language in use, and the lists with them.
    void applyTexts();
    // The events of the log in the language in use, whatever language wrote them.
    UserLogTexts eventTexts;

    // The connection file of this connection written into a chosen folder; the settings of an
    // old program generation's settings file taken into the database.
    void BuNewConnectionFileClick();
    void BuReadOldSettingsClick();
    // The folder of a new connection file (title); empty: cancelled. Null: the folder dialog.
    std::function<QString(const QString &title)> chooseFolder;
    // The old settings file; empty: cancelled. Null: the file dialog.
    std::function<QString()> chooseOldSettingsFile;
    // Takes the old settings file's settings into the database; false when it cannot be read.
    std::function<bool(const QString &iniFile)> readOldSettings;
    int secondsToRefresh() const { return m_refreshCounter; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString text(const QString &key, const QString &fallback) const;
    // A form row's label of the key's text (with a colon after it).
    QLabel *rowLabel(QWidget *page, const QString &key, const QString &fallback, bool colon = true);
    // The column titles of the keys (each with its default).
    void titles(QTableWidget *grid, const QList<std::pair<QString, QString>> &keyed);
    // "Refresh", with the seconds left to the next refresh while they count down.
    void showRefreshCaption();
    QWidget *buildSummary();
    QWidget *buildUsers();
    QWidget *buildLocks();
    QWidget *buildEventLog();
    QWidget *buildSettings();
    void addConnectionFileRows(QWidget *page, class QFormLayout *form);
    void refreshEventLog();
    void tick();
    void BuLogOutClick();
    void BuUnlockClick();
    void BuSaveEInvoiceStorageClick();

    Connection &m_db;
    DialogService &m_dialogs;
    TConfig &m_config;
    const TKorvProvider &m_texts;
    // The captions by their keys, set again at a change of language.
    KeyedTexts m_keyed;
    int m_refreshCounter = 30;
    bool m_firstRun = true;
    QTimer *m_timer = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_refresh = nullptr;
    QLabel *m_registered = nullptr;
    QLabel *m_online = nullptr;
    QTableWidget *m_users = nullptr;
    QTableWidget *m_locks = nullptr;
    QTableWidget *m_log = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_userFilterOn = nullptr;
    QComboBox *m_userFilter = nullptr;
    QCheckBox *m_eventFilterOn = nullptr;
    QComboBox *m_eventFilter = nullptr;
    QLineEdit *m_storage = nullptr;
};
