/*
 * Implements three settings pages: the store owner's data, the webshop's language list and the
 * maintenance page. Each constructor builds its widgets, connects the buttons through
 * runGuarded(), sets the texts and calls LoadFrame() last. The owner page copies values between
 * its edit fields and the webshop data form and sends them through the driver, while the language
 * page shows the data form's language table directly in a grid. The maintenance page turns the
 * store's URL into a web address and opens it. Warnings appear as balloons at the control
 * concerned, with texts from the provider of the frame around it.
 */
#include "webshop/ui/twebshopsettingspages.h"
#include "webshop/ui/wsuiparts.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Climbs from the control through its parents to the first frame that has a provider. For EdZip
// that means the address group box, which is no frame, and then the owner data page. If none is
// found, no balloon is shown, since there would be no text for it.
void warnAt(QWidget *control, const QString &textKey)
{
    TKorvProvider *provider = nullptr;
    for (QWidget *at = control; at && !provider; at = at->parentWidget())
        if (auto *frame = qobject_cast<TBaseFrame *>(at))
            provider = frame->Provider();
    if (!provider)
        return;
    ShellBalloon::showAtControl(control, BalloonMessage{QString(),
                                                         provider->GetValue(u"WarningCaption"_s) +
                                                             u'!',
                                                         provider->GetValue(textKey),
                                                         BalloonIcon::Warning});
}

} // namespace

// Turns the stored URL into the https address to open, or into an empty string if it can't be
// used. A bare host name gains the https scheme, an http address comes back as https, and an ftp
// address gives an empty result.
QString webshopStoreAddress(const QString &storeUrl)
{
    QString text = storeUrl.trimmed();
    if (text.isEmpty())
        return {};
    // Without a scheme a bare host name would be parsed as a relative path, leave the host empty
    // and be refused below.
    if (!text.contains(u"://"_s))
        text = u"https://"_s + text;
    // Strict parsing refuses malformed text, where the default tolerant mode would try to repair
    // it and might open something other than what was stored.
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web addresses with a host pass. One that carries a user name or password is refused as
    // a whole rather than stripped.
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
        return {};
    url.setScheme(u"https"_s);
    // The encoded form contains only ASCII, with other characters percent-encoded, so the caller
    // can build a QUrl from it again.
    return url.toString(QUrl::FullyEncoded);
}

// Owner data.

TOwnerDataSettingsFrame::TOwnerDataSettingsFrame(WebshopSettingsPageServices services,
                                                 QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"OwnerDataSettingsFrame"_s);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const auto edit = [this](const QString &name) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        return line;
    };
    // The order of the calls matters: setTexts() pairs the labels with their captions by position
    // in m_labels.
    const auto label = [this] {
        auto *shown = new QLabel(this);
        m_labels.append(shown);
        return shown;
    };
    EdName = edit(u"EdName"_s);
    EdTaxNumber = edit(u"EdTaxNumber"_s);
    EdMail = edit(u"EdMail"_s);
    form->addRow(label(), EdName);
    form->addRow(label(), EdTaxNumber);
    form->addRow(label(), EdMail);
    layout->addLayout(form);
    auto *address = new QGroupBox(this);
    address->setObjectName(u"GbAddress"_s);
    auto *addressForm = new QFormLayout(address);
    EdZip = edit(u"EdZip"_s);
    EdCity = edit(u"EdCity"_s);
    EdAddress = edit(u"EdAddress"_s);
    // The edit helper makes each field a child of the page; these three belong inside the group
    // box.
    for (QLineEdit *line : {EdZip, EdCity, EdAddress})
        line->setParent(address);
    auto *zipLabel = new QLabel(address);
    auto *cityLabel = new QLabel(address);
    auto *addressLabel = new QLabel(address);
    // These labels are created directly in the group box, not by the helper, so they must be added
    // by hand. They take positions 3 to 5, after name, tax number and email.
    m_labels << zipLabel << cityLabel << addressLabel;
    addressForm->addRow(zipLabel, EdZip);
    addressForm->addRow(cityLabel, EdCity);
    addressForm->addRow(addressLabel, EdAddress);
    layout->addWidget(address);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BuUpload = webshopButton(this, u"BuUpload"_s);
    BuRefresh = webshopButton(this, u"BuRefresh"_s);
    buttons->addWidget(BuUpload);
    buttons->addWidget(BuRefresh);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(BuUpload, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuUploadClick(); }); });
    connect(BuRefresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshClick(); }); });
    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    setTexts();
    LoadFrame();
}

