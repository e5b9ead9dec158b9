/*
 * Turns a stored invoice into a draft the user can go on editing: another invoice, a correcting
 * invoice or a delivery note. The invoice commands share one chain of checks that ends in the
 * user's yes, after which the invoice draft is filled and opened in the editor. The delivery note
 * has checks and a filling of its own and opens no editor page. Both fillings write to the draft
 * data sets of the shared TDataForm and hold KitoltSemafor at false meanwhile. Their steps depend
 * on order, because later ones read header fields, line values and view dates that earlier ones
 * have set.
 */
#include "invoicecopy.h"

#include "documents/editor/closesources.h"
#include "draftcopyparts.h"
#include "reportingstatusguard.h"

#include "invoicecopyprices.h"
#include "invoiceeditor.h"
#include "invoicecurrency.h"
#include "invoicedraftlifecycle.h"
#include "invoicefees.h"
#include "invoicenumbering.h"
#include "invoicepageview.h"

#include "data/datamodule/documentcopies.h"
#include "documents/editor/closesources.h"
#include "data/datamodule/draftlines.h"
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

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The columns of a note and an order number as the draft header holds them.
constexpr int CopyNoteLength = 254;
} // namespace

InvoiceCopy::InvoiceCopy(InvoiceEditor &editor)
    : m_editor(editor)
{}

// Asks the user to look over the product fee data before closing, as it was taken over from the
// source invoice and may have changed since. CopyInvoiceToDraft hands it to textOr along with the
// key InvEdCopiedFeeDataHint.
QString InvoiceCopy::feeHintText()
{
    return u"A termékdíj adatokat a forrás számlából másolta a program, ezért lezárás előtt "
           "javasolt azok adatainak átnézése, az azóta történt esetleges módosítások miatt."_s;
}

bool InvoiceCopy::copyToNewInvoice(int invoiceId)
{
    // With listed false the kind check and its messages are skipped, so a deposit invoice that
    // passes the other checks ends in a plain false when runCommand reads INVOICECAST.
    return runCommand(invoiceId, false, false);
}

bool InvoiceCopy::correctInvoice(int invoiceId)
{
    return runCommand(invoiceId, true, false);
}

bool InvoiceCopy::copyListed(int invoiceId, bool correcting)
{
    return runCommand(invoiceId, correcting, true);
}

// Decides by the stored row, where NULL counts as type 0 and as cast 1, so an invoice with both
// columns unset passes either way. A type 4 invoice with cast 1 can be copied with correcting
// false but is refused with correcting true.
bool InvoiceCopy::listedKindAllowed(int invoiceId, bool correcting)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    Cursor stored = env.data.DataBase.openCursor(
        u"SELECT COALESCE(SZAMLATIP,0), COALESCE(INVOICECAST,1) FROM SZLAKIF WHERE ID=?"_s,
        {invoiceId});
    // An id without a stored row is refused without a message.
    if (!stored.next())
        return false;
    QString refusal;
    // The deposit test comes first and ignores correcting, so a deposit invoice gets the deposit
    // message whatever its type is.
    if (stored.toInt(1) != 1)
        refusal = env.textOr(u"InvEdNoCopyOfDepositInvoiceInformation"_s,
                             u"Előlegszámláról nem készíthető új számla vagy helyesbítő számla."_s);
    else if (correcting && stored.toInt(0) != 0)
        refusal = env.textOr(u"InvEdCorrectionOfNormalInvoiceOnlyInformation"_s,
                             u"Helyesbítő számla csak normál számláról készíthető."_s);
    if (refusal.isEmpty())
        return true;
    env.dialogs.Information(refusal, false, itInformation);
    return false;
}

