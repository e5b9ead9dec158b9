#pragma once

#include <bzlib.h>

// libbz2, loaded the first time a bzip2 stream is written or read instead of with the program:
// it is bound at once and never unloaded, and a start to the login window needs none of it. The
// functions keep libbz2's names and types; the program calls them through libbz2().
struct Bz2Library
{
    decltype(&::BZ2_bzCompressInit) BZ2_bzCompressInit = nullptr;
    decltype(&::BZ2_bzCompress) BZ2_bzCompress = nullptr;
    decltype(&::BZ2_bzCompressEnd) BZ2_bzCompressEnd = nullptr;
    decltype(&::BZ2_bzDecompressInit) BZ2_bzDecompressInit = nullptr;
    decltype(&::BZ2_bzDecompress) BZ2_bzDecompress = nullptr;
    decltype(&::BZ2_bzDecompressEnd) BZ2_bzDecompressEnd = nullptr;
};

// The library's functions; the first call loads it (once per process, safe from any thread) and
// keeps it loaded. Throws std::runtime_error when the library or one of its functions cannot be
// found; the next call tries again.
const Bz2Library &libbz2();
