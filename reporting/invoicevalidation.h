#pragma once

#include "reporting/quilmotypes.h"

#include <QString>

#include <functional>

class TKorvanaInvoiceProvider;
class TXSDValidator;

// Checking an invoice's data document against the tax authority's schema files before the
// invoice is closed. The files are read from the program folder under their published names.
namespace InvoiceDataValidation {

inline constexpr auto CommonXSD = "common.xsd";
inline constexpr auto BaseXSD = "invoiceBase.xsd";
inline constexpr auto ApiXSD = "invoiceApi.xsd";
inline constexpr auto DataXSD = "invoiceData.xsd";

// Whether the two main files (api and data) are in the folder.
TXSDExistsState CheckXSDFiles(const QString &programFolder);

// The hint lines (the language's numbered schema hints, 1 to 7) for the fragments found in the
// reason, then a carriage return and the reason; the reason alone without a hint.
QString HintedReason(const QString &reason, const std::function<QString(int)> &hintText);

// Builds the invoice's document (the draft when fromTMP) and validates it. A missing main file
// ends it at once with its path (both paths joined by a carriage return) as the error text;
// a missing or unreadable secondary file, or a failed build, throws.
TXMLValidationResult IsValidXMLFromInvoice(TKorvanaInvoiceProvider &provider,
                                           TXSDValidator &validator, const QString &programFolder,
                                           int invoiceID, QString &errorText, bool fromTMP,
                                           const QString &providerSecondaryData,
                                           const std::function<QString(int)> &hintText);

} // namespace InvoiceDataValidation
