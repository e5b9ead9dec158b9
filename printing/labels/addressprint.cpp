/*
 * Turns customers into printable envelopes or label sheets. addresses() collects the data, label()
 * cuts an entry down to the fields of a label, and envelopes() or labels() lays the entries out on
 * pages. The two problem checks use the same building code as the print, so the text they measure
 * is the text that would be printed. They return messages and change nothing; an empty list means
 * that no problem was found.
 */
#include "printing/labels/addressprint.h"
#include "printing/labels/labelsheet.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "printing/engine/textmeasure.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The text objects of a page whose one-line text is wider than their box.
QStringList overflowing(const PreparedPage &page)
{
    QStringList texts;
    for (const ReportObject &object : page.objects) {
        // The 0.01 allowance keeps a text that just fills its box from being reported through
        // floating-point error. Hidden and empty objects cannot overflow and are passed over.
        if (object.kind == ObjectKind::Text && object.visible && !object.text.isEmpty() &&
            measureTextWidth(object) > object.rect.width() + 0.01)
            texts.append(plainReportText(object.text).replace(u'\n', u' '));
    }
    return texts;
}

// One filled part is enough, and blanks count as empty. The name and the country do not make an
// address.
bool hasAddress(const TEnvelopeData &d)
{
    return !(d.RecipientZip.trimmed().isEmpty() && d.RecipientCity.trimmed().isEmpty() &&
             d.RecipientAddress.trimmed().isEmpty());
}

// The layout comes by value, so the caller's quantity stays as it was. Copies are already separate
// entries in the address list, and a quantity above one must not multiply them again.
TEnvelopeTemplate oneCopy(TEnvelopeTemplate layout)
{
    layout.Quantity = 1;
    return layout;
}

ReportObject labelText(const AddressLabel &a, const TEtiquetteTemplate &l, const QRectF &cell)
{
    QStringList lines{a.Recipient, a.City, a.Address, a.Zip};
    if (l.PrintCountry)
        lines.append(a.Country);
    ReportObject text;
    text.name = u"RiEtiquette"_s;
    text.text = lines.join(u'\r');
    text.fontFamily = l.FontName;
    text.fontSize = l.FontSize;
    text.bold = true;
    text.wordWrap = false;
    // With expressions off, square brackets in a name or address print as written instead of being
    // evaluated.
    text.expressions = false;
    // The offset is counted from the cell's corner. Centred, a text 60 wide in a cell 70 wide
    // starts 5 in; otherwise the two corrections give the place directly.
    const QPointF at = l.TextCenter ? QPointF((cell.width() - l.TextWidth) / 2,
                                              (cell.height() - l.TextHeight) / 2)
                                    : QPointF(l.LeftCorrection, l.TopCorrection);
    text.rect = QRectF(cell.topLeft() + at, QSizeF(l.TextWidth, l.TextHeight));
    return text;
}
} // namespace

AddressPrint::AddressPrint(TReportForm &form)
    : m_form(form)
{}

QString AddressPrint::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

QList<TEnvelopeData> AddressPrint::addresses(AddressSource source, const QList<int> &customerIds,
                                             int copies, bool useInvoiceAddress) const
{
    const EnvelopePrint reader(m_form);
    QList<TEnvelopeData> result;
    for (const int id : customerIds) {
        // An id without a customer row is skipped, so the result may be shorter than the id list
        // or empty.
        if (!m_form.data().DataBase.scalar(u"SELECT ID FROM CUSTOMER WHERE ID=?"_s, {id}).isValid())
            continue;
        const TEnvelopeData d = reader.GetEnvelopeDataByCustomer(id, useInvoiceAddress);
        // For one customer the first id that exists is used and the rest are ignored: ids 7 and 9
        // with 7 absent and three copies give customer 9 three times. Zero or negative copies
        // still give one entry. The other sources ignore copies and give one entry for each id
        // found, repeated ids included.
        if (source == AddressSource::OneCustomer) {
            for (int copy = 0; copy < qMax(1, copies); ++copy)
                result.append(d);
            break;
        }
        result.append(d);
    }
    return result;
}

AddressLabel AddressPrint::label(const TEnvelopeData &d)
{
    return {d.RecipientName, d.RecipientCity, d.RecipientAddress, d.RecipientZip,
            d.RecipientCountry};
}

