// Products into draft lines: the current product of the webshop module into the active page's
// line with its price, discount, VAT, unit and fee rows; a linked product's line; a typed name
// in place of a product.

#include "draftlines.h"

#include "datasetrules.h"
#include "documentrounding.h"
#include "documenttables.h"
#include "draftlinesupport.h"
#include "fieldreaders.h"
#include "invoicesums.h"
#include "tdataform.h"

#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;
using draftline::DRSProductSubType;
using draftline::ReverseChargeKey;

// Fills one draft line on the active page from the row ProductT currently stands on, so moving
// that cursor decides which product is written. CikkBeir checks product and page, then hands the
// line to the invoice, incoming or other writer; these copy product fields and apply their own
// price and VAT rules. KapcsoltCikkBeir moves the cursor to the linked product, appends a line and
// runs the same path, while CikkTorol writes a typed name without any product. The writers share
// the open edit on the line, the page's tick boxes and the CurrencyT cursor, and only the invoice
// writer posts the line along the way.
Q_LOGGING_CATEGORY(lcDraftLineProducts, "ledgora.datamodule.lineitems", QtInfoMsg)

QString DraftLines::FillMegjegyzes(DataSet &DestTable)
{
    // Returns the joined note and leaves storing it to the caller. A line holding "blue" and a
    // product note "fragile" give "blue, fragile"; an empty line note gives "fragile" with no
    // comma. Since the text is appended, taking a product again on the same line adds its note
    // again.
    const QString current = DestTable.fieldByName(u"MEGJEGYZES"_s).asString();
    const Field &note = webshopModule().ProductT().fieldByName(u"NOTE"_s);
    if (note.isNull() || note.asString().isEmpty())
        return current;
    return current.isEmpty() ? note.asString() : current + u", "_s + note.asString();
}

void DraftLines::lineProductName(DataSet &line, DataSet &product)
{
    // The name is read from the description rows of the webshop module, not from the product
    // passed in, so those rows must already belong to that product.
    Q_UNUSED(product)
    DataSet &names = webshopModule().ProductDescriptionT();
    if (!names.isActive())
        names.open();
    names.locate(u"LOCALE"_s, m_data.GetDefaultLanguageLocale());
    // With no description rows an empty QVariant is written, so a line that held another product
    // does not keep that product's name.
    line.fieldByName(u"CIKKNEV"_s)
        .setValue(names.isEmpty() ? QVariant() : names.fieldByName(u"NAME"_s).value());
}

// Shows a warning balloon only; the line has already been filled and stays as it is. The setting
// is tested first, so the duplicate check does not run when the alert is turned off.
void DraftLines::multipleProductAlert(int productId, const QString &headTable, int exceptId,
                                      const QString &itemTable)
{
    if (!currentConfig().GetMultipleProductAlert() ||
        !m_data.CheckMultipleProduct(productId, headTable, exceptId, itemTable))
        return;
    pageState().ShowBalloon(text(u"WarningCaption"_s) + u"!"_s,
                            text(u"ProductMultipleAlertInformation"_s), itWarning);
}

void DraftLines::CikkBeir()
{
    DataSet &product = webshopModule().ProductT();
    if (!product.isActive() || product.isEmpty())
        return;
    // A product deleted since the page listed it is not written into a line.
    const int productId = fieldInt(product, u"ID"_s);
    // An invalid scalar means the query found no row. The database is asked because ProductT is an
    // open data set and can still hold a row that has since been deleted.
    if (!m_data.DataBase.scalar(u"SELECT ID FROM PRODUCT WHERE ID=?;"_s, {productId}).isValid()) {
        qCInfo(lcDraftLineProducts)
            << "Product" << productId << "no longer exists; line left as it was";
        return;
    }

    const TPageType page = pageState().ActualPage();
    // Pages without a document kind, or whose kind has no line data set, end here before anything
    // is edited.
    const std::optional<DocumentKind> kind = pageDocumentKind(page);
    if (!kind)
        return;
    const DraftDataSets draft = draftDataSets(m_data, *kind);
    if (!draft.lines)
        return;
    DataSet *line = draft.lines;
    DataSet *header = draft.header;
    // A line that was not being edited is left unchanged when writing fails on the way.
    const bool wasEditing = isEditing(*line);
    // The three writers open the edit themselves and may throw at any field. If the edit began
    // here it is cancelled; if the user was already editing, the line stays in edit with the
    // values written so far, so that earlier input is not thrown away.
    try {
        if (page == pgInvoice)
            cikkBeirInvoice(*line, *header, product);
        else if (page == pgBejovoBizonylat)
            cikkBeirIncoming(*line, *header, product);
        else
            cikkBeirOther(*line, *header, product, page);
    } catch (...) {
        if (!wasEditing && isEditing(*line))
            line->cancel();
        // The exception goes on to the caller after the clean-up, so callers of CikkBeir must
        // expect it.
        throw;
    }
}

