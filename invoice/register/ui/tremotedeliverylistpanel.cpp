// The register's remote delivery list: the delivered invoices, the online refresh of their
// states, the re-sending of one, the CSV export.
#include "invoice/register/ui/registerlistpanels.h"

#include "foundation/ui/choicewidth.h"

#include "foundation/ui/storedtext.h"
#include "invoice/einvoice/tremoteprintcommand.h"
#include "invoice/register/invoicelistprinting.h"
#include "invoice/register/invoicelistrows.h"
#include "invoice/register/receivableslist.h"
#include "invoice/register/remotedeliveries.h"
#include "invoice/register/ui/invoicelistdelegate.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/searchfilter.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The column the quick search looks in for an order of the list: the customer's name or the
// e-mail address; the other orders have no search.
QString remoteSearchColumn(int order)
{
    // The numbers are positions in CobOrder_RemotePrintList, 0 for the customer and 5 for the
    // e-mail address, so they must follow any change in that list's entries. The empty result is
    // what the callers test to switch the search off.
    return order == 0 ? u"VEVONEV"_s : order == 5 ? u"EMAIL"_s : QString();
}

} // namespace

// Builds the filter row, the grid and the button row with the stored settings already in the
// widgets. The handlers that save the settings are connected last, so filling in the starting
// values does not write them back. The query is not opened here: that is left to
// RefreshRemotePrintList.
TRemoteDeliveryListPanel::TRemoteDeliveryListPanel(RegisterListPanelServices services,
                                                   QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaRemotePrintList"_s);
    TConfig &config = m_services.config();
    auto *layout = new QVBoxLayout(this);
    ui.ChbRemotePrintListDateFilter =
        checkBox(u"ChbRemotePrintListDateFilter"_s, {u"DateLimitsCaption"_s, u"Dátumhatárok"_s},
                 config.GetDateFilterEnabled_RPList());
    ui.DtpRemotePrintListBegin =
        dayPicker(u"DtpRemotePrintListBegin"_s, config.GetBeginDate_RPList());
    // The end day is not saved by the handlers below, unlike the begin day: a new panel starts
    // with today.
    ui.DtpRemotePrintListEnd = dayPicker(u"DtpRemotePrintListEnd"_s, QDate::currentDate());
    ui.ChbRemotePrintStatusFilter =
        checkBox(u"ChbRemotePrintStatusFilter"_s, {u"InvRegStatusCaption"_s, u"Státusz"_s},
                 config.GetStatusFilterEnabled_RPList());
    // The position of the entry is what gets saved and what goes into the list's filter as
    // statusIndex. Putting a new entry anywhere but at the end would give the stored numbers
    // another meaning.
    ui.CobRemotePrintStatusFilter =
        choice(u"CobRemotePrintStatusFilter"_s,
               {{u"InvRegRemoteSentCaption"_s, u"Elküldve"_s},
                {u"RPInvoiceStatus_Received"_s, u"Átvéve"_s},
                {u"PrintedSymbolCaption"_s, u"Nyomtatva"_s},
                {u"InvRegRemoteReceivedExpiredCaption"_s, u"Átvéve/lejárt"_s},
                {u"RPInvoiceStatus_Expired"_s, u"Lejárt"_s}},
               config.GetStatusFilter_RPList());
    // This position is saved as well, and it reaches both ListFilter::order and
    // remoteSearchColumn, so the entries' order has to agree with both.
    ui.CobOrder_RemotePrintList =
        choice(u"CobOrder_RemotePrintList"_s,
               {{u"VevoCaption"_s, u"Vevő"_s}, {u"SorszamCaption"_s, u"Sorszám"_s},
                {u"InvRegRecordedDateCaption"_s, u"Rögzítés dátuma"_s},
                {u"InvRegPrintDateCaption"_s, u"Nyomtatás dátuma"_s},
                {u"InvRegStatusCaption"_s, u"Státusz"_s},
                {u"InvRegEmailAddressCaption"_s, u"E-mail cím"_s}},
               config.GetOrderBy_RPList());
    keepEntriesWhole(ui.CobOrder_RemotePrintList);
    ui.EdSearch_RemotePrintList = namedWidget<QLineEdit>(this, u"EdSearch_RemotePrintList"_s);
    ui.EdSearch_RemotePrintList->setClearButtonEnabled(true);
    // The order comes from the settings and may be one without a search: a stored 1, the invoice
    // number, starts with the box disabled.
    ui.EdSearch_RemotePrintList->setEnabled(
        !remoteSearchColumn(ui.CobOrder_RemotePrintList->currentIndex()).isEmpty());
    ui.ChbOnlineRefreshAfterReprint_RPList = checkBox(
        u"ChbOnlineRefreshAfterReprint_RPList"_s,
        {u"InvRegOnlineRefreshAfterReprintCaption"_s, u"Online frissítés újranyomtatás után"_s},
        config.GetOnlineRefreshAfterReprint_RPList());
    ui.ChbCustomerFilter_RPList =
        checkBox(u"ChbCustomerFilter_RPList"_s, {u"VevoCaption"_s, u"Customer"_s});
    ui.EdCustomerFilter_RPList = namedWidget<QLineEdit>(this, u"EdCustomerFilter_RPList"_s);
    // The name can only come from the customer selection, which sets m_customerId with it; typing
    // here would part the two.
    ui.EdCustomerFilter_RPList->setReadOnly(true);
    ui.BuCustomerFilter_RPList = button(u"BuCustomerFilter_RPList"_s, u"..."_s,
                                        [this] { BuCustomerFilter_RPListClick(); });
    ui.BuCustomerFilter_RPList->setMaximumWidth(28);
    // The customer filter has no stored setting, so its box and button start disabled until it is
    // ticked.
    ui.EdCustomerFilter_RPList->setEnabled(false);
    ui.BuCustomerFilter_RPList->setEnabled(false);
    addRow(layout,
           {ui.ChbRemotePrintListDateFilter, ui.DtpRemotePrintListBegin, ui.DtpRemotePrintListEnd,
            ui.ChbRemotePrintStatusFilter, ui.CobRemotePrintStatusFilter,
            ui.ChbCustomerFilter_RPList, ui.EdCustomerFilter_RPList, ui.BuCustomerFilter_RPList,
            ui.CobOrder_RemotePrintList, ui.EdSearch_RemotePrintList});

    ui.DbgRemotePrintList = grid(u"DbgRemotePrintList"_s);
    // The picture has to remain the first column, because DbgRemotePrintListDrawColumnCell
    // recognises it by column number 0.
    setColumns(ui.DbgRemotePrintList,
               {{u"StatePicture"_s, 18, u" "_s},
                {u"StatusDisplay"_s, 90, {}},
                {u"FullInvoiceNumber"_s, 120, {}},
                {u"VEVONEV"_s, 467, {}},
                {u"EMAIL"_s, 180, {}},
                {u"CustomerConcatedAddress"_s, 190, {}},
                {u"ROGZDAT"_s, 100, {}},
                {u"RP_DATE"_s, 100, {}},
                {u"ExpireDate"_s, 100, {}},
                {u"RP_COPIES"_s, 17, u"#"_s}},
               3);
    // The query is part of the services' data and not of this panel, so the destructor takes it
    // off the grid again.
    ui.DbgRemotePrintList->setDataSet(&m_services.data.RemotePrintListQ);
    ui.DbgRemotePrintList->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        DbgRemotePrintListDrawColumnCell(cell);
    };
    layout->addWidget(ui.DbgRemotePrintList, 1);

    ui.BuRemotePrintListOnlineRefresh =
        button(u"BuRemotePrintListOnlineRefresh"_s,
               {u"InvRegOnlineRefreshCaption"_s, u"Online frissítés"_s},
               [this] { RefreshRemotePrintList(true); });
    ui.BuRefreshRemotePrinteList =
        button(u"BuRefreshRemotePrinteList"_s, {u"RefreshCaption"_s, u"Frissítés"_s},
               [this] { RefreshRemotePrintList(false); });
    ui.BuRemoteRePrint =
        button(u"BuRemoteRePrint"_s, {u"InvRegReprintShortCaption"_s, u"Újra ny."_s},
               [this] { BuRemoteRePrintClick(); });
    hint(ui.BuRemoteRePrint, {u"InvRegReprintHint"_s, u"Újra nyomtatás"_s});
    ui.BuExportRemotePrintList =
        button(u"BuExportRemotePrintList"_s, {u"ExportShortCaption"_s, u"Export"_s},
               [this] { ExportRemotePrintList(); });
    hint(ui.BuExportRemotePrintList, {u"ListMenuDataExportCaption"_s, u"Lista export csv-be"_s});
    addRow(layout, {printButton(u"BuRemotePrintListPrint"_s, m_services.data.RemotePrintListQ,
                                [this](TReportForm &form) { return printList(form); }),
                    ui.BuRemotePrintListOnlineRefresh, ui.BuRefreshRemotePrinteList,
                    ui.BuRemoteRePrint, ui.ChbOnlineRefreshAfterReprint_RPList,
                    ui.BuExportRemotePrintList});
    // Both services are optional. Without remoteCommand an online refresh would only reopen the
    // local list, and without reSend there is nothing to start.
    ui.BuRemotePrintListOnlineRefresh->setEnabled(bool(m_services.remoteCommand));
    ui.BuRemoteRePrint->setEnabled(bool(m_services.reSend));

    // The filters are kept in the settings.
    connect(ui.ChbRemotePrintListDateFilter, &QCheckBox::toggled, this, [this](bool on) {
        // This and the handlers of the dates and the status only save the choice. The list keeps
        // its rows until the next refresh reads the widgets; of the saved choices only a new order
        // reopens it at once.
        runGuarded(this, [this, on] { m_services.config().SetDateFilterEnabled_RPList(on); });
    });
    connect(ui.DtpRemotePrintListBegin, &QDateEdit::dateChanged, this, [this](const QDate &day) {
        runGuarded(this, [this, day] { m_services.config().SetBeginDate_RPList(day); });
    });
    connect(ui.ChbRemotePrintStatusFilter, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this, [this, on] { m_services.config().SetStatusFilterEnabled_RPList(on); });
    });
    connect(ui.CobRemotePrintStatusFilter, &QComboBox::currentIndexChanged, this, [this](int i) {
        runGuarded(this, [this, i] { m_services.config().SetStatusFilter_RPList(i); });
    });
    connect(ui.CobOrder_RemotePrintList, &QComboBox::currentIndexChanged, this, [this](int i) {
        runGuarded(this, [this, i] {
            // Clearing a filled box runs EdSearch_RemotePrintListChange through textChanged, which
            // takes the old search's filter off the list before it is reopened. The combo box
            // already has its new position by then.
            ui.EdSearch_RemotePrintList->clear();
            ui.EdSearch_RemotePrintList->setEnabled(!remoteSearchColumn(i).isEmpty());
            if (ui.EdSearch_RemotePrintList->isEnabled())
                ui.EdSearch_RemotePrintList->setFocus();
            m_services.config().SetOrderBy_RPList(i);
            // A local refresh is enough, as a new order needs no new states. The query is checked
            // afterwards because the move to the last row needs an open list.
            RefreshRemotePrintList(false);
            if (m_services.data.RemotePrintListQ.isActive())
                m_services.data.RemotePrintListQ.last();
        });
    });
    connect(ui.EdSearch_RemotePrintList, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EdSearch_RemotePrintListChange(); }); });
    // The signal is clicked and not toggled, so that unticking the box from code, as
    // BuCustomerFilter_RPListClick does after a cancelled selection, does not run this handler
    // again.
    connect(ui.ChbCustomerFilter_RPList, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbCustomerFilter_RPListClick(); }); });
    connect(ui.ChbOnlineRefreshAfterReprint_RPList, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this,
                   [this, on] { m_services.config().SetOnlineRefreshAfterReprint_RPList(on); });
    });
}

