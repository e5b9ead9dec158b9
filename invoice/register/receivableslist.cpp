/*
 * Fills the receivables list and keeps it usable while it is still loading. CreateCreditList
 * either loads everything at once or shows the first rows and leaves the rest in m_build, which
 * completeStep reads slice by slice until finishBuild puts in all rows with the sums. Work that
 * needs every row, such as the type filter, the selection check or a search, calls completeNow
 * first. The rows live in the data module's tables and their cursor is shared, so a scan has to
 * put it back. The settings come from a callback that may yield null; then defaults apply and
 * nothing is stored.
 */
#include "receivableslist.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/invoicepagesetup.h"
#include "invoice/editor/invoicetotals.h"
#include "data/lists/listmarks.h"
#include "data/lists/receivablesbuild.h"

#include <QDateTime>
#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString Selected = u"SELECTED"_s;

// The order items' indexes and the columns the search box looks in; empty: no search.
struct OrderItem
{
    QString index;
    QString searchField;
};
// The position in this table is the order number used in ReceivablesControls, so entries must not
// be moved. Items 1 and 5 have no search column, and a search under them finds nothing.
const OrderItem OrderItems[] = {
    {u"DAY_IDX"_s, u"DAY"_s},         {u"ROGZDAT_IDX"_s, {}},   {u"SORSZAM_IDX"_s, u"SORSZAM"_s},
    {u"NEV_IDX"_s, u"NEV"_s},         {u"SUMBRUTTO_IDX"_s, u"SUMBRUTTO"_s},
    {u"FIZHATIDO_IDX"_s, {}},
};

bool validOrder(int item)
{
    // The table has six entries, so 0 to 5 pass while -1 and 6 are turned away.
    return item >= 0 && item < int(sizeof(OrderItems) / sizeof(OrderItems[0]));
}

} // namespace

ReceivablesList::ReceivablesList(TDataForm &data, ListDataSets &lists, DialogService &dialogs,
                                 DocumentRounding &rounding, const TKorvProvider &texts,
                                 std::function<TConfig *()> config)
    : m_data(data)
    , m_lists(lists)
    , m_dialogs(dialogs)
    , m_rounding(rounding)
    , m_texts(texts)
    , m_config(std::move(config))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

ReceivablesList::~ReceivablesList() = default;

DataSet &ReceivablesList::rows() const
{
    return m_data.IncomingListT;
}

DataSet &ReceivablesList::sums() const
{
    return m_data.IncomingSumByCurrencyT;
}

TConfig *ReceivablesList::config() const
{
    // Null both when no callback was given and when the callback has no settings, so callers test
    // the result.
    return m_config ? m_config() : nullptr;
}

QString ReceivablesList::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    // An empty translation is treated as a missing one.
    return value.isEmpty() ? fallback : value;
}

ReceivablesControls ReceivablesList::storedControls() const
{
    ReceivablesControls controls;
    const QDate today = QDate::currentDate();
    controls.startDate = today.addDays(-30);
    controls.endDate = today;
    if (const TConfig *settings = config()) {
        const int type = settings->GetCreditListFilter_CreditType();
        // A stored type outside 0 to 2, such as -1 or 7, falls back to 2 and shows all rows.
        controls.creditType = type >= 0 && type <= 2 ? type : 2;
        controls.useDateFilter = settings->GetCreditListFilter_DateEnabled();
        const QDate start = settings->GetCreditListFilter_BeginDate();
        // Only the start date is stored. Without a valid one the range begins 30 days before
        // today.
        if (start.isValid())
            controls.startDate = start;
    }
    return controls;
}

// The group filter is not part of the result; CreateCreditList hands it to the query separately.
TCreditListFilter ReceivablesList::GetCreditListFilter(const ReceivablesControls &controls)
{
    TCreditListFilter filter;
    filter.CreditType = controls.creditType;
    filter.UseDateFilter = controls.useDateFilter;
    filter.StartDate = DateTimeValue::fromDate(controls.startDate);
    filter.EndDate = DateTimeValue::fromDate(controls.endDate);
    filter.OrderType = controls.order;
    return filter;
}

