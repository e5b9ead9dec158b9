// The receivables and payables overview: open invoices and goods receipts copied into memory
// tables with what is still due on each, and the sums per currency.

#include "listdatasets.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/querytext.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/customergroupchoice.h"
#include "data/lists/listneighbours.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>
#include <QHash>
#include <QMap>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The open invoices in the order of their dates; what is due on each follows from its VAT
// groups, read beside it (an invoice without a line has none and is not listed).
const QString OpenInvoices = u"FIZETVE=0 AND SZAMLATIP IN (0,4)"_s;
const QString IncomingListSql =
    u"SELECT SZLAKIF.ID, ELOTAG, SORSZAM, UTOTAG, INVOICEBOOKID, VEVONEV, VEVOAZO, ROGZDAT, "
    u"FIZMOD, RETENTION_W_AMOUNT, RETENTION_P_AMOUNT, RETENTIONDATE, FIZHATIDO, LEFTSYMBOL, "
    u"RIGHTSYMBOL, VALUTAID, CUSTOMER.CUSTOMERGROUPID FROM SZLAKIF JOIN CUSTOMER ON "
    u"SZLAKIF.VEVOAZO = CUSTOMER.ID WHERE (FIZETVE=0) AND (SZLAKIF.SZAMLATIP IN (0,4)) "_s;
const QString IncomingListOrder = u"ORDER BY ROGZDAT"_s;
const QString OutgoingListSql =
    u"SELECT ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, ROGZDAT, FIZMOD, FIZHATIDO, "
    u"SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO, LEFTSYMBOL, RIGHTSYMBOL FROM BEBIZF, BEBIZT "
    u"WHERE FIZETVE=0 AND BEBIZF.ID=BEBIZT.SZAMLAAZO AND BEBIZF.SZAMLATIP IN (0,4) GROUP BY "
    u"BEBIZF.ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, ROGZDAT, FIZMOD, FIZHATIDO, LEFTSYMBOL, "
    u"RIGHTSYMBOL ORDER BY ROGZDAT;"_s;

QueryProvider &queryOf(DataSet &dataSet)
{
    auto *provider = dynamic_cast<QueryProvider *>(dataSet.provider());
    if (!provider)
        throw std::logic_error("The list has no query behind it.");
    return *provider;
}

QDate dateOf(const Field &field)
{
    return field.isNull() ? QDate() : field.asDateTime().date();
}

QString documentNumber(const DataSet &query)
{
    return ListDataSets::FullNumber(query.fieldByName(u"ELOTAG"_s).asString(),
                                    query.fieldByName(u"SORSZAM"_s).asInteger(),
                                    query.fieldByName(u"UTOTAG"_s).asString(), true);
}

// Days a document is late: none until the day after its due date.
int daysLate(const QDate &due, const QDate &today)
{
    return due.isValid() && today > due ? int(due.daysTo(today)) : 0;
}

void addSymbolDisplay(DataSet &table)
{
    table.addField(u"SymbolDisplay"_s, FieldType::String, 8, FieldKind::Calculated);
}

void restorePosition(DataSet &dataSet, const Bookmark &position)
{
    if (position.isValid() && dataSet.bookmarkValid(position))
        dataSet.gotoBookmark(position);
}

} // namespace

