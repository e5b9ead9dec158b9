// Loads arbitrary bytes as a KTP container and saves every entry it accepts. Beyond the
// sanitizers' checks, an accepted container must keep every entry inside the stream.

#include "fuzzsupport.h"
#include "foundation/formats/tktpfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(&buffer);
    if (!container.Load())
        return 0;

    // Every entry's data and its record with the name lie in order before the footer.
    const quint64 footer = quint64(size) - 28;
    quint64 dataStart = 8;
    for (int index = 0; index < container.GetCount(); ++index) {
        const TKTSFileInfo *info = container.GetFileInfos(index);
        const quint64 recordEnd = info->infoSize() + 1;
        const bool last = index + 1 == container.GetCount();
        const quint64 infoPosition =
            last ? dataStart + info->fileSize()
                 : container.GetFileInfos(index + 1)->previousInfoPosition();
        if (dataStart + info->fileSize() > infoPosition || infoPosition + recordEnd > footer)
            std::abort();
        dataStart = infoPosition + recordEnd;
        CappedSink sink;
        try {
            container.SaveStream(index, sink);
        } catch (const std::exception &) {
            // Reporting a damaged compressed entry is right; stored bytes always copy.
            if (!(info->flags() & TKTSFileInfo::compressedFlag))
                std::abort();
            continue;
        }
        if (!(info->flags() & TKTSFileInfo::compressedFlag) &&
            sink.written() != qint64(info->fileSize()))
            std::abort();
    }
    container.FileIndex(u"command.txt"_s);
    for (int index = 0; index < container.GetSpecialFileCount(); ++index)
        container.GetSpecialFileNames(index);
    return 0;
}
