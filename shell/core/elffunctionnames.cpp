/*
 * Finds the function an address belongs to by reading the symbol table of the ELF file it was
 * loaded from. The loader tells which file that is and where it was placed; the file is mapped
 * once, kept by path, and its symbols are searched for the address relative to that placement. The
 * cache is changed without a lock, so one object must not be used by several threads at once.
 */
#include "shell/core/elffunctionnames.h"

#include <QHash>

#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Owns the mapping, and the symbol and name pointers lead into it, so they are valid as long as
// this object lives. It must not be copied, or the mapping would be released twice.
struct ElfFunctionNames::File
{
    const unsigned char *data = nullptr;
    size_t size = 0;
    const Elf64_Sym *symbols = nullptr;
    size_t symbolCount = 0;
    const char *names = nullptr;
    size_t namesSize = 0;

    ~File()
    {
        if (data)
            munmap(const_cast<unsigned char *>(data), size);
    }

    // Maps the file and finds its symbol table; false when it is no 64-bit ELF file of this
    // machine's byte order or has no symbol table.
    bool open(const QString &path)
    {
        const int descriptor = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        struct stat status{};
        // An empty file is left out because a mapping of length zero fails.
        if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
            // The mapping stays valid after the descriptor is closed.
            void *mapped = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE,
                                descriptor, 0);
            if (mapped != MAP_FAILED) {
                data = static_cast<const unsigned char *>(mapped);
                size = size_t(status.st_size);
            }
        }
        ::close(descriptor);
        return data && findSymbolTable();
    }

    bool inside(size_t offset, size_t length) const
    {
        // Subtracts instead of adding, so huge values from a damaged file cannot overflow. With
        // size 100, offset 90 and length 20 the test is 20 <= 10, which fails.
        return offset <= size && length <= size - offset;
    }

    bool findSymbolTable()
    {
        if (size < sizeof(Elf64_Ehdr) || std::memcmp(data, ELFMAG, SELFMAG) != 0 ||
            data[EI_CLASS] != ELFCLASS64)
            return false;
        Elf64_Ehdr header;
        std::memcpy(&header, data, sizeof header);
        // The entry size must match because the headers are read as a plain array.
        if (header.e_shentsize != sizeof(Elf64_Shdr) ||
            !inside(header.e_shoff, size_t(header.e_shnum) * sizeof(Elf64_Shdr)))
            return false;
        const auto *sections = reinterpret_cast<const Elf64_Shdr *>(data + header.e_shoff);
        for (int i = 0; i < header.e_shnum; ++i) {
            const Elf64_Shdr &table = sections[i];
            // For a symbol table, sh_link is the index of the section that holds its names.
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= header.e_shnum)
                continue;
            const Elf64_Shdr &strings = sections[table.sh_link];
            // The mapping starts on a page boundary, so an offset divisible by 8 keeps the symbols
            // aligned for direct access.
            if (!inside(table.sh_offset, table.sh_size) ||
                !inside(strings.sh_offset, strings.sh_size) || table.sh_offset % 8 != 0)
                return false;
            symbols = reinterpret_cast<const Elf64_Sym *>(data + table.sh_offset);
            symbolCount = table.sh_size / sizeof(Elf64_Sym);
            names = reinterpret_cast<const char *>(data + strings.sh_offset);
            namesSize = strings.sh_size;
            return true;
        }
        return false;
    }

    // The function whose code holds the address, given as its offset from the file's load bias.
    QString functionAt(uintptr_t value) const
    {
        // Searches linearly and the first match wins, so of two names for the same code the
        // earlier one is returned.
        for (size_t i = 0; i < symbolCount; ++i) {
            const Elf64_Sym &symbol = symbols[i];
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF)
                continue;
            // The end is exclusive: a function at 0x1000 of size 0x20 holds 0x101F but not 0x1020.
            // A symbol of size zero matches nothing.
            if (value < symbol.st_value || value - symbol.st_value >= symbol.st_size)
                continue;
            if (symbol.st_name >= namesSize)
                return {};
            const char *name = names + symbol.st_name;
            // The length is bounded by the table's end in case the last name has no terminator.
            return QString::fromUtf8(name, qsizetype(strnlen(name, namesSize - symbol.st_name)));
        }
        return {};
    }
};

struct ElfFunctionNames::Files
{
    // Null for a file without a symbol table.
    QHash<QString, std::shared_ptr<File>> byPath;
};

ElfFunctionNames::ElfFunctionNames()
    : m_files(std::make_unique<Files>())
{}

// Defaulted here, where Files is a complete type.
ElfFunctionNames::~ElfFunctionNames() = default;

const ElfFunctionNames::File *ElfFunctionNames::fileOf(const QString &path)
{
    auto found = m_files->byPath.constFind(path);
    if (found == m_files->byPath.cend()) {
        auto file = std::make_shared<File>();
        // A failure is stored as null, so a file without symbols is not opened again for each
        // frame.
        if (!file->open(path))
            file.reset();
        found = m_files->byPath.insert(path, file);
    }
    // The raw pointer outlives later inserts, as the File is held by a shared_ptr and entries are
    // not removed.
    return found->get();
}

QString ElfFunctionNames::nameAt(const void *address)
{
    Dl_info info{};
    link_map *map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) || !map)
        return {};
    // The program itself has no name in the loader's list.
    const QString path = map->l_name && *map->l_name ? QString::fromLocal8Bit(map->l_name)
                                                      : QStringLiteral("/proc/self/exe");
    const File *file = fileOf(path);
    if (!file)
        return {};
    // Symbol values do not include the load bias: 0x7f0000001234 in a file loaded at
    // 0x7f0000000000 is looked up as 0x1234.
    return file->functionAt(reinterpret_cast<uintptr_t>(address) - map->l_addr);
}