// The checks run from the cheapest to the user's confirmation, and the draft is filled only after
// a yes. A refusal returns false, while a failure during the filling leaves as an exception, so
// callers have to expect both.
bool InvoiceCopy::runCommand(int invoiceId, bool correcting, bool listed)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    // The balloon that reports missing rights is attached to the button of the command the user
    // gave.
    const QString button = correcting ? u"BuHelyesbitoszamla"_s : u"BuInvoice2Invoice"_s;
    // A negative user id and a supervisor skip the rights check. For others, true from
    // TiltFunctionThisUser means the function is denied.
    if (env.user.UserId >= 0 && !env.user.Supervisor &&
        TiltFunctionThisUser(AccessRight::NewInvoice, env.user)) {
        env.view.balloon(button, env.text(u"WarningCaption"_s) + u'!',
                         env.text(u"AccessDeniedInformation"_s), itWarning);
        return false;
    }
    if (invoiceId < 1) {
        // Nothing is chosen in the invoice list (none issued yet, or the list not opened): the
        // user is told where the invoice is chosen rather than left with a button that does
        // nothing.
        env.dialogs.Information(
            correcting
                ? env.textOr(u"InvEdNoInvoiceToCorrectInformation"_s,
                             u"Nincs kiválasztott kiállított számla. Helyesbítő számla a számlák "
                             u"listáján kiválasztott számláról készül: válassza ki ott a "
                             u"számlát, majd nyomja meg újra a gombot."_s)
                : env.textOr(u"InvEdNoInvoiceToCopyInformation"_s,
                             u"Nincs kiválasztott kiállított számla. Az új számla a számlák "
                             u"listáján kiválasztott számláról készül: válassza ki ott a "
                             u"számlát, majd nyomja meg újra a gombot."_s),
            false, itInformation);
        return false;
    }
    // Runs after the test for a missing choice, so an id below 1 gets the hint on where to choose
    // an invoice and does not fail silently in the lookup.
    if (listed && !listedKindAllowed(invoiceId, correcting))
        return false;
    if (correcting) {
        // An invoice that settles a deposit can only be cancelled.
        if (data.IsDepositedInvoice(false, invoiceId)) {
            env.dialogs.Information(env.text(u"DepositedInvoiceModifyWarning"_s), false,
                                    itInformation);
            return false;
        }
        if (!ReportingStatusAllows(env, invoiceId, true))
            return false;
    }
    data.CheckCurrencySymbols();
    // One user works on one invoice draft at a time: an open draft, or one left over from an
    // earlier run and not opened yet, stops the copy.
    if (userInvoiceDraftsOpen(m_editor)) {
        env.dialogs.Information(env.text(u"Warn_OpenSzamla"_s), false, itInformation);
        return false;
    }
    // The number is needed as text for a correction, which stores it in its own header. The inner
    // block destroys the cursor before the confirmation dialog and the copy run.
    TSzlaSorszam number;
    {
        Cursor stored = data.DataBase.openCursor(
            u"SELECT ELOTAG, SORSZAM, UTOTAG, COALESCE(INVOICECAST,1) FROM SZLAKIF WHERE ID=?"_s,
            {invoiceId});
        // Only an ordinary invoice becomes an invoice draft; a deposit invoice has its own.
        if (!stored.next() || stored.toInt(3) != 1)
            return false;
        number.Elotag = stored.toString(0);
        number.Sorszam = stored.toInt(1);
        number.Utotag = stored.toInt(2);
    }
    ConfirmationRequest request;
    request.text = env.text(correcting ? u"CreateHelyesbitoszamlaConfirm"_s
                                       : u"CreateSzlaToSzlaComfirm"_s);
    // Any answer other than crYes counts as a refusal and leaves the drafts untouched.
    if (env.dialogs.Confirmation(request) != crYes)
        return false;

    try {
        CopyInvoiceToDraft(invoiceId,
                           correcting ? InvoiceNumbering::numberText(number) : QString(),
                           correcting);
    } catch (...) {
        // A partly filled draft is shown, so that it can be discarded.
        if (m_editor.header().draftOpen(0))
            showOpenDraft();
        // Thrown on so that the caller still learns of the failure; the stock warning and the true
        // result below are skipped.
        throw;
    }
    showOpenDraft();

    warnOpenInventory(env, env.config().GetSzamla_ModifyKeszlet());
    return true;
}

