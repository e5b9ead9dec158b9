/*
 * Starts, reopens and discards the user's invoice drafts, keeping the temporary tables and the
 * page in step. Editor 0 holds the invoice draft and editor 1 the deposit invoice draft; a stored
 * INVOICECAST of 2 belongs to editor 1. A new invoice passes the rights and book checks, then the
 * search for leftover drafts, and a header is written only if no invoice draft is open after that.
 * Reopening fills the page from the stored header before the lines are opened and totalled.
 * Cancelling releases what the lines hold, closes the datasets and only then empties the tables.
 */
#include "invoicedraftlifecycle.h"
#include "invoicedraftsources.h"
#include "dataerasinglines.h"

#include "invoicecustomer.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicepageview.h"
#include "invoicetotals.h"
#include "paymoderules.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/invoicedraftchecks.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QScopedValueRollback>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Date fields are written as midnight, so the stored values carry no time of day.
QDateTime dayStart(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

InvoiceDraftLifecycle::InvoiceDraftLifecycle(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                                             InvoiceTotals &totals, InvoiceCustomer &customer)
    : m_env(env)
    , m_header(header)
    , m_totals(totals)
    , m_customer(customer)
{}

// Decides by how many of the user's draft headers fall to each editor. No row gives None; at most
// one per editor gives Reopened, or Refused for a storno; two or more in one editor give Damaged.
InvoiceDraftLifecycle::LeftoverResult InvoiceDraftLifecycle::findOpenInvoices(bool onStorno)
{
    // Stays set while the drafts are being reopened too, and gets its earlier value back on every
    // return path.
    const QScopedValueRollback searching(m_searchOpenInvoiceSemafor, true);
    struct Draft
    {
        int id;
        int cast;
    };
    QList<Draft> drafts;
    {
        // The rows are copied into the list within this block, so the cursor is gone before the
        // drafts are opened or the tables emptied.
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT ID, INVOICECAST FROM SZLAKIF_TMP WHERE USERID=%1;"_s.arg(
                SqlLiteral::integer(m_env.user.UserId)));
        while (cursor.next())
            drafts.append({int(cursor.toInt(0)), int(cursor.toInt(1))});
    }
    if (drafts.isEmpty())
        return LeftoverResult::None;
    // One draft per editor: an invoice draft and a deposit invoice draft may wait side by side.
    const auto inEditor = [&drafts](int editor) {
        // Casts 1 and 2 count as one draft in each editor and pass the test below; casts 1 and 1
        // count as two in editor 0 and are reported as damaged.
        return int(std::count_if(drafts.cbegin(), drafts.cend(), [editor](const Draft &draft) {
            return (draft.cast == 2 ? 1 : 0) == editor;
        }));
    };
    if (inEditor(0) <= 1 && inEditor(1) <= 1) {
        // A storno does not open the waiting drafts; the user is warned and, where the page offers
        // it, taken to the new invoice tab.
        if (onStorno) {
            m_env.dialogs.Information(m_env.text(u"FindOpenInvoiceWarning"_s), false, itWarning);
            if (m_env.showMainTab)
                m_env.showMainTab(u"MTsNewInvoice"_s);
            return LeftoverResult::Refused;
        }
        for (const Draft &draft : std::as_const(drafts))
            openDraftInvoice(draft.id, draft.cast);
        return LeftoverResult::Reopened;
    }
    const QString warning = m_env.text(u"WrongDatabaseWarning"_s);
    ConfirmationRequest request;
    request.text = QString(warning).replace(u"%s"_s, m_env.text(u"SzamlaCaption"_s));
    request.confirmationType = ctWarning;
    // Nothing is deleted without a yes; any other answer keeps the rows and disables the new
    // button.
    if (m_env.dialogs.Confirmation(request) == crYes)
        m_env.data.EmptyTmpTables(1);
    else
        m_env.view.disableNewButton(warning);
    // Damaged is returned even after the tables were emptied, so newInvoice stops here and the
    // user has to start again.
    return LeftoverResult::Damaged;
}

