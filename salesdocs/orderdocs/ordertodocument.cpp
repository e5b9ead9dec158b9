/*
 * Drives the invoice, deposit invoice and quotation editors so that one webshop order ends up as
 * an open draft. convert runs refused first, lets the user settle the customer, then calls fill,
 * which claims the order, starts the draft in the matching editor and writes customer, pay mode,
 * currency, lines and head data in that order. header and lines map the document kind to its
 * temporary datasets, so the steps share one code path. m_orderSeen carries what refused read of
 * the order on to writeHeader. Errors travel as exceptions from fill to convert, which discards
 * the draft through dropDraft.
 */
#include "ordertodocument.h"

#include "orderclaim.h"
#include "orderdocumentorder.h"

#include "salesdocs/quotations/quotationeditor.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicepageview.h"
#include "webshop/refresh/wsordercustomer.h"
#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/closesources.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QScopeGuard>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Upper limit in characters of the MEGJEGYZES text built in writeHeader. The cut is made at the
// end, so the discount sentence, appended last, is the first thing to be shortened.
constexpr int OrderNoteLength = 254;

bool orderRowEditing(const DataSet &set)
{
    return set.state() == DataSetState::Edit || set.state() == DataSetState::Insert;
}

// Leaves an edit or insert already in progress alone, so it can stand before any group of field
// writes whatever state the previous step left the row in.
void editRow(DataSet &set)
{
    if (!orderRowEditing(set))
        set.edit();
}

// A discount as its shortest decimal text ("5", "7.5").
QString discountText(double discount)
{
    // Format g drops trailing zeros, and 15 significant digits hide binary noise: 0.1 + 0.2 gives
    // "0.3", not "0.30000000000000004".
    return QString::number(discount, 'g', 15);
}

} // namespace

// The webshop form, the invoice editor and the two optional editors are held by reference or plain
// pointer, so they must all outlive this object.
OrderToDocument::OrderToDocument(TWSDataForm &webshop, OrderDocumentPages pages)
    : m_webshop(webshop)
    , m_pages(std::move(pages))
{}

QString OrderToDocument::text(const QString &key) const
{
    // The invoice editor is the one page that is always present, so its environment supplies
    // texts, data and user for pro forma drafts too.
    return m_pages.invoice.environment().text(key);
}

// A pro forma has no tables of its own: it is a quotation draft that fill marks with setProForma,
// hence the quotation's head set after the switch.
DataSet &OrderToDocument::header(OrderDocumentKind kind) const
{
    TDataForm &data = m_pages.invoice.environment().data;
    switch (kind) {
    case OrderDocumentKind::Invoice:
        return data.SzlakifT_TMP;
    case OrderDocumentKind::DepositInvoice:
        return data.Elo_SzlakifT_TMP;
    case OrderDocumentKind::Proforma:
        break;
    }
    return data.AjanlfT_TMP;
}

// Must stay in step with header. A kind added to only one of the two switches would pair one
// document's head with another one's lines.
DataSet &OrderToDocument::lines(OrderDocumentKind kind) const
{
    TDataForm &data = m_pages.invoice.environment().data;
    switch (kind) {
    case OrderDocumentKind::Invoice:
        return data.SzlakitT_TMP;
    case OrderDocumentKind::DepositInvoice:
        return data.Elo_SzlakitT_TMP;
    case OrderDocumentKind::Proforma:
        break;
    }
    return data.AjanltT_TMP;
}

bool OrderToDocument::invoiceDraftOpen() const
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    // The editor knows the draft open on the page, the query also finds this user's rows left in
    // the table. A null INVOICECAST is read as 1, and since 1<>2 the row counts as an ordinary
    // invoice.
    return m_pages.invoice.header().draftOpen(0) ||
           env.data.DataBase
                   .scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=? AND "
                           "COALESCE(INVOICECAST,1)<>2"_s,
                           {env.user.UserId})
                   .toInt() > 0;
}

bool OrderToDocument::depositDraftOpen() const
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    // Editor index 1 is the deposit side, while INVOICECAST marks the same thing with 2. A null
    // there does not match, so no stored row is counted both here and in invoiceDraftOpen.
    return m_pages.invoice.header().draftOpen(1) ||
           env.data.DataBase
                   .scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=? AND INVOICECAST=2"_s,
                           {env.user.UserId})
                   .toInt() > 0;
}

