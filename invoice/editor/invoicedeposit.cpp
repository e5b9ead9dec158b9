#include "invoicedeposit.h"

#include "foundation/shared/silentabort.h"

#include "invoiceclosesteps.h"
#include "invoicecustomer.h"
#include "invoicedraftlifecycle.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicenumbering.h"
#include "invoicepageview.h"
#include "invoiceprinting.h"
#include "invoicereporting.h"
#include "invoicetotals.h"
#include "paymoderules.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/issueraddress.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/texthelpers.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QScopedValueRollback>

#include <cmath>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int DepositCast = 2;
const QString QuilmoWarningTitle = u"NAV Online számla figyelmeztetés!\r"_s;
const QString QuilmoErrorTitle = u"NAV Online számla hiba!\r"_s;

QDateTime depositDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

bool editing(const DataSet &set)
{
    return set.isActive() &&
           (set.state() == DataSetState::Edit || set.state() == DataSetState::Insert);
}

} // namespace

InvoiceDepositView::~InvoiceDepositView() = default;

InvoiceDeposit::InvoiceDeposit(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                               InvoiceTotals &totals, InvoiceDraftLifecycle &lifecycle)
    : m_env(env)
    , m_header(header)
    , m_totals(totals)
    , m_lifecycle(lifecycle)
{
    m_header.setCurrencyChange(1, [this](const QString &title) { return currencyChanged(title); });
}

InvoiceDeposit::~InvoiceDeposit()
{
    m_header.setCurrencyChange(1, {});
}

QString InvoiceDeposit::textOr(const QString &key, const QString &fallback) const
{
    const QString text = m_env.text(key);
    return text.isEmpty() ? fallback : text;
}

void InvoiceDeposit::warn(const QString &text)
{
    m_env.dialogs.Information(text, false, itWarning);
}

void InvoiceDeposit::step(const QString &name)
{
    if (m_stepObserver)
        m_stepObserver(name);
}

QStringList InvoiceDeposit::ownSteps()
{
    return {u"deposit"_s, u"quotation"_s};
}

int InvoiceDeposit::draftId() const
{
    const DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    if (header.isActive() && !header.isEmpty())
        return int(header.fieldByName(u"ID"_s).asInteger());
    return m_env.data.DataBase
        .scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE USERID=? AND INVOICECAST=?"_s,
                {m_env.user.UserId, DepositCast})
        .toInt();
}

bool InvoiceDeposit::draftOpen() const
{
    const DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    return header.isActive() && !header.isEmpty();
}

bool InvoiceDeposit::newDepositInvoice()
{
    if (m_env.user.UserId >= 0 && !m_env.user.Supervisor &&
        TiltFunctionThisUser(AccessRight::NewInvoice, m_env.user)) {
        m_env.view.balloon(u"BuNewDepositinvoice"_s, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                           m_env.text(u"AccessDeniedInformation"_s), itWarning);
        return false;
    }
    TDataForm &data = m_env.data;
    if (data.GetDefaultInvoiceBookID() == 0) {
        warn(m_env.text(u"ValidInvoiceBookNotExistsWarning"_s));
        return false;
    }
    data.CheckCurrencySymbols();
    if (m_lifecycle.findOpenInvoices(false) == InvoiceDraftLifecycle::LeftoverResult::Damaged)
        return false;
    if (draftOpen())
        return true;
    if (!data.CheckRequestTables())
        return false;
    getNewDepositInvoice();
    return true;
}

