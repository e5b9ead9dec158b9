/*
 * Holds the rules of the document settings as plain functions without state: which open drafts
 * block an option, how stored print values map to list positions, and how an EAN-13 prefix is
 * shown and read back. The paired conversions depend on each other, so a changed position or digit
 * layout must change in both directions. In the prefix part, digits lays the numbers out and
 * numbers takes them apart again, both with the length clamped to MinLength and MaxLength.
 */
#include "shell/settings/documentoptions.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace DocumentOptions {

std::optional<QString> grossUnitPriceRefusal(const OpenDrafts &drafts)
{
    if (drafts.invoice || drafts.depositInvoice || drafts.delivery || drafts.quotation ||
        drafts.inventory || drafts.incomingCert)
        return u"A módosítás nem engedélyezett, míg nyitott bizonylatok vannak! Ellenőrizze az "
               "alábbiakat: Számla, Előleg számla, Szállítólevél, Ajánlat, Bejövő bizonylat, "
               "Leltár."_s;
    return std::nullopt;
}

// An open deposit invoice does not block this option, unlike the gross unit price, so the two
// conditions and their texts differ on purpose of the rule.
std::optional<QString> discountRefusal(const OpenDrafts &drafts)
{
    if (drafts.invoice || drafts.delivery || drafts.quotation || drafts.inventory ||
        drafts.incomingCert)
        return u"A módosítás nem engedélyezett, míg nyitott bizonylatok vannak! Ellenőrizze az "
               "alábbiakat: Számla, Szállítólevél, Ajánlat, Bejövő biz., Leltár."_s;
    return std::nullopt;
}

bool environmentalFeeRefused(const OpenDrafts &drafts)
{
    return drafts.invoice;
}

// Stored values between the three steps fall to the next thinner one: 0.75 gives position 1 and
// 0.3 gives 2. Zero and negative values also give 2.
int lineThicknessPosition(double thickness)
{
    if (thickness >= 1)
        return 0;
    return thickness >= 0.5 ? 1 : 2;
}

double lineThickness(int position)
{
    switch (position) {
    case 1:
        return 0.5;
    case 2:
        return 0.25;
    default:
        return 1;
    }
}

namespace {

// The index is the position, so reordering the entries changes what a position means in both
// functions below.
constexpr std::array<int, 5> LineColors{0, 5263440, 8421504, 12632256, 14474460};

} // namespace

int lineColorPosition(int color)
{
    for (std::size_t i = 0; i < LineColors.size(); ++i) {
        if (LineColors[i] == color)
            return int(i);
    }
    return -1;
}

// An unknown position, including the -1 from lineColorPosition, gives 0, the first colour.
int lineColor(int position)
{
    return position >= 0 && position < int(LineColors.size()) ? LineColors[std::size_t(position)]
                                                              : 0;
}

int shownInvoiceCount(int stored)
{
    return stored >= 1 && stored <= 100 ? stored : 100;
}

} // namespace DocumentOptions

namespace Ean13Prefix {

// Positions 1 to 6 are open at any length because no prefix is shorter than MinLength. With length
// 8, positions 7 and 8 are open too, while 9 and 10 are not.
bool editable(int position, int prefixLength)
{
    if (position >= 1 && position <= 6)
        return true;
    if (position >= 7 && position <= 10)
        return position <= prefixLength;
    return false;
}

int positionColor(int position, int prefixLength)
{
    return position <= prefixLength ? CompanyColor : ProductColor;
}

QString productMaximum(int prefixLength)
{
    // 12 digits before the check digit: what the prefix leaves is the product identifier.
    const int digitsLeft = 12 - std::clamp(prefixLength, MinLength, MaxLength);
    QString number = u"1"_s + QString(digitsLeft, u'0');
    // Groups of three are split off from the right, so an insertion never shifts the places still
    // to come. Length 6 leaves six digits: "1000000" becomes "1 000 000"; "100" for length 10
    // stays whole.
    for (qsizetype i = number.size() - 3; i > 0; i -= 3)
        number.insert(i, u' ');
    return number;
}

QStringList digits(int countryId, int companyId, int prefixLength)
{
    const int length = std::clamp(prefixLength, MinLength, MaxLength);
    const QString country = QString::number(countryId).rightJustified(3, u'0').right(3);
    // Padding and then cutting from the right gives exactly length - 3 characters, which keeps the
    // index below in range; a longer number loses its leading digits. Country 12, company 42 and
    // length 7 give "012" and "0042".
    const QString company =
        QString::number(companyId).rightJustified(length - 3, u'0').right(length - 3);
    QStringList shown;
    for (int position = 1; position <= 13; ++position) {
        if (position <= 3)
            shown.append(country.at(position - 1));
        else if (position <= length)
            shown.append(company.at(position - 4));
        else if (position == 13)
            shown.append(u"C"_s);
        else
            shown.append(u"0"_s);
    }
    return shown;
}

Numbers numbers(const QStringList &positions, int prefixLength)
{
    const int length = std::clamp(prefixLength, MinLength, MaxLength);
    // Checked digit by digit because toInt alone would also take signs and spaces, such as "+12".
    const auto number = [](const QString &text) -> std::optional<int> {
        if (text.isEmpty())
            return std::nullopt;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        return text.toInt();
    };
    const QString joined = positions.mid(0, 10).join(QString());
    Numbers result;
    // An empty position would move later digits forward, so anything but ten characters in total
    // leaves both numbers unset. "0120042000" with length 7 gives country 12 and company 42; the
    // digits after the prefix are ignored.
    if (positions.size() >= 10 && joined.size() == 10) {
        result.countryId = number(joined.left(3));
        result.companyId = number(joined.mid(3, length - 3));
    }
    return result;
}

} // namespace Ean13Prefix