qint64 ReceivablesList::CreateCreditList(const ReceivablesControls &controls)
{
    const qint64 started = m_clock();
    // An unfinished earlier build is dropped, and the completion callback is not called for it.
    m_build.reset();
    {
        const StaticProgressScope busy(m_dialogs,
                                       text(u"RefreshListCaption"_s, u"Refresh list..."_s));
        DataSet &list = rows();
        // Has to be read before the list is closed, as the cursor is lost with the old rows.
        const int shown = currentInvoiceId();
        std::unique_ptr<ReceivablesBuild> build = m_lists.IncomingListBuild(
            m_lists.IncomingListQuery(GetCreditListFilter(controls), controls.groupFilter));
        m_lists.ReadCustomerGroupColors();
        const bool paged = build->firstRowsReadable();
        // Only a list of more than FirstRows rows is worth keeping back for later release. If an
        // earlier clone is still waiting, it stays and no second one is made.
        if (paged && !m_releasing && list.isActive() && list.recordCount() > FirstRows) {
            m_releasing = std::make_unique<DataSet>(); // keeps the rows until let go of
            m_releasing->cloneCursor(list);
        }
        // The type filter applies to the new rows (switched on the old ones, it would order
        // them all again).
        list.close();
        m_lists.SetIncomingFilter(controls.creditType);
        // False means that rows are left to read. True means the first rows were the whole list,
        // and the code goes on to the finishing steps below.
        if (paged && !build->loadFirstRows(FirstRows)) {
            // The first rows show; the rest and the sums follow.
            DataSet &totals = sums();
            // The sums are reopened empty so that the old totals do not stand beside the new rows.
            if (totals.isActive())
                totals.close();
            totals.open();
            totals.emptyDataSet();
            // Must come before m_build is set: with a build pending and m_buildOrder still holding
            // the former order, setOrder would complete the whole list here.
            setOrder(controls.order);
            if (shown > 0)
                list.locate(u"CERTID"_s, shown);
            m_build = std::move(build);
            m_buildOrder = controls.order;
            // These two ids let finishBuild tell whether the user has moved. Say invoice 840 was
            // shown before but is not among the first rows, and the cursor now stands on 512:
            // m_rememberedRow is 840 and m_firstRowsRow is 512.
            m_rememberedRow = shown;
            m_firstRowsRow = currentInvoiceId();
            m_buildStarted = started;
            // This is only the time to the first rows; m_buildMilliseconds keeps its former value
            // until finishBuild sets it.
            return m_clock() - started;
        }
        m_releasing.reset();
        if (!paged) { // else the first rows were every row, loaded already
            // The invoices are read in slices so that the busy window can be refreshed between
            // them.
            while (!build->readMore(ReceivablesBuild::HeadsAtOnce))
                m_dialogs.UpdateStaticProgress();
            build->loadAll();
        }
        m_lists.IncomingListLoaded(controls.order);
        if (shown > 0)
            list.locate(u"CERTID"_s, shown);
    }
    m_buildMilliseconds = m_clock() - started;
    return m_buildMilliseconds;
}

// Does one piece of work per call, so the caller can handle other events in between. With old rows
// to release, 5000 invoices left and steps of 2000, the first call releases, three calls read and
// the fifth loads the rows.
bool ReceivablesList::completeStep(int heads)
{
    // With nothing pending the answer is true at once, so surplus calls do no harm.
    if (!m_build)
        return true;
    if (m_releasing) { // a turn of its own
        m_releasing.reset();
        return false;
    }
    try {
        // The last invoices are read on one turn, the rows loaded with the sums on the next.
        if (!m_build->allRead()) {
            m_build->readMore(heads);
            return false;
        }
        finishBuild();
    } catch (...) {
        // Dropping the build makes later calls return true instead of running into the same
        // failure again.
        m_build.reset(); // the list stays as it is, without sums
        throw;
    }
    return true;
}

void ReceivablesList::completeNow()
{
    if (!m_build)
        return;
    const StaticProgressScope busy(m_dialogs,
                                   text(u"RefreshListCaption"_s, u"Refresh list..."_s));
    // Uses the same steps as the gradual completion, only with larger slices and without returning
    // in between.
    while (!completeStep(ReceivablesBuild::HeadsAtOnce))
        m_dialogs.UpdateStaticProgress();
}

void ReceivablesList::abandonCompletion()
{
    m_build.reset();
    m_releasing.reset();
}

void ReceivablesList::finishBuild()
{
    DataSet &list = rows();
    // The current row and the marks must be collected before loadAll replaces the rows.
    const int current = currentInvoiceId();
    // If the cursor still stands where the first rows left it, say on 512, the list returns to the
    // remembered 840. If the user has moved to 530, it stays on 530.
    const int wanted = current != m_firstRowsRow ? current : m_rememberedRow;
    // The marks are kept by invoice id, as the user may have marked some of the first rows while
    // the rest was loading.
    QSet<int> marked;
    forEachRow([&marked](DataSet &row) {
        if (row.fieldByName(Selected).asBoolean())
            marked.insert(int(row.fieldByName(u"CERTID"_s).asInteger()));
    });
    // Moving the build out makes complete() true before the rows are loaded, so nothing called
    // from here on can start the completion a second time.
    const std::unique_ptr<ReceivablesBuild> build = std::move(m_build);
    build->loadAll(marked);
    m_lists.IncomingListLoaded(m_buildOrder);
    if (wanted > 0)
        list.locate(u"CERTID"_s, wanted);
    m_buildMilliseconds = m_clock() - m_buildStarted;
    // Called last, when rows, sums, cursor and build time are all in place for the handler.
    if (m_completed)
        m_completed();
}