void InvoiceDeposit::getNewDepositInvoice()
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    data.OpenEventualTables(ctInvoice);
    DataSet &header = data.Elo_SzlakifT_TMP;
    if (!header.isActive())
        header.open();
    header.append();
    QDate issue;
    try {
        const int bookId = int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger());
        const QDate minimum = m_header.setIssueDateMinimum(bookId);
        const TSzlaSorszam number = m_header.nextNumber(bookId, -1);
        const QDate today = QDate::currentDate();
        issue = today < minimum ? minimum : today;
        header.fieldByName(u"INVOICECAST"_s).setAsInteger(DepositCast);
        header.fieldByName(u"LEZARVA"_s).setAsInteger(0);
        header.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
        header.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
        header.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
        header.fieldByName(u"ROGZDAT"_s).setAsDateTime(depositDay(issue));
        header.fieldByName(u"TELJDAT"_s).setAsDateTime(depositDay(today));
        m_header.refreshProviderData(header, false);
        // A deposit invoice is born paid.
        header.fieldByName(u"FIZETVE"_s).setAsInteger(1);
        header.fieldByName(u"PAYTYPE"_s).setAsInteger(1);
        header.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(depositDay(today));
        header.fieldByName(u"NYOMTATVA"_s).setAsInteger(0);
        header.fieldByName(u"PELDANYSZAM"_s)
            .setAsInteger(data.GetInvoiceBookDataByID(bookId).Copies);
        if (data.GetTemplateIDByBook(ctInvoice, bookId) >= 1)
            m_header.applyBookTemplate(header, bookId);
        header.fieldByName(u"EUROSZORZO"_s).setAsFloat(1);
        m_header.applyBookRounding(bookId);

        m_env.view.setIssueDate(1, issue);
        m_env.view.setFulfilmentDate(1, today, true);
        const QString payMode = PayModeRules::startingPayMode(
            data.GetDefaultPaymode(), config.GetLastFizmod(), m_env.view.payModeItems(1),
            data.GetLastFizmod(u"SZLAKIF"_s));
        header.fieldByName(u"FIZMOD"_s).setAsString(payMode);
        m_env.view.selectPayMode(1, payMode);
        m_header.applyPayMode(1, 0);
        // A deposit invoice is due on its issue date, and paid.
        header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(depositDay(issue));
        header.fieldByName(u"FIZETVE"_s).setAsInteger(1);
        if (header.fieldByName(u"FIZETVEDATUM"_s).isNull())
            header.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(depositDay(today));
        header.post();
    } catch (...) {
        if (header.state() == DataSetState::Insert)
            header.cancel();
        if (header.isEmpty())
            header.close();
        throw;
    }
    m_header.takeBookCurrency(1);
    DataSet &lines = data.Elo_SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    data.NewDepositItem(lines);

    m_env.view.setDueDate(1, issue);
    m_env.view.setPaid(1, true, QDate::currentDate());
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    showFactorOf(header.fieldByName(u"EUROSZORZO"_s).asFloat(), currency.Title);
    m_totals.recompute(1, -1);
    m_env.view.setDraftButtons(1, true);
    m_header.displayNumber(1, QString());
    m_env.view.enableInputFields(1, true);
    m_env.view.setEditorCovered(0, true);
    m_env.view.setEditorCovered(1, false);
    m_env.view.showTab(1);
    m_lifecycle.setConfirmFizmod(true);
    if (m_view)
        m_view->focusControl(u"DbeCustomerName_DepInv"_s);
}

bool InvoiceDeposit::cancelDepositInvoice()
{
    ConfirmationRequest request;
    request.text = textOr(u"CancelSzamlaConfirm"_s, u"Cancel this invoice?"_s);
    if (m_env.dialogs.Confirmation(request) != crYes)
        return false;
    getCancelDepositInvoice();
    return true;
}

void InvoiceDeposit::getCancelDepositInvoice()
{
    const int id = draftId();
    TDataForm &data = m_env.data;
    data.Elo_SzlakitT_TMP.close();
    data.Elo_SzlakifT_TMP.close();
    // Only this draft goes: an invoice draft of the user is none of the deposit's business.
    if (id > 0) {
        TransactionScope scope(data.DataBase);
        data.DataBase.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {id});
        data.DataBase.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=? AND INVOICECAST=?"_s,
                              {id, DepositCast});
        scope.commit();
    }
    clearTab();
    m_env.config().SetAjanlToSzlaID(0);
}

void InvoiceDeposit::clearTab()
{
    m_header.displayNumber(1, u"-"_s);
    m_totals.showZeros(1);
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    if (m_view)
        m_view->showFactor(base.Title, QString());
    m_env.view.enableInputFields(1, false);
    m_env.view.setDraftButtons(1, false);
    m_env.view.setEditorCovered(1, true);
    m_env.view.showCustomerMarks(1, {});
    // An invoice draft waiting beside the deposit's is shown again on its tab.
    if (m_header.draftOpen(0))
        m_env.view.setEditorCovered(0, false);
}

void InvoiceDeposit::showFactorOf(double factor, const QString &currencyTitle)
{
    if (!m_view)
        return;
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    m_view->showFactor(u"1 "_s + currencyTitle + u" = x "_s + base.Title,
                       factor > 0 ? QString::number(1 / factor, 'g', 10) : QString());
}

bool InvoiceDeposit::isBaseCurrency()
{
    if (!draftOpen())
        return true;
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    if (m_env.data.Elo_SzlakifT_TMP.fieldByName(u"VALUTAID"_s).asInteger() != base.ID)
        return false;
    m_env.view.balloon(u"CbCurrencyList_NewDepositInvoice"_s,
                       textOr(u"InformationCaption"_s, u"Information"_s),
                       textOr(u"DefaultCurrencyNotChangeInformation"_s,
                              u"Az alapvaluta szorzója nem változtatható!"_s),
                       itInformation);
    return true;
}

bool InvoiceDeposit::setExchangeRate(double rate)
{
    if (rate == 0 || !draftOpen())
        return false;
    return setFactor(rate < 0 ? rate : 1 / rate);
}

