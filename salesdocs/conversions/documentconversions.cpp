#include "documentconversions.h"

#include "salesdocs/delivery/deliverynoteeditor.h"
#include "invoice/editor/draftcopyparts.h"
#include "invoice/editor/invoicecopy.h"
#include "invoice/editor/invoicecustomer.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoicedraftsources.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicenumbering.h"
#include "invoice/editor/invoicepageview.h"

#include "data/datamodule/booksheld.h"
#include "data/datamodule/documentcopies.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/invoicedraftchecks.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/wsdataform.h"

#include <QScopeGuard>

#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int NoteLength = 254;

QList<int> parsedIds(const QString &text)
{
    QList<int> ids;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok || id < 1)
            return {};
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// A note without its trailing line breaks, and a line break before what follows it (none after
// a note that is blank).
QString noteBeforeAddition(const QString &note)
{
    QString kept = note;
    while (!kept.isEmpty() && (kept.endsWith(u'\r') || kept.endsWith(u'\n')))
        kept.chop(1);
    return kept.trimmed().isEmpty() ? QString() : kept + u"\r\n"_s;
}

// Runs the copy into the invoice draft and the steps that fill its header in one transaction.
// When one of them fails nothing of them stays: the settings are read again from the database,
// the draft's datasets drop what they hold and are read again as stored, and the error goes on.
void writeDraftTogether(TDataForm &data, TConfig &config, const std::function<void()> &steps)
{
    TransactionScope transaction(data.DataBase);
    try {
        steps();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        config.Config().ClearCache();
        const std::initializer_list<DataSet *> deepestFirst{&data.SzlakitT_TMP_EnvFee,
                                                            &data.SzlakitT_TMP, &data.SzlakifT_TMP};
        for (DataSet *rows : deepestFirst) {
            try {
                if (!rows->isActive())
                    continue;
                if (rows->state() == DataSetState::Edit || rows->state() == DataSetState::Insert)
                    rows->cancel();
                rows->cancelUpdates();
            } catch (const std::exception &e) {
                qWarning("A draft dataset kept its edits after a failed conversion: %s", e.what());
            }
        }
        for (auto rows = std::rbegin(deepestFirst); rows != std::rend(deepestFirst); ++rows) {
            try {
                if ((*rows)->isActive())
                    (*rows)->refresh();
            } catch (const std::exception &e) {
                qWarning("A draft dataset was not read again after a failed conversion: %s",
                         e.what());
            }
        }
        // Those the copy had not opened yet are open as after any other conversion.
        try {
            openInvoiceDraftDataSets(data);
        } catch (const std::exception &e) {
            qWarning("A draft dataset was not opened after a failed conversion: %s", e.what());
        }
        throw;
    }
}

// The invoice book a conversion numbers its draft in: that of the document's currency (not a
// one-stop-shop one), else the default one.
int draftBookId(TDataForm &data, int currencyId)
{
    const int bookId = data.GetInvoiceBookIDByCurrency(currencyId, false);
    return bookId >= 1 ? bookId : data.GetDefaultInvoiceBookID();
}

// Whether a line of the draft just written carries the built-in reverse-charge VAT key: looked
// for in the lines' dataset when it holds every line of the draft as stored, else in the table.
bool reverseChargeLinesIn(TDataForm &data, int draftId)
{
    const DataSet &header = data.SzlakifT_TMP;
    const DataSet &lines = data.SzlakitT_TMP;
    const Field *key = lines.isActive() ? lines.findField(u"AFAAZO"_s) : nullptr;
    if (!key || lines.opensWhenUsed() || lines.canFetchMore() || lines.filtered() ||
        lines.state() != DataSetState::Browse || header.state() != DataSetState::Browse ||
        header.isEmpty() || header.fieldByName(u"ID"_s).asInteger() != draftId)
        return data.IsConverseVatPaidCertificate(ctInvoice, draftId, true);
    constexpr int ReverseChargeKey = -100;
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QVariant value = lines.valueAt(row, key->index());
        if (!value.isNull() && value.toInt() == ReverseChargeKey)
            return true;
    }
    return false;
}

