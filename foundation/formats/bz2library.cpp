#include "foundation/formats/bz2library.h"

#include "foundation/shared/loadedlibrary.h"

namespace {

// bzlib.h carries no version; this is the soname every libbz2 1.0 has.
constexpr const char *Bz2LibraryName = "libbz2.so.1.0";

#define LEDGORA_RESOLVE_BZ2(name) library.resolve(functions.name, #name)

Bz2Library loadBz2Library()
{
    const LoadedLibrary library(Bz2LibraryName, "The bzip2 library");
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
