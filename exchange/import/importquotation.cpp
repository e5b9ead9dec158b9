// A staged invoice into a new quotation draft.

#include "exchange/import/importquotation.h"

#include "exchange/import/importconversion.h"
#include "exchange/import/importdata.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "invoice/editor/invoiceeditorenvironment.h"
#include "webshop/wsdataform.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Fills the user's quotation draft from one staged invoice. convert first asks checkConvertible,
// then looks for a draft already open, and returns before touching the draft when either stands in
// the way. After that the order is fixed: the header row is appended and posted, then the customer
// and the lines are put in by the shared import functions. The sender's pay mode and currency keys
// are turned into local ids through ImportData. Both constructor arguments are kept as references,
// so they must outlive this object.
ImportToQuotation::ImportToQuotation(ImportData &data, InvoiceEditorEnvironment &env)
    : m_data(data)
    , m_env(env)
{}

ImportToQuotation::Result ImportToQuotation::convert(qint64 invoiceId,
                                                     const std::function<void()> &beforeFill)
{
    TDataForm &data = m_env.data;
    StagedInvoice invoice;
    if (const Result ready = checkConvertible(m_data, m_env, invoiceId, invoice,
                                                        AccessRight::NewQuotation);
        ready != Result::Converted)
        return ready;
    // A single row of this user counts as an open draft. The test comes before beforeFill, so a
    // refusal leaves the caller's pages and the existing draft as they are.
    if (data.DataBase
            .scalar(u"SELECT COUNT(*) FROM AJANLF_TMP WHERE USERID=?"_s, {m_env.user.UserId})
            .toInt() > 0) {
        m_env.dialogs.Information(m_env.text(u"OpenQuotationWarning"_s), false, itWarning);
        return Result::DraftOpen;
    }
    if (beforeFill)
        beforeFill();

    // The guard puts the old value back on every way out, the rethrow below included, and it also
    // covers the customer and line steps.
    const QScopedValueRollback importing(data.SzamlaImportSemafor, true);
    data.OpenEventualTables(ctQuotation);
    DataSet &header = data.AjanlfT_TMP;
    if (!header.isActive())
        header.open();
    header.append();
    try {
        const int bookId = int(header.fieldByName(u"QUOTATIONBOOKID"_s).asInteger());
        const TCertificateBookData book = data.GetCertificateBookDataByID(ctQuotation, bookId);
        // One above the number returned for the book, so 41 gives 42.
        header.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorQuotationNumber(-1, book) + 1);
        // An invoice without a valid fulfilment date gets today, at midnight.
        header.fieldByName(u"TELJDAT"_s)
            .setAsDateTime(QDateTime(invoice.performDate.isValid() ? invoice.performDate
                                                                   : QDate::currentDate(),
                                     QTime(0, 0)));
        const int payMode = m_data.getForeignKey(PairingKind::PayMode, invoice.payModeId);
        const QVariant payModeName =
            payMode >= 0
                ? data.DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {payMode})
                : QVariant();
        // Without a pairing, or when the paired pay mode has gone, the field keeps what append
        // gave it.
        if (payModeName.isValid())
            header.fieldByName(u"FIZMOD"_s).setAsString(payModeName.toString());
        const int currency = m_data.getForeignKey(PairingKind::Currency, invoice.currencyId);
        Cursor symbols = data.DataBase.openCursor(
            u"SELECT LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE ID=?"_s, {currency});
        // Id and symbols are set together or not at all, so the draft cannot show one currency's
        // symbols beside another's id.
        if (currency >= 0 && symbols.next()) {
            header.fieldByName(u"VALUTAID"_s).setAsInteger(currency);
            header.fieldByName(u"LEFTSYMBOL"_s).setAsString(symbols.toString(0));
            header.fieldByName(u"RIGHTSYMBOL"_s).setAsString(symbols.toString(1));
        }
        putImportedNote(header, invoice);
        header.post();
    } catch (...) {
        // A row still in insert state is dropped before the exception goes on to the caller.
        if (header.state() == DataSetState::Insert)
            header.cancel();
        throw;
    }

    putImportedCustomer(m_data, m_env, header, invoice.customerId);
    appendImportedLines(m_data, m_env, invoiceId, data.AjanltT_TMP,
                        {ctQuotation, false, false, true});
    return Result::Converted;
}