// A new draft's lines were all written by its fill, their ids drawn from the generator: when
// the fill wrote no fee rows, the line the fee rows follow once the lines' details are let go
// has none, and they are not read for it.
void noteFeeRowsNoneForCurrentLine(TDataForm &data)
{
    DataSet &lines = data.SzlakitT_TMP;
    DataSet &fees = data.SzlakitT_TMP_EnvFee;
    auto *feeTable = dynamic_cast<TableProvider *>(fees.provider());
    if (!feeTable || !feeTable->fetchesByMaster() || fees.masterSource() != &lines ||
        !lines.isActive() || lines.isEmpty() || lines.state() != DataSetState::Browse)
        return;
    feeTable->noteNewMaster({lines.fieldByName(u"ID"_s).value()});
}

} // namespace

DocumentConversions::DocumentConversions(InvoiceEditor &invoice, ConversionPages pages)
    : m_invoice(invoice)
    , m_pages(std::move(pages))
{}

QString DocumentConversions::text(const QString &key) const
{
    return m_invoice.environment().text(key);
}

bool DocumentConversions::refusedRight(int right, const QString &control)
{
    const TLoginedUserData &user = m_invoice.environment().user;
    if (user.UserId < 0 || user.Supervisor || !TiltFunctionThisUser(right, user))
        return false;
    if (m_pages.balloon)
        m_pages.balloon(control, text(u"WarningCaption"_s) + u'!',
                        text(u"AccessDeniedInformation"_s), itWarning);
    return true;
}

void DocumentConversions::warn(const QString &key)
{
    m_invoice.environment().dialogs.Information(text(key), false, itWarning);
}

bool DocumentConversions::asked(const QString &question)
{
    ConfirmationRequest request;
    request.text = question;
    return m_invoice.environment().dialogs.Confirmation(request) == crYes;
}

bool DocumentConversions::invoiceDraftsOpen()
{
    return userInvoiceDraftsOpen(m_invoice);
}

bool DocumentConversions::deliveryDraftOpen()
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    const DataSet &draft = env.data.SzlevfT_TMP;
    return (draft.isActive() && !draft.isEmpty()) ||
           env.data.DataBase
                   .scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE USERID=?"_s, {env.user.UserId})
                   .toInt() > 0;
}

void DocumentConversions::showInvoiceDraft()
{
    InvoiceCopy(m_invoice).showOpenDraft();
    if (m_pages.showMainTab)
        m_pages.showMainTab(u"MTsInvoice"_s);
}

bool DocumentConversions::openFilledInvoiceDraft(const std::function<void()> &fill,
                                                 int openInventories)
{
    // The books and currencies the fill and the opened draft's refreshes read again are read
    // once, and so is whether an optional setting is stored.
    TDataForm::BooksHeld books(m_invoice.environment().data);
    TDbConfig::KeysHeld keys(m_invoice.environment().config().Config());
    // The draft's lines take their products as the invoice page enters them: the invoice page is
    // the page in front while it is filled, not the list the conversion was started from.
    if (m_pages.showMainTab)
        m_pages.showMainTab(u"MTsInvoice"_s);
    try {
        fill();
    } catch (...) {
        // A partly filled draft is shown, so that it can be dropped.
        if (m_invoice.header().draftOpen(0))
            showInvoiceDraft();
        throw;
    }
    showInvoiceDraft();
    InvoiceEditorEnvironment &env = m_invoice.environment();
    warnOpenInventory(env, env.config().GetSzamla_ModifyKeszlet(), openInventories);
    return true;
}

QString DocumentConversions::invoicedWarning(const ConversionDocuments &read, int id)
{
    if (read.source != ConversionSource::Quotation)
        return text(u"WarnInvoiceFromThis"_s);
    const ConversionInvoices made =
        readConversionInvoices(m_invoice.environment().data.DataBase, read, id);
    QStringList warnings;
    if (!made.deposits.isEmpty())
        warnings.append(text(u"QuotationDepositsMadeWarning"_s).arg(made.deposits.join(u", "_s)));
    if (!made.invoices.isEmpty())
        warnings.append(text(u"QuotationInvoicesMadeWarning"_s).arg(made.invoices.join(u", "_s)));
    // Made before the invoices were recorded with their sources (or cancelled since): the mark
    // tells which kind.
    if (warnings.isEmpty())
        warnings.append(
            text(made.mark == 2 ? u"QuotationDepositedWarning"_s : u"QuotationInvoicedWarning"_s));
    return warnings.join(u' ');
}

