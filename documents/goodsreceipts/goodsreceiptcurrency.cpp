// A goods receipt's currency: the change of currency with the conversion of the lines and the
// rate line of the receipt's note, the national bank's rates, a factor typed for one receipt and
// the currency of the receipt's book.
#include "goodsreceipteditor.h"

#include "documents/editor/documentcurrency.h"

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
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    const int currencyId = int(h.fieldByName(u"VALUTAID"_s).asInteger());
    if (currencyId == base.ID) {
        m_env.view.balloon(GoodsReceiptCurrencyControl, m_env.text(u"InformationCaption"_s),
                           m_env.text(u"DefaultCurrencyNotChangeInformation"_s), itInformation);
        return false;
    }
    // A factor of 0 or below is refused: the receipt and its lines stay as they were.
    if (!(factor > 0)) {
        m_env.view.balloon(GoodsReceiptFactorControl, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"WarnWrongValutaSzorzo"_s), itWarning);
        return false;
    }
    // The factor is this receipt's: the currency table keeps its own.
    h.edit();
    h.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    h.post();

    // The lines from their products' last purchase prices at the new factor; a line without a
    // stored product, or whose product has no purchase price yet, keeps its price.
    DataSet &lines = lineSet();
    if (m_env.config().GetRecalcValuesByOriginalPrice_AfterChangeFactor() && m_env.webshop &&
        lines.isActive() && !lines.isEmpty()) {
        if (lines.state() != DataSetState::Browse && data.TetelKitoltve(lines))
            lines.post();
        else if (lines.state() != DataSetState::Browse)
            lines.cancel();
        for (lines.first(); !lines.eof(); lines.next()) {
            const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
            if (productId < 1)
                continue;
            const double cost = m_env.webshop->GetLastInitPriceByCurrency(productId, base.ID);
            if (!(cost > 0))
                continue;
            lines.edit();
            lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(cost * factor);
            lines.post();
        }
        lines.first();
    }
    TCurrencyData currency;
    data.GetCurrencyDataByID(currencyId, currency);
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
