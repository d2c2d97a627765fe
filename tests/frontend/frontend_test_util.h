// Shared set-up of the front end's headless tests: a fresh program state, a cartridge file
// that exists, running the program with a command line, and reading what it printed.
#ifndef TRALVIN_TESTS_FRONTEND_UTIL_H
#define TRALVIN_TESTS_FRONTEND_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "frontend/audio.h"
#include "frontend/host/headless.h"
#include "frontend/input.h"
#include "frontend/run.h"
#include "frontend/start.h"
#include "tests/frontend/machine_double.h"
#include "video/render.h"

class FrontendTest : public ::testing::Test {
protected:
    std::string cart;

    void SetUp() override
    {
        headless_reset();
        machine_double_reset();
        frontend_reset();
        // One file per process: the tests run in parallel.
        cart = ::testing::TempDir() + "frontend_cart_" + std::to_string(getpid()) + ".bin";
        std::FILE* f = std::fopen(cart.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("cartridge", f);
        std::fclose(f);
        // Every run ends: Esc after a long while, unless the test ends it sooner.
        stop_after(600);
    }

    void TearDown() override { std::remove(cart.c_str()); }

    // Ends the run with an Esc press at the start of the given frame.
    static void stop_after(int frame) { headless_script_key(frame, RAWKEY_ESC, 0); }

    // Runs the program; returns its exit status, with what it printed in *out.
    static int run_program(const std::vector<std::string>& args, std::string* out = nullptr)
    {
        std::vector<std::string> words = {"tralvin"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        int status = tralvin_main(static_cast<int>(words.size()), argv.data());
        std::string printed = ::testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return status;
    }

    static int count_log(const std::string& prefix)
    {
        return static_cast<int>(headless_log_matching(prefix).size());
    }
};

#endif
