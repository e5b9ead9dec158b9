// Loads arbitrary bytes as a language file, as the user's file laid over one, and as the flag
// picture beside one, and asks for texts. What a language package brings may hold anything; it
// must never crash the program that starts with it, and only a Windows bitmap becomes a flag.

#include "fuzzsupport.h"
#include "foundation/translation/tkorvlanguage.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

struct Folder
{
    // Keys a file does not answer are logged, once per key: not a finding, and slow.
    Folder() { QLoggingCategory::setFilterRules(u"ledgora.translation.warning=false"_s); }

    QTemporaryDir folder;
    QString language = folder.filePath(u"magyar.lng"_s);
    QString user = folder.filePath(u"magyar.usr"_s);
    QString flag = folder.filePath(u"magyar.flg"_s);
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder box;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Once alone, once with the same bytes as the user's file over a file of known texts.
    write(box.language, bytes);
    QFile::remove(box.user);
    {
        TKorvLanguage language;
        language.setFilename(box.language);
        language.loadlanguage();
        for (const QString &key : {u"OkCaption"_s, u"A"_s, QString(), u"="_s})
            language.getvalue(key);
        language.setvalue(u"NewKey"_s, u"új"_s);
        check(!language.getvalue(u"NewKey"_s).isNull());
    }
    write(box.language, "OkCaption=Rendben\r\nCancelCaption=M\xe9gse\r\n");
    write(box.user, bytes);
    {
        TKorvLanguage language;
        language.setFilename(box.language);
        language.loadlanguage();
        language.getvalue(u"OkCaption"_s);
        language.getvalue(u"CancelCaption"_s);
        language.loadusrfile(box.user);
    }
    QFile::remove(box.user);
    write(box.flag, bytes);
    {
        TKorvLanguage language;
        language.setFilename(box.language);
        language.loadlanguage();
        check(language.Flag().isEmpty() || language.Flag().startsWith("BM"));
    }
    QFile::remove(box.flag);
    return 0;
}
