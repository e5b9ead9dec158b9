#include "invoiceclosesteps.h"
#include "invoiceclose.h"

#include "foundation/shared/silentabort.h"

#include "invoiceclosetransaction.h"
#include "invoicedraftsources.h"
#include "invoiceeditorenvironment.h"
#include "invoicenumbering.h"
#include "invoiceoutputs.h"
#include "invoicepageview.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcInvoiceCloseSteps, "ledgora.invoice.close")

// The ids of a list, or none (logged) when it is not a list of ids.
QList<int> idsOrNone(const QString &text, const char *what)
{
    const std::optional<QList<int>> ids = InvoiceCloseSteps::idList(text);
    if (!ids) {
        qCWarning(lcInvoiceCloseSteps)
            << "Not tied to the invoice: the" << what << "list is not a list of ids";
        return {};
    }
    return *ids;
}

QString closeStepError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace

namespace {

// The draft as the editor names it: the kind's caption when given with its number, and its
// customer.
QString draftNames(const InvoiceEditorEnvironment &env, int draftId, const QString &kindCaption)
{
    QStringList number{kindCaption};
    QString customer;
    try {
        Cursor draft = env.data.DataBase.openCursor(
            u"SELECT ELOTAG, COALESCE(SORSZAM,0), COALESCE(UTOTAG,0), VEVONEV FROM SZLAKIF_TMP "
            "WHERE ID=?"_s,
            {draftId});
        if (draft.next()) {
            if (draft.toInt(1) > 0)
                number.append(InvoiceNumbering::numberText(draft.toString(0), draft.toInt(1),
                                                           draft.toInt(2)));
            customer = draft.toString(3).trimmed();
        }
    } catch (const DbError &) {
        // The message goes out with what is known.
    }
    QStringList names{number.join(u' ').trimmed(), customer};
    names.removeAll(QString());
    return names.join(u", "_s);
}

} // namespace

QString closeFailureMessage(const InvoiceEditorEnvironment &env, int draftId,
                            const QString &kindCaption, const QString &error)
{
    QString text = env.text(u"InvoiceCloseExceptionError"_s);
    if (text.isEmpty())
        text = u"(%s)"_s;
    text.replace(u"%s"_s, draftNames(env, draftId, kindCaption));
    return error.isEmpty() ? text : text + u'\r' + error;
}

QString closeRefusedMessage(const InvoiceEditorEnvironment &env, int draftId,
                            const QString &kindCaption, const CloseSourceChanged &changed)
{
    QString text = env.textOr(u"InvoiceCloseRefusedError"_s,
                              u"A számla (%s) nem került lezárásra: nem kapott sorszámot, és "
                              "semmi sem tárolódott belőle."_s);
    text.replace(u"%s"_s, draftNames(env, draftId, kindCaption));
    text += u'\r' + closeSourceChangedText(env.texts, changed);
    // A modified source's words already say to discard the draft and make it anew.
    if (changed.change != CloseSourceChange::Modified)
        text += u'\r' + env.textOr(u"InvEdDepositDraftOnlyDiscarded"_s,
                                   u"Ez a piszkozat így nem zárható le, csak elvethető."_s);
    return text;
}

