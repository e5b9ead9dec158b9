/*
 * Supplies what a document page's editor calls while a draft is open and while it closes:
 * formatted amounts and totals, the table locks, the draft's header and line VAT, and the book's
 * rounding and currency. Grid and footer take their decimals from rounding records, so the
 * rounding that applyBookRounding sets for a kind decides what documentTotals shows later.
 * bookRoundData uses the same method lookup but changes nothing, so it can be asked before the
 * book is applied. Apart from the lock and the two amount classes, these are free functions that
 * keep nothing between calls.
 */
#include "documentpageparts.h"

#include "documentpagekind.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/silentabort.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The rounding is kept by reference and must outlive this object. The symbols are copied, so a
// later change in the header does not reach an object already made.
DocumentAmountText::DocumentAmountText(const DataSet &header, const TRoundDataStorage &round)
    : m_round(round)
{
    if (header.isActive() && !header.isEmpty()) {
        m_left = header.fieldByName(u"LEFTSYMBOL"_s).asString();
        m_right = header.fieldByName(u"RIGHTSYMBOL"_s).asString();
    }
}

QString DocumentAmountText::operator()(long double amount) const
{
    return of(m_left, KvFormatFloat(m_round.TotalData, amount, NumberFormat()), m_right);
}

QString DocumentAmountText::of(const QString &left, const QString &amount, const QString &right)
{
    // A missing left symbol leaves a blank in front, which trimmed() takes off: an empty left,
    // "12.50" and "EUR" give "12.50 EUR" and the closing blank.
    return (left + u' ' + amount + u' ' + right).trimmed() + u' ';
}

struct LineAmountTexts::Shown
{
    // A reference, not a copy: the header dataset must stay alive as long as the cells can be
    // drawn, and its current row is looked up at each drawing.
    const DataSet &header;
    RoundingByCurrency rounding;
};

LineAmountTexts::LineAmountTexts(DataSet &lines, const QStringList &unitPriceFields,
                                 const QStringList &valueFields, const DataSet &header,
                                 Connection &db, std::function<TRoundDataStorage()> kindRounding)
    // Each currency's decimals are read once: the cells are drawn again and again.
    : m_shown(
          std::make_shared<Shown>(Shown{header, RoundingByCurrency(db, std::move(kindRounding))}))
{
    // The handlers stay on the fields after this object is gone, so they hold the shared part
    // weakly. Once it is released, lock() gives null and a cell falls back to the field's own
    // display format. A shared pointer here would keep the part, and its reference to the header,
    // alive with the fields.
    const std::weak_ptr<Shown> shown = m_shown;
    const auto show = [&](const QString &name, bool value) {
        Field *field = lines.findField(name);
        if (!field || (field->type() != FieldType::Float && field->type() != FieldType::Bcd))
            return;
        field->onGetText = [shown, value](const Field &f, bool displayText) {
            const std::shared_ptr<Shown> kept = shown.lock();
            if (!displayText || !kept)
                return displayText ? FieldValue::displayText(f.value(), f.type(), f.displayFormat())
                                   : f.asString();
            if (f.isNull())
                return QString();
            const DataSet &header = kept->header;
            const Field *currencyField = header.findField(u"VALUTAID"_s);
            // Without an open header row the currency is 0. Since it is read at each drawing, a
            // currency changed in the draft shows at the next repaint.
            const int currency = currencyField && header.isActive() && !header.isEmpty()
                                     ? int(currencyField->asInteger())
                                     : 0;
            const TRoundDataStorage round = kept->rounding(currency);
            return KvFormatFloat(value ? round.SubtotalData : round.UnitPriceData, f.asFloat(),
                                 NumberFormat());
        };
    };
    for (const QString &name : unitPriceFields)
        show(name, false);
    for (const QString &name : valueFields)
        show(name, true);
}

LineAmountTexts::~LineAmountTexts() = default;

DocumentTotalsText documentTotals(TDataForm &data, DocumentRounding &rounding,
                                  const DocumentPageKind &kind, int sumsKind, DataSet &header,
                                  DataSet &lines, bool perVatRate)
{
    // A line in Edit or Insert counts as current without asking isEmpty(), so a first line not yet
    // posted still enters the totals.
    const bool editing =
        lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert;
    const bool current = lines.isActive() && (editing || !lines.isEmpty());
    // The data module gets this id to count the line with its unposted values; -1 stands for no
    // current line.
    const int editedLine = current ? int(lines.fieldByName(u"ID"_s).asInteger()) : -1;
    const TRoundDataStorage round = rounding.RoundData(kind.type);
    const DocumentAmountText shown(header, round);
    if (perVatRate) {
        const InvoiceSums sums = invoiceSums(data.GetItemVatGroups(sumsKind, editedLine, true),
                                             round.TotalData.Precision);
        return {shown(sums.net), shown(sums.vat), shown(sums.gross)};
    }
    const TItemPriceSum sums = data.GetItemPriceSum(sumsKind, editedLine, true);
    return {shown(sums.SumNetto), shown(sums.SumAfa),
            shown(ListDataSets::GetBruttoByNettoAfa(round, sums.SumAfa, sums.SumNetto))};
}

DocumentCloseLock::DocumentCloseLock(Users *users, const QString &tables, const QString &owner)
    : m_users(users)
    , m_tables(tables)
    , m_owner(owner)
{
    if (!m_users) {
        m_taken = true;
        return;
    }
    // SilentAbort becomes a false taken(), which the caller has to test before it writes. Another
    // exception leaves the constructor, and then the destructor does not run.
    try {
        m_taken = m_users->LockHandler(m_tables, m_owner);
    } catch (const SilentAbort &) {
        m_taken = false;
    }
}

