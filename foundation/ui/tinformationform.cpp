#include "foundation/ui/tinformationform.h"

#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/dialogimages.h"
#include "foundation/ui/dialoglayout.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/taslink.h"
#include "foundation/ui/uienvironment.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcInformation, "ledgora.ui.information", QtWarningMsg)

} // namespace

TInformationForm::TInformationForm(QWidget *parent)
    : TBaseForm(parent)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    // Registered now, not at the first showing, so that the texts set on registering do not
    // overwrite the title and the countdown of the first message.
    RegisterForm();
    markStarted();
}

TInformationForm::~TInformationForm() = default;

void TInformationForm::buildUi()
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setKeyPreview(true);
    setClientSize(553, 123);

    ui.LaMessage = createMessageLabel(PaMain(), QRect(45, 12, 485, 33));

    ui.ImInformation = createImage(PaMain(), u"ImInformation"_s, DialogImage::Information, 8, 8);
    ui.ImWarning = createImage(PaMain(), u"ImWarning"_s, DialogImage::Warning, 8, 8);
    ui.ImError = createImage(PaMain(), u"ImError"_s, DialogImage::Error, 8, 8);
    ui.ImOK = createImage(PaMain(), u"ImOK"_s, DialogImage::Ok, 8, 8);
    ui.ImNAV = createImage(PaMain(), u"ImNAV"_s, DialogImage::Nav, 8, 8);

    ui.ASLink = new TASLink(PaMain());
    ui.ASLink->setObjectName(u"ASLink"_s);
    ui.ASLink->setAutoSize(false);
    ui.ASLink->setGeometry(45, 45, 485, 20);
    ui.ASLink->setAlignment(Qt::AlignHCenter);
    ui.ASLink->setCaption(MakerPages::webAddress());
    ui.ASLink->setURLEnabled(false);
    ui.ASLink->OnClick = [this] {
        runGuarded(this, [] { openWebPage(QUrl(u"https://"_s + MakerPages::webAddress())); });
    };
    ui.ASLink->hide();

    ui.BuOK = new QPushButton(PaMain());
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setGeometry(167, 83, 100, 24);
    // Enter belongs to the window, which closes with OK whatever button has the focus.
    ui.BuOK->setAutoDefault(false);
    connect(ui.BuOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    ui.BuOther = new QPushButton(PaMain());
    ui.BuOther->setObjectName(u"BuOther"_s);
    ui.BuOther->setGeometry(273, 83, 126, 24);
    ui.BuOther->setAutoDefault(false);
    ui.BuOther->hide();
    connect(ui.BuOther, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOtherClick(); }); });

    ui.TiClose = new QTimer(this);
    ui.TiClose->setObjectName(u"TiClose"_s);
    ui.TiClose->setInterval(1000);
    connect(ui.TiClose, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { TiCloseTimer(); }); });
}

void TInformationForm::Information(const QString &InformText, bool ShowLink,
                                   TInformationType InformationType,
                                   TOtherButtonType OtherButtonType)
{
    m_titleText.clear();
    prepare(InformText, ShowLink, InformationType, OtherButtonType, false);
    showMessage();
}

void TInformationForm::Information(const QString &TitleText, const QString &InformText,
                                   bool ShowLink, TInformationType InformationType,
                                   TOtherButtonType OtherButtonType)
{
    m_titleText = TitleText;
    setWindowTitle(TitleText);
    prepare(InformText, ShowLink, InformationType, OtherButtonType, true);
    showMessage();
}

void TInformationForm::InformationDelay(const QString &InformText, int Delay)
{
    m_delayTime = Delay;
    if (Delay > 0)
        ui.TiClose->start();
    m_titleText.clear();
    prepare(InformText, false, itInformation, iobtDisabled, false);
    ui.BuOK->setText(countdownCaption(Provider()->GetValue(u"OKCaption"_s), m_delayTime));
    showMessage();
}

void TInformationForm::prepare(const QString &text, bool showLink, TInformationType type,
                               TOtherButtonType otherButton, bool ownTitle)
{
    m_otherButtonType = otherButton;
    for (QLabel *image : {ui.ImInformation, ui.ImWarning, ui.ImError, ui.ImOK, ui.ImNAV})
        image->hide();
    ui.BuOK->setText(Provider()->GetValue(u"OKCaption"_s));

    struct Kind
    {
        QLabel *image;
        QString title;
    };
    Kind kind{ui.ImInformation, QString()};
    switch (type) {
    case itInformation:
        kind = {ui.ImInformation, Provider()->GetValue(u"InformationCaption"_s)};
        break;
    case itWarning:
        kind = {ui.ImWarning, Provider()->GetValue(u"WarningCaption"_s) + u'!'};
        break;
    case itError:
        kind = {ui.ImError, Provider()->GetValue(u"ErrorCaption"_s) + u'!'};
        break;
    case itOK:
        kind = {ui.ImOK, Provider()->GetValue(u"InformationCaption"_s) + u'!'};
        break;
    case itNAV:
        kind = {ui.ImNAV, Provider()->GetValue(u"InformationCaption"_s) + u'!'};
        break;
    case itNone:
        break;
    }
    kind.image->show();
    if (!ownTitle && !kind.title.isNull())
        setWindowTitle(kind.title);

    ui.ASLink->setVisible(showLink);
    m_showLink = showLink;
    m_ownTitle = ownTitle;
    ui.LaMessage->setText(text);
    fitText();
}