namespace {

// A product's list price for a draft header's customer and currency.
struct ListPrice
{
    double origin = 0;     // O
    double discounted = 0; // D
    double discount = 0;   // d
};

// Reads the customer and the currency from the draft header, so both must be set before a product
// is taken. Used by the invoice writer and by cikkBeirOther; incoming documents take a purchase
// price instead.
ListPrice listPriceFor(WebshopDataModule &webshop, int productId, const DataSet &header)
{
    const double productDiscount = webshop.GetProductDiscount(productId, 0);
    const double customerDiscount =
        webshop.GetCustomerDiscount(int(header.fieldByName(u"VEVOAZO"_s).asInteger()));
    const double price = webshop.GetListpriceByCurrency(
        productId, int(header.fieldByName(u"VALUTAID"_s).asInteger()));
    ListPrice result;
    result.origin = price;
    result.discounted = price;
    if (productDiscount + customerDiscount != 0) {
        // The larger of the two percentages applies, they are not added up. A price of 1000 with
        // 10 for the product and 15 for the customer gives a discount of 15 and a discounted price
        // of 850.
        result.discount = customerDiscount > productDiscount ? customerDiscount : productDiscount;
        result.discounted = price - price * result.discount / 100;
    }
    return result;
}

} // namespace

void DraftLines::cikkBeirInvoice(DataSet &line, DataSet &header, DataSet &product)
{
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = fieldInt(product, u"ID"_s);
    ListPrice price = listPriceFor(webshopModule(), productId, header);
    // Moves the shared CurrencyT cursor to the new document's currency; an empty title leaves it
    // where it is. The price above does not depend on this cursor, as it uses the header's
    // VALUTAID.
    if (const QString title = pages.NewDocumentCurrencyTitle(pgInvoice); !title.isEmpty())
        m_data.CurrencyT.locate(u"TITLE"_s, title);

    const bool exportBox = pages.ExportTicked(pgInvoice);
    const bool reverseBox = pages.ReverseChargeTicked(pgInvoice);
    const bool reverseProduct = fieldInt(product, u"CONVERSEVATPAY"_s) == 1;
    const double tax = fieldFloat(product, u"TAX"_s);
    // Only origin is raised by VAT: with a list price of 1000 and 27 percent it becomes 1270,
    // while discounted keeps its value. The condition matches the normal-rate branch below, so
    // lines under export or reverse charge get no VAT in their price.
    if (m_data.fUnitPriceInBrutto && !exportBox && (!reverseProduct || !reverseBox))
        price.origin *= 1 + tax / 100;

    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(0);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    line.fieldByName(u"CLASSNUMBERTYPE"_s)
        .setValue(product.fieldByName(u"CLASSNUMBERTYPE"_s).value());

    // Reverse charge needs both the page's tick and the product's own flag; with the tick alone
    // the product keeps its normal rate. When export is ticked as well, a reverse-charge product
    // still takes the reverse-charge branch, because that is tested before export.
    if (!exportBox && !(reverseBox && reverseProduct)) {
        line.fieldByName(u"AFA"_s).setAsFloat(tax);
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    } else if (reverseBox && reverseProduct) {
        // The key goes into the rate field too, so AFA is not a percentage on such lines and must
        // not be used as one in sums.
        line.fieldByName(u"AFA"_s).setAsFloat(ReverseChargeKey);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(ReverseChargeKey);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(pages.ExportVatKeyID());
    }

    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());
    line.fieldByName(u"MEID"_s).setValue(product.fieldByName(u"QUID"_s).value());
    line.fieldByName(u"UNITWEIGHT"_s).setValue(product.fieldByName(u"UNITWEIGHT"_s).value());
    line.fieldByName(u"MEDIATEDSERVICE"_s)
        .setValue(product.fieldByName(u"MEDIATEDSERVICE"_s).value());
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);

    const double sensitivity = roundDataFor(ctInvoice).Sensitivity;
    // A price converted from the product's currency keeps the unit-price decimals of the
    // invoice's currency, as a typed price does (5 000 Ft is 12,48 €, not 12,4843945...).
    const int documentCurrency = fieldInt(header, u"VALUTAID"_s);
    // Runs only if the product has a CURRENCYID field and it differs from the header's currency;
    // prices already in the document's currency skip this step. Both prices are rounded here
    // before the general rounding by sensitivity.
    if (const Field *productCurrency = product.findField(u"CURRENCYID"_s);
        productCurrency && int(productCurrency->asInteger()) != documentCurrency) {
        const quint8 decimals =
            roundDataInCurrency(roundDataFor(ctInvoice),
                                currencyDecimals(m_data.DataBase, documentCurrency))
                .UnitPriceData.Precision;
        for (double *value : {&price.origin, &price.discounted})
            *value = KvRoundToCurrency(Currency::fromValue(*value), decimals);
    }
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(KvRoundLongFrac(price.origin, sensitivity));
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(KvRoundLongFrac(price.discounted, sensitivity));

    if (config.GetCikkszam_To_Megj())
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (config.GetVonalkod_To_Megj())
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (config.GetCikkMegj_To_Megj())
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));

    // Fee rows are tied to the line's ID, so those left by a previous product are cleared and the
    // two totals reset before new ones are made. With fees disabled or unticked the line therefore
    // ends with zero fees.
    const int lineId = fieldInt(line, u"ID"_s);
    m_data.ClearTmpInvoiceEnvFeeData(lineId);
    line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(0);
    line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(0);
    if (pages.EnvFeeEnabled() && pages.EnvFeeTicked()) {
        if (isEditing(line)) {
            // Posting writes the fields set so far into the line before the fee rows are built;
            // edit reopens it at once, since the fee and DRS fields below still have to be set.
            line.post();
            line.edit();
        }
        if (!m_data.SzlakitT_TMP_EnvFee.isActive())
            m_data.SzlakitT_TMP_EnvFee.open();
        m_data.ProductEnvFeeDataToInvoice(fieldInt(header, u"VALUTAID"_s),
                                          fieldFloat(header, u"HUFMULTIPLIER"_s));
        // Counts the rows now stored for this line, so a product without fees gives 0.
        line.fieldByName(u"ENVFEEADDED"_s)
            .setAsInteger(m_data.DataBase
                              .scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE "
                                      "WHERE SZLAKITID=?;"_s,
                                      {lineId})
                              .toInt());
        // The net fee is stored only when the fee setting is 1, otherwise 0. The call takes the
        // line's AFA, so the VAT fields must be set before this point.
        line.fieldByName(u"ENVFEEPRICE"_s)
            .setAsFloat(
                config.GetEnvFeeFunction() == 1
                    ? m_data.GetEnvFeePriceFromItem(1, lineId, fieldFloat(line, u"AFA"_s), true)
                          .SumNetto
                    : 0);
    }

    if (pages.DRSEnabled()) {
        // A line that took another product before is no deposit item unless this one is.
        line.fieldByName(u"DRSITEM"_s)
            .setAsInteger(fieldInt(product, u"PRODUCTSUBTYPE"_s) == DRSProductSubType ? 1 : 0);
        line.fieldByName(u"DRSKIND"_s).setValue(product.fieldByName(u"DRSKIND"_s).value());
    }
}

