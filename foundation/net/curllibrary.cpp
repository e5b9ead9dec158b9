#include "foundation/net/curllibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace {

// The soname the program was built against (libcurl4's, the same for its OpenSSL and GnuTLS
// builds).
constexpr const char *LibraryName = "libcurl.so.4";

template <typename Function>
void resolve(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string("libcurl has no function ") + name);
}

CurlLibrary load()
{
    // Kept loaded for the rest of the process.
    void *library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *error = dlerror();
        throw std::runtime_error(std::string("libcurl cannot be loaded: ") +
                                 (error ? error : LibraryName));
    }
    CurlLibrary functions;
    resolve(library, functions.easy_init, "curl_easy_init");
    resolve(library, functions.easy_setopt, "curl_easy_setopt");
    resolve(library, functions.easy_perform, "curl_easy_perform");
    resolve(library, functions.easy_getinfo, "curl_easy_getinfo");
    resolve(library, functions.easy_reset, "curl_easy_reset");
    resolve(library, functions.easy_cleanup, "curl_easy_cleanup");
    resolve(library, functions.easy_strerror, "curl_easy_strerror");
    resolve(library, functions.slist_append, "curl_slist_append");
    resolve(library, functions.slist_free_all, "curl_slist_free_all");
    decltype(&::curl_global_init) globalInit = nullptr;
    resolve(library, globalInit, "curl_global_init");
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
