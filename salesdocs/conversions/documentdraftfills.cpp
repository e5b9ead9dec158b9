// The delivery-note and deposit-invoice drafts made from stored documents.
#include "documentconversions.h"

#include "salesdocs/delivery/deliverynoteeditor.h"
#include "invoice/editor/draftcopyparts.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoicedraftlifecycle.h"
#include "invoice/editor/invoicedraftsources.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicepageview.h"

#include "data/datamodule/documentcopies.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/wsdataform.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int LineNoteLength = 250;

} // namespace

bool DocumentConversions::toDeliveryNote(ConversionSource source, int id)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    const bool quotation = source == ConversionSource::Quotation;
    if (refusedRight(AccessRight::NewDelivery,
                     quotation ? u"BuCreatetDelivery"_s : u"BuDeliveryToDelivery"_s))
        return false;
    if (data.GetDefaultCertificateBookID(ctDelivery) == 0) {
        warn(u"ValidCertificateBookNotExistsWarning"_s);
        return false;
    }
    data.CheckCurrencySymbols();
    if (id < 1)
        return false;
    if (deliveryDraftOpen()) {
        env.dialogs.Information(text(u"WarOpenSzle"_s), false,
                                quotation ? itWarning : itInformation);
        return false;
    }
    // A copy of a note may renew a cancelled or deleted one; a quotation must be a live one,
    // since the note made from it moves stock.
    if (quotation
            ? !convertibleState(data.DataBase, source, id)
            : !data.DataBase
                   .scalar(u"SELECT ID FROM SZLEVF WHERE ID=? AND COALESCE(SZAMLATIP,0)<>1"_s, {id})
                   .isValid()) {
        warn(u"ConversionDocumentStateWarning"_s);
        return false;
    }
    if (!asked(
            text(quotation ? u"CreateszlevComfirmAjanlat"_s : u"DeliveryToDeliveryConfirmation"_s)))
        return false;
    const int draftId = fillDeliveryDraft(source, id);
    if (m_pages.delivery)
        m_pages.delivery->LoadOpenDelivery(draftId);
    if (m_pages.showMainTab)
        m_pages.showMainTab(u"MTsDelivery"_s);
    warnOpenInventory(env, env.config().GetSzlev_ModifyKeszlet());
    return true;
}

int DocumentConversions::fillDeliveryDraft(ConversionSource source, int id)
{
    return fillDocumentDraft(source, id, ConversionSource::DeliveryNote);
}

int DocumentConversions::fillQuotationDraft(int quotationId)
{
    return fillDocumentDraft(ConversionSource::Quotation, quotationId, ConversionSource::Quotation);
}