QString DocumentConversions::quotationAmountFormat(int quotationId)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    const int currencyId =
        env.data.DataBase.scalar(u"SELECT VALUTAID FROM AJANLF WHERE ID=?"_s, {quotationId})
            .toInt();
    return roundDataInCurrency(env.rounding.RoundData(ctQuotation),
                               currencyDecimals(env.data.DataBase, currencyId))
        .TotalData.FormatString;
}

bool DocumentConversions::toInvoice(ConversionSource source, int id, bool paid)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    const bool quotation = source == ConversionSource::Quotation;
    if (refusedRight(AccessRight::NewInvoice,
                     quotation ? u"BuQuotationToInvoice"_s : u"BuSzleToSzamla"_s))
        return false;
    // The checks before the question, read together.
    const InvoiceDraftChecks checks = data.ReadInvoiceDraftChecks(env.user.UserId);
    if (checks.defaultInvoiceBookId < 1) {
        warn(u"ValidInvoiceBookNotExistsWarning"_s);
        return false;
    }
    data.CheckCurrencySymbols(checks.currenciesWithoutSymbol);
    if (id < 1)
        return false;
    if (userInvoiceDraftsOpen(m_invoice, checks.userInvoiceDrafts)) {
        warn(u"Warn_OpenSzamla"_s);
        return false;
    }
    // The document as the question and the draft see it.
    const ConversionDocuments read = readConversionDocuments(data.DataBase, source, {id});
    if (read.refusal) {
        warn(u"ConversionDocumentStateWarning"_s);
        return false;
    }
    QString question =
        quotation ? text(paid ? u"CreatePaidInvoiceConfirmation"_s : u"CreateszlaComfirmAjanlat"_s)
                  : text(u"CreateszlaComfirmSzlev"_s);
    if (read.invoiced)
        question = invoicedWarning(read, id) + u' ' + question;
    if (!asked(question))
        return false;
    return openFilledInvoiceDraft([&] { fillInvoiceDraft(read, id, paid); },
                                  checks.openInventories);
}

bool DocumentConversions::groupToInvoice(ConversionSource source, int masterId,
                                         const QString &idText)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    const QList<int> ids = parsedIds(idText);
    // The group makes invoices as the single conversion does: the same right.
    if (refusedRight(AccessRight::NewInvoice, source == ConversionSource::Quotation
                                                  ? u"BuQuotationGroupToInvoice"_s
                                                  : u"BuDeliveryGroupToInvoice"_s))
        return false;
    if (ids.isEmpty()) {
        warn(u"ItemsNotSelectedInformation"_s);
        return false;
    }
    // The checks before the question, read together.
    const InvoiceDraftChecks checks = data.ReadInvoiceDraftChecks(env.user.UserId);
    if (checks.defaultInvoiceBookId < 1) {
        warn(u"ValidInvoiceBookNotExistsWarning"_s);
        return false;
    }
    data.CheckCurrencySymbols(checks.currenciesWithoutSymbol);
    if (ids.size() == 1)
        return toInvoice(source, ids.constFirst());
    if (masterId < 1)
        return false;
    if (userInvoiceDraftsOpen(m_invoice, checks.userInvoiceDrafts)) {
        warn(u"Warn_OpenSzamla"_s);
        return false;
    }
    if (!ids.contains(masterId)) {
        warn(u"SelectMasterDeliveryToInvoiceInformation"_s);
        return false;
    }
    // The documents as the question and the draft see them: numbers and dates for the
    // invoice's text, the checks, what its close compares.
    const ConversionDocuments read = readConversionDocuments(data.DataBase, source, ids);
    if (read.refusal) {
        warn(*read.refusal);
        return false;
    }
    if (!asked(text(u"CreateInvoiceFromGroupDeliveryConfirm"_s)))
        return false;
    return openFilledInvoiceDraft([&] { fillInvoiceDraft(read, masterId, false); },
                                  checks.openInventories);
}

// What the steps of one invoice fill share.
struct DocumentConversions::InvoiceFill
{
    const ConversionDocuments &read;
    int masterId = 0;
    bool paid = false;
    bool quotation = false;
    bool group = false;
    // The master document's head and the lines (a group's merged).
    DataSet *head = nullptr;
    DataSet *lines = nullptr;
    int bookId = 0;
    int draftId = 0;
    int customerId = 0;
    InvoiceCustomer::MarksAndPayment customer;
    // Lines with the reverse-charge VAT key, noted before their VAT keys follow the products.
    bool reverseChargeLines = false;
    QDate today = QDate::currentDate();
};

