// The order read for the conversion, and the draft lines made from it: the products, the
// shipping and payment costs, the deposit.
#include "orderdocumentorder.h"

#include "salesdocs/quotations/quotationeditor.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoiceeditor.h"
#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <stdexcept>

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Limit for the whole note of a line, the text already there included, not for the added options
// alone.
constexpr int OrderLineNoteLength = 250;
constexpr int UnknownProduct = -10; // a cost line without a product of its name
const QString CostLineUnit = u"db"_s;

// Opens a set only when it is closed, so one already in use is not reloaded here.
DataSet &opened(DataSet &set)
{
    if (!set.isActive())
        set.open();
    return set;
}

} // namespace

// Reads the header first, then the lines. The joins are outer ones, so an order whose payment or
// shipping method is no longer in the webshop's tables is still found, with that method's name
// empty.
OrderToDocument::Order OrderToDocument::Order::read(Connection &db, int orderId)
{
    Order order;
    {
        Cursor row = db.openCursor(
            u"SELECT O.POSTNAME, O.POSTZIP, O.POSTCITY, O.POSTADDRESS, O.EMAIL, O.PHONE, "
            "COALESCE(O.CURRENCYID,0), COALESCE(O.CURRENCYVALUE,1), COALESCE(O.PAYMENTID,0), "
            "P.NAME, COALESCE(O.PAYMENTPRICE,0), COALESCE(O.PAYMENTTAXID,0), "
            "COALESCE(O.PAYMENTTAXRATE,0), S.ID, S.NAME, COALESCE(O.SHIPPINGPRICE,0), "
            "COALESCE(S.TAXID,0), COALESCE(O.SHIPPINGTAXRATE,0), COALESCE(O.STOCKHANDLED,0), "
            "COALESCE(O.DISCOUNT,0) FROM ORDERS O LEFT JOIN PAYMENT P ON P.ID=O.PAYMENTID "
            "LEFT JOIN SHIPPING S ON S.ID=O.SHIPPINGID WHERE O.ID=?"_s,
            {orderId});
        // Without a header row the default order goes back: its id stays 0, which callers must
        // test, and its lines are empty.
        if (!row.next())
            return order;
        order.id = orderId;
        order.postName = row.toString(0);
        order.postZip = row.toString(1);
        order.postCity = row.toString(2);
        order.postAddress = row.toString(3);
        order.email = row.toString(4);
        order.phone = row.toString(5);
        order.currencyId = int(row.toInt(6));
        order.currencyValue = row.toDouble(7);
        order.paymentId = int(row.toInt(8));
        order.paymentName = row.toString(9);
        order.paymentPrice = row.toDouble(10);
        order.paymentTaxId = int(row.toInt(11));
        order.paymentTaxRate = row.toDouble(12);
        // The outer join leaves S.ID null when no shipping row matches. The id is tested and not
        // the name, because a known method's name may itself be empty.
        order.shippingKnown = !row.value(13).isNull();
        order.shippingName = row.toString(14);
        order.shippingPrice = row.toDouble(15);
        order.shippingTaxId = int(row.toInt(16));
        order.shippingTaxRate = row.toDouble(17);
        order.stockHandled = row.toInt(18) == 1;
        order.discount = row.toDouble(19);
    }
    Cursor lines = db.openCursor(
        u"SELECT ID, COALESCE(PRODUCTID,0), COALESCE(QUANTITY,0), COALESCE(PRICE,0), "
        "COALESCE(FINALPRICE,0), COALESCE(TAXRATE,0) FROM ORDERPRODUCT WHERE ORDERID=? ORDER BY ID"_s,
        {orderId});
    // The values are matched to Line's members by position, so the column list above and the order
    // of the members have to change together.
    while (lines.next())
        order.lines.append({int(lines.toInt(0)), int(lines.toInt(1)), lines.toDouble(2),
                            lines.toDouble(3), lines.toDouble(4), lines.toDouble(5)});
    return order;
}

// Appends one draft line for each ordered product the program knows, with the webshop's prices
// multiplied by factor. The product data is written by CikkBeir; quantity, price and note are set
// after it, so the order's values are the ones that stay.
void OrderToDocument::fillProductLines(const Order &order, OrderDocumentKind kind, double factor)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    DataSet &draft = opened(lines(kind));
    DataSet &products = opened(m_webshop.ProductT());
    const bool grossPrices = config.GetEgysegar_In_Brutto();
    // A progress window counts the order's lines.
    env.dialogs.InitProgress(int(order.lines.size()), text(u"ProcessingInProgressCaption"_s));
    // Stops the progress window on every way out, the exceptions thrown in the loop included.
    const auto stop = qScopeGuard([&env] { env.dialogs.StopProgress(); });
    for (const Order::Line &line : order.lines) {
        env.dialogs.StepItProgress(QString());
        // Products the program does not know are left out; the user sees the draft.
        const int productId = m_webshop.GetProductIDByWEBID(line.productWebId);
        // Besides finding out whether the product exists, locate moves the set to it. That must
        // come before CikkBeir, which gets no product as an argument.
        if (productId < 1 || !products.locate(u"ID"_s, productId))
            continue;
        draft.append();
        data.CikkBeir();
        // Makes sure the line really took the located product before the order's quantity and
        // price go into it; a mismatch ends the filling with the line not yet posted.
        if (draft.fieldByName(u"CIKKAZO"_s).asInteger() != productId)
            throw std::runtime_error("An ordered product could not be written into the draft.");
        draft.fieldByName(u"MENNYISEG"_s).setAsFloat(line.quantity);
        if (config.GetUseReduction()) {
            draft.fieldByName(u"Egysegar_Origin"_s)
                .setAsFloat(
                    (grossPrices ? line.price * (1 + line.taxRate / 100) : line.finalPrice) *
                    factor);
            draft.fieldByName(u"KEDVEZMENY"_s).setAsFloat(0);
        }
        draft.fieldByName(u"EGYSEGAR"_s).setAsFloat(line.finalPrice * factor);
        QString options;
        double optionsPrice = 0;
        m_webshop.GetProductOptionsData(line.id, options, line.price, optionsPrice);
        if (!options.isEmpty()) {
            Field &note = draft.fieldByName(u"MEGJEGYZES"_s);
            const QString old = note.asString().trimmed();
            // The options go after a note already there, on a new line, and the whole is cut from
            // the end. A note of 200 characters and options of 100 would make 302 with the line
            // break; 250 are kept, so 48 characters of the options remain.
            note.setAsString(
                (old.isEmpty() ? options : old + u"\r\n"_s + options).left(OrderLineNoteLength));
        }
        draft.post();
    }
}

