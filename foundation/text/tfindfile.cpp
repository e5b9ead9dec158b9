/*
 * Walks a folder tree depth first and collects matching names in FileList. Callers set the type,
 * extensions and recursion, run ExecFind and then read the entries by index; SearchDir calls
 * itself for sub-folders, passing the path relative to StartDir.
 */
#include "foundation/text/tfindfile.h"

#include "foundation/text/filehelpers.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString anyExtension = u".*"_s;

// From the last "." to the end; the whole name when it has no dot.
QString extensionOf(const QString &name)
{
    // "a.tar.gz" gives ".gz"; "README" is compared whole with the list.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.mid(dot);
}

QString joinRelative(const QString &rel, const QString &name)
{
    return rel.isEmpty() ? name : rel + u'/' + name;
}

} // namespace

void TFindFile::AddExtToList(const QString &Ext)
{
    ExtList.append(Ext);
}

bool TFindFile::ExtInList(const QString &Ext) const
{
    return ExtList.contains(Ext, Qt::CaseInsensitive);
}

void TFindFile::ClearExtList()
{
    ExtList.clear();
}

void TFindFile::SetFindType(TFindType Value)
{
    FFindType = Value == ftDirectory ? findDirectories : findFiles;
}

TFindFile::TFindType TFindFile::GetFindType() const
{
    return FFindType == findDirectories ? ftDirectory : ftFile;
}

void TFindFile::ExecFind()
{
    if (StartDir.isEmpty())
        return;
    // The ".*" stays in the list after the search and keeps the filter off until ClearExtList.
    if (ExtList.isEmpty() && FFindType == findFiles)
        ExtList.append(anyExtension);
    // Stop is not reset here: while it is still true, a search leaves the list empty.
    FileList.clear();
    SearchDir(QString());
}

void TFindFile::ExecFind(const QString &Dir)
{
    StartDir = Dir;
    ExecFind();
}

int TFindFile::GetCount() const
{
    return int(FileList.size());
}

QString TFindFile::GetFile(int Index) const
{
    if (Index < 0 || Index >= FileList.size())
        return {};
    // Joined with the current StartDir, so changing it after a search changes these paths.
    return ConcatFileName(StartDir, FileList.at(Index));
}

QString TFindFile::GetFileRelative(int Index) const
{
    return FileList.value(Index);
}

void TFindFile::SearchDir(const QString &Rel)
{
    if (Stop)
        return;
    const QString folder = Rel.isEmpty() ? StartDir : ConcatFileName(StartDir, Rel);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // One ".*" in the list outweighs the other extensions.
    const bool filtered = !ExtList.contains(anyExtension) && !ExtList.isEmpty();
    for (const QFileInfo &entry : entries) {
        if (Stop)
            return;
        const QString name = entry.fileName();
        // isDir follows links, so a link to a folder lands in this branch. Hidden folders are
        // skipped, but hidden files are still listed below.
        if (entry.isDir()) {
            if (name.startsWith(u'.'))
                continue;
            const QString relative = joinRelative(Rel, name);
            if (FFindType == findDirectories)
                FileList.append(relative);
            // Not entering links keeps a link to a parent folder from recursing endlessly.
            if (fRecursive && !entry.isSymLink())
                SearchDir(relative);
        } else if (FFindType == findFiles) {
            if (!filtered || ExtInList(extensionOf(name)))
                FileList.append(joinRelative(Rel, name));
        }
    }
}
