/*
 * Runs the draft behind the deposit tab, which the view and the header helper address as editor 1
 * while the invoice tab is 0. The draft lives in two datasets, Elo_SzlakifT_TMP for the header and
 * Elo_SzlakitT_TMP for its line, which the checks before the close flush and then read from the
 * tables. A new draft first passes the lifecycle's start checks, is then appended and filled, and
 * only after that shown. A discard closes the datasets, deletes the rows and resets the tab.
 * Changes of issue date or pay mode both leave the due date equal to the issue date.
 */
#include "invoicedeposit.h"
#include "invoicedraftsources.h"

#include "invoicedraftlifecycle.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicepageview.h"
#include "invoicetotals.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>

// The deposit draft's life: started with its one line, discarded, and its issue date.

using namespace Qt::StringLiterals;

// Header dates are stored as midnight of their day, so two fields set for the same day hold the
// same value.
QDateTime InvoiceDeposit::depositDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

InvoiceDepositView::~InvoiceDepositView() = default;

InvoiceDeposit::InvoiceDeposit(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                               InvoiceTotals &totals, InvoiceDraftLifecycle &lifecycle)
    : m_env(env)
    , m_header(header)
    , m_totals(totals)
    , m_lifecycle(lifecycle)
{
    // The handler captures this, so the destructor has to take it back: m_header is only a
    // reference and may outlive this object.
    m_header.setCurrencyChange(1, [this](const QString &title) { return currencyChanged(title); });
}

InvoiceDeposit::~InvoiceDeposit()
{
    m_header.setCurrencyChange(1, {});
}

QString InvoiceDeposit::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

void InvoiceDeposit::warn(const QString &text)
{
    m_env.dialogs.Information(text, false, itWarning);
}

void InvoiceDeposit::step(const QString &name)
{
    // The observer is optional, and calling an unset std::function would throw.
    if (m_stepObserver)
        m_stepObserver(name);
}

QStringList InvoiceDeposit::ownSteps()
{
    return {u"deposit"_s, u"quotation"_s};
}

// While a header is open, its own ID answers. Otherwise the user's newest row with INVOICECAST 2
// does, so an ordinary invoice draft is not picked up; with no such row MAX yields null, which
// toInt turns into 0.
int InvoiceDeposit::draftId() const
{
    const DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    if (header.isActive() && !header.isEmpty())
        return int(header.fieldByName(u"ID"_s).asInteger());
    return m_env.data.DataBase
        .scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=? AND INVOICECAST=?"_s,
                {m_env.user.UserId, DepositCast})
        .toInt();
}

bool InvoiceDeposit::draftOpen() const
{
    const DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    return header.isActive() && !header.isEmpty();
}

bool InvoiceDeposit::newDepositInvoice()
{
    if (!m_lifecycle.draftMayStart(u"BuNewDepositinvoice"_s,
                                   textOr(u"WarningCaption"_s, u"Warning"_s) + u'!'))
        return false;
    TDataForm &data = m_env.data;
    // This has to run before draftOpen is asked, because it can bring back a leftover deposit
    // draft. When it did, the method ends with that draft and no second one is started.
    if (m_lifecycle.findOpenInvoices(false) == InvoiceDraftLifecycle::LeftoverResult::Damaged)
        return false;
    if (draftOpen())
        return true;
    if (!data.CheckRequestTables())
        return false;
    getNewDepositInvoice();
    return true;
}