bool OrderToDocument::quotationDraftOpen() const
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    // Without a quotation page the stored rows alone decide.
    return (m_pages.quotation && m_pages.quotation->draftOpen()) ||
           env.data.DataBase
                   .scalar(u"SELECT COUNT(*) FROM AJANLF_TMP WHERE USERID=?"_s, {env.user.UserId})
                   .toInt() > 0;
}

QString OrderToDocument::takenText(const QString &user) const
{
    return text(u"OrderTakenByOtherUserWarning"_s).replace(u"%s"_s, user);
}

// True means stop. The user has then been told why, except when the needed page is absent or the
// closing question was not answered with yes. That question comes last, so nobody confirms an
// order that would be refused anyway. As a side effect m_orderSeen is filled for writeHeader.
bool OrderToDocument::refused(int orderId, OrderDocumentKind kind)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    TDataForm &data = env.data;
    const auto tell = [&env, this](const QString &key) {
        env.dialogs.Information(text(key), false, itWarning);
        return true;
    };
    const bool invoice = kind != OrderDocumentKind::Proforma;
    const int right = invoice ? AccessRight::NewInvoice : AccessRight::NewQuotation;
    // Supervisors and negative user ids skip the rights. For anyone else one barred function is
    // enough: both the target document and the webshop must be allowed.
    if (!env.user.Supervisor && env.user.UserId >= 0 &&
        (TiltFunctionThisUser(right, env.user) ||
         TiltFunctionThisUser(AccessRight::Webshop, env.user)))
        return tell(u"AccessDeniedInformation"_s);
    // The two invoice kinds block each other as well as themselves, and the text depends on which
    // draft was found. With a deposit draft open, an invoice is refused with
    // InvoiceOpenDependenceWarning. A pro forma is blocked only by a quotation draft.
    if (kind == OrderDocumentKind::Invoice) {
        if (invoiceDraftOpen())
            return tell(u"FindOpenInvoiceWarning"_s);
        if (depositDraftOpen())
            return tell(u"InvoiceOpenDependenceWarning"_s);
    } else if (kind == OrderDocumentKind::DepositInvoice) {
        if (!m_pages.deposit)
            return true;
        if (depositDraftOpen())
            return tell(u"FindOpenInvoiceWarning"_s);
        if (invoiceDraftOpen())
            return tell(u"DepositInvoiceDependenseWarning"_s);
    } else {
        if (!m_pages.quotation)
            return true;
        if (quotationDraftOpen())
            return tell(u"WarOpenAjanlat"_s);
    }
    // A pro forma needs no invoice book. GetNewQuotation looks for its certificate book later.
    if (invoice && data.GetDefaultInvoiceBookID() < 1)
        return tell(u"ValidInvoiceBookNotExistsWarning"_s);
    if (kind == OrderDocumentKind::Invoice)
        data.CheckCurrencySymbols();
    // Another user making a document of this order now: refused, naming that user.
    if (const QString user = orderclaim::otherUsersDraft(data.DataBase, orderId, env.user.UserId);
        !user.isEmpty()) {
        env.dialogs.Information(takenText(user), false, itWarning);
        return true;
    }
    // An invoice made (or being made) from this order already: only on the user's word. What
    // is read of the order here is what its draft saw: its close refuses an invoice of the order
    // stored meanwhile.
    m_orderSeen = seeCloseSources(data.DataBase, {{CloseSource::WebshopOrder, orderId}});
    // Any one of three signs is enough: an invoice seen for the order, the webshop form's own
    // answer, or a draft carrying its ORDERID. The draft count is not limited to the current user.
    const bool invoiced =
        !m_orderSeen.constFirst().invoices.isEmpty() || m_webshop.IsInvoicedOrder(orderId) ||
        data.DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ORDERID=?"_s, {orderId})
                .toInt() > 0;
    if (invoiced) {
        ConfirmationRequest request;
        request.text = text(u"InvoiceExistsFromThisOrderConfirmation"_s);
        if (env.dialogs.Confirmation(request) != crYes)
            return true;
    }
    return false;
}

