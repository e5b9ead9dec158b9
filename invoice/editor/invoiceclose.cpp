#include "invoiceclose.h"

#include "invoicecustomer.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoiceclosetransaction.h"
#include "invoicenumbering.h"
#include "invoicepageview.h"
#include "invoiceprinting.h"
#include "invoicereporting.h"

#include "foundation/settings/tconfig.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/dialogservice.h"

#include "data/datamodule/documentrounding.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;

InvoiceClose::InvoiceClose(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

bool InvoiceClose::checkDraftHeaderStored(int headerId, int diagNumber)
{
    const int count = m_env.data.DataBase
                          .scalar(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF_TMP WHERE ID = %1;"_s.arg(
                              SqlLiteral::integer(headerId)))
                          .toInt();
    if (count > 0)
        return true;
    m_env.dialogs.Information(
        u"Ismeretlen hiba történt, sajnos nem sikerült a fejléc adatok mentése!\rJavasoljuk, hogy "
        "vesse el a számlát, indítsa újra a programot, majd készítse el újból.  (Diagnum: "_s +
            QString::number(diagNumber) + u')',
        false, itError);
    return false;
}

bool InvoiceClose::hasItemsWithoutVat(int headerId) const
{
    return m_env.data.DataBase
               .scalar(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = %1) AND "
                       "((AFAAZO = 0) OR (AFAAZO IS NULL));"_s.arg(SqlLiteral::integer(headerId)))
               .toInt() > 0;
}

QString InvoiceClose::fulfilmentWarningText(int limit) const
{
    // The text names the limit of its time; the number in it follows the limit that applies.
    QString text = m_env.text(u"InvPrefDateDifferenceInformation"_s);
    text.replace(QRegularExpression(u"\\b15\\b"_s), QString::number(limit));
    return text + u" ("_s + QString::number(limit) + u')';
}

bool InvoiceClose::checkFulfilmentDateDifference(const QDate &issueDate,
                                                 const QDate &fulfilmentDate)
{
    if (!fulfilmentDate.isValid() || !issueDate.isValid())
        return false;
    const int limit = fulfilmentDayLimit(issueDate);
    if (fulfilmentDate.daysTo(issueDate) <= limit)
        return false;
    m_env.dialogs.Information(fulfilmentWarningText(limit), false, itWarning);
    return true;
}

bool InvoiceClose::confirmActiveCustomer(int customerId)
{
    if (customerId < 1 || !InvoiceCustomer(m_env).isCustomerInactive(customerId))
        return true;
    ConfirmationRequest request;
    request.text = m_env.text(u"InactiveCustomerWarningConfirmation"_s);
    request.confirmationType = ctWarning;
    return m_env.dialogs.Confirmation(request) == crYes;
}

bool InvoiceClose::printCustomerEnvelope(int customerId)
{
    if (!m_printing || customerId < 1 || !m_env.config().GetEnvelopePrintOnInvoiceClose())
        return false;
    m_printing->PrintCustomerEnvelope(customerId);
    return true;
}