// Returns false, with the page untouched, when the editor already has an open header or the row
// cannot be found.
bool InvoiceDraftLifecycle::openDraftInvoice(int id, int cast)
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(ctInvoice);
    const int editor = cast == 2 ? 1 : 0;
    DataSet &header = m_header.header(editor);
    if (header.isActive())
        return false;
    header.open();
    if (!header.locate(u"ID"_s, id)) {
        // Closed again, as a header left active would make the next attempt fail at the check
        // above.
        header.close();
        return false;
    }
    const int bookId = header.fieldByName(u"INVOICEBOOKID"_s).asInteger();
    szlaButtonHandler(editor, 1);
    m_header.displayNumber(editor, QString());
    // The fields of the draft's own editor: a deposit draft's are on the deposit tab.
    m_env.view.enableInputFields(editor, true);
    m_customer.showCustomer(editor, header.fieldByName(u"VEVOAZO"_s).asInteger());
    m_header.setIssueDateMinimum(bookId);
    m_env.view.setEditorCovered(editor, false);
    m_env.view.showTab(editor);
    if (editor == 0)
        m_header.applyBookRounding(bookId);

    // The issue date of a reopened draft is today.
    const QDate today = QDate::currentDate();
    // Only the issue date is rewritten in the header; the fulfilment and due dates shown below are
    // the stored ones.
    header.edit();
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(dayStart(today));
    header.post();
    m_env.view.setIssueDate(editor, today);
    m_env.view.setFulfilmentDate(editor, header.fieldByName(u"TELJDAT"_s).asDateTime().date(),
                                 header.fieldByName(u"SZAMLATIP"_s).asInteger() != 4);
    m_env.view.setDueDate(editor, header.fieldByName(u"FIZHATIDO"_s).asDateTime().date());
    const bool paid = header.fieldByName(u"FIZETVE"_s).asInteger() == 1;
    // FIZETVEDATUM is read only for a paid draft; an unpaid one gets today as its payment date on
    // the page.
    m_env.view.setPaid(editor, paid,
                       paid ? header.fieldByName(u"FIZETVEDATUM"_s).asDateTime().date() : today);
    m_env.view.selectPayMode(editor, header.fieldByName(u"FIZMOD"_s).asString());
    showDraftState(editor);

    DataSet &lines = editor == 0 ? data.SzlakitT_TMP : data.Elo_SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    if (editor == 0 && !data.SzlakitT_TMP_EnvFee.isActive())
        data.SzlakitT_TMP_EnvFee.open();
    // The grid's unit prices are kept in the dataset only: the lines read from the table have
    // them from their stored prices.
    if (showLinePrices)
        showLinePrices(editor);
    // Runs last, once the line datasets are open and their shown prices are filled in.
    m_totals.recompute(editor, -1);
    return true;
}

// Shows the draft's currency and its rate against the default currency. The header holds the
// inverse of the shown rate: a EUROSZORZO of 0.0025 is shown as 1 / 0.0025 = 400, with up to six
// significant digits. A factor of 0 or below leaves the rate out, which also avoids dividing by
// zero.
void InvoiceDraftLifecycle::showDraftState(int editor)
{
    const DataSet &header = m_header.header(editor);
    TCurrencyData currency;
    m_env.data.GetCurrencyDataByID(header.fieldByName(u"VALUTAID"_s).asInteger(), currency);
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    const double factor = header.fieldByName(u"EUROSZORZO"_s).asFloat();
    m_env.view.showCurrency(editor, currency.Title,
                            u"1 "_s + currency.Title + u" = x "_s + base.Title +
                                (factor > 0 ? u"  (%1)"_s.arg(1 / factor, 0, 'g', 6) : QString()));
}

bool InvoiceDraftLifecycle::draftMayStart(const QString &newButton, const QString &balloonTitle)
{
    // The access right is tested only for users with an ID of 0 or above who are not supervisors;
    // for them a true result means that the function is denied.
    if (m_env.user.UserId >= 0 && !m_env.user.Supervisor &&
        TiltFunctionThisUser(AccessRight::NewInvoice, m_env.user)) {
        m_env.view.balloon(newButton, balloonTitle, m_env.text(u"AccessDeniedInformation"_s),
                           itWarning);
        return false;
    }
    TDataForm &data = m_env.data;
    if (data.GetDefaultInvoiceBookID() == 0) {
        m_env.dialogs.Information(m_env.text(u"ValidInvoiceBookNotExistsWarning"_s), false,
                                  itWarning);
        return false;
    }
    data.CheckCurrencySymbols();
    return true;
}