bool OrderToDocument::convert(int orderId, OrderDocumentKind kind)
{
    // The customer window further down is shown before fill opens its transaction, so that
    // transaction is not held open while the user decides.
    if (orderId < 1 || refused(orderId, kind))
        return false;
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    const Order order = Order::read(env.data.DataBase, orderId);
    if (order.id == 0)
        return false;
    if (m_pages.showPage)
        m_pages.showPage(kind);
    OrderCustomer buyer(env.data.DataBase, orderId);
    // A missing customer window is treated like a cancelled one, so the conversion never goes on
    // with a customer nobody chose.
    const std::optional<OrderCustomerChoice> choice =
        m_pages.chooseCustomer ? m_pages.chooseCustomer(buyer) : std::nullopt;
    if (!choice) {
        if (m_pages.showOrders)
            m_pages.showOrders();
        return false;
    }
    if (m_pages.busy)
        m_pages.busy(text(u"InvoiceCreatingProgressCaption"_s));
    // Runs on each way out from here, including the returns in the handlers below. Without it an
    // error would leave the busy window standing.
    const auto idle = qScopeGuard([this] {
        if (m_pages.idle)
            m_pages.idle();
    });
    // The clash over the order has its own handler so that the user reads who took it instead of a
    // raw error text.
    try {
        fill(order, kind, *choice);
    } catch (const orderclaim::OrderTaken &taken) {
        // Another workstation converted the order meanwhile: its draft names the user.
        dropDraft(kind);
        if (m_pages.showOrders)
            m_pages.showOrders();
        QString user = taken.user();
        // The exception may carry no name. The lookup made in refused is then repeated, as the
        // other user's draft may have become visible since.
        if (user.isEmpty())
            user = orderclaim::otherUsersDraft(env.data.DataBase, orderId, env.user.UserId);
        env.dialogs.Information(takenText(user), false, itWarning);
        return false;
    } catch (const std::exception &error) {
        dropDraft(kind);
        if (m_pages.showOrders)
            m_pages.showOrders();
        env.dialogs.Information(text(u"OrderToDocumentFailedWarning"_s) + u"\n"_s +
                                    QString::fromUtf8(error.what()),
                                false, itError);
        return false;
    }
    if (m_pages.draftFilled)
        m_pages.draftFilled(kind);
    return true;
}

void OrderToDocument::dropDraft(OrderDocumentKind kind)
{
    // The transaction is gone: what is left is the datasets' view of a draft never stored.
    try {
        // Each editor cancels its own draft, without asking the user, because the decision has
        // already been made by the failure.
        if (kind == OrderDocumentKind::Invoice)
            m_pages.invoice.lifecycle().getCancelSzamla();
        else if (kind == OrderDocumentKind::DepositInvoice)
            m_pages.deposit->getCancelDepositInvoice();
        else
            m_pages.quotation->Cancel(false);
    } catch (const std::exception &) {
        // If cancelling fails as well, closing the sets is enough to get rid of the rows on
        // screen, and convert can still go on to report the first error.
        for (DataSet *set : {&lines(kind), &header(kind)})
            set->close();
    }
}

