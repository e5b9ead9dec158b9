#include "foundation/formats/bz2library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace {

// bzlib.h carries no version; this is the soname every libbz2 1.0 has.
constexpr const char *Bz2LibraryName = "libbz2.so.1.0";

template <typename Function>
void resolveBz2(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string(Bz2LibraryName) + " has no function " + name);
}

#define LEDGORA_RESOLVE_BZ2(name) resolveBz2(library, functions.name, #name)

Bz2Library loadBz2Library()
{
    // Kept loaded for the rest of the process, like the other libraries loaded at first use.
    void *library = dlopen(Bz2LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *error = dlerror();
        throw std::runtime_error(std::string("The bzip2 library cannot be loaded: ") +
                                 (error ? error : Bz2LibraryName));
    }
    Bz2Library functions;
    LEDGORA_RESOLVE_BZ2(BZ2_bzCompressInit);
    LEDGORA_RESOLVE_BZ2(BZ2_bzCompress);
    LEDGORA_RESOLVE_BZ2(BZ2_bzCompressEnd);
    LEDGORA_RESOLVE_BZ2(BZ2_bzDecompressInit);
    LEDGORA_RESOLVE_BZ2(BZ2_bzDecompress);
    LEDGORA_RESOLVE_BZ2(BZ2_bzDecompressEnd);
    return functions;
}

#undef LEDGORA_RESOLVE_BZ2

} // namespace

const Bz2Library &libbz2()
{
    // A failed load throws out of the initialisation; the next call tries again.
    static const Bz2Library functions = loadBz2Library();
    return functions;
}