// Serves both the finished copy and one that failed halfway, so it takes what it needs from the
// draft header and the view and not from values of the copy.
void InvoiceCopy::showOpenDraft()
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    InvoiceDraftLifecycle &lifecycle = m_editor.lifecycle();
    lifecycle.szlaButtonHandler(0, 1);
    m_editor.header().displayNumber(0, QString());
    lifecycle.enableInputFields(true);
    // A correcting invoice keeps the corrected invoice's fulfilment date.
    const bool correcting =
        m_editor.header().header(0).fieldByName(u"SZAMLATIP"_s).asInteger() == 4;
    // The date is set to the value it already has. What varies is the last argument, false for a
    // type 4 draft, the same as CopyInvoiceToDraft passes for a correction.
    env.view.setFulfilmentDate(0, env.view.fulfilmentDate(0), !correcting);
    env.view.setEditorCovered(0, false);
    env.view.showTab(0);
    lifecycle.setConfirmFizmod(true);
    // Filled away from the page: its parties and currency as the draft holds them.
    env.view.showDraftHeader(0);
}

// Splits the text at the last slash into head and year, then tries up to two ways of dividing the
// head into prefix and serial; the first one that finds a stored invoice wins. "sz000040/2026" is
// looked up as prefix SZ, serial 40 and year 2026.
int InvoiceCopy::findInvoiceByNumber(const QString &number) const
{
    const QString text = number.trimmed().toUpper();
    const qsizetype slash = text.lastIndexOf(u'/');
    // Covers both a text without a slash (-1) and one with nothing before it (0).
    if (slash < 1)
        return 0;
    const QString head = text.left(slash).trimmed();
    bool yearOk = false;
    const int year = text.mid(slash + 1).trimmed().toInt(&yearOk);
    if (!yearOk || year < 0)
        return 0;
    // The lists show the serial with six digits after the prefix, which may end in a digit
    // itself; a serial typed with more or fewer digits follows a prefix without digits.
    const auto allDigits = [](const QString &part) {
        // The test for an empty part is needed because all_of is true for an empty range, and an
        // empty serial would then be looked up as 0.
        return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(),
                                              [](QChar c) { return c.isDigit(); });
    };
    QList<std::pair<QString, QString>> candidates;
    // Six to ten characters are a prefix of at most four plus six digits. "A2000040" gives prefix
    // A2 and serial 000040, which the backward scan below would divide as A and 2000040.
    if (head.size() >= 6 && head.size() <= 10 && allDigits(head.right(6)))
        candidates.append({head.left(head.size() - 6), head.right(6)});
    qsizetype digitsFrom = head.size();
    while (digitsFrom > 0 && head.at(digitsFrom - 1).isDigit())
        --digitsFrom;
    // At most nine digits keep the serial within an int, since 999999999 is below 2147483647. A
    // head without closing digits still gets in here with an empty serial and is dropped by
    // allDigits in the loop.
    if (digitsFrom <= 4 && head.size() - digitsFrom <= 9)
        candidates.append({head.left(digitsFrom), head.mid(digitsFrom)});
    for (const auto &[prefix, serial] : std::as_const(candidates)) {
        if (!allDigits(serial) || prefix.size() > 4)
            continue;
        // A NULL prefix matches an empty one, deposit invoices are left out, and when several rows
        // match, the one with the lowest ID is taken.
        Cursor found = m_editor.environment().data.DataBase.openCursor(
            u"SELECT ID FROM SZLAKIF WHERE UPPER(COALESCE(ELOTAG,''))=? AND SORSZAM=? AND "
            "UTOTAG=? AND COALESCE(INVOICECAST,1)=1 ORDER BY ID"_s,
            {prefix, serial.toInt(), year});
        if (found.next())
            return found.toInt(0);
    }
    return 0;
}