DocumentCloseLock::~DocumentCloseLock()
{
    if (m_users)
        m_users->UnlockTable(m_tables, m_owner, false);
}

int otherModificationClaim(Connection &db, const QString &claimKey, int documentId, int userId)
{
    // The claim's value is text, so the document id is compared as its decimal string.
    return db.scalar(u"SELECT FIRST 1 D.USERID FROM DBCONFIG D JOIN CONFIGKEY K ON "
                     "K.ID=D.CONFIGKEYID WHERE K.KEYNAME=? AND D.KEYVALUE=? AND D.USERID>=1 "
                     "AND D.USERID<>?"_s,
                     {claimKey, QString::number(documentId), userId})
        .toInt();
}

void setFittedText(Field &field, const QString &text)
{
    // A size of 0 means that the field sets no limit and the text goes in whole; a size of 3 turns
    // "ABCD" into "ABC".
    field.setAsString(field.size() > 0 ? text.left(field.size()) : text);
}

void rewriteDraftLineVat(Connection &db, const QString &lineTable, int draftId,
                         std::optional<int> noVatKey, std::optional<DraftLineVat> fallback)
{
    // A key given here wins over a fallback given with it. In the last form below, the EXISTS is
    // what protects lines without a stored product: without it both subqueries would give null and
    // wipe the VAT these lines hold.
    if (noVatKey)
        db.execute(u"UPDATE %1 SET AFA=0, AFAAZO=? WHERE SZAMLAAZO=?"_s.arg(lineTable),
                   {*noVatKey, draftId});
    else if (fallback)
        db.execute(u"UPDATE %1 T SET T.AFA=COALESCE((SELECT P.TAX FROM PRODUCT P WHERE "
                   "P.ID=T.CIKKAZO), CAST(? AS DOUBLE PRECISION)), T.AFAAZO=COALESCE((SELECT "
                   "P.TAXID FROM PRODUCT P WHERE P.ID=T.CIKKAZO), CAST(? AS INTEGER)) WHERE "
                   "T.SZAMLAAZO=?"_s.arg(lineTable),
                   {fallback->rate, fallback->key, draftId});
    else
        db.execute(u"UPDATE %1 T SET T.AFA=(SELECT P.TAX FROM PRODUCT P WHERE P.ID=T.CIKKAZO), "
                   "T.AFAAZO=(SELECT P.TAXID FROM PRODUCT P WHERE P.ID=T.CIKKAZO) WHERE "
                   "T.SZAMLAAZO=? AND EXISTS (SELECT 1 FROM PRODUCT P WHERE P.ID=T.CIKKAZO)"_s
                       .arg(lineTable),
                   {draftId});
}

void appendDraftHeader(DataSet &header, const std::function<void(DataSet &header)> &fill)
{
    if (!header.isActive())
        header.open();
    header.append();
    try {
        fill(header);
        header.post();
    } catch (...) {
        // The error may come from the filling or from the post, so the state is asked before the
        // unfinished row is dropped.
        if (header.state() == DataSetState::Insert)
            header.cancel();
        // When no other draft is in the dataset it is closed again; with other drafts it stays
        // open.
        if (header.isEmpty())
            header.close();
        throw;
    }
}

namespace {

TRoundingMethodData bookRoundingMethod(TDataForm &data, TMainCertificateType kind, int bookId)
{
    // Both callers take an ID above 0 as the sign that the book has a method of its own.
    TRoundingMethodData method;
    data.GetRoundingMethodDataByID(data.GetRoundingMethodIDByBookID(bookId, kind), method);
    return method;
}

} // namespace

void applyBookRounding(TDataForm &data, DocumentRounding &rounding, TMainCertificateType kind,
                       int bookId, quint8 currencyDecimals)
{
    const TRoundingMethodData method = bookRoundingMethod(data, kind, bookId);
    if (method.ID > 0)
        rounding.SetRounding(kind, methodInCurrency(method, currencyDecimals));
}

TRoundDataStorage bookRoundData(TDataForm &data, const DocumentRounding &rounding,
                                TMainCertificateType kind, int bookId, quint8 currencyDecimals)
{
    const TRoundingMethodData method = bookRoundingMethod(data, kind, bookId);
    return method.ID > 0 ? rounding.RoundDataWith(kind, methodInCurrency(method, currencyDecimals))
                         : rounding.RoundData(kind);
}

int bookCurrencyId(TDataForm &data, int bookBankDataId, int bookCurrency,
                   const QString &issuerAccount)
{
    // A source is asked only while the ones before it gave nothing above 0. A bank account without
    // a currency therefore falls through to the issuer's account, then to the book, and a negative
    // book currency comes out as 0.
    int currency = 0;
    if (bookBankDataId > 0)
        currency = data.DataBase
                       .scalar(u"SELECT CURRENCYID FROM PROVIDERBANKDATA WHERE ID=?"_s,
                               {bookBankDataId})
                       .toInt();
    if (currency <= 0)
        currency = data.GetCurrencyIDOfAccount(issuerAccount);
    if (currency <= 0)
        currency = bookCurrency;
    return std::max(currency, 0);
}

bool locateCustomer(DataSet &customers, int customerId)
{
    if (!customers.isActive())
        customers.open();
    if (customers.locate(u"ID"_s, customerId))
        return true;
    // The list is read again only after a miss, which spares the usual call the reading; a
    // customer found at once shows the data as last read.
    customers.refresh();
    return customers.locate(u"ID"_s, customerId);
}