InvoiceCloseResult InvoiceClose::CloseInvoice(int draftId, const InvoiceCloseChoice &choice)
{
    InvoiceCloseSetup setup;
    setup.moveStock = choice.moveStock;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(u"UserLogRecord_NewInvoice"_s);
    setup.stockSensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockPrecisionLimit = m_env.config().GetRoundPrecisionLimit();

    InvoiceCloseResult result;
    InvoiceCloseStored stored;
    try {
        InvoiceCloseTransaction transaction(m_env.data.DataBase);
        transaction.setStepObserver(m_stepObserver);
        stored = transaction.close(draftId, setup);
    } catch (const DbError &e) {
        result.error = e.message();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    if (!result.error.isEmpty()) {
        // The draft is as it was: the number shown stays the draft's.
        m_env.dialogs.Information(
            m_env.text(u"InvoiceCloseExceptionError"_s).replace(u"%s"_s, QString()) + u'\r' +
                result.error,
            false, itError);
        return result;
    }
    result.closed = true;
    result.invoiceId = stored.invoiceId;
    result.number = stored.number;
    result.gross = stored.gross;

    // After the commit: none of this undoes the stored invoice.
    if (!stored.oneStopShop && m_reporting) {
        if (InvoiceReportingHandler *reporting = m_reporting())
            reporting->InvoiceClosed(stored.invoiceId, stored.referenceId, stored.correcting);
    }
    if (choice.print && m_printing && stored.copies > 0) {
        m_printing->PrintInvoice(stored.invoiceId, stored.copies);
        result.printed = true;
    }
    return result;
}

QString InvoiceClose::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

void InvoiceClose::storePendingEdits()
{
    DataSet &lines = m_env.data.SzlakitT_TMP;
    DataSet &head = m_env.data.SzlakifT_TMP;
    try {
        if (head.isActive() && head.state() != DataSetState::Browse &&
            head.state() != DataSetState::Inactive)
            head.post();
        if (lines.isActive() && lines.state() != DataSetState::Browse &&
            lines.state() != DataSetState::Inactive) {
            if (m_env.data.TetelKitoltve(lines))
                lines.post();
            else
                lines.cancel();
        }
        if (head.isActive())
            head.applyUpdates();
        if (lines.isActive())
            lines.applyUpdates();
    } catch (const std::exception &) {
        // The checks below read the stored draft; what could not be stored is not closed.
    }
}

bool InvoiceClose::CheckMissingInvoiceData()
{
    storePendingEdits();
    const int draftId = m_env.data.DataBase
                            .scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=%1"_s.arg(
                                SqlLiteral::integer(m_env.user.UserId)))
                            .toInt();
    Cursor row = m_env.data.DataBase.openCursor(
        u"SELECT SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, "
        "VEVOIRSZ, VEVOVAROS, VEVOCIM, CUSTOMER_ADDRESSTYPE, COALESCE(ISFOREIGNADDR,0), FIZMOD, "
        "COALESCE(EUROSZORZO,0), (SELECT COUNT(*) FROM SZLAKIT_TMP T WHERE T.SZAMLAAZO=F.ID) "
        "FROM SZLAKIF_TMP F WHERE F.ID=%1"_s.arg(SqlLiteral::integer(draftId)));
    QString missing;
    if (!row.next()) {
        missing = u"DBEszallitonev"_s;
    } else {
        const char16_t *controls[] = {u"DBEszallitonev", u"DBEszallitoiranyitoszam",
                                      u"DBEszallitovaros", u"DBEszallitocim",
                                      u"DBEszallitoadoszam", u"DBEvevonev",
                                      u"DBEvevoiranyitoszam", u"DBEvevovaros", u"DBEvevocim",
                                      u"DbeCustomerAddressType"};
        for (int i = 0; i < 10 && missing.isEmpty(); ++i) {
            if (i == 9 && row.toInt(10) == 1)
                continue; // a foreign address has no address type
            if (row.toString(i).isEmpty())
                missing = QString::fromUtf16(controls[i]);
        }
        if (missing.isEmpty() && row.toString(11).isEmpty())
            missing = u"DBCfizmod"_s;
        if (missing.isEmpty() && row.toDouble(12) <= 0)
            missing = u"DBSzorzo"_s;
        if (missing.isEmpty() && row.toInt(13) == 0)
            missing = u"DbgInvoiceItem"_s;
    }
    if (missing.isEmpty())
        return true;
    m_env.view.balloon(missing, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                       textOr(u"MissingDataInformation"_s,
                              u"Is missing a required data, or the data entered is wrong!"_s),
                       itWarning);
    return false;
}