// Serves delivery notes and the remaining pages, which use the quotation settings and rounding.
// Unlike the invoice writer it posts nothing and creates no fee rows.
void DraftLines::cikkBeirOther(DataSet &line, DataSet &header, DataSet &product, TPageType page)
{
    const bool delivery = page == pgSzallitolevel;
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = fieldInt(product, u"ID"_s);
    ListPrice price = listPriceFor(webshopModule(), productId, header);
    if (const QString title = pages.NewDocumentCurrencyTitle(page); !title.isEmpty())
        m_data.CurrencyT.locate(u"TITLE"_s, title);

    const bool exportBox = pages.ExportTicked(page);
    const bool reverseBox = pages.ReverseChargeTicked(page);
    const double tax = fieldFloat(product, u"TAX"_s);
    // Delivery lines ignore the export and reverse-charge ticks here and in the VAT branch below.
    // On other pages either tick is enough to keep VAT out, whatever the product's own flag says.
    if (m_data.fUnitPriceInBrutto && (delivery || (!exportBox && !reverseBox)))
        price.origin *= 1 + tax / 100;

    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    if (!delivery && (exportBox || reverseBox)) {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(0);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(tax);
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    }
    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());

    // This setting controls only whether the price before discount is stored; the discount and the
    // discounted price are written in either case.
    const bool reduction = config.GetUseReduction();
    const double discounted = KvRoundLongFrac(
        price.discounted, roundDataFor(delivery ? ctDelivery : ctQuotation).Sensitivity);
    if (delivery) {
        line.fieldByName(u"UNITWEIGHT"_s).setValue(product.fieldByName(u"UNITWEIGHT"_s).value());
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
        line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
    } else {
        line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
    }
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(discounted);

    const bool articleNr =
        delivery ? config.GetCikkszam_To_Delivery() : config.GetCikkszam_To_Quotation();
    const bool barcode =
        delivery ? config.GetVonalkod_To_Delivery() : config.GetVonalkod_To_Quotation();
    const bool note =
        delivery ? config.GetCikkMegj_To_Delivery() : config.GetCikkMegj_To_Quotation();
    if (articleNr)
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (barcode)
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (note)
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));

    // The page decides which pair of temporary tables is searched. The line's own ID goes along as
    // exceptId, whereas the incoming writer passes 0.
    if (delivery)
        multipleProductAlert(productId, u"SZLEVF_TMP"_s, fieldInt(line, u"ID"_s), u"SZLEVT_TMP"_s);
    else
        multipleProductAlert(productId, u"AJANLF_TMP"_s, fieldInt(line, u"ID"_s), u"AJANLT_TMP"_s);
}