void ReceivablesList::CobCreditFilterChange(int creditType)
{
    // The sums are taken over the rows, so all of them must be there first. The filter is then set
    // before the sums are calculated, and the type is stored only once both have succeeded.
    completeNow();
    const StaticProgressScope busy(
        m_dialogs, text(u"InvRegRecountingSumsBusy"_s, u"Összesítés újraszámolása..."_s));
    m_lists.SetIncomingFilter(creditType);
    m_lists.CalcIncomingSum();
    if (TConfig *settings = config())
        settings->SetCreditListFilter_CreditType(creditType);
}

QString ReceivablesList::DisplaySumCreditInDefaultCurrency()
{
    // A total over only the first rows would be too low, so none is given until the list is
    // complete.
    if (!complete())
        return QString();
    TCurrencyData currency;
    m_data.GetDefaultCurrencyData(currency);
    const double total = m_data.GetSumCreditInDefaultCurrency();
    return InvoiceTotals::sumText(
        currency.LeftSymbol,
        KvFormatFloat(m_rounding.BaseRoundData().TotalData, total, NumberFormat()),
        currency.RightSymbol);
}

void ReceivablesList::storeDateFilter(bool on)
{
    if (TConfig *settings = config())
        settings->SetCreditListFilter_DateEnabled(on);
}

void ReceivablesList::storeStartDate(const QDate &date)
{
    if (TConfig *settings = config())
        settings->SetCreditListFilter_BeginDate(date);
}

void ReceivablesList::forEachRow(const std::function<void(DataSet &)> &work)
{
    DataSet &list = rows();
    if (!list.isActive())
        return;
    // The scan moves the shared cursor, so the position is noted here and restored afterwards.
    const Bookmark position = list.bookmark();
    list.disableControls();
    try {
        for (list.first(); !list.eof(); list.next())
            work(list);
    } catch (...) {
        // The controls must be enabled again on this path too, or the grid would stay frozen after
        // an exception.
        list.enableControls();
        throw;
    }
    // The work may have changed the rows, so the bookmark is tested before it is used.
    if (position.isValid() && list.bookmarkValid(position))
        list.gotoBookmark(position);
    list.enableControls();
}

bool ReceivablesList::CheckCreditListSelection(bool oneCustomerOnly)
{
    completeNow();
    QSet<qint64> customers;
    forEachRow([&](DataSet &list) {
        if (list.fieldByName(Selected).asBoolean())
            customers.insert(list.fieldByName(u"CUSTOMERID"_s).asInteger());
    });
    // The set holds each customer once: marked rows of customers 7, 7 and 9 give a size of 2 and
    // fail the one-customer test. No marks give 0, which fails both tests.
    return oneCustomerOnly ? customers.size() == 1 : !customers.isEmpty();
}

// Works on the current row and does not complete the list first; finishBuild carries marks set in
// the meantime over to the full list.
void ReceivablesList::SetCreditSelected(bool selected)
{
    DataSet &list = rows();
    if (!list.isActive() || list.isEmpty())
        return;
    list.edit();
    list.fieldByName(Selected).setAsBoolean(selected);
    list.post();
}

void ReceivablesList::ChangeCreditListSelection(QChar command)
{
    // Without this, a command would reach only the rows loaded so far.
    completeNow();
    if (command == u'+')
        markAll(rows());
    else if (command == u'-')
        clearMarks(rows());
    else if (command == u'*')
        invertMarks(rows());
}

void ReceivablesList::toggleCurrentAndNext()
{
    toggleMarkAndNext(rows());
}

QString ReceivablesList::orderIndexName(int item)
{
    return validOrder(item) ? OrderItems[item].index : QString();
}

QString ReceivablesList::searchFieldName(int item)
{
    return validOrder(item) ? OrderItems[item].searchField : QString();
}

void ReceivablesList::setOrder(int item)
{
    // The first rows were chosen for m_buildOrder. In another order they would not be the first
    // ones, so the whole list is needed before the index changes.
    if (m_build && item != m_buildOrder)
        completeNow();
    if (validOrder(item))
        rows().setIndexName(OrderItems[item].index);
}

