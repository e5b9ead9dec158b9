// Writes arbitrary bytes as a webshop image archive into an image folder. Nothing may appear
// outside the folder, only regular files with bare names inside it, each one the reader names;
// a refused archive writes nothing.

#include "fuzzsupport.h"
#include "webshop/commands/wsimagearchive.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

// The webshop commands' log, which the archive reader writes to.
Q_LOGGING_CATEGORY(lcWebshopCommand, "ledgora.webshop.commands", QtCriticalMsg)

namespace {

struct Sandbox
{
    Sandbox()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024 * 1024, 64 * 1024 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        QDir().mkpath(images);
    }

    QTemporaryDir folder;
    QString sandbox = folder.filePath(u"sandbox"_s);
    QString images = folder.filePath(u"sandbox/images"_s);
};

const QDir::Filters All = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Sandbox box;
    QStringList written;
    const bool accepted = extractImageArchive(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
        box.images, &written);

    check(QDir(box.sandbox).entryList(All) == QStringList{u"images"_s});
    const QFileInfoList files = QDir(box.images).entryInfoList(All);
    if (!accepted)
        check(files.isEmpty() && written.isEmpty());
    for (const QFileInfo &file : files) {
        check(file.isFile() && !file.isSymLink());
        check(written.contains(file.fileName()));
    }
    for (const QString &name : written)
        check(!name.contains(u'/') && name != u".."_s && name != u"."_s);
    QDir(box.images).removeRecursively();
    QDir().mkpath(box.images);
    return 0;
}
