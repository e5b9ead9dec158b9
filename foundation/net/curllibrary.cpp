#include "foundation/net/curllibrary.h"

#include "foundation/shared/loadedlibrary.h"

#include <stdexcept>
#include <string>

namespace {

// The soname the program was built against (libcurl4's, the same for its OpenSSL and GnuTLS
// builds).
constexpr const char *LibraryName = "libcurl.so.4";

CurlLibrary load()
{
    const LoadedLibrary library(LibraryName, "libcurl");
    CurlLibrary functions;
    library.resolve(functions.easy_init, "curl_easy_init");
    library.resolve(functions.easy_setopt, "curl_easy_setopt");
    library.resolve(functions.easy_perform, "curl_easy_perform");
    library.resolve(functions.easy_getinfo, "curl_easy_getinfo");
    library.resolve(functions.easy_reset, "curl_easy_reset");
    library.resolve(functions.easy_cleanup, "curl_easy_cleanup");
    library.resolve(functions.easy_strerror, "curl_easy_strerror");
    library.resolve(functions.slist_append, "curl_slist_append");
    library.resolve(functions.slist_free_all, "curl_slist_free_all");
    decltype(&::curl_global_init) globalInit = nullptr;
    library.resolve(globalInit, "curl_global_init");
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        throw std::runtime_error("libcurl's set-up failed (code " + std::to_string(int(code)) +
                                 ")");
    return functions;
}

} // namespace

const CurlLibrary &libcurl()
{
    // A failed load throws out of the initialisation; the next call tries again.
    static const CurlLibrary functions = load();
    return functions;
}
