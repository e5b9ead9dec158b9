// Reads arbitrary bytes as a cash register's answer file and takes it as a status answer and as
// a sales answer. A broken answer is refused with std::runtime_error; what a read answer hands
// over holds only finite numbers a register can hold.

#include "fuzzsupport.h"
#include "stock/registers/registerformats.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList answer = readAnswerLines(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QString &line : answer)
        check(!line.contains(u'\n'));

    try {
        const RegisterStatus status = parseRegisterStatus(answer);
        for (const double rate : status.taxRates)
            check(std::isfinite(rate));
    } catch (const std::runtime_error &) {
    }

    int handed = 0;
    try {
        const bool whole = parseSales(answer, [&handed](const SaleRecord &sale) {
            check(std::isfinite(sale.quantity) && std::isfinite(sale.price) &&
                  std::isfinite(sale.originalPrice));
            check(std::fabs(sale.quantity) <= 1e12 && std::fabs(sale.price) <= 1e12 &&
                  std::fabs(sale.originalPrice) <= 1e12);
            return ++handed < 3;
        });
        check(whole || handed == 3);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