// Only informs and never stops the caller. The warning is considered when the document moves stock
// or when the setting asks for it anyway.
void warnOpenInventory(InvoiceEditorEnvironment &env, bool movesStock,
                       std::optional<int> openInventories)
{
    if (!movesStock && !env.config().GetConfirm_ModifyKeszlet())
        return;
    // A caller that already knows the count passes it and saves the query; a passed 0 is used as
    // it is and gives no message.
    if (!openInventories)
        openInventories =
            env.data.DataBase.scalar(InvoiceDraftCheckQueries::openInventoryCount()).toInt();
    if (*openInventories > 0)
        env.dialogs.Information(env.text(u"Warn_OpenLeltar"_s), false, itInformation);
}

// True means that an invoice draft is open afterwards, whether a leftover one or a new one.
bool InvoiceDraftLifecycle::newInvoice()
{
    if (!draftMayStart(u"BuNewSzamla"_s, QString()))
        return false;
    TDataForm &data = m_env.data;
    data.CheckInvalidVatCodes();
    warnOpenInventory(m_env, m_env.config().GetSzamla_ModifyKeszlet());
    // A leftover draft is opened instead: one user works on one invoice draft at a time.
    if (findOpenInvoices(false) == LeftoverResult::Damaged)
        return false;
    // The header is asked rather than the search result: Reopened is also returned when only a
    // deposit draft was waiting, and then a new invoice must still be created.
    if (m_header.draftOpen(0))
        return true;
    if (!data.CheckRequestTables())
        return false;
    getNewSzamla();
    return true;
}

// Fills and posts the header, then opens the lines, and only then sets currency, totals, buttons
// and fields on the page. It checks nothing itself, so newInvoice has to run its checks first.
void InvoiceDraftLifecycle::getNewSzamla()
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(ctInvoice);
    // Everything of the new header is written before its one post: a refused post leaves no row.
    appendDraftHeader(data.SzlakifT_TMP, [&](DataSet &header) {
        // The book is read from the new row, so appendDraftHeader must have filled it before this
        // callback runs.
        const int bookId = header.fieldByName(u"INVOICEBOOKID"_s).asInteger();
        const QDate issue = numberNewDraft(header, 1);
        header.fieldByName(u"ROGZDAT"_s).setAsDateTime(dayStart(issue));
        header.fieldByName(u"TELJDAT"_s).setAsDateTime(dayStart(issue));
        m_header.refreshProviderData(header, false);
        header.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        header.fieldByName(u"PAYTYPE"_s).setAsInteger(0);
        header.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
        header.fieldByName(u"PELDANYSZAM"_s)
            .setAsInteger(data.GetInvoiceBookDataByID(bookId).Copies);
        header.fieldByName(u"EUROSZORZO"_s).setAsFloat(1);
        if (data.GetTemplateIDByBook(ctInvoice, bookId) >= 1)
            m_header.applyBookTemplate(header, bookId);
        m_header.applyBookRounding(bookId);

        m_env.view.setIssueDate(0, issue);
        m_env.view.setFulfilmentDate(0, issue, true);
        startPayMode(0, header);
        // The due date is read back from the page, so the issue date and the pay mode have to be
        // set there first.
        header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(dayStart(m_env.view.dueDate(0)));
    });
    if (!data.SzlakitT_TMP.isActive())
        data.SzlakitT_TMP.open();
    if (!data.SzlakitT_TMP_EnvFee.isActive())
        data.SzlakitT_TMP_EnvFee.open();
    // Comes before showDraftState, which reads the currency and the factor from the header.
    m_header.takeBookCurrency(0);
    showDraftState(0);
    m_totals.showZeros(0);
    szlaButtonHandler(0, 1);
    m_header.displayNumber(0, QString());
    enableInputFields(true);
    m_env.view.setEditorCovered(0, false);
    m_customer.showCustomer(0, -1);
    m_confirmFizmod = true;
    m_customer.showThresholdInformation();
}

