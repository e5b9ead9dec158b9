// The online reporting list's pop-up menu, the search for older unreported invoices and the
// legend of the status pictures.
#include "invoice/register/ui/registerlistpanels.h"

#include "invoice/register/ui/invoicelistdelegate.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "reporting/quilmoreporting.h"
#include "foundation/ui/uienvironment.h"
#include "reporting/ui/tpossibleaffectedbyquilmoinvoiceslistform.h"
#include "reporting/ui/tquilmoinformationform.h"
#include "foundation/dataset/displayformat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The legend's pictures: the picture, the key of its caption.
struct LegendPicture
{
    // The name is used for the icon and for the widgets' object names, so renaming an entry
    // changes all of these.
    const char16_t *picture;
    const char16_t *key;
};
// The legend shows the pictures in this order, from left to right.
constexpr LegendPicture LegendPictures[] = {
    {u"IM_ksWAITING", u"QuilmoLegendWaitingCaption"},
    {u"IM_ksINPROGRESS", u"QuilmoLegendInProgressCaption"},
    {u"IM_ksERROR", u"QuilmoLegendErrorCaption"},
    {u"IM_ksDONE", u"QuilmoLegendDoneCaption"},
    {u"IM_ksDONEW", u"QuilmoLegendDoneWithWarningCaption"},
    {u"IM_ksABORTED", u"QuilmoLegendAbortedCaption"},
};

// The tax authority's online invoice site, opened by the logo.
constexpr auto AuthorityOnlineInvoiceSite = u"https://onlineszamla.nav.gov.hu/";

} // namespace

// Returns false without opening anything for a plain http address, a missing host or an address
// with a user name in it; otherwise the result is that of openWebPage. QUrl gives the scheme in
// lower case, so a simple comparison is enough.
bool openListWebLink(const QUrl &address)
{
    // Only a whole https address of this program's own is ever handed to the browser.
    if (!address.isValid() || address.scheme() != u"https"_s || address.host().isEmpty() ||
        !address.userInfo().isEmpty())
        return false;
    return openWebPage(address);
}

QUrl TReportingListPanel::helpAddress()
{
    return QUrl(TQuilmoInformationForm::HelpAddress());
}

QUrl TReportingListPanel::authorityAddress()
{
    return QUrl(QString::fromUtf16(AuthorityOnlineInvoiceSite));
}

