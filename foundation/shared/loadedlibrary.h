#pragma once

// A system library opened at its first use instead of being named by the program, which would map
// and relocate it at every start; kept loaded for the rest of the process. The tables of functions
// the program calls through (libcurl, libcrypto, libxml2, libbz2) are filled from one of these.
class LoadedLibrary
{
public:
    // Opens the library by its soname. Throws std::runtime_error with the description ("the XML
    // library") and the system's reason when it cannot be loaded.
    LoadedLibrary(const char *soname, const char *description);

    // The library's function or variable of that name. Throws std::runtime_error naming the
    // library and the symbol when the library has none.
    template <typename Symbol>
    void resolve(Symbol &symbol, const char *name) const
    {
        symbol = reinterpret_cast<Symbol>(address(name));
    }

private:
    void *address(const char *name) const;

    const char *m_soname;
    void *m_handle;
};