// Expects refused to have passed: the deposit and quotation pointers are used here without a null
// test. Failure is signalled only by an exception.
void OrderToDocument::fill(const Order &order, OrderDocumentKind kind,
                           const OrderCustomerChoice &choice)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    TDataForm &data = env.data;
    OrderCustomer buyer(data.DataBase, order.id);
    TransactionScope transaction(data.DataBase);
    // Claimed before anything else is written, so a clash with another workstation shows up before
    // a customer or draft row exists.
    orderclaim::claim(data.DataBase, order.id, env.user.UserId);
    int customerId = choice.customerId;
    // An id below 1 means that no existing customer was picked. So 0 creates one from the order
    // under a new id, while 42 is kept and is overwritten with the order's data only when
    // updateFromOrder is set.
    if (customerId < 1) {
        customerId = data.GetNewID();
        buyer.insertFromOrder(customerId);
    } else if (choice.updateFromOrder) {
        buyer.updateFromOrder(customerId);
    }

    switch (kind) {
    case OrderDocumentKind::Invoice:
        m_pages.invoice.lifecycle().getNewSzamla();
        break;
    case OrderDocumentKind::DepositInvoice:
        m_pages.deposit->getNewDepositInvoice();
        break;
    case OrderDocumentKind::Proforma:
        if (!m_pages.quotation->GetNewQuotation())
            throw std::runtime_error("The pro forma draft cannot be started.");
        break;
    }
    // The two invoice calls give no result to test, so a closed or empty head set is the sign that
    // no draft was started.
    if (!header(kind).isActive() || header(kind).isEmpty())
        throw std::runtime_error("The draft cannot be started.");
    // The customer goes in first, so the order's own pay mode and currency are written after it
    // and have the last word.
    writeCustomer(kind, customerId);
    setPayMode(order, kind);
    // Has to precede the lines, since each fill function below is given this factor.
    const double factor = setCurrency(order, kind);
    if (kind == OrderDocumentKind::DepositInvoice) {
        fillDepositLine(order, factor);
    } else {
        fillProductLines(order, kind, factor);
        // A price of 0 adds no line, but a negative one does. Shipping must also be marked as
        // known.
        if (order.shippingPrice != 0 && order.shippingKnown)
            fillCostLine(kind, order.shippingName, order.shippingPrice, order.shippingTaxId,
                         order.shippingTaxRate, factor);
        if (order.paymentPrice != 0)
            fillCostLine(kind, order.paymentName, order.paymentPrice, order.paymentTaxId,
                         order.paymentTaxRate, factor);
    }
    writeHeader(order, kind);
    // Set only once the lines are in, because setProForma also recomputes the totals.
    if (kind == OrderDocumentKind::Proforma)
        m_pages.quotation->setProForma(true);
    if (env.config().GetPostalDataFromOrderToInvoice()) {
        DataSet &head = header(kind);
        editRow(head);
        Field &note = head.fieldByName(u"EGYEBSZOVEG"_s);
        note.setAsString(postalDataNote(text(u"PostaldataCaption"_s), order.postName, order.postZip,
                                        order.postCity, order.postAddress, order.email, order.phone,
                                        note.asString()));
        head.post();
    }
    transaction.commit();

    // Environmental fee lines are refreshed before the sums so that the sums include them. The
    // first argument of recompute is the editor index, 0 for the invoice and 1 for the deposit
    // invoice.
    if (kind == OrderDocumentKind::Invoice) {
        if (header(kind).fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1)
            m_pages.invoice.fees().refreshEnvFeeLinesFromProducts();
        m_pages.invoice.totals().recompute(0, -1);
        env.view.showTab(0);
    } else if (kind == OrderDocumentKind::DepositInvoice) {
        m_pages.invoice.totals().recompute(1, -1);
        env.view.showTab(1);
    } else {
        m_pages.quotation->recomputeTotals();
    }
}

void OrderToDocument::writeCustomer(OrderDocumentKind kind, int customerId)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    // The customer may have been inserted or changed moments ago in fill, so a set that is already
    // open is refreshed before the search.
    DataSet &customers = m_webshop.CustomerT();
    if (!customers.isActive())
        customers.open();
    else
        customers.refresh();
    if (!customers.locate(u"ID"_s, customerId))
        throw std::runtime_error("The order's customer is not among the customers.");
    DataSet &head = header(kind);
    env.data.VevoBeir(head);
    // VevoBeir is not told which customer is wanted. Comparing the id it left in the head stops a
    // draft made out to somebody else.
    if (head.fieldByName(u"VEVOAZO"_s).asInteger() != customerId)
        throw std::runtime_error("The order's customer could not be written into the draft.");
}

// The webshop's payment is translated through PAYMENT.LOCALID. Without a link the pay mode with
// the lowest ID stands in and the balloon asks the user to check it.
void OrderToDocument::setPayMode(const Order &order, OrderDocumentKind kind)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    Connection &db = env.data.DataBase;
    QString mode;
    {
        Cursor found = db.openCursor(
            u"SELECT F.FIZMOD FROM PAYMENT P JOIN FIZMOD F ON F.ID=P.LOCALID WHERE P.ID=?"_s,
            {order.paymentId});
        if (found.next())
            mode = found.toString(0);
    }
    if (mode.isEmpty()) {
        Cursor first = db.openCursor(u"SELECT FIZMOD FROM FIZMOD ORDER BY ID"_s);
        if (first.next())
            mode = first.toString(0);
        if (m_pages.balloon)
            m_pages.balloon(kind == OrderDocumentKind::Proforma ? u"CBfizmod"_s : u"DBCfizmod"_s,
                            text(u"InformationCaption"_s), text(u"OrderPayModeCheckInformation"_s));
    }
    // With no pay mode found at all, the draft keeps the one its editor gave it.
    if (mode.isEmpty())
        return;
    if (kind == OrderDocumentKind::Proforma) {
        m_pages.quotation->paymentModeChanged(mode);
        return;
    }
    const int editor = kind == OrderDocumentKind::Invoice ? 0 : 1;
    DataSet &head = header(kind);
    editRow(head);
    head.fieldByName(u"FIZMOD"_s).setAsString(mode);
    env.view.selectPayMode(editor, mode);
    m_pages.invoice.header().applyPayMode(editor, 0);
    // Read back from the page after applyPayMode, so the stored due date equals the one shown. The
    // null time becomes midnight.
    if (editor == 0)
        head.fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime(env.view.dueDate(0), QTime()));
    if (orderRowEditing(head))
        head.post();
}

