// The emulation run: the machine's call order over first, second and re-loading runs, the
// reset after a lockup, re-creating the display when the picture changes size, the overlay
// fall-back, the picture copy, and the frame pacing.
#include <cstring>

#include "core/io.h"
#include "tests/frontend/frontend_test_util.h"

namespace {

using calls = std::vector<std::string>;

class RunTest : public FrontendTest {
protected:
    // The program as the GUI would drive it: set up, then runs on demand.
    void start_program(int overlay, int winplay) { ASSERT_EQ(start_as_gui(overlay, winplay), 0); }

    // One run of frames frames (Esc pressed at the last one's start).
    int one_run(int frames)
    {
        headless_script_key(headless_frames_started() + frames - 1, RAWKEY_ESC, 0);
        md.calls.clear();
        return StartPCE_Func();
    }
};

TEST_F(RunTest, FirstRunInitialisesTwiceAndResetsSecondRunContinues)
{
    start_program(1, 1);
    EXPECT_EQ(one_run(3), 1);
    EXPECT_EQ(machine_calls_without_frames(), (calls{"system_init", "audio_init", "system_shutdown", "load_rom",
                                                      "system_init", "audio_init", "system_reset"}));
    EXPECT_EQ(md.frames, 3);
    EXPECT_EQ(project1.reinit, 0);
    EXPECT_EQ(project1.emu_running, 0);

    // Without a new load the machine goes on where it stopped: only the pixel table.
    EXPECT_EQ(one_run(2), 1);
    EXPECT_EQ(machine_calls_without_frames(), (calls{"Init_PixelLUT"}));

    // After a load (the GUI marks it) the run re-initialises and resets.
    project1.reinit = 1;
    EXPECT_EQ(one_run(2), 1);
    EXPECT_EQ(machine_calls_without_frames(),
              (calls{"Init_PixelLUT", "system_shutdown", "load_rom", "system_init", "audio_init", "system_reset"}));
    CleanUp(nullptr);
}

TEST_F(RunTest, GuiRunWithoutCartridgeIsRefused)
{
    start_program(0, 0);
    project1.rom_loaded = 0;
    EXPECT_EQ(one_run(2), 0);
    EXPECT_TRUE(md.calls.empty());
    EXPECT_EQ(count_log("window_open"), 0);
    CleanUp(nullptr);
}

TEST_F(RunTest, FailedReloadIsReportedAndTheRunDoesNotStart)
{
    start_program(1, 1);
    md.load_result = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(one_run(2), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "The file selected seems to be corrupted!\n");
    EXPECT_EQ(machine_calls_without_frames(), (calls{"system_init", "audio_init", "system_shutdown", "load_rom"}));
    EXPECT_EQ(md.frames, 0);
    EXPECT_EQ(project1.emu_running, 0);
    EXPECT_EQ(count_log("window_close"), 1);
    EXPECT_EQ(project1.reinit, 1);
    CleanUp(nullptr);
}

TEST_F(RunTest, LockupIsFollowedByResetAndTheRunGoesOn)
{
    start_program(0, 0);
    md.on_frame = [](int f) { return f == 2 ? 0 : 1; };
    one_run(5);
    calls tail(md.calls.end() - 6, md.calls.end());
    EXPECT_EQ(tail, (calls{"system_frame", "system_frame", "system_frame", "system_reset", "system_frame",
                           "system_frame"}));
    CleanUp(nullptr);
}

TEST_F(RunTest, PadIsClearedAtRunStartAndWrittenBeforeEveryFrame)
{
    start_program(0, 0);
    input.pad = 0xFF;
    headless_script_key(1, RAWKEY_RIGHT, 0);
    headless_script_key(2, RAWKEY_RIGHT, 1);
    one_run(4);
    EXPECT_EQ(md.pads, (std::vector<uint32_t>{0, INPUT_RIGHT, 0, 0}));
    CleanUp(nullptr);
}

// A drifting stick in the full-screen overlay: Esc still ends the run after its frame.
TEST_F(RunTest, EscEndsTheRunWhileTheJoystickIsHeld)
{
    start_program(1, 0);
    headless_script_joy(0, HOST_JPF_LEFT);
    headless_script_joy(40, 0);   // a run that ignored the Esc would end only here
    EXPECT_EQ(one_run(4), 1);
    EXPECT_EQ(md.frames, 4);
    EXPECT_EQ(md.pads, (std::vector<uint32_t>{INPUT_LEFT, INPUT_LEFT, INPUT_LEFT, INPUT_LEFT}));
    CleanUp(nullptr);
}

// Picture size changes: the overlay is made again for a new width or a new height alone.
TEST_F(RunTest, SizeChangeRecreatesTheOverlay)
{
    start_program(1, 1);
    md.on_frame = [](int f) {
        if (f == 3) bitmap.viewport.w = 320;
        if (f == 6) bitmap.viewport.h = 240;
        return 1;
    };
    one_run(9);
    EXPECT_EQ(headless_log_matching("vlayer_create"),
              (calls{"vlayer_create 256x224", "vlayer_create 256x224", "vlayer_create 320x224", "vlayer_create 320x240"}));
    EXPECT_EQ(count_log("vlayer_delete"), 4);
    EXPECT_EQ(bitmap.viewport.old_w, 320);
    EXPECT_EQ(bitmap.viewport.old_h, 240);
    EXPECT_EQ(headless_last_picture().width, 320);
    EXPECT_EQ(headless_last_picture().height, 240);
    EXPECT_EQ(rightclip, 319);
    EXPECT_EQ(bottomclip, 239);
    CleanUp(nullptr);
}

TEST_F(RunTest, SizeChangeClearsTheOwnScreen)
{
    start_program(0, 0);
    md.on_frame = [](int f) {
        if (f == 3) bitmap.viewport.w = 320;
        return 1;
    };
    one_run(6);
    // Set-up, the first frame after the reset, and the width change.
    EXPECT_EQ(headless_log_matching("screen_fill"), (calls{"screen_fill 320x240", "screen_fill 320x240", "screen_fill 320x240"}));
    CleanUp(nullptr);
}

TEST_F(RunTest, OverlayThatCannotBeMadeFallsBackToTheOwnScreen)
{
    start_program(1, 1);
    headless_fail_vlayer(1);
    one_run(2);
    EXPECT_EQ(project1.overlay, 0);
    EXPECT_EQ(project1.winplay, 0);
    EXPECT_EQ(headless_log_matching("screen_open"), calls{"screen_open 320x240x16"});
    EXPECT_EQ(headless_last_picture().kind, "screen");
    CleanUp(nullptr);
}

TEST_F(RunTest, OverlayLostAtSizeChangeFallsBackToTheOwnScreen)
{
    start_program(1, 0);
    md.on_frame = [](int f) {
        if (f == 2) {
            bitmap.viewport.w = 320;
            headless_fail_vlayer(1);
        }
        return 1;
    };
    one_run(5);
    EXPECT_EQ(project1.overlay, 0);
    EXPECT_EQ(headless_log_matching("screen_open"), (calls{"screen_open 640x480x16", "screen_open 320x240x16"}));
    EXPECT_EQ(headless_last_picture().kind, "screen");
    EXPECT_EQ(headless_last_picture().width, 320);
    CleanUp(nullptr);
}

// The renderer's rows start at column 32 of 1024; the copy takes w x h from there to the top
// left corner of the display, last column and row included. The program's own screen is
// 320 x 240 and keeps the rest as cleared; an overlay is made at the picture's size. A later
// run continues the machine without a reset, so no size change sets the display up again.
struct picture_case {
    const char* name;
    int overlay, winplay;
    int w, h;
    int runs;
};

const picture_case picture_cases[] = {
    {"screen_256x224", 0, 0, 256, 224, 1},       {"screen_320x224", 0, 0, 320, 224, 1},
    {"screen_320x240", 0, 0, 320, 240, 1},       {"window_256x224", 1, 1, 256, 224, 1},
    {"window_320x224", 1, 1, 320, 224, 1},       {"window_320x240", 1, 1, 320, 240, 1},
    {"full_screen_320x240", 1, 0, 320, 240, 1},  {"screen_320x240_next_run", 0, 0, 320, 240, 2},
    {"window_320x224_next_run", 1, 1, 320, 224, 2},
};

uint16_t frame_buffer_pixel(int x, int y)
{
    return static_cast<uint16_t>((y * 1031 + x * 7) | 1);
}

class PictureCopy : public RunTest, public ::testing::WithParamInterface<picture_case> {};

TEST_P(PictureCopy, ShowsTheWholePictureAndNothingElse)
{
    const picture_case c = GetParam();
    start_program(c.overlay, c.winplay);
    md.on_frame = [c](int) {
        bitmap.viewport.w = c.w;
        bitmap.viewport.h = c.h;
        uint16_t* fb = reinterpret_cast<uint16_t*>(bitmap.data);
        for (int y = 0; y < 512; y++)
            for (int x = 0; x < 1024; x++) fb[y * 1024 + x] = frame_buffer_pixel(x, y);
        return 1;
    };
    for (int r = 0; r < c.runs; r++) one_run(2);
    const headless_picture& p = headless_last_picture();
    ASSERT_EQ(p.kind, c.overlay ? "vlayer" : "screen");
    ASSERT_EQ(p.width, c.overlay ? c.w : 320);
    ASSERT_EQ(p.height, c.overlay ? c.h : 240);
    int wrong = 0;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            uint16_t want = x < c.w && y < c.h ? frame_buffer_pixel(x + 32, y) : 0;
            uint16_t got = p.pixels[static_cast<size_t>(y) * p.width + x];
            if (got != want && wrong++ < 4) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
    CleanUp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureCopy, ::testing::ValuesIn(picture_cases),
                         [](const ::testing::TestParamInfo<picture_case>& i) { return std::string(i.param.name); });

// Each frame waits for the rest of 16,100 microseconds of its own time, borrowing a second
// when it started just before a full second; a frame of 16,100 or more is not padded.
TEST_F(RunTest, PacingWaitsTheRestOfTheFrame)
{
    start_program(0, 0);
    CloseAHI();   // no sound clock: only the timer paces
    static const uint32_t cost[] = {15000, 5000, 16100, 20000, 0, 16099};
    md.on_frame = [](int f) {
        headless_clock_advance(cost[f]);
        return 1;
    };
    headless_clock_set(7, 990000);
    one_run(6);
    EXPECT_EQ(headless_log_matching("time_wait"),
              (calls{"time_wait 1100", "time_wait 11100", "time_wait 16100", "time_wait 1"}));
    CleanUp(nullptr);
}

TEST(TimeValues, SubtractAndAddWithBorrowAndCarry)
{
    host_timeval a{7, 990000}, b{8, 5000};
    SubTimeVal(&a, &b);
    EXPECT_EQ(a.secs, 0u);
    EXPECT_EQ(a.micro, 15000u);
    host_timeval c{3, 100}, d{3, 400};
    SubTimeVal(&c, &d);
    EXPECT_EQ(c.secs, 0u);
    EXPECT_EQ(c.micro, 300u);
    host_timeval e{1, 999000}, i{0, 2000};
    AddTimeVal(&e, &i);
    EXPECT_EQ(e.secs, 2u);
    EXPECT_EQ(e.micro, 1000u);
    host_timeval x{5, 10}, y{5, 10}, z{4, 999999};
    EXPECT_EQ(EvalCompare(&x, &y), 1);
    EXPECT_EQ(EvalCompare(&x, &z), 0);
    EXPECT_EQ(EvalCompare(&z, &x), 1);
}

}  // namespace

namespace {

// Window play keeps the window's box for the next run.
TEST_F(RunTest, NextWindowPlayRunOpensTheWindowAsTheLastOneEnded)
{
    start_program(1, 1);
    headless_script_key(1, RAWKEY_F3, 1);
    one_run(3);
    headless_log_clear();
    one_run(2);
    EXPECT_EQ(headless_log_matching("window_open"), calls{"window_open 640x480+0+0 pub"});
    EXPECT_EQ(project1.win_width, 640);
    EXPECT_EQ(project1.win_height, 480);
    CleanUp(nullptr);
}

}  // namespace