// The grid is a child widget and is deleted only after this body, in the base class. Its link to
// the query is cut here, while the panel's own members still exist.
TRemoteDeliveryListPanel::~TRemoteDeliveryListPanel()
{
    ui.DbgRemotePrintList->setDataSet(nullptr);
}

// Works in two steps: an online refresh first brings in the deliveries' states, then the list is
// opened from the database with the filters on screen. The result tells only whether the service
// returned any state; it is false after every local refresh, even if the list has rows.
bool TRemoteDeliveryListPanel::RefreshRemotePrintList(bool online)
{
    bool named = false;
    if (online && m_services.remoteCommand) {
        const std::unique_ptr<TRemotePrintCommand> command = m_services.remoteCommand();
        // Zero means that the expiry period is not known yet. It is asked for once and kept
        // outside the panel; if the command fails it stays zero, so the next online refresh asks
        // again.
        if (RemoteDeliveries::expireDays() == 0) {
            const TRemotePrintConfigResponse config = command->GetConfig();
            if (command->CommandStatus() == 0)
                RemoteDeliveries::expireDays() = config.expireDays;
        }
        // Only the begin day limits the online step. The end day, status and customer filters are
        // applied later, to the local list alone.
        const std::optional<QDate> since =
            ui.ChbRemotePrintListDateFilter->isChecked()
                ? std::optional<QDate>(ui.DtpRemotePrintListBegin->date())
                : std::nullopt;
        const RemoteDeliveries::RefreshResult result =
            RemoteDeliveries::refreshStates(*command, m_services.data.DataBase, since,
                                            text(u"UnkonwnErrorMessage"_s, u"Ismeretlen hiba!"_s),
                                            [this](const QString &key, const QString &hungarian) {
                                                return text(key, hungarian);
                                            });
        // An error is shown but does not end the method: the list is still opened below with
        // whatever states the database holds.
        if (!result.error.isEmpty())
            m_services.dialogs.Information(result.error, false, itError);
        named = result.returned > 0;
    }
    RemoteDeliveries::ListFilter filter;
    filter.statusOn = ui.ChbRemotePrintStatusFilter->isChecked();
    filter.statusIndex = ui.CobRemotePrintStatusFilter->currentIndex();
    filter.dateOn = ui.ChbRemotePrintListDateFilter->isChecked();
    filter.from = ui.DtpRemotePrintListBegin->date();
    filter.to = ui.DtpRemotePrintListEnd->date();
    // A ticked box without a chosen customer must not filter: with m_customerId at 0 the list
    // would otherwise be limited to customer 0.
    filter.customerOn = ui.ChbCustomerFilter_RPList->isChecked() && m_customerId > 0;
    filter.customerId = m_customerId;
    filter.order = ui.CobOrder_RemotePrintList->currentIndex();
    const ListRowPlace place = RemoteDeliveries::listPlace(filter);
    // Both statements and the row's place are made from one filter object, so they describe the
    // same list. A change to the filter has to come before listPlace.
    openList(m_services.data.RemotePrintListQ, RemoteDeliveries::listSql(filter), u"ID"_s,
             RemoteDeliveries::listSql(filter, true), &place);
    return named;
}

