#pragma once

#include "shell/navigation/menunavigation.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rules of the documents settings page: the options that open drafts refuse, and the print
// line settings' positions.
namespace DocumentOptions {

// The warning that refuses the gross unit price option while one of the drafts it changes is
// open; nothing when it may change.
std::optional<QString> grossUnitPriceRefusal(const OpenDrafts &drafts);
// The same for the discount option.
std::optional<QString> discountRefusal(const OpenDrafts &drafts);
// The environmental-fee options wait for the invoice draft only.
bool environmentalFeeRefused(const OpenDrafts &drafts);

// Line thickness: position 0 "normal" (1), 1 "thin" (0.5), 2 "very thin" (0.25).
int lineThicknessPosition(double thickness);
double lineThickness(int position);
// The five line colours (black to light grey); -1 for a colour that is none of them.
int lineColorPosition(int color);
int lineColor(int position);

// The invoices reported in one transaction as shown: 100 for a stored value outside 1..100.
int shownInvoiceCount(int stored);

} // namespace DocumentOptions

// The firm's EAN-13 numbering: positions 1-3 hold the GS1 country prefix, 4 up to the prefix
// length the company number, the rest up to 12 the product identifier, 13 the check digit.
namespace Ean13Prefix {

inline constexpr int MinLength = 6;
inline constexpr int MaxLength = 10;
inline constexpr int CompanyColor = 9680639;
inline constexpr int ProductColor = 9428635;

// Whether position (1 to 13) can be typed in for the prefix length.
bool editable(int position, int prefixLength);
// The colour of positions 7 to 10: the company's within the prefix, else the product's.
int positionColor(int position, int prefixLength);
// The number of product identifiers the length leaves, e.g. "100" for length 10.
QString productMaximum(int prefixLength);
// The 13 characters shown: country prefix and company number padded with zeros, "0" beyond
// the prefix and for positions 11 and 12, "C" for the check digit.
QStringList digits(int countryId, int companyId, int prefixLength);

struct Numbers
{
    std::optional<int> countryId; // nothing: not all digits
    std::optional<int> companyId;
};
// What positions 1 to 10 (the first ten entries) give for the prefix length.
Numbers numbers(const QStringList &positions, int prefixLength);

} // namespace Ean13Prefix
