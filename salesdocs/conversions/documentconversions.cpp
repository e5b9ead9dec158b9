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
#include "data/datamodule/draftlines.h"
#include "data/datamodule/draftlinesupport.h"
#include "data/datamodule/invoicedraftchecks.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/db/tablecolumns.h"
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

// A quotation's lines as its conversion reads them again inside its own transaction, when the
// draft's lines can be written whole from them: how many there are, and the VAT key the lines'
// rules would note last (that of the last line, when there are two or more; a single line,
// written with the rules held, notes none). None when the quotation is no longer live or a line
// needs the rules of the lines' dataset: a value they refuse or clear with a message (a
// discount outside 0..100, a negative or too large price or quantity), a whole discount (its
// text goes into the note), a product no longer stored (its VAT key is looked up alone).
struct WholeLines
{
    int count = 0;
    std::optional<int> lastVatKey;
};

std::optional<WholeLines> wholeQuotationLines(Connection &db, int quotationId)
{
    static const QString sql =
        u"SELECT COALESCE(H.SZAMLATIP,0), COUNT(L.ID), SUM(IIF(L.ID IS NULL OR ("
        "COALESCE(L.KEDVEZMENY,0)>=0 AND COALESCE(L.KEDVEZMENY,0)<100 AND "
        "COALESCE(L.EGYSEGAR,0)>=0 AND "
        "COALESCE(L.EGYSEGAR,0)*100<=%1*(100-COALESCE(L.KEDVEZMENY,0)) "
        "AND ABS(COALESCE(L.MENNYISEG,0))<=%1 AND (COALESCE(L.CIKKAZO,0)=0 OR P.ID IS NOT NULL)), "
        "0, 1)), (SELECT FIRST 1 COALESCE(A.AFAAZO,0) FROM AJANLT A WHERE A.SZAMLAAZO=H.ID "
        "ORDER BY A.ID DESC) FROM AJANLF H LEFT JOIN AJANLT L ON L.SZAMLAAZO=H.ID LEFT JOIN "
        "PRODUCT P ON P.ID=L.CIKKAZO WHERE H.ID=? GROUP BY H.ID, H.SZAMLATIP"_s.arg(
            SqlLiteral::number(draftline::MaxAmount));
    Cursor row = db.openCursor(sql, {quotationId});
    if (!row.next() || row.toInt(0) != 0 || (!row.isNull(2) && row.toInt(2) != 0))
        return std::nullopt;
    WholeLines lines;
    lines.count = int(row.toInt(1));
    if (lines.count >= 2)
        lines.lastVatKey = int(row.toInt(3));
    return lines;
}