// Makes the search button, the legend and the grid's pop-up menu, and returns only the legend, for
// the caller to place. The grid ui.DbgQUILMOList must exist before the call, because it becomes
// the menu's parent and the source of its signal.
QWidget *TReportingListPanel::buildLegendAndMenu()
{
    // These texts have no default of their own: the key stands in while the language lacks one.
    const auto key = [](const QString &k) { return KeyedText{k, k}; };
    ui.BuCheckOldInvoicesWhichPossibleAffectedByQuilmo =
        button(u"BuCheckOldInvoicesWhichPossibleAffectedByQuilmo"_s,
               key(u"QuilmoSearchOldInvoicesCaption"_s),
               [this] { BuCheckOldInvoicesWhichPossibleAffectedByQuilmoClick(); });

    auto *legend = namedWidget<QWidget>(this, u"PaQUILMOLegend"_s);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    ui.ImQUILMOlogo = namedWidget<QToolButton>(legend, u"ImQUILMOlogo"_s);
    ui.ImQUILMOlogo->setText(text(u"QuilmoOnlineInvoiceSiteCaption"_s, u"Online invoice"_s));
    m_texts.caption(ui.ImQUILMOlogo, u"QuilmoOnlineInvoiceSiteCaption"_s, u"Online invoice"_s);
    ui.ImQUILMOlogo->setAutoRaise(true);
    ui.ImQUILMOlogo->setCursor(Qt::PointingHandCursor);
    connect(ui.ImQUILMOlogo, &QToolButton::clicked, this,
            [] { openListWebLink(authorityAddress()); });
    row->addWidget(ui.ImQUILMOlogo);
    row->addSpacing(8);
    // Each status picture opens the help on online invoicing.
    for (const LegendPicture &item : LegendPictures) {
        // One name serves three times: IM_ksDONE is the button's object name and its icon, and the
        // label beside it becomes LaIM_ksDONE.
        const QString name = QString::fromUtf16(item.picture);
        auto *picture = namedWidget<QToolButton>(legend, name);
        picture->setIcon(InvoiceListDelegate::icon(name));
        picture->setAutoRaise(true);
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &QToolButton::clicked, this, [] { openListWebLink(helpAddress()); });
        const QString captionKey = QString::fromUtf16(item.key);
        // The key is passed as its own default text, so a caption missing from the language shows
        // up as its key and not as a blank.
        auto *caption = new QLabel(text(captionKey, captionKey), legend);
        caption->setObjectName(u"La"_s + name);
        m_texts.caption(caption, captionKey, captionKey);
        row->addWidget(picture);
        row->addWidget(caption);
        row->addSpacing(8);
    }
    // This picture stands outside the table because its click explains the status in a balloon or
    // dialog instead of opening the help page.
    ui.IM_QUILMO_SolvedByUser = namedWidget<QToolButton>(legend, u"IM_QUILMO_SolvedByUser"_s);
    ui.IM_QUILMO_SolvedByUser->setIcon(InvoiceListDelegate::icon(u"IM_QUILMO_SolvedByUser"_s));
    ui.IM_QUILMO_SolvedByUser->setAutoRaise(true);
    hint(ui.IM_QUILMO_SolvedByUser, {u"SolvedCaption"_s, u"Solved"_s});
    connect(ui.IM_QUILMO_SolvedByUser, &QToolButton::clicked, this,
            [this] { runGuarded(this, [this] { IM_QUILMO_SolvedByUserClick(); }); });
    row->addWidget(ui.IM_QUILMO_SolvedByUser);
    auto *solved = new QLabel(text(u"SolvedCaption"_s, u"Solved"_s), legend);
    solved->setObjectName(u"LaQUILMO_SolvedByUser"_s);
    m_texts.caption(solved, u"SolvedCaption"_s, u"Solved"_s);
    row->addWidget(solved);

    // The grid owns the menu and deletes it with itself.
    m_menu = new QMenu(ui.DbgQUILMOList);
    m_menu->setObjectName(u"PmQUILMOList"_s);
    // Adds one menu item that calls a method of the panel, mostly those named after buttons, so
    // that menu and button take the same path. The caption is at once the key and the default
    // text.
    const auto item = [this](const QString &name, const QString &caption,
                                   void (TReportingListPanel::*click)()) {
        QAction *action = m_menu->addAction(text(caption, caption));
        action->setObjectName(name);
        m_texts.action(action, caption, caption);
        connect(action, &QAction::triggered, this,
                [this, click] { runGuarded(this, [&] { (this->*click)(); }); });
        // Set once, when the menu is built: without the reporting service the items are disabled.
        // Only the solved item is set again, at each opening, by PmQUILMOListPopup.
        action->setEnabled(bool(m_services.reporting));
    };
    item(u"MiQUILMOUploadAll"_s, u"QuilmoMenuUploadAllCaption"_s,
         &TReportingListPanel::BuQUILMOUploadAllClick);
    item(u"MiQUILMOOnlineRefresh"_s, u"QuilmoMenuRefreshCaption"_s,
         &TReportingListPanel::BuQUILMOOnlineRefreshClick);
    item(u"MiQUILMOStatusDetail"_s, u"QuilmoMenuStatusDetailCaption"_s,
         &TReportingListPanel::BuQUILMOStatusDetailClick);
    item(u"MiQUILMOGetTransactionID"_s, u"QuilmoMenuTransactionIdCaption"_s,
         &TReportingListPanel::MiQUILMOGetTransactionIDClick);
    item(u"MiCheckOldInvoicesWhichPossibleAffectedByQuilmo"_s, u"QuilmoMenuSearchCaption"_s,
         &TReportingListPanel::BuCheckOldInvoicesWhichPossibleAffectedByQuilmoClick);
    item(u"MiQUILMOSolvedByUser"_s, u"QuilmoMenuSolvedCaption"_s,
         &TReportingListPanel::BuQUILMOSolvedByUserClick);
    // With this policy the grid sends customContextMenuRequested; under the default policy the
    // signal would not come and the menu would never open.
    ui.DbgQUILMOList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.DbgQUILMOList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        runGuarded(this, [&] {
            // The items must be brought up to date before the menu is shown, as popup returns at
            // once and does not wait for a choice.
            PmQUILMOListPopup();
            // The position counts from the viewport, inside the grid's frame and headers, so the
            // viewport has to turn it into screen coordinates.
            m_menu->popup(ui.DbgQUILMOList->viewport()->mapToGlobal(at));
        });
    });
    return legend;
}

void TReportingListPanel::PmQUILMOListPopup()
{
    // Runs before the button's state is copied, so the menu item takes over the state that holds
    // after the row's update.
    rowChanged();
    // The item is found by its object name, which has to match the one given in
    // buildLegendAndMenu.
    m_menu->findChild<QAction *>(u"MiQUILMOSolvedByUser"_s)
        ->setEnabled(ui.BuQUILMOSolvedByUser->isEnabled());
}

