// A staged invoice into the invoice editor's new draft.

#include "exchange/import/importconversion.h"

#include "exchange/import/importdata.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "documents/editor/closesources.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicepageview.h"
#include "webshop/wsdataform.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// A set already in Edit or Insert is left alone, so changes not yet posted go on in the same edit.
void editing(DataSet &set)
{
    if (set.state() != DataSetState::Edit && set.state() != DataSetState::Insert)
        set.edit();
}

} // namespace

// Turns the staged price P into the draft's unit price by dividing by the factor F, then takes off
// the discount D through reduce unless the price already contains it. P 1000, F 2 and D 10 give
// 500 with discountInPrice, else reduce(500, 10). No value comes back for a zero price or a factor
// not above 0, and the caller then sets no price at all.
std::optional<double> importedUnitPrice(double P, double D, double F, bool discountInPrice,
                                        const std::function<double(double, double)> &reduce)
{
    if (P == 0 || F <= 0)
        return std::nullopt;
    const double p = P / F;
    if (discountInPrice || D == 0)
        return p;
    return reduce(p, D);
}

void putImportedPrice(TDataForm &data, DataSet &line, double net)
{
    // The staged price is a net one, as the net entry takes it; the gross entry shows it with
    // the line's VAT (it is not divided by the VAT again).
    const bool gross = data.fUnitPriceInBrutto;
    // At 27 % VAT a net price of 100 is shown as 127 in gross entry, while EGYSEGAR below still
    // gets 100. The line's AFA must therefore be set before this is called.
    const double shown = gross ? net * (1 + line.fieldByName(u"AFA"_s).asFloat() / 100) : net;
    const Field *grossFee = line.findField(u"EnvFeePrice_Brutto"_s);
    const Field *fee = line.findField(u"ENVFEEPRICE"_s);
    const double feePrice = gross ? (grossFee ? grossFee->asFloat() : 0) : (fee ? fee->asFloat() : 0);
    const int tag = line.Tag;
    line.Tag = 1; // the price rules stay quiet: every price is set here
    for (const QString &name : {u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s})
        if (Field *field = line.findField(name))
            field->setAsFloat(shown);
    // The environmental fee goes into this field alone; the other price fields stay without it.
    if (Field *calculated = line.findField(u"Egysegar_Calc"_s))
        calculated->setAsFloat(shown + feePrice);
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(net);
    line.Tag = tag;
}

// Spaces around the code and its case do not matter here: " eufad37 " matches EUFAD37.
bool isImportVatCode(const QString &code)
{
    static const QStringList codes = {u"AAM"_s, u"TAM"_s,     u"KBAET"_s, u"KBAUK"_s, u"EAM"_s,
                                      u"NAM"_s, u"ATK"_s,     u"EUFAD37"_s, u"EUFADE"_s,
                                      u"EUE"_s, u"HO"_s,      u"KAU"_s,   u"KAH"_s,   u"KAM"_s,
                                      u"KAR"_s};
    return codes.contains(code.trimmed().toUpper());
}

void recordImportSeen(Connection &db, int draftId, const StagedInvoice &invoice)
{
    recordDraftSources(
        db, draftId,
        QList<CloseSourceSeen>{{{CloseSource::ImportedInvoice, int(invoice.invoiceId)},
                                invoice.imported ? 1 : 0,
                                {}}});
}

// Runs the checks that need no draft, so a refusal leaves nothing behind. Converted means here
// that the caller may go on; nothing has been converted yet. The invoice is filled only once the
// user's right has been granted, and the NotReady answer comes without a message.
ImportResult checkConvertible(ImportData &data, InvoiceEditorEnvironment &env,
                              qint64 invoiceId, StagedInvoice &invoice, int right)
{
    if (!AllowedFunctionThisUser(right, env.user)) {
        env.dialogs.Information(env.text(u"AccessDeniedInformation"_s), false, itWarning);
        return ImportResult::Refused;
    }
    invoice = data.invoice(invoiceId);
    if (invoice.invoiceId == 0 || !invoice.ready())
        return ImportResult::NotReady;
    // With a factor of 0 importedUnitPrice would give no price for any line, so the invoice is
    // stopped here.
    if (data.exchangeFactor(invoiceId) == 0) {
        env.dialogs.Information(env.text(u"ImportZeroFactorWarning"_s), false, itWarning);
        return ImportResult::ZeroFactor;
    }
    return ImportResult::Converted;
}

