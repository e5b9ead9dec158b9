/*
 * Gives list rows the amounts of their documents, mostly through onGetText handlers that format an
 * amount when its text is asked for. The handlers hold a copy of the RowRounding but only pointers
 * to the ListNeighbours and the Connection, so both must outlive them. Sums read from the database
 * are kept by document ID in shared hashes, which copies of a handler or of InvoiceRowSums use
 * together.
 */
#include "listamounts.h"

#include "data/datamodule/fieldreaders.h"
#include "data/lists/listdatasets.h"
#include "data/lists/listneighbours.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

RowRounding::RowRounding(Connection &db, std::function<TRoundDataStorage()> kindRounding)
    : m_db(&db)
    , m_byCurrency(db, std::move(kindRounding))
{}

TRoundDataStorage RowRounding::operator()(const DataSet &row) const
{
    return m_byCurrency(rowInt(row, u"VALUTAID"_s));
}

void RowRounding::showAmounts(DataSet &dataSet, const QStringList &names,
                              const ListNeighbours &n) const
{
    for (const QString &name : names) {
        if (Field *field = dataSet.findField(name)) {
            field->onGetText = [n = &n, rounding = *this](const Field &f, bool) {
                if (f.isNull())
                    return QString();
                return KvFormatFloat(rounding(f.dataSet()).TotalData, f.asFloat(),
                                     n->ProgramNumberFormat());
            };
        }
    }
}

void RowRounding::showGross(DataSet &dataSet, const ListNeighbours &n) const
{
    Field *gross = dataSet.findField(u"SUMBRUTTO"_s);
    // A missing SUMBRUTTO goes this way too, as showAmounts passes over names it does not find.
    if (!gross || !dataSet.findField(u"SUMNETTO"_s) || !dataSet.findField(u"SUMAFA"_s))
        return showAmounts(dataSet, {u"SUMBRUTTO"_s}, n);
    gross->onGetText = [n = &n, rounding = *this](const Field &f, bool) {
        if (f.isNull())
            return QString();
        const DataSet &row = f.dataSet();
        const TRoundDataStorage round = rounding(row);
        // With two decimals, a net of 10.004 and a VAT of 2.704 show as 12.70, where rounding
        // their sum would give 12.71.
        return KvFormatFloat(round.TotalData,
                             ListDataSets::GetBruttoByNettoAfa(round, floatOrZero(row, u"SUMAFA"_s),
                                                               floatOrZero(row, u"SUMNETTO"_s)),
                             n->ProgramNumberFormat());
    };
}

double RowRounding::vatTableGross(const DataSet &row, const QString &lineTable) const
{
    return documentVatTableSums(*m_db, lineTable, rowInt(row, u"ID"_s),
                                (*this)(row).TotalData.Precision)
        .gross;
}

void RowRounding::showGross(DataSet &dataSet, const ListNeighbours &n, const QString &lineTable,
                            std::function<bool()> byVatTable) const
{
    // Must run first: the capture below takes the handler it sets as plain, the fallback for null
    // fields and while byVatTable returns false.
    showGross(dataSet, n);
    Field *gross = dataSet.findField(u"SUMBRUTTO"_s);
    if (!gross)
        return;
    auto known = std::make_shared<QHash<int, double>>();
    gross->onGetText = [n = &n, rounding = *this, lineTable, byVatTable = std::move(byVatTable),
                        known, plain = gross->onGetText](const Field &f, bool display) {
        if (f.isNull() || !byVatTable())
            return plain(f, display);
        const DataSet &row = f.dataSet();
        const int id = rowInt(row, u"ID"_s);
        auto found = known->constFind(id);
        if (found == known->cend())
            found = known->insert(id, rounding.vatTableGross(row, lineTable));
        return KvFormatFloat(rounding(row).TotalData, *found, n->ProgramNumberFormat());
    };
}

InvoiceRowSums::InvoiceRowSums(Connection &db)
    : m_db(&db)
    , m_known(std::make_shared<QHash<int, std::optional<InvoiceSums>>>())
{}

// Const because only the shared hash changes; copies of this object forget along with it.
void InvoiceRowSums::forget() const
{
    m_known->clear();
}

std::optional<InvoiceSums> InvoiceRowSums::operator()(const DataSet &row) const
{
    const int id = rowInt(row, u"ID"_s);
    auto found = m_known->constFind(id);
    // An empty result is stored as well, so a narrowed row is not read again before forget().
    if (found == m_known->cend())
        found = m_known->insert(id, read(id, floatOrZero(row, u"SUMNETTO"_s)));
    return *found;
}

std::optional<InvoiceSums> InvoiceRowSums::read(int id, long double listedNet) const
{
    long double net = 0;
    for (const InvoiceVatGroup &group : documentLineVatGroups(*m_db, u"SZLAKIT"_s, id, 0, false))
        net += group.net;
    // The tolerance grows with the amount: for a net of 1000 it is 0.001, so a listed 999.9995
    // passes and 999.99 gives no sums.
    if (std::fabs(double(net - listedNet)) > 1e-6 * std::max(1.0, std::fabs(double(net))))
        return std::nullopt;
    return invoiceSums(*m_db, id, InvoiceRows::Stored);
}
