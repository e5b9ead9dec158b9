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

// The language's text of a key, or the fallback (Hungarian) when the language has none.
using TextByKey = std::function<QString(const QString &key, const QString &fallback)>;

// A schema error of the validator in the user's words, the schema's own text left out: which
// datum of the invoice is missing (an element left out or empty) or wrong (any other refusal),
// named as the program's pages name it: "Hiányzó adat: a vevő neve." A datum the program does
// not name is said to be one of the invoice's data.
QString ReasonInWords(const QString &reason, const TextByKey &text);

// Builds the invoice's document (the draft when fromTMP) and validates it. A missing main file
// ends it at once with its path (both paths joined by a carriage return) as the error text;
// a missing or unreadable secondary file, or a failed build, throws. A refused document's error
// text is the hint lines of the reason (HintedReason), then the reason in words (ReasonInWords).
TXMLValidationResult IsValidXMLFromInvoice(TKorvanaInvoiceProvider &provider,
                                           TXSDValidator &validator, const QString &programFolder,
                                           int invoiceID, QString &errorText, bool fromTMP,
                                           const QString &providerSecondaryData,
                                           const std::function<QString(int)> &hintText,
                                           const TextByKey &text = {});

} // namespace InvoiceDataValidation
