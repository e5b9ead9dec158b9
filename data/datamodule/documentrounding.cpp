/*
 * Turns precision numbers into rounding records that pair a decimal count with its display
 * pattern, and raises them to the minimum a currency needs. A book's method passes through
 * roundDataOf, while methodInCurrency and roundDataInCurrency apply the currency minimum before or
 * after that conversion. RoundingByCurrency does the latter per currency id, remembering the
 * decimals it looked up.
 */
#include "documentrounding.h"

#include "invoicesums.h"

#include "foundation/numbers/rounding.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DocumentRounding::~DocumentRounding() = default;

TRoundDataStorage DocumentRounding::RoundDataWith(TMainCertificateType kind,
                                                  const TRoundingMethodData &method) const
{
    // SetRounding ignores receipts, so their current rounding is also the one that would stand
    // afterwards.
    return kind == ctReceipt ? RoundData(kind) : roundDataOf(method);
}

namespace {

TRoundData roundDataOfPrecision(int precision)
{
    // Pattern and number come from the same clamped value, so they agree: -1 gives 0 and 6 gives
    // 4.
    const int kept = std::clamp(precision, 0, 4);
    return {GetFormatStringByPrecision(kept), quint8(kept)};
}

} // namespace

TRoundDataStorage roundDataOf(const TRoundingMethodData &method)
{
    TRoundDataStorage data;
    data.UnitPriceData = roundDataOfPrecision(method.UnitPriceRound);
    data.SubtotalData = roundDataOfPrecision(method.SubtotalRound);
    data.TotalData = roundDataOfPrecision(method.TotalRound);
    data.PayableData = roundDataOfPrecision(method.PayableRound);
    data.RoundToFive = method.RoundTo5Enabled;
    data.RoundToFiveOnlyCash = method.RoundTo5OnlyCash;
    data.Sensitivity = method.Sensitivity;
    return data;
}

quint8 currencyDecimals(const QString &code)
{
    const QString upper = code.trimmed().toUpper();
    if (upper.isEmpty())
        return 0;
    for (const QString &whole : {u"HUF"_s, u"JPY"_s, u"KRW"_s, u"ISK"_s})
        if (upper == whole)
            return 0;
    return 2;
}

TRoundingMethodData methodInCurrency(TRoundingMethodData method, quint8 decimals)
{
    // Capped at 4 like roundDataOfPrecision; with 2 decimals, precisions 0 and 3 become 2 and 3.
    const int kept = std::min<int>(decimals, 4);
    for (int *precision :
         {&method.UnitPriceRound, &method.SubtotalRound, &method.TotalRound, &method.PayableRound})
        *precision = std::max(*precision, kept);
    return method;
}

TRoundDataStorage roundDataInCurrency(TRoundDataStorage rounding, quint8 decimals)
{
    for (TRoundData *data : {&rounding.UnitPriceData, &rounding.SubtotalData, &rounding.TotalData,
                             &rounding.PayableData})
        if (data->Precision < decimals)
            *data = roundDataOfPrecision(decimals);
    return rounding;
}

// The connection is kept by pointer and must outlive this object and its copies.
RoundingByCurrency::RoundingByCurrency(Connection &db,
                                       std::function<TRoundDataStorage()> kindRounding)
    : m_db(&db)
    , m_kindRounding(std::move(kindRounding))
    , m_decimals(std::make_shared<QHash<int, quint8>>())
{}

TRoundDataStorage RoundingByCurrency::operator()(int currencyId) const
{
    auto found = m_decimals->constFind(currencyId);
    if (found == m_decimals->cend())
        found = m_decimals->insert(currencyId, currencyDecimals(*m_db, currencyId));
    // The kind's rounding is fetched on each call, so only the decimals can be stale.
    return roundDataInCurrency(m_kindRounding(), *found);
}
