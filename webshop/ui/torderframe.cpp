/*
 * The page of webshop orders: a sortable list with commands to download, view, mail, delete,
 * change the status or turn an order into a document. Buttons, menu commands and double clicks
 * lead to the same methods, which take the order from the current record of the webshop module's
 * order dataset. That dataset is not the frame's own, so the frame attaches its grid and a link to
 * it and must detach both in release. Refreshing or re-sorting can move the current record, so the
 * methods remember the order's id first and locate it again afterwards. Opening an order's details
 * or status dialog marks it as seen.
 */
#include "webshop/ui/torderframe.h"

#include "foundation/ui/choicewidth.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/refresh/wsorders.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/torderdisplayform.h"
#include "webshop/ui/tordereditform.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The document kinds an order becomes.
constexpr int InvoiceKind = 1;
constexpr int DepositInvoiceKind = 5;
constexpr int ProformaKind = 6;
// The list's orders, as the sort box lists them.
constexpr int ByName = 0;
// These values are also the indexes of the sort box's entries, so they have to keep the sequence
// of the texts set in ProviderNeedSet.
constexpr int ByDate = 1;
constexpr int ByState = 2;
// The position of StatusDisplay in the column list given to the grid; a double click there opens
// the status dialog instead of the details.
constexpr int StatusColumn = 3;

// Keeps the new-order box on the list's current order.
class NewMarkLink : public DataLink
{
public:
    explicit NewMarkLink(std::function<void()> show)
        : m_show(std::move(show))
    {}
    // Opening or closing, a reload, a move and a changed record can each alter which order is
    // current or its ISNEW value, so all four run the same callback.
    void activeChanged(bool) override { m_show(); }
    void dataSetChanged() override { m_show(); }
    void dataSetScrolled(int, int) override { m_show(); }
    void recordChanged(const Field *) override { m_show(); }

private:
    std::function<void()> m_show;
};
} // namespace