bool InvoiceDeposit::setFactor(double factor)
{
    if (factor == 0 || !draftOpen())
        return false;
    if (factor < 0 || !std::isfinite(factor)) {
        // A negative rate would turn every price negative: the factor stays.
        m_env.view.balloon(u"EdCurrFactor_DepInv"_s,
                           textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                           textOr(u"WarnWrongValutaSzorzo"_s, u"Wrong currency factor!"_s),
                           itWarning);
        return false;
    }
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    const double oldFactor = header.fieldByName(u"EUROSZORZO"_s).asFloat();
    if (!editing(header))
        header.edit();
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    header.post();
    const int currency = int(header.fieldByName(u"VALUTAID"_s).asInteger());
    m_env.data.DataBase.execute(u"UPDATE CURRENCY SET CVALUE=? WHERE ID=?"_s, {factor, currency});
    refreshItemsByFactor(oldFactor);
    return true;
}

void InvoiceDeposit::RefreshPrice_DepInv(InvoiceEditorEnvironment &env)
{
    DataSet &lines = env.data.Elo_SzlakitT_TMP;
    if (!lines.isActive() || lines.isEmpty())
        return;
    if (editing(lines))
        lines.post();
    const double sensitivity = env.rounding.RoundData(ctInvoice).Sensitivity;
    const bool gross = env.data.fUnitPriceInBrutto;
    // Only the shown price is written: the line's rules would write the stored one back from it.
    Field &shown = lines.fieldByName(u"Egysegar_Calc"_s);
    const QScopedValueRollback quiet(lines.Tag, 1);
    const QScopedValueRollback noRule(shown.onChange, {});
    lines.first();
    while (!lines.eof()) {
        const double net = lines.fieldByName(u"EGYSEGAR"_s).asFloat();
        const double vat = lines.fieldByName(u"AFA"_s).asFloat();
        lines.edit();
        shown.setAsFloat(KvRoundLongFrac(gross ? net * (vat / 100 + 1) : net, sensitivity));
        lines.post();
        lines.next();
    }
    lines.first();
}

void InvoiceDeposit::refreshItemsByFactor(double oldFactor)
{
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    DataSet &lines = m_env.data.Elo_SzlakitT_TMP;
    const double factor = header.fieldByName(u"EUROSZORZO"_s).asFloat();
    if (oldFactor > 0 && factor > 0 && lines.isActive() && !lines.isEmpty()) {
        const TRoundDataStorage rounding = m_env.rounding.RoundData(ctInvoice);
        lines.first();
        while (!lines.eof()) {
            const double net = lines.fieldByName(u"EGYSEGAR"_s).asFloat() / oldFactor * factor;
            lines.edit();
            lines.fieldByName(u"EGYSEGAR"_s)
                .setAsFloat(KvRoundLongFrac(net, rounding.Sensitivity));
            lines.post();
            lines.next();
        }
        lines.first();
        // The grid shows the converted prices.
        RefreshPrice_DepInv(m_env);
    }
    TCurrencyData currency;
    m_env.data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    showFactorOf(factor, currency.Title);
    m_header.refreshExchangeRateNote(1, currency.Title, currency.Code, factor);
    m_totals.recompute(1, -1);
}

bool InvoiceDeposit::currencyChanged(const QString &title)
{
    if (!draftOpen())
        return false;
    Cursor found = m_env.data.DataBase.openCursor(
        u"SELECT ID FROM CURRENCY WHERE UPPER(TITLE)=UPPER(?)"_s, {title.trimmed()});
    if (!found.next())
        return false;
    TCurrencyData currency;
    m_env.data.GetCurrencyDataByID(found.toInt(0), currency);
    found.close();
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    const double oldFactor = header.fieldByName(u"EUROSZORZO"_s).asFloat();
    if (!editing(header))
        header.edit();
    header.fieldByName(u"VALUTAID"_s).setAsInteger(currency.ID);
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(currency.Value);
    header.fieldByName(u"LEFTSYMBOL"_s).setAsString(currency.LeftSymbol);
    header.fieldByName(u"RIGHTSYMBOL"_s).setAsString(currency.RightSymbol);
    header.post();
    refreshItemsByFactor(oldFactor);
    m_header.checkBankAccountCurrency(1);
    return true;
}

bool InvoiceDeposit::refreshExchangeRates(const QString &title)
{
    if (!draftOpen() || !m_env.data.RefreshExchangeRateFromMNB())
        return false;
    if (!currencyChanged(title))
        return false;
    m_env.view.balloon(u"EdCurrFactor_DepInv"_s,
                       textOr(u"InformationCaption"_s, u"Information"_s) + u'!',
                       m_env.text(u"DataDownloadSuccessMessage"_s), itInformation);
    return true;
}

