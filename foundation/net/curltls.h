#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

// What every libcurl transfer of the program shares: the library set up once, and the trust
// store its TLS peers are verified against.
// Owners of the library's handles.
struct CurlDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

namespace CurlTls {

void initOnce();

// The extra CA file of Ledgora.ini ("Network/CAFile"), empty when none is set.
QString configuredCaFile();

// Verifies the peer (TLS 1.2 or 1.3, host name checked) against the system's CAs and the CA file
// (PEM; may be empty). The file's name must outlive the transfer.
void verifyPeers(CURL *handle, const QByteArray *caFile);

} // namespace CurlTls