// Goes online only while the expiry period is still unknown and the service exists. Once a refresh
// has fetched a period other than zero, later openings read just the database.
void TRemoteDeliveryListPanel::CheckRemotePrintStatusOnOpen()
{
    RefreshRemotePrintList(RemoteDeliveries::expireDays() == 0 && m_services.remoteCommand);
}

// Passes a chain of conditions, each of which can end it before anything is sent: the service and
// a row, the user's consent, the customer's address. True means that the invoice was sent again,
// whatever the refresh at the end brings.
bool TRemoteDeliveryListPanel::BuRemoteRePrintClick()
{
    const DataSet &list = m_services.data.RemotePrintListQ;
    // The button can be pressed with the list closed or empty, where there would be no row to read
    // the identifiers from.
    if (!m_services.reSend || !list.isActive() || list.isEmpty())
        return false;
    ConfirmationRequest start;
    start.text =
        text(u"RemotePrintConfirmation"_s, u"Remote printing to start the selected invoice?"_s);
    if (m_services.dialogs.Confirmation(start) != crYes)
        return false;
    const int customerId = rowInt(list, u"VEVOAZO"_s);
    if (!remoteFirstAddressConfirmed(
            m_services.data, m_services.dialogs,
            [this](const QString &key) { return m_services.texts.GetValue(key); }, customerId))
        return false;
    // The service needs two identifiers of the row, ID and RP_ID. When it returns false no message
    // is given here and the list is not refreshed.
    if (!m_services.reSend(rowInt(list, u"ID"_s), rowInt(list, u"RP_ID"_s)))
        return false;
    m_services.dialogs.Information(
        text(u"InvRegRemotePrintDoneInformation"_s, u"A távnyomtatás sikerült!"_s), false, itOK);
    // The tick box decides whether the states are fetched online or the list is just read again.
    RefreshRemotePrintList(ui.ChbOnlineRefreshAfterReprint_RPList->isChecked());
    return true;
}

