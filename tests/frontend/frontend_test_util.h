// Shared set-up of the front end's headless tests: a fresh program state, a cartridge file
// that exists, running the program with a command line or as the GUI drives it, reading what
// it printed, a bound on steps that must not wait, and a current directory of its own.
#ifndef TRALVIN_TESTS_FRONTEND_UTIL_H
#define TRALVIN_TESTS_FRONTEND_UTIL_H

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

    // The program as the GUI drives it, the cartridge loaded and the display mode chosen;
    // returns InitSystem's result.
    int start_as_gui(int overlay, int winplay)
    {
        int result = InitSystem();
        project1.gui_mode = 1;
        project1.rom_loaded = 1;
        project1.rom_path = cart;
        project1.overlay = overlay;
        project1.winplay = winplay;
        return result;
    }
};

// A bound on a step that must not wait: an open that waits on a named pipe, or a read of a
// file without end, ends the test's process with a line saying so once the alarm rings,
// instead of stalling the suite. The line goes to the stderr the test started with, also
// while the test captures stderr.
class Watchdog {
public:
    Watchdog(const std::string& what, unsigned seconds)
    {
        std::snprintf(message, sizeof message, "watchdog: %s did not end within %u s\n", what.c_str(), seconds);
        out = dup(2);
        std::signal(SIGALRM, ring);
        alarm(seconds);
    }
    ~Watchdog()
    {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
        close(out);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static inline char message[256];
    static inline int out = -1;
    static void ring(int)
    {
        ssize_t ignored = write(out, message, std::strlen(message));
        (void)ignored;
        _exit(1);
    }
};

// The program in a current directory of its own, a fresh one removed at the end; the test's
// own is given back.
class OwnDirectoryTest : public FrontendTest {
protected:
    std::string home;   // the test's own current directory
    std::string dir;    // the program's

    void SetUp() override
    {
        FrontendTest::SetUp();
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home = here;
        std::string tmpl = ::testing::TempDir() + "frontend_dir_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void TearDown() override
    {
        if (!home.empty()) {
            EXPECT_EQ(chdir(home.c_str()), 0);
        }
        if (!dir.empty()) {
            EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
        }
        FrontendTest::TearDown();
    }
};

#endif
