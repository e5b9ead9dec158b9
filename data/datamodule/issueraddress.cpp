#include "data/datamodule/issueraddress.h"

#include "foundation/settings/tconfig.h"
#include "foundation/text/addressexplode.h"

QStringList IssuerAddressMissingParts(const TConfig &config)
{
    return MissingAddressParts(config.GetSzallito_irszam(), config.GetSzallito_varos(),
                               config.GetSzallito_cim(), config.GetSzallito_KozterJelleg(),
                               config.GetSzallito_Hazszam(), config.GetSzallito_HelyrajziSzam());
}

bool IssuerAddressSplit(const TConfig &config)
{
    return config.GetProviderSepAddr() || IssuerAddressMissingParts(config).isEmpty();
}