bool TRemoteDeliveryListPanel::ExportRemotePrintList()
{
    // The field names are the grid's columns in the same order without StatePicture, which holds a
    // picture and no text. A column added to the grid has to be added here too if it is to be
    // exported.
    return exportList(m_services.data.RemotePrintListQ,
                      text(u"InvRegRemoteListExportCaption"_s, u"Távnyomtatás lista exportálása"_s),
                      u"Távnyomtatások.csv"_s, u',',
                      {u"StatusDisplay"_s, u"FullInvoiceNumber"_s, u"VEVONEV"_s, u"EMAIL"_s,
                       u"CustomerConcatedAddress"_s, u"ROGZDAT"_s, u"RP_DATE"_s, u"ExpireDate"_s,
                       u"RP_COPIES"_s});
}

// Ticking the box for the first time goes straight on to the selection. Unticking keeps
// m_customerId and the name, so a later tick takes up the same customer without asking.
void TRemoteDeliveryListPanel::ChbCustomerFilter_RPListClick()
{
    const bool on = ui.ChbCustomerFilter_RPList->isChecked();
    ui.EdCustomerFilter_RPList->setEnabled(on);
    ui.BuCustomerFilter_RPList->setEnabled(on);
    if (on && m_customerId <= 0)
        BuCustomerFilter_RPListClick();
}

