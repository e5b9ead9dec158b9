/*
 * Opens a shared library with dlopen in the constructor and looks up symbols by name through that
 * handle, turning either failure into an exception.
 */
#include "foundation/shared/loadedlibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

LoadedLibrary::LoadedLibrary(const char *soname, const char *description)
    : m_soname(soname)
    , m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle) {
        // dlerror forgets its message once read, hence the single call.
        const char *error = dlerror();
        throw std::runtime_error(std::string(description) + " cannot be loaded: " +
                                 (error ? error : soname));
    }
}

void *LoadedLibrary::address(const char *name) const
{
    void *symbol = dlsym(m_handle, name);
    if (!symbol)
        throw std::runtime_error(std::string(m_soname) + " has no symbol " + name);
    return symbol;
}
