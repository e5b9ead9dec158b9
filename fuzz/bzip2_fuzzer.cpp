// Decompresses arbitrary bytes; whatever decompresses must survive compressing and
// decompressing again unchanged.

#include "foundation/formats/tbzip2.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    source.open(QIODevice::ReadOnly);
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    TBZip2 bzip2;
    // Refused input is no finding. Results above 1048576 bytes are dropped to keep each run short;
    // exactly that size still goes on.
    if (bzip2.MemDecompressToMem(source, plain) != TBZip2::Success || plain.size() > 1024 * 1024)
        return 0;
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    if (bzip2.MemCompressToMem(plain, packed) != TBZip2::Success)
        std::abort();
    // Writing left the position at the end; decompressing has to start at the first byte.
    packed.seek(0);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    // Both a failed second decompression and any differing byte count as findings.
    if (bzip2.MemDecompressToMem(packed, again) != TBZip2::Success || again.data() != plain.data())
        std::abort();
    return 0;
}
