/*
 * Decides whether a draft invoice may be closed, by running checks in a fixed order until one
 * refuses. Run is the entry: it settles the early exits, checks the draft's data when the
 * threshold question says so, then asks whether the invoice is reported and, if it is, wants
 * credentials, a currency code and a valid document. The single checks read the draft tables by
 * invoice id or judge values handed to them, and several show their own message. Their results do
 * not share one meaning: for some true is a pass, for others it reports a problem.
 */
#include "reporting/quilmoclosegate.h"

#include "foundation/db/connection.h"
#include "reporting/quilmohandler.h"
#include "reporting/quilmoreporting.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Titles are trimmed and upper-cased before they are looked up in these lists, so each entry has
// to be in upper case.
const QStringList GateExemptionCodes{u"AAM"_s, u"TAM"_s, u"KBAET"_s, u"KBAUK"_s, u"EAM"_s, u"NAM"_s};
const QStringList GateOutOfScopeCodes{u"ATK"_s, u"EUFAD37"_s, u"EUFADE"_s, u"EUE"_s, u"HO"_s};
const QStringList GateMarginSchemeCodes{u"KAU"_s, u"KAH"_s, u"KAM"_s, u"KAR"_s};
const QStringList GateForbiddenExemptionTitles{u"0%"_s, u"MENTES"_s};
// Kept as text because the rate is compared in its printed form: 27.0 prints as 27 and is found,
// 27.5 is not.
const QStringList GateAllowedPercentages{u"5"_s, u"18"_s, u"27"_s};

struct GateRateBand
{
    const char16_t *code;
    double low;
    double high;
};

// The size is written out, so raise it together with a new entry. A size larger than the list
// would add bands with a null code and limits of 0.
constexpr std::array<GateRateBand, 17> GateRateBands{{
    {u"EUR", 250, 500}, {u"USD", 200, 500}, {u"GBP", 250, 600}, {u"CHF", 200, 500},
    {u"BGN", 120, 300}, {u"RON", 50, 150},  {u"PLN", 50, 150},  {u"UAH", 2, 30},
    {u"SEK", 20, 60},   {u"NOK", 20, 60},   {u"MKD", 2, 20},    {u"CZK", 5, 40},
    {u"ILS", 40, 200},  {u"DKK", 20, 100},  {u"RSD", 1, 9},     {u"BAM", 100, 300},
    {u"HRK", 30, 90},
}};

// What is not linked with the authority's items yet, under a heading, and whether to link it now
// on the maintenance page at that entry.
void offerLinking(IQuilmoCloseGateUI &ui, QuilmoReporting &reporting, const QString &key,
                  const QString &hungarian, int settingsIndex)
{
    // The answer decides only whether the page opens. Run refuses the close either way, so after
    // linking the units or the payment mode the user starts the close again.
    if (ui.Confirm(reporting.text(u"RepNavOnlineWarningCaption"_s,
                                  u"NAV Online számla figyelmeztetés!"_s) +
                   u"\r"_s + reporting.text(key, hungarian) + u"\r  "_s +
                   reporting.text(u"RepLinkNowConfirm"_s, u"Elvégzi az összerendelést most?"_s)))
        ui.OpenMaintenancePage(settingsIndex);
}

// The title of a failed check of the invoice's data against the authority's schema.
QString schemaErrorTitle(QuilmoReporting &reporting, const QString &what)
{
    return reporting.text(u"RepNavOnlineErrorCaption"_s, u"NAV Online számla hiba!"_s) + u"\r"_s +
           what;
}

} // namespace

QuilmoCloseGate::QuilmoCloseGate(Connection &connection, TQuilmoHandler &handler,
                                 QuilmoReporting &reporting, IQuilmoCloseGateUI &ui)
    : m_connection(connection)
    , m_handler(handler)
    , m_reporting(reporting)
    , m_ui(ui)
{}

int QuilmoCloseGate::countOf(const QString &sql, const QVariantList &params)
{
    return m_connection.scalar(sql, params).toInt();
}

