/*
 * Builds the printed sheet of one order in two steps: a fixed template of named, mostly empty
 * objects, then callbacks that fill them. prepare() hands the template, the sheet itself as
 * handler and a row source to the report engine. startReport colours the background shapes, and
 * beforePrint picks each text by the object's name. The names are therefore the contract between
 * the layout and the texts, and a name changed on one side only leaves its object unfilled. The
 * row source and beforePrint share m_line, the index of the order line being printed.
 */
#include "webshop/ui/ordersheet.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Makes a text object without any text; beforePrint supplies it later by name. Left, top, width
// and height are relative to the band that holds the object, as the lines band starts again at top
// 0.
ReportObject textAt(const QString &name, double left, double top, double width, double height,
                    bool bold = false, int alignment = 0x0001 | 0x0020)
{
    ReportObject object;
    object.name = name;
    object.rect = QRectF(left, top, width, height);
    // Product names, addresses and captions are plain data, so the expression flag is off for
    // every text made here.
    object.expressions = false;
    object.bold = bold;
    object.fontSize = 9;
    object.alignment = alignment;
    return object;
}

ReportObject shapeAt(const QString &name, double left, double top, double width, double height)
{
    ReportObject object;
    object.name = name;
    object.kind = ObjectKind::Shape;
    object.rect = QRectF(left, top, width, height);
    return object;
}

// Differs from textAt's default alignment only in the horizontal part: 0x0002 replaces 0x0001,
// while 0x0020 stays.
constexpr int AlignRight = 0x0002 | 0x0020;

} // namespace

// The order's lines, one row at a time, for the lines band.
class OrderSheet::LineSource : public ReportDataSource
{
public:
    // Both arguments are kept as references, so the list and the index must outlive the source.
    // prepare() passes members of the sheet, which do.
    LineSource(const QList<OrderSheetData::Line> &lines, int &current)
        : m_lines(lines)
        , m_current(current)
    {}
    void first() override { m_current = 0; }
    // An order without lines is at its end right after first(), because 0 >= 0. With three lines
    // the rows are 0, 1 and 2, and the end is reached at 3.
    bool eof() const override { return m_current >= m_lines.size(); }
    void next() override { ++m_current; }
    // The source only counts rows. The cell texts come from beforePrint, which reads the line at
    // the shared index, so no field is looked up by name here.
    QVariant value(const QString &) const override { return {}; }

private:
    const QList<OrderSheetData::Line> &m_lines;
    // Refers to OrderSheet::m_line; moving it here is what makes beforePrint see the next order
    // line.
    int &m_current;
};

// The sheet keeps its own copy of the order data. The text function is called for captions during
// prepare(), so whatever it captures must still be alive then.
OrderSheet::OrderSheet(OrderSheetData data, std::function<QString(const QString &key)> text,
                       QColor background, QString footer)
    : m_data(std::move(data))
    , m_text(std::move(text))
    , m_background(std::move(background))
    , m_footer(std::move(footer))
{}