ReceivablesSearch searchRows(DataSet &rows, const QString &field, const QString &typed)
{
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty())
        return ReceivablesSearch::Empty;
    // An order without a search column ends here, as does a closed list.
    if (field.isEmpty() || !rows.isActive())
        return ReceivablesSearch::NotFound;
    try {
        return rows.locate(field, wanted,
                           LocateOption::PartialKey | LocateOption::CaseInsensitive)
                   ? ReceivablesSearch::Found
                   : ReceivablesSearch::NotFound;
    } catch (const std::exception &) {
        return ReceivablesSearch::NotFound; // letters typed for a number
    }
}

ReceivablesSearch ReceivablesList::search(int orderItem, const QString &typed)
{
    // Clearing the search box must not force a long load, so blank text skips the completion.
    if (!typed.trimmed().isEmpty())
        completeNow();
    return searchRows(rows(), searchFieldName(orderItem), typed);
}

TColor ReceivablesList::searchBoxColor(ReceivablesSearch result, TColor editBoxColor)
{
    // An empty box looks like a successful search; only a miss changes the colour.
    return result == ReceivablesSearch::NotFound ? NotFoundSearchColor : editBoxColor;
}

int ReceivablesList::currentInvoiceId() const
{
    const DataSet &list = rows();
    // The result 0 stands for no row, which is why callers test for a value above 0 before they
    // locate it.
    if (!list.isActive() || list.isEmpty())
        return 0;
    return int(list.fieldByName(u"CERTID"_s).asInteger());
}

bool ReceivablesList::findInInvoiceList(int invoiceId)
{
    DataSet &invoices = m_data.SzlalistQ;
    return invoiceId > 0 && invoices.isActive() && invoices.locate(u"ID"_s, invoiceId);
}

std::optional<QString> ReceivablesList::retentionBalloonText()
{
    DataSet &list = rows();
    if (!list.isActive() || list.isEmpty() || !list.fieldByName(u"RETENTION"_s).asBoolean())
        return std::nullopt;
    return m_data.GetRetentionDataForInvoice(
        int(list.fieldByName(u"CERTID"_s).asInteger()),
        list.fieldByName(u"LEFTSYMBOL"_s).asString(), list.fieldByName(u"RIGHTSYMBOL"_s).asString(),
        list.fieldByName(u"SUMBRUTTO"_s).asFloat(), true);
}

ReceivablesColours ReceivablesList::colours(TColor markedRow) const
{
    ReceivablesColours result;
    result.markedRow = markedRow;
    if (const TConfig *settings = config()) {
        const InvoiceListColours stored = invoiceListColours(*settings);
        result.instalment = TColor(stored.instalment);
        result.retention = TColor(stored.retention);
        result.unpayable = TColor(stored.uncollectable);
    }
    return result;
}

ReceivablesCellPaint ReceivablesList::cellPaint(
    const QString &fieldName, const std::function<QVariant(const QString &)> &value,
    const ReceivablesColours &colours, bool selectedOnly, bool groupColumnVisible) const
{
    ReceivablesCellPaint paint;
    // The grid's selected cell keeps its own background even when its row is marked.
    if (value(Selected).toBool() && !selectedOnly)
        paint.brush = colours.markedRow;
    if (value(u"EXPIRED"_s).toBool()) {
        paint.bold = true;
        const bool instalment = value(u"INSTALMENT"_s).toBool();
        const bool retention = value(u"RETENTION"_s).toBool();
        // Only expired rows get a font colour. CERTTYPE 1 with an instalment is drawn in the
        // retention colour if RETENTION is set, otherwise in the instalment colour. Any other
        // CERTTYPE, or no instalment, gives the unpayable colour even with RETENTION set.
        if (value(u"CERTTYPE"_s).toInt() != 1 || !instalment)
            paint.font = colours.unpayable;
        else
            paint.font = retention ? colours.retention : colours.instalment;
    }
    // Field names are compared in upper case, so the caller's spelling does not matter.
    const QString name = fieldName.toUpper();
    if (name == u"SENTIMPERATIVE"_s) {
        paint.emptyText = true;
        // A negative count is treated as 0, so no number is drawn over the picture.
        paint.reminderCount = std::max(0, value(u"SENTIMPERATIVE"_s).toInt());
    } else if (name == u"CUSTOMERGROUPID"_s) {
        paint.emptyText = true;
        // While the group column is hidden its colour is not looked up. A null colour leaves both
        // the fill and the picture out.
        if (groupColumnVisible) {
            const QVariant colour = value(u"CustomerGroupColor"_s);
            if (!colour.isNull())
                paint.groupColor = TColor(colour.toInt());
            paint.groupPicture = paint.groupColor.has_value();
        }
    } else if (name == u"SUMBRUTTO"_s) {
        paint.retentionPicture = value(u"RETENTION"_s).toBool();
    }
    return paint;
}