QStringList AddressPrint::envelopeProblems(const QList<TEnvelopeData> &addresses,
                                           const TEnvelopeTemplate &layout) const
{
    if (addresses.isEmpty())
        return {text(u"NoAddressToPrintWarning"_s, u"There is no address to print!"_s)};
    QStringList problems;
    for (const TEnvelopeData &d : addresses) {
        if (!hasAddress(d)) {
            problems.append(text(u"AddressMissingWarning"_s, u"No address: %1"_s)
                                .arg(d.RecipientName));
            // Without an address there is nothing worth measuring, so this entry gets a single
            // message.
            continue;
        }
        // The envelope is really built, and its first page is measured with the filled-in texts;
        // build must therefore return at least one page.
        const PreparedReport one = EnvelopePrint::build(d, oneCopy(layout));
        for (const QString &wide : overflowing(one.pages.first()))
            problems.append(text(u"AddressTooWideWarning"_s, u"Does not fit its place: %1"_s)
                                .arg(wide));
    }
    // Several copies of one customer raise the same message, which is shown once.
    problems.removeDuplicates();
    return problems;
}

QStringList AddressPrint::labelProblems(const QList<AddressLabel> &labels,
                                        const TEtiquetteTemplate &l) const
{
    if (labels.isEmpty())
        return {text(u"NoAddressToPrintWarning"_s, u"There is no address to print!"_s)};
    const LabelPlacement g = placeLabels(l.sheet(), int(labels.size()));
    // The farthest edge the text box reaches inside a label. With a left correction of 5 and a
    // width of 60 the column must be at least 65 wide; a centred box needs just its own 60.
    const double textRight = l.TextCenter ? l.TextWidth : l.LeftCorrection + l.TextWidth;
    const double textBottom = l.TextCenter ? l.TextHeight : l.TopCorrection + l.TextHeight;
    // A bad size affects all labels alike, so one message replaces the checks of the single
    // labels.
    if (l.ColumnPerPage < 1 || l.TicketHeight < 1 || g.columnWidth < textRight ||
        l.TicketHeight < textBottom || g.rowsPerPage < 1)
        return {text(u"EtiquetteTooLargeWarning"_s,
                     u"The label does not fit the page! Check the sizes of the label and the "
                     "page."_s)};
    QStringList problems;
    for (const AddressLabel &a : labels) {
        // A cell at the origin will do here, since the width of the text box does not depend on
        // where the label lies.
        const ReportObject object = labelText(a, l, QRectF(0, 0, g.columnWidth, l.TicketHeight));
        if (a.Zip.trimmed().isEmpty() && a.City.trimmed().isEmpty() &&
            a.Address.trimmed().isEmpty())
            problems.append(
                text(u"AddressMissingWarning"_s, u"No address: %1"_s).arg(a.Recipient));
        else if (measureTextWidth(object) > object.rect.width() + 0.01)
            problems.append(text(u"AddressTooWideWarning"_s, u"Does not fit its place: %1"_s)
                                .arg(a.Recipient));
    }
    problems.removeDuplicates();
    return problems;
}

PreparedReport AddressPrint::envelopes(const QList<TEnvelopeData> &addresses,
                                       const TEnvelopeTemplate &layout)
{
    PreparedReport report;
    for (const TEnvelopeData &d : addresses) {
        const PreparedReport one = EnvelopePrint::build(d, oneCopy(layout));
        // The first envelope gives the page size and name for the whole report; all are built from
        // the same layout. An empty list returns a report without pages.
        if (report.pages.isEmpty()) {
            report.pageSize = one.pageSize;
            report.name = one.name;
        }
        report.pages.append(one.pages);
    }
    return report;
}

PreparedReport AddressPrint::labels(const QList<AddressLabel> &labels,
                                    const TEtiquetteTemplate &l)
{
    PreparedReport report;
    const LabelPlacement placement = placeLabels(l.sheet(), int(labels.size()));
    report.pageSize = placement.pageSize;
    for (qsizetype i = 0; i < placement.cells.size(); ++i) {
        const auto &[pageIndex, cell] = placement.cells[i];
        // A page is added when a cell's page index reaches the number of pages so far: index 0
        // opens the first, index 1 the second. This relies on the cells coming in page order
        // without gaps, and on cell i belonging to label i.
        if (pageIndex == report.pages.size())
            report.pages.append(PreparedPage());
        const ReportObject border = labelBorder(cell, l.TicketBorder);
        report.pages.last().objects.append(border);
        report.pages.last().objects.append(labelText(labels[i], l, cell));
    }
    return report;
}
