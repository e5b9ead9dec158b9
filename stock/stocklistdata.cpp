// The stock list of the stock page: its dataset over the workstation's product view, the
// calculated values and the labels, and building it for the page's choices.

#include "stock/tstockdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "stock/stocklist.h"

using namespace Qt::StringLiterals;

// Runs once before the list is used: it adds the lookup and calculated fields, which the statement
// does not return, and registers what has to happen at each opening. CreateKeszletList relies on
// the provider set here.
void TStockDataForm::defineStockListDataSet()
{
    KeszletlistaQ.objectName = u"KeszletlistaQ"_s;
    // The statement is empty at first; CreateKeszletList gives the provider its text before it
    // opens the dataset.
    KeszletlistaQ.setProvider(std::make_shared<QueryProvider>(m_data.DataBase, QString()));
    KeszletlistaQ.addField(u"CurrencyName"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&m_data.CurrencyT, u"ID"_s, u"TITLE"_s, u"CURRENCYID"_s);
    KeszletlistaQ.addField(u"Egysegar_Display"_s, FieldType::String, 40, FieldKind::Calculated)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KeszletlistaQ
        .addField(u"LastInitialCost_Display"_s, FieldType::String, 40, FieldKind::Calculated)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KeszletlistaQ.addField(u"SumQuantity"_s, FieldType::Float, 0, FieldKind::Calculated);
    m_dataSets.append(&KeszletlistaQ);

    // The price texts need no case for gross prices: listStatement puts the gross value under the
    // same column name, so LISTPRICE and LASTINITIALCOST already hold the amount to show.
    KeszletlistaQ.onCalcFields = [this](DataSet &ds) {
        const TRoundDataStorage base = m_rounding.BaseRoundData();
        const NumberFormat format = neighbours().ProgramNumberFormat();
        ds.fieldByName(u"Egysegar_Display"_s)
            .setValue(
                KvFormatFloat(base.SubtotalData, rowValue(ds, u"LISTPRICE"_s).toDouble(), format));
        ds.fieldByName(u"LastInitialCost_Display"_s)
            .setValue(KvFormatFloat(base.SubtotalData,
                                    rowValue(ds, u"LASTINITIALCOST"_s).toDouble(), format));
        ds.fieldByName(u"SumQuantity"_s)
            .setValue(rowValue(ds, u"QUANTITY"_s).toDouble() +
                      rowValue(ds, u"WSQUANTITY"_s).toDouble());
    };
    // Labels and text handlers are set after each opening, when the fields are looked up by name.
    // The link is kept in m_links so that it lives on after this method.
    m_links.push_back(std::make_unique<OnOpenLink>(KeszletlistaQ, [this](DataSet &ds) {
        labelStockList();
        // The rounding step is read once per opening and copied into the handlers, so a changed
        // setting shows after the next opening. The number format is asked for at each text
        // instead.
        const double sensitivity = m_rounding.BaseRoundData().Sensitivity;
        for (const QString &name : {u"QUANTITY"_s, u"WSQUANTITY"_s, u"SumQuantity"_s})
            if (Field *f = ds.findField(name))
                f->onGetText = [this, sensitivity](const Field &field, bool) {
                    return generalFloatText(KvRoundLongFrac(field.asFloat(), sensitivity),
                                            neighbours().ProgramNumberFormat());
                };
        if (Field *type = ds.findField(u"PRODUCTTYPE"_s))
            type->onGetText = [this](const Field &field, bool) {
                // shownProducts lets in types 1 and 0, so a product without a type shows as "?".
                const int kind = int(field.asInteger());
                return kind == 1   ? text(u"ProductTypeCode"_s)
                       : kind == 2 ? text(u"ServiceTypeCode"_s)
                                   : u"?"_s;
            };
    }));
}

// Called by the opening link, before the text handlers are set. A field the dataset does not have
// is passed over, and the price column and its formatted text share one caption.
void TStockDataForm::labelStockList()
{
    const std::pair<const char16_t *, const char16_t *> labels[] = {
        {u"SZJ", u"SZJCaption"},
        {u"NAME", u"CikkCaption"},
        {u"ARTICLENR", u"CikkszamCaption"},
        {u"PRODUCTIONNR", u"GyartasiszamCaption"},
        {u"QU", u"MECaption"},
        {u"QUANTITY", u"StockCaption"},
        {u"WSQUANTITY", u"WebshopStockCaption"},
        {u"SumQuantity", u"SumStockCaption"},
        {u"MINIMUMSTOCK", u"MinKeszletCaption"},
        {u"LISTPRICE", u"EgysegarCaption"},
        {u"Egysegar_Display", u"EgysegarCaption"},
        {u"LastInitialCost_Display", u"UtbeszarCaption"},
    };
    for (const auto &[field, key] : labels)
        if (Field *f = KeszletlistaQ.findField(QString::fromUtf16(field)))
            f->setDisplayLabel(text(QString::fromUtf16(key)));
}

// Rebuilds the list for new choices and goes back to the product that was current, if the new list
// still holds it.
void TStockDataForm::CreateKeszletList(const StockListOptions &options)
{
    // Read before the close, while the dataset still has its current row; 0 counts as no product,
    // and then nothing is looked for at the end.
    const int current = rowInt(KeszletlistaQ, u"ID"_s);
    if (KeszletlistaQ.isActive())
        KeszletlistaQ.close();
    // The cast is unchecked and holds because defineStockListDataSet gave the dataset a
    // QueryProvider.
    auto *provider = static_cast<QueryProvider *>(KeszletlistaQ.provider());
    // In name order a filter few products pass would make the walk of the names read every
    // product to find them: those few are read by the filter's index and sorted instead.
    const QString probe = stockListFewProductsProbe(options);
    // The count stops at its bound, so 2999 products are read by index and sorted, while 3000 or
    // more all give 3000 and take the walk. An empty probe skips the count altogether.
    if (!probe.isEmpty() && m_data.DataBase.scalar(probe).toInt() < StockListFewProducts)
        provider->setCommandText(
            stockListFewProductsStatement(options, m_data.productsFirstSource()));
    else
        provider->setCommandText(
            stockListStatement(options, m_data.productViewName(), m_data.productsByNameSource()));
    KeszletlistaQ.open();
    // Cleared after the opening, so that an exception thrown by it leaves the list marked for
    // refresh.
    StockListNeedRefresh = false;
    // Looked for among the rows only when the list holds it: a product the new choices leave
    // out would make the look-up read every row.
    if (current != 0 &&
        m_data.DataBase
            .scalar(stockListHoldsStatement(options, m_data.productViewName()), {current})
            .isValid())
        KeszletlistaQ.locate(u"ID"_s, current);
}