// Uses nothing from an order, which is why it can be static. It sets names, places and styles
// only; colours and texts follow in startReport and beforePrint.
ReportTemplate OrderSheet::buildTemplate()
{
    ReportTemplate report;
    report.name = u"OrderSheet"_s;
    Band title;
    title.name = u"Title"_s;
    title.kind = BandKind::ReportTitle;
    // Must cover the lowest object of the band: the heading strip of the lines starts at 84 and is
    // 7 high, so it ends at 91.
    title.height = 92;
    title.objects = {
        shapeAt(u"ShpTitleBg"_s, 0, 0, 190, 12),
        [] {
            // The title needs a font size that textAt does not offer as a parameter, so the object
            // is made first and then changed from 9 to 14.
            ReportObject o = textAt(u"Mtitle"_s, 2, 1, 186, 10, true, 0x0004 | 0x0080);
            o.fontSize = 14;
            return o;
        }(),
        textAt(u"MeOrderNumber"_s, 0, 15, 90, 6, true),
        textAt(u"MeOrderDate"_s, 100, 15, 40, 6),
        textAt(u"MeOrderDateValue"_s, 140, 15, 50, 6),
        shapeAt(u"ShpAddressBg"_s, 0, 23, 190, 6),
        textAt(u"MeInvoiceAddress_Caption"_s, 1, 23, 90, 6, true),
        textAt(u"MePostalAddress_Caption"_s, 100, 23, 90, 6, true),
        textAt(u"MeInvoiceAddress"_s, 1, 30, 90, 22),
        textAt(u"MePostalAddress"_s, 100, 30, 90, 22),
        shapeAt(u"ShpMethodsBg"_s, 0, 55, 190, 6),
        textAt(u"MePaymentMethod"_s, 1, 55, 90, 6, true),
        textAt(u"MeShippingMode_Caption"_s, 100, 55, 90, 6, true),
        textAt(u"MePaymentData"_s, 1, 62, 90, 6),
        textAt(u"MeShippingData"_s, 100, 62, 90, 6),
        shapeAt(u"ShpLinesBg"_s, 0, 84, 190, 7),
        textAt(u"MeNameCaption"_s, 1, 85, 120, 6, true),
        textAt(u"MeQuantityCaption"_s, 122, 85, 25, 6, true, AlignRight),
        textAt(u"MePriceCaption"_s, 150, 85, 39, 6, true, AlignRight),
    };
    Band lines;
    lines.name = u"Lines"_s;
    lines.kind = BandKind::MasterData;
    // Must equal the name under which prepare() registers the row source.
    lines.dataSource = u"Lines"_s;
    lines.height = 6;
    // Left edges and widths repeat those of the column headings in the title band: 1 to 121, 122
    // to 147 and 150 to 189. Move a column in both places, or headings and values drift apart.
    lines.objects = {textAt(u"MeProductName"_s, 1, 0, 120, 6),
                     textAt(u"MeProductQuantity"_s, 122, 0, 25, 6, false, AlignRight),
                     textAt(u"MeProductPrice"_s, 150, 0, 39, 6, false, AlignRight)};
    Band summary;
    summary.name = u"Summary"_s;
    summary.kind = BandKind::Summary;
    // Holds the five rows below: their tops are 4, 11, 18, 25 and 32, and the last one ends at 38.
    // A sixth row would end at 45 and needs a higher band.
    summary.height = 40;
    // Pairs of caption object and value object, in printing order. Each name needs its own branch
    // in beforePrint.
    const QString rows[][2] = {{u"MeShippingPrice_Caption"_s, u"MeShippingPrice"_s},
                               {u"Msumnetto_caption"_s, u"Msumnetto"_s},
                               {u"Msumafa_caption"_s, u"Msumafa"_s},
                               {u"Msumbrutto_caption"_s, u"Msumbrutto"_s},
                               {u"Msumorder_caption"_s, u"Msumorder"_s}};
    double top = 4;
    for (const auto &[caption, value] : rows) {
        // Only the order's total is bold. The caption is matched by its beginning because its name
        // carries a suffix, while the value's name is compared whole.
        summary.objects.append(textAt(caption, 90, top, 60, 6, caption.startsWith(u"Msumorder")));
        summary.objects.append(textAt(value, 150, top, 39, 6, value == u"Msumorder", AlignRight));
        top += 7;
    }
    Band footer;
    footer.name = u"Footer"_s;
    footer.kind = BandKind::PageFooter;
    footer.height = 6;
    footer.objects = {textAt(u"Mfooterlabel"_s, 0, 0, 190, 5)};
    report.bands = {title, lines, summary, footer};
    return report;
}

// Formats with the default locale and always two decimals: 1234.5 with the currency EUR gives
// "1,234.50 EUR" in an English locale. Trimming removes the space that would be left at the end
// when the currency has no name.
QString OrderSheet::amount(double value) const
{
    return (QLocale().toString(value, 'f', 2) + u' ' + m_data.currencyName).trimmed();
}

// Gives four lines: name, postal code with city, street, and the captioned phone number. Empty
// parts keep their line, so the block's height does not change. The order has one phone number,
// which appears under both addresses.
QString OrderSheet::address(const QString &name, const QString &zip, const QString &city,
                            const QString &street) const
{
    return QStringList{name, zip + u' ' + city, street,
                       m_text(u"PhoneCaption"_s) + u": "_s + m_data.phone}
        .join(u'\n');
}

// Changes the template passed in, before the texts are filled. The names repeat those of the four
// shapes in buildTemplate; one that is not found is skipped and keeps its default fill.
void OrderSheet::startReport(ReportTemplate &report)
{
    for (const QString &shape :
         {u"ShpTitleBg"_s, u"ShpAddressBg"_s, u"ShpMethodsBg"_s, u"ShpLinesBg"_s})
        if (ReportObject *found = report.findObject(shape))
            found->fillColor = m_background;
}