InvoiceCloseSteps::InvoiceCloseSteps(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

QString InvoiceCloseSteps::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

std::optional<QList<int>> InvoiceCloseSteps::idList(const QString &text)
{
    QList<int> ids;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool ok = false;
        const int id = trimmed.toInt(&ok);
        if (!ok || id < 1)
            return std::nullopt;
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

int InvoiceCloseSteps::invoiceReceiptId() const
{
    const InvoiceCloseLinks &links = m_env.closeLinks;
    return links.invoiceReceiptId ? std::max(0, links.invoiceReceiptId()) : 0;
}

bool InvoiceCloseSteps::receiptPayModeAllowed(const QString &payMode)
{
    if (invoiceReceiptId() < 1 || m_env.data.PaymodeInCash(payMode))
        return true;
    m_env.view.balloon(u"DBCfizmod"_s, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                       textOr(u"ReceiptInvoiceOnlyCashWarning"_s,
                              u"Nyugtából csak készpénzes számlát lehet készíteni!"_s),
                       itWarning);
    return false;
}

void InvoiceCloseSteps::matchMasterData(int draftId)
{
    TDataForm &data = m_env.data;
    DataSet &head = data.SzlakifT_TMP;
    DataSet &lines = data.SzlakitT_TMP;
    // The stored draft is read again: the checks before the close wrote some of it directly.
    if (head.isActive())
        head.refresh();
    else
        head.open();
    if (!head.locate(u"ID"_s, draftId))
        throw std::runtime_error("The invoice draft is not stored.");
    if (lines.isActive())
        lines.refresh();
    else
        lines.open();
    const int currencyId = int(head.fieldByName(u"VALUTAID"_s).asInteger());
    // The lines are stored already: writing their product ids is not line entry, whose check of
    // a complete line (a unit, a price) would refuse a stored line without a unit.
    FlagScope notTyping(data.KitoltSemafor, false);

    // Lines without a product get one (found by name or made), and with the setting the found
    // products' list prices follow the lines.
    if (data.NeedSearchNewArticle(ctInvoice, draftId) ||
        m_env.config().GetUpdateProductPriceOnCertClose())
        data.SearchNewCikk(ctInvoice, lines, u"SZLAKIT_TMP"_s, currencyId);
    // A typed customer becomes one; a chosen one takes the draft's changed data.
    int newCustomerId = 0;
    data.SearchNewVevo(head, false, newCustomerId);
    data.SearchNewME(lines);
}

InvoiceCloseTies InvoiceCloseSteps::ties(int draftId, const QString &quotationText) const
{
    InvoiceCloseTies ties;
    ties.quotationText = quotationText;
    const InvoiceCloseLinks &links = m_env.closeLinks;
    if (links.selectedDeliveryIds)
        ties.deliveryIds = idsOrNone(links.selectedDeliveryIds(), "delivery note");
    if (links.selectedQuotationIds)
        ties.quotationIds = idsOrNone(links.selectedQuotationIds(), "quotation");
    // The documents this draft was made from (the user's link naming this very draft).
    const InvoiceDraftSources sources = InvoiceDraftSources::of(m_env.config(), draftId);
    QList<int> &linked =
        sources.kind == InvoiceDraftSources::DeliveryNotes ? ties.deliveryIds : ties.quotationIds;
    for (const int id : sources.ids) {
        if (!linked.contains(id))
            linked.append(id);
    }
    if (sources.kind != InvoiceDraftSources::None)
        ties.sourcesDraftId = draftId;
    // The one quotation being invoiced gets its instalment with the close itself, once.
    ties.quotationIds.removeAll(m_env.config().GetAjanlToSzlaID());
    ties.receiptId = invoiceReceiptId();
    ties.receiptStockPending =
        ties.receiptId > 0 &&
        m_env.data.DataBase
                .scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {ties.receiptId})
                .toString() == u"0"_s;
    if (links.importedInvoiceId)
        ties.importId = std::max(0, links.importedInvoiceId());
    ties.orderId =
        m_env.data.DataBase
            .scalar(u"SELECT COALESCE(ORDERID,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId})
            .toInt();
    ties.orderId = std::max(0, ties.orderId);
    Cursor deposits = m_env.data.DataBase.openCursor(
        u"SELECT DISTINCT DEPOSITID FROM SZLAKIT_TMP WHERE SZAMLAAZO=? AND DEPOSITID>0"_s,
        {draftId});
    while (deposits.next())
        ties.depositIds.append(int(deposits.toInt(0)));
    return ties;
}

QList<CloseSource> InvoiceCloseTies::sources(int quotationId) const
{
    QList<CloseSource> all;
    for (const int id : deliveryIds)
        all.append({CloseSource::DeliveryNote, id});
    for (const int id : quotationIds)
        all.append({CloseSource::Quotation, id});
    if (quotationId > 0)
        all.append({CloseSource::Quotation, quotationId});
    for (const int id : depositIds)
        all.append({CloseSource::DepositInvoice, id});
    if (orderId > 0)
        all.append({CloseSource::WebshopOrder, orderId});
    // The receipt it is made from: neither reversed nor invoiced meanwhile, and the stock the
    // invoice moves for it still waiting.
    if (receiptId > 0)
        all.append({CloseSource::TillReceipt, receiptId});
    if (receiptId > 0 && receiptStockPending)
        all.append({CloseSource::ReceiptStock, receiptId});
    // The imported invoice it is made from: not made into an invoice by another close meanwhile.
    if (importId > 0)
        all.append({CloseSource::ImportedInvoice, importId});
    return all;
}

void InvoiceCloseSteps::settleDeposits(TDataForm &data, int invoiceId)
{
    if (!data.IsDepositedInvoice(false, invoiceId))
        return;
    int currencyId = 0;
    double factor = 0;
    {
        Cursor head = data.DataBase.openCursor(
            u"SELECT COALESCE(VALUTAID,0), COALESCE(EUROSZORZO,0) FROM SZLAKIF WHERE ID=?"_s,
            {invoiceId});
        if (!head.next())
            throw std::runtime_error("The invoice settling the deposits is not stored.");
        currencyId = head.toInt(0);
        factor = head.toDouble(1);
    }
    const bool givesBack =
        data.DataBase
            .scalar(u"SELECT MIN(MENNYISEG) FROM SZLAKIT WHERE SZAMLAAZO=? AND DEPOSITID>0"_s,
                    {invoiceId})
            .toDouble() > 0;
    const QList<int> overUsed =
        data.SetDepositByInvoice(invoiceId, givesBack ? 1 : 0, currencyId, factor);
    if (!givesBack && !overUsed.isEmpty())
        throw depositUsedUp(data.DataBase, overUsed.constFirst(), invoiceId);
}

void InvoiceCloseSteps::storeTies(Connection &db, const InvoiceCloseStored &stored,
                                  const InvoiceCloseTies &ties)
{
    for (const int delivery : ties.deliveryIds)
        db.execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {delivery});

    if (!ties.quotationIds.isEmpty()) {
        const bool paid =
            db.scalar(u"SELECT COALESCE(FIZETVE,0) FROM SZLAKIF WHERE ID=?"_s, {stored.invoiceId})
                .toInt() == 1;
        const QString text =
            (ties.quotationText + InvoiceNumbering::numberText(stored.number)).left(32);
        for (const int quotation : ties.quotationIds) {
            db.execute(u"UPDATE AJANLF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {quotation});
            db.execute(
                u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, PAYVALUE, "
                "CURRENCYID, VOUCHERDATA) SELECT gen_id(IDGEN,1), ?, ?, ?, VALUTAID, ? "
                "FROM SZLAKIF WHERE ID=?"_s,
                {quotation, QDateTime::currentDateTime(), stored.gross, text, stored.invoiceId});
            if (paid)
                db.execute(u"UPDATE AJANLF SET FIZETVE=1 WHERE ID=?"_s, {quotation});
        }
    }

    if (ties.receiptId > 0) {
        const QString customer =
            db.scalar(u"SELECT VEVONEV FROM SZLAKIF WHERE ID=?"_s, {stored.invoiceId}).toString();
        LinkReceiptToInvoice(db, ties.receiptId, stored.invoiceId, customer.left(128));
        // Its stock went with the invoice: a later document of the receipt moves it no more.
        if (ties.receiptStockPending &&
            db.execute(u"UPDATE RECEIPT SET STOCKHANDLED=2 WHERE ID=? AND STOCKHANDLED=0"_s,
                       {ties.receiptId}) != 1)
            throw std::runtime_error("The till receipt's stock has been moved meanwhile.");
    }

    // The staged rows of the imported invoice (one per line) are done.
    if (ties.importId > 0)
        db.execute(u"UPDATE SZLAIMPORT SET IMPORTED=1 WHERE INVOICEID=?"_s, {ties.importId});

    // The order moves to the status that means invoiced, when the webshop has one.
    if (ties.orderId > 0) {
        const int invoiced =
            db.scalar(u"SELECT FIRST 1 ID FROM ORDERSTATUS WHERE ISINVOICED=1 ORDER BY ID"_s)
                .toInt();
        // The webshop learns it after the commit; until it takes it, the change stays pending
        // and the next webshop refresh sends it again.
        if (invoiced != 0)
            db.execute(u"UPDATE ORDERS SET STATUS=?, PENDINGSTATUS=? WHERE ID=?"_s,
                       {invoiced, invoiced, ties.orderId});
    }
}

void InvoiceCloseSteps::tiesStored(const InvoiceCloseTies &ties, int invoiceId,
                                   bool webshopStockMoved)
{
    const InvoiceCloseLinks &links = m_env.closeLinks;
    try {
        if (links.clearSelectedDeliveries)
            links.clearSelectedDeliveries();
        if (links.clearSelectedQuotations)
            links.clearSelectedQuotations();
        if (!ties.deliveryIds.isEmpty() && links.deliveryNotesInvoiced)
            links.deliveryNotesInvoiced();
        if (ties.sourcesDraftId > 0)
            InvoiceDraftSources::clear(m_env.config(), ties.sourcesDraftId);
        if (ties.receiptId > 0) {
            if (links.clearInvoiceReceipt)
                links.clearInvoiceReceipt();
            if (links.receiptPageNeedsRefresh)
                links.receiptPageNeedsRefresh();
        }
        if (ties.importId > 0 && links.clearImportedInvoice)
            links.clearImportedInvoice();
        // The webshop learns the stock the invoice took; a failed upload has said why, and the
        // products stay marked changed for the next product upload.
        if (webshopStockMoved && links.uploadWebshopStock)
            links.uploadWebshopStock(invoiceId, true);
        if (ties.orderId > 0 && links.orderInvoiced)
            links.orderInvoiced(ties.orderId);
    } catch (const std::exception &e) {
        m_env.dialogs.Information(closeStepError(e), false, itError);
    }
}

void offerCashInVoucher(InvoiceEditorEnvironment &env, int kind, int invoiceId, double amount)
{
    if (!env.config().GetPenztarbizonylat_After_Szamla() || !env.newCashInVoucher)
        return;
    ConfirmationRequest voucher;
    voucher.text = env.text(u"SzamlaToPenztarBiz"_s);
    if (voucher.text.isEmpty())
        voucher.text = u"Create Deposit receipt from this invoice?"_s;
    if (env.dialogs.Confirmation(voucher) == crYes)
        env.newCashInVoucher(kind, invoiceId, amount);
}

void InvoiceCloseSteps::cashFollowUps(int invoiceId, double gross)
{
    try {
        QString payMode, rightSymbol;
        bool roundToFive = false;
        {
            Cursor row = m_env.data.DataBase.openCursor(
                u"SELECT FIZMOD, RIGHTSYMBOL, COALESCE(ROUNDTOFIVE,0) FROM SZLAKIF WHERE ID=?"_s,
                {invoiceId});
            if (!row.next())
                return;
            payMode = row.toString(0);
            rightSymbol = row.toString(1);
            roundToFive = row.toInt(2) == 1;
        }
        if (!m_env.data.PaymodeInCash(payMode))
            return;
        offerCashInVoucher(m_env, 0, invoiceId, gross);
        if (m_env.config().GetChangeCalculatorEnabled())
            m_env.view.calculateChange(rightSymbol, roundToFive, gross);
    } catch (const SilentAbort &) {
        // The voucher window said why it stopped.
    } catch (const std::exception &e) {
        m_env.dialogs.Information(closeStepError(e), false, itError);
    }
}

void takeCloseCurrencies(InvoiceEditorEnvironment &env, int draftId, InvoiceCloseSetup &setup)
{
    TCurrencyData base;
    env.data.GetDefaultCurrencyData(base);
    setup.baseCurrencyId = base.ID;
    setup.defaultLeftSymbol = base.LeftSymbol;
    setup.defaultRightSymbol = base.RightSymbol;
    setup.hufMultiplier = env.data.GetHUFFactor();
    const int roundToFive = draftRoundToFive(env, draftId);
    if (roundToFive >= 0)
        setup.roundToFive = roundToFive;
}

int draftRoundToFive(InvoiceEditorEnvironment &env, int draftId)
{
    Cursor row = env.data.DataBase.openCursor(
        u"SELECT COALESCE(VALUTAID,0), FIZMOD FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId});
    if (!row.next())
        return -1;
    return env.data.GetNeedRoundToFive(int(row.toInt(0)), row.toString(1),
                                       env.rounding.RoundData(ctInvoice))
               ? 1
               : 0;
}