int DocumentConversions::fillInvoiceDraft(const ConversionDocuments &read, int masterId, bool paid)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    const ConversionSource source = read.source;
    InvoiceFill fill{read, masterId, paid, source == ConversionSource::Quotation,
                     read.ids.size() > 1};

    data.KitoltSemafor = false;
    const auto fillingDone = qScopeGuard([&data] { data.KitoltSemafor = true; });
    // The totals are computed once the lines are in, not at each line copied.
    InvoiceEditor::TotalsHeld totals(m_invoice);

    // The document's head and lines are read into datasets the invoice editor keeps between
    // conversions of the document's kind (a group's merged lines into one of their own); their
    // rows are dropped when the fill ends.
    const QString kind = QString::number(int(source));
    DataSet &head = m_invoice.keptDataSet(u"conversion head "_s + kind);
    DataSet mergedLines;
    DataSet &sourceLines =
        fill.group ? mergedLines : m_invoice.keptDataSet(u"conversion lines "_s + kind);
    head.close();
    sourceLines.close();
    const auto sourceRead = qScopeGuard([&head, &sourceLines] {
        head.close();
        sourceLines.close();
    });
    openConversionSource(
        data.DataBase, source, masterId, head, sourceLines,
        fill.group
            ? mergedLinesStatement(source, read.ids, config.GetDeliveryToInvoiceContraction(),
                                   config.GetDeliveryToInvoiceContractionPriceGroup(),
                                   SourceLineProducts::VatKeys)
            : QString());
    fill.head = &head;
    fill.lines = &sourceLines;

    DataSet &header = data.SzlakifT_TMP;
    // The draft's header is opened first, before the transaction below begins; the copy opens
    // its lines and their fee rows once the head is in.
    openInvoiceDraftHeader(data);
    // The draft takes the source's currency, so the book is known before the copy.
    fill.bookId = draftBookId(data, int(head.fieldByName(u"VALUTAID"_s).asInteger()));
    // The lines are written with the prices the refresh of the invoice's prices gives them
    // after the header's steps (in the book's rounding), so that it finds nothing to change.
    std::optional<DraftLines::PriceRefresh> refreshedPrices;
    if (!data.fUnitPriceInBrutto && !config.GetProductDataRefreshOnCopy())
        refreshedPrices = DraftLines::PriceRefresh{m_invoice.header().bookRoundData(fill.bookId),
                                                   env.view.envFeeTicked()};
    // The lines take their products' article numbers, barcodes and weights as they are
    // written; the refresh after the copy would find nothing to change.
    const DraftLines::LineProducts products = copiedLineProductValues(m_invoice);
    // The lines' fee rows are read once, at the end of the walks over the lines below, not also
    // at the end of the copy: the header's steps between them do not read them.
    std::optional<DataSet::DetailsHeld> walking(std::in_place, data.SzlakitT_TMP);
    // The copy, what the draft saw of its sources and the head's steps are written in one
    // transaction, not each of them (and each post of the header) in one of its own.
    writeDraftTogether(data, config, [&] {
        // The header is written once, with the values of its steps below: its posts wait until
        // the last of them.
        DataSet::WritesHeld headerWrite(header);
        fill.draftId = copyIntoInvoiceDraft(data, head, sourceLines, &products,
                                            refreshedPrices ? &*refreshedPrices : nullptr);
        // The draft names its sources, and keeps what it saw of them: its close marks them,
        // unless another close invoiced one since.
        InvoiceDraftSources::set(config, fill.draftId,
                                 fill.quotation ? InvoiceDraftSources::Quotations
                                                : InvoiceDraftSources::DeliveryNotes,
                                 read.ids);
        recordDraftSources(data.DataBase, fill.draftId, read.seen,
                           DraftSourcesKept::NoneForANewDraft);
        const QDate issue = numberCopiedDraft(m_invoice, header, fill.bookId);
        writeCopiedHeader(fill, header);
        writeSourceNote(fill, header);
        m_invoice.header().applyBookRounding(fill.bookId);
        writePaymentAndDates(fill, header, issue);
        if (header.state() == DataSetState::Edit)
            header.post();
        headerWrite.apply();
    });
    finishDraftLines(fill, products, walking);
    totals.finishFill();
    showFilledDraft(fill);
    return fill.draftId;
}

