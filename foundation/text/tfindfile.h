#pragma once

#include <QString>
#include <QStringList>

// Lists the files (or the folders) below StartDir, optionally only those with given
// extensions and optionally descending into sub-folders. Folders whose name begins with "."
// are skipped, and symbolic links to folders are listed but never entered.
class TFindFile
{
public:
    enum TFindType { ftFile, ftDirectory };

    TFindFile() = default;

    void AddExtToList(const QString &Ext);    // with its leading dot: ".lng"
    bool ExtInList(const QString &Ext) const; // case-insensitive
    void ClearExtList();

    void SetFindType(TFindType Value);
    TFindType GetFindType() const;

    bool recursive() const { return fRecursive; }
    void setRecursive(bool value) { fRecursive = value; }

    void ExecFind();
    void ExecFind(const QString &Dir);

    int GetCount() const;
    QString GetFile(int Index) const;         // StartDir joined with the entry; empty if none
    QString GetFileRelative(int Index) const; // the entry itself; empty if none

    QStringList FileList; // entries relative to StartDir, in the order found
    QString StartDir;
    bool Stop = false; // set to end a running search early

private:
    static constexpr int findFiles = 511;
    static constexpr int findDirectories = 16;

    void SearchDir(const QString &Rel);

    QStringList ExtList;
    int FFindType = findFiles;
    bool fRecursive = true;
};
