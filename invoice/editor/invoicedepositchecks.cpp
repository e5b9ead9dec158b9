/*
 * Decides whether a deposit draft may become an invoice. closeChecks stores what is being typed,
 * reads the header and the first line from the tables into one Draft copy, and walks its checks
 * over that copy and the stored rows. Some steps only warn, some correct the draft, and others end
 * the close by returning nothing. Rules shared with ordinary invoices are left to InvoiceClose,
 * and the reporting questions to the gate, which gate() creates when first needed; without a gate
 * they are skipped. checkDepositInvoiceData is the late step that looks for empty required fields.
 */
#include "invoicedeposit.h"

#include "invoiceclose.h"
#include "invoicedraftlifecycle.h"
#include "invoiceeditorenvironment.h"
#include "invoicenumbering.h"
#include "invoicepageview.h"
#include "invoicetotals.h"

#include "data/datamodule/issueraddress.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/wsdataform.h"

// The checks before a deposit invoice is closed, in their order, ending with the confirmation
// type of the final question.

using namespace Qt::StringLiterals;

// A gate given through setReportingGate wins. Otherwise one is made from the reporting handler on
// the first call that needs it and then kept, so a handler set later does not replace it. The
// result is null when there is neither, so callers test it.
DepositReportingGate *InvoiceDeposit::gate()
{
    if (m_gate)
        return m_gate;
    if (!m_ownGate && m_reporting)
        m_ownGate = quilmoDepositGate(m_reporting(), m_env);
    return m_ownGate.get();
}

bool InvoiceDeposit::checkDepositInvoiceData(int id)
{
    // The query below reads the tables, not the datasets, so values still being typed would look
    // missing if they were not stored first.
    storePendingEdits();
    Cursor row = m_env.data.DataBase.openCursor(
        u"SELECT SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, "
        "VEVOIRSZ, VEVOVAROS, VEVOCIM, FIZMOD, COALESCE(EUROSZORZO,0), (SELECT COUNT(*) FROM "
        "SZLAKIT_TMP T WHERE T.SZAMLAAZO=F.ID) FROM SZLAKIF_TMP F WHERE F.ID=?"_s,
        {id});
    QString missing;
    if (!row.next()) {
        // A draft that has no row is reported at the first control, as if the supplier's name were
        // missing.
        missing = u"DbeSupplierName_DepInv"_s;
    } else {
        // The array runs parallel to the first ten selected columns, so the two must be changed
        // together. With the supplier's name and postal code filled and the city blank, the loop
        // stops at index 2 and names DbeSupplierCity_DepInv.
        static const char16_t *const controls[] = {
            u"DbeSupplierName_DepInv",    u"DbeSupplierZip_DepInv",   u"DbeSupplierCity_DepInv",
            u"DbeSupplierAddress_DepInv", u"DbeSupplierTaxNr_DepInv", u"DbeCustomerName_DepInv",
            u"DbeCustomerZip_DepInv",     u"DbeCustomerCity_DepInv",  u"DbeCustomerAddress_DepInv",
            u"DbcPaymode_DepInv"};
        for (int i = 0; i < 10 && missing.isEmpty(); ++i)
            if (row.toString(i).trimmed().isEmpty())
                missing = QString::fromUtf16(controls[i]);
        // A null factor arrives as 0 through COALESCE, so unset, zero and negative factors all
        // count as a gap.
        if (missing.isEmpty() && row.toDouble(10) <= 0)
            missing = u"DbeFactor_DepInv"_s;
        // Column 11 is the count of the draft's lines; a header without a line cannot be closed.
        if (missing.isEmpty() && row.toInt(11) == 0)
            missing = u"DbgDepositInvoiceItem"_s;
    }
    if (missing.isEmpty())
        return true;
    InvoiceClose(m_env).missingDataBalloon(missing);
    if (m_view)
        m_view->focusControl(missing);
    return false;
}