void ListDataSets::defineMemoryTables()
{
    DataSet &incoming = m_data.IncomingListT;
    incoming.addField(u"CERTTYPE"_s, FieldType::Integer);
    incoming.addField(u"CERTID"_s, FieldType::Integer);
    incoming.addField(u"CERTBOOKID"_s, FieldType::Integer);
    incoming.addField(u"PREFIX"_s, FieldType::String, 4);
    incoming.addField(u"SORSZAM"_s, FieldType::Integer);
    incoming.addField(u"YEAR"_s, FieldType::Integer);
    incoming.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    incoming.addField(u"NEV"_s, FieldType::String, 100);
    incoming.addField(u"ROGZDAT"_s, FieldType::Date);
    incoming.addField(u"FIZMOD"_s, FieldType::String, 32);
    incoming.addField(u"FIZHATIDO"_s, FieldType::Date);
    incoming.addField(u"EXPIRED"_s, FieldType::Boolean);
    incoming.addField(u"CUSTOMERID"_s, FieldType::Integer);
    incoming.addField(u"SELECTED"_s, FieldType::Boolean);
    incoming.addField(u"INSTALMENT"_s, FieldType::Boolean);
    incoming.addField(u"SENTIMPERATIVE"_s, FieldType::Integer);
    incoming.addField(u"DAY"_s, FieldType::Integer);
    incoming.addField(u"SUMBRUTTO"_s, FieldType::Float);
    incoming.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    incoming.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    addSymbolDisplay(incoming);
    incoming.addField(u"RETENTION"_s, FieldType::Boolean);
    incoming.addField(u"CURRENCYID"_s, FieldType::Integer);
    incoming.addField(u"CUSTOMERGROUPID"_s, FieldType::Integer);
    // TODO: the look-up CustomerGroupColor needs the webshop module's customer groups.
    incoming.addIndex(u"NEV_IDX"_s, u"NEV"_s);
    incoming.addIndex(u"DAY_IDX"_s, u"DAY"_s, IndexOption::Descending);
    incoming.addIndex(u"ROGZDAT_IDX"_s, u"ROGZDAT"_s);
    incoming.addIndex(u"SORSZAM_IDX"_s, u"YEAR;PREFIX;SORSZAM"_s);
    incoming.addIndex(u"SUMBRUTTO_IDX"_s, u"SUMBRUTTO"_s);
    incoming.addIndex(u"FIZHATIDO_IDX"_s, u"FIZHATIDO"_s);
    incoming.setIndexName(u"DAY_IDX"_s);

    DataSet &outgoing = m_data.OutgoingListT;
    outgoing.addField(u"CERTTYPE"_s, FieldType::Integer);
    outgoing.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    outgoing.addField(u"NEV"_s, FieldType::String, 100);
    outgoing.addField(u"ROGZDAT"_s, FieldType::Date);
    outgoing.addField(u"FIZMOD"_s, FieldType::String, 32);
    outgoing.addField(u"FIZHATIDO"_s, FieldType::Date);
    outgoing.addField(u"SUMBRUTTO"_s, FieldType::String, 40); // already formatted
    outgoing.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    outgoing.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    outgoing.addField(u"EXPIRED"_s, FieldType::Boolean);
    outgoing.addField(u"DAY"_s, FieldType::Integer);
    addSymbolDisplay(outgoing);
    outgoing.addIndex(u"ROGZDAT_IDX"_s, u"ROGZDAT"_s);
    outgoing.addIndex(u"FIZHATIDO_IDX"_s, u"FIZHATIDO"_s);
    outgoing.setIndexName(u"FIZHATIDO_IDX"_s);

    for (DataSet *table : {&incoming, &outgoing}) {
        table->onCalcFields = [](DataSet &ds) {
            ds.fieldByName(u"SymbolDisplay"_s)
                .setValue(ds.fieldByName(u"LEFTSYMBOL"_s).asString() +
                          ds.fieldByName(u"RIGHTSYMBOL"_s).asString());
        };
        const auto labels = [this, table](DataSet &ds) {
            const std::pair<QString, QString> labels[] = {
                {u"FULLSORSZAM"_s, text(u"VoucherCaption"_s)},
                {u"NEV"_s, text(u"VevoCaption"_s)},
                {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                {u"FIZMOD"_s, text(u"FizmodCaption"_s)},
                {u"FIZHATIDO"_s, text(u"FizhatCaption"_s)},
                {u"SUMBRUTTO"_s, text(u"BruttoErtekCaption"_s)},
                {u"SymbolDisplay"_s, text(u"CurrencyCaption"_s)},
                {u"DAY"_s, text(u"ExpiredDayCaption"_s)},
            };
            for (const auto &[name, label] : labels)
                ds.fieldByName(name).setDisplayLabel(label);
            if (table == &m_data.IncomingListT) {
                ds.fieldByName(u"SUMBRUTTO"_s).onGetText = [n = &m_neighbours](const Field &f,
                                                                               bool) {
                    return KvFormatFloat(n->BaseRoundData().TotalData, f.asFloat(),
                                         n->ProgramNumberFormat());
                };
            }
        };
        table->afterOpen = labels;
    }

    DataSet &sums = m_data.IncomingSumByCurrencyT;
    sums.addField(u"VALUTAID"_s, FieldType::Integer);
    sums.addField(u"SUMBRUTTO"_s, FieldType::Float);
    sums.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    sums.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    sums.addField(u"SumDisplay"_s, FieldType::String, 60, FieldKind::Calculated);
    sums.addIndex(u"Symbol_idx"_s, u"LEFTSYMBOL;RIGHTSYMBOL"_s);
    sums.setIndexName(u"Symbol_idx"_s);

    DataSet &outgoingSums = m_data.OutgoingSumQ;
    outgoingSums.addField(u"SumDisplay"_s, FieldType::String, 60, FieldKind::Calculated);
    for (DataSet *table : {&sums, &outgoingSums}) {
        const bool receivables = table == &sums;
        table->onCalcFields = [this, receivables](DataSet &ds) {
            const TRoundDataStorage rounding =
                receivables ? m_neighbours.BaseRoundData() : m_neighbours.InvoiceRoundData();
            const QString shown =
                ds.fieldByName(u"LEFTSYMBOL"_s).asString() + u' ' +
                KvFormatFloat(rounding.TotalData, ds.fieldByName(u"SUMBRUTTO"_s).asFloat(),
                              m_neighbours.ProgramNumberFormat()) +
                u' ' + ds.fieldByName(u"RIGHTSYMBOL"_s).asString();
            ds.fieldByName(u"SumDisplay"_s).setValue(shown.trimmed());
        };
    }
}

void ListDataSets::SetCreditDebitList(int CreditDebitTarget, int CreditInputType,
                                      int DebitInputType, const TCreditListFilter &CreditListFilter,
                                      TCreditDebitResult &CheckResult, bool NeedCustomerGroupFilter)
{
    Q_UNUSED(CreditInputType)
    if (CreditDebitTarget == 0 || CreditDebitTarget == 1)
        receivables(CreditListFilter, CheckResult, NeedCustomerGroupFilter);
    if (CreditDebitTarget == 0 || CreditDebitTarget == 2)
        payables(DebitInputType, CheckResult);
}

void ListDataSets::receivables(const TCreditListFilter &filter, TCreditDebitResult &result,
                               bool needCustomerGroupFilter)
{
    DataSet &table = m_data.IncomingListT;
    const bool wasFiltered = table.filtered();
    table.setFiltered(false);
    if (table.isActive())
        table.close();
    table.open();
    table.emptyDataSet();

    QString dateCondition;
    if (filter.UseDateFilter)
        dateCondition = u" AND (ROGZDAT BETWEEN '%1' AND '%2') "_s.arg(
            DateTimeToFBSQL(DateTimeValue::toDateTime(filter.StartDate), 1),
            DateTimeToFBSQL(DateTimeValue::toDateTime(filter.EndDate), 2));
    QString groupCondition;
    if (needCustomerGroupFilter) {
        // No group chosen yet: the default group, as the page's group filter shows it.
        const TConfig *config = m_shell.config();
        const int group =
            listCustomerGroup(m_data.DataBase, config ? config->GetCustomerGroupFilterID() : 0).id;
        groupCondition =
            u" AND (CUSTOMER.CUSTOMERGROUPID = %1) "_s.arg(SqlLiteral::integer(group));
    }
    // What was paid by instalments on each open invoice, its VAT groups, its reminders and each
    // book's total decimals, read once for the whole list rather than once a row.
    QHash<int, double> paidByInvoice;
    {
        Cursor paid = m_data.DataBase.openCursor(
            u"SELECT I.INVOICEID, SUM(I.PAYVALUE) FROM INSTALMENT_INVOICE I JOIN SZLAKIF F ON "
            "F.ID=I.INVOICEID WHERE F.FIZETVE=0 GROUP BY I.INVOICEID"_s);
        while (paid.next())
            paidByInvoice.insert(paid.toInt(0), paid.isNull(1) ? 0.0 : paid.toDouble(1));
    }
    const QHash<int, QList<InvoiceVatGroup>> vatGroups =
        storedInvoicesVatGroups(m_data.DataBase, OpenInvoices);
    const std::optional<QHash<int, int>> sentCounts =
        m_neighbours.SentImperativeCountsOfInvoices();
    QHash<int, quint8> bookDecimals;
    const auto totalDecimals = [this, &bookDecimals](int book) {
        const auto known = bookDecimals.constFind(book);
        if (known != bookDecimals.cend())
            return *known;
        return *bookDecimals.insert(book, invoiceBookTotalDecimals(m_data.DataBase, book));
    };

    // The rows go into the table together (one sort at the end), each as its data fields' values.
    QHash<QString, size_t> column;
    for (int i = 0, at = 0; i < table.fieldCount(); ++i) {
        if (table.field(i).kind() == FieldKind::Data)
            column.insert(table.field(i).name().toUpper(), size_t(at++));
    }
    const auto slot = [&column](const QString &name) { return column.value(name); };
    const size_t certType = slot(u"CERTTYPE"_s), certId = slot(u"CERTID"_s),
                 certBook = slot(u"CERTBOOKID"_s), fullNumber = slot(u"FULLSORSZAM"_s),
                 prefixAt = slot(u"PREFIX"_s), serialAt = slot(u"SORSZAM"_s),
                 yearAt = slot(u"YEAR"_s), name = slot(u"NEV"_s), customer = slot(u"CUSTOMERID"_s),
                 group = slot(u"CUSTOMERGROUPID"_s), date = slot(u"ROGZDAT"_s),
                 payMode = slot(u"FIZMOD"_s), retentionAt = slot(u"RETENTION"_s),
                 amount = slot(u"SUMBRUTTO"_s), instalment = slot(u"INSTALMENT"_s),
                 left = slot(u"LEFTSYMBOL"_s), right = slot(u"RIGHTSYMBOL"_s),
                 currency = slot(u"CURRENCYID"_s), due = slot(u"FIZHATIDO"_s),
                 expiredAt = slot(u"EXPIRED"_s), day = slot(u"DAY"_s),
                 reminders = slot(u"SENTIMPERATIVE"_s), selected = slot(u"SELECTED"_s);
    std::vector<QVariant> values;
    enum Column { Id, Prefix, Serial, Year, Book, Name, Customer, Date, PayMode, Withheld,
                  Retained, RetentionDate, DueDate, Left, Right, Currency, Group };

    const QDate today = QDate::currentDate(); // asked once: each call reads the time zone
    int rows = 0;
    int expired = 0;
    m_dialogs.StartStaticProgress(text(u"Refresh"_s) + u"..."_s);
    table.beginLoad();
    try {
        Cursor query = m_data.DataBase.openCursor(IncomingListSql + dateCondition +
                                                  groupCondition + IncomingListOrder);
        while (query.next()) {
            if (rows % 256 == 0)
                m_dialogs.UpdateStaticProgress();
            const int id = int(query.toInt(Id));
            const auto groups = vatGroups.constFind(id);
            if (groups == vatGroups.cend() || groups->isEmpty())
                continue; // no line
            ++rows;
            const double withheld = query.isNull(Withheld) ? 0 : query.toDouble(Withheld);
            const double retainedForPerformance =
                query.isNull(Retained) ? 0 : query.toDouble(Retained);
            const double paid = paidByInvoice.value(id, 0.0);
            // The gross the invoice was printed with (its product fees charged beside the
            // prices included), less what was paid of it, plus the good-performance retention.
            const int book = query.isNull(Book) ? 0 : int(query.toInt(Book));
            const double gross = invoiceSums(*groups, totalDecimals(book)).gross;
            const double dueAmount = gross - paid + retainedForPerformance;
            const bool retention = withheld + retainedForPerformance != 0;
            // A withheld amount that covers what is left is due only on the retention date.
            QDate dueDate = query.isNull(DueDate) ? QDate() : query.toDate(DueDate);
            if (retention && std::fabs(withheld) >= dueAmount) {
                const QDate retentionDate =
                    query.isNull(RetentionDate) ? QDate() : query.toDate(RetentionDate);
                if (retentionDate.isValid() && retentionDate > QDate(1899, 12, 30))
                    dueDate = retentionDate;
            }
            const int late = daysLate(dueDate, today);
            const QString prefix = query.isNull(Prefix) ? QString() : query.toString(Prefix);
            const QString year = query.isNull(Year) ? QString() : query.toString(Year);

            values.assign(column.size(), QVariant());
            values[certType] = 1;
            values[certId] = id;
            values[certBook] = query.value(Book);
            values[fullNumber] =
                FullNumber(prefix, query.isNull(Serial) ? 0 : query.toInt(Serial), year, true);
            values[prefixAt] = query.value(Prefix);
            values[serialAt] = query.value(Serial);
            values[yearAt] = query.value(Year);
            values[name] = query.value(Name);
            values[customer] = query.value(Customer);
            values[group] = query.value(Group);
            values[date] = query.value(Date);
            values[payMode] = query.value(PayMode);
            values[retentionAt] = retention;
            values[amount] = dueAmount;
            values[instalment] = paid > 0;
            values[left] = query.value(Left);
            values[right] = query.value(Right);
            values[currency] = query.value(Currency);
            values[due] = dueDate.isValid() ? QVariant(QDateTime(dueDate, {})) : QVariant();
            values[expiredAt] = late > 0;
            values[day] = late;
            values[reminders] = sentCounts ? sentCounts->value(id, 0)
                                           : m_neighbours.GetSentImperativeCount(1, id);
            values[selected] = false;
            table.loadRow(std::move(values));
            if (late > 0)
                ++expired;
        }
    } catch (...) {
        table.endLoad();
        m_dialogs.StopStaticprogress();
        throw;
    }
    table.endLoad();
    m_dialogs.StopStaticprogress();

    table.setFiltered(wasFiltered);
    CalcIncomingSum();
    static const QString indexes[] = {u"DAY_IDX"_s, u"ROGZDAT_IDX"_s,   u"SORSZAM_IDX"_s,
                                      u"NEV_IDX"_s, u"SUMBRUTTO_IDX"_s, u"FIZHATIDO_IDX"_s};
    if (filter.OrderType >= 0 && filter.OrderType <= 5)
        table.setIndexName(indexes[filter.OrderType]);
    result.IncomingCount = rows;
    result.ExpiredIncomingCount = expired;
}

void ListDataSets::payables(int debitInputType, TCreditDebitResult &result)
{
    DataSet &table = m_data.OutgoingListT;
    if (table.isActive())
        table.close();
    table.open();
    table.emptyDataSet();

    DataSet &query = m_data.OutgoingListQ;
    if (query.isActive())
        query.close();
    queryOf(query).setCommandText(OutgoingListSql);
    query.open();
    const TRoundDataStorage rounding = m_neighbours.IncomingCertRoundData();
    const QDate today = QDate::currentDate();
    int expired = 0;
    table.disableControls();
    for (query.first(); !query.eof(); query.next()) {
        const QDate due = dateOf(query.fieldByName(u"FIZHATIDO"_s));
        const int late = daysLate(due, today);
        table.append();
        table.fieldByName(u"CERTTYPE"_s).setAsInteger(4);
        table.fieldByName(u"FULLSORSZAM"_s).setAsString(documentNumber(query));
        table.fieldByName(u"NEV"_s).setValue(query.fieldByName(u"SZALLITONEV"_s).value());
        table.fieldByName(u"ROGZDAT"_s).setValue(query.fieldByName(u"ROGZDAT"_s).value());
        table.fieldByName(u"FIZMOD"_s).setValue(query.fieldByName(u"FIZMOD"_s).value());
        table.fieldByName(u"FIZHATIDO"_s).setValue(query.fieldByName(u"FIZHATIDO"_s).value());
        table.fieldByName(u"SUMBRUTTO"_s)
            .setAsString(KvFormatFloat(rounding.TotalData,
                                       query.fieldByName(u"SUMBRUTTO"_s).asFloat(),
                                       m_neighbours.ProgramNumberFormat()));
        table.fieldByName(u"LEFTSYMBOL"_s).setValue(query.fieldByName(u"LEFTSYMBOL"_s).value());
        table.fieldByName(u"RIGHTSYMBOL"_s).setValue(query.fieldByName(u"RIGHTSYMBOL"_s).value());
        table.fieldByName(u"EXPIRED"_s).setAsBoolean(late > 0);
        table.fieldByName(u"DAY"_s).setAsInteger(late);
        table.post();
        if (late > 0)
            ++expired;
    }
    table.enableControls();
    CalcOutgoingSum(debitInputType);
    result.OutgoingCount = query.recordCount();
    result.ExpiredOutgoingCount = expired;
    query.close();
}

void ListDataSets::CalcIncomingSum()
{
    DataSet &list = m_data.IncomingListT;
    DataSet &sums = m_data.IncomingSumByCurrencyT;
    if (sums.isActive())
        sums.close();
    sums.open();
    sums.emptyDataSet();
    if (!list.isActive())
        return;
    struct Sum
    {
        double amount = 0;
        QVariant left, right;
    };
    QMap<qint64, Sum> byCurrency;
    const Bookmark position = list.bookmark();
    list.disableControls();
    for (list.first(); !list.eof(); list.next()) {
        Sum &sum = byCurrency[list.fieldByName(u"CURRENCYID"_s).asInteger()];
        sum.amount += list.fieldByName(u"SUMBRUTTO"_s).asFloat();
        sum.left = list.fieldByName(u"LEFTSYMBOL"_s).value();
        sum.right = list.fieldByName(u"RIGHTSYMBOL"_s).value();
    }
    restorePosition(list, position);
    list.enableControls();
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) {
        sums.append();
        sums.fieldByName(u"VALUTAID"_s).setAsInteger(it.key());
        sums.fieldByName(u"SUMBRUTTO"_s).setAsFloat(it->amount);
        sums.fieldByName(u"LEFTSYMBOL"_s).setValue(it->left);
        sums.fieldByName(u"RIGHTSYMBOL"_s).setValue(it->right);
        sums.post();
    }
}

