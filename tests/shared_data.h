// Test data kept outside the checkout (../shared: the homebrew cartridges and the Z80
// exercisers): a test that needs it skips in a checkout of its own, and fails under CI
// (CI=true), where the data is always there and its absence means a broken set-up.
#ifndef TRALVIN_TESTS_SHARED_DATA_H
#define TRALVIN_TESTS_SHARED_DATA_H

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

inline bool shared_data_required()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Ends the test: skipped, or failed under CI. what says which file or folder is missing.
#define SHARED_DATA_ABSENT(what)                                                          \
    do {                                                                                  \
        if (shared_data_required())                                                       \
            FAIL() << what << " (required under CI=true)";                               \
        else                                                                              \
            GTEST_SKIP() << what;                                                         \
    } while (0)

#endif