int QuilmoCloseGate::vatKeyIDByCode(const QString &code)
{
    // Only the column is upper-cased, so the code has to come in capitals. With duplicate names
    // the lowest ID wins; without a row the result is 0.
    return m_connection
        .scalar(u"SELECT FIRST 1 ID FROM TAX WHERE UPPER(TRIM(NAME)) = ? ORDER BY ID"_s, {code})
        .toInt();
}

// True means the address type is filled in; a null or a text of blanks counts as not given. The
// three checks after this one answer the other way round, with true for a problem.
bool QuilmoCloseGate::QUILMO_CheckProviderDataBeforeClose(int invoiceID, bool fromDepositInvoice)
{
    // The deposit invoice's draft header is a row of the same draft table.
    Q_UNUSED(fromDepositInvoice)
    return !m_connection
                .scalar(u"SELECT PROVIDER_ADDRESSTYPE FROM SZLAKIF_TMP WHERE ID = ?"_s,
                        {invoiceID})
                .toString()
                .trimmed()
                .isEmpty();
}

bool QuilmoCloseGate::QUILMO_CheckQUBeforeClose(int invoiceID)
{
    return countOf(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = ?) AND "
                   "((MEID IS NULL) OR (MEID = 0))"_s,
                   {invoiceID}) > 0;
}

bool QuilmoCloseGate::QUILMO_CheckNAVQUBeforeClose(int invoiceID)
{
    // Looks at the units, not the lines, so a unit used on five lines counts once. Lines with no
    // unit chosen add nothing here; the check Run makes before this one catches them.
    return countOf(u"SELECT COUNT(ID) IDCOUNT FROM ME WHERE (ID IN (SELECT MEID FROM SZLAKIT_TMP "
                   "WHERE SZAMLAAZO = ?)) AND ((NAVQUID IS NULL) OR (NAVQUID = 0))"_s,
                   {invoiceID}) > 0;
}

bool QuilmoCloseGate::QUILMO_CheckNAVPaymentMethodBeforeClose(int payModeID)
{
    // At most 0 covers a null link, an unknown payment mode and a stored 0 alike.
    return m_connection.scalar(u"SELECT NAVPAYMENTMETHODID FROM FIZMOD WHERE ID = ?"_s, {payModeID})
               .toInt() <= 0;
}