// Reads the source, copies it into the draft tables, then reworks the draft in stages: fees,
// header, pay mode and dates, signs, VAT, product data, totals and currency. A stage works on what
// the earlier ones left in the data sets, so moving one changes its input. The caller has to make
// sure that no other draft is open, as that is not checked here.
void InvoiceCopy::CopyInvoiceToDraft(int invoiceId, const QString &originalNumber,
                                     bool correcting)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    InvoiceHeader &headerRules = m_editor.header();
    // Reset first, so that a key found for an earlier export copy is not reported for this one.
    m_exportVatKeyId = 0;

    data.KitoltSemafor = false;
    // The guard sets the flag back to true on every way out, including the exceptions thrown
    // below.
    const auto fillingDone = qScopeGuard([&data] { data.KitoltSemafor = true; });

    DataSet source;
    DataSet sourceLines;
    openCopySource(source, data.DataBase, u"SELECT * FROM SZLAKIF WHERE ID=:ID"_s,
                   {{u"ID"_s, invoiceId}});
    // Thrown before the draft tables are touched, so this failure leaves no partly filled draft.
    if (source.isEmpty())
        throw std::runtime_error("The invoice to copy is not stored.");
    // A plain copy leaves the deposit settlements behind; a correction takes every line.
    openCopySource(sourceLines, data.DataBase,
                   correcting ? u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=:ID ORDER BY ID"_s
                              : u"SELECT * FROM SZLAKIT WHERE (SZAMLAAZO=:ID) AND "
                                "(COALESCE(DEPOSITID,0)=0) ORDER BY ID"_s,
                   {{u"ID"_s, invoiceId}});
    const auto sourceInt = [&source](const QString &name) {
        return int(source.fieldByName(name).asInteger());
    };
    // Kept apart because the draft's own copies change below: BASEINVOICEID is cleared, and a
    // correction replaces RENDELESSZAM and may rewrite MEGJEGYZES.
    const int sourceBaseInvoice = sourceInt(u"BASEINVOICEID"_s);
    const QString sourceOrderNumber = source.fieldByName(u"RENDELESSZAM"_s).asString().trimmed();
    const QString sourceNote = source.fieldByName(u"MEGJEGYZES"_s).asString();
    const QDate sourceFulfilment = source.fieldByName(u"TELJDAT"_s).asDateTime().date();
    const bool sourceFees = sourceInt(u"ENVFEE_ENABLED"_s) == 1;
    // NULL is told apart from a stored 0. Only an unset mark takes the default from the settings;
    // a stored 0 is a decision and stays.
    const bool exportUnset = source.fieldByName(u"EXPORTSZAMLA"_s).isNull();

    const int draftId = copyIntoInvoiceDraft(data, source, sourceLines);
    DataSet &header = data.SzlakifT_TMP;
    DataSet &lines = data.SzlakitT_TMP;

    // The stored prices hold each line's per-unit fee (the close adds it); the draft keeps the
    // price without it and the fee apart, as a typed draft does.
    if (sourceFees) {
        const QScopedValueRollback quiet(lines.Tag, 1);
        // A stored unit price of 110 with a fee of 10 becomes EGYSEGAR 100 and ENVFEEPRICE 10.
        // Without the subtraction the close would add the fee a second time.
        for (lines.first(); !lines.eof(); lines.next()) {
            const int lineId = int(lines.fieldByName(u"ID"_s).asInteger());
            const double fee =
                data.GetEnvFeePriceFromItem(1, lineId, lines.fieldByName(u"AFA"_s).asFloat(), true)
                    .SumNetto;
            // Lines without a fee are left alone, so they are neither edited nor posted.
            if (fee == 0)
                continue;
            lines.edit();
            lines.fieldByName(u"EGYSEGAR"_s)
                .setAsFloat(lines.fieldByName(u"EGYSEGAR"_s).asFloat() - fee);
            lines.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(fee);
            lines.post();
        }
    }

    // The book: the invoice's own while it is usable, else the default one.
    int bookId = int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger());
    if (!data.IsUsableInvoiceBook(bookId))
        bookId = data.GetDefaultInvoiceBookID();
    // The returned issue date is used again below as the fulfilment date of a plain copy and as
    // the date shown for an unpaid draft.
    const QDate issue = numberCopiedDraft(m_editor, header, bookId);
    // Puts back state that belongs to the source invoice. A column missing from this list and the
    // next one keeps whatever the copy brought along, so a new status column has to be added here.
    for (const QString &zero : {u"LEZARVA"_s, u"PAYTYPE"_s, u"NYOMTATVA"_s, u"ORDERID"_s,
                                u"SENTIMPERATIVE"_s, u"INVOICEFROMTHIS"_s, u"MODKESZLET"_s})
        header.fieldByName(zero).setAsInteger(0);
    // BASEINVOICEID and REFERENCEID are cleared for both kinds and filled again for a correction,
    // so this loop has to stay ahead of that block.
    for (const QString &empty : {u"ROGZTIME"_s, u"RETENTIONDATE"_s, u"QUILMOINNERSTATUS"_s,
                                 u"QUILMOSTATUS"_s, u"QUILMOSOLVEDBYUSER"_s, u"BASEINVOICEID"_s,
                                 u"REFERENCEID"_s})
        header.fieldByName(empty).clear();
    header.fieldByName(u"RETENTION_W_AMOUNT"_s).setAsFloat(0);
    header.fieldByName(u"RETENTION_P_AMOUNT"_s).setAsFloat(0);
    // Type 4 is also what showOpenDraft looks for when it has to tell a correction from a plain
    // copy.
    header.fieldByName(u"SZAMLATIP"_s).setAsInteger(correcting ? 4 : 0);
    header.fieldByName(u"PELDANYSZAM"_s).setAsInteger(data.GetInvoiceBookDataByID(bookId).Copies);
    header.fieldByName(u"HUFMULTIPLIER"_s).setAsFloat(data.GetHUFFactor());
    if (exportUnset)
        header.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(config.GetExportSzamlaDef() ? 1 : 0);
    headerRules.applyBookOrDefaultTemplate(header, bookId);
    if (correcting) {
        header.fieldByName(u"TELJDAT"_s).setAsDateTime(copyDayStart(sourceFulfilment));
        header.fieldByName(u"REFERENCEID"_s).setAsInteger(invoiceId);
        // Keeps a chain of corrections tied to its first invoice. Correcting invoice 12, which has
        // no base, sets both references to 12; correcting invoice 15, whose base is 12, sets
        // REFERENCEID to 15 and BASEINVOICEID to 12.
        header.fieldByName(u"BASEINVOICEID"_s)
            .setAsInteger(sourceBaseInvoice >= 1 ? sourceBaseInvoice : invoiceId);
        // The corrected invoice's number takes the order number's place, which is why the source's
        // order number is moved into the note.
        header.fieldByName(u"RENDELESSZAM"_s).setAsString(originalNumber);
        // The order number goes in front, so cutting at CopyNoteLength drops the end of the old
        // note and not the number. Without an order number the note stays as copied.
        if (!sourceOrderNumber.isEmpty())
            header.fieldByName(u"MEGJEGYZES"_s)
                .setAsString((env.text(u"MegrSzamCaption"_s) + u": "_s + sourceOrderNumber +
                              u"\r\n"_s + sourceNote)
                                 .left(CopyNoteLength));
    }
    header.post();
    headerRules.applyBookRounding(bookId);

    // The pay mode's dates from the new issue date.
    env.view.selectPayMode(0, header.fieldByName(u"FIZMOD"_s).asString());
    headerRules.applyPayMode(0, 0);
    editCopyHeader(header);
    // The due date is read back from the view, so the pay mode has to be selected and applied
    // before this line.
    header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(copyDayStart(env.view.dueDate(0)));
    header.post();

    // Both marks are read once the header is final and steer the VAT steps further down.
    const bool exportInvoice = header.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
    const bool reverseCharge = header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1;
    if (exportInvoice) {
        // The lookup goes by the draft's id, so the rows have to be copied by now. A result below
        // 1 counts as nothing found and falls back to the setting.
        m_exportVatKeyId = data.GetExportVatKeyID(ctInvoice, true, draftId);
        if (m_exportVatKeyId < 1)
            m_exportVatKeyId = config.GetLastUsedExportVatID();
    }

    // The fulfilment date: the issue date, or for a correction the corrected invoice's.
    const QDate fulfilment = correcting ? sourceFulfilment : issue;
    env.view.setFulfilmentDate(0, fulfilment, !correcting);
    headerRules.fulfilmentDateChanged(0);
    // An unpaid draft has no payment date of its own, so the view is given the issue date.
    const bool paid = header.fieldByName(u"FIZETVE"_s).asInteger() == 1;
    env.view.setPaid(0, paid, paid ? header.fieldByName(u"FIZETVEDATUM"_s).asDateTime().date()
                                   : issue);

    if (correcting) {
        // The quantities change sign without the stock warnings of typed quantities.
        const QScopedValueRollback importing(data.SzamlaImportSemafor, true);
        // A quantity of 3 becomes -3, and one already negative, such as -2, becomes 2. This
        // precedes the price and totals steps, which therefore work with the reversed quantities.
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            lines.fieldByName(u"MENNYISEG"_s)
                .setAsFloat(-lines.fieldByName(u"MENNYISEG"_s).asFloat());
            lines.post();
        }
    }

    const int customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
    TCustomerPaymentData payment;
    if (customerId >= 1)
        data.GetCustomerPaymentDataByID(customerId, payment);
    // Without a customer (id below 1) the empty payment data is passed on, so values of an earlier
    // customer are not kept.
    m_editor.customer().setCustomerPaymode(0, payment.PaymentID, payment.PaymentDeadline);
    // The steps since the last post may have put the header back into edit; it is posted only in
    // that case.
    if (header.state() == DataSetState::Edit)
        header.post();

    // The lines' VAT follows the products, or the export mark.
    const bool hasLines = !lines.isEmpty();
    // A correction or a reverse-charge invoice without the export mark enters neither branch, so
    // its lines keep the VAT copied from the source.
    if (!correcting && !exportInvoice && !reverseCharge && hasLines)
        data.UpdateAfaKeyInTetelTable(lines);
    else if (exportInvoice)
        m_editor.lines().refreshItemVatCodes(0, true, reverseCharge, hasLines, m_exportVatKeyId);

    // The product data: all of it from the product list for a plain copy when the setting asks
    // for it; else the fee data and the article numbers and barcodes only.
    const bool productsRefreshed = !correcting && config.GetProductDataRefreshOnCopy();
    if (productsRefreshed) {
        // The product list's prices differ from the invoiced ones only with the user's yes.
        InvoiceCopyPrices invoiced(env);
        // The price keeper above has recorded the lines by now. Created after this call it would
        // record the new prices, and there would be no difference to ask about.
        data.draftLines().RefreshProductDataInTable(lines, config.GetCikkszam_To_Megj(),
                                                    config.GetVonalkod_To_Megj());
        // The answer needs no handling here: on a refusal the invoiced values are already back in
        // the lines, and the price and totals steps below run either way.
        invoiced.confirmChanges();
    } else {
        // Needs both a source with fees and the setting; otherwise the fee data stays as copied
        // and the hint at the end may apply.
        if (sourceFees && config.GetEnvFeeDataRefreshAfterCertCopy())
            m_editor.fees().refreshEnvFeeLinesFromProducts();
        if (env.webshop)
            env.webshop->RefreshArticleNrAndBarcode(lines, config.GetCikkszam_To_Megj(),
                                                     config.GetVonalkod_To_Megj());
    }

    // The lines' derived prices, the totals and the currency as the draft holds them now.
    m_editor.currency().refreshPrice();
    // Follows the last step that can change a quantity, a VAT key or a product price, so that the
    // totals are built from final lines; only the change to the book's currency comes later.
    m_editor.totals().recompute(0, -1);
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    env.view.showCurrency(0, currency.Title, InvoiceCurrency::factorCaption(currency.Title,
                                                                            base.Title));
    // A plain copy takes its book's currency, when the draft is in another one: the lines
    // converted. A correction stays in the corrected invoice's currency and at its factor.
    if (!correcting && m_editor.header().takeBookCurrency(0)) {
        // Read again because the draft's VALUTAID has changed; the data loaded above belongs to
        // the former currency.
        data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
        env.view.showCurrency(0, currency.Title,
                              InvoiceCurrency::factorCaption(currency.Title, base.Title));
    }
    m_editor.customer().showCustomer(0, customerId);

    // The hint appears only when neither the product refresh nor the fee refresh has renewed the
    // fee data, and only when the draft's fees add up to something other than 0.
    if (sourceFees && !productsRefreshed && !config.GetEnvFeeDataRefreshAfterCertCopy() &&
        data.GetItemEnvFeeSum(1, draftId, true).SumNetto != 0)
        env.view.balloon(u"DbgInvoiceItem"_s, env.text(u"InformationCaption"_s) + u'!',
                         env.textOr(u"InvEdCopiedFeeDataHint"_s, feeHintText()), itInformation);
}