// The statement that writes a quotation's lines into the invoice draft whole, as the copy line
// by line leaves them: the lines in the order they were entered, numbered from 1, their ids
// following the head's; each line with the columns it shares with the draft's lines (the unit
// price 0 when it has none), a new line's defaults in the others; a line of a stored product
// with that product's article number and barcode (when the settings put them into the lines,
// else none), weight and VAT key; the unit's id found by its name, else the default unit's.
// One block run by the engine: the quotation's lines read in their order, each written with the
// next number. Parameters: the head's id, the quotation.
QString wholeLinesStatement(Connection &db, const QList<std::pair<QString, QVariant>> &defaults,
                            bool articleNr, bool barcode)
{
    const QStringList draftColumns = sharedColumns(db, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP"_s, {});
    const QStringList copied =
        sharedColumns(db, u"AJANLT"_s, u"SZLAKIT_TMP"_s, {u"ID"_s, u"SZAMLAAZO"_s, u"ROWNR"_s});
    QHash<QString, QString> defaultOf;
    for (const auto &[name, value] : defaults)
        defaultOf.insert(name.toUpper(), SqlLiteral::value(value));
    // A column as the line has it after the copy: the quotation's, else the default.
    const auto lineValue = [&](const QString &column) {
        return copied.contains(column) ? u"L."_s + column : defaultOf.value(column, u"NULL"_s);
    };
    const QString productKeyDiffers =
        u"P.ID IS NOT NULL AND COALESCE(P.TAXID,0)<>COALESCE(%1,0)"_s.arg(lineValue(u"AFAAZO"_s));
    const QHash<QString, QString> computed{
        {u"EGYSEGAR"_s, u"COALESCE(L.EGYSEGAR,0)"_s},
        {u"CIKKSZAM"_s, u"IIF(P.ID IS NULL, %1, %2)"_s.arg(
                            lineValue(u"CIKKSZAM"_s), articleNr ? u"P.ARTICLENR"_s : u"NULL"_s)},
        {u"VONALKOD"_s, u"IIF(P.ID IS NULL, %1, %2)"_s.arg(lineValue(u"VONALKOD"_s),
                                                           barcode ? u"P.BARCODE"_s : u"NULL"_s)},
        {u"UNITWEIGHT"_s, u"IIF(P.ID IS NULL, %1, P.UNITWEIGHT)"_s.arg(lineValue(u"UNITWEIGHT"_s))},
        {u"AFAAZO"_s,
         u"IIF(%1, COALESCE(P.TAXID,0), %2)"_s.arg(productKeyDiffers, lineValue(u"AFAAZO"_s))},
        {u"AFA"_s, u"IIF(%1, COALESCE(P.TAX,0), %2)"_s.arg(productKeyDiffers, lineValue(u"AFA"_s))},
        {u"MEID"_s, u"COALESCE(NULLIF((SELECT FIRST 1 U.ID FROM ME U WHERE U.ME=TRIM(REPLACE("
                    "COALESCE(%1,''), ASCII_CHAR(13), ''))),0), %2)"_s.arg(lineValue(u"ME"_s),
                                                                           lineValue(u"MEID"_s))},
    };
    QStringList names, values, variables, declarations;
    for (const QString &column : draftColumns) {
        if (column == u"ID"_s || column == u"SZAMLAAZO"_s || column == u"ROWNR"_s)
            continue;
        QString value;
        if (const auto rule = computed.constFind(column); rule != computed.cend())
            value = *rule;
        else if (copied.contains(column) || defaultOf.contains(column))
            value = lineValue(column);
        else
            continue; // left to the table's default, as a new line's post leaves it
        const QString variable = u"V"_s + QString::number(names.size());
        names.append(column);
        values.append(value);
        variables.append(u':' + variable);
        declarations.append(u"DECLARE %1 TYPE OF COLUMN SZLAKIT_TMP.%2;"_s.arg(variable, column));
    }
    return u"EXECUTE BLOCK (HEAD INTEGER = ?, SOURCE INTEGER = ?) AS DECLARE N INTEGER = 0; %1 "
           "BEGIN FOR SELECT %2 FROM AJANLT L LEFT JOIN PRODUCT P ON P.ID=L.CIKKAZO WHERE "
           "L.SZAMLAAZO=:SOURCE ORDER BY L.ID INTO %3 DO BEGIN N = N + 1; INSERT INTO SZLAKIT_TMP "
           "(ID, SZAMLAAZO, ROWNR, %4) VALUES (:HEAD + :N, :HEAD, :N, %3); END END"_s.arg(
               declarations.join(u' '), values.join(u", "_s), variables.join(u", "_s),
               names.join(u", "_s));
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
        question = text(u"WarnInvoiceFromThis"_s) + u' ' + question;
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
    // The lines were written whole, with their products' values and VAT keys.
    bool linesWritten = false;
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
    // A quotation's lines may be written whole, by one statement over the quotation's lines,
    // when the lines' rules would do no more than copy them and take their products' values:
    // net entry, no product fees, the products' data not refreshed, no stock check, not a paid
    // invoice. Whether its lines allow it is read again inside the transaction below.
    m_lastSetBased = false;
    const bool wholeAllowed =
        m_setBasedAllowed && fill.quotation && !fill.group && !paid && env.webshop &&
        !data.fUnitPriceInBrutto && !config.GetEnvFeeHandleEnabled() &&
        !config.GetProductDataRefreshOnCopy() && !data.draftLines().invoiceQuantityChecksStock();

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
    const auto readSource = [&] {
        openConversionSource(
            data.DataBase, source, masterId, head, sourceLines,
            fill.group
                ? mergedLinesStatement(source, read.ids, config.GetDeliveryToInvoiceContraction(),
                                       config.GetDeliveryToInvoiceContractionPriceGroup(),
                                       SourceLineProducts::VatKeys)
                : QString());
    };
    if (wholeAllowed)
        openConversionHead(data.DataBase, source, masterId, head);
    else
        readSource();
    fill.head = &head;
    fill.lines = &sourceLines;
    // Export and reverse-charge invoices take their lines' VAT keys by other rules.
    const auto domestic = [&] {
        const Field *exportMark = head.findField(u"EXPORTSZAMLA"_s);
        const Field *reverseCharge = head.findField(u"CONVERSEVATPAY"_s);
        return exportMark && reverseCharge &&
               (exportMark->isNull() ? !config.GetExportSzamlaDef()
                                     : exportMark->asInteger() != 1) &&
               reverseCharge->asInteger() != 1;
    };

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
        // The quotation as the transaction sees it decides whether its lines are written whole.
        std::optional<WholeLines> whole;
        if (wholeAllowed && domestic())
            whole = wholeQuotationLines(data.DataBase, masterId);
        if (wholeAllowed && !whole)
            readSource();
        if (whole) {
            openInvoiceDraftHeader(data);
            data.documentCopies().CopyHeadIntoInvoiceDraft(head, whole->count, [&](int headId) {
                QList<std::pair<QString, QVariant>> defaults;
                data.newInvoiceDraftLineDefaults(
                    header, [&defaults](const QString &name, const QVariant &value) {
                        defaults.append({name, value});
                    });
                data.DataBase.execute(wholeLinesStatement(data.DataBase, defaults,
                                                          config.GetCikkszam_To_Megj(),
                                                          config.GetVonalkod_To_Megj()),
                                      {headId, masterId});
                if (whole->lastVatKey)
                    config.SetLastAfaID(*whole->lastVatKey);
            });
            data.KitoltSemafor = false;
            fill.draftId = int(header.fieldByName(u"ID"_s).asInteger());
            fill.linesWritten = true;
        } else {
            fill.draftId = copyIntoInvoiceDraft(data, head, sourceLines, &products,
                                                refreshedPrices ? &*refreshedPrices : nullptr);
        }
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
    m_lastSetBased = fill.linesWritten;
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
        env.view.selectPayMode(0, header.fieldByName(u"FIZMOD"_s).asString());
        headerRules.applyPayMode(0, 0);
    } else {
        m_invoice.lifecycle().startPayMode(0, header);
        header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(copyDayStart(env.view.dueDate(0)));
    }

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
    } else if (hasLines && !fill.linesWritten) {
        data.UpdateAfaKeyInTetelTable(lines, *fill.lines);
    }

    // The product data: from the product list when the setting asks for it, the prices of the
    // document kept unless the user takes the list's; else the article numbers and barcodes
    // (which the copy wrote already when it found the products).
    // The product refresh and the fee lines write fee rows: the lines' fee rows follow them.
    if (config.GetProductDataRefreshOnCopy())
        walking.reset();
    const bool productsWritten =
        fill.linesWritten || (products && env.webshop && env.webshop->ProductT().isActive());
    const bool feeLines = header.fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1;
    if (!productsWritten)
        refreshCopiedProductData(m_invoice);
    if (!productsWritten || feeLines) {
        walking.reset();
        if (feeLines)
            m_invoice.fees().refreshEnvFeeLinesFromProducts();
        walking.emplace(lines);
    }
    if (fill.linesWritten && hasLines) {
        // Lines read from the table hold no shown fee yet: in net entry it is the line's fee,
        // as a new line's fee rule sets it when the copy gives the line its fee.
        lines.disableControls();
        const auto enable = qScopeGuard([&lines] {
            lines.Tag = 0;
            lines.enableControls();
        });
        lines.Tag = 1;
        const Field &fee = lines.fieldByName(u"ENVFEEPRICE"_s);
        Field &shownFee = lines.fieldByName(u"EnvFeePrice_Brutto"_s);
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            shownFee.setValue(fee.value());
            lines.post();
        }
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
    // The book's currency, when the document is in another one: the lines converted.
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
