/*
 * Shows webshop lists (manufacturers, shipping methods, payment methods) as settings pages with a
 * grid, refresh buttons and a context menu. TWebshopListPage builds the common parts and binds the
 * grid to a dataset it does not own; the derived pages supply the dataset, the right, the columns
 * and the download() call. A download goes from DownloadClick() through the driver to download()
 * and then afterDownload(), while the header button only re-reads the dataset. The payment page
 * adds linking a method to a local payment mode, with TPaymentLinkForm for the choice and
 * WebshopPaymentLinks for storing it. User actions run through runGuarded().
 */
#include "webshop/ui/twebshoplistpages.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/tpaymentlinkform.h"
#include "webshop/wsdataform.h"
#include "webshop/wspaymentlinks.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Right numbers that the pages pass to the base constructor; UserTiltHandler() hands them to
// userHasRight().
constexpr int ManufacturerRight = 49;
constexpr int ShippingRight = 47;
constexpr int PaymentRight = 55;

} // namespace

TWebshopListPage::TWebshopListPage(WebshopListPageServices services, DataSet &dataSet, int right,
                                   const QString &refreshButtonName, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
    , m_dataSet(dataSet)
    , m_right(right)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    QFrame *header = createPanel(this, u"PaHeader"_s, 1);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addStretch(1);
    m_netRefresh = new QPushButton(header);
    m_netRefresh->setObjectName(u"BuNetRefresh"_s);
    // Without this, Enter in an enclosing dialog could press the button, for instance while the
    // user types in the search box.
    m_netRefresh->setAutoDefault(false);
    headerLayout->addWidget(m_netRefresh);
    layout->addWidget(header);
    connect(m_netRefresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNetRefreshClick(); }); });

    m_grid = new TKvDBGridXE(this);
    m_grid->setObjectName(u"DbgList"_s);
    m_grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);

    QFrame *footer = createPanel(this, u"PaFooter"_s, 3);
    m_footerLayout = new QHBoxLayout(footer);
    m_footerLayout->setContentsMargins(4, 2, 4, 2);
    m_footerLayout->addStretch(1);
    layout->addWidget(footer);
    // addFooterButton() appends to m_footerLayout, so the layout must exist by now. Buttons added
    // later by a derived page stand to the right of this one.
    m_refresh = addFooterButton(refreshButtonName, [this] { DownloadClick(); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(u"PmList"_s);
    // The position arrives in viewport coordinates, as for other Qt scroll areas, so it is mapped
    // from the viewport and not from the grid's frame.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    m_download = new QAction(this);
    m_download->setObjectName(u"MiDownload"_s);
    m_download->setShortcut(QKeySequence(u"Ctrl+R"_s));
    // The shortcut works while the focus is in the grid. The action is added to the grid for this,
    // so it does not depend on the menu, which receives the action only in Load().
    m_download->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(m_download);
    connect(m_download, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { DownloadClick(); }); });

    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    m_grid->setDataSet(&m_dataSet);
}

TWebshopListPage::~TWebshopListPage()
{
    // The grid is a child widget and is destroyed only later, by the QWidget destructor. It is
    // detached here because the dataset belongs to someone else and can outlive the page.
    m_grid->setDataSet(nullptr);
}

QString TWebshopListPage::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QPushButton *TWebshopListPage::addFooterButton(const QString &objectName,
                                               std::function<void()> work)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    m_footerLayout->addWidget(button);
    connect(button, &QPushButton::clicked, this,
            [this, work = std::move(work)] { runGuarded(this, work); });
    return button;
}

// Puts the new action at the top of the menu and also on the grid, where its shortcut works. On an
// empty menu value(0) is null and insertAction() appends. Later calls therefore come out above
// earlier ones: adding MiLink and then MiUnlink gives MiUnlink, MiLink, and Load() puts the
// separator and the download item below them.
QAction *TWebshopListPage::addMenuAction(const QString &objectName, const QKeySequence &shortcut,
                                         std::function<void()> work)
{
    auto *action = new QAction(this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Before the download item, which stays last.
    m_popup->insertAction(m_popup->actions().value(0), action);
    m_grid->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, work = std::move(work)] { runGuarded(this, work); });
    return action;
}

void TWebshopListPage::setTexts()
{
    m_netRefresh->setText(text(u"RefreshCaption"_s));
    m_netRefresh->setToolTip(text(u"RefreshCaption"_s));
    m_refresh->setText(text(u"RefreshCaption"_s));
    m_download->setText(text(u"RefreshCaption"_s));
    // A page's search box, where it has one.
    if (auto *search = findChild<QLineEdit *>(u"EdSearch"_s))
        search->setToolTip(text(u"Kereses"_s));
    SetAccessDeniedText();
}

