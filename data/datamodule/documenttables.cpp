#include "documenttables.h"

using namespace Qt::StringLiterals;

std::optional<DocumentTables> documentTables(TMainCertificateType kind, bool draft)
{
    DocumentTables tables;
    switch (kind) {
    case ctInvoice:
        tables = {u"SZLAKIF"_s, u"SZLAKIT"_s};
        break;
    case ctDelivery:
        tables = {u"SZLEVF"_s, u"SZLEVT"_s};
        break;
    case ctQuotation:
        tables = {u"AJANLF"_s, u"AJANLT"_s};
        break;
    case ctIncomingCert:
        tables = {u"BEBIZF"_s, u"BEBIZT"_s};
        break;
    default:
        return std::nullopt;
    }
    if (draft) {
        tables.header += u"_TMP"_s;
        tables.lines += u"_TMP"_s;
    }
    return tables;
}