void ListDataSets::CalcOutgoingSum(int InputType)
{
    const QString today = DateToFBSQL(QDate::currentDate());
    QString sql = u"SELECT SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO, CURRENCY.LEFTSYMBOL, "
                  u"CURRENCY.RIGHTSYMBOL, BEBIZF.VALUTAID FROM BEBIZF, BEBIZT, CURRENCY WHERE "
                  u"FIZETVE=0 AND BEBIZF.ID=BEBIZT.SZAMLAAZO AND BEBIZF.SZAMLATIP IN (0,4) AND "
                  u"BEBIZF.VALUTAID=CURRENCY.ID"_s;
    if (InputType == 0)
        sql += u" AND FIZHATIDO>='"_s + today + u"' "_s; // not yet due
    else if (InputType == 1)
        sql += u" AND FIZHATIDO<'"_s + today + u"' "_s; // overdue
    sql += u" GROUP BY BEBIZF.VALUTAID, CURRENCY.LEFTSYMBOL, CURRENCY.RIGHTSYMBOL;"_s;
    DataSet &sums = m_data.OutgoingSumQ;
    if (sums.isActive())
        sums.close();
    queryOf(sums).setCommandText(sql);
    sums.open();
}

void ListDataSets::SetIncomingFilter(int InputType)
{
    DataSet &list = m_data.IncomingListT;
    if (InputType == 0 || InputType == 1) {
        list.setFilter(InputType == 0 ? u"EXPIRED=false"_s : u"EXPIRED=true"_s);
        list.setFiltered(true);
    } else if (InputType == 2) {
        list.setFiltered(false);
    }
}

