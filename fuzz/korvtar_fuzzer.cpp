// Opens arbitrary bytes as an @KTA archive, reads every member and extracts it with
// TBz2Kta. Nothing may appear beside the target folder, nor beside the sandbox.

#include "foundation/formats/tbz2kta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

struct Sandbox
{
    Sandbox()
    {
        // A member that decompresses to gigabytes ends as a write error, not a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024 * 1024, 64 * 1024 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        QDir().mkpath(folder.filePath(u"sandbox/target"_s));
    }

    QTemporaryDir folder;
    QString archive = folder.filePath(u"input.kta"_s);
    QString sandbox = folder.filePath(u"sandbox"_s);
    QString target = folder.filePath(u"sandbox/target"_s);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Sandbox box;
    {
        QFile file(box.archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    TKorvTar tar;
    tar.OpenTarFile(box.archive, QIODevice::ReadOnly);
    QByteArray buffer(4096, Qt::Uninitialized);
    for (const TKorvTar::TarMapEntry &entry : tar.TarMap)
        tar.GetBuffer(entry.name, buffer.data(), buffer.size());
    tar.CloseTarFile();

    TBz2Kta kta;
    kta.Decompress(box.archive, box.target);
    const QStringList names = kta.GetFileList(box.archive);
    if (!names.isEmpty())
        kta.Decompress(box.archive, names.first(), box.target, true);

    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (QDir(box.sandbox).entryList(all) != QStringList{u"target"_s} ||
        QDir(box.folder.path()).entryList(all) != QStringList{u"input.kta"_s, u"sandbox"_s})
        std::abort();
    QDir(box.target).removeRecursively();
    QDir().mkpath(box.target);
    return 0;
}