void TReportingListPanel::MiQUILMOGetTransactionIDClick()
{
    // The service may be missing or may return null; both end here as a null pointer, and the
    // click then does nothing.
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    const DataSet &list = m_services.data.QUILMOListQ;
    if (reporting && list.isActive() && !list.isEmpty())
        reporting->QUILMO_ShowTransactionID(currentId());
}

void TReportingListPanel::IM_QUILMO_SolvedByUserClick()
{
    const QString title = text(u"InvRegSolvedStatusCaption"_s, u"\"Megoldott\" státusz"_s);
    const QString body = text(u"QuilmoSolvedByUserHint"_s, u"QuilmoSolvedByUserHint"_s);
    // The balloon is optional and points at the picture; without it the same explanation appears
    // in a dialog, there without the title.
    if (m_services.balloon)
        m_services.balloon(title, body, ui.IM_QUILMO_SolvedByUser);
    else
        m_services.dialogs.Information(body, false, itInformation);
}

// Makes the one-line text by which the affected invoices' form names an invoice. An identifier
// with no row in SZLAKIF gives the bare number, so the line is never empty.
QString TReportingListPanel::describeInvoice(int invoiceId) const
{
    Cursor row = m_services.data.DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, ROGZDAT, VEVONEV FROM SZLAKIF WHERE ID = ?"_s,
        {invoiceId});
    if (!row.next())
        return QString::number(invoiceId);
    // The number is filled with zeros to six digits: K, 123 and B give K000123/B. A longer number
    // is not cut, so 1234567 keeps its seven digits. The column numbers follow the order of the
    // SELECT.
    const QString number = row.toString(0) + QString::number(row.toInt(1)).rightJustified(6, u'0') +
                           u'/' + row.toString(2);
    return number + u" - ["_s + row.toDate(3).toString(DisplayFormat::screenDateFormat()) +
           u"]  >  "_s + row.toString(4);
}

// Warns the user, searches for the older invoices, lets the user mark those to be reported and
// then sends them. It ends early if there is no reporting, nothing is found or nothing is marked.
void TReportingListPanel::BuCheckOldInvoicesWhichPossibleAffectedByQuilmoClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    if (!reporting)
        return;
    TQuilmoHandler &handler = reporting->handler();
    m_services.dialogs.Information(text(u"QuilmoSearchOldInvoicesWarning"_s,
                                        u"QuilmoSearchOldInvoicesWarning"_s),
                                   false, itWarning);
    TQuilmoInvoices invoices;
    {
        // The inner block ends the busy display as soon as the search is over, before the next
        // dialog opens.
        StaticProgressScope busy(m_services.dialogs,
                                 text(u"QuilmoSearchOldInvoicesBusy"_s,
                                      u"QuilmoSearchOldInvoicesBusy"_s));
        invoices = handler.CheckOldInvoicesWhichPossibleAffectedByQuilmo(QuilmoThirdMilestoneDate);
    }
    if (invoices.isEmpty()) {
        m_services.dialogs.Information(text(u"QuilmoSearchOldInvoicesNoneFound"_s,
                                            u"QuilmoSearchOldInvoicesNoneFound"_s),
                                       false, itOK);
        return;
    }
    bool marked = false;
    // A service can take the place of the built-in form. Both get the same handler and invoices,
    // and both answer whether anything was marked.
    if (m_services.affectedInvoices) {
        marked = m_services.affectedInvoices(handler, invoices);
    } else {
        TPossibleAffectedByQuilmoInvoicesListForm form(this);
        // The form has no access to the panel's database or dialogs and reaches them through these
        // three functions, so they must be set before DisplayAffectedInvoices.
        form.describeInvoice = [this](int id) { return describeInvoice(id); };
        form.confirm = [this](const QString &question) {
            ConfirmationRequest request;
            request.text = question;
            return m_services.dialogs.Confirmation(request) == crYes;
        };
        form.showMessage = [this](const QString &message) {
            m_services.dialogs.Information(message, false, itInformation);
        };
        marked = form.DisplayAffectedInvoices(handler, invoices);
    }
    if (!marked)
        return;
    // The invoices marked for reporting are listed as waiting before they are sent.
    refresh();
    if (handler.GetMustSendInvoicesCount() > 0)
        BuQUILMOUploadAllClick();
    // This count is read only after the upload has run, so it reflects what the upload left
    // behind; one search can thus lead to both an upload and a refresh.
    if (handler.GetMustRefreshInvoicesCount() > 0)
        BuQUILMOOnlineRefreshClick();
}
