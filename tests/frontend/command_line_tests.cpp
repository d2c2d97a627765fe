// The command line: which words start which display, the messages and the exit status for
// a cartridge that cannot be had, and the missing display.
#include <csignal>
#include <ostream>
#include <sys/stat.h>

#include "tests/frontend/frontend_test_util.h"

namespace {

// What the run test can tell apart: no window at all, a 320x240 screen drawn to directly, a
// 640x480 screen showing the picture through a video layer, or a window on the public screen, also
// through a video layer.
enum display_kind { NO_RUN, OWN_SCREEN, FULL_SCREEN_OVERLAY, WINDOW_PLAY };

const char* const NOT_ACCESSED = "The file could not be accessed!\n";
const char* const CORRUPTED = "The file selected seems to be corrupted!\n";

struct command_case {
    const char* name;
    // "CART" stands for an existing cartridge file, "DIR" for a directory, "FIFO" for a
    // named pipe without a writer.
    std::vector<std::string> args;
    // What the machine double answers when asked to load. The inaccessible rows keep 1, so their
    // failure has to come from the access test and not from the load.
    int load_result;
    const char* printed;
    display_kind display;
    int status;
};

// The rows pin the matching rules: case is ignored, -winplay wins when -overlay is also given, and
// a word without its single dash ("winplay", "--overlay") selects nothing and leaves the program
// on its own screen.
const command_case command_cases[] = {
    {"path_only", {"CART"}, 1, "", OWN_SCREEN, 0},
    {"overlay", {"CART", "-overlay"}, 1, "", FULL_SCREEN_OVERLAY, 0},
    {"winplay_alone", {"CART", "-winplay"}, 1, "", WINDOW_PLAY, 0},
    {"winplay_in_capitals", {"CART", "-WINPLAY"}, 1, "", WINDOW_PLAY, 0},
    {"overlay_after_winplay", {"CART", "-winplay", "-overlay"}, 1, "", WINDOW_PLAY, 0},
    {"overlay_mixed_case", {"CART", "-OverLay"}, 1, "", FULL_SCREEN_OVERLAY, 0},
    {"unknown_words", {"CART", "-fast", "winplay", "--overlay"}, 1, "", OWN_SCREEN, 0},
    {"launcher_switch", {"CART", "-velmora"}, 1, "", OWN_SCREEN, 0},
    {"inaccessible_path", {"/nonexistent/dir/game.bin", "-winplay"}, 1, NOT_ACCESSED, NO_RUN, 1},
    {"directory", {"DIR", "-winplay"}, 1, NOT_ACCESSED, NO_RUN, 1},
    {"named_pipe", {"FIFO", "-winplay"}, 1, NOT_ACCESSED, NO_RUN, 1},
    {"file_does_not_load", {"CART", "-winplay"}, 0, CORRUPTED, NO_RUN, 1},
};

// GoogleTest finds this overload by argument type and shows the row's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const command_case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public FrontendTest, public ::testing::WithParamInterface<command_case> {
protected:
    // Stays empty unless stand_in made a pipe, which is how TearDown knows whether there is one to
    // remove.
    std::string fifo;

    void TearDown() override
    {
        if (!fifo.empty()) std::remove(fifo.c_str());
        FrontendTest::TearDown();
    }

    // Words other than the three placeholders pass through unchanged, so switches and the
    // nonexistent path reach the program as written in the table.
    std::string stand_in(const std::string& word)
    {
        if (word == "CART") return cart;
        if (word == "DIR") return ::testing::TempDir();
        if (word != "FIFO") return word;
        // The cartridge's name holds the process id, so tests running in parallel get pipes of
        // their own.
        fifo = cart + ".fifo";
        // Nothing opens this pipe for writing, so an ordinary blocking open for reading would wait
        // forever.
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        return fifo;
    }
};