// The keys stand in the order in which the constructor filled m_labels, so position 3 gets
// ZipCaption. A new label needs a key at the same position, or the lookup runs past the end of the
// list.
void TOwnerDataSettingsFrame::setTexts()
{
    const QStringList keys{u"NameCaption"_s, u"TaxNumberCaption"_s, u"EmailCaption"_s,
                           u"ZipCaption"_s,  u"CityCaption"_s,      u"AddressCaption"_s};
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(Provider()->GetValue(keys.at(i)) + u':');
    if (auto *address = findChild<QGroupBox *>(u"GbAddress"_s))
        address->setTitle(Provider()->GetValue(u"AddressCaption"_s));
    BuUpload->setText(Provider()->GetValue(u"UploadCaption"_s));
    BuRefresh->setText(Provider()->GetValue(u"RefreshCaption"_s));
    SetAccessDeniedText();
}

void TOwnerDataSettingsFrame::Load()
{
    LoadData();
}

// Overwrites all six fields with the data form's values, so anything typed but not uploaded is
// lost.
void TOwnerDataSettingsFrame::LoadData()
{
    TWSDataForm &ws = m_services.ws;
    EdName->setText(ws.GetStoreOwnerName());
    EdTaxNumber->setText(ws.GetStoreOwnerTaxNumber());
    EdMail->setText(ws.GetStoreOwnerEmail());
    EdZip->setText(ws.GetStoreOwnerZip());
    EdCity->setText(ws.GetStoreOwnerCity());
    EdAddress->setText(ws.GetStoreOwnerAddress());
}

// Returns the driver's result, or -1 if nothing was sent because a field is blank or there is no
// driver.
int TOwnerDataSettingsFrame::BuUploadClick()
{
    // Stops at the first blank field, so one balloon appears at a time. Text made up only of
    // spaces counts as blank, matching the trimmed values sent below.
    for (QLineEdit *required : {EdName, EdTaxNumber, EdMail, EdZip, EdCity, EdAddress}) {
        if (required->text().trimmed().isEmpty()) {
            warnAt(required, u"MissingDataInformation"_s);
            return -1;
        }
    }
    WebshopRefreshDriver *driver = m_services.driver ? m_services.driver() : nullptr;
    if (!driver)
        return -1;
    // The email comes before the tax number here, unlike in the form and in the list above. All of
    // these are strings, so the compiler would not notice a swap.
    const int result = driver->SetShopInfo(true, EdName->text().trimmed(), EdMail->text().trimmed(),
                                           EdTaxNumber->text().trimmed(), EdZip->text().trimmed(),
                                           EdCity->text().trimmed(), EdAddress->text().trimmed());
    // Reloads only after success; after a failure the typed values stay in the fields and can be
    // sent again.
    if (result == TCommonCommand::Success)
        LoadData();
    return result;
}

// The fields are reloaded whatever the transfer's result, and even without a driver, so this also
// discards edits that were not uploaded.
void TOwnerDataSettingsFrame::BuRefreshClick()
{
    if (WebshopRefreshDriver *driver = m_services.driver ? m_services.driver() : nullptr)
        driver->RefreshShopInfo(true);
    LoadData();
}

// Language list.

TWebshopLanguageListFrame::TWebshopLanguageListFrame(WebshopSettingsPageServices services,
                                                     QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"WebshopLanguageListFrame"_s);
    auto *layout = new QVBoxLayout(this);
    DbgWebshopLanguage = new TKvDBGridXE(this);
    DbgWebshopLanguage->setObjectName(u"DbgWebshopLanguage"_s);
    DbgWebshopLanguage->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    DbgWebshopLanguage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgWebshopLanguage->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid works on the data form's own table, not on a copy, which is why the destructor has
    // to detach it.
    DbgWebshopLanguage->setDataSet(&m_services.ws.LanguageT);
    DbgWebshopLanguage->setColumns(
        {GridColumn{u"LOCALE"_s, {}, 6, Qt::AlignHCenter}, GridColumn{u"NAME"_s, {}, 40}});
    // The index counts from zero, so the stretched column is NAME.
    DbgWebshopLanguage->setStrechedColumnIndex(1);
    // The webshop's default language in bold.
    DbgWebshopLanguage->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        // Rows other than the default language are left without any drawing of their own.
        if (cell.value(u"ISDEFAULT"_s).toInt() != 1)
            return;
        QPainter &painter = *cell.painter;
        const QPalette palette = QApplication::palette();
        // Fills the whole cell first, so that nothing painted there earlier shows through under
        // the bold text. The current row takes the highlight colours, as the handler has to show
        // the selection itself.
        painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(cell.current ? palette.color(QPalette::HighlightedText)
                                    : palette.color(QPalette::Text));
        // Leaves a margin of 2 pixels at the left, top and right: a cell 100 wide and 20 high
        // gives a text area of 96 by 18.
        const QRect area = cell.rect.adjusted(2, 2, -2, 0);
        // Follows the column's own alignment, so LOCALE stays centred and NAME starts at the left,
        // as set in the columns above.
        const bool centred =
            DbgWebshopLanguage->columns().value(cell.column).alignment & Qt::AlignHCenter;
        painter.drawText(area, int(Qt::AlignTop | (centred ? Qt::AlignHCenter : Qt::AlignLeft)),
                         cell.text);
    };
    layout->addWidget(DbgWebshopLanguage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BuRefresh = webshopButton(this, u"BuRefresh"_s);
    buttons->addWidget(BuRefresh);
    layout->addLayout(buttons);
    m_popup = new QMenu(this);
    MiDownload = m_popup->addAction(QString());
    MiDownload->setObjectName(u"MiDownload"_s);
    MiDownload->setShortcut(QKeySequence(u"Ctrl+R"_s));
    // Limits Ctrl+R to the time when the grid or one of its children has the focus, so it doesn't
    // act across the whole window.
    MiDownload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Besides being in the menu, the action must belong to the grid; otherwise the shortcut would
    // not work from there while the menu is closed.
    DbgWebshopLanguage->addAction(MiDownload);
    connect(DbgWebshopLanguage, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The requested position is relative to the grid's viewport, so it is the viewport that
        // converts it to screen coordinates.
        m_popup->popup(DbgWebshopLanguage->viewport()->mapToGlobal(at));
    });
    connect(BuRefresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshClick(); }); });
    connect(MiDownload, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { BuRefreshClick(); }); });
    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    setTexts();
    LoadFrame();
}

