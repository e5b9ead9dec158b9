/*
 * Answers questions about the issuer's address by handing the settings' fields to the shared
 * address helpers. Nothing is kept between calls, so a changed setting counts at the next one.
 */
#include "data/datamodule/issueraddress.h"

#include "foundation/settings/tconfig.h"
#include "foundation/text/addressexplode.h"
#include "foundation/text/addressjoin.h"

QStringList IssuerAddressMissingParts(const TConfig &config)
{
    return MissingAddressParts(config.GetSzallito_irszam(), config.GetSzallito_varos(),
                               config.GetSzallito_cim(), config.GetSzallito_KozterJelleg(),
                               config.GetSzallito_Hazszam(), config.GetSzallito_HelyrajziSzam());
}

bool IssuerAddressSplit(const TConfig &config)
{
    // With the flag set the address counts as split even if parts are blank; the parts are checked
    // only without it.
    return config.GetProviderSepAddr() || IssuerAddressMissingParts(config).isEmpty();
}

QString IssuerStreetLine(const TConfig &config)
{
    // Postcode and town are not passed.
    return concateAddress(config.GetSzallito_cim(), config.GetSzallito_KozterJelleg(),
                          config.GetSzallito_Hazszam(), config.GetSzallito_HelyrajziSzam(),
                          config.GetSzallito_Kerulet(), config.GetSzallito_Epulet(),
                          config.GetSzallito_Lepcsohaz(), config.GetSzallito_Emelet(),
                          config.GetSzallito_Ajto(), config.GetHUNAddressAddition());
}