// Adds a shipping or payment cost as a line with quantity 1. A product with the cost's name
// supplies the product data if there is one; otherwise the line gets UnknownProduct and the fixed
// unit. The name is set after either branch, so the line always carries the webshop's wording.
void OrderToDocument::fillCostLine(OrderDocumentKind kind, const QString &name, double netCost,
                                   int webTaxId, double taxRate, double factor)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    TDataForm &data = env.data;
    TConfig &config = env.config();
    DataSet &draft = opened(lines(kind));
    draft.append();
    const int productId = name.isEmpty() ? 0 : data.GetProductIdByName(name);
    DataSet &products = opened(m_webshop.ProductT());
    if (productId > 0 && products.locate(u"ID"_s, productId)) {
        data.CikkBeir();
        draft.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    } else {
        draft.fieldByName(u"CIKKAZO"_s).setAsInteger(UnknownProduct);
        draft.fieldByName(u"ME"_s).setAsString(CostLineUnit);
    }
    draft.fieldByName(u"CIKKNEV"_s).setAsString(name);
    draft.fieldByName(u"MENNYISEG"_s).setAsFloat(1);
    {
        // A key of 0 means no VAT key and matches nothing because of WEBID>0. When several rows
        // share a key, the lowest ID wins; when none matches, AFAAZO and AFA keep what the line
        // already had.
        Cursor vat = data.DataBase.openCursor(
            u"SELECT ID, TAXVALUE FROM TAX WHERE WEBID=? AND WEBID>0 ORDER BY ID"_s, {webTaxId});
        if (vat.next()) {
            draft.fieldByName(u"AFAAZO"_s).setAsInteger(int(vat.toInt(0)));
            draft.fieldByName(u"AFA"_s).setAsFloat(vat.toDouble(1));
        }
    }
    // The original price follows the gross setting while EGYSEGAR below is filled from the net
    // cost. A net cost of 1000 with 27 per cent and factor 1 gives 1270 here under gross prices
    // and 1000 otherwise.
    if (config.GetUseReduction())
        draft.fieldByName(u"Egysegar_Origin"_s)
            .setAsFloat((config.GetEgysegar_In_Brutto() ? netCost * (1 + taxRate / 100) : netCost) *
                        factor);
    draft.fieldByName(u"EGYSEGAR"_s).setAsFloat(netCost * factor);
    draft.post();
}

// The deposit is a single line for the whole order. An existing line is reused and gets the new
// amount, so filling again does not add a second one.
void OrderToDocument::fillDepositLine(const Order &order, double factor)
{
    InvoiceEditorEnvironment &env = m_pages.invoice.environment();
    TDataForm &data = env.data;
    DataSet &draft = opened(data.Elo_SzlakitT_TMP);
    if (draft.isEmpty() && !data.NewDepositItem(draft))
        throw std::runtime_error("The deposit line cannot be made.");
    // The module's shipping and payment costs read its current order.
    DataSet &orders = m_webshop.OrderT;
    // A list that is already open may be older than the order, so it is refreshed before the order
    // is looked up in it.
    if (!orders.isActive())
        orders.open();
    else
        orders.refresh();
    if (!orders.locate(u"ID"_s, order.id))
        throw std::runtime_error("The order is not among the listed orders.");
    // If factor differs from the order's own rate, the sum is divided by that rate and multiplied
    // by factor: 100 with a rate of 0.5 and factor 1 becomes 200. A rate of 0 skips this, as it
    // cannot be divided by.
    double amount = m_webshop.GetShippingPrice() +
                    m_webshop.GetOrderPrices(order.id).SumBruttoPrice + m_webshop.GetPaymentPrice();
    // A currency the program does not know: the draft keeps its own, the amount the base one.
    if (factor != order.currencyValue && order.currencyValue != 0)
        amount = amount / order.currencyValue * factor;
    draft.first();
    draft.edit();
    // With net unit prices the VAT is taken out of the sum using the deposit line's own rate: 1270
    // at 27 per cent becomes 1000. The line must therefore be current before this, which first()
    // ensures.
    if (!env.config().GetEgysegar_In_Brutto())
        amount /= 1 + draft.fieldByName(u"AFA"_s).asFloat() / 100;
    draft.fieldByName(u"Egysegar_Calc"_s).setAsFloat(amount);
    draft.post();
}