// Sorts the draft's VAT titles into three flags, then shows at most one message, the gravest
// first. The two results differ: stop forbids the close, while the returned value says that a
// forbidden or doubtful title was found. A doubtful rate warns without setting stop; a margin
// scheme title the book does not declare sets stop but returns false.
bool QuilmoCloseGate::QUILMO_CheckVatCodesBeforeClose(int invoiceID, int invoiceBookID,
                                                      bool &stop)
{
    stop = false;
    bool forbidden = false;
    bool margin = false;
    bool doubtful = false;
    {
        // The key -100 marks domestic reverse charge, which the customer type check handles, so
        // those lines are left out. The left join keeps a line whose key is not in TAX; its title
        // is then empty and its value 0, which makes it doubtful. The block destroys the cursor
        // before a message waits for the user.
        Cursor c = m_connection.openCursor(
            u"SELECT TAX.NAME, TAX.TAXVALUE FROM SZLAKIT_TMP LEFT JOIN TAX ON TAX.ID = "
            "SZLAKIT_TMP.AFAAZO WHERE (SZLAKIT_TMP.SZAMLAAZO = ?) AND (SZLAKIT_TMP.AFAAZO <> ?)"_s,
            {invoiceID, -100});
        while (c.next()) {
            const QString title = c.toString(0).trimmed().toUpper();
            const double value = c.isNull(1) ? 0 : c.toDouble(1);
            if (GateForbiddenExemptionTitles.contains(title))
                forbidden = true;
            if (GateMarginSchemeCodes.contains(title))
                margin = true;
            // A rate of 0 or less has to be explained by a known code: AAM at 0 passes, an
            // unlisted title at 0 is doubtful. The title 0% at 0 sets both forbidden and doubtful,
            // and the branches below let forbidden win.
            if (value <= 0 && !GateExemptionCodes.contains(title) &&
                !GateOutOfScopeCodes.contains(title) && !GateMarginSchemeCodes.contains(title))
                doubtful = true;
            if (value > 0 && !GateAllowedPercentages.contains(QString::number(value)))
                doubtful = true;
        }
    }
    if (forbidden) {
        m_ui.Message(m_reporting.text(u"RepForbiddenExemptionCodeError"_s,
                                      u"Olyan adómentességi kódot állított be ami nem felel meg a "
                                      "hatályos jogszabályoknak! A lejelentés során a NAV nem "
                                      "fogadja be az ezzel készült számlákat! Mentesség esetén "
                                      "használja a számlázásának megfelelő AAM, TAM vagy egyéb "
                                      "engedélyezett kódokat!"_s),
                     true);
        stop = true;
    } else if (doubtful) {
        m_ui.Message(m_reporting.text(u"RepDoubtfulVatRateWarning"_s,
                                      u"A számlán olyan áfaszázalék vagy adótípus szerepel ami "
                                      "lehetséges, hogy nem felel meg az aktuális jogszabálynak! "
                                      "Lehetséges, hogy a lejelentés során a NAV nem fogadja be az "
                                      "ezzel készült számlákat! Továbblépés csak saját "
                                      "felelősségre!"_s),
                     false);
    } else if (margin) {
        const QString moreInfo =
            m_connection.scalar(u"SELECT MOREINFO FROM INVOICEBOOKS WHERE ID = ?"_s, {invoiceBookID})
                .toString();
        // The book's own text is the only sign looked for that it follows the margin scheme. An
        // empty text counts as not declared and stops the close.
        if (!moreInfo.contains(u"Különbözet szerinti szabályozás"_s, Qt::CaseInsensitive)) {
            m_ui.Message(m_reporting.text(u"RepMarginSchemeBookWarning"_s,
                                          u"A számlán különbözet szerinti szabályozásra utaló "
                                          "áfakód van, de a számlatömbnél ez nincs jelölve! A tömb "
                                          "beállításainál az egyéb jogi szöveg előtti "
                                          "paragrafusra kattintva beállítható a szükséges "
                                          "kiegészítés. Ha a mező zárolva lenne, akkor a jobb alsó "
                                          "lakat ikonnal lehet feloldani."_s),
                         false);
            stop = true;
        }
    }
    return forbidden || doubtful;
}

