/*
 * Edits the order watch settings and stores a user's change in TConfig at once, with no separate
 * save step. Load() copies the stored values into the widgets, and the change handlers check
 * FrameLoadingProgress() so that filling the widgets is not stored as a user's edit. Changes to
 * the watching or its frequency are also announced through watchChanged, while the sound settings
 * are just stored. services.config must be set, since it is called unchecked; watchChanged and
 * allowed may stay empty.
 */
#include "webshop/ui/twatchsettingsframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/storedtext.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;

TWatchSettingsFrame::TWatchSettingsFrame(Services services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"WatchSettingsFrame"_s);
    auto *layout = new QFormLayout(this);
    ChbWatchOrders = new QCheckBox(this);
    ChbWatchOrders->setObjectName(u"ChbWatchOrders"_s);
    SeFrequency = new QSpinBox(this);
    SeFrequency->setObjectName(u"SeFrequency"_s);
    SeFrequency->setRange(1, 240);
    ChbEnableSound = new QCheckBox(this);
    ChbEnableSound->setObjectName(u"ChbEnableSound"_s);
    EdSoundFile = new QLineEdit(this);
    EdSoundFile->setObjectName(u"EdSoundFile"_s);
    EdSoundFile->setReadOnly(true);
    auto *choose = new QPushButton(u"..."_s, this);
    choose->setObjectName(u"BuSoundFile"_s);
    auto *sound = new QHBoxLayout;
    sound->addWidget(EdSoundFile);
    sound->addWidget(choose);
    layout->addRow(ChbWatchOrders);
    layout->addRow(SeFrequency);
    // The sound's file beside the check box that turns it on.
    layout->addRow(ChbEnableSound, sound);

    connect(ChbWatchOrders, &QCheckBox::toggled, this, [this](bool on) {
        if (FrameLoadingProgress())
            return;
        // Stored before watchChanged runs, so that a listener reading the configuration finds the
        // new value.
        m_services.config().SetOrderWatching(on);
        if (m_services.watchChanged)
            m_services.watchChanged();
    });
    connect(SeFrequency, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (FrameLoadingProgress())
            return;
        m_services.config().SetOrderWatchFrequency(minutes);
        if (m_services.watchChanged)
            m_services.watchChanged();
    });
    connect(ChbEnableSound, &QCheckBox::toggled, this, [this, choose](bool on) {
        choose->setEnabled(on);
        if (!FrameLoadingProgress())
            m_services.config().SetEnableSound(on);
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), QString(), u"WAV (*.wav)"_s);
        // A cancelled dialog returns an empty name; the previous sound file then stays in place.
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            EdSoundFile->setText(file);
            m_services.config().SetSoundFile(file);
        }
    });
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

void TWatchSettingsFrame::ProviderNeedSet()
{
    ChbWatchOrders->setText(Provider()->GetValue(u"WatchCaption"_s));
    SeFrequency->setSuffix(u' ' + Provider()->GetValue(u"WatchMinutesCaption"_s));
    ChbEnableSound->setText(Provider()->GetValue(u"EnableSoundCaption"_s));
    SetAccessDeniedText();
}

void TWatchSettingsFrame::Load()
{
    TConfig &config = m_services.config();
    ChbWatchOrders->setChecked(config.GetOrderWatching());
    // Keeps the value within the spin box's range: a stored 0 shows as 1 and a stored 500 as 240.
    // The configuration itself is written by the valueChanged handler, and not while the frame is
    // loading.
    SeFrequency->setValue(std::clamp(config.GetOrderWatchFrequency(), 1, 240));
    ChbEnableSound->setChecked(config.GetEnableSound());
    EdSoundFile->setText(config.GetSoundFile());
    EdSoundFile->setToolTip(storedTextTip(config.GetSoundFile()));
    UserTiltHandler();
}

void TWatchSettingsFrame::UserTiltHandler()
{
    // An unset allowed callback grants access; a set one is asked again on each call, so a change
    // of user takes effect here.
    SetAccessAllowed(!m_services.allowed || m_services.allowed());
}

#include "moc_twatchsettingsframe.cpp"
