// The deposit remainder test of the deposit settlement.

#include "depositremainder.h"
#include "tdataform.h"

#include "data/datamodule/masterdataneighbours.h"
#include "foundation/settings/tconfig.h"

#include <cmath>

using namespace Qt::StringLiterals;

DepositRemainder TDataForm::depositRemainder(int DepositInvoiceID, double Amount)
{
    DepositRemainder result;
    result.usable =
        DataBase
            .scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE SZAMLAAZO=?;"_s, {DepositInvoiceID})
            .toDouble();
    // Either a whole unit, or the tolerance of the invoice rounding in use.
    const double tolerance = currentConfig().GetDepositRemainderRoundToZero()
                                 ? 1.0
                                 : rounding().RoundData(ctInvoice).Sensitivity;
    result.matchesAmount = std::abs(result.usable - Amount) < tolerance;
    return result;
}
