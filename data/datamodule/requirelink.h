#pragma once

#include <stdexcept>
#include <string>

// The data module's up-links (the windows, pages and modules above it that the shell sets) are
// read through this: a link nobody set is a missing implementation, reported where it is used
// with the name of the link, never answered with a stand-in.
template <typename Link>
Link &requireLink(Link *link, const char *name)
{
    if (!link)
        throw std::logic_error(std::string("The data module's link ") + name +
                               " is not set; the shell sets it before the module is used");
    return *link;
}
