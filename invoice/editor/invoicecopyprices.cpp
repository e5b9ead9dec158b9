/*
 * Protects the invoiced unit prices of a copy while product list data is written over the draft
 * lines. The constructor records the lines, the caller refreshes them, and confirmChanges then
 * compares, asks once about all differing lines and puts the recorded values back unless the
 * answer is yes. The object therefore has to exist before the refresh and be asked after it. It
 * works on the shared draft data set, finds lines by ID and moves that data set's current row.
 */
#include "invoicecopyprices.h"

#include "invoiceeditorenvironment.h"
#include "invoicetotals.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/dialogservice.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

InvoiceCopyPrices::InvoiceCopyPrices(InvoiceEditorEnvironment &env)
    : m_env(env)
    , m_lines(env.data.SzlakitT_TMP)
{
    // With the line table closed nothing is recorded, and confirmChanges later returns true
    // without asking.
    if (!m_lines.isActive())
        return;
    for (m_lines.first(); !m_lines.eof(); m_lines.next())
        m_kept.append({fieldInt64(m_lines, u"ID"_s), fieldInt(m_lines, u"ROWNR"_s),
                       fieldFloat(m_lines, u"EGYSEGAR"_s), fieldFloat(m_lines, u"KEDVEZMENY"_s)});
    m_lines.first();
}

QList<InvoiceCopyPrices::Change> InvoiceCopyPrices::changes() const
{
    QList<Change> changed;
    if (!m_lines.isActive())
        return changed;
    for (const Kept &kept : m_kept) {
        // A line that is gone since the recording is passed over.
        if (!m_lines.locate(u"ID"_s, kept.id))
            continue;
        const double current = fieldFloat(m_lines, u"EGYSEGAR"_s);
        // Ignores floating-point noise: 100 against 100.0000004 is no change, 100 against 100.01
        // is one.
        if (std::abs(current - kept.price) < 0.000001)
            continue;
        changed.append(
            {kept.id, kept.rowNr, fieldText(m_lines, u"CIKKNEV"_s), kept.price, current});
    }
    m_lines.first();
    // Puts the question's rows in invoice order; lines with equal row numbers stay in the order
    // recorded.
    std::stable_sort(changed.begin(), changed.end(),
                     [](const Change &a, const Change &b) { return a.rowNr < b.rowNr; });
    return changed;
}

// True means the lines stand as refreshed, also when no price differed; false means the invoiced
// values were written back.
bool InvoiceCopyPrices::confirmChanges()
{
    const QList<Change> changed = changes();
    if (changed.isEmpty())
        return true;
    ConfirmationRequest request;
    request.text = question(changed);
    request.confirmationType = ctWarning;
    request.focusedButton = 2; // Enter keeps the invoiced prices
    if (m_env.dialogs.Confirmation(request) == crYes)
        return true;
    restore(changed);
    return false;
}

QString InvoiceCopyPrices::question(const QList<Change> &changes) const
{
    const DataSet &header = m_env.data.SzlakifT_TMP;
    const QString left = rowText(header, u"LEFTSYMBOL"_s);
    const QString right = rowText(header, u"RIGHTSYMBOL"_s);
    const TRoundData &unitPrice = m_env.rounding.RoundData(ctInvoice).UnitPriceData;
    // Formats with the unit price rounding and the symbols from the draft header; trimmed because
    // either symbol may be empty.
    const auto price = [&](double value) {
        return InvoiceTotals::sumText(left, KvFormatFloat(unitPrice, value, NumberFormat()), right)
            .trimmed();
    };
    QString text = m_env.textOr(u"InvEdCopyPricesChangedQuestion"_s,
                                u"A termékek mostani nettó egységára eltér a számlán "
                                "szereplőtől:"_s) +
                   u'\n';
    const QString row =
        m_env.textOr(u"InvEdCopyPricesChangedRow"_s, u"%1. %2: a számlán %3, most %4"_s);
    // The row number is filled in first and the other three in a single call, so a product name
    // containing something like "%3" is not taken for a placeholder.
    for (const Change &change : changes)
        text += u'\n' +
                row.arg(change.rowNr).arg(change.name, price(change.invoiced), price(change.current));
    text += u"\n\n"_s + m_env.textOr(u"InvEdCopyPricesTakeCurrentConfirm"_s,
                                      u"Átveszi a mostani árakat? Nem: a tételek a számlán "
                                      "szereplő árukkal kerülnek a másolatba."_s);
    return text;
}

void InvoiceCopyPrices::restore(const QList<Change> &changes)
{
    // Written back as the copy writes its lines: without the price rules of typed values.
    const QScopedValueRollback quiet(m_lines.Tag, 1);
    // Goes through the recorded lines because a Change carries no discount. Price and discount go
    // back together, and only for lines whose price differed; the others keep their refreshed
    // values.
    for (const Kept &kept : m_kept) {
        const bool changed = std::any_of(changes.cbegin(), changes.cend(),
                                         [&](const Change &c) { return c.id == kept.id; });
        if (!changed || !m_lines.locate(u"ID"_s, kept.id))
            continue;
        m_lines.edit();
        m_lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(kept.price);
        m_lines.fieldByName(u"KEDVEZMENY"_s).setAsFloat(kept.discount);
        m_lines.post();
    }
    m_lines.first();
}