// Puts the paired customer into the header and gives back its ID, or -1 when there is no pairing,
// no webshop data or no such customer in the list. On -1 the header is left as it was.
int putImportedCustomer(ImportData &data, InvoiceEditorEnvironment &env, DataSet &header,
                        qint64 customerKey)
{
    const int customer = data.getForeignKey(PairingKind::Customer, customerKey);
    if (customer < 0 || !env.webshop)
        return -1;
    DataSet &customers = env.webshop->CustomerT();
    if (!customers.isActive())
        customers.open();
    if (!customers.locate(u"ID"_s, customer)) {
        // Made since the list was read (in the pairing window or at another workstation).
        customers.refresh();
        if (!customers.locate(u"ID"_s, customer))
            return -1;
    }
    // VevoBeir is handed the header but no customer ID, so the list has to stand on the customer's
    // row by now.
    env.data.VevoBeir(header);
    if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert)
        header.post();
    return customer;
}

// Empty staged values leave the header's own text in place; longer ones are cut to 254 and 16
// characters. The header must already be in an edit state, and posting is left to the caller.
void putImportedNote(DataSet &header, const StagedInvoice &invoice)
{
    if (!invoice.customerComment.isEmpty())
        header.fieldByName(u"MEGJEGYZES"_s).setAsString(invoice.customerComment.left(254));
    if (!invoice.orderNumber.isEmpty())
        header.fieldByName(u"RENDELESSZAM"_s).setAsString(invoice.orderNumber.left(16));
}

// Appends one draft line for each staged line, in the order they are read. Within a line the steps
// build on each other: product first, then quantity and discount, then VAT, and the price last,
// because putImportedPrice reads the line's VAT rate and nothing after it may change the price.
void appendImportedLines(ImportData &data, InvoiceEditorEnvironment &env, qint64 invoiceId,
                         DataSet &lines, const ImportedLineRules &rules)
{
    TDataForm &form = env.data;
    if (!lines.isActive())
        lines.open();
    DataSet *products = env.webshop ? &env.webshop->ProductT() : nullptr;
    if (products && !products->isActive())
        products->open();
    const double factor = data.exchangeFactor(invoiceId);
    const TRoundDataStorage rounding = env.rounding.RoundData(rules.kind);
    // The arguments change places: reduce takes the price first, GetEgysegarByKedv takes it last.
    const auto reduce = [&form, &rounding](double price, double discount) {
        return form.draftLines().GetEgysegarByKedv(rounding, 1, discount, price);
    };
    // Lets the product list be refreshed at most once for the whole invoice, however many products
    // are missing; later lines search the refreshed list.
    bool reread = false;
    for (const StagedLine &line : data.lines(invoiceId)) {
        lines.append();
        const int product = data.getForeignKey(PairingKind::Product, line.articleId);
        bool found = product >= 0 && products && products->locate(u"ID"_s, product);
        if (product >= 0 && products && !found && !reread) {
            // Made since the list was read (in the pairing window or at another workstation).
            reread = true;
            products->refresh();
            found = products->locate(u"ID"_s, product);
        }
        // Called only when the product list stands on the paired row. A line without a product is
        // still kept, with the staged name filled in below.
        if (found)
            form.CikkBeir();
        if (lines.fieldByName(u"CIKKNEV"_s).asString().isEmpty())
            lines.fieldByName(u"CIKKNEV"_s).setAsString(line.articleName);
        lines.fieldByName(u"MENNYISEG"_s).setAsFloat(line.quantity);
        // The discount first: the price below is final and its rules stay quiet.
        lines.fieldByName(u"KEDVEZMENY"_s).setAsFloat(line.discount);
        if (rules.vatCodes && isImportVatCode(line.articleVatCode)) {
            TVatData vat;
            form.GetVatDataByCode(line.articleVatCode.trimmed(), vat);
            // An unknown code leaves the VAT the line already has.
            if (vat.ID > 0) {
                lines.fieldByName(u"AFAAZO"_s).setAsInteger(vat.ID);
                lines.fieldByName(u"AFA"_s).setAsFloat(vat.Value);
            }
        }
        // Without a value the line keeps the price it has by now. With clampNegative a price of -5
        // becomes 0.
        if (const std::optional<double> price = importedUnitPrice(
                line.unitPrice, line.discount, factor, rules.discountInPrice, reduce))
            putImportedPrice(form, lines, rules.clampNegative ? std::max(0.0, *price) : *price);
        lines.fieldByName(u"MEGJEGYZES"_s).setAsString(line.comment.left(250));
        lines.post();
    }
}

ImportToInvoice::ImportToInvoice(ImportData &data, InvoiceEditor &editor)
    : m_data(data), m_editor(editor)
{
}

