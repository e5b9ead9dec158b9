#pragma once

#include "exchange/exportfiles/exportfile.h"
#include "foundation/numbers/numberformat.h"

class DataSet;
class TConfig;
class TDataForm;

// The HA-MAR-KA invoice summary: one CSV row per invoice of the invoice list with its net and
// VAT amounts by rate in forints, every value between string markers, the header of captions.
namespace HaMarKaExport {

// The upper rate of an invoice is the one its own lines carry (27 or 25); lines at a rate that
// has no column of its own are summed in the two columns of the other rates, so the gross
// always holds every line.
ExportResult write(TDataForm &data, DataSet &list, TConfig &config, const QString &path,
                   const NumberFormat &numbers = NumberFormat{QStringLiteral(","), QString()});

} // namespace HaMarKaExport