void InvoiceDeposit::issueDateChanged(const QDate &date)
{
    if (!draftOpen() || !date.isValid())
        return;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    if (!editing(header))
        header.edit();
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(depositDay(date));
    header.fieldByName(u"FIZHATIDO"_s).setAsDateTime(depositDay(date));
    header.post();
    m_env.view.setDueDate(1, date);
}

void InvoiceDeposit::issueDateLeft()
{
    if (!draftOpen())
        return;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    if (editing(header))
        header.post();
    if (header.fieldByName(u"ROGZDAT"_s).asDateTime().date() > QDate::currentDate())
        m_env.dialogs.Information(
            textOr(u"WarnDateOutOfThisDay1"_s, u"A kiválasztott dátum nagyobb a mai napnál!"_s) +
            u' ' +
            textOr(u"WarnDateOutOfThisDay2"_s, u"Ha ezzel a dátummal lezárja a számlát, akkor "
                                               "később csak ennél nagyobb dátumot tud "
                                               "kiválasztani!"_s));
}

void InvoiceDeposit::storePendingEdits()
{
    DataSet &head = m_env.data.Elo_SzlakifT_TMP;
    DataSet &lines = m_env.data.Elo_SzlakitT_TMP;
    if (editing(head))
        head.post();
    if (editing(lines))
        lines.post();
    if (head.isActive())
        head.applyUpdates();
    if (lines.isActive())
        lines.applyUpdates();
}

void InvoiceDeposit::writeHeader(int id, const QString &field, const QVariant &value)
{
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    if (draftOpen() && header.fieldByName(u"ID"_s).asInteger() == id) {
        if (!editing(header))
            header.edit();
        header.fieldByName(field).setValue(value);
        header.post();
        header.applyUpdates();
        return;
    }
    m_env.data.DataBase.execute(u"UPDATE SZLAKIF_TMP SET %1=? WHERE ID=?"_s.arg(field),
                                {value, id});
}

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
    storePendingEdits();
    Cursor row = m_env.data.DataBase.openCursor(
        u"SELECT SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, "
        "VEVOIRSZ, VEVOVAROS, VEVOCIM, FIZMOD, COALESCE(EUROSZORZO,0), (SELECT COUNT(*) FROM "
        "SZLAKIT_TMP T WHERE T.SZAMLAAZO=F.ID) FROM SZLAKIF_TMP F WHERE F.ID=?"_s,
        {id});
    QString missing;
    if (!row.next()) {
        missing = u"DbeSupplierName_DepInv"_s;
    } else {
        static const char16_t *const controls[] = {
            u"DbeSupplierName_DepInv",    u"DbeSupplierZip_DepInv",   u"DbeSupplierCity_DepInv",
            u"DbeSupplierAddress_DepInv", u"DbeSupplierTaxNr_DepInv", u"DbeCustomerName_DepInv",
            u"DbeCustomerZip_DepInv",     u"DbeCustomerCity_DepInv",  u"DbeCustomerAddress_DepInv",
            u"DbcPaymode_DepInv"};
        for (int i = 0; i < 10 && missing.isEmpty(); ++i)
            if (row.toString(i).trimmed().isEmpty())
                missing = QString::fromUtf16(controls[i]);
        if (missing.isEmpty() && row.toDouble(10) <= 0)
            missing = u"DbeFactor_DepInv"_s;
        if (missing.isEmpty() && row.toInt(11) == 0)
            missing = u"DbgDepositInvoiceItem"_s;
    }
    if (missing.isEmpty())
        return true;
    m_env.view.balloon(missing, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
                       textOr(u"MissingDataInformation"_s,
                              u"Is missing a required data, or the data entered is wrong!"_s),
                       itWarning);
    if (m_view)
        m_view->focusControl(missing);
    return false;
}

