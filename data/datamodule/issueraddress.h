#pragma once

#include <QString>
#include <QStringList>

class TConfig;

// The issuer's address as the settings hold it (Szallito_irszam, Szallito_varos, Szallito_cim,
// Szallito_KozterJelleg, Szallito_Hazszam, Szallito_HelyrajziSzam): the parts still blank, as
// MissingAddressParts names them.
QStringList IssuerAddressMissingParts(const TConfig &config);

// The issuer's address is held split into its parts: it was split in the issuer editor
// (ProviderSepAddr), or its parts are all filled, as a new firm types them in.
bool IssuerAddressSplit(const TConfig &config);

// The issuer's street line as documents without address parts of their own store it (delivery
// notes, quotations, goods receipts): the street with its type, house number and the other parts
// held split; the street field as typed when the address is held whole.
QString IssuerStreetLine(const TConfig &config);