// Chooses the text by exact object name. An object without a branch, such as a background shape,
// is left as it is. Only the text is written, so the reference to the object's name stays valid
// throughout.
void OrderSheet::beforePrint(ReportObject &object)
{
    const auto t = m_text;
    const QString &name = object.name;
    const QString cost = u"  /  "_s + t(u"CostCaption"_s) + u" ("_s + t(u"BruttoCaption"_s) + u')';
    // Guards the three line cells against an index outside the list, as with an empty order or
    // after the last row. They then match no branch and keep the text they had.
    const bool line = m_line >= 0 && m_line < m_data.lines.size();
    if (name == u"Mtitle")
        object.text = t(u"OrderCertificateCaption"_s);
    else if (name == u"MeOrderNumber")
        object.text = t(u"OrderNumShortCaption"_s) + u": "_s + QString::number(m_data.orderId);
    else if (name == u"MeOrderDate")
        object.text = t(u"PurchaseDateCaption"_s) + u':';
    else if (name == u"MeOrderDateValue")
        object.text = QLocale().toString(m_data.orderDate, QLocale::ShortFormat);
    else if (name == u"MePaymentMethod")
        object.text = t(u"FizmodCaption"_s) + cost;
    else if (name == u"MeShippingMode_Caption")
        object.text = t(u"ShippingMethodCaption"_s) + cost;
    else if (name == u"MeShippingPrice_Caption")
        object.text = t(u"ShippingPriceCaption"_s) + u" ("_s + t(u"BruttoCaption"_s) + u"):"_s;
    else if (name == u"MeShippingData")
        object.text = m_data.shippingName + u"  /  "_s + amount(m_data.shippingPrice);
    else if (name == u"MePaymentData")
        object.text = m_data.paymentName + u"  /  "_s + amount(m_data.paymentPrice);
    else if (name == u"MeNameCaption")
        object.text = t(u"NameCaption"_s);
    else if (name == u"MeQuantityCaption")
        object.text = t(u"QuantityCaption"_s);
    else if (name == u"MePriceCaption")
        object.text = t(u"EgysegarCaption"_s);
    else if (name == u"MeInvoiceAddress_Caption")
        object.text = t(u"InvoiceAddressCaption"_s) + u':';
    else if (name == u"MePostalAddress_Caption")
        object.text = t(u"PostalAddressCaption"_s) + u':';
    else if (name == u"MeInvoiceAddress")
        object.text = address(m_data.invoiceName, m_data.invoiceZip, m_data.invoiceCity,
                              m_data.invoiceAddress);
    else if (name == u"MePostalAddress")
        object.text = address(m_data.postName, m_data.postZip, m_data.postCity, m_data.postAddress);
    else if (name == u"MeShippingPrice")
        object.text = amount(m_data.shippingPrice);
    else if (name == u"MeProductName" && line)
        object.text = m_data.lines[m_line].name;
    else if (name == u"MeProductQuantity" && line)
        object.text = QLocale().toString(m_data.lines[m_line].quantity);
    else if (name == u"MeProductPrice" && line)
        object.text = amount(m_data.lines[m_line].price);
    else if (name == u"Msumnetto_caption")
        object.text = t(u"TotalNettoCaption"_s) + u':';
    else if (name == u"Msumafa_caption")
        object.text = t(u"TotalAfaCaption"_s) + u':';
    else if (name == u"Msumbrutto_caption")
        object.text = t(u"TotalBruttoCaption"_s) + u':';
    else if (name == u"Msumorder_caption")
        object.text = t(u"OrderPriceCaption"_s) + u':';
    else if (name == u"Msumnetto")
        object.text = amount(m_data.sumNetto);
    else if (name == u"Msumafa")
        object.text = amount(m_data.sumAfa);
    else if (name == u"Msumbrutto")
        object.text = amount(m_data.sumBrutto);
    else if (name == u"Msumorder")
        object.text = amount(m_data.sumBrutto + m_data.shippingPrice + m_data.paymentPrice);
    else if (name == u"Mfooterlabel")
        object.text = m_footer;
}

// Runs the whole job and returns the finished report. The engine gets a pointer to the local row
// source, so that source is declared first and is destroyed after the engine.
PreparedReport OrderSheet::prepare()
{
    LineSource lines(m_data.lines, m_line);
    ReportEngine engine(buildTemplate(), *this);
    engine.addDataSource(u"Lines"_s, &lines);
    PreparedReport report = engine.prepare();
    // Names the result after the caption and the order number, so order 17 gives the caption
    // followed by " 17".
    report.name = m_text(u"OrderCertificateCaption"_s) + u' ' + QString::number(m_data.orderId);
    return report;
}