// The order matters: the header is filled inside appendDraftHeader, the book's currency follows,
// then the deposit line is added, and the totals are computed only once that line exists.
void InvoiceDeposit::getNewDepositInvoice()
{
    TDataForm &data = m_env.data;
    data.OpenEventualTables(ctInvoice);
    DataSet &header = data.Elo_SzlakifT_TMP;
    QDate issue;
    appendDraftHeader(header, [&](DataSet &) {
        const int bookId = int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger());
        // The issue date is the one numberNewDraft returns, not simply today. It is kept outside
        // the lambda because the due date shown at the end needs it too; TELJDAT and FIZETVEDATUM
        // take the current day instead.
        issue = m_lifecycle.numberNewDraft(header, DepositCast);
        const QDate today = QDate::currentDate();
        header.fieldByName(u"ROGZDAT"_s).setAsDateTime(depositDay(issue));
        header.fieldByName(u"TELJDAT"_s).setAsDateTime(depositDay(today));
        m_header.refreshProviderData(header, false);
        // A deposit invoice is born paid.
        header.fieldByName(u"FIZETVE"_s).setAsInteger(1);
        header.fieldByName(u"PAYTYPE"_s).setAsInteger(1);
        header.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(depositDay(today));
        header.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
        header.fieldByName(u"PELDANYSZAM"_s)
            .setAsInteger(data.GetInvoiceBookDataByID(bookId).Copies);
        if (data.GetTemplateIDByBook(ctInvoice, bookId) >= 1)
            m_header.applyBookTemplate(header, bookId);
        header.fieldByName(u"EUROSZORZO"_s).setAsFloat(1);
        m_header.applyBookRounding(bookId, 1);

        m_env.view.setIssueDate(1, issue);
        m_env.view.setFulfilmentDate(1, today, true);
        // startPayMode works on the same header, so the due date and the paid mark are written
        // after it and win over whatever it set. The paid date is filled only when it is empty by
        // then.
        m_lifecycle.startPayMode(1, header);
        // A deposit invoice is due on its issue date, and paid.
        header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(depositDay(issue));
        header.fieldByName(u"FIZETVE"_s).setAsInteger(1);
        if (header.fieldByName(u"FIZETVEDATUM"_s).isNull())
            header.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(depositDay(today));
    });
    m_header.takeBookCurrency(1);
    DataSet &lines = data.Elo_SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    data.NewDepositItem(lines);

    m_env.view.setDueDate(1, issue);
    m_env.view.setPaid(1, true, QDate::currentDate());
    // Currency and factor are read back from the header instead of assuming the factor 1 set
    // above, since takeBookCurrency ran in between.
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    showFactorOf(header.fieldByName(u"EUROSZORZO"_s).asFloat(), currency.Title);
    m_totals.recompute(1, -1);
    m_env.view.setDraftButtons(1, true);
    // An open draft shows an empty number, while clearTab shows a dash when there is no draft.
    m_header.displayNumber(1, QString());
    m_env.view.enableInputFields(1, true);
    m_env.view.setEditorCovered(0, true);
    m_env.view.setEditorCovered(1, false);
    m_env.view.showTab(1);
    m_lifecycle.setConfirmFizmod(true);
    if (m_view)
        m_view->focusControl(u"DbeCustomerName_DepInv"_s);
}

bool InvoiceDeposit::cancelDepositInvoice()
{
    ConfirmationRequest request;
    request.text = textOr(u"CancelSzamlaConfirm"_s, u"Cancel this invoice?"_s);
    if (m_env.dialogs.Confirmation(request) != crYes)
        return false;
    getCancelDepositInvoice();
    return true;
}

void InvoiceDeposit::getCancelDepositInvoice()
{
    // The id is taken before the datasets close, while the open header can still name its own
    // draft. Afterwards draftId could only fall back to the newest row in the table.
    const int id = draftId();
    TDataForm &data = m_env.data;
    data.Elo_SzlakitT_TMP.close();
    data.Elo_SzlakifT_TMP.close();
    // Only this draft goes: an invoice draft of the user is none of the deposit's business.
    if (id > 0) {
        // Lines and header are deleted in one transaction, so a failure of the second statement
        // does not leave a header without its lines.
        TransactionScope scope(data.DataBase);
        data.DataBase.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {id});
        data.DataBase.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=? AND INVOICECAST=?"_s,
                              {id, DepositCast});
        scope.commit();
    }
    clearTab();
    m_env.config().SetAjanlToSzlaID(0);
    InvoiceDraftSources::clear(m_env.config(), id);
    if (m_env.closeLinks.clearImportedDeposit)
        m_env.closeLinks.clearImportedDeposit();
}

