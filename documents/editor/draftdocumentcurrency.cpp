// A document draft's currency: the change of currency with the conversion of the lines and the
// rate line of the document, and a factor typed for one document.
#include "draftdocumenteditor.h"

#include "data/datamodule/fieldreaders.h"
#include "documentcurrency.h"
#include "documentpageparts.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "webshop/wsdataform.h"


using namespace Qt::StringLiterals;

// Keeps a draft's currency, rate, amounts and issuer account in step. A rate refresh, the book's
// currency and a chosen bank account all go through changeCurrency, while a typed factor has its
// own path in applyFactor. Both paths let DocumentCurrency change the header and lines first, then
// write the currency note, recompute price and totals, and redraw the draft. The conversion works
// on the draft's own header and line set, so these operations do nothing without an open draft.
QString DraftDocumentEditor::rateCaption() const
{
    return DocumentCurrency::rateCaption(m_env.data, header());
}

QString DraftDocumentEditor::rateText() const
{
    return DocumentCurrency::rateText(header());
}

bool DraftDocumentEditor::refreshExchangeRates(const QString &title)
{
    if (!draftOpen() || !m_env.data.RefreshExchangeRateFromMNB())
        return false;
    // The setting decides whether the lines are converted at the fresh rate or the switch is made
    // without converting them.
    changeCurrency(title, m_env.config().GetRecalcAfterMNBrefresh());
    m_env.view.balloon(m_kind.rateControl, m_env.text(u"InformationCaption"_s) + u'!',
                       m_env.text(u"DataDownloadSuccessMessage"_s), itInformation);
    return true;
}

bool DraftDocumentEditor::changeCurrency(const QString &title, bool convertLines)
{
    // The switch runs first because it can refuse; in that case the note, the rounding and the
    // totals are not touched here.
    if (!draftOpen() ||
        !DocumentCurrency::switchTo(m_env.data, header(), lineSet(), title, convertLines))
        return false;
    // The factor is read back from the header after the switch, so the note carries the rate that
    // the header now holds.
    setCurrencyNote(title, fieldFloat(header(), u"EUROSZORZO"_s));
    // The rounding depends on the decimals of the header's currency, so it is set before the
    // totals are computed with it.
    applyBookRounding();
    refreshPrice();
    recomputeTotals();
    m_env.view.showDraft();
    return true;
}

bool DraftDocumentEditor::applyFactor(double factor)
{
    if (!draftOpen())
        return false;
    TDataForm &data = m_env.data;
    DataSet &h = header();
    // The lines from their products' list prices, less the larger of the product's and the
    // customer's discount; a line without a stored product keeps its price.
    DocumentCurrency::FactorPrice price;
    // Without the setting or the webshop module the price function stays empty, and the factor is
    // applied without list prices.
    if (m_env.config().GetRecalcValuesByOriginalPrice_AfterChangeFactor() && m_env.webshop) {
        TWSDataForm &ws = *m_env.webshop;
        // The customer is the same for the whole document, so this discount is read once and
        // captured; the product's discount is looked up per call.
        const double customerDiscount =
            ws.GetCustomerDiscount(int(h.fieldByName(u"VEVOAZO"_s).asInteger()));
        price = [&data, &ws, customerDiscount](int productId, int baseId,
                                               double factor) -> std::optional<double> {
            if (data.DataBase.scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {productId})
                    .toInt() == 0)
                return std::nullopt;
            // The factor is applied to the list price before the discount: a list price of 10 with
            // a factor of 1.5 goes in as 15.
            return DocumentCurrency::discountedPrice(
                ws.GetListpriceByCurrency(productId, baseId) * factor, customerDiscount,
                ws.GetProductDiscount(productId));
        };
    }
    switch (DocumentCurrency::applyFactor(data, h, lineSet(), factor, price)) {
    case DocumentCurrency::FactorResult::NotPositive:
        // A factor of 0 or below is refused: the note and its lines stay as they were.
        m_env.view.balloon(u"DBSzorzo"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"WarnWrongValutaSzorzo"_s), itWarning);
        return false;
    case DocumentCurrency::FactorResult::DefaultCurrency:
        m_env.view.balloon(m_kind.currencyControl, m_env.text(u"InformationCaption"_s),
                           m_env.text(u"DefaultCurrencyNotChangeInformation"_s), itInformation);
        return false;
    case DocumentCurrency::FactorResult::Applied:
        break;
    }
    TCurrencyData currency;
    // The note needs a title, and the header is read for the currency's id, so the title is looked
    // up from it.
    data.GetCurrencyDataByID(int(h.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    setCurrencyNote(currency.Title, factor);
    refreshPrice();
    recomputeTotals();
    m_env.view.showDraft();
    return true;
}

void DraftDocumentEditor::setCurrencyNote(const QString &title, double factor)
{
    DocumentCurrency::setNote(m_env.data, m_env.config(), header(), title, factor);
}

void DraftDocumentEditor::applyBookCurrency()
{
    TDataForm &data = m_env.data;
    // The book's currency: its bank account's, else that of the account on the document, else
    // the book's own.
    const TCertificateBookData book = data.GetCertificateBookDataByID(m_kind.type, bookId());
    const int currency = bookCurrencyId(data, book.BankDataID, book.CurrencyID,
                                        header().fieldByName(u"SZALLITOBANK"_s).asString());
    // A currency of 0 or below means that none was found. An equal one is skipped, so choosing a
    // book in the same currency does not convert the lines again.
    if (currency > 0 && currency != header().fieldByName(u"VALUTAID"_s).asInteger()) {
        TCurrencyData chosen;
        data.GetCurrencyDataByID(currency, chosen);
        if (!chosen.Title.isEmpty())
            changeCurrency(chosen.Title);
    }
}

void DraftDocumentEditor::useProviderBank(int bankId)
{
    if (!draftOpen() || bankId <= 0)
        return;
    TDataForm &data = m_env.data;
    TBankData bank;
    data.GetBankDataByID(bankId, bank);
    DataSet &h = header();
    // A header already being edited is left in that state, so its pending values are posted
    // together with the account.
    if (h.state() == DataSetState::Browse)
        h.edit();
    const auto set = [&h](const QString &field, const QString &value) {
        setFittedText(h.fieldByName(field), value);
    };
    set(u"BANKNEV"_s, bank.BankName);
    set(u"SZALLITOBANKELOTAG"_s, bank.IBAN);
    set(u"SZALLITOBANK"_s, bank.AccountNumber);
    set(u"SZALLITOSWIFTCODE"_s, bank.SwiftCode);
    // The account is posted before the currency is looked at, so it is stored whatever the switch
    // below returns.
    h.post();
    // The document takes the account's currency (a currency that is gone leaves it).
    const int currency =
        data.DataBase.scalar(u"SELECT CURRENCYID FROM PROVIDERBANKDATA WHERE ID=?"_s, {bankId})
            .toInt();
    TCurrencyData chosen;
    if (currency > 0)
        data.GetCurrencyDataByID(currency, chosen);
    if (!chosen.Title.isEmpty() && currency != h.fieldByName(u"VALUTAID"_s).asInteger())
        changeCurrency(chosen.Title);
    // changeCurrency redraws when it succeeds; this call also shows the new account when the
    // currency stays the same.
    m_env.view.showDraft();
}
