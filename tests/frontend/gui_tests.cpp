// The GUI over the headless back end: the window's object tree, where the pictures are
// looked for, the checkboxes' notifications, the Load and Start sequences with their status
// texts, one file request or run per click whatever the toolkit does with input while the
// application sleeps, the display the checkboxes choose, the start and quit with files that
// are no regular files or too large, and the end of the event loop.
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "tests/frontend/gui_test_util.h"

namespace {

using lines = std::vector<std::string>;

const char* const welcome = "Welcome to Tralvin - MorphOS v1.0";

// Until the picture decoder exists every picture reads as missing.
const lines expected_tree = {
    "application \"Tralvin - MorphOS\" version \"$VER: Tralv-MorphOS v1.0\" base TRVX",
    " window \"Tralvin - MorphOS\" id MAIN",
    "  group row 340x360 backdrop gfxdata/genchecks.iff (missing)",
    "   spacer 1",
    "   group column",
    "    spacer 5",
    "    picture gfxdata/tralvix.iff (missing) 275x102",
    "    group row",
    "     picture gfxdata/gendeck.iff (missing) 170x108",
    "     group columns 2 framed",
    "      checkbox Overlay off",
    "      label \"Overlay\"",
    "      checkbox Window off",
    "      label \"Window\"",
    "    spacer 5",
    "    group row",
    "     picture gfxdata/gensega.iff (missing) 31x96",
    "     group columns 4",
    "      button Load gfxdata/genload2.iff (missing) 61x40",
    "      button Start gfxdata/genstart2.iff (missing) 61x40",
    "     picture gfxdata/genlogo.iff (missing) 151x37",
    "    spacer 5",
    "    text \"Welcome to Tralvin - MorphOS v1.0\"",
    "    spacer 5",
    "   spacer 1",
};

int count_exact(const std::vector<std::string>& all, const std::string& line)
{
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

int file_requests(void) { return count_exact(headless_log(), "file_request"); }

// A run that has lost its window (a second run opened in the middle of it) never sees its
// Esc: the test's runs end at frame 100 whatever happens.
int frame_watchdog(int frame)
{
    if (frame >= 100) done = 1;
    return 1;
}
int runs_started(void) { return count_exact(headless_gui_texts(), "Emulation started"); }

TEST_F(GuiTest, WindowHoldsTheObjectTreeWithItsSizesPicturesAndTexts)
{
    build_gui();
    EXPECT_EQ(headless_gui_tree(), expected_tree);
    EXPECT_EQ(headless_log_matching("file_requester "),
              lines{"file_requester \"Choose a rom image to load\" roms/ reject_icons"});
    CleanUp(nullptr);
    EXPECT_TRUE(headless_gui_tree().empty()) << "the application is disposed of at the end";
    EXPECT_EQ(count_log("file_requester_free"), 1);
}

struct folder_case {
    const char* name;
    bool in_current_dir;
    bool beside_program;
    bool beside_expected;   // else "gfxdata/"
};

const folder_case folder_cases[] = {
    {"current_directory_first", true, true, false},
    {"beside_the_program", false, true, true},
    {"nowhere_stays_relative", false, false, false},
};

class PictureFolder : public GuiTest, public ::testing::WithParamInterface<folder_case> {};

TEST_P(PictureFolder, IsLookedForInTheCurrentDirectoryThenBesideTheProgram)
{
    const folder_case& c = GetParam();
    std::string exe_dir = dir + "/bin";
    ASSERT_EQ(mkdir(exe_dir.c_str(), 0755), 0);
    if (c.in_current_dir) {
        ASSERT_EQ(mkdir("gfxdata", 0755), 0);
    }
    if (c.beside_program) {
        ASSERT_EQ(mkdir((exe_dir + "/gfxdata").c_str(), 0755), 0);
    }
    EXPECT_EQ(gui_picture_folder(exe_dir), c.beside_expected ? exe_dir + "/gfxdata/" : "gfxdata/");
}

INSTANTIATE_TEST_SUITE_P(Table, PictureFolder, ::testing::ValuesIn(folder_cases),
                         [](const ::testing::TestParamInfo<folder_case>& i) { return std::string(i.param.name); });

// ---- the checkboxes ----

struct notify_case {
    const char* name;
    int overlay, window;          // before
    const char* changed;          // the checkbox that changes
    int overlay_after, window_after;
};

const notify_case notify_cases[] = {
    {"window_on_selects_overlay", 0, 0, "Window", 1, 1},
    {"overlay_off_clears_window", 1, 1, "Overlay", 0, 0},
    {"window_off_leaves_overlay", 1, 1, "Window", 1, 0},
    {"overlay_alone", 0, 0, "Overlay", 1, 0},
};

class Notifications : public GuiTest, public ::testing::WithParamInterface<notify_case> {};

// The same whether the user clicks or the program sets the state (as the preferences do).
TEST_P(Notifications, KeepWindowPlayWithTheOverlay)
{
    const notify_case& c = GetParam();
    build_gui();
    for (bool by_click : {true, false}) {
        SCOPED_TRACE(by_click ? "click" : "set by the program");
        host_gui_set_selected(winplay_o, 0);
        host_gui_set_selected(overlay_o, c.overlay);
        host_gui_set_selected(winplay_o, c.window);
        ASSERT_EQ(headless_gui_selected("Overlay"), c.overlay);
        ASSERT_EQ(headless_gui_selected("Window"), c.window);
        host_gui* changed = std::string(c.changed) == "Overlay" ? overlay_o : winplay_o;
        if (by_click) {
            headless_gui_click(c.changed);
            host_gui_input(app, 0);
        } else {
            host_gui_set_selected(changed, !host_gui_selected(changed));
        }
        EXPECT_EQ(headless_gui_selected("Overlay"), c.overlay_after);
        EXPECT_EQ(headless_gui_selected("Window"), c.window_after);
    }
    CleanUp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, Notifications, ::testing::ValuesIn(notify_cases),
                         [](const ::testing::TestParamInfo<notify_case>& i) { return std::string(i.param.name); });

// ---- the Load button ----

enum answer_kind { CANCEL, MISSING_FILE, DIRECTORY, CARTRIDGE };

struct load_case {
    const char* name;
    answer_kind answer;
    int load_result;
    const char* status;
    int loaded;
    int reinit;
    int load_calls;
};

const load_case load_cases[] = {
    {"cancelled", CANCEL, 1, "Load rom operation cancelled", 0, 0, 0},
    {"inaccessible", MISSING_FILE, 1, "The file could not be accessed!", 0, 1, 0},
    {"directory", DIRECTORY, 1, "The file could not be accessed!", 0, 1, 0},
    {"corrupted", CARTRIDGE, 0, "The file selected seems to be corrupted!", 0, 1, 1},
    {"good", CARTRIDGE, 1, "Rom file loaded successfully", 1, 1, 1},
};

class LoadButton : public GuiTest, public ::testing::WithParamInterface<load_case> {};

TEST_P(LoadButton, RequestsAFileLoadsItAndSaysHowItWent)
{
    const load_case& c = GetParam();
    build_gui();
    project1.reinit = 0;   // as after a run
    md.load_result = c.load_result;
    const std::string missing = dir + "/no_such_game.bin";
    const std::string chosen = c.answer == MISSING_FILE ? missing : c.answer == DIRECTORY ? dir : cart;
    if (c.answer == CANCEL) headless_file_cancel();
    else headless_file_choose(chosen);
    headless_log_clear();
    headless_gui_click("Load");
    host_gui_input(app, 0);
    EXPECT_EQ(headless_gui_texts(), (lines{welcome, c.status}));
    EXPECT_EQ(project1.rom_loaded, c.loaded);
    EXPECT_EQ(project1.reinit, c.reinit);
    EXPECT_EQ(static_cast<int>(md.loaded.size()), c.load_calls);
    if (c.load_calls) {
        EXPECT_EQ(md.loaded[0], cart);
    }
    EXPECT_EQ(project1.rom_path, c.answer == CANCEL ? "" : chosen);
    // Asleep while the requester is open, awake after it.
    EXPECT_EQ(headless_log(), (lines{"gui_sleep 1", "file_request", "gui_sleep 0"}));
    CleanUp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadButton, ::testing::ValuesIn(load_cases),
                         [](const ::testing::TestParamInfo<load_case>& i) { return std::string(i.param.name); });

// ---- Start and the event loop, through the whole program ----

TEST_F(GuiTest, StartRunsTheLoadedCartridgeAsleepAndSaysSo)
{
    headless_file_choose(cart);
    headless_gui_click("Load");
    headless_gui_click("Start");
    headless_gui_close();
    stop_after(3);
    std::vector<int> asleep;
    md.on_frame = [&asleep](int) {
        asleep.push_back(headless_gui_asleep());
        return 1;
    };
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(headless_gui_texts(),
              (lines{welcome, "Rom file loaded successfully", "Emulation started", "Emulation stopped"}));
    EXPECT_EQ(asleep, (std::vector<int>{1, 1, 1, 1}));
    // The load, then the run's first initialisation and its re-initialisation from the file.
    EXPECT_EQ(machine_calls_without_frames(),
              (lines{"load_rom", "system_init", "audio_init", "system_shutdown", "load_rom", "system_init",
                     "audio_init", "system_reset", "system_shutdown"}));
    EXPECT_EQ(md.loaded, (lines{cart, cart}));
    EXPECT_EQ(count_log("gui_wait_hang"), 0);
}

TEST_F(GuiTest, StartWithoutCartridgeAsksForOne)
{
    headless_gui_click("Start");
    headless_gui_close();
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(headless_gui_texts(), (lines{welcome, "Please load a game first!"}));
    EXPECT_EQ(md.frames, 0);
    EXPECT_EQ(count_log("gui_sleep"), 0);
}

// A failed load after a good one and a run: the machine is marked for re-initialisation and
// Start is refused until a load succeeds.
TEST_F(GuiTest, FailedLoadAfterAGoodOneBlocksStart)
{
    headless_file_choose(cart);
    headless_file_choose(cart);
    headless_gui_click("Load");
    headless_gui_click("Start");
    headless_gui_click("Load");
    headless_gui_click("Start");
    headless_gui_close();
    stop_after(2);
    md.on_frame = [](int) {
        md.load_result = 0;   // the file is spoiled while the game runs
        return 1;
    };
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(headless_gui_texts(),
              (lines{welcome, "Rom file loaded successfully", "Emulation started", "Emulation stopped",
                     "The file selected seems to be corrupted!", "Please load a game first!"}));
    EXPECT_EQ(md.frames, 3);
    EXPECT_EQ(project1.rom_loaded, 0);
    EXPECT_EQ(project1.reinit, 1);
}

struct click_case {
    const char* name;
    int asleep_input;
    const char* button;
};

const click_case click_cases[] = {
    {"load_held_while_asleep", HEADLESS_ASLEEP_HOLDS, "Load"},
    {"load_delivered_while_asleep", HEADLESS_ASLEEP_DELIVERS, "Load"},
    {"start_held_while_asleep", HEADLESS_ASLEEP_HOLDS, "Start"},
    {"start_delivered_while_asleep", HEADLESS_ASLEEP_DELIVERS, "Start"},
};

class OneCallPerClick : public GuiTest, public ::testing::WithParamInterface<click_case> {};

// Press and release both reach the button; the hook's own sleep comes between them. A
// second file request or run would find an answer and an Esc waiting for it.
TEST_P(OneCallPerClick, OpensOneRequestOrRunsOnce)
{
    const click_case& c = GetParam();
    headless_gui_asleep_input(c.asleep_input);
    for (int i = 0; i < 3; i++) headless_file_choose(cart);
    bool start = std::string(c.button) == "Start";
    if (start) headless_gui_click("Load");
    headless_gui_click(c.button);
    headless_gui_close();
    stop_after(2);
    stop_after(5);
    md.on_frame = frame_watchdog;
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(file_requests(), 1);
    EXPECT_EQ(runs_started(), start ? 1 : 0);
    EXPECT_EQ(md.frames, start ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OneCallPerClick, ::testing::ValuesIn(click_cases),
                         [](const ::testing::TestParamInfo<click_case>& i) { return std::string(i.param.name); });

// With a toolkit that hands input to the sleeping GUI, Start, Load and the close button
// during a run do nothing: the run goes on to its Esc, and only the close after it ends the
// program.
TEST_F(GuiTest, ClicksDuringARunDoNothing)
{
    headless_gui_asleep_input(HEADLESS_ASLEEP_DELIVERS);
    headless_file_choose(cart);
    headless_file_choose(cart);
    headless_gui_click("Load");
    headless_gui_click("Start");
    headless_gui_click("Start", 1);
    headless_gui_click("Load", 2);
    headless_gui_close(2);
    headless_gui_close();
    stop_after(4);
    md.on_frame = frame_watchdog;
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(md.frames, 5);
    EXPECT_EQ(runs_started(), 1);
    EXPECT_EQ(file_requests(), 1);
    EXPECT_EQ(count_log("gui_wait_hang"), 0);
}

// ---- the display of the next run ----

struct mode_case {
    const char* name;
    lines clicks;
    lines screens;    // screen_open lines
    lines windows;    // window_open lines
};

const mode_case mode_cases[] = {
    {"own_screen", {}, {"screen_open 320x240x16"}, {"window_open 320x240+0+0 own"}},
    {"full_screen_overlay", {"Overlay"}, {"screen_open 640x480x16"}, {"window_open 640x480+0+0 own"}},
    {"window_play", {"Window"}, {}, {"window_open 320x240+0+0 pub"}},
    {"overlay_cleared_after_window", {"Window", "Overlay"}, {"screen_open 320x240x16"}, {"window_open 320x240+0+0 own"}},
};

class DisplayMode : public GuiTest, public ::testing::WithParamInterface<mode_case> {};

TEST_P(DisplayMode, ComesFromTheCheckboxesAtStart)
{
    const mode_case& c = GetParam();
    headless_file_choose(cart);
    for (const std::string& box : c.clicks) headless_gui_click(box);
    headless_gui_click("Load");
    headless_gui_click("Start");
    headless_gui_close();
    stop_after(1);
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(headless_log_matching("screen_open"), c.screens);
    EXPECT_EQ(headless_log_matching("window_open"), c.windows);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayMode, ::testing::ValuesIn(mode_cases),
                         [](const ::testing::TestParamInfo<mode_case>& i) { return std::string(i.param.name); });

// ---- files that are no regular files, or too large ----

// The program's own files as hostile hands may leave them, in a current directory that holds
// a copy of the pictures. Each row's start-up and quit are bounded: the old plain opens of a
// named pipe waited for ever, and a read of /dev/zero grew without end.
struct hostile_case {
    const char* name;
    void (*make)();
    const char* line;      // what goes to stderr, or null
    const char* picture;   // the one picture whose box stays empty, or null
};

void remove_picture(const char* path)
{
    ASSERT_EQ(std::remove(path), 0) << path;
}

const hostile_case hostile_cases[] = {
    {"prefs_named_pipe", [] { ASSERT_EQ(mkfifo("tralv.prefs", 0644), 0); }, nullptr, nullptr},
    {"prefs_endless_device", [] { ASSERT_EQ(symlink("/dev/zero", "tralv.prefs"), 0); }, nullptr, nullptr},
    // A valid picture's bytes, then a hole up to 256 MB: refused by its size, never read.
    {"picture_of_256_mb",
     [] { ASSERT_EQ(truncate("gfxdata/tralvix.iff", off_t(256) << 20), 0); },
     "tralvin: cannot read picture gfxdata/tralvix.iff: too large", "gfxdata/tralvix.iff"},
    {"picture_named_pipe",
     [] {
         remove_picture("gfxdata/gendeck.iff");
         ASSERT_EQ(mkfifo("gfxdata/gendeck.iff", 0644), 0);
     },
     "tralvin: cannot read picture gfxdata/gendeck.iff: not a regular file", "gfxdata/gendeck.iff"},
    {"picture_folder",
     [] {
         remove_picture("gfxdata/gensega.iff");
         ASSERT_EQ(mkdir("gfxdata/gensega.iff", 0755), 0);
     },
     "tralvin: cannot read picture gfxdata/gensega.iff: not a regular file", "gfxdata/gensega.iff"},
    {"picture_missing", [] { remove_picture("gfxdata/genlogo.iff"); },
     "tralvin: cannot read picture gfxdata/genlogo.iff: No such file or directory", "gfxdata/genlogo.iff"},
    {"picture_of_other_bytes",
     [] {
         std::ofstream("gfxdata/genload2.iff", std::ios::binary | std::ios::trunc) << "FORM but no picture";
     },
     "tralvin: cannot read picture gfxdata/genload2.iff: not an IFF ILBM picture this reader can decode",
     "gfxdata/genload2.iff"},
};

class HostileFiles : public GuiTest, public ::testing::WithParamInterface<hostile_case> {};

// The GUI comes up with its checkboxes clear and every box but the refused picture's
// filled; the quit writes the preferences unless their file is no regular file, which is
// left as it was (nothing goes into a named pipe even while a reader waits on it).
TEST_P(HostileFiles, AreRefusedWithoutWaitingAndTheGuiComesUp)
{
    const hostile_case& c = GetParam();
    std::filesystem::copy(TRALVIN_GFXDATA_DIR, "gfxdata");
    c.make();
    ASSERT_FALSE(HasFatalFailure());
    struct stat before;
    bool had_prefs = lstat(PREFS_FILE, &before) == 0;
    int reader = had_prefs && S_ISFIFO(before.st_mode) ? open(PREFS_FILE, O_RDONLY | O_NONBLOCK) : -1;
    std::string err;
    lines tree;
    int overlay = -1, window = -1;
    {
        Watchdog bound(std::string("the GUI's start and quit with ") + c.name, 3);
        ::testing::internal::CaptureStderr();
        build_gui();
        LoadPrefs(PREFS_FILE);
        tree = headless_gui_tree();
        overlay = headless_gui_selected("Overlay");
        window = headless_gui_selected("Window");
        SavePrefs(PREFS_FILE);
        CleanUp(nullptr);
        err = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(err, c.line ? std::string(c.line) + "\n" : "");
    EXPECT_EQ(overlay, 0);
    EXPECT_EQ(window, 0);
    lines empty_boxes;
    for (const std::string& line : tree)
        if (line.find(" (missing)") != std::string::npos) empty_boxes.push_back(line);
    EXPECT_EQ(empty_boxes.size(), c.picture ? 1u : 0u) << ::testing::PrintToString(empty_boxes);
    if (c.picture && !empty_boxes.empty()) {
        EXPECT_NE(empty_boxes[0].find(std::string(" ") + c.picture + " (missing)"), std::string::npos) << empty_boxes[0];
    }
    struct stat after;
    if (!had_prefs) {
        EXPECT_EQ(read_file(PREFS_FILE), prefs_bytes(0, 0));
    } else {
        ASSERT_EQ(lstat(PREFS_FILE, &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the file is still what it was";
    }
    if (reader >= 0) {
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written into the pipe";
        close(reader);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(hostile_cases),
                         [](const ::testing::TestParamInfo<hostile_case>& i) { return std::string(i.param.name); });

// ---- the end ----

TEST_F(GuiTest, ClosingTheWindowWritesThePrefsWithoutARun)
{
    headless_gui_click("Window");
    headless_gui_close();
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(read_file(dir + "/tralv.prefs"), prefs_bytes(1, 1));
    EXPECT_EQ(md.frames, 0);
    EXPECT_EQ(count_log("gui_wait_hang"), 0);
    EXPECT_EQ(headless_log().back(), "close");
}

// Ctrl-C in the terminal quits the idle GUI as its close box does: the prefs are written.
TEST_F(GuiTest, BreakQuitsTheIdleGui)
{
    host_break_install();
    headless_gui_click("Overlay");
    std::raise(SIGINT);
    EXPECT_EQ(run_program({}), 0);
    EXPECT_EQ(read_file(dir + "/tralv.prefs"), prefs_bytes(1, 0));
    EXPECT_EQ(count_log("gui_wait_hang"), 0);
}

TEST_F(GuiTest, UnwritableCurrentDirectoryWritesNothingAndEndsNormally)
{
    // A current directory that no longer exists takes no new file, whoever runs the test.
    ASSERT_EQ(rmdir(dir.c_str()), 0);
    headless_gui_click("Overlay");
    headless_gui_close();
    EXPECT_EQ(run_program({}), 0);
    EXPECT_FALSE(std::ifstream(dir + "/tralv.prefs").good());
    EXPECT_EQ(headless_log().back(), "close");
}

TEST_F(GuiTest, ApplicationThatCannotBeMadeEndsWithStatusOne)
{
    headless_fail_gui(1);
    headless_gui_close();
    std::string printed;
    EXPECT_EQ(run_program({}, &printed), 1);
    EXPECT_EQ(printed, "Failed to create Application.\n");
    EXPECT_FALSE(std::ifstream(dir + "/tralv.prefs").good());
    EXPECT_EQ(count_log("file_requester"), 0);
    EXPECT_EQ(md.calls.back(), "system_shutdown");
    EXPECT_EQ(headless_log().back(), "close");
}

}  // namespace