// Has its own chain of checks, as another right, other draft tables and a certificate book are
// involved. A true result means the draft is filled; no page is opened for it.
bool InvoiceCopy::toDeliveryNote(int invoiceId)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    if (env.user.UserId >= 0 && !env.user.Supervisor &&
        TiltFunctionThisUser(AccessRight::NewDelivery, env.user)) {
        env.view.balloon(u"BuInvoiceToDelivery"_s, env.text(u"WarningCaption"_s) + u'!',
                         env.text(u"AccessDeniedInformation"_s), itWarning);
        return false;
    }
    // InvoiceToDeliveryNote falls back to the default book when the invoice's currency has none,
    // so a missing default is refused before anything is written.
    if (data.GetDefaultCertificateBookID(ctDelivery) == 0) {
        env.dialogs.Information(env.text(u"ValidCertificateBookNotExistsWarning"_s), false,
                                itWarning);
        return false;
    }
    data.CheckCurrencySymbols();
    const bool draftOpen = data.SzlevfT_TMP.isActive() && !data.SzlevfT_TMP.isEmpty();
    // Two tests are needed: the open data set shows a draft in use now, the count finds one the
    // same user left stored without its being open here.
    if (draftOpen || data.DataBase
                             .scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE USERID=?"_s,
                                     {env.user.UserId})
                             .toInt() > 0) {
        env.dialogs.Information(env.text(u"WarOpenSzle"_s), false, itInformation);
        return false;
    }
    // An id below 1 or without a stored row ends the command without a message, before the user is
    // asked.
    if (invoiceId < 1 || !data.DataBase.scalar(u"SELECT ID FROM SZLAKIF WHERE ID=?"_s, {invoiceId})
                              .isValid())
        return false;
    ConfirmationRequest request;
    request.text = env.text(u"CreateszlevComfirmAjanlat"_s);
    if (env.dialogs.Confirmation(request) != crYes)
        return false;

    InvoiceToDeliveryNote(invoiceId);

    warnOpenInventory(env, env.config().GetSzlev_ModifyKeszlet());
    return true;
}

