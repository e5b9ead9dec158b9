#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <QList>

#include <functional>
#include <utility>

class DialogService;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TConfig;

// What the cash-register settings page needs of the main window.
struct CashRegisterSettingsServices
{
    std::function<TConfig &()> config;
    QString programFolder; // holds "konfig.txt"
    DialogService *dialogs = nullptr;
    // The open-PLU listener: whether it runs, and stopping it.
    std::function<bool()> listening;
    std::function<void()> stopListening;
    // The register monitor: shown or not, and its state (0 offline, 3 idle).
    std::function<void(bool visible, int status)> monitor;
    // The register settings changed: the receipts page's buttons and captions follow.
    std::function<void()> registerSettingsChanged;
    // The message that the register type's library is not installed (1 the file-exchange
    // register, 2 the open-PLU register); empty when it is.
    std::function<QString(int registerType)> missingLibrary;
    // The guide's links: a tab sheet of the main window, with an item of its tree (-1: none).
    std::function<void(const QString &sheet, int treeItem)> openPage;
    // The guide's last link: a page of the program's help (a file of its "Help" folder).
    std::function<void(const QString &topic)> openHelp;
};

// The settings page of the cash-register link: on or off, the register's type and open-PLU
// mode, and its connection file "konfig.txt" (address, port, speed, channel, time-out, name),
// with a short guide of the first steps. Every option is stored when it is changed.
class TCashRegisterSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    explicit TCashRegisterSettingsFrame(CashRegisterSettingsServices services,
                                        QWidget *parent = nullptr);
    ~TCashRegisterSettingsFrame() override;

    void Load() override;
    // The connection controls from "konfig.txt"; a missing file is written with the defaults.
    void LoadCommunicationConfig();
    // "konfig.txt" from the controls.
    void WriteCommunicationConfig();

    struct
    {
        QCheckBox *ChbECRConnect = nullptr;
        QLabel *LaLibraryMissing = nullptr; // beside the switch: the type's library is missing
        QFrame *PaSettings = nullptr;
        QSpinBox *SeID = nullptr;
        QSpinBox *SePort = nullptr;
        QComboBox *CobSpeed = nullptr;
        QSpinBox *SeChannel = nullptr;
        QSpinBox *SeTimeout = nullptr;
        QComboBox *CobName = nullptr;
        QRadioButton *RbEcoProf = nullptr;
        QRadioButton *RbEcoMax = nullptr;
        QComboBox *CobOperationType = nullptr;
        QPushButton *BuGenerate = nullptr;
        // The information pictures beside the switch and beside the guide.
        QLabel *ImInformation = nullptr;
        QLabel *ImGuideInformation = nullptr;
        QLabel *LaLinkHelp = nullptr;
    } ui;

    // The help page of the cash-register link.
    static constexpr char16_t HelpTopic[] = u"penztargep_sugo.htm";

private:
    void buildUi();
    void ProviderNeedSet();
    QString text(const QString &key) const;
    QString configPath() const;
    void connectClicked(bool ticked);
    void typeClicked();
    void modeChanged(int index);
    void settingsChanged();
    void showMissingLibrary();

    CashRegisterSettingsServices m_services;
    QList<std::pair<QLabel *, QString>> m_labels;
};
