#pragma once

#include <QString>

#include <memory>

// Names code addresses of this process from the symbol tables (.symtab) of the files they were
// loaded from, read when asked: the program keeps its functions' names out of its dynamic symbol
// table (which the loader maps at every start) and the error report finds them here. The files
// stay open and mapped while the object lives; a report names its whole stack with one.
class ElfFunctionNames
{
public:
    ElfFunctionNames();
    ~ElfFunctionNames();
    ElfFunctionNames(const ElfFunctionNames &) = delete;
    ElfFunctionNames &operator=(const ElfFunctionNames &) = delete;

    // The (mangled) name of the function the address lies in; empty when its file has no symbol
    // table (a stripped library) or no function holds the address.
    QString nameAt(const void *address);

private:
    struct File;
    struct Files;
    const File *fileOf(const QString &path);

    std::unique_ptr<Files> m_files;
};