// Makes a new draft from a staged invoice. After the checks it starts the draft, records which
// staged invoice it came from, then fills header, lines and currency in that order and recomputes
// the totals last. A result other than Converted comes from before the filling, so the fill steps
// can count on an open draft.
ImportToInvoice::Result ImportToInvoice::convert(qint64 invoiceId, const Options &options,
                                                 const std::function<bool()> &startDraft)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    StagedInvoice invoice;
    if (const Result ready = checkConvertible(m_data, env, invoiceId, invoice,
                                                        AccessRight::NewInvoice);
        ready != Result::Converted)
        return ready;
    // Looks in the database as well as in this editor, since a draft of this user may be stored
    // without being open here. A null INVOICECAST counts as 1.
    const bool userDraft =
        data.DataBase
            .scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=? AND "
                    "COALESCE(INVOICECAST, 1)=1"_s,
                    {env.user.UserId})
            .toInt() > 0;
    if (m_editor.header().draftOpen(0) || userDraft) {
        env.dialogs.Information(env.text(u"Warn_OpenSzamla"_s), false, itWarning);
        return Result::DraftOpen;
    }
    // A caller may bring its own way of starting the draft. Its answer alone is not enough: the
    // draft must really be open before anything is written to it.
    const bool started = startDraft ? startDraft() : m_editor.lifecycle().newInvoice();
    if (!started || !m_editor.header().draftOpen(0))
        return Result::Refused;

    // The staged invoice as read above, not yet made into an invoice: its close refuses it once
    // another close has made one of it meanwhile.
    recordImportSeen(data.DataBase, int(data.SzlakifT_TMP.fieldByName(u"ID"_s).asInteger()),
                     invoice);
    // Stays true during the fill and the recompute, and gets its earlier value back on leaving the
    // function, even by an exception.
    const QScopedValueRollback importing(data.SzamlaImportSemafor, true);
    fillHeader(invoice);
    fillLines(invoice, options);
    fillCurrency(invoice);
    DataSet &header = data.SzlakifT_TMP;
    // Posts what the fill steps may have left pending, so that the totals are computed from a
    // posted header.
    if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert)
        header.post();
    m_editor.totals().recompute(0, -1);
    return Result::Converted;
}

void ImportToInvoice::fillHeader(const StagedInvoice &invoice)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    DataSet &header = data.SzlakifT_TMP;

    const int customer = putImportedCustomer(m_data, env, header, invoice.customerId);
    if (customer >= 0)
        m_editor.customer().showCustomer(0, customer);

    const int payMode = m_data.getForeignKey(PairingKind::PayMode, invoice.payModeId);
    const QVariant payModeName =
        payMode >= 0 ? data.DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {payMode})
                     : QVariant();
    if (payModeName.isValid()) {
        const QString name = payModeName.toString();
        const int index = env.view.payModeItems(0).indexOf(name);
        // A payment mode the page does not offer is passed over, and the header keeps the one it
        // has.
        if (index >= 0) {
            env.view.selectPayMode(0, name);
            env.config().SetLastFizmod(index);
            // Needed because putImportedCustomer may have posted the header just before.
            editing(header);
            header.fieldByName(u"FIZMOD"_s).setAsString(name);
            m_editor.header().applyPayMode(0, 0);
        }
    }

    const QDate fulfilment =
        invoice.performDate.isValid() ? invoice.performDate : QDate::currentDate();
    env.view.setFulfilmentDate(0, fulfilment, true);
    m_editor.header().fulfilmentDateChanged(0);

    // Comes after the payment mode and the fulfilment date, so that the customer's own deadline,
    // when above 0, is the last one applied.
    if (customer >= 0) {
        TCustomerPaymentData payment;
        data.GetCustomerPaymentDataByID(customer, payment);
        if (payment.PaymentDeadline > 0)
            m_editor.header().applyPayMode(0, payment.PaymentDeadline);
    }
    if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert)
        header.post();
}

void ImportToInvoice::fillLines(const StagedInvoice &invoice, const Options &options)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    // For invoices the staged VAT codes are taken over and negative prices raised to 0; whether
    // the discount is already in the price is the caller's choice.
    appendImportedLines(m_data, env, invoice.invoiceId, env.data.SzlakitT_TMP,
                        {ctInvoice, true, true, options.discountInPrice});
    DataSet &header = env.data.SzlakifT_TMP;
    // The header was posted at the end of fillHeader, so it has to be opened for editing again.
    editing(header);
    putImportedNote(header, invoice);
    header.post();
}

void ImportToInvoice::fillCurrency(const StagedInvoice &invoice)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    const int currency = m_data.getForeignKey(PairingKind::Currency, invoice.currencyId);
    const QVariant title =
        currency >= 0
            ? data.DataBase.scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=?"_s, {currency})
            : QVariant();
    // The prices are already in the invoice's currency: only the header follows.
    if (title.isValid())
        m_editor.currency().changeCurrency(title.toString(), false);
    // The header keeps the reciprocal of the rate: 400 becomes 0.0025. It is written after
    // changeCurrency, so that the invoice's own rate has the last word; a rate of 0 or less leaves
    // the factor alone and avoids a division by zero.
    if (invoice.exchangeRate > 0) {
        DataSet &header = data.SzlakifT_TMP;
        editing(header);
        header.fieldByName(u"EUROSZORZO"_s).setAsFloat(1 / invoice.exchangeRate);
        header.post();
    }
}
