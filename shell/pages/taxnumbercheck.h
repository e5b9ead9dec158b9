#pragma once

#include "masterdata/customers/ui/customerpageservices.h"

#include <QString>

class TMainForm;

// A tax number checked at the tax authority through the program's reporting connection, as the
// customer editor and the goods receipt's supplier block show it.
CustomerTaxCheckMessage checkTaxNumber(TMainForm &main, const QString &number);

// The customer editor's address download: the taxpayer's registered name and address into the
// fields, shaped by the logged-in user's download settings.
CustomerAddressDownloadResult downloadCustomerAddress(TMainForm &main, const QString &number,
                                                      CustomerAddressDownload &fields);