double OrderToDocument::setCurrency(const Order &order, OrderDocumentKind kind)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    const int currencyId = m_webshop.GetCurrencyIDByWebID(order.currencyId);
    if (currencyId < 1)
        return 1; // the draft keeps its currency, the amounts stay in the webshop's base one
    TCurrencyData currency;
    env.data.GetCurrencyDataByID(currencyId, currency);
    // Skipped when the draft already has the order's currency. The symbols and the id are written
    // below in either case.
    if (currencyId != int(header(kind).fieldByName(u"VALUTAID"_s).asInteger())) {
        if (kind == OrderDocumentKind::Invoice)
            m_pages.invoice.currency().changeCurrency(currency.Title);
        else if (kind == OrderDocumentKind::DepositInvoice)
            m_pages.deposit->currencyChanged(currency.Title);
        else
            m_pages.quotation->changeCurrency(currency.Title);
    }
    DataSet &head = header(kind);
    editRow(head);
    head.fieldByName(u"LEFTSYMBOL"_s).setAsString(currency.LeftSymbol);
    head.fieldByName(u"RIGHTSYMBOL"_s).setAsString(currency.RightSymbol);
    head.fieldByName(u"VALUTAID"_s).setAsInteger(currencyId);
    head.post();
    return order.currencyValue;
}

void OrderToDocument::writeHeader(const Order &order, OrderDocumentKind kind)
{
    DataSet &head = header(kind);
    editRow(head);
    head.fieldByName(u"RENDELESSZAM"_s).setAsString(QString::number(order.id));
    if (kind != OrderDocumentKind::Proforma) {
        // refused counts drafts by this field, so writing it is what makes a second conversion of
        // the same order ask first.
        head.fieldByName(u"ORDERID"_s).setAsInteger(order.id);
        head.fieldByName(u"MODKESZLET"_s).setAsInteger(order.stockHandled ? 1 : 0);
        Connection &db = m_pages.invoice.environment().data.DataBase;
        // The earlier reading is used only if it belongs to this order. A fresh one would accept
        // an invoice stored since the check as already known.
        const bool seenAtCheck =
            !m_orderSeen.isEmpty() && m_orderSeen.constFirst().source.id == order.id;
        recordDraftSources(db, int(head.fieldByName(u"ID"_s).asInteger()),
                           seenAtCheck
                               ? m_orderSeen
                               : seeCloseSources(db, {{CloseSource::WebshopOrder, order.id}}));
    }
    // The sentence goes on a new line after an existing note: "Call first" with a discount of 7.5
    // becomes "Call first", CR LF and the text with 7.5 in it.
    if (order.discount > 0) {
        Field &note = head.fieldByName(u"MEGJEGYZES"_s);
        const QString added =
            text(u"WSCustomerDiscountInformation"_s).replace(u"%s"_s, discountText(order.discount));
        const QString kept = note.asString().trimmed();
        note.setAsString((kept.isEmpty() ? added : kept + u"\r\n"_s + added).left(OrderNoteLength));
    }
    head.post();
}

QString OrderToDocument::postalDataNote(const QString &caption, const QString &name,
                                        const QString &zip, const QString &city,
                                        const QString &address, const QString &email,
                                        const QString &phone, const QString &oldText)
{
    QString old = oldText;
    if (old.endsWith(QChar(0)))
        old.chop(1);
    // Each part opens with this break, so zip 1011, city Buda and address Fo u. 1 give the line
    // "1011 Buda, Fo u. 1". An empty phone still leaves its indented line, which keeps the layout
    // fixed.
    const QString indent = u"\r   "_s;
    return caption + u": "_s + indent + name + indent + zip + u' ' + city + u", "_s + address +
           indent + email + indent + phone + u"\r\r"_s + old;
}