void ListDataSets::SetOutgoingFilter(int InputType)
{
    DataSet &list = m_data.OutgoingListT;
    if (InputType == 0 || InputType == 1) {
        list.setFilter(InputType == 0 ? u"EXPIRED=false"_s : u"EXPIRED=true"_s);
        list.setFiltered(true);
    } else if (InputType == 2) {
        list.setFiltered(false);
    }
}

bool ListDataSets::MoreCustomerSelected(DataSet &Customers)
{
    const Bookmark position = Customers.bookmark();
    Customers.disableControls();
    bool found = false;
    for (Customers.first(); !Customers.eof() && !found; Customers.next())
        found = Customers.fieldByName(u"SELECTED"_s).asBoolean();
    restorePosition(Customers, position);
    Customers.enableControls();
    return found;
}

int ListDataSets::MoreInvoiceSelected(bool NeedAllCount)
{
    return CountMarkedRows(m_data.SzlalistQ, u"SELECTED"_s, NeedAllCount);
}

int ListDataSets::CountMarkedRows(const DataSet &List, const QString &MarkField, bool NeedAllCount)
{
    const Field *mark = List.isActive() ? List.findField(MarkField) : nullptr;
    if (!mark)
        return 0;
    int count = 0;
    for (int row = 0, rows = List.fetchedRecordCount(); row < rows; ++row) {
        if (List.valueAt(row, mark->index()).toBool()) {
            ++count;
            if (!NeedAllCount)
                break;
        }
    }
    return count;
}

bool ListDataSets::LocateAmongReadRows(DataSet &List, const QString &KeyField, int Key)
{
    const int key = List.fieldByName(KeyField).index();
    for (int row = 0, rows = List.fetchedRecordCount(); row < rows; ++row) {
        if (List.valueAt(row, key).toInt() == Key) {
            List.setRecNo(row + 1);
            return true;
        }
    }
    return false;
}

void ListDataSets::GoFirstSelected(DataSet &DataSet, const QString &SelectFieldname)
{
    DataSet.disableControls();
    DataSet.first();
    while (!DataSet.eof() && !DataSet.fieldByName(SelectFieldname).asBoolean())
        DataSet.next();
    DataSet.enableControls();
}