// True lets the draft pass. As the messages show, type 0 is a private person, 1 a domestic taxable
// person and 2 any other; Run has already turned away -1. The first rule broken shows its message
// and ends the check, so a second one comes to light only on the next attempt.
bool QuilmoCloseGate::QUILMO_CheckCustomerTaxPayerTypeByVatCodes(int invoiceID, int type)
{
    const int eufad37 = vatKeyIDByCode(u"EUFAD37"_s);
    const int eufade = vatKeyIDByCode(u"EUFADE"_s);
    const int kbaet = vatKeyIDByCode(u"KBAET"_s);
    const int kbauk = vatKeyIDByCode(u"KBAUK"_s);
    const auto linesWith = [this, invoiceID](int vatKey) {
        return countOf(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = ?) AND "
                       "(AFAAZO = ?)"_s,
                       {invoiceID, vatKey});
    };
    if ((eufad37 > 0 || eufade > 0) && type != 2 &&
        countOf(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = ?) AND "
                "(AFAAZO IN (?, ?))"_s,
                {invoiceID, eufad37, eufade}) > 0) {
        m_ui.Message(m_reporting.text(u"RepEufadCustomerTypeWarning"_s,
                                      u"A számlán EUFAD37 vagy EUFADE áfakulcs van használva, "
                                      "ilyen esetben a vevő adóalanyisága csak \"EGYÉB\" lehet!"_s) +
                         u" "_s,
                     false);
        return false;
    }
    // A code missing from TAX has ID 0, which skips the rule, and the lines are counted only when
    // the type would be refused.
    if (kbaet > 0 && type != 2 && linesWith(kbaet) > 0) {
        m_ui.Message(m_reporting.text(u"RepKbaetCustomerTypeWarning"_s,
                                      u"A számlán KBAET áfakulcs van használva, ilyen esetben a "
                                      "vevő adóalanyisága csak \"EGYÉB\" lehet!"_s) +
                         u" "_s,
                     false);
        return false;
    }
    if (kbauk > 0 && type != 0 && type != 2 && linesWith(kbauk) > 0) {
        m_ui.Message(m_reporting.text(u"RepKbaukCustomerTypeWarning"_s,
                                      u"A számlán KBAUK áfakulcs van használva, ilyen esetben a "
                                      "vevő adóalanyisága csak \"MAGÁNSZEMÉLY\" vagy \"EGYÉB\" "
                                      "lehet!"_s) +
                         u" "_s,
                     false);
        return false;
    }
    // The key -100 is fixed rather than looked up in TAX, so this rule holds whatever codes the
    // table has.
    if (type != 1 && linesWith(-100) > 0) {
        m_ui.Message(m_reporting.text(u"RepReverseChargeCustomerTypeWarning"_s,
                                      u"A számlán belföldi fordított adózás van használva, ilyen "
                                      "esetben a vevő adóalanyisága csak \"BELFÖLDI ADÓALANY\" "
                                      "lehet!"_s) +
                         u" "_s,
                     false);
        return false;
    }
    return true;
}

bool QuilmoCloseGate::CurrencyExchangeRateInBand(const QString &currencyCode, double rate)
{
    const QString code = currencyCode.trimmed().toUpper();
    for (const GateRateBand &band : GateRateBands)
        if (code == QStringView(band.code))
            return band.low < rate && rate < band.high;
    // A currency without a band passes, since there is nothing to compare it with. For EUR, 395 is
    // inside 250 to 500, while 250 itself is out because both limits are exclusive.
    return true;
}

// Shows the warning itself and returns false, but Run ignores the result, so a rate outside the
// band does not hold up the close.
bool QuilmoCloseGate::QUILMO_CheckCurrencyExchangeRateLimit(const QString &currencyCode,
                                                           double exchangeRate)
{
    if (CurrencyExchangeRateInBand(currencyCode, exchangeRate))
        return true;
    m_ui.Message(m_reporting.text(u"RepExchangeRateOutOfBandWarning"_s,
                                  u"A használt pénznem árfolyama kívülesik a NAV által "
                                  "meghatározott határokon! Lehetséges, hogy emiatt a lejelentést "
                                  "nem fogadja be a NAV, vagy figyelmeztetést ad hozzá! További "
                                  "részletek a súgóban."_s),
                 false);
    return false;
}

bool QuilmoCloseGate::QUILMO_CheckCustomerGroupmemberTaxNumber(const QString &number)
{
    // Only the first three characters are judged. Any other beginning brings the warning, which
    // Run does not treat as a refusal.
    if (number.left(3) == u"177"_s)
        return true;
    m_ui.Message(m_reporting.text(u"RepGroupMemberTaxNumberWarning"_s,
                                  u"Ellenőrizze a csoporttagi adószámot, hogy az valójában nem-e "
                                  "csoportazonosító! Lehetséges, hogy emiatt a lejelentést nem "
                                  "fogadja be a NAV, vagy figyelmeztetést ad hozzá! További "
                                  "részletek a súgóban."_s),
                 false);
    return false;
}