void TInformationForm::fitText()
{
    constexpr int ClientWidth = 553;
    constexpr int ClientHeight = 123;
    constexpr int LinkTop = 45;
    constexpr int ButtonTop = 83;
    ui.LaMessage->resize(ui.LaMessage->width(), informationLabelHeight(m_showLink, dpiFactor()));
    const int growth = messageLabelGrowth(*ui.LaMessage, ClientHeight);
    ui.LaMessage->resize(ui.LaMessage->width(), ui.LaMessage->height() + growth);
    ui.ASLink->move(ui.ASLink->x(), LinkTop + growth);
    ui.BuOK->move(informationOkLeft(m_ownTitle, m_otherButtonType != iobtDisabled),
                  ButtonTop + growth);
    ui.BuOther->move(ui.BuOther->x(), ButtonTop + growth);
    setClientSize(ClientWidth, ClientHeight + growth);
}

void TInformationForm::showMessage()
{
    if (m_waiting && isVisible()) {
        // A message that arrives while one is shown takes its place; the user closes it once.
        FormActivate();
        return;
    }
    // A window left shown by a wait that ended without it (the program asked to quit meanwhile)
    // is no open message: it is shown again, modal, and waited for.
    if (isVisible())
        hide();
    const QScopedValueRollback waiting(m_waiting, true);
    exec();
    if (isVisible())
        hide();
}

void TInformationForm::TiCloseTimer()
{
    --m_delayTime;
    if (m_delayTime > 0) {
        ui.BuOK->setText(okCaption());
        return;
    }
    ui.TiClose->stop();
    done(mrOk);
}

QString TInformationForm::okCaption() const
{
    const QString caption = Provider()->GetValue(u"OKCaption"_s);
    return ui.TiClose->isActive() ? countdownCaption(caption, m_delayTime) : caption;
}

void TInformationForm::FormActivate()
{
    TBaseForm::FormActivate();
    fitText(); // in the font the shown window has
    if (!m_titleText.isEmpty())
        setWindowTitle(m_titleText);
    switch (m_otherButtonType) {
    case iobtTaxService:
        ui.BuOther->setText(Provider()->GetValue(u"LinkCaption"_s));
        break;
    case iobtStrictReconing:
        ui.BuOther->setText(Provider()->GetValue(u"MoreInformationCaption"_s));
        break;
    case iobtReleaseNews:
        ui.BuOther->setText(Provider()->GetValue(u"ViewNewsCaption"_s));
        break;
    case iobtDisabled:
        break;
    }
    ui.BuOther->setVisible(m_otherButtonType != iobtDisabled);
    ui.BuOK->setFocus();
}

void TInformationForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    // The countdown belongs to the one showing it was started for.
    ui.TiClose->stop();
}

void TInformationForm::hideEvent(QHideEvent *event)
{
    ui.TiClose->stop();
    TBaseForm::hideEvent(event);
}

bool TInformationForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        done(mrOk);
        return true;
    default:
        return false;
    }
}

void TInformationForm::BuOtherClick()
{
    done(mrOk);
    try {
        switch (m_otherButtonType) {
        case iobtTaxService:
            if (ShellServices *shell = uiEnvironment().shell) {
                shell->tabSheetHandler(true, u"MTsMaintenance"_s, true);
                shell->selectSettingsEntry(1);
            }
            break;
        case iobtStrictReconing:
            openWebPage(MakerPages::strictAccountingHelp());
            break;
        case iobtReleaseNews:
            openWebPage(MakerPages::news());
            break;
        case iobtDisabled:
            break;
        }
    } catch (const std::exception &error) {
        // Only a convenience after the message was read; the user can go there by hand.
        qCWarning(lcInformation) << "The extra button's page could not be opened:" << error.what();
    }
}

void TInformationForm::ProviderNeedSet()
{
    setWindowTitle(Provider()->GetValue(u"InformationCaption"_s));
    ui.BuOK->setText(okCaption());
}

#include "moc_tinformationform.cpp"