// Writes the number, the cast and the open state into the header without posting it, and returns
// the issue date to use: the later of today and the book's minimum. With a minimum of 10 March, a
// draft started on 8 March is dated 10 March.
QDate InvoiceDraftLifecycle::numberNewDraft(DataSet &header, int cast)
{
    const int bookId = int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger());
    const InvoiceHeader::NewDraftNumber numbered = m_header.numberNewDraft(bookId);
    const QDate &minimum = numbered.issueMinimum;
    const TSzlaSorszam &number = numbered.number;
    header.fieldByName(u"INVOICECAST"_s).setAsInteger(cast);
    header.fieldByName(u"LEZARVA"_s).setAsInteger(0);
    header.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    header.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
    header.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
    const QDate today = QDate::currentDate();
    return today < minimum ? minimum : today;
}

// The chosen pay mode goes into both the header and the page before applyPayMode works from it.
// The header must be in an editable state, as nothing is posted here.
void InvoiceDraftLifecycle::startPayMode(int editor, DataSet &header)
{
    TDataForm &data = m_env.data;
    const QString payMode = PayModeRules::startingPayMode(
        data.GetDefaultPaymode(), m_env.config().GetLastFizmod(), m_env.view.payModeItems(editor),
        data.GetLastFizmod(u"SZLAKIF"_s));
    header.fieldByName(u"FIZMOD"_s).setAsString(payMode);
    m_env.view.selectPayMode(editor, payMode);
    m_header.applyPayMode(editor, 0);
}

// Any answer but yes keeps the draft and returns false.
bool InvoiceDraftLifecycle::cancelInvoice()
{
    ConfirmationRequest request;
    request.text = m_env.text(u"CancelSzamlaConfirm"_s);
    if (m_env.dialogs.Confirmation(request) != crYes)
        return false;
    getCancelSzamla();
    return true;
}

void InvoiceDraftLifecycle::getCancelSzamla()
{
    TDataForm &data = m_env.data;
    // Read while the header is still open, because the ID is needed both for releasing the lines
    // and for clearing the draft's sources at the end. An ID of 0 means there is no row, and the
    // release is skipped.
    const int droppedId = rowInt(data.SzlakifT_TMP, u"ID"_s);
    // The codes of its lines go back to the free ones.
    if (droppedId != 0)
        DataErasingLines::release(data, droppedId);
    data.SzlakitT_TMP_EnvFee.close();
    data.SzlakitT_TMP.close();
    data.SzlakifT_TMP.close();
    // Only the invoice draft goes: a deposit invoice draft waiting beside it stays.
    data.EmptyInvoiceDraftTables();
    // A draft made from an imported invoice is no longer waiting for its close.
    if (m_env.closeLinks.clearImportedInvoice)
        m_env.closeLinks.clearImportedInvoice();
    m_header.displayNumber(0, u"-"_s);
    m_totals.showZeros(0);
    enableInputFields(false);
    szlaButtonHandler(0, 2);
    m_env.view.setEditorCovered(0, true);
    m_confirmFizmod = true;
    m_customer.showCustomer(0, -1);
    // The draft no longer continues a delivery note or a quotation.
    TConfig &config = m_env.config();
    config.SetSzlevToSzlaID(0);
    config.SetAjanlToSzlaID(0);
    InvoiceDraftSources::clear(config, droppedId);
}

// Button 1 switches the editor to the state with a draft, 2 and 3 to the state without one; any
// other value changes nothing.
void InvoiceDraftLifecycle::szlaButtonHandler(int editor, int buttonId)
{
    if (buttonId == 1)
        m_env.view.setDraftButtons(editor, true);
    else if (buttonId == 2 || buttonId == 3)
        m_env.view.setDraftButtons(editor, false);
}

// Serves the invoice editor only; openDraftInvoice calls the view directly, as it may be opening a
// deposit draft.
void InvoiceDraftLifecycle::enableInputFields(bool enable)
{
    m_env.view.enableInputFields(0, enable);
}