TOrderFrame::TOrderFrame(OrderPageServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"OrderFrame"_s);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &name) {
        auto *made = new QPushButton(this);
        made->setObjectName(name);
        buttons->addWidget(made);
        return made;
    };
    ui.BuRefresh = button(u"BuRefresh"_s);
    ui.BuStatus = button(u"BuStatus"_s);
    ui.BuEmail = button(u"BuEmail"_s);
    ui.BuInvoice = button(u"BuInvoice"_s);
    ui.BuDepositInvoice = button(u"BuDepositInvoice"_s);
    ui.BuProforma = button(u"BuProforma"_s);
    ui.BuDetails = button(u"BuDetails"_s);
    ui.BuDelete = button(u"BuDelete"_s);
    buttons->addStretch();
    ui.CbSort = new QComboBox(this);
    ui.CbSort->setObjectName(u"CbSort"_s);
    // Three empty entries hold the places; ProviderNeedSet gives them their texts, and setItemText
    // works only on entries that exist.
    ui.CbSort->addItems({QString(), QString(), QString()});
    keepEntriesWhole(ui.CbSort);
    buttons->addWidget(ui.CbSort);
    ui.EdSearch = new QLineEdit(this);
    ui.EdSearch->setObjectName(u"EdSearch"_s);
    buttons->addWidget(ui.EdSearch);
    ui.ChbNew = new QCheckBox(this);
    ui.ChbNew->setObjectName(u"ChbNew"_s);
    buttons->addWidget(ui.ChbNew);
    layout->addLayout(buttons);
    ui.DbgOrders = new TKvDBGridXE(this);
    ui.DbgOrders->setObjectName(u"DbgOrders"_s);
    ui.DbgOrders->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgOrders->setColumns({
        GridColumn{u"ID"_s, {}, 8},
        GridColumn{u"ORDERDATE"_s, {}, 16},
        GridColumn{u"INVOICENAME"_s, {}, 30},
        GridColumn{u"StatusDisplay"_s, {}, 20},
        GridColumn{u"EMAIL"_s, {}, 30},
    });
    // The buyer's name takes the room the other columns leave.
    ui.DbgOrders->setStrechedColumnIndex(2);
    layout->addWidget(ui.DbgOrders);

    connect(ui.BuRefresh, &QPushButton::clicked, this, [this] { Refresh(true); });
    connect(ui.BuStatus, &QPushButton::clicked, this, [this] { ModifyStatus(); });
    connect(ui.BuEmail, &QPushButton::clicked, this, [this] { SendEmail(); });
    connect(ui.BuDetails, &QPushButton::clicked, this, [this] { ShowDetails(); });
    // clicked comes only from the user, so showNewMark setting the box for another record does not
    // write to the database.
    connect(ui.ChbNew, &QCheckBox::clicked, this, [this](bool isNew) { setNewMark(isNew); });
    connect(ui.BuDelete, &QPushButton::clicked, this, [this] { DeleteOrder(); });
    connect(ui.CbSort, &QComboBox::currentIndexChanged, this,
            [this](int order) { setSortOrder(order); });
    connect(ui.EdSearch, &QLineEdit::textEdited, this,
            [this](const QString &typed) { searchByName(typed); });
    connect(ui.DbgOrders, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) {
        if (at.column() == StatusColumn)
            ModifyStatus();
        else
            ShowDetails();
    });
    const std::pair<QPushButton *, int> conversions[] = {{ui.BuInvoice, InvoiceKind},
                                                         {ui.BuDepositInvoice, DepositInvoiceKind},
                                                         {ui.BuProforma, ProformaKind}};
    // Does nothing on an empty list, or when the program supplied no conversion. The lambda is
    // copied into the connections below, as it must outlive the constructor.
    const auto toDocument = [this](int kind) {
        if (listedOrders() > 0 && m_services.toDocument)
            m_services.toDocument(currentOrderId(), kind);
    };
    for (const auto &[control, kind] : conversions) {
        // Without a conversion service the three document buttons are not shown at all.
        control->setVisible(bool(m_services.toDocument));
        connect(control, &QPushButton::clicked, this, [toDocument, kind] { toDocument(kind); });
    }
    // The page's menu commands and their keys.
    const std::pair<QString, QKeySequence> commands[] = {
        {u"MiDownload"_s, QKeySequence(u"Ctrl+R"_s)},
        {u"MiModifyStatus"_s, QKeySequence(u"Ctrl+M"_s)},
        {u"MiView"_s, QKeySequence(u"Ctrl+O"_s)},
        {u"MiDelete"_s, QKeySequence(Qt::Key_Delete)},
        {u"MiEmail"_s, QKeySequence(u"Ctrl+E"_s)},
        {u"MiCreateInvoice"_s, QKeySequence(u"Ctrl+I"_s)}};
    // Matched to commands by index, so both arrays must keep the same order and length.
    const std::function<void()> work[] = {
        [this] { Refresh(true); }, [this] { ModifyStatus(); },
        [this] { ShowDetails(); }, [this] { DeleteOrder(); },
        [this] { SendEmail(); },   [toDocument] { toDocument(InvoiceKind); }};
    for (int i = 0; i < int(std::size(commands)); ++i) {
        auto *command = new QAction(this);
        command->setObjectName(commands[i].first);
        command->setShortcut(commands[i].second);
        // The keys work only while the focus is in this page or its children; otherwise Delete
        // could remove an order while the user is elsewhere in the window.
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(command);
        connect(command, &QAction::triggered, this, work[i]);
    }

    paintOrders();

    DataSet &orders = m_services.ws.OrderT;
    // The dataset may already be open from another use, and is then left as it is.
    if (!orders.isActive())
        orders.open();
    if (!m_services.ws.OrderStatusT.isActive())
        m_services.ws.OrderStatusT.open();
    ui.DbgOrders->setDataSet(&orders);
    m_newMarkLink = std::make_unique<NewMarkLink>([this] { showNewMark(); });
    orders.addLink(m_newMarkLink.get());
    // The indexes belong to the dataset and stay there when this frame goes, so a later frame
    // finds them and must not add them twice. The first name stands for all three, which are added
    // together.
    if (!orders.indexNames().contains(u"OrderDateDesc_idx"_s)) {
        orders.addIndex(u"OrderDateDesc_idx"_s, u"ORDERDATE;ID"_s, {}, u"ORDERDATE;ID"_s);
        // ID as second key keeps orders with the same name, or below the same status, in a steady
        // sequence.
        orders.addIndex(u"OrderName_idx"_s, u"INVOICENAME;ID"_s);
        orders.addIndex(u"OrderState_idx"_s, u"STATUS;ID"_s);
    }
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    ui.CbSort->setCurrentIndex(ByDate);
    setSortOrder(ByDate);
    SetButtonSensitivity();
}