void DocumentConversions::writeCopiedHeader(InvoiceFill &fill, DataSet &header)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    for (const QString &zero : {u"LEZARVA"_s, u"NYOMTATVA"_s, u"SZAMLATIP"_s, u"INVOICEFROMTHIS"_s,
                                u"MODKESZLET"_s, u"PAYTYPE"_s})
        header.fieldByName(zero).setAsInteger(0);
    header.fieldByName(u"INVOICECAST"_s).setAsInteger(1);
    header.fieldByName(u"ROGZTIME"_s).clear();
    header.fieldByName(u"FIZETVE"_s).setAsInteger(fill.paid ? 1 : 0);
    if (fill.paid)
        header.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(copyDayStart(fill.today));
    else
        header.fieldByName(u"FIZETVEDATUM"_s).clear();
    header.fieldByName(u"PELDANYSZAM"_s)
        .setAsInteger(data.GetInvoiceBookDataByID(fill.bookId).Copies);
    header.fieldByName(u"HUFMULTIPLIER"_s).setAsFloat(data.GetHUFFactor());
    fill.customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
    header.fieldByName(u"ENVFEE_ENABLED"_s)
        .setAsInteger(config.GetEnvFeeHandleEnabled() && fill.customerId > 0 &&
                              data.GetEnvFeeEnabledForCustomer(fill.customerId)
                          ? 1
                          : 0);
    if (!fill.quotation && config.GetExportSzamlaDef())
        header.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(1);
    else if (fill.head->fieldByName(u"EXPORTSZAMLA"_s).isNull())
        header.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(config.GetExportSzamlaDef() ? 1 : 0);
    m_invoice.header().applyBookOrDefaultTemplate(header, fill.bookId);
}

void DocumentConversions::writeSourceNote(const InvoiceFill &fill, DataSet &header)
{
    TConfig &config = m_invoice.environment().config();
    // What the invoice was made from: in the note for one document, in the free text for
    // several.
    const QString caption =
        fill.quotation ? text(config.GetProForma_Quotation() ? u"InvoiceByThisProFormaCaption"_s
                                                             : u"InvoiceByThisQuotationCaption"_s) +
                             u": "_s
                       : text(u"DeliveryByThisInvoiceCaption"_s) + u' ';
    if (fill.group) {
        header.fieldByName(u"EGYEBSZOVEG"_s)
            .setAsString(caption + sourceListText(fill.read.documents, fill.read.ids) + u"\r\n"_s +
                         header.fieldByName(u"EGYEBSZOVEG"_s).asString().trimmed());
    } else {
        header.fieldByName(u"MEGJEGYZES"_s)
            .setAsString((noteBeforeAddition(header.fieldByName(u"MEGJEGYZES"_s).asString()) +
                          caption + sourceNumberText(*fill.head))
                             .left(NoteLength));
    }
}

void DocumentConversions::writePaymentAndDates(InvoiceFill &fill, DataSet &header,
                                               const QDate &issue)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    InvoiceHeader &headerRules = m_invoice.header();
    // The pay mode: a quotation's own; for delivery notes the default one (or the last used).
    // The header's columns set so far, the pay mode's and the fulfilment date are written by
    // one post, that of the fulfilment date's rules.
    editCopyHeader(header);
    if (fill.quotation) {
        // The quotation's pay mode as the pay-mode box takes it: its term from the invoice's
        // issue date, on the page and in the draft alike.
        env.view.selectPayMode(0, header.fieldByName(u"FIZMOD"_s).asString());
        headerRules.applyPayMode(0, 0);
        editCopyHeader(header);
    } else {
        m_invoice.lifecycle().startPayMode(0, header);
    }
    header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(copyDayStart(env.view.dueDate(0)));

    const QDate sourceDate = fill.head->fieldByName(u"ROGZDAT"_s).asDateTime().date();
    const QDate fulfilment = !fill.quotation && !fill.group &&
                                     env.config().GetDeliveryDateToInvoiceFulfillmentDate() &&
                                     sourceDate.isValid()
                                 ? sourceDate
                                 : issue;
    editCopyHeader(header);
    header.fieldByName(u"TELJDAT"_s).setAsDateTime(copyDayStart(fulfilment));
    env.view.setFulfilmentDate(0, fulfilment, true);
    headerRules.fulfilmentDateChanged(0);

    // The customer's marks are read with its pay mode, and shown once the draft is filled.
    fill.customer = m_invoice.customer().marksAndPaymentFor(fill.customerId);
    m_invoice.customer().setCustomerPaymode(0, fill.customer.paymentId,
                                            fill.customer.paymentDeadline);
}