void TWebshopListPage::Load()
{
    // The download item is added here and not in the constructor, because derived pages add their
    // own actions after the base constructor has run. The check keeps a repeated Load() from
    // adding a second separator.
    if (!m_popup->actions().contains(m_download)) {
        if (!m_popup->actions().isEmpty())
            m_popup->addSeparator();
        m_popup->addAction(m_download);
    }
    setTexts();
}

void TWebshopListPage::UserTiltHandler()
{
    SetAccessAllowed(m_services.userHasRight(m_right));
}

// Returns the result of download(), or -1 when there is no driver. The driver is asked for at each
// click and not kept. afterDownload() runs whatever result download() returned, but not when there
// was no driver.
int TWebshopListPage::DownloadClick()
{
    WebshopRefreshDriver *driver = m_services.driver ? m_services.driver() : nullptr;
    if (!driver)
        return -1;
    const int result = download(*driver);
    afterDownload();
    return result;
}

void TWebshopListPage::BuNetRefreshClick()
{
    m_services.dialogs.StartStaticProgress(text(u"RefreshCaption"_s) + u"..."_s, true, false);
    // Closes the progress display on every way out, including the early return below and an
    // exception.
    const auto stop = qScopeGuard([this] { m_services.dialogs.StopStaticprogress(); });
    if (!m_dataSet.isActive())
        return;
    // An open edit is cancelled first, then the pending updates are dropped, and only then is the
    // list read again. Local changes not yet applied are lost.
    if (m_dataSet.state() != DataSetState::Browse)
        m_dataSet.cancel();
    m_dataSet.cancelUpdates();
    m_dataSet.refresh();
}

// Manufacturers.

TManufacturerSettingsFrame::TManufacturerSettingsFrame(WebshopListPageServices services,
                                                       QWidget *parent)
    : TWebshopListPage(services, services.ws.ManufacturerT, ManufacturerRight,
                       u"BuManufacturerRefresh"_s, parent)
{
    setObjectName(u"ManufacturerSettingsFrame"_s);
    Grid()->setColumns({GridColumn{u"NAME"_s, {}, 65}, GridColumn{u"URL"_s, {}, 25}});
    // Installed on the grid alone, so Del still works as usual in the search box.
    Grid()->installEventFilter(this);
    EdSearch = new QLineEdit(this);
    EdSearch->setObjectName(u"EdSearch"_s);
    footerLayout()->insertWidget(0, EdSearch);
    setTexts();
    // Moves the grid to a matching name as the user types; a partial match in any case is enough.
    // Clearing the box leaves the current row where it is.
    connect(EdSearch, &QLineEdit::textChanged, this, [this](const QString &typed) {
        runGuarded(this, [this, typed] {
            if (!typed.isEmpty() && m_dataSet.isActive())
                m_dataSet.locate(u"NAME"_s, typed,
                                 LocateOption::CaseInsensitive | LocateOption::PartialKey);
        });
    });
    LoadFrame();
}

int TManufacturerSettingsFrame::download(WebshopRefreshDriver &driver)
{
    return driver.RefreshManufacturer(true, false);
}

// Manufacturers are never deleted here: the Del key goes nowhere.
bool TManufacturerSettingsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, before the grid sees the key. Other keys and events pass
    // on to the base class.
    if (watched == Grid() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
        return true;
    return TWebshopListPage::eventFilter(watched, event);
}

// Shipping methods.

TShippingServiceFrame::TShippingServiceFrame(WebshopListPageServices services, QWidget *parent)
    : TWebshopListPage(services, services.ws.ShippingT, ShippingRight, u"BuRefresh"_s, parent)
{
    setObjectName(u"ShippingServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"NAME"_s, {}, 33},
                        GridColumn{u"TaxName"_s, {}, 6, Qt::AlignHCenter},
                        GridColumn{u"PRICE"_s, {}, 12}, GridColumn{u"DESCRIPTION"_s, {}, 12}});
    LoadFrame();
}

int TShippingServiceFrame::download(WebshopRefreshDriver &driver)
{
    return driver.RefreshShipping(true, false);
}

// Payment methods.