TEST_P(CommandLine, StartsTheDisplayTheWordsAskFor)
{
    const command_case& c = GetParam();
    // Has to be set before run_program, and after SetUp, which resets the machine double.
    md.load_result = c.load_result;
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(stand_in(a));
    std::string printed;
    EXPECT_EQ(run_program(args, &printed), c.status);
    EXPECT_EQ(printed, c.printed);
    bool ran = md.frames > 0;
    EXPECT_EQ(ran, c.display != NO_RUN);
    switch (c.display) {
    case NO_RUN:
        EXPECT_EQ(count_log("window_open"), 0);
        EXPECT_EQ(project1.rom_loaded, 0);
        break;
    case OWN_SCREEN:
        // Comparing the whole list checks the count as well as the text: a second screen_open
        // would fail here too.
        EXPECT_EQ(headless_log_matching("screen_open"), std::vector<std::string>{"screen_open 320x240x16"});
        EXPECT_EQ(headless_log_matching("window_open"), std::vector<std::string>{"window_open 320x240+0+0 own"});
        EXPECT_EQ(count_log("vlayer_create"), 0);
        EXPECT_EQ(count_log("blank_pointer"), 1);
        EXPECT_EQ(headless_last_picture().kind, "screen");
        break;
    case FULL_SCREEN_OVERLAY:
        EXPECT_EQ(headless_log_matching("screen_open"), std::vector<std::string>{"screen_open 640x480x16"});
        EXPECT_EQ(headless_log_matching("window_open"), std::vector<std::string>{"window_open 640x480+0+0 own"});
        EXPECT_EQ(count_log("blank_pointer"), 1);
        EXPECT_EQ(headless_last_picture().kind, "vlayer");
        break;
    case WINDOW_PLAY:
        EXPECT_EQ(count_log("screen_open"), 0);
        EXPECT_EQ(headless_log_matching("window_open"), std::vector<std::string>{"window_open 320x240+0+0 pub"});
        EXPECT_EQ(count_log("blank_pointer"), 0);
        EXPECT_EQ(headless_last_picture().kind, "vlayer");
        EXPECT_EQ(project1.winplay, 1);
        break;
    }
    if (c.display != NO_RUN) {
        EXPECT_EQ(pixfmt, 7);
        // A run that reaches the display loads the same path twice.
        EXPECT_EQ(md.loaded, (std::vector<std::string>{cart, cart}));
    }
    // Shutdown always reaches the machine and closes the host.
    EXPECT_EQ(md.calls.back(), "system_shutdown");
    EXPECT_EQ(headless_log().back(), "close");
}

// The row name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(command_cases),
                         [](const ::testing::TestParamInfo<command_case>& i) { return std::string(i.param.name); });

TEST_F(FrontendTest, NoDisplayPrintsOneLineAndEndsWithStatusOne)
{
    headless_fail_display(1);
    std::string printed;
    EXPECT_EQ(run_program({cart, "-winplay"}, &printed), 1);
    EXPECT_EQ(printed, "tralvin: cannot open the display: no display\n");
    EXPECT_EQ(md.frames, 0);
    // The display never opened, so there is nothing to close; when only the screen fails, as in
    // the next test, the close is still logged.
    EXPECT_EQ(count_log("close"), 0);
}

// A run that cannot open its display is a failure of the program, as a missing cartridge is.
TEST_F(FrontendTest, DisplayThatCannotBeOpenedEndsWithStatusOne)
{
    headless_fail_screen(1);
    std::string printed;
    EXPECT_EQ(run_program({cart}, &printed), 1);
    EXPECT_EQ(printed, "The display could not be opened!\n");
    EXPECT_EQ(md.frames, 0);
    EXPECT_EQ(headless_log().back(), "close");
}

// Ctrl-C pressed while the program loads the cartridge still ends the run, at its first frame.
TEST_F(FrontendTest, BreakBeforeTheRunEndsItAtTheFirstFrame)
{
    // The handler must be in place before the raise, since SIGINT's default action would end the
    // test process.
    host_break_install();
    std::raise(SIGINT);
    EXPECT_EQ(run_program({cart}), 0);
    EXPECT_EQ(md.frames, 1);
}

TEST_F(FrontendTest, LongPathIsKeptWhole)
{
    std::string top = ::testing::TempDir() + "frontend_long_" + std::to_string(getpid());
    std::string dir = top;
    // Three levels of 200 characters plus their slashes add 603 bytes to top, while each name
    // stays below the usual limit of 255 bytes for one path component.
    for (int level = 0; level < 3; level++) dir += "/" + std::string(200, static_cast<char>('a' + level));
    std::string path = dir + "/game.bin";
    // A path far beyond 500 bytes, through a real directory so that the access test passes.
    ASSERT_EQ(system(("mkdir -p '" + dir + "' && cp '" + cart + "' '" + path + "'").c_str()), 0);
    EXPECT_EQ(run_program({path}), 0);
    EXPECT_EQ(md.loaded, (std::vector<std::string>{path, path}));
    // Removing top takes all three nested levels with it.
    EXPECT_EQ(system(("rm -rf '" + top + "'").c_str()), 0);
}

}  // namespace