int DocumentConversions::fillDocumentDraft(ConversionSource source, int id, ConversionSource target)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    const bool toQuotation = target == ConversionSource::Quotation;
    const TMainCertificateType kind = conversionTables(target).type;
    const QString bookColumn = toQuotation ? u"QUOTATIONBOOKID"_s : u"DELIVERYBOOKID"_s;

    data.KitoltSemafor = false;
    const auto fillingDone = qScopeGuard([&data] { data.KitoltSemafor = true; });
    DataSet head;
    DataSet sourceLines;
    openConversionSource(data.DataBase, source, id, head, sourceLines, {},
                         SourceLineProducts::None);
    const int currencyId = int(head.fieldByName(u"VALUTAID"_s).asInteger());

    data.OpenEventualTables(kind);
    DataSet &header = toQuotation ? data.AjanlfT_TMP : data.SzlevfT_TMP;
    DataSet &lines = toQuotation ? data.AjanltT_TMP : data.SzlevtT_TMP;
    for (DataSet *draft : {&header, &lines}) {
        if (!draft->isActive())
            draft->open();
    }
    data.documentCopies().CopySqlToTable(head, sourceLines, header, lines, 0);
    data.KitoltSemafor = false;
    const int draftId = int(header.fieldByName(u"ID"_s).asInteger());

    // A copy keeps its own book while usable, a quotation made a note takes the book of its
    // currency; else the default one.
    int bookId = 0;
    if (source != target)
        bookId = data.GetCertificateBookIDByCurrency(kind, currencyId);
    else if (const int own = int(header.fieldByName(bookColumn).asInteger());
             data.IsUsableCertificateBook(kind, own))
        bookId = own;
    if (bookId == 0)
        bookId = data.GetDefaultCertificateBookID(kind);
    const TCertificateBookData book = data.GetCertificateBookDataByID(kind, bookId);
    editCopyHeader(header);
    header.fieldByName(bookColumn).setAsInteger(bookId);
    header.fieldByName(u"SORSZAM"_s)
        .setAsInteger((toQuotation ? data.GetMajorQuotationNumber(-1, book)
                                   : data.GetMajorDeliveryNumber(-1, book)) +
                      1);
    header.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    header.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    header.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(copyDayStart(QDate::currentDate()));
    header.fieldByName(u"TELJDAT"_s).setAsDateTime(copyDayStart(QDate::currentDate()));
    // A new document: not closed, not cancelled or deleted, not printed, nothing invoiced,
    // paid or moved.
    for (const QString &zero : {u"LEZARVA"_s, u"SZAMLATIP"_s, u"NYOMTATVA"_s, u"INVOICEFROMTHIS"_s,
                                u"MODKESZLET"_s, u"FIZETVE"_s})
        if (Field *field = header.findField(zero))
            field->setAsInteger(0);
    for (const QString &empty : {u"ROGZTIME"_s, u"FIZETVEDATUM"_s})
        if (Field *field = header.findField(empty))
            field->clear();
    // A delivery note keeps the customer's order number of its source. A quotation's may be a
    // webshop order's id, which a quotation draft would then claim from the order page.
    if (toQuotation)
        header.fieldByName(u"RENDELESSZAM"_s).clear();
    const int templateId =
        toQuotation ? config.GetDefaultTemplate_Quotation() : config.GetDefaultTemplate_Delivery();
    if (templateId > 0)
        header.fieldByName(u"EGYEBSZOVEG"_s).setAsString(data.GetTemplateById(templateId));
    header.post();
    data.RefreshCustomerDataInTable(header, false);
    if (env.webshop)
        env.webshop->RefreshArticleNrAndBarcode(
            lines,
            toQuotation ? config.GetCikkszam_To_Quotation() : config.GetCikkszam_To_Delivery(),
            toQuotation ? config.GetVonalkod_To_Quotation() : config.GetVonalkod_To_Delivery());
    return draftId;
}

bool DocumentConversions::toQuotation(int quotationId)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    if (refusedRight(AccessRight::NewQuotation, u"BuQuotationToQuotation"_s))
        return false;
    if (data.GetDefaultCertificateBookID(ctQuotation) == 0) {
        warn(u"ValidCertificateBookNotExistsWarning"_s);
        return false;
    }
    data.CheckCurrencySymbols();
    if (quotationId < 1)
        return false;
    const DataSet &open = data.AjanlfT_TMP;
    if ((open.isActive() && !open.isEmpty()) ||
        data.DataBase.scalar(u"SELECT COUNT(*) FROM AJANLF_TMP WHERE USERID=?"_s, {env.user.UserId})
                .toInt() > 0) {
        env.dialogs.Information(text(u"WarOpenAjanlat"_s), false, itInformation);
        return false;
    }
    if (!convertibleState(data.DataBase, ConversionSource::Quotation, quotationId)) {
        warn(u"ConversionDocumentStateWarning"_s);
        return false;
    }
    if (!asked(text(u"QuotationToQuotationConfirmation"_s)))
        return false;
    const int draftId = fillQuotationDraft(quotationId);
    if (m_pages.quotationDraftMade)
        m_pages.quotationDraftMade(draftId);
    if (m_pages.showMainTab)
        m_pages.showMainTab(u"MTsQuotation"_s);
    return true;
}