TOrderFrame::~TOrderFrame()
{
    release();
}

// Takes the grid and the link off the dataset, which would otherwise go on notifying objects that
// no longer exist. The flag makes a second call harmless, so it may run ahead of the destructor.
void TOrderFrame::release()
{
    if (m_released)
        return;
    m_released = true;
    ui.DbgOrders->setDataSet(nullptr);
    if (m_newMarkLink)
        m_services.ws.OrderT.removeLink(m_newMarkLink.get());
}

QString TOrderFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

void TOrderFrame::ProviderNeedSet()
{
    ui.BuRefresh->setText(text(u"RefreshCaption"_s));
    ui.BuStatus->setText(text(u"StatusCaption"_s));
    ui.BuEmail->setText(text(u"EmailCaption"_s));
    ui.BuInvoice->setText(text(u"SzamlaCaption"_s));
    ui.BuDepositInvoice->setText(text(u"DepositInvoiceCaption"_s));
    ui.BuProforma->setText(text(u"ProFormaInvoiceCaption"_s));
    ui.BuDetails->setText(text(u"DetailsCaption"_s));
    ui.BuDelete->setText(text(u"DeleteCaption"_s));
    ui.EdSearch->setPlaceholderText(text(u"SearchCaption"_s));
    ui.ChbNew->setText(text(u"NewCaption"_s));
    // In the sequence of ByName, ByDate and ByState.
    const QString orders[] = {u"NameCaption"_s, u"DateCaption"_s, u"StateCaption"_s};
    for (int i = 0; i < int(std::size(orders)); ++i)
        ui.CbSort->setItemText(i, text(orders[i]));
}

// A closed dataset counts as an empty list.
int TOrderFrame::listedOrders()
{
    DataSet &orders = m_services.ws.OrderT;
    return orders.isActive() ? orders.recordCount() : 0;
}

// Returns 0 when there is no current order; the callers take 0 as a reason to do nothing.
int TOrderFrame::currentOrderId()
{
    DataSet &orders = m_services.ws.OrderT;
    if (!orders.isActive() || orders.isEmpty())
        return 0;
    return orders.fieldByName(u"ID"_s).value().toInt();
}

// The new-order box is left out here, since showNewMark enables it by the current record.
void TOrderFrame::SetButtonSensitivity()
{
    const bool any = listedOrders() > 0;
    for (QPushButton *control : {ui.BuStatus, ui.BuEmail, ui.BuInvoice, ui.BuDepositInvoice,
                                 ui.BuProforma, ui.BuDetails, ui.BuDelete})
        control->setEnabled(any);
}

// Downloading waits while a product has not been sent to the webshop or the webshop inventory is
// open. The inventory check is optional and counts as closed when it was not supplied.
bool TOrderFrame::downloadBlocked()
{
    return m_services.ws.HasUnsentProduct() ||
           (m_services.webshopInventoryOpen && m_services.webshopInventoryOpen());
}