void InvoiceDeposit::clearTab()
{
    m_header.displayNumber(1, u"-"_s);
    m_totals.showZeros(1);
    // Without a draft there is no factor to show, so the label falls back to the base currency and
    // the rate text is emptied.
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    if (m_view)
        m_view->showFactor(base.Title, QString());
    m_env.view.enableInputFields(1, false);
    m_env.view.setDraftButtons(1, false);
    m_env.view.setEditorCovered(1, true);
    m_env.view.showCustomerMarks(1, {});
    // An invoice draft waiting beside the deposit's is shown again on its tab.
    if (m_header.draftOpen(0))
        m_env.view.setEditorCovered(0, false);
}

void InvoiceDeposit::issueDateChanged(const QDate &date)
{
    // An invalid date is ignored, so this path cannot blank ROGZDAT or FIZHATIDO.
    if (!draftOpen() || !date.isValid())
        return;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    editIfNeeded(header);
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(depositDay(date));
    header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(depositDay(date));
    header.post();
    m_env.view.setDueDate(1, date);
}

void InvoiceDeposit::payModeChanged()
{
    if (!draftOpen())
        return;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    editIfNeeded(header);
    header.fieldByName(u"FIZMOD"_s).setAsString(m_env.view.payModeText(1));
    m_header.applyPayMode(1, 0);
    // A deposit invoice is due on its issue date whatever the pay mode's term.
    const QDate issue = m_env.view.issueDate(1);
    // Edit mode is asked for again because applyPayMode may have posted the record since the first
    // editIfNeeded.
    editIfNeeded(header);
    header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(depositDay(issue));
    header.post();
    m_env.view.setDueDate(1, issue);
    // What is remembered is the position in the box's list; a text the list does not hold gives
    // -1.
    m_env.config().SetLastFizmod(
        int(m_env.view.payModeItems(1).indexOf(m_env.view.payModeText(1))));
}

void InvoiceDeposit::takePayMode(const QString &name)
{
    m_env.view.selectPayMode(1, name);
    payModeChanged();
}

void InvoiceDeposit::issueDateLeft()
{
    if (!draftOpen())
        return;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    // A date still being edited is posted first. The comparison below is strict, so today's date
    // brings no message and tomorrow's does.
    if (isEditing(header))
        header.post();
    if (header.fieldByName(u"ROGZDAT"_s).asDateTime().date() > QDate::currentDate())
        m_env.dialogs.Information(
            textOr(u"WarnDateOutOfThisDay1"_s, u"A kiválasztott dátum nagyobb a mai napnál!"_s) +
            u' ' +
            textOr(u"WarnDateOutOfThisDay2"_s, u"Ha ezzel a dátummal lezárja a számlát, akkor "
                                               "később csak ennél nagyobb dátumot tud "
                                               "kiválasztani!"_s));
}

void InvoiceDeposit::storePendingEdits()
{
    DataSet &head = m_env.data.Elo_SzlakifT_TMP;
    DataSet &lines = m_env.data.Elo_SzlakitT_TMP;
    // Posting ends the edit of the current record, and applyUpdates then sends the posted changes
    // on to the tables, so the post has to come first. Closed datasets are skipped.
    if (isEditing(head))
        head.post();
    if (isEditing(lines))
        lines.post();
    if (head.isActive())
        head.applyUpdates();
    if (lines.isActive())
        lines.applyUpdates();
}

void InvoiceDeposit::writeHeader(int id, const QString &field, const QVariant &value)
{
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    // When the open dataset holds this very draft, the value goes through it, so the tab and the
    // table stay in step. For another id, or with no draft open, the table is updated directly.
    if (draftOpen() && header.fieldByName(u"ID"_s).asInteger() == id) {
        editIfNeeded(header);
        header.fieldByName(field).setValue(value);
        header.post();
        header.applyUpdates();
        return;
    }
    // A column name cannot be a bound parameter, so it is put into the statement text: ROGZDAT
    // gives "SET ROGZDAT=?". The field must therefore be a column name fixed in code, while the
    // value is bound.
    m_env.data.DataBase.execute(u"UPDATE SZLAKIF_TMP SET %1=? WHERE ID=?"_s.arg(field),
                                {value, id});
}

void InvoiceDeposit::setFullPriceToDeposit(bool full)
{
    m_fullPriceToDeposit = full;
}