bool DocumentConversions::toDepositInvoice(int quotationId, double amount, bool full)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    if (refusedRight(AccessRight::NewInvoice, u"BuQuotationToDepositInvoice"_s))
        return false;
    if (data.GetDefaultInvoiceBookID() < 1) {
        warn(u"ValidInvoiceBookNotExistsWarning"_s);
        return false;
    }
    data.CheckCurrencySymbols();
    if (quotationId < 1 || !m_pages.deposit)
        return false;
    if (invoiceDraftsOpen()) {
        warn(u"Warn_OpenSzamla"_s);
        return false;
    }
    // The quotation as the question and the draft see it.
    const ConversionDocuments read =
        readConversionDocuments(data.DataBase, ConversionSource::Quotation, {quotationId});
    if (read.refusal) {
        warn(u"ConversionDocumentStateWarning"_s);
        return false;
    }
    // A deposit of nothing is no deposit (a cancelled amount dialog gives 0 too).
    if (!(std::abs(amount) >= 0.005)) {
        warn(u"DepositAmountMissingWarning"_s);
        return false;
    }
    // Another deposit or the final invoice made from it already (at another workstation a moment
    // ago, say) is named before the question; the draft then sees it, and a later one stops its
    // close with the question whether to invoice again.
    QString question = text(u"CreateDepositInvoiceConfirmation"_s);
    // A quotation of several VAT rates: which one the deposit bills.
    if (const QuotationDepositVat vat = quotationDepositVat(data.DataBase, quotationId);
        vat.id > 0 && vat.names.size() > 1)
        question =
            text(u"QuotationDepositVatRateInformation"_s).arg(vat.names.join(u", "_s), vat.name) +
            u' ' + question;
    if (read.invoiced)
        question = invoicedWarning(read, quotationId) + u' ' + question;
    if (!asked(question))
        return false;
    fillDepositDraft(read, amount, full);
    env.view.showTab(1);
    if (m_pages.showMainTab)
        m_pages.showMainTab(u"MTsInvoice"_s);
    return true;
}