// The block is tested only when messages are wanted: a call with ShowMessage false skips the test
// and goes straight to the driver. The result is the driver's, but the list is reloaded after a
// failure too.
bool TOrderFrame::Refresh(bool ShowMessage)
{
    if (ShowMessage && downloadBlocked()) {
        m_services.dialogs.Information(text(u"UnsentProductFunctionDisabledInformation"_s));
        return false;
    }
    // Taken before the download, because the reload can leave another record current. With no
    // order before, nothing is located afterwards.
    const int current = currentOrderId();
    const bool done = m_services.driver.RefreshOrders(ShowMessage);
    DataSet &orders = m_services.ws.OrderT;
    if (orders.isActive()) {
        orders.refresh();
        if (current > 0)
            orders.locate(u"ID"_s, current);
    }
    SetButtonSensitivity();
    return done;
}

bool TOrderFrame::ModifyStatus()
{
    const int order = currentOrderId();
    if (order == 0)
        return false;
    // Done before the dialog opens, so the order counts as seen even if the user cancels.
    clearNewMark(order);
    TOrderEditForm form(m_services.data.DataBase, m_services.driver, m_services.ws.GetURL(), order,
                        this);
    if (onStatusDialog)
        onStatusDialog(form);
    // When onStatusDialog is set it has already handled the form in place of exec, so only the
    // form's result is read; otherwise the dialog runs modally here.
    const bool changed = onStatusDialog ? form.result() == mrOk : form.exec() == mrOk;
    // Reloaded after Cancel as well, then returned to the same order.
    m_services.ws.OrderT.refresh();
    m_services.ws.OrderT.locate(u"ID"_s, order);
    return changed;
}