void TRemoteDeliveryListPanel::BuCustomerFilter_RPListClick()
{
    const std::optional<SelectedRecord> chosen =
        m_services.select ? m_services.select(TInvoiceQueryPage::SelectCustomer,
                                              ui.EdCustomerFilter_RPList->text())
                          : std::nullopt;
    // A cancelled selection, or a missing selection service, switches the filter off. The earlier
    // customer stays in m_customerId but has no effect while the box is unticked.
    if (!chosen) {
        ui.ChbCustomerFilter_RPList->setChecked(false);
        ui.EdCustomerFilter_RPList->setEnabled(false);
        ui.BuCustomerFilter_RPList->setEnabled(false);
        return;
    }
    // The list is not reopened here; the new customer counts from the next refresh.
    m_customerId = chosen->id;
    ui.EdCustomerFilter_RPList->setText(chosen->name);
    ui.EdCustomerFilter_RPList->setToolTip(storedTextTip(chosen->name));
}

// Draws the status picture in the first column and repaints the texts of expired deliveries in
// italics. For other rows it returns without touching the cell.
void TRemoteDeliveryListPanel::DbgRemotePrintListDrawColumnCell(const TKvGridDrawCell &cell)
{
    // The status is read from the row by name, as RP_STATUS is not among the grid's columns.
    const int status = cell.value(u"RP_STATUS"_s).toInt();
    if (cell.column == 0) {
        const QPixmap picture = InvoiceListDelegate::icon(remotePrintIcon(status));
        // The picture starts 7 pixels up and left of the centre, which suits one about 15 pixels
        // wide. In a cell of 18 by 20 the centre is 8, 9, so it starts at 1, 2.
        if (!picture.isNull())
            cell.painter->drawPixmap(cell.rect.center() - QPoint(7, 7), picture);
        return;
    }
    // Expired (2) and received-and-expired (4) deliveries.
    if (status != 2 && status != 4)
        return;
    QPainter &painter = *cell.painter;
    const QPalette &palette = ui.DbgRemotePrintList->palette();
    QColor background =
        cell.current ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    // A colour scheme overrides the palette's background. The text colour is not taken from it,
    // since the grey below marks the expired rows.
    if (const ColorScheme *scheme = ui.DbgRemotePrintList->ColorDesigner()) {
        KvGridCellState state;
        state.recNo = cell.recNo;
        state.selected = cell.current;
        state.focused = ui.DbgRemotePrintList->hasFocus();
        background = toQColor(kvGridCellColors(*scheme, state).background);
    }
    // The fill has to come before the text, or the new italics would lie over what the cell
    // already shows.
    painter.fillRect(cell.rect, background);
    QFont font = painter.font();
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(cell.current ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    const Qt::Alignment alignment = cell.field && cell.field->alignment()
                                        ? cell.field->alignment()
                                        : Qt::Alignment(Qt::AlignLeft);
    // The width is measured with the italic font set above; the upright font's width could put
    // right-aligned text in the wrong place.
    const int x = kvGridTextOffset(alignment, cell.rect.width(),
                                   QFontMetrics(font).horizontalAdvance(cell.text), false);
    painter.drawText(QRect(cell.rect.left() + x, cell.rect.top() + 2, cell.rect.width() - x,
                           cell.rect.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
}

// Looks for the typed text in the column that belongs to the current order. With the new search
// method the list is also narrowed to the matching rows; with the old one all rows stay. The box's
// colour shows whether anything was found.
void TRemoteDeliveryListPanel::EdSearch_RemotePrintListChange()
{
    DataSet &list = m_services.data.RemotePrintListQ;
    const QString typed = ui.EdSearch_RemotePrintList->text().trimmed();
    const QString column = remoteSearchColumn(ui.CobOrder_RemotePrintList->currentIndex());
    // Stays true while the list is closed, so the box is not coloured as a failed search when
    // there was nothing to search.
    bool found = true;
    if (list.isActive()) {
        // An emptied box (also at a change of order) shows every row again.
        const bool narrows =
            !column.isEmpty() && !typed.isEmpty() && m_services.config().GetNewSearchMethod();
        // The text and the switch are set together on each change, so a search that no longer
        // narrows also removes the filter of the one before.
        list.setFilter(narrows ? filterTextToSearch(column, typed) : QString());
        list.setFiltered(narrows);
        // An order without a search column counts as found and skips searchRows. When the list is
        // narrowed, remaining rows are enough: three rows left count as found even if searchRows
        // reports NotFound.
        found = column.isEmpty() ||
                searchRows(list, column, typed) != ReceivablesSearch::NotFound ||
                (narrows && !list.isEmpty());
    }
    QPalette palette = ui.EdSearch_RemotePrintList->palette();
    palette.setColor(QPalette::Base, found ? QApplication::palette().color(QPalette::Base)
                                           : toQColor(ReceivablesList::NotFoundSearchColor));
    ui.EdSearch_RemotePrintList->setPalette(palette);
    // Kept in step with the colour: true exactly when the box has the not-found background.
    ui.EdSearch_RemotePrintList->setProperty("NotFound", !found);
}