TWebshopLanguageListFrame::~TWebshopLanguageListFrame()
{
    // This body runs before QWidget deletes the child widgets, so the grid still exists and can
    // let go of the table, which belongs to the data form and not to this page.
    DbgWebshopLanguage->setDataSet(nullptr);
}

void TWebshopLanguageListFrame::setTexts()
{
    BuRefresh->setText(Provider()->GetValue(u"RefreshCaption"_s));
    MiDownload->setText(Provider()->GetValue(u"RefreshCaption"_s));
    SetAccessDeniedText();
}

// The rows come straight from the attached table, so only the access right has to be brought up to
// date.
void TWebshopLanguageListFrame::Load()
{
    UserTiltHandler();
}

void TWebshopLanguageListFrame::UserTiltHandler()
{
    SetAccessAllowed(m_services.allowed());
}

// Serves both the button and the menu item. Returns the driver's result, or -1 if there is no
// driver.
int TWebshopLanguageListFrame::BuRefreshClick()
{
    WebshopRefreshDriver *driver = m_services.driver ? m_services.driver() : nullptr;
    return driver ? driver->RefreshLanguage(true, false) : -1;
}

// Webshop maintenance.

TWebshopMaintenanceFrame::TWebshopMaintenanceFrame(WebshopSettingsPageServices services,
                                                   QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"WebshopMaintenanceFrame"_s);
    auto *layout = new QVBoxLayout(this);
    LaInformation = new QLabel(this);
    LaInformation->setObjectName(u"LaInformation"_s);
    LaInformation->setWordWrap(true);
    layout->addWidget(LaInformation);
    auto *buttons = new QHBoxLayout;
    BuMaintenance = webshopButton(this, u"BuMaintenance"_s);
    BuWizard = webshopButton(this, u"BuWizard"_s);
    buttons->addWidget(BuMaintenance);
    buttons->addWidget(BuWizard);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(BuMaintenance, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuMaintenanceClick(); }); });
    connect(BuWizard, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { m_services.showHelp(u"wizard.html"_s); }); });
    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    setTexts();
    LoadFrame();
}

void TWebshopMaintenanceFrame::setTexts()
{
    LaInformation->setText(Provider()->GetValue(u"WebshopMaintenanceInformation"_s));
    BuMaintenance->setText(Provider()->GetValue(u"WebshopMaintenanceCaption"_s));
    BuWizard->setText(Provider()->GetValue(u"WizardCaption"_s));
    BuWizard->setToolTip(Provider()->GetValue(u"WebshopWizardHint"_s));
    SetAccessDeniedText();
}

// Nothing to read: the page holds one label and two buttons, whose texts come from setTexts().
void TWebshopMaintenanceFrame::Load() {}

void TWebshopMaintenanceFrame::BuMaintenanceClick()
{
    const QString address = webshopStoreAddress(m_services.ws.GetURL());
    // Empty both when no URL is stored and when webshopStoreAddress() refused the stored one, so
    // the same warning covers the two cases.
    if (address.isEmpty()) {
        warnAt(BuMaintenance, u"RegistWebshopBeforeServiceInformation"_s);
        return;
    }
    openWebPage(QUrl(address)); // a failure is ignored
}

#include "moc_twebshopsettingspages.cpp"