void TOrderFrame::SendEmail()
{
    DataSet &orders = m_services.ws.OrderT;
    if (!orders.isActive() || orders.isEmpty())
        return;
    const QString email = orders.fieldByName(u"EMAIL"_s).value().toString();
    // An order without an e-mail address ends quietly; an address that gives no usable link gets a
    // warning below.
    if (email.trimmed().isEmpty())
        return;
    const QString link = orderMailtoLink(email);
    if (link.isEmpty()) {
        m_services.dialogs.Information(text(u"UnusableEmailAddressWarning"_s), false, itWarning);
        return;
    }
    const QUrl url(link, QUrl::StrictMode);
    // A supplied opener takes precedence; without one the desktop's mail program receives the
    // link.
    if (m_services.openUrl)
        m_services.openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// The condition ISNEW<>0 spares the write for an order already seen, but the list is reloaded in
// either case.
void TOrderFrame::clearNewMark(int orderId)
{
    m_services.data.DataBase.execute(u"UPDATE ORDERS SET ISNEW=0 WHERE ID=? AND ISNEW<>0"_s,
                                     {orderId});
    afterListChange(orderId);
}

// Reloads the list and goes back to the given order; 0 means there is none to go back to.
void TOrderFrame::afterListChange(int orderId)
{
    DataSet &orders = m_services.ws.OrderT;
    if (!orders.isActive())
        return;
    orders.refresh();
    if (orderId > 0)
        orders.locate(u"ID"_s, orderId);
    SetButtonSensitivity();
}

void TOrderFrame::ShowDetails()
{
    const int order = currentOrderId();
    if (order == 0)
        return;
    clearNewMark(order);
    TOrderDisplayForm form(m_services.ws, m_services.data.DataBase, order, this);
    // Without a print service the form's print button stays hidden.
    if (m_services.printOrderSheet)
        form.setPrint(m_services.printOrderSheet);
    // When set, the hook receives the finished form instead of it being run modally.
    if (onDetailsWindow)
        onDetailsWindow(form);
    else
        form.exec();
}

bool TOrderFrame::DeleteOrder()
{
    const int order = currentOrderId();
    if (order == 0)
        return false;
    ConfirmationRequest request;
    request.text = text(u"DeleteConfirmation"_s);
    // Any answer but yes leaves the order alone.
    if (m_services.dialogs.Confirmation(request) != crYes)
        return false;
    const bool deleted = m_services.driver.DeleteOrder(order);
    // A deleted order cannot be found again, so 0 is passed; after a failed deletion the list
    // returns to the order.
    afterListChange(deleted ? 0 : order);
    return deleted;
}

// Any value other than ByName and ByState sorts by date. The id is read before the index changes,
// so the user stays on the same order in its new place.
void TOrderFrame::setSortOrder(int order)
{
    DataSet &orders = m_services.ws.OrderT;
    const int current = currentOrderId();
    orders.setIndexName(order == ByName    ? u"OrderName_idx"_s
                        : order == ByState ? u"OrderState_idx"_s
                                           : u"OrderDateDesc_idx"_s);
    // The search runs over buyer names, so its box is shown only in name order.
    ui.EdSearch->setVisible(order == ByName);
    if (current > 0)
        orders.locate(u"ID"_s, current);
}

// Typing "ko" goes to an order whose invoice name begins with "Ko", in any case. Empty text,
// another sorting or a closed dataset leaves the current order where it is.
bool TOrderFrame::searchByName(const QString &typed)
{
    DataSet &orders = m_services.ws.OrderT;
    if (ui.CbSort->currentIndex() != ByName || typed.isEmpty() || !orders.isActive())
        return false;
    return orders.locate(u"INVOICENAME"_s, typed,
                         LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

void TOrderFrame::showNewMark()
{
    const int order = currentOrderId();
    // The box only mirrors the record here, so its signals are held back while it is set.
    const QSignalBlocker quiet(ui.ChbNew);
    ui.ChbNew->setEnabled(order > 0);
    // The field is read only when there is a current order; an empty list leaves the box unchecked
    // and disabled.
    ui.ChbNew->setChecked(order > 0 &&
                          m_services.ws.OrderT.fieldByName(u"ISNEW"_s).value().toInt() == 1);
}

void TOrderFrame::setNewMark(bool isNew)
{
    const int order = currentOrderId();
    if (order == 0)
        return;
    m_services.data.DataBase.execute(u"UPDATE ORDERS SET ISNEW=? WHERE ID=?"_s,
                                     {isNew ? 1 : 0, order});
    // The write goes past the dataset straight to the database, so the list must be reloaded
    // before the bold type can follow it.
    afterListChange(order);
}

void TOrderFrame::paintOrders()
{
    // New (unseen) orders in bold; every row's text black, in the column's alignment.
    TKvDBGridXE *grid = ui.DbgOrders;
    // The grid calls this for a cell and leaves background and text to it. The lambda uses this
    // frame's palette, so it must not be called after the frame is gone.
    grid->OnDrawColumnCell = [this, grid](const TKvGridDrawCell &cell) {
        QColor background;
        if (const ColorScheme *scheme = grid->ColorDesigner()) {
            // The names cross over: the grid's current row becomes the scheme's selected state,
            // while a cell the grid calls selected becomes marked.
            KvGridCellState state;
            state.recNo = cell.recNo;
            state.selected = cell.current;
            state.focused = cell.current && grid->hasFocus();
            state.marked = cell.selected;
            background = toQColor(kvGridCellColors(*scheme, state).background);
        } else {
            // Without a colour scheme the palette's highlight marks the current row, and marked
            // rows look like the others.
            background = cell.current ? palette().color(QPalette::Highlight)
                                      : palette().color(QPalette::Base);
        }
        QPainter &painter = *cell.painter;
        painter.fillRect(cell.rect, background);
        QFont font = painter.font();
        // Set for every cell, to bold or to normal, so bold type from a cell drawn earlier does
        // not carry over.
        font.setBold(cell.value(u"ISNEW"_s).toInt() == 1);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // A column without a field is aligned left.
        const Qt::Alignment align = cell.field ? cell.field->alignment() : Qt::AlignLeft;
        // Leaves two pixels free on each side: a cell 100 wide at x 10 gets its text in 96 from x
        // 12. Only the horizontal part of the field's alignment is used, and vertically the text
        // is centred.
        painter.drawText(cell.rect.adjusted(2, 0, -2, 0),
                         int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), cell.text);
    };
}

#include "moc_torderframe.cpp"
