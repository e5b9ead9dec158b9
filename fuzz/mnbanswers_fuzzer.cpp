// Reads arbitrary bytes as the national bank's answer to the current exchange rates. A reply is
// either refused whole or hands over at least one rate, each with a currency, a unit in range
// and a finite, plausible rate: nothing else may become a currency's factor.

#include "fuzzsupport.h"
#include "data/datamodule/mnbexchangerates.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<MNBExchangeRate>> rates = MNBExchangeRateService::ratesOfReply(reply);
    if (!rates)
        return 0;
    check(!rates->isEmpty());
    for (const MNBExchangeRate &rate : *rates) {
        check(!rate.Code.trimmed().isEmpty());
        check(rate.Unit > 0 && rate.Unit <= MNBExchangeRateService::MaxUnit);
        check(std::isfinite(rate.Rate));
        const double perUnit = rate.Rate / rate.Unit;
        check(perUnit >= MNBExchangeRateService::MinRatePerUnit &&
              perUnit <= MNBExchangeRateService::MaxRatePerUnit);
        // The factor the program stores from it (with a forint factor of 1) is finite and
        // positive.
        const double factor = 1.0 / perUnit;
        check(std::isfinite(factor) && factor > 0);
    }
    return 0;
}
