#include "invoicedeposit.h"

#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicepageview.h"
#include "invoicetotals.h"

#include "documents/editor/documentcurrency.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"

#include <QScopedValueRollback>

#include <cmath>

// The deposit draft's currency: the currency chosen, its exchange rate or factor, the
// national bank's rates, and the line prices converted and shown by them (and by the VAT key
// picked for the line).

using namespace Qt::StringLiterals;

void InvoiceDeposit::showFactorOf(double factor, const QString &currencyTitle)
{
    if (!m_view)
        return;
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    // The rate as the invoice page shows it, with the decimal comma.
    m_view->showFactor(u"1 "_s + currencyTitle + u" = x "_s + base.Title,
                       DocumentCurrency::rateText(factor));
}

bool InvoiceDeposit::isBaseCurrency()
{
    if (!draftOpen())
        return true;
    if (!DocumentCurrency::inDefaultCurrency(m_env.data, m_env.data.Elo_SzlakifT_TMP))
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
        m_env.view.balloon(
            u"EdCurrFactor_DepInv"_s, textOr(u"WarningCaption"_s, u"Warning"_s) + u'!',
            textOr(u"WarnWrongValutaSzorzo"_s, u"Wrong currency factor!"_s), itWarning);
        return false;
    }
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    const double oldFactor = header.fieldByName(u"EUROSZORZO"_s).asFloat();
    editIfNeeded(header);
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
    if (isEditing(lines))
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
        // A converted price is no typed one: the line's rules for a typed price stay quiet (a
        // new draft's one-forint line is 0,00 in euros, which the user then types over), and
        // the shown prices follow below.
        const QScopedValueRollback quiet(lines.Tag, 1);
        lines.first();
        while (!lines.eof()) {
            const double net = lines.fieldByName(u"EGYSEGAR"_s).asFloat() / oldFactor * factor;
            lines.edit();
            lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(KvRoundLongFrac(net, rounding.Sensitivity));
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
    const std::optional<DocumentCurrency::CurrencyRow> currency =
        DocumentCurrency::currencyByTitle(m_env.data, title.trimmed());
    if (!currency)
        return false;
    DataSet &header = m_env.data.Elo_SzlakifT_TMP;
    const double oldFactor = DocumentCurrency::takeCurrency(header, *currency);
    // Amounts in the new currency keep its decimals.
    m_header.applyBookRounding(int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger()), 1);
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

void InvoiceDeposit::takeVatRate(int taxId, double rate)
{
    DataSet &lines = m_env.data.Elo_SzlakitT_TMP;
    if (!draftOpen() || !lines.isActive() || lines.isEmpty())
        return;
    if (!isEditing(lines))
        lines.edit();
    lines.fieldByName(u"AFAAZO"_s).setAsInteger(taxId);
    lines.fieldByName(u"AFA"_s).setAsFloat(rate);
    lines.post();
    // The net advance stays; a price shown gross follows the new rate, and so do the totals.
    RefreshPrice_DepInv(m_env);
    m_totals.recompute(1, -1);
}