// Returning nothing does not undo earlier steps: when step 5 has moved the issue date to today and
// step 7 then stops the close, the draft keeps the new date. The order also spares the user
// needless questions, as the pay-mode question comes only after everything else has passed.
std::optional<TConfirmationType> InvoiceDeposit::closeChecks(int id)
{
    TDataForm &data = m_env.data;
    Connection &db = data.DataBase;
    TConfig &config = m_env.config();
    const QString warningTitle = textOr(u"WarningCaption"_s, u"Warning"_s) + u'!';
    const auto balloon = [&](const QString &control, const QString &text) {
        m_env.view.balloon(control, warningTitle, text, itWarning);
    };
    // The checks an invoice's close makes alike.
    InvoiceClose close(m_env);

    // 1. What is being typed is stored first.
    storePendingEdits();
    struct Draft
    {
        // The defaults stand for values that were not read: invalid dates, ids and flags of 0, a
        // price of 0. Later steps test for them, so a new field needs a default that its check
        // understands.
        QDate issued, fulfilled, due;
        int bookId = 0, customerId = 0, exportInvoice = 0, thirdState = 0, reverseCharge = 0;
        int currencyId = 0, lineId = 0;
        QString supplierEuTax, customerEuTax, customerTax;
        double price = 0, usable = 0;
        QVariant note;
    } draft;
    {
        // The braces end the cursor's life once its values are copied, before later steps write to
        // the same table.
        Cursor row = db.openCursor(
            u"SELECT ROGZDAT, TELJDAT, FIZHATIDO, INVOICEBOOKID, COALESCE(VEVOAZO,0), "
            "COALESCE(EXPORTSZAMLA,0), COALESCE(EXPORTTOTHIRDSTATE,0), "
            "COALESCE(CONVERSEVATPAY,0), COALESCE(VALUTAID,0), SZALLITOKOZADOSZAM, "
            "VEVOKOZADOSZAM, VEVOADOSZAM FROM SZLAKIF_TMP WHERE ID=?"_s,
            {id});
        if (!row.next())
            return std::nullopt;
        // A null date becomes an invalid QDate, which the later steps recognise with isValid and
        // leave out of their comparisons.
        const auto day = [&row](int i) {
            return row.isNull(i) ? QDate() : row.toDateTime(i).date();
        };
        draft.issued = day(0);
        draft.fulfilled = day(1);
        draft.due = day(2);
        draft.bookId = row.toInt(3);
        draft.customerId = row.toInt(4);
        draft.exportInvoice = row.toInt(5);
        draft.thirdState = row.toInt(6);
        draft.reverseCharge = row.toInt(7);
        draft.currencyId = row.toInt(8);
        draft.supplierEuTax = row.toString(9);
        draft.customerEuTax = row.toString(10);
        draft.customerTax = row.toString(11);
    }
    {
        Cursor line = db.openCursor(u"SELECT ID, COALESCE(EGYSEGAR,0), COALESCE(FELHASZNALHATO,0), "
                                    "MEGJEGYZES FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ID"_s,
                                    {id});
        // Only the line with the lowest ID is looked at, as a deposit has one line. Without a line
        // the price stays 0 and step 7 ends the close.
        if (line.next()) {
            draft.lineId = line.toInt(0);
            draft.price = line.toDouble(1);
            draft.usable = line.toDouble(2);
            // Null is kept apart from text by an empty QVariant; step 9 treats it the same as an
            // empty string.
            draft.note = line.isNull(3) ? QVariant() : QVariant(line.toString(3));
        }
    }

    // 2, 3. The addresses are held split into their parts.
    if (!IssuerAddressSplit(config)) {
        warn(addressNotSplitText(m_env, true));
        if (m_view)
            m_view->openSupplierWindow();
        return std::nullopt;
    }
    // A customer id of 0 means the customer was typed in and has no stored record to look up, so
    // the check is passed over. The same happens when there is no webshop module.
    if (draft.customerId > 0 && m_env.webshop &&
        !m_env.webshop->CheckCustomerSepAddr(draft.customerId)) {
        warn(addressNotSplitText(m_env, false));
        if (m_view)
            m_view->openCustomerWindow();
        return std::nullopt;
    }
    // 4. The book's year: a warning only.
    if (draft.issued.isValid() &&
        draft.issued.year() != data.GetInvoiceBookDataByID(draft.bookId).Suffix)
        warn(textOr(u"InvoiceYearNotEqualInvoiceBookYearWarning"_s,
                    u"A year of dating does not match the selected invoicebook year!"_s));
    // 5. A past issue date becomes today, and the due date with it.
    const QDate today = QDate::currentDate();
    // Only a day before today is corrected: an issue date of today or later stays as chosen.
    if (draft.issued.isValid() && today > draft.issued) {
        warn(textOr(u"InvoiceDateIsOldWarning"_s,
                    u"The date of the invoice is smaller than the current calendar day, it will "
                    "be corrected before closing!"_s));
        // The table, the tab and the draft copy are all set to today. The copy matters as much as
        // the others, because steps 10 and 19 compare its dates and would otherwise judge the old
        // ones.
        writeHeader(id, u"ROGZDAT"_s, depositDay(today));
        writeHeader(id, u"FIZHATIDO"_s, depositDay(today));
        m_env.view.setIssueDate(1, today);
        m_env.view.setDueDate(1, today);
        draft.issued = today;
        draft.due = today;
    }
    // 6. The gap between fulfilment and issue: a warning only.
    if (config.GetWarningInvPrefDateDifference())
        close.checkFulfilmentDateDifference(draft.issued, draft.fulfilled);
    // 7. The deposit has a value.
    if (draft.price == 0) {
        if (m_view)
            m_view->focusControl(u"DbgDepositInvoiceItem"_s);
        balloon(u"DbgDepositInvoiceItem"_s,
                textOr(u"DepositInvoiceCloseError1"_s, u"Deposit invoice value can not be 0!"_s));
        return std::nullopt;
    }
    // 8. The whole value is usable.
    if (draft.price != draft.usable) {
        // Sets FELHASZNALHATO to the unit price on the stored line. The comparison above is exact,
        // so even a small difference between the two columns leads here.
        db.execute(u"UPDATE SZLAKIT_TMP SET FELHASZNALHATO=EGYSEGAR WHERE SZAMLAAZO=?"_s, {id});
        if (m_env.data.Elo_SzlakitT_TMP.isActive()) {
            // The update went past the open dataset, which would go on showing the old value.
            // Reading the lines again loses their shown unit prices, so these are worked out anew
            // straight after.
            m_env.data.Elo_SzlakitT_TMP.refresh();
            RefreshPrice_DepInv(m_env);
        }
    }
    // 9. The description of the deposit (blanks are a description).
    if (draft.note.isNull() || draft.note.toString().isEmpty()) {
        balloon(u"DbmItemNote"_s, textOr(u"DepositInvoiceCloseError2"_s,
                                         u"Missing description of the deposit transaction (item "
                                         "note)!"_s));
        if (m_view)
            m_view->focusControl(u"DbmItemNote"_s);
        return std::nullopt;
    }
    // 10. Not before the book's earliest issue date.
    if (!close.issueDateAllowed(draft.issued, draft.bookId))
        return std::nullopt;
    // 11. Community VAT numbers of an export within the union.
    if (!close.communityTaxNumbersGiven(draft.exportInvoice == 1, draft.thirdState == 1,
                                        draft.supplierEuTax, draft.customerEuTax,
                                        u"PaSupplier_DepInv"_s, u"PaCustomer_DepInv"_s))
        return std::nullopt;
    // 12. Reverse charge needs the customer's tax number.
    if (draft.reverseCharge == 1 && draft.customerTax.trimmed().isEmpty()) {
        close.missingDataBalloon(u"DbeCustomerTaxNr_DepInv"_s,
                                 textOr(u"TaxNumberCaption"_s, u"TAX admin Num."_s));
        return std::nullopt;
    }
    // 13. The tax number asked online for a domestic taxpayer.
    if (config.GetCheckTaxNumberOnline() && !draft.customerTax.trimmed().isEmpty() &&
        data.GetCustomerTaxPayerType(draft.customerId) == 1 && gate() &&
        !gate()->taxNumberAccepted(draft.customerTax.trimmed()))
        return std::nullopt;
    // 14. The total within the limit.
    m_totals.recompute(1, -1);
    // Gross total from the stored line: quantity times unit price, raised by the VAT percentage.
    // Null columns count as 0, and a null sum becomes 0 as well, which lies within the limit.
    const double total =
        db.scalar(u"SELECT SUM(COALESCE(MENNYISEG,0)*COALESCE(EGYSEGAR,0)*(1+COALESCE(AFA,0)/100)) "
                  "FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s,
                  {id})
            .toDouble();
    // The limit itself is still allowed: 9999999999 passes, while 10000000000 or its negative ends
    // the close.
    if (total > GrossLimit || total < -GrossLimit) {
        warn(textOr(
            u"InvoiceTotalOutOfRangeWarning"_s,
            u"A számla végösszege kívül esik a megengedett tartományon (±9 999 999 999)!"_s));
        return std::nullopt;
    }
    // 15. Export lines need a VAT key.
    if (draft.exportInvoice == 1 && close.hasItemsWithoutVat(id)) {
        warn(textOr(u"InvEdCheckExportVatKeyWarning"_s,
                    u"Ellenőrizze az áfakulcsot! Lehet, hogy nincs megadva a külföldi "
                    "értékesítéshez használatos megfelelő áfakulcs!"_s));
        return std::nullopt;
    }
    // 16. An inactive customer needs a yes.
    if (!close.confirmActiveCustomer(draft.customerId))
        return std::nullopt;
    // 17. The reporting gate.
    TConfirmationType confirmation = ctConfirmation;
    // Without a gate this whole step falls away and the final question keeps its plain type,
    // ctConfirmation.
    if (DepositReportingGate *reporting = gate()) {
        const QString reportingWarning = onlineInvoiceTitle(m_env, false) + u'\r';
        const QString reportingError = onlineInvoiceTitle(m_env, true) + u'\r';
        // Supplier address details and the customer's taxpayer type are demanded only when the
        // gate finds the VAT threshold overrun. The checks after this block run in either case.
        if (reporting->vatThresholdOverrun(id)) {
            if (!reporting->providerDataComplete(id)) {
                warn(reportingWarning +
                     textOr(u"InvEdSupplierPublicPlaceKindMissingWarning"_s,
                            u"A szállító címénél nincs megadva a közterület jellege, így nem "
                            "állíthat ki lejelentés-köteles számlát! Pótolja a hiányzó adatot "
                            "lezárás előtt!"_s));
                return std::nullopt;
            }
            // -1 is treated as a taxpayer type that has not been set, and it stops the close
            // because the duty to report cannot be settled without it.
            if (data.GetCustomerTaxPayerType(draft.customerId) == -1) {
                // The current day only chooses the wording: from 1 July 2020 the text no longer
                // names the VAT amount as the reason. The close ends either way.
                warn(reportingWarning +
                     (today >= QDate(2020, 7, 1)
                          ? textOr(u"InvEdCustomerTaxPayerTypeMissingWarning"_s,
                                   u"A számla lejelentés-köteles lehet, de nincs megadva ennek "
                                   "megállapításához a vevő adóalanyisága! Állítsa be a vevő "
                                   "adatlapon az adóalanyiság típusát!"_s)
                          : textOr(u"InvEdCustomerTaxPayerTypeMissingForVatWarning"_s,
                                   u"A számla az áfaértéke miatt lejelentés-köteles, de nincs "
                                   "megadva a vevő adóalanyisága! Állítsa be a vevő adatlapon az "
                                   "adóalanyiság típusát!"_s)));
                // Where it is set: a typed-in customer becomes one with its own data sheet.
                if (m_view)
                    m_view->openCustomerWindow();
                return std::nullopt;
            }
        }
        // The gate decides here by the draft and its book, before it is known whether reporting is
        // required at all.
        if (reporting->vatCodesStop(id, draft.bookId))
            return std::nullopt;
        if (reporting->reportingRequired(id)) {
            // Login data comes first: without it the gate's own handling takes over, and neither
            // the currency code nor the XML is looked at.
            if (!reporting->authDataExists()) {
                reporting->handleAuthDataNotExists();
                return std::nullopt;
            }
            // The code is looked up by the currency id copied from the header, where a null id was
            // read as 0. A code of blanks counts as missing.
            TCurrencyData currency;
            data.GetCurrencyDataByID(draft.currencyId, currency);
            if (currency.Code.trimmed().isEmpty()) {
                warn(reportingWarning +
                     textOr(u"InvEdCurrencyCodeMissingForReportingWarning"_s,
                            u"A számla lejelentés-köteles, de nincs megadva a használt pénznem "
                            "hárombetűs nemzetközi kódja! Állítsa be a megfelelő kódot a pénznem "
                            "adatlapján!"_s));
                return std::nullopt;
            }
            // validateXml receives this by reference, and the failing cases show it as the detail
            // list under their message.
            QString errorText;
            switch (reporting->validateXml(id, errorText)) {
            case TXMLValidationResult::OK:
                // The one place where the confirmation type changes: a draft that has to be
                // reported and whose XML is valid gets its own final question.
                confirmation = ctQUILMO;
                break;
            case TXMLValidationResult::ValidationError:
                m_env.dialogs.ListInformation(
                    reportingError +
                        textOr(u"InvEdReportingDataInvalidError"_s,
                               u"A számla lejelentés-köteles, de hibás vagy hiányos adatok "
                               "szerepelnek rajta, javítsa ezeket lezárás előtt!"_s),
                    errorText, litNAVError, true);
                return std::nullopt;
            // A missing schema file stops the close just as invalid data does, since without it
            // the XML cannot be checked. One missing file and all missing files differ only in the
            // message.
            case TXMLValidationResult::MissingInvoiceApiXSD:
            case TXMLValidationResult::MissingInvoiceDataXSD:
                m_env.dialogs.ListInformation(
                    reportingError +
                        textOr(u"InvEdReportingSchemaFileMissingError"_s,
                               u"A számla lejelentés-köteles, de hiányzik az adatok "
                               "ellenőrzéséhez szükséges fájl!"_s),
                    errorText, litNAVError, true);
                return std::nullopt;
            case TXMLValidationResult::MissingAllXSD:
                m_env.dialogs.ListInformation(
                    reportingError +
                        textOr(u"InvEdReportingSchemaFilesMissingError"_s,
                               u"A számla lejelentés-köteles, de hiányoznak az adatok "
                               "ellenőrzéséhez szükséges fájlok!"_s),
                    errorText, litNAVError, true);
                return std::nullopt;
            }
        }
    }
    // 18. The required data.
    if (!checkDepositInvoiceData(id))
        return std::nullopt;
    // 19. A due date before the issue date: a warning only.
    if (draft.due.isValid() && draft.issued.isValid() && draft.due < draft.issued)
        warn(textOr(u"PaymentDateLessThanInvoiceDateCaption"_s,
                    u"Payment due date less than invoice date!"_s));
    // 20. The pay-mode question.
    if (config.GetConfirm_Fizmod() && m_lifecycle.confirmFizmod()) {
        // Asked only when the setting is on and the lifecycle's flag is still set;
        // getNewDepositInvoice sets that flag for each new draft.
        ConfirmationRequest request;
        request.text = textOr(u"ConfirmFizmodConfirm"_s, u"Configure the payment method?"_s);
        if (m_env.dialogs.Confirmation(request) == crYes) {
            if (m_view)
                m_view->focusControl(u"DbcPaymode_DepInv"_s);
            // A yes ends this close so that the pay mode can be set. Clearing the flag keeps the
            // next attempt from asking again, while any other answer leaves it set and lets the
            // close go on.
            m_lifecycle.setConfirmFizmod(false);
            return std::nullopt;
        }
    }
    // Reached only when no step stopped the close: ctQUILMO after a successful XML check,
    // ctConfirmation otherwise.
    return confirmation;
}
