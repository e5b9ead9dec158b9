/*
 * Checks that a shared library opened by name hands out its functions through typed pointers, and
 * that a missing library or symbol ends in an error naming it.
 */
#include "foundation/shared/loadedlibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Gives the text of the runtime_error that the work throws, or empty text when it throws nothing;
// an exception of another type passes through and fails the test.
std::string failureOf(const auto &work)
{
    try {
        work();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(LoadedLibrary, AFunctionOfTheLibraryIsCalledThroughItsAddress)
{
    const LoadedLibrary library("libm.so.6", "The mathematics library");
    double (*cosine)(double) = nullptr;
    library.resolve(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
}

// A library or a symbol that is not there is an error that says which, not a null to call.
TEST(LoadedLibrary, WhatIsMissingIsNamed)
{
    struct Case
    {
        const char *name;
        std::string failure;
        std::string expected;
    };
    const Case cases[] = {
        {"no such library",
         failureOf([] { LoadedLibrary("libledgora-none.so.9", "The test library"); }),
         "The test library cannot be loaded: "},
        {"no such symbol", failureOf([] {
             const LoadedLibrary library("libm.so.6", "The mathematics library");
             void (*missing)() = nullptr;
             library.resolve(missing, "ledgora_no_such_function");
         }),
         "libm.so.6 has no symbol ledgora_no_such_function"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Searching backwards from position 0 can match only at the very start, so this means
        // "begins with" and leaves room for the loader's own words after it.
        EXPECT_EQ(row.failure.rfind(row.expected, 0), 0u) << row.failure;
    }
}