TPaymentServiceFrame::TPaymentServiceFrame(WebshopListPageServices services, QWidget *parent)
    : TWebshopListPage(services, services.ws.PaymentT, PaymentRight, u"BuRefresh"_s, parent)
{
    setObjectName(u"PaymentServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"LOCALID"_s, u"!"_s, 3}, GridColumn{u"NAME"_s, {}, 19},
                        GridColumn{u"PRICE"_s, {}, 12}, GridColumn{u"DESCRIPTION"_s, {}, 53}});
    // The link column shows a mark for a linked method instead of the payment mode's id.
    Grid()->OnDrawColumnCell = [](const TKvGridDrawCell &cell) {
        // Only the first column, LOCALID, is painted here; the others keep the grid's own drawing.
        if (cell.column != 0)
            return;
        QPainter &painter = *cell.painter;
        const QPalette palette = QApplication::palette();
        // The whole cell is filled first so that the id does not show through; the current row
        // keeps its highlight colour.
        painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
        // A LOCALID of 7 gets the mark, while 0 or null, which toInt() turns into 0, leaves the
        // cell blank.
        if (cell.value(u"LOCALID"_s).toInt() >= 1) {
            painter.setPen(cell.current ? palette.color(QPalette::HighlightedText)
                                        : palette.color(QPalette::Text));
            painter.drawText(cell.rect, Qt::AlignCenter, u"∞"_s);
        }
    };
    BuLink = addFooterButton(u"BuLink"_s, [this] { BuLinkClick(); });
    BuUnlink = addFooterButton(u"BuUnlink"_s, [this] { BuUnlinkClick(); });
    MiLink = addMenuAction(u"MiLink"_s, QKeySequence(u"Ctrl+L"_s), [this] { BuLinkClick(); });
    MiUnlink =
        addMenuAction(u"MiUnlink"_s, QKeySequence(u"Ctrl+U"_s), [this] { BuUnlinkClick(); });
    // The menu items take over the buttons' state at each opening. isEnabled() is also false when
    // a parent widget is disabled, so the items follow that too.
    connect(PopupMenu(), &QMenu::aboutToShow, this, [this] {
        MiLink->setEnabled(BuLink->isEnabled());
        MiUnlink->setEnabled(BuUnlink->isEnabled());
    });
    // Must stay last: Load() calls SetLinkButtons(), which uses both buttons and both menu
    // actions.
    LoadFrame();
}

void TPaymentServiceFrame::setTexts()
{
    TWebshopListPage::setTexts();
    BuLink->setText(text(u"LinkCaption"_s));
    BuUnlink->setText(text(u"UnLinkCaption"_s));
    MiLink->setText(text(u"LinkCaption"_s));
    MiUnlink->setText(text(u"UnLinkCaption"_s));
}

void TPaymentServiceFrame::Load()
{
    TWebshopListPage::Load();
    SetLinkButtons();
}

void TPaymentServiceFrame::SetLinkButtons()
{
    if (!m_dataSet.isActive())
        return; // unchanged while the list cannot be read
    // Only the presence of rows counts, not whether the current method is linked; BuUnlinkClick()
    // itself ignores a method without a link.
    const bool rows = !m_dataSet.isEmpty();
    BuLink->setEnabled(rows);
    BuUnlink->setEnabled(rows);
    MiLink->setEnabled(rows);
    MiUnlink->setEnabled(rows);
}

int TPaymentServiceFrame::download(WebshopRefreshDriver &driver)
{
    return driver.RefreshPayment(true, false);
}

void TPaymentServiceFrame::BuLinkClick()
{
    // Checked here as well, because SetLinkButtons() leaves the buttons as they were while the
    // dataset is closed.
    if (!m_dataSet.isActive() || m_dataSet.isEmpty())
        return;
    // Taken before the modal window opens, so the link goes to the method shown in it even if the
    // list's cursor moves meanwhile.
    const int paymentId = m_dataSet.fieldByName(u"ID"_s).value().toInt();
    TPaymentLinkForm form(m_services.data.FizmodT, this);
    if (form.LinkPayment(m_dataSet.fieldByName(u"NAME"_s).value().toString(),
                         m_dataSet.fieldByName(u"LOCALID"_s).value().toInt()) != mrOk)
        return;
    // A choice of 0 must not reach SetLink(), where 0 means removing the link, as in
    // BuUnlinkClick(). The same message covers an empty choice and a failed SetLink().
    if (form.chosenId() <= 0 ||
        !WebshopPaymentLinks::SetLink(m_services.data.DataBase, m_dataSet, paymentId,
                                      form.chosenId()))
        m_services.dialogs.Information(text(u"WebshopPaymentLinkGoneWarning"_s));
}

// Removes the current method's link after a confirmation. A method whose LOCALID is 0 or null has
// no link, so no question is asked.
void TPaymentServiceFrame::BuUnlinkClick()
{
    if (!m_dataSet.isActive() || m_dataSet.isEmpty() ||
        m_dataSet.fieldByName(u"LOCALID"_s).value().toInt() == 0)
        return;
    if (m_services.dialogs.Confirmation(ConfirmationRequest{text(u"DisconnectConfirmation"_s)}) !=
        crYes)
        return;
    WebshopPaymentLinks::SetLink(m_services.data.DataBase, m_dataSet,
                                 m_dataSet.fieldByName(u"ID"_s).value().toInt(), 0);
}

#include "moc_twebshoplistpages.cpp"
