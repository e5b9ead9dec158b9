// A goods receipt's currency: the change of currency with the conversion of the lines and the
// rate line of the receipt's note, the national bank's rates, a factor typed for one receipt,
// the currency of the receipt's book and the foreign-currency flag with its lines' VAT.
#include "goodsreceipteditor.h"

#include "documents/editor/documentcurrency.h"
#include "documents/editor/documentpageparts.h"
#include "documents/editor/documentpagekind.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

namespace {

// The controls the currency's balloons point at.
const QString GoodsReceiptCurrencyControl = u"CbCurrencyList_NewIncomingCert"_s;
const QString GoodsReceiptRateControl = u"Ebebiz_szorzo"_s;
const QString GoodsReceiptFactorControl = u"DBSzorzo"_s;

} // namespace

bool GoodsReceiptEditor::changeCurrency(const QString &title, bool convertLines)
{
    if (!draftOpen() ||
        !DocumentCurrency::switchTo(m_env.data, header(), lineSet(), title, convertLines))
        return false;
    DocumentCurrency::setNote(m_env.data, m_env.config(), header(), title,
                              fieldFloat(header(), u"EUROSZORZO"_s));
    recomputeTotals();
    m_env.view.showDraft();
    return true;
}

bool GoodsReceiptEditor::refreshExchangeRates(const QString &title)
{
    if (!draftOpen() || !m_env.data.RefreshExchangeRateFromMNB())
        return false;
    changeCurrency(title, m_env.config().GetRecalcAfterMNBrefresh());
    m_env.view.balloon(GoodsReceiptRateControl, m_env.text(u"InformationCaption"_s) + u'!',
                       m_env.text(u"DataDownloadSuccessMessage"_s), itInformation);
    return true;
}

bool GoodsReceiptEditor::applyFactor(double factor)
{
    if (!draftOpen())
        return false;
    TDataForm &data = m_env.data;
    DataSet &h = header();
    // The lines from their products' last purchase prices; a line without a stored product, or
    // whose product has no purchase price yet, keeps its price.
    DocumentCurrency::FactorPrice price;
    if (m_env.config().GetRecalcValuesByOriginalPrice_AfterChangeFactor() && m_env.webshop)
        price = [ws = m_env.webshop](int productId, int baseId,
                                     double factor) -> std::optional<double> {
            const double cost = ws->GetLastInitPriceByCurrency(productId, baseId);
            return cost > 0 ? std::optional<double>(cost * factor) : std::nullopt;
        };
    switch (DocumentCurrency::applyFactor(data, h, lineSet(), factor, price)) {
    case DocumentCurrency::FactorResult::NotPositive:
        // A factor of 0 or below is refused: the receipt and its lines stay as they were.
        m_env.view.balloon(GoodsReceiptFactorControl, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"WarnWrongValutaSzorzo"_s), itWarning);
        return false;
    case DocumentCurrency::FactorResult::DefaultCurrency:
        m_env.view.balloon(GoodsReceiptCurrencyControl, m_env.text(u"InformationCaption"_s),
                           m_env.text(u"DefaultCurrencyNotChangeInformation"_s), itInformation);
        return false;
    case DocumentCurrency::FactorResult::Applied:
        break;
    }
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(h.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    DocumentCurrency::setNote(data, m_env.config(), h, currency.Title, factor);
    recomputeTotals();
    m_env.view.showDraft();
    return true;
}

void GoodsReceiptEditor::applyBookCurrency()
{
    if (!draftOpen())
        return;
    TDataForm &data = m_env.data;
    const TCertificateBookData book = data.GetCertificateBookDataByID(
        ctIncomingCert, int(header().fieldByName(u"INCOMINGCERTBOOKID"_s).asInteger()));
    if (book.CurrencyID <= 0 || book.CurrencyID == header().fieldByName(u"VALUTAID"_s).asInteger())
        return;
    TCurrencyData currency;
    data.GetCurrencyDataByID(book.CurrencyID, currency);
    if (!currency.Title.isEmpty())
        changeCurrency(currency.Title);
}

QString GoodsReceiptEditor::rateCaption() const
{
    return DocumentCurrency::rateCaption(m_env.data, header());
}

QString GoodsReceiptEditor::rateText() const
{
    return DocumentCurrency::rateText(header());
}

void GoodsReceiptEditor::setForeignCurrency(bool foreign)
{
    if (!draftOpen())
        return;
    TDataForm &data = m_env.data;
    settleEditedLine();
    DataSet &h = header();
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(foreign ? 1 : 0);
    h.post();
    std::optional<DraftLineVat> fallback;
    if (!foreign) {
        TTaxData tax;
        data.GetDefaultTaxData(tax);
        fallback = DraftLineVat{tax.Value, tax.ID};
    }
    rewriteDraftLineVat(data.DataBase, goodsReceiptKind().draftLineTable, draftId(),
                        foreign ? std::optional<int>(0) : std::nullopt, fallback);
    // Opened again, every line shows its price by its new VAT (gross or net as typed).
    if (DataSet &lines = lineSet(); lines.isActive()) {
        lines.close();
        lines.open();
    }
    recomputeTotals();
    m_env.view.showDraft();
}

void GoodsReceiptEditor::linesChanged()
{
    if (foreignCurrency()) {
        settleEditedLine();
        const bool vatOnALine =
            m_env.data.DataBase
                .scalar(u"SELECT COUNT(*) FROM %1 WHERE SZAMLAAZO=? AND (AFA<>0 OR AFAAZO<>0)"_s.arg(
                            goodsReceiptKind().draftLineTable),
                        {draftId()})
                .toInt() > 0;
        if (vatOnALine) {
            setForeignCurrency(true);
            return;
        }
    }
    recomputeTotals();
}

bool GoodsReceiptEditor::foreignCurrency() const
{
    return draftOpen() && header().fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
}
