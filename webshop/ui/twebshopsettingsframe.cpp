#include "webshop/ui/twebshopsettingsframe.h"

#include "foundation/translation/tkorvprovider.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/wsdataform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TWebshopSettingsFrame::TWebshopSettingsFrame(Services services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"WebshopSettingsFrame"_s);
    auto *layout = new QFormLayout(this);
    LaStoreName = new QLabel(this);
    LaStoreName->setObjectName(u"LaStoreName"_s);
    LaURL = new QLabel(this);
    LaURL->setObjectName(u"LaURL"_s);
    LaURL->setTextFormat(Qt::PlainText);
    LaStoreName->setTextFormat(Qt::PlainText);
    BuRefresh = new QPushButton(this);
    BuRefresh->setObjectName(u"BuRefresh"_s);
    BuRefreshAll = new QPushButton(this);
    BuRefreshAll->setObjectName(u"BuRefreshAll"_s);
    layout->addRow(LaStoreName);
    layout->addRow(LaURL);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BuRefresh);
    buttons->addWidget(BuRefreshAll);
    buttons->addStretch();
    layout->addRow(buttons);
    connect(BuRefresh, &QPushButton::clicked, this, [this] {
        if (WebshopRefreshDriver *driver = m_services.driver())
            driver->GetStoreData(true, false);
        Load();
    });
    connect(BuRefreshAll, &QPushButton::clicked, this, [this] {
        if (WebshopRefreshDriver *driver = m_services.driver())
            driver->Refresh();
        Load();
    });
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

void TWebshopSettingsFrame::ProviderNeedSet()
{
    BuRefresh->setText(Provider()->GetValue(u"RefreshCaption"_s));
    BuRefreshAll->setText(Provider()->GetValue(u"RefreshAllCaption"_s));
    SetAccessDeniedText();
}

void TWebshopSettingsFrame::Load()
{
    LaStoreName->setText(m_services.ws.GetStoreName());
    LaURL->setText(m_services.ws.GetURL());
    UserTiltHandler();
}

void TWebshopSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(!m_services.allowed || m_services.allowed());
}