void DraftLines::cikkBeirIncoming(DataSet &line, DataSet &header, DataSet &product)
{
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = fieldInt(product, u"ID"_s);
    if (const QString title = pages.NewDocumentCurrencyTitle(pgBejovoBizonylat); !title.isEmpty())
        m_data.CurrencyT.locate(u"TITLE"_s, title);
    // The price is the last purchase price in the header's currency, or 0 if the setting is off.
    // No customer or product discount is applied and no VAT is added.
    double price =
        config.GetBebizAr()
            ? webshopModule().GetLastInitPriceByCurrency(productId, fieldInt(header, u"VALUTAID"_s))
            : 0;
    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    if (pages.ExportTicked(pgBejovoBizonylat)) {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(0);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(fieldFloat(product, u"TAX"_s));
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    }
    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());
    if (config.GetCikkszam_To_IncomingCert())
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (config.GetVonalkod_To_IncomingCert())
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (config.GetCikkMegj_To_IncomingCert())
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));
    price = KvRoundLongFrac(price, roundDataFor(ctIncomingCert).Sensitivity);
    // A price the field refuses is logged and replaced by 0, so the rest of the product stays on
    // the line. Without this catch the exception would reach CikkBeir, which could cancel the
    // whole edit.
    try {
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(price);
    } catch (const std::exception &e) {
        qCInfo(lcDraftLineProducts) << "Purchase price not taken:" << e.what();
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(0);
    }
    multipleProductAlert(productId, u"BEBIZF_TMP"_s, 0, u"BEBIZT_TMP"_s);
}

void DraftLines::KapcsoltCikkBeir()
{
    DataSet &products = webshopModule().ProductT();
    if (!products.isActive() || products.isEmpty())
        return;
    const int linked = fieldInt(products, u"LINKEDPRODUCTID"_s);
    // A link of zero or less means no linked product. A successful locate leaves ProductT on the
    // linked product, which is what CikkBeir then reads; the cursor is not moved back afterwards.
    if (linked <= 0 || !products.locate(u"ID"_s, linked))
        return;
    const std::optional<DocumentKind> kind = pageDocumentKind(pageState().ActualPage());
    DataSet *lines = kind ? draftDataSets(m_data, *kind).lines : nullptr;
    if (!lines)
        return;
    // The append has to come first, because CikkBeir writes into the current line and would
    // otherwise overwrite the one holding the main product.
    lines->append();
    CikkBeir();
}

// Finds the draft by certificate number rather than by the active page, so it can work on a line
// whose page is not in front. A number without a document kind or line data set does nothing.
void DraftLines::CikkTorol(int CertID, const QString &CikkNev)
{
    const std::optional<DocumentKind> kind = numberedDocumentKind(CertID);
    DataSet *line = kind ? draftDataSets(m_data, *kind).lines : nullptr;
    if (!line)
        return;
    try {
        editIfNeeded(*line);
        line->fieldByName(u"CIKKNEV"_s).setAsString(CikkNev);
        // Clearing the product ID detaches the line from its former product, and the zero price
        // keeps that product's price from staying under the typed name. VAT, unit and note fields
        // are not touched.
        line->fieldByName(u"CIKKAZO"_s).clear();
        line->fieldByName(u"EGYSEGAR"_s).setAsFloat(0);
        if (CertID != 4)
            setIfPresent(*line, u"Egysegar_Origin"_s, 0.0);
    } catch (const std::exception &e) {
        // Unlike CikkBeir, a failure here is logged and not passed on. The edit is not cancelled
        // either, so fields set before the failure stay in the open line.
        qCInfo(lcDraftLineProducts) << "Typed product name not taken:" << e.what();
    }
}