// Copies every line, deposit settlements included, then puts back the charged prices and gives the
// header a book, number and dates of its own. Rights and open drafts are checked by
// toDeliveryNote, not here.
void InvoiceCopy::InvoiceToDeliveryNote(int invoiceId)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    config.SetSzlaToSzlevID(invoiceId);

    data.KitoltSemafor = false;
    const auto fillingDone = qScopeGuard([&data] { data.KitoltSemafor = true; });

    DataSet source;
    DataSet sourceLines;
    openCopySource(source, data.DataBase, u"SELECT * FROM SZLAKIF WHERE ID=:ID"_s,
                   {{u"ID"_s, invoiceId}});
    if (source.isEmpty())
        throw std::runtime_error("The invoice to convert is not stored.");
    openCopySource(sourceLines, data.DataBase,
                   u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=:ID ORDER BY ID"_s,
                   {{u"ID"_s, invoiceId}});
    // The stored unit prices are what the invoice charged, a line's product fee included.
    QList<double> chargedPrices;
    // Collected in ID order, because the prices are matched to the draft lines by position further
    // down.
    for (sourceLines.first(); !sourceLines.eof(); sourceLines.next())
        chargedPrices.append(sourceLines.fieldByName(u"EGYSEGAR"_s).asFloat());
    const int currencyId = int(source.fieldByName(u"VALUTAID"_s).asInteger());

    data.OpenEventualTables(ctDelivery);
    DataSet &header = data.SzlevfT_TMP;
    DataSet &lines = data.SzlevtT_TMP;
    // Opens whichever of the two is still closed, since the copy writes into both.
    for (DataSet *draft : {&header, &lines}) {
        if (!draft->isActive())
            draft->open();
    }
    data.documentCopies().CopySqlToTable(source, sourceLines, header, lines, 0);
    // Set once more after the copy call, so that the remaining steps run with the flag at false
    // whatever the call left in it.
    data.KitoltSemafor = false;
    const int draftId = int(header.fieldByName(u"ID"_s).asInteger());
    // The note's close marks the invoice unless it was cancelled since it was read here.
    recordDraftSources(data.DataBase, draftId,
                       QList<CloseSourceSeen>{{{CloseSource::Invoice, invoiceId},
                                               int(source.fieldByName(u"SZAMLATIP"_s).asInteger()),
                                               {}}});

    {
        QList<int> draftLines;
        Cursor ids = data.DataBase.openCursor(
            u"SELECT ID FROM SZLEVT_TMP WHERE SZAMLAAZO=? ORDER BY ID"_s, {draftId});
        while (ids.next())
            draftLines.append(ids.toInt(0));
        const QScopedValueRollback quiet(lines.Tag, 1);
        // Both lengths bound the loop, so a differing number of lines never reads past either
        // list.
        for (qsizetype i = 0; i < draftLines.size() && i < chargedPrices.size(); ++i) {
            if (!lines.locate(u"ID"_s, draftLines.at(i)))
                continue;
            lines.edit();
            lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(chargedPrices.at(i));
            lines.post();
        }
    }

    // A result of 0 means that no book exists for the invoice's currency.
    int bookId = data.GetCertificateBookIDByCurrency(ctDelivery, currencyId);
    if (bookId == 0)
        bookId = data.GetDefaultCertificateBookID(ctDelivery);
    const TCertificateBookData book = data.GetCertificateBookDataByID(ctDelivery, bookId);
    const QDate today = QDate::currentDate();
    editCopyHeader(header);
    header.fieldByName(u"DELIVERYBOOKID"_s).setAsInteger(bookId);
    header.fieldByName(u"LEZARVA"_s).setAsInteger(0);
    // The number follows the highest one found for the book, so 41 gives 42. Prefix and suffix
    // come from the same book, which keeps the three parts of the number consistent.
    header.fieldByName(u"SORSZAM"_s).setAsInteger(data.GetMajorDeliveryNumber(-1, book) + 1);
    header.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
    header.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
    header.fieldByName(u"PELDANYSZAM"_s).setAsInteger(book.Copies);
    // Both dates are today's; the invoice's fulfilment date is not carried over.
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(copyDayStart(today));
    header.fieldByName(u"TELJDAT"_s).setAsDateTime(copyDayStart(today));
    header.fieldByName(u"INVOICEFROMTHIS"_s).setAsInteger(0);
    // With no default template set, the text stays as the copy left it.
    if (config.GetDefaultTemplate_Delivery() > 0)
        header.fieldByName(u"EGYEBSZOVEG"_s)
            .setAsString(data.GetTemplateById(config.GetDefaultTemplate_Delivery()));
    header.post();
    data.RefreshCustomerDataInTable(header, false);

    if (!lines.isEmpty())
        data.UpdateAfaKeyInTetelTable(lines);
    if (env.webshop)
        env.webshop->RefreshArticleNrAndBarcode(lines, config.GetCikkszam_To_Delivery(),
                                                 config.GetVonalkod_To_Delivery());
}