int DocumentConversions::fillDepositDraft(const ConversionDocuments &read, double amount, bool full)
{
    const int quotationId = read.ids.value(0);
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    if (!m_pages.deposit)
        throw std::logic_error("No deposit editor to convert into.");
    InvoiceDeposit &deposit = *m_pages.deposit;

    DataSet source;
    openCopySource(source, data.DataBase,
                   u"SELECT VEVOAZO, VEVONEV, VEVOORSZAG, VEVOIRSZ, VEVOVAROS, VEVOCIM, "
                   "VEVOBANKELOTAG, VEVOBANK, VEVOADOSZAM, MEGJEGYZES, EGYEBSZOVEG, EXPORTSZAMLA, "
                   "CONVERSEVATPAY, FIZMOD, VALUTAID, EUROSZORZO FROM AJANLF WHERE ID=:ID"_s,
                   {{u"ID"_s, quotationId}});
    if (source.isEmpty())
        throw std::runtime_error("The quotation to convert is not stored.");
    const int currencyId = int(source.fieldByName(u"VALUTAID"_s).asInteger());
    const double sourceFactor = source.fieldByName(u"EUROSZORZO"_s).asFloat();
    const int bookId = data.GetInvoiceBookIDByCurrency(currencyId, false);

    deposit.getNewDepositInvoice();
    DataSet &header = data.Elo_SzlakifT_TMP;
    DataSet &lines = data.Elo_SzlakitT_TMP;
    const int draftId = deposit.draftId();
    // The draft's currency as the new draft took it: the quotation's is taken below, at its
    // current factor, by the currency change (which converts and shows what follows it).
    const QVariant draftCurrency = header.fieldByName(u"VALUTAID"_s).value();
    const QVariant draftFactor = header.fieldByName(u"EUROSZORZO"_s).value();
    data.documentCopies().CopySqlToTable(source, header, 0, false);
    InvoiceDraftSources::set(config, draftId, InvoiceDraftSources::Quotations, {quotationId});
    recordDraftSources(data.DataBase, draftId, read.seen);
    deposit.setFullPriceToDeposit(full);
    data.RefreshCustomerDataInTable(header, false);
    editCopyHeader(header);
    if (bookId > 0) {
        const TSzlaSorszam number = m_invoice.header().nextNumber(bookId, -1);
        header.fieldByName(u"INVOICEBOOKID"_s).setAsInteger(bookId);
        header.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
        header.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
        header.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
    }
    header.fieldByName(u"ROGZTIME"_s).clear();
    header.fieldByName(u"VALUTAID"_s).setValue(draftCurrency);
    header.fieldByName(u"EUROSZORZO"_s).setValue(draftFactor);
    header.post();
    // The quotation's currency, at its current factor.
    TCurrencyData currency;
    data.GetCurrencyDataByID(currencyId, currency);
    if (currencyId != draftCurrency.toInt())
        deposit.currencyChanged(currency.Title);
    data.GetCurrencyDataByID(currencyId, currency);
    // The pay mode: the customer's own when he has one, else the quotation's, taken as the
    // pay-mode box takes it, so that the page, the stored pay mode and the report name the one
    // the paper prints.
    QString payMode = header.fieldByName(u"FIZMOD"_s).asString();
    TCustomerPaymentData customerPayment;
    data.GetCustomerPaymentDataByID(int(header.fieldByName(u"VEVOAZO"_s).asInteger()),
                                    customerPayment);
    if (customerPayment.PaymentID != 0) {
        TPaymentData own;
        data.GetPaymentDataByID(customerPayment.PaymentID, own);
        if (!own.Name.isEmpty())
            payMode = own.Name;
    }
    deposit.takePayMode(payMode);

    if (!lines.isActive())
        lines.open();
    if (lines.isEmpty() && !data.NewDepositItem(lines))
        throw std::runtime_error("The deposit line cannot be made.");
    lines.first();
    // The line is written whole here, its shown price after it: the rules for a typed price
    // (which would find the placeholder's price converted to nothing) stay quiet meanwhile.
    std::optional<QScopedValueRollback<int>> quiet(std::in_place, lines.Tag, 1);
    lines.edit();
    // The advance bills the VAT of the supply it prepays, whether or not the copies refresh
    // their lines from the products (the deposit line has no product of the quotation). Without
    // an active key on the quotation the line keeps the draft's default.
    if (const QuotationDepositVat vat = quotationDepositVat(data.DataBase, quotationId);
        vat.id > 0) {
        lines.fieldByName(u"AFAAZO"_s).setAsInteger(vat.id);
        lines.fieldByName(u"AFA"_s).setAsFloat(vat.rate);
    }
    // The amount asked is the deposit's gross: the line's net price is what gives it at the
    // line's VAT rate, whether prices are shown net or gross (the shown price follows).
    double price = amount / (1 + lines.fieldByName(u"AFA"_s).asFloat() / 100);
    price = sourceFactor != 0 ? price / sourceFactor * currency.Value : 0;
    lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(price);
    const QString caption =
        text(config.GetProForma_Quotation() ? u"InvoiceByThisProFormaCaption"_s
                                            : u"InvoiceByThisQuotationCaption"_s);
    const QString notes =
        data.GetAllProductNoteInOneStringFromCertificate(ctQuotation, quotationId, true);
    lines.fieldByName(u"MEGJEGYZES"_s)
        .setAsString((caption + u": "_s +
                      sourceNumberText(data.DataBase, ConversionSource::Quotation, quotationId) +
                      u"\r\r"_s + notes)
                         .left(LineNoteLength));
    lines.post();
    quiet.reset();
    InvoiceDeposit::RefreshPrice_DepInv(env);
    m_invoice.totals().recompute(1, int(lines.fieldByName(u"ID"_s).asInteger()));
    // The tab shows the quotation's customer and currency the draft now holds.
    env.view.showDraftHeader(1);
    return draftId;
}

bool DocumentConversions::setQuotationMark(int quotationId, const QString &fullNumber, int mark,
                                           const QString &control)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    if (quotationId < 1 || mark < 0 || mark > 2 || refusedRight(AccessRight::NewInvoice, control))
        return false;
    // Clearing names the mark the quotation has: an invoice's or a deposit invoice's.
    const int kind =
        mark != 0 ? mark
                  : env.data.DataBase
                        .scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM AJANLF WHERE ID=?"_s,
                                {quotationId})
                        .toInt();
    if (kind != 1 && kind != 2)
        return false;
    const QString stem = (kind == 1 ? u"QuotationInvoiceMark"_s : u"QuotationDepositMark"_s) +
                         (mark != 0 ? u"Add"_s : u"Remove"_s);
    env.dialogs.Information(text(stem + u"Warning"_s), false, itWarning);
    if (!asked(text(stem + u"Confirmation"_s) + u' ' + fullNumber + u" ?"_s))
        return false;
    env.data.SetInvoiceFromThis(u"AJANLF"_s, quotationId, mark);
    return true;
}
