// A staged invoice into a new deposit invoice draft.

#include "exchange/import/importdeposit.h"

#include "exchange/import/importconversion.h"
#include "exchange/import/importdata.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoiceeditorenvironment.h"
#include "invoice/editor/invoiceheader.h"
#include "invoice/editor/invoicepageview.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Turns one staged invoice into a deposit draft by driving the open editor's own datasets, view
// and header logic. Everything that can refuse comes first: the shared convertibility check, a
// draft already open, then the New command itself. Only after a draft exists is the import
// recorded and the header filled, followed by the single line and lastly the note. The header
// dataset is put back into an editing state before direct writes, and its post closes the
// conversion.
ImportToDeposit::ImportToDeposit(ImportData &data, InvoiceEditorEnvironment &env,
                                 InvoiceHeader &header, InvoiceDeposit &deposit)
    : m_data(data), m_env(env), m_header(header), m_deposit(deposit)
{
}

ImportToDeposit::Result ImportToDeposit::convert(qint64 invoiceId, bool discountInPrice,
                                                 const std::function<bool()> &startDraft)
{
    TDataForm &data = m_env.data;
    StagedInvoice invoice;
    if (const Result ready = checkConvertible(m_data, m_env, invoiceId, invoice,
                                                        AccessRight::NewInvoice);
        ready != Result::Converted)
        return ready;
    if (m_deposit.draftOpen()) {
        m_env.dialogs.Information(m_env.text(u"InvoiceOpenDependenceWarning"_s), false,
                                  itWarning);
        return Result::DraftOpen;
    }
    const bool started = startDraft ? startDraft() : m_deposit.newDepositInvoice();
    // A true result from the start command is not enough: without an open draft there would be no
    // draft id to record and nothing to fill.
    if (!started || !m_deposit.draftOpen())
        return Result::Refused;

    recordImportSeen(data.DataBase, m_deposit.draftId(), invoice);
    // The flag holds for the rest of the conversion and goes back to its former value on any way
    // out, exceptions included.
    const QScopedValueRollback importing(data.SzamlaImportSemafor, true);
    DataSet &header = data.Elo_SzlakifT_TMP;
    putImportedCustomer(m_data, m_env, header, invoice.customerId);
    const int payMode = m_data.getForeignKey(PairingKind::PayMode, invoice.payModeId);
    const QVariant payModeName =
        payMode >= 0 ? data.DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {payMode})
                     : QVariant();
    // An unpaired pay mode (negative id), or one the view does not offer, leaves the draft's own
    // pay mode as New set it.
    if (payModeName.isValid() && m_env.view.payModeItems(1).contains(payModeName.toString())) {
        m_env.view.selectPayMode(1, payModeName.toString());
        if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
            header.edit();
        header.fieldByName(u"FIZMOD"_s).setAsString(payModeName.toString());
        m_header.applyPayMode(1, 0);
    }
    m_env.view.setFulfilmentDate(1, invoice.performDate.isValid() ? invoice.performDate
                                                                  : QDate::currentDate(),
                                 true);
    m_header.fulfilmentDateChanged(1);

    // The one line: the sum of the staged lines that have a price.
    const TRoundDataStorage rounding = m_env.rounding.RoundData(ctInvoice);
    const auto reduce = [&data, &rounding](double price, double discount) {
        return data.draftLines().GetEgysegarByKedv(rounding, 1, discount, price);
    };
    const double factor = m_data.exchangeFactor(invoiceId);
    // Lines for which no price comes back add nothing to the sum, though their notes and VAT code
    // still count. With resulting prices of 100 and 50 and quantities of 2 and 1, the sum is 250.
    double sum = 0;
    QStringList notes;
    QString vatCode;
    for (const StagedLine &line : m_data.lines(invoiceId)) {
        if (const std::optional<double> price = importedUnitPrice(
                line.unitPrice, line.discount, factor, discountInPrice, reduce))
            sum += line.quantity * *price;
        if (!line.comment.trimmed().isEmpty())
            notes << line.comment.trimmed();
        vatCode = line.articleVatCode;
    }
    DataSet &lines = data.Elo_SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    // A row is appended only when the draft has none, so that a line New may already have made is
    // reused.
    if (lines.isEmpty())
        lines.append();
    else
        lines.edit();
    if (isImportVatCode(vatCode)) {
        TVatData vat;
        data.GetVatDataByCode(vatCode.trimmed(), vat);
        // A code without a local VAT key leaves the line's VAT fields untouched.
        if (vat.ID > 0) {
            lines.fieldByName(u"AFAAZO"_s).setAsInteger(vat.ID);
            lines.fieldByName(u"AFA"_s).setAsFloat(vat.Value);
        }
    }
    // A zero or negative sum writes no price at all.
    if (sum > 0)
        putImportedPrice(data, lines, sum);
    lines.fieldByName(u"MEGJEGYZES"_s).setAsString(notes.join(u' ').left(250));
    lines.post();
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    putImportedNote(header, invoice);
    header.post();
    return Result::Converted;
}