std::optional<TConfirmationType> InvoiceDeposit::closeChecks(int id)
{
    TDataForm &data = m_env.data;
    Connection &db = data.DataBase;
    TConfig &config = m_env.config();
    const QString warningTitle = textOr(u"WarningCaption"_s, u"Warning"_s) + u'!';
    const auto balloon = [&](const QString &control, const QString &text) {
        m_env.view.balloon(control, warningTitle, text, itWarning);
    };
    const auto missingText = [this](const QString &what, const QString &fallback) {
        return textOr(u"MissingDataInformation"_s,
                      u"Is missing a required data, or the data entered is wrong!"_s) +
               u" ("_s + textOr(what, fallback) + u')';
    };

    // 1. What is being typed is stored first.
    storePendingEdits();
    struct Draft
    {
        QDate issued, fulfilled, due;
        int bookId = 0, customerId = 0, exportInvoice = 0, thirdState = 0, reverseCharge = 0;
        int currencyId = 0, lineId = 0;
        QString supplierEuTax, customerEuTax, customerTax;
        double price = 0, usable = 0;
        QVariant note;
    } draft;
    {
        Cursor row = db.openCursor(
            u"SELECT ROGZDAT, TELJDAT, FIZHATIDO, INVOICEBOOKID, COALESCE(VEVOAZO,0), "
            "COALESCE(EXPORTSZAMLA,0), COALESCE(EXPORTTOTHIRDSTATE,0), "
            "COALESCE(CONVERSEVATPAY,0), COALESCE(VALUTAID,0), SZALLITOKOZADOSZAM, "
            "VEVOKOZADOSZAM, VEVOADOSZAM FROM SZLAKIF_TMP WHERE ID=?"_s,
            {id});
        if (!row.next())
            return std::nullopt;
        const auto day = [&row](int i) { return row.isNull(i) ? QDate() : row.toDateTime(i).date(); };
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
        if (line.next()) {
            draft.lineId = line.toInt(0);
            draft.price = line.toDouble(1);
            draft.usable = line.toDouble(2);
            draft.note = line.isNull(3) ? QVariant() : QVariant(line.toString(3));
        }
    }

    const QString addressText =
        u"23/2014. (VI. 30.) NGM rendelet 11/A. §-a alapján az a címadatokat részletes bontásban "
        "kell kezelni, ami a %1 még nincs megoldva!\rA következő ablakban elvégezhető a címadatok "
        "szétválasztása."_s;
    // 2, 3. The addresses are held split into their parts.
    if (!IssuerAddressSplit(config)) {
        warn(addressText.arg(u"szállítónál"_s));
        if (m_view)
            m_view->openSupplierWindow();
        return std::nullopt;
    }
    if (draft.customerId > 0 && m_env.webshop &&
        !m_env.webshop->CheckCustomerSepAddr(draft.customerId)) {
        warn(addressText.arg(u"kiválasztott vevőnél"_s));
        if (m_view)
            m_view->openCustomerWindow();
        return std::nullopt;
    }
    // 4. The book's year: a warning only.
    if (draft.issued.isValid() && draft.issued.year() != data.GetInvoiceBookDataByID(draft.bookId).Suffix)
        warn(textOr(u"InvoiceYearNotEqualInvoiceBookYearWarning"_s,
                    u"A year of dating does not match the selected invoicebook year!"_s));
    // 5. A past issue date becomes today, and the due date with it.
    const QDate today = QDate::currentDate();
    if (draft.issued.isValid() && today > draft.issued) {
        warn(textOr(u"InvoiceDateIsOldWarning"_s,
                    u"The date of the invoice is smaller than the current calendar day, it will "
                    "be corrected before closing!"_s));
        writeHeader(id, u"ROGZDAT"_s, depositDay(today));
        writeHeader(id, u"FIZHATIDO"_s, depositDay(today));
        m_env.view.setIssueDate(1, today);
        m_env.view.setDueDate(1, today);
        draft.issued = today;
        draft.due = today;
    }
    // 6. The gap between fulfilment and issue: a warning only.
    if (config.GetWarningInvPrefDateDifference() && draft.issued.isValid() &&
        draft.fulfilled.isValid()) {
        const int limit = fulfilmentDayLimit(draft.issued);
        if (draft.fulfilled.daysTo(draft.issued) > limit) {
            QString text = m_env.text(u"InvPrefDateDifferenceInformation"_s);
            warn(text + u" ("_s + QString::number(limit) + u')');
        }
    }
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
        db.execute(u"UPDATE SZLAKIT_TMP SET FELHASZNALHATO=EGYSEGAR WHERE SZAMLAAZO=?"_s, {id});
        if (m_env.data.Elo_SzlakitT_TMP.isActive()) {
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
    if (draft.issued.isValid() &&
        draft.issued < InvoiceNumbering::earliestIssueDate(data, draft.bookId)) {
        warn(textOr(u"InvoiceDateIsIncorrectInformation"_s,
                    u"Invoice date less than minimum date!"_s));
        return std::nullopt;
    }
    // 11. Community VAT numbers of an export within the union.
    if (config.GetBindingKozadoszamOnInvoice() && draft.exportInvoice == 1 &&
        draft.thirdState != 1) {
        if (draft.supplierEuTax.trimmed().isEmpty()) {
            balloon(u"PaSupplier_DepInv"_s, missingText(u"KozAdoszamCaption"_s, u"VAT number"_s));
            return std::nullopt;
        }
        if (draft.customerEuTax.trimmed().isEmpty()) {
            balloon(u"PaCustomer_DepInv"_s, missingText(u"KozAdoszamCaption"_s, u"VAT number"_s));
            return std::nullopt;
        }
    }
    // 12. Reverse charge needs the customer's tax number.
    if (draft.reverseCharge == 1 && draft.customerTax.trimmed().isEmpty()) {
        balloon(u"DbeCustomerTaxNr_DepInv"_s,
                missingText(u"TaxNumberCaption"_s, u"TAX admin Num."_s));
        return std::nullopt;
    }
    // 13. The tax number asked online for a domestic taxpayer.
    if (config.GetCheckTaxNumberOnline() && !draft.customerTax.trimmed().isEmpty() &&
        data.GetCustomerTaxPayerType(draft.customerId) == 1 && gate() &&
        !gate()->taxNumberAccepted(draft.customerTax.trimmed()))
        return std::nullopt;
    // 14. The total within the limit.
    m_totals.recompute(1, -1);
    const double total =
        db.scalar(u"SELECT SUM(COALESCE(MENNYISEG,0)*COALESCE(EGYSEGAR,0)*(1+COALESCE(AFA,0)/100)) "
                  "FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s,
                  {id})
            .toDouble();
    if (total > GrossLimit || total < -GrossLimit) {
        warn(textOr(u"InvoiceTotalOutOfRangeWarning"_s,
                    u"A számla végösszege kívül esik a megengedett tartományon (±9 999 999 999)!"_s));
        return std::nullopt;
    }
    // 15. Export lines need a VAT key.
    if (draft.exportInvoice == 1 &&
        db.scalar(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = ?) AND "
                  "((AFAAZO = 0) OR (AFAAZO IS NULL))"_s,
                  {id})
                .toInt() > 0) {
        warn(u"Ellenőrizze az áfakulcsot! Lehet, hogy nincs megadva a külföldi értékesítéshez "
             "használatos megfelelő áfakulcs!"_s);
        return std::nullopt;
    }
    // 16. An inactive customer needs a yes.
    if (draft.customerId > 0 && InvoiceCustomer(m_env).isCustomerInactive(draft.customerId)) {
        ConfirmationRequest request;
        request.text = textOr(u"InactiveCustomerWarningConfirmation"_s,
                              u"Attention! The selected customer is currently inactive, are you "
                              "sure you want to continue?"_s);
        request.confirmationType = ctWarning;
        if (m_env.dialogs.Confirmation(request) != crYes)
            return std::nullopt;
    }
    // 17. The reporting gate.
    TConfirmationType confirmation = ctConfirmation;
    if (DepositReportingGate *reporting = gate()) {
        if (reporting->vatThresholdOverrun(id)) {
            if (!reporting->providerDataComplete(id)) {
                warn(QuilmoWarningTitle +
                     u"A szállító címénél nincs megadva a közterület jellege, így nem állíthat ki "
                     "lejelentés-köteles számlát! Pótolja a hiányzó adatot lezárás előtt!"_s);
                return std::nullopt;
            }
            if (data.GetCustomerTaxPayerType(draft.customerId) == -1) {
                warn(QuilmoWarningTitle +
                     (today >= QDate(2020, 7, 1)
                          ? u"A számla lejelentés-köteles lehet, de nincs megadva ennek "
                            "megállapításához a vevő adóalanyisága! Állítsa be a vevő adatlapon "
                            "az adóalanyiság típusát!"_s
                          : u"A számla az áfaértéke miatt lejelentés-köteles, de nincs megadva a "
                            "vevő adóalanyisága! Állítsa be a vevő adatlapon az adóalanyiság "
                            "típusát!"_s));
                // Where it is set: a typed-in customer becomes one with its own data sheet.
                if (m_view)
                    m_view->openCustomerWindow();
                return std::nullopt;
            }
        }
        if (reporting->vatCodesStop(id, draft.bookId))
            return std::nullopt;
        if (reporting->reportingRequired(id)) {
            if (!reporting->authDataExists()) {
                reporting->handleAuthDataNotExists();
                return std::nullopt;
            }
            TCurrencyData currency;
            data.GetCurrencyDataByID(draft.currencyId, currency);
            if (currency.Code.trimmed().isEmpty()) {
                warn(QuilmoWarningTitle +
                     u"A számla lejelentés-köteles, de nincs megadva a használt pénznem "
                     "hárombetűs nemzetközi kódja! Állítsa be a megfelelő kódot a pénznem "
                     "adatlapján!"_s);
                return std::nullopt;
            }
            QString errorText;
            switch (reporting->validateXml(id, errorText)) {
            case TXMLValidationResult::OK:
                confirmation = ctQUILMO;
                break;
            case TXMLValidationResult::ValidationError:
                m_env.dialogs.ListInformation(
                    QuilmoErrorTitle + u"A számla lejelentés-köteles, de hibás vagy hiányos "
                                       "adatok szerepelnek rajta, javítsa ezeket lezárás előtt!"_s,
                    errorText, litNAVError, true);
                return std::nullopt;
            case TXMLValidationResult::MissingInvoiceApiXSD:
            case TXMLValidationResult::MissingInvoiceDataXSD:
                m_env.dialogs.ListInformation(
                    QuilmoErrorTitle + u"A számla lejelentés-köteles, de hiányzik az adatok "
                                       "ellenőrzéséhez szükséges fájl!"_s,
                    errorText, litNAVError, true);
                return std::nullopt;
            case TXMLValidationResult::MissingAllXSD:
                m_env.dialogs.ListInformation(
                    QuilmoErrorTitle + u"A számla lejelentés-köteles, de hiányoznak az adatok "
                                       "ellenőrzéséhez szükséges fájlok!"_s,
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
        ConfirmationRequest request;
        request.text = textOr(u"ConfirmFizmodConfirm"_s, u"Configure the payment method?"_s);
        if (m_env.dialogs.Confirmation(request) == crYes) {
            if (m_view)
                m_view->focusControl(u"DbcPaymode_DepInv"_s);
            m_lifecycle.setConfirmFizmod(false);
            return std::nullopt;
        }
    }
    return confirmation;
}

bool InvoiceDeposit::BuCloseDepositInvoiceClick()
{
    const int id = draftId();
    if (id == 0)
        return false;
    const std::optional<TConfirmationType> confirmation = closeChecks(id);
    if (!confirmation)
        return false;
    // 21. The final question.
    ConfirmationRequest close;
    close.text = textOr(u"CloseSzamlaConfirm"_s, u"Close this invoice?"_s);
    close.confirmationType = *confirmation;
    if (m_env.dialogs.Confirmation(close) != crYes)
        return false;

    const std::optional<InvoiceOutputChoice> output = askOutput(id);
    if (!output)
        return false;
    const DepositCloseResult result = CloseDepositInvoice(id, *output);
    if (!result.closed)
        return false;

    m_env.data.Elo_SzlakitT_TMP.close();
    m_env.data.Elo_SzlakifT_TMP.close();
    clearTab();
    return true;
}

std::optional<InvoiceOutputChoice> InvoiceDeposit::askOutput(int id)
{
    const int customerId =
        m_env.data.DataBase
            .scalar(u"SELECT COALESCE(VEVOAZO,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {id})
            .toInt();
    const InvoiceOutputs outputs(m_env, m_delivery);
    InvoiceOutputOptions options = outputs.options(id, customerId, m_printing != nullptr);
    // Print or remote delivery only: a deposit invoice is never an e-invoice.
    options.eInvoiceOn = false;
    options.eInvoiceAllowed = false;
    options.bilingualCaption = true;
    const InvoiceOutputChoice chosen = outputs.ask(options);
    if (outputs.requirementsMet(chosen, customerId))
        return chosen;
    // The address that is missing is filled where it is kept.
    if (chosen.remote && m_view) {
        if (!IsValidEmail(m_env.config().GetEmail().trimmed()))
            m_view->openSupplierWindow();
        else if (m_env.data.GetCustomerEmail(customerId, false).isEmpty())
            m_view->openCustomerWindow();
    }
    return std::nullopt;
}

int InvoiceDeposit::recordNewCustomer(int id)
{
    TDataForm &data = m_env.data;
    const int customerId =
        data.DataBase.scalar(u"SELECT COALESCE(VEVOAZO,0) FROM SZLAKIF_TMP WHERE ID=?"_s, {id})
            .toInt();
    if (customerId >= 1)
        return customerId;
    // The customer's data were typed in: they become a customer of their own, which the draft
    // (and so the invoice) names. Kept when the close fails, so a second try makes no second one.
    DataSet &header = data.Elo_SzlakifT_TMP;
    const bool opened = !header.isActive();
    if (opened)
        header.open();
    try {
        if (editing(header))
            header.post();
        if (!header.locate(u"ID"_s, id))
            throw std::runtime_error("the deposit draft is not among the drafts");
        int newId = 0;
        data.SearchNewVevo(header, false, newId);
        if (opened)
            header.close();
        return newId;
    } catch (...) {
        if (opened && header.isActive())
            header.close();
        throw;
    }
}

DepositCloseResult InvoiceDeposit::CloseDepositInvoice(int id, const InvoiceOutputChoice &choice)
{
    TDataForm &data = m_env.data;
    TConfig &config = m_env.config();
    Connection &db = data.DataBase;
    DepositCloseResult result;

    // What the close writes besides the shared steps, read before its transaction.
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    int currencyId = 0;
    QString payMode, currencySymbol;
    {
        Cursor head = db.openCursor(
            u"SELECT COALESCE(VALUTAID,0), FIZMOD, RIGHTSYMBOL, LEFTSYMBOL FROM SZLAKIF_TMP "
            "WHERE ID=?"_s,
            {id});
        if (head.next()) {
            currencyId = head.toInt(0);
            payMode = head.toString(1);
            currencySymbol = head.toString(2).trimmed();
            if (currencySymbol.isEmpty())
                currencySymbol = head.toString(3).trimmed();
        }
    }
    const bool roundToFive =
        data.GetNeedRoundToFive(currencyId, payMode, m_env.rounding.RoundData(ctInvoice));
    const double forintFactor = data.GetHUFFactor();
    const int quotationId = config.GetAjanlToSzlaID();
    const bool fullPrice = m_fullPriceToDeposit;
    const QString depositCaption = textOr(u"DepositInvoiceCaption"_s, u"Előlegszámla"_s);

    InvoiceCloseSetup setup;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = textOr(u"UserLogRecord_NewDepositInvoice"_s, u"Új előlegszámla"_s);
    setup.beforeLog = [&](const InvoiceCloseStored &stored) {
        db.execute(u"UPDATE SZLAKIF SET ALAPVALUTAID=?, DEFAULTLEFTSYMBOL=?, "
                   "DEFAULTRIGHTSYMBOL=?, HUFMULTIPLIER=?, ROUNDTOFIVE=? WHERE ID=?"_s,
                   {base.ID, base.LeftSymbol, base.RightSymbol, forintFactor, roundToFive ? 1 : 0,
                    stored.invoiceId});
        // The whole net price stays usable until invoices settle it.
        db.execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=EGYSEGAR, DEPOSITID=0 WHERE SZAMLAAZO=?"_s,
                   {stored.invoiceId});
        step(u"deposit"_s);
        if (quotationId > 0) {
            const QString text = depositCaption + u": "_s +
                                 InvoiceNumbering::numberText(stored.number);
            const int instalment =
                db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
            db.execute(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, PAYVALUE, "
                       "CURRENCYID, VOUCHERDATA) VALUES (?, ?, ?, ?, ?, ?)"_s,
                       {instalment, quotationId, QDateTime::currentDateTime(), stored.gross,
                        currencyId, text.left(32)});
            db.execute(u"UPDATE AJANLF SET FIZETVE=?, INVOICEFROMTHIS=? WHERE ID=?"_s,
                       {fullPrice ? 1 : 2, 2, quotationId});
        }
        step(u"quotation"_s);
    };

    InvoiceCloseStored stored;
    try {
        result.customerId = recordNewCustomer(id);
        InvoiceCloseTransaction transaction(db);
        transaction.setStepObserver(m_stepObserver);
        stored = transaction.close(id, setup);
    } catch (const SilentAbort &) {
        return result; // a rule of the master data refused the new customer and said why
    } catch (const DbError &e) {
        result.error = e.message();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    if (!result.error.isEmpty()) {
        // Rolled back: no number taken, the book's counter and the draft as they were.
        m_env.dialogs.Information(closeFailureMessage(m_env, id, depositCaption, result.error),
                                  false, itError);
        return result;
    }
    result.closed = true;
    result.invoiceId = stored.invoiceId;
    result.number = stored.number;
    result.payable = stored.gross;
    m_fullPriceToDeposit = false;

    // After the commit: none of this undoes the stored deposit invoice.
    config.SetLastUsedInvoiceBookID(stored.bookId);
    if (quotationId > 0)
        config.SetAjanlToSzlaID(0);
    if (!stored.oneStopShop && m_reporting) {
        if (InvoiceReportingHandler *reporting = m_reporting())
            reporting->InvoiceClosed(stored.invoiceId, 0, false);
    }
    // The deposit invoice's own print (SzamlaNyomtatas_DepInv) goes through the page's printing.
    result.printed = OutputIssuedInvoice(m_printing, choice, stored.invoiceId, stored.copies);
    if (choice.remote)
        result.output = InvoiceOutputs(m_env, m_delivery)
                            .deliver(stored.invoiceId, {false, false, true});
    afterCashClose(result, payMode, currencySymbol, roundToFive);
    return result;
}

void InvoiceDeposit::afterCashClose(const DepositCloseResult &result, const QString &payMode,
                                    const QString &currencySymbol, bool roundToFive)
{
    // The deposit invoice is issued: nothing here undoes it.
    try {
        TConfig &config = m_env.config();
        if (!m_env.data.PaymodeInCash(payMode))
            return;
        offerCashInVoucher(m_env, 1, result.invoiceId, result.payable);
        if (config.GetChangeCalculatorEnabled() && showChangeCalculator)
            showChangeCalculator(currencySymbol, roundToFive, result.payable);
    } catch (const SilentAbort &) {
        // The voucher window said why it stopped.
    } catch (const std::exception &e) {
        m_env.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
    }
}

void InvoiceDeposit::setFullPriceToDeposit(bool full)
{
    m_fullPriceToDeposit = full;
}
