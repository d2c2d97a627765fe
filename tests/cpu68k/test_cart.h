// Test cartridges on the flat test memory: the image the build makes of tests/carts/NAME.s,
// loaded at 0 and reset from its own vectors, then run until it writes its verdict word.
#ifndef TRALVIN_TESTS_CPU68K_TEST_CART_H
#define TRALVIN_TESTS_CPU68K_TEST_CART_H

#include <gtest/gtest.h>

#include <string>

#include "tests/cpu68k/harness.h"

inline std::string tc_cart_path(const char* name)
{
    return std::string(TRALVIN_CART_DIR) + "/cart_" + name + ".bin";
}

// A fresh 68000 with the image at 0, reset from its vectors; false (and a failure) when the
// image has not been built.
inline bool tc_cart_boot(const char* name)
{
    th_init(1);
    std::string path = tc_cart_path(name);
    if (!th_load_file(path)) {
        ADD_FAILURE() << "missing " << path << " (built by the target cart_" << name << ")";
        return false;
    }
    th_reset();
    return true;
}

// Runs slices of `budget` cycles, at most `slices` of them, until the long at `verdict` reads
// `done` or `fail`; returns what it reads then.
inline uint32_t tc_cart_run(uint32_t verdict, uint32_t done, uint32_t fail, int slices, int budget)
{
    for (int i = 0; i < slices && th_peek_32(verdict) != done && th_peek_32(verdict) != fail; i++)
        th_run(budget);
    return th_peek_32(verdict);
}

#endif
