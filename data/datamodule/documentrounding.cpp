#include "documentrounding.h"

#include "foundation/numbers/rounding.h"

#include <algorithm>

DocumentRounding::~DocumentRounding() = default;

TRoundDataStorage DocumentRounding::RoundDataWith(TMainCertificateType kind,
                                                  const TRoundingMethodData &method) const
{
    return kind == ctReceipt ? RoundData(kind) : roundDataOf(method);
}

namespace {

TRoundData roundDataOfPrecision(int precision)
{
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
