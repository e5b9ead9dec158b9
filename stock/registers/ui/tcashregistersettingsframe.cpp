/*
 * Shows and stores the settings of a cash register connection. The switch, the register type and
 * the operation type go to the program configuration at once when the user changes them, while the
 * connection values live in a separate file that is written by the button, or with defaults when
 * it is missing. Loading fills the controls from both places, and the click handlers then store
 * the change, start or stop the matching services and announce it through settingsChanged.
 * Services that are not set are skipped, except the configuration, which is required.
 */
#include "stock/registers/ui/tcashregistersettingsframe.h"

#include "foundation/ui/accentroom.h"
#include "foundation/ui/dialogimages.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "stock/registers/registerformats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These names label the type buttons and also stand in the name list, whose chosen text is written
// to the connection file. They are therefore not translated, and changing one would make a name
// saved earlier unknown to the list.
const QString ProfName = u"Micra Eco Prof"_s;
const QString MaxName = u"Micra Eco Max"_s;

} // namespace

TCashRegisterSettingsFrame::TCashRegisterSettingsFrame(CashRegisterSettingsServices services,
                                                       QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    // The controls must exist before ProviderNeedSet puts texts on them, and the name list must
    // have its entries before a stored name can be looked up in it, so loading comes last.
    setObjectName(u"CashRegisterSettingsFrame"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

TCashRegisterSettingsFrame::~TCashRegisterSettingsFrame() = default;

QString TCashRegisterSettingsFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QString TCashRegisterSettingsFrame::configPath() const
{
    return QDir(m_services.programFolder).filePath(RegisterConfigFileName);
}

void TCashRegisterSettingsFrame::buildUi()
{
    // The range also limits what loading can show: a spin box moves a value outside it to the
    // nearest end, so a stored timeout of 30 appears as 10 and would be written back as 10.
    const auto spin = [this](QSpinBox *&member, const QString &name, int low, int high) {
        member = namedWidget<QSpinBox>(this, name);
        member->setRange(low, high);
    };
    ui.ChbECRConnect = namedWidget<QCheckBox>(this, u"ChbECRConnect"_s);
    ui.LaLibraryMissing = namedWidget<QLabel>(this, u"LaLibraryMissing"_s);
    ui.LaLibraryMissing->setWordWrap(true);
    ui.LaLibraryMissing->setVisible(false);
    ui.PaSettings = namedWidget<QFrame>(this, u"PaSettings"_s);
    spin(ui.SeID, u"SeID"_s, 1, 99);
    spin(ui.SePort, u"SePort"_s, 1, 99);
    // With the range 1 to 1 the channel is fixed, whatever the file holds.
    spin(ui.SeChannel, u"SeChannel"_s, 1, 1);
    ui.SeChannel->setEnabled(false);
    spin(ui.SeTimeout, u"SeTimeout"_s, 1, 10);
    ui.CobSpeed = namedWidget<QComboBox>(this, u"CobSpeed"_s);
    ui.CobSpeed->addItems({u"9600"_s, u"19200"_s});
    ui.CobName = namedWidget<QComboBox>(this, u"CobName"_s);
    ui.RbEcoProf = namedWidget<QRadioButton>(this, u"RbEcoProf"_s);
    ui.RbEcoMax = namedWidget<QRadioButton>(this, u"RbEcoMax"_s);
    ui.RbEcoProf->setText(ProfName);
    ui.RbEcoMax->setText(MaxName);
    ui.CobOperationType = namedWidget<QComboBox>(this, u"CobOperationType"_s);
    ui.CobOperationType->addItems({u"LOCAL_REMOTE"_s, u"REMOTE_ONLY"_s});
    ui.BuGenerate = namedWidget<QPushButton>(this, u"BuGenerate"_s);

    auto *form = new QFormLayout(ui.PaSettings);
    // Each caption is remembered with its key, so ProviderNeedSet can set the text now and again
    // when the translation changes. A row added without this would stay without a caption.
    const auto row = [this, form](const QString &key, QWidget *field) {
        auto *label = namedWidget<QLabel>(this, u"La"_s + key);
        m_labels.append({label, key});
        form->addRow(label, field);
    };
    form->addRow(ui.RbEcoProf, ui.RbEcoMax);
    row(u"RegisterModeCaption"_s, ui.CobOperationType);
    row(u"RegisterAddressCaption"_s, ui.SeID);
    row(u"RegisterPortCaption"_s, ui.SePort);
    row(u"RegisterSpeedCaption"_s, ui.CobSpeed);
    row(u"RegisterChannelCaption"_s, ui.SeChannel);
    row(u"RegisterTimeoutCaption"_s, ui.SeTimeout);
    row(u"RegisterNameCaption"_s, ui.CobName);
    form->addRow(QString(), ui.BuGenerate);
    auto *guide = new QVBoxLayout;
    for (const QString &key : {u"RegisterGuideTitleCaption"_s, u"RegisterGuideConnectCaption"_s,
                               u"RegisterGuideSettingsCaption"_s}) {
        auto *label = namedWidget<QLabel>(this, u"La"_s + key);
        m_labels.append({label, key});
        guide->addWidget(label);
    }
    ui.ImInformation = namedWidget<QLabel>(this, u"ImInformation"_s);
    ui.ImGuideInformation = namedWidget<QLabel>(this, u"ImGuideInformation"_s);
    // Each entry holds the object name, the page to open and the item on it, the last two being
    // passed on to openPage unchanged. ProviderNeedSet finds the labels by the same object names,
    // so a name changed here must be changed there too.
    const QList<std::tuple<QString, QString, int>> links{
        {u"LaLinkTaxes"_s, u"MTsMaintenance"_s, 1},
        {u"LaLinkCurrency"_s, u"MTsMaintenance"_s, 3},
        {u"LaLinkProducts"_s, u"MTsProducts"_s, -1},
        {u"LaLinkReceipts"_s, u"MTsReceipt"_s, -1}};
    for (const auto &[name, sheet, item] : links) {
        auto *link = namedWidget<QLabel>(this, name);
        link->setTextFormat(Qt::RichText);
        leaveRoomForAccents(link); // "Áfakulcsok"
        connect(link, &QLabel::linkActivated, this, [this, sheet, item] {
            runGuarded(this, [this, sheet, item] {
                if (!m_services.openPage)
                    return;
                try {
                    m_services.openPage(sheet, item);
                } catch (const std::exception &) {
                    // A page that cannot be shown leaves the settings page as it is.
                }
            });
        });
        guide->addWidget(link);
    }
    auto *trySale = namedWidget<QLabel>(this, u"LaRegisterGuideTrySaleCaption"_s);
    m_labels.append({trySale, u"RegisterGuideTrySaleCaption"_s});
    // Puts this plain label before the last link. Three captions and four links make 7 widgets, so
    // it goes in at index 6, ahead of the receipts link; the help link is added after this and
    // stays at the end.
    guide->insertWidget(guide->count() - 1, trySale);
    // More in the program's own help window.
    ui.LaLinkHelp = namedWidget<QLabel>(this, u"LaLinkHelp"_s);
    ui.LaLinkHelp->setTextFormat(Qt::RichText);
    leaveRoomForAccents(ui.LaLinkHelp); // "További"
    connect(ui.LaLinkHelp, &QLabel::linkActivated, this, [this] {
        runGuarded(this, [this] {
            if (m_services.openHelp)
                m_services.openHelp(QString::fromUtf16(HelpTopic));
        });
    });
    guide->addWidget(ui.LaLinkHelp);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(ui.ImInformation, 0, Qt::AlignTop);
    auto *switchColumn = new QVBoxLayout;
    switchColumn->addWidget(ui.ChbECRConnect);
    switchColumn->addWidget(ui.LaLibraryMissing);
    switchColumn->addWidget(ui.PaSettings);
    switchRow->addLayout(switchColumn, 1);
    auto *guideRow = new QHBoxLayout;
    guideRow->addWidget(ui.ImGuideInformation, 0, Qt::AlignTop);
    guideRow->addLayout(guide, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(switchRow);
    layout->addLayout(guideRow);
    layout->addStretch();

    // The clicked and activated signals come from the user's actions only, so setChecked and
    // setCurrentIndex during loading do not run these handlers.
    connect(ui.ChbECRConnect, &QCheckBox::clicked, this,
            [this](bool ticked) { runGuarded(this, [this, ticked] { connectClicked(ticked); }); });
    // Both buttons share one handler, which reads the chosen type from RbEcoMax instead of from
    // the sender.
    for (QRadioButton *type : {ui.RbEcoProf, ui.RbEcoMax})
        connect(type, &QRadioButton::clicked, this,
                [this] { runGuarded(this, [this] { typeClicked(); }); });
    connect(ui.CobOperationType, &QComboBox::activated, this,
            [this](int index) { runGuarded(this, [this, index] { modeChanged(index); }); });
    connect(ui.BuGenerate, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { WriteCommunicationConfig(); }); });
}

void TCashRegisterSettingsFrame::ProviderNeedSet()
{
    ui.ChbECRConnect->setText(text(u"CashRegisterConnectCaption"_s));
    ui.BuGenerate->setText(text(u"RegisterConfigFileCaption"_s));
    // The first entry is translated text, so the list has to be refilled, and the selection is
    // kept by position because its text may change. On the first run the index is -1, which
    // becomes 0, the entry for no name.
    const int name = ui.CobName->currentIndex();
    ui.CobName->clear();
    ui.CobName->addItems({text(u"RegisterNameEmptyCaption"_s), ProfName, MaxName});
    ui.CobName->setCurrentIndex(std::max(0, name));
    const QList<std::pair<QString, QString>> links{
        {u"LaLinkTaxes"_s, u"RegisterGuideTaxesCaption"_s},
        {u"LaLinkCurrency"_s, u"RegisterGuideCurrencyCaption"_s},
        {u"LaLinkProducts"_s, u"RegisterGuideProductsCaption"_s},
        {u"LaLinkReceipts"_s, u"RegisterGuideReceiptsCaption"_s}};
    // The label shows rich text, so the translation is escaped to keep a character such as & or <
    // from being read as markup. The target "#" only makes the text clickable; the connected
    // handler decides what opens.
    for (const auto &[name, key] : links)
        if (auto *link = findChild<QLabel *>(name))
            link->setText(u"<a href=\"#\">%1</a>"_s.arg(text(key).toHtmlEscaped()));
    ui.LaLinkHelp->setText(
        u"<a href=\"#\">%1</a>"_s.arg(text(u"RegisterGuideHelpCaption"_s).toHtmlEscaped()));
    for (const auto &[label, key] : std::as_const(m_labels))
        label->setText(text(key));
    showMissingLibrary();
    SetAccessDeniedText();
}

void TCashRegisterSettingsFrame::showMissingLibrary()
{
    // The service is asked with 2 for the Max type and 1 otherwise. The answer follows the button
    // and not the configuration, so the buttons must be set before this is called. An empty
    // answer, or no service, hides the label.
    const QString missing = m_services.missingLibrary
                                ? m_services.missingLibrary(ui.RbEcoMax->isChecked() ? 2 : 1)
                                : QString();
    ui.LaLibraryMissing->setText(missing);
    ui.LaLibraryMissing->setVisible(!missing.isEmpty());
}

void TCashRegisterSettingsFrame::Load()
{
    TConfig &config = m_services.config();
    const bool connected = config.GetECR_Micra_Connected();
    ui.ChbECRConnect->setChecked(connected);
    ui.PaSettings->setVisible(connected);
    const int type = config.GetECR_Micra_EcoType();
    // Any stored type other than 2 shows as Prof, so one of the two buttons is always selected
    // after loading.
    ui.RbEcoProf->setChecked(type != 2);
    ui.RbEcoMax->setChecked(type == 2);
    // The configuration counts the modes from 1 and the list from 0: a stored 2 selects index 1,
    // while a stored 0 or 3 is out of range and selects the first entry.
    const int mode = config.GetECR_Micra_OperationType() - 1;
    ui.CobOperationType->setCurrentIndex(mode >= 0 && mode < 2 ? mode : 0);
    // The operation type can be chosen for the Max type only; typeClicked keeps the same rule when
    // the type changes.
    ui.CobOperationType->setEnabled(type == 2);
    // Reading the connection file creates it when it is missing, so this is left out while the
    // register is switched off.
    if (connected)
        LoadCommunicationConfig();
    showMissingLibrary();
    // The information pictures: the program's shared one.
    const QPixmap information = dialogIcon(DialogImage::Information, 32).pixmap(32, 32);
    for (QLabel *picture : {ui.ImInformation, ui.ImGuideInformation}) {
        picture->setPixmap(information);
        // The size is taken in device independent units, so on a screen with scale 2 a picture of
        // 64 pixels still takes up 32.
        picture->setFixedSize(information.deviceIndependentSize().toSize());
    }
}

void TCashRegisterSettingsFrame::LoadCommunicationConfig()
{
    const QString path = configPath();
    CommunicationConfig connection;
    if (QFile::exists(path)) {
        connection = readCommunicationConfig(path);
    } else {
        // Without a file, one with these defaults is written first and then shown. The values are
        // given by position and must follow the field order of CommunicationConfig.
        connection = {1, u"COM1"_s, u"19200"_s, 1, 5, QString()};
        if (!writeCommunicationConfig(path, connection)) {
            if (m_services.dialogs)
                m_services.dialogs->Information(
                    text(u"FileCrateErrorInformation"_s) + u"\r"_s + path, false, itWarning);
            // When the file cannot be created, the controls keep the values they had, after a
            // warning that names the path.
            return;
        }
    }
    ui.SePort->setValue(portNumber(connection.port));
    // An empty name stands for the first entry. A name that is not in the list gives -1 from
    // findText and also ends at the first entry.
    const int name = connection.name.isEmpty() ? 0 : ui.CobName->findText(connection.name);
    ui.CobName->setCurrentIndex(std::max(0, name));
    ui.SeID->setValue(connection.id);
    ui.SeChannel->setValue(connection.channel);
    ui.SeTimeout->setValue(connection.timeOut);
    // A speed other than the two offered leaves the present selection as it is.
    const int speed = ui.CobSpeed->findText(connection.speed);
    if (speed >= 0)
        ui.CobSpeed->setCurrentIndex(speed);
}

void TCashRegisterSettingsFrame::WriteCommunicationConfig()
{
    CommunicationConfig connection;
    // The file holds the port as text, so the number 3 is written as "COM3";
    // LoadCommunicationConfig turns it back with portNumber.
    connection.port = u"COM"_s + QString::number(ui.SePort->value());
    // The first entry is a translated caption, so an empty name is written in its place. Otherwise
    // the file would depend on the language of the program.
    connection.name = ui.CobName->currentIndex() == 0 ? QString() : ui.CobName->currentText();
    connection.id = ui.SeID->value();
    connection.channel = ui.SeChannel->value();
    connection.timeOut = ui.SeTimeout->value();
    connection.speed = ui.CobSpeed->currentText();
    const QString path = configPath();
    const bool written = writeCommunicationConfig(path, connection);
    // The result is reported either way, with the path on a second line; only the text and the
    // icon tell success from failure.
    if (m_services.dialogs)
        m_services.dialogs->Information(
            text(written ? u"FileCrateOKInformation"_s : u"FileCrateErrorInformation"_s) +
                u"\r"_s + path,
            false, written ? itInformation : itWarning);
}

void TCashRegisterSettingsFrame::connectClicked(bool ticked)
{
    // While the frame is being loaded, a change of the controls is not a choice of the user and
    // must not be stored.
    if (FrameLoadingProgress())
        return;
    ui.PaSettings->setVisible(ticked);
    TConfig &config = m_services.config();
    config.SetECR_Micra_Connected(ticked);
    // Switching on fills the panel from the file, creating it if needed. Switching off ends a
    // listening that is running; the connection file stays, so its values return at the next
    // switch on.
    if (ticked)
        LoadCommunicationConfig();
    else if (m_services.listening && m_services.listening() && m_services.stopListening)
        m_services.stopListening();
    // The second argument depends on the stored type: 3 for type 1 and 0 for any other.
    // typeClicked passes the same pair of values, so the two calls must be kept alike.
    if (m_services.monitor)
        m_services.monitor(ticked, config.GetECR_Micra_EcoType() == 1 ? 3 : 0);
    settingsChanged();
}

void TCashRegisterSettingsFrame::typeClicked()
{
    if (FrameLoadingProgress())
        return;
    TConfig &config = m_services.config();
    const bool max = ui.RbEcoMax->isChecked();
    ui.CobOperationType->setEnabled(max);
    // The type is stored before the services are called, so whatever reads the configuration from
    // there on finds the new type.
    config.SetECR_Micra_EcoType(max ? 2 : 1);
    showMissingLibrary();
    // Changing to Prof ends a listening that is running, while a change to Max leaves it alone.
    if (!max && m_services.listening && m_services.listening() && m_services.stopListening)
        m_services.stopListening();
    // The switch itself was not touched here, so its state comes from the configuration.
    if (m_services.monitor)
        m_services.monitor(config.GetECR_Micra_Connected(), max ? 0 : 3);
    settingsChanged();
}

void TCashRegisterSettingsFrame::modeChanged(int index)
{
    if (FrameLoadingProgress())
        return;
    // The list index counts from 0 and the stored mode from 1, so the first entry is saved as 1;
    // Load subtracts the 1 again.
    m_services.config().SetECR_Micra_OperationType(index + 1);
    settingsChanged();
}

void TCashRegisterSettingsFrame::settingsChanged()
{
    // Called after the new value is in the configuration, so a receiver that reads the settings
    // again gets the changed ones.
    if (m_services.registerSettingsChanged)
        m_services.registerSettingsChanged();
}

#include "moc_tcashregistersettingsframe.cpp"
