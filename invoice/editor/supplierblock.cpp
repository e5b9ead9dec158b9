/*
 * Builds the supplier's street line and tax number from the draft header's fields, following the
 * address and masking settings.
 */
#include "supplierblock.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/addressjoin.h"
#include "printing/engine/printformatters.h"

using namespace Qt::StringLiterals;

SupplierBlockTexts supplierBlockTexts(const DataSet &header, const TConfig &config)
{
    const auto text = [&header](const QString &field) { return rowText(header, field); };
    SupplierBlockTexts block;
    block.street = concateAddress(
        text(u"SZALLITOCIM"_s), text(u"PROVIDER_ADDRESSTYPE"_s), text(u"PROVIDER_HOUSENR"_s),
        text(u"PROVIDER_LOTNUMBER"_s), text(u"PROVIDER_DISTRICT"_s), text(u"PROVIDER_BUILDING"_s),
        text(u"PROVIDER_STAIRWAYNR"_s), text(u"PROVIDER_FLOOR"_s), text(u"PROVIDER_DOORNR"_s),
        config.GetHUNAddressAddition());
    // One setting masks both numbers, so the group's and the member's appear in the same form.
    const bool masked = config.GetMaskedTaxNumber_Szallito();
    block.taxNumber = FormatAdoszam(masked, text(u"SZALLITOADOSZAM"_s));
    const QString member = text(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s);
    // A member number that is empty or only blanks adds nothing, so no dangling " / " follows the
    // group's number. Otherwise the block reads group number, " / ", member number.
    if (!member.trimmed().isEmpty())
        block.taxNumber += u" / "_s + FormatAdoszam(masked, member);
    return block;
}