void QuilmoCloseGate::QUILMO_CheckNegativeSumPrice(const QString &grossTotalText)
{
    // Works on the total as text, so a hyphen anywhere in it counts as a negative sum. Run calls
    // it for type 0 alone, which fits the message's words about neither cancelling nor correcting
    // invoices.
    if (grossTotalText.contains(u'-'))
        m_ui.Message(m_reporting.text(u"RepNegativeTotalWarning"_s,
                                      u"Negatív végösszeg! Mivel nem érvénytelenítő és nem "
                                      "helyesbítő számláról van szó, lehetséges, hogy a NAV "
                                      "figyelmeztetést ad majd rá a lejelentésnél. A program nem "
                                      "tiltja a lezárást, de a továbblépést csak a fentiek "
                                      "megértése és tudomásulvétele mellett ajánljuk!"_s),
                     false);
}

// True lets the close go on. reportingRequired may be null; otherwise it is false at the start and
// gets its real value once the reporting question is answered. It can be true although Run returns
// false, because credentials, currency code and schema are checked later, so read it together with
// the result.
bool QuilmoCloseGate::Run(const QuilmoCloseDraft &draft, bool checkTaxNumberOnline,
                          bool *reportingRequired)
{
    if (reportingRequired)
        *reportingRequired = false;
    // A draft of such a book passes with no check at all, not even the online tax number query,
    // and reportingRequired stays false.
    if (draft.OSSBook)
        return true;
    const int id = draft.InvoiceID;
    // 0. The customer's tax number at the authority.
    if (checkTaxNumberOnline && !draft.CustomerTaxNumber.trimmed().isEmpty() &&
        draft.CustomerTaxPayerType == 1 &&
        !m_reporting.CheckTaxNumberOnline(draft.CustomerTaxNumber.trimmed()))
        return false;
    // A separate question from the reporting one further down: passing these checks does not by
    // itself mean that the invoice is reported.
    if (m_handler.VatThresholdOverrun(id, true)) {
        // 1 to 9: the data the report needs.
        if (!QUILMO_CheckProviderDataBeforeClose(id, false)) {
            m_ui.Message(m_reporting.text(u"RepSupplierAddressTypeMissingError"_s,
                                          u"A szállító címénél nincs megadva a közterület jellege, "
                                          "így nem állíthat ki lejelentés-köteles számlát! Pótolja "
                                          "a hiányzó adatot lezárás előtt!"_s),
                         false);
            return false;
        }
        if (QUILMO_CheckQUBeforeClose(id)) {
            m_ui.Message(m_reporting.text(u"RepUnknownQuantityUnitError"_s,
                                          u"Egy, vagy több használt mennyiségi egység nem "
                                          "azonosítható! Válassza ki a mennyiségi egységet vagy a "
                                          "terméket ismét!"_s),
                         false);
            return false;
        }
        if (QUILMO_CheckNAVQUBeforeClose(id)) {
            offerLinking(m_ui, m_reporting, u"RepQuantityUnitsNotMappedText"_s,
                         u"Egy, vagy több használt mennyiségi egység még nincs összekötve NAV-os "
                         "mennyiségi egységekkel, így nem állíthat ki lejelentés-köteles "
                         "számlát!"_s,
                         2);
            return false;
        }
        if (QUILMO_CheckNAVPaymentMethodBeforeClose(draft.PayModeID)) {
            offerLinking(m_ui, m_reporting, u"RepPayModeNotMappedText"_s,
                         u"A használt fizetési mód még nincs összekötve NAV-os fizetési móddal, "
                         "így nem állíthat ki lejelentés-köteles számlát!"_s,
                         0);
            return false;
        }
        // Has to come before the VAT codes, whose rules compare the type and would take -1 for a
        // wrong choice instead of a missing one.
        if (draft.CustomerTaxPayerType == -1) {
            m_ui.Message(m_reporting.text(u"RepCustomerTaxPayerTypeMissingError"_s,
                                          u"A számla lejelentés-köteles, de nincs megadva a vevő "
                                          "adóalanyisága! Állítsa be a vevő adatlapon az "
                                          "adóalanyiság típusát!"_s),
                         false);
            m_ui.OpenCustomerSelection();
            return false;
        }
        bool stop = false;
        // The returned value is not used: a doubtful rate has had its warning, and only stop ends
        // the close. When stop is set, the customer type check is not run.
        QUILMO_CheckVatCodesBeforeClose(id, draft.InvoiceBookID, stop);
        if (stop || !QUILMO_CheckCustomerTaxPayerTypeByVatCodes(id, draft.CustomerTaxPayerType))
            return false;
        if (!draft.GroupMemberTaxNumber.trimmed().isEmpty())
            QUILMO_CheckCustomerGroupmemberTaxNumber(draft.GroupMemberTaxNumber.trimmed());
        // The test for 0 guards the division. A multiplier of 0.0025 gives a rate of 400, which is
        // inside the EUR band.
        if (draft.ForeignCurrency && draft.EuroMultiplier != 0)
            QUILMO_CheckCurrencyExchangeRateLimit(draft.CurrencyCode, 1 / draft.EuroMultiplier);
        if (draft.InvoiceType == 0)
            QUILMO_CheckNegativeSumPrice(draft.GrossTotalText);
    }
    // Whether this invoice is reported at all.
    bool required = m_handler.DataDisclosureObligationRequired(id, true);
    // An invoice of type 4 can be reported on account of the one its ReferenceID names, even if
    // not by itself. The questions go on until one says yes, so the later ones may not be asked.
    if (!required && draft.InvoiceType == 4)
        required = m_handler.DataDisclosureObligationRequiredByParent(id, draft.ReferenceID, true) ||
                   m_handler.DataDisclosureObligationRequiredByHistory(draft.ReferenceID) ||
                   m_handler.IsAffectedByQuilmo(draft.ReferenceID);
    if (reportingRequired)
        *reportingRequired = required;
    if (!required)
        return true;
    // 10 to 12: credentials, currency code, the document against the schema.
    if (!m_handler.CheckAuthDataExists()) {
        // The close is refused whatever comes of this call, so the user has to start it again.
        m_handler.HandleAuthDataNotExists();
        return false;
    }
    // Asked ahead of the schema check so that the user gets this instruction rather than a general
    // schema message.
    if (draft.CurrencyCode.trimmed().isEmpty()) {
        m_ui.Message(m_reporting.text(u"RepCurrencyCodeMissingError"_s,
                                      u"A számla lejelentés-köteles, de nincs megadva a használt "
                                      "pénznem hárombetűs nemzetközi kódja! Állítsa be a megfelelő "
                                      "kódot a pénznem adatlapján!"_s),
                     false);
        return false;
    }
    QString errorText;
    switch (m_handler.IsValidXMLFromInvoice(id, errorText, true)) {
    case TXMLValidationResult::OK:
        return true;
    case TXMLValidationResult::ValidationError:
        m_ui.ErrorList(schemaErrorTitle(m_reporting,
                                        m_reporting.text(u"RepInvalidInvoiceDataText"_s,
                                                         u"A számla lejelentés-köteles, de hibás "
                                                         "vagy hiányos adatok szerepelnek rajta, "
                                                         "javítsa ezeket lezárás előtt!"_s)),
                       errorText);
        return false;
    case TXMLValidationResult::MissingInvoiceApiXSD:
    case TXMLValidationResult::MissingInvoiceDataXSD:
        m_ui.ErrorList(schemaErrorTitle(m_reporting,
                                        m_reporting.text(u"RepMissingSchemaFileText"_s,
                                                         u"A számla lejelentés-köteles, de "
                                                         "hiányzik az adatok ellenőrzéséhez "
                                                         "szükséges fájl!"_s)),
                       errorText);
        return false;
    case TXMLValidationResult::MissingAllXSD:
        m_ui.ErrorList(schemaErrorTitle(m_reporting,
                                        m_reporting.text(u"RepMissingSchemaFilesText"_s,
                                                         u"A számla lejelentés-köteles, de "
                                                         "hiányoznak az adatok ellenőrzéséhez "
                                                         "szükséges fájlok!"_s)),
                       errorText);
        return false;
    }
    // Reached only with a value outside the listed cases, and then the close is refused.
    return false;
}