void DocumentConversions::finishDraftLines(InvoiceFill &fill,
                                           const DraftLines::LineProducts &products,
                                           std::optional<DataSet::DetailsHeld> &walking)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    DataSet &header = data.SzlakifT_TMP;
    DataSet &lines = data.SzlakitT_TMP;
    fill.reverseChargeLines = reverseChargeLinesIn(data, fill.draftId);
    // The lines' VAT follows the products, or the export mark.
    const bool exportInvoice = header.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
    const bool reverseCharge = header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1;
    const bool hasLines = !lines.isEmpty();
    // The walks over the lines below read the fee rows once at their end, not at each line.
    if (exportInvoice || reverseCharge) {
        int exportKey = exportInvoice ? data.GetExportVatKeyID(ctInvoice, true, fill.draftId) : 0;
        if (exportInvoice && exportKey < 1)
            exportKey = config.GetLastUsedExportVatID();
        m_invoice.lines().refreshItemVatCodes(0, exportInvoice, reverseCharge, hasLines, exportKey);
    } else if (hasLines) {
        data.UpdateAfaKeyInTetelTable(lines, *fill.lines);
    }

    // The product data: from the product list when the setting asks for it, the prices of the
    // document kept unless the user takes the list's; else the article numbers and barcodes
    // (which the copy wrote already when it found the products).
    // The product refresh and the fee lines write fee rows: the lines' fee rows follow them.
    if (config.GetProductDataRefreshOnCopy())
        walking.reset();
    const bool productsWritten = products && env.webshop && env.webshop->ProductT().isActive();
    const bool feeLines = header.fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1;
    if (!productsWritten)
        refreshCopiedProductData(m_invoice);
    if (!productsWritten || feeLines) {
        walking.reset();
        if (feeLines)
            m_invoice.fees().refreshEnvFeeLinesFromProducts();
        walking.emplace(lines);
    }
    m_invoice.currency().refreshPrice();
    if (!config.GetEnvFeeHandleEnabled() && !config.GetProductDataRefreshOnCopy())
        noteFeeRowsNoneForCurrentLine(data);
    walking.reset();
}

void DocumentConversions::showFilledDraft(const InvoiceFill &fill)
{
    InvoiceEditorEnvironment &env = m_invoice.environment();
    const DataSet &header = env.data.SzlakifT_TMP;
    // The book's currency, when the document is in another one: the lines converted. A
    // quotation's invoice that a deposit was paid for stays in the deposit's currency, in which
    // alone the deposit can be deducted on it.
    const int depositCurrency =
        fill.quotation ? depositCurrencyOf(env.data.DataBase, fill.read) : 0;
    if (depositCurrency > 0)
        m_invoice.header().takeCurrency(0, depositCurrency);
    else
        m_invoice.header().takeBookCurrency(0);
    env.view.showCustomerMarks(0, fill.customer.marks);
    // Reverse-charge lines for a customer who pays the VAT himself: the user is told to tick it.
    const bool reverseCharge = header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1;
    if (fill.reverseChargeLines && !reverseCharge && fill.customerId > 0 && env.webshop &&
        env.webshop->GetCustomerConverseVatPay(fill.customerId))
        env.view.balloon(u"DbchbConverseVatPay"_s, text(u"InformationCaption"_s),
                         text(fill.quotation ? u"QuotationReverseChargeLinesHint"_s
                                             : u"DeliveryReverseChargeLinesHint"_s),
                         itInformation);
    // A paid invoice is ticked paid as the box does it, today, after the pay mode's rules.
    const QDate paidOn =
        fill.paid ? m_invoice.header().paidBoxClicked(0, true, fill.today) : fill.today;
    env.view.setPaid(0, fill.paid, paidOn);
}