bool InvoiceClose::BuCloseszamlaClick()
{
    storePendingEdits();
    Connection &db = m_env.data.DataBase;
    const int draftId = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=%1"_s.arg(
                                      SqlLiteral::integer(m_env.user.UserId)))
                            .toInt();
    if (draftId == 0)
        return false;
    struct Draft
    {
        int bookId = 0, customerId = 0, kind = 0, foreign = 0, exportInvoice = 0;
        QDate issued, fulfilled, due;
        QString houseNumber, addressType, payMode;
    } draft;
    {
        Cursor row = db.openCursor(
            u"SELECT INVOICEBOOKID, COALESCE(VEVOAZO,0), COALESCE(SZAMLATIP,0), "
            "COALESCE(ISFOREIGNADDR,0), COALESCE(EXPORTSZAMLA,0), ROGZDAT, TELJDAT, FIZHATIDO, "
            "CUSTOMER_HOUSENR, CUSTOMER_ADDRESSTYPE, FIZMOD FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(
                SqlLiteral::integer(draftId)));
        if (!row.next())
            return checkDraftHeaderStored(draftId, 0);
        draft.bookId = row.toInt(0);
        draft.customerId = row.toInt(1);
        draft.kind = row.toInt(2);
        draft.foreign = row.toInt(3);
        draft.exportInvoice = row.toInt(4);
        draft.issued = row.isNull(5) ? QDate() : row.toDateTime(5).date();
        draft.fulfilled = row.isNull(6) ? QDate() : row.toDateTime(6).date();
        draft.due = row.isNull(7) ? QDate() : row.toDateTime(7).date();
        draft.houseNumber = row.toString(8);
        draft.addressType = row.toString(9);
        draft.payMode = row.toString(10);
    }
    TConfig &config = m_env.config();
    const bool oss = m_env.data.IsOSSInvoiceBook(draft.bookId);
    const TInvoiceBookData book = m_env.data.GetInvoiceBookDataByID(draft.bookId);
    const auto warn = [this](const QString &text) {
        m_env.dialogs.Information(text, false, itWarning);
    };

    // A cash invoice above the cash limit: a warning only.
    if (config.GetPriceLimitInCash_Enabled() && m_env.data.PaymodeInCash(draft.payMode) &&
        priceLimitInCashExceeded && priceLimitInCashExceeded())
        warn(textOr(u"PriceLimitInCashWarning"_s,
                    u"A számla értéke meghaladja a készpénzes számlák számára beállított "
                    "maximális értéket!"_s));
    // The year of the issue date against the book's year: a warning only.
    if (draft.issued.isValid() && draft.issued.year() != book.Suffix)
        warn(textOr(u"InvoiceYearNotEqualInvoiceBookYearWarning"_s,
                    u"A year of dating does not match the selected invoicebook year!"_s));
    if (config.GetWarningInvPrefDateDifference() && draft.kind != 4)
        checkFulfilmentDateDifference(draft.issued, draft.fulfilled);
    // Deducted deposits belong to the invoice's customer.
    if (m_env.data.IsDepositedInvoice(true, draftId) &&
        (draft.customerId < 1 || !m_env.data.CheckCustomerAndDeposit(draft.customerId, draftId))) {
        warn(textOr(u"DepositAndCustomerWarning"_s,
                    u"A számla nem zárható le, mivel egy (vagy több) előleg nem a kiválasztott, "
                    "vagy beírt vevőhöz tartozik!"_s));
        return false;
    }
    // An issue date before today becomes today.
    const QDate today = QDate::currentDate();
    if (draft.issued.isValid() && today > draft.issued) {
        warn(textOr(u"InvoiceDateIsOldWarning"_s,
                    u"The date of the invoice is smaller than the current calendar day, it will "
                    "be corrected before closing!"_s));
        db.execute(u"UPDATE SZLAKIF_TMP SET ROGZDAT=%1 WHERE ID=%2"_s.arg(
            SqlLiteral::dateTime(today.startOfDay()), SqlLiteral::integer(draftId)));
        m_env.view.setIssueDate(0, today);
        draft.issued = today;
    }
    if (draft.issued.isValid() &&
        draft.issued < InvoiceNumbering::earliestIssueDate(m_env.data, draft.bookId)) {
        warn(textOr(u"InvoiceDateIsIncorrectInformation"_s, u"Invoice date less than minimum date!"_s));
        return false;
    }
    if (!m_env.data.CheckDefaultCurrency()) {
        warn(u"Ellenőrizze az alapértelmezett pénznemet a karbantartásoknál!\r(Lehetséges, hogy "
             "többszörösen, esetleg egyáltalán nincs beállítva, vagy a beállított elem saját "
             "magához viszonyított szorzója nem 1)"_s);
        return false;
    }
    if (currencyFactorContradicts && currencyFactorContradicts()) {
        warn(u"Ellentmondást találtunk a használt pénznem és a megadott szorzó között!\rAmennyiben "
             "az alapértelmezett pénznemet használja, a szorzónak 1-nek kellene lennie! Javításhoz "
             "válassza ki újra a kívánt pénznemet, majd ellenőrizze, ha szükséges korrigálja az "
             "értékeket a számlán lezárás előtt!"_s);
        m_env.view.balloon(u"CbCurrencyList_NewInvoice"_s,
                           textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                           u"Ellenőrizze a megadott pénznemet és a számla adatait!"_s, itWarning);
        return false;
    }
    if (!confirmActiveCustomer(draft.customerId))
        return false;
    // A total beyond the limit stops without a message.
    const double gross =
        db.scalar(u"SELECT SUM(COALESCE(MENNYISEG,0)*COALESCE(EGYSEGAR,0)*(1+COALESCE(AFA,0)/100)) "
                  "FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(SqlLiteral::integer(draftId)))
            .toDouble();
    if (gross > GrossLimit || gross < -GrossLimit)
        return false;
    if (!CheckMissingInvoiceData())
        return false;
    if (draft.houseNumber.isEmpty() && draft.foreign != 1 &&
        draft.addressType != u"helyrajzi szám"_s)
        warn(u"Nincs kitöltve a házszám mező a vevőnél!"_s);
    if (draft.due.isValid() && draft.issued.isValid() && draft.due < draft.issued)
        warn(textOr(u"PaymentDateLessThanInvoiceDateCaption"_s,
                    u"Payment due date less than invoice date!"_s));
    if (draft.exportInvoice == 1 && hasItemsWithoutVat(draftId)) {
        warn(u"Ellenőrizze az áfakulcsokat! Lehet, hogy nincs minden tételnél megadva a külföldi "
             "értékesítéshez használatos megfelelő áfakulcs!"_s);
        return false;
    }
    if (!checkDraftHeaderStored(draftId, 0))
        return false;

    ConfirmationRequest close;
    close.text = textOr(u"CloseSzamlaConfirm"_s, u"Close this invoice?"_s);
    close.confirmationType = oss ? ctOSS : ctQUILMO;
    if (m_env.dialogs.Confirmation(close) != crYes)
        return false;

    InvoiceCloseChoice choice;
    if (config.GetConfirm_ModifyKeszlet()) {
        ConfirmationRequest stock;
        stock.text = textOr(u"ModifyKeszletConfirm"_s, u"Modify the stock?"_s);
        choice.moveStock = m_env.dialogs.Confirmation(stock) == crYes;
    } else {
        choice.moveStock = config.GetSzamla_ModifyKeszlet();
    }
    if (m_printing) {
        ConfirmationRequest print;
        print.text = textOr(u"confPrintSzamla"_s, u"Print this invoice?"_s);
        print.enablePrinterList = true;
        print.enableLanguageList = true;
        choice.print = m_env.dialogs.Confirmation(print) == crYes;
    }
    const InvoiceCloseResult result = CloseInvoice(draftId, choice);
    if (!result.closed)
        return false;

    // The draft is gone: the editor shows none.
    for (DataSet *set : {&m_env.data.SzlakitT_TMP_EnvFee, &m_env.data.SzlakitT_TMP,
                         &m_env.data.SzlakifT_TMP})
        set->close();
    m_env.view.showNumber(0, u"-"_s, false);
    m_env.view.showSums(0, {}, {}, {});
    m_env.view.enableInputFields(0, false);
    m_env.view.setDraftButtons(0, false);
    return true;
}
