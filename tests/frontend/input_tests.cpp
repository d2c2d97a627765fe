// Input: the key table with its priorities, the joystick's decoding and its precedence over
// the window's messages, the front end's own keys, and the size keys of window play.
#include <csignal>

#include "core/io.h"
#include "tests/frontend/frontend_test_util.h"

namespace {

// Drives the front end's input code one frame at a time against a scripted host and checks what
// comes out. A test scripts keys, joystick bits or window messages for a frame number, then calls
// frame(), which reads them and returns the pad. Script frames count from 0 in step with those
// calls, so the number given to a script call has to match the frame() that should see it. Other
// effects are read from shared globals: done for a stop request, sndstart for the sound, project1
// and the window's box for the size keys.
class InputTest : public FrontendTest {
protected:
    // Opens a 320 x 240 window whose limits, 160 x 120 and 2560 x 1920, are the ones the size key
    // table runs into. winplay sets both project1 flags, because window play goes together with
    // the overlay.
    void open_window(int winplay)
    {
        host_window_spec spec{};
        spec.width = 320;
        spec.height = 240;
        spec.min_width = 160;
        spec.min_height = 120;
        spec.max_width = 2560;
        spec.max_height = 1920;
        spec.idcmp = HOST_IDCMP_RAWKEY | HOST_IDCMP_NEWSIZE | HOST_IDCMP_CLOSEWINDOW | HOST_IDCMP_MOUSEBUTTONS;
        spec.screen = host_pubscreen_lock();
        window = host_window_open(&spec);
        project1.winplay = winplay;
        project1.overlay = winplay;
    }

    // The break handler is removed whether or not the test installed one, so it cannot outlast the
    // test that did. The window goes before the base class takes down the rest.
    void TearDown() override
    {
        host_break_remove();
        host_window_close(window);
        window = nullptr;
        FrontendTest::TearDown();
    }

    // One frame of input: returns the pad the console would see.
    static uint32_t frame()
    {
        ControllerState(&ginput);
        Build_PCE_Input(&ginput);
        return input.pad;
    }
};

// The messages of one frame, in the order they are queued, and the pad expected after that frame.
struct key_step {
    std::vector<std::pair<uint32_t, int>> keys;   // raw code, release
    uint32_t pad;
};

struct key_case {
    const char* name;
    std::vector<key_step> steps;
};

const uint32_t UP = INPUT_UP, DOWN = INPUT_DOWN, LEFT = INPUT_LEFT, RIGHT = INPUT_RIGHT;

// Steps build on each other: a key stays down until a later step releases it. In up_beats_down, Up
// hides Down while both are held, and releasing Up brings Down back without a new press, so the
// held keys are remembered apart from the pad. A press and release inside one frame leaves nothing
// on the pad, while the reverse order leaves the button down.
const key_case key_cases[] = {
    {"start", {{{{RAWKEY_RETURN, 0}}, INPUT_START}, {{{RAWKEY_RETURN, 1}}, 0}}},
    {"buttons", {{{{RAWKEY_Z, 0}}, INPUT_A}, {{{RAWKEY_X, 0}}, INPUT_A | INPUT_B},
                 {{{RAWKEY_C, 0}, {RAWKEY_Z, 1}}, INPUT_B | INPUT_C}, {{{RAWKEY_X, 1}, {RAWKEY_C, 1}}, 0}}},
    {"directions", {{{{RAWKEY_UP, 0}}, UP}, {{{RAWKEY_UP, 1}, {RAWKEY_RIGHT, 0}}, RIGHT},
                    {{{RAWKEY_RIGHT, 1}, {RAWKEY_DOWN, 0}}, DOWN}, {{{RAWKEY_DOWN, 1}, {RAWKEY_LEFT, 0}}, LEFT},
                    {{{RAWKEY_LEFT, 1}}, 0}}},
    {"up_beats_down", {{{{RAWKEY_DOWN, 0}}, DOWN}, {{{RAWKEY_UP, 0}}, UP}, {{{RAWKEY_UP, 1}}, DOWN}}},
    {"left_beats_right", {{{{RAWKEY_RIGHT, 0}, {RAWKEY_LEFT, 0}}, LEFT}, {{{RAWKEY_LEFT, 1}}, RIGHT}}},
    {"right_shift_never_reaches_the_pad", {{{{RAWKEY_RSHIFT, 0}}, 0}, {{{RAWKEY_RSHIFT, 0}, {RAWKEY_Z, 0}}, INPUT_A}}},
    {"release_of_a_key_never_pressed", {{{{RAWKEY_Z, 1}}, 0}}},
    {"messages_in_order_within_a_frame", {{{{RAWKEY_Z, 0}, {RAWKEY_Z, 1}}, 0}, {{{RAWKEY_Z, 1}, {RAWKEY_Z, 0}}, INPUT_A}}},
    {"other_keys_do_nothing", {{{{0x20, 0}, {0x40, 0}, {RAWKEY_F1, 0}}, 0}}},
};

class KeyTable : public InputTest, public ::testing::WithParamInterface<key_case> {};

TEST_P(KeyTable, KeysSetAndClearThePad)
{
    open_window(0);
    const key_case& c = GetParam();
    for (size_t s = 0; s < c.steps.size(); s++) {
        // The step index doubles as the script's frame number, which holds because each step calls
        // frame() exactly once.
        for (auto& k : c.steps[s].keys) headless_script_key(static_cast<int>(s), k.first, k.second);
        EXPECT_EQ(frame(), c.steps[s].pad) << "step " << s;
    }
    EXPECT_EQ(done, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTable, ::testing::ValuesIn(key_cases),
                         [](const ::testing::TestParamInfo<key_case>& i) { return std::string(i.param.name); });

TEST_F(InputTest, RightShiftIsTracked)
{
    open_window(0);
    headless_script_key(0, RAWKEY_RSHIFT, 0);
    frame();
    EXPECT_EQ(ginput.shift_key, 1);
}

struct joy_case {
    uint32_t jpf;
    uint32_t pad;
};

TEST_F(InputTest, JoystickDecodesWithTheSamePriorities)
{
    open_window(0);
    const joy_case cases[] = {
        {HOST_JPF_UP, UP},
        {HOST_JPF_UP | HOST_JPF_DOWN, UP},
        {HOST_JPF_DOWN, DOWN},
        {HOST_JPF_LEFT | HOST_JPF_RIGHT, LEFT},
        {HOST_JPF_RIGHT, RIGHT},
        {HOST_JPF_BLUE, INPUT_C},
        {HOST_JPF_RED, INPUT_B},
        {HOST_JPF_GREEN, INPUT_A},
        {HOST_JPF_YELLOW, INPUT_START},
        {HOST_JPF_UP | HOST_JPF_RIGHT | HOST_JPF_GREEN | HOST_JPF_YELLOW, UP | RIGHT | INPUT_A | INPUT_START},
        {1u << 4, 0},   // a bit that is no direction or pad button leaves the joystick idle
    };
    // Each case replaces the joystick bits of the one before. The last case therefore also covers
    // a release: the pad falls from four inputs to 0.
    for (size_t i = 0; i < std::size(cases); i++) {
        headless_script_joy(static_cast<int>(i), cases[i].jpf);
        EXPECT_EQ(frame(), cases[i].pad) << i;
    }
}

// Held joystick: keys wait; the release clears the pad once and the queued messages follow
// in their order.
TEST_F(InputTest, JoystickMasksKeysAndItsReleaseClearsThePadOnce)
{
    open_window(0);
    headless_script_key(0, RAWKEY_Z, 0);
    EXPECT_EQ(frame(), INPUT_A);
    headless_script_joy(1, HOST_JPF_UP);
    headless_script_key(1, RAWKEY_X, 0);
    EXPECT_EQ(frame(), UP);
    // Nothing is scripted for this frame; the joystick keeps its bits until the script changes
    // them.
    EXPECT_EQ(frame(), UP);
    headless_script_joy(3, 0);
    EXPECT_EQ(frame(), INPUT_B) << "Z was cleared by the release; X came after";
    EXPECT_EQ(ginput.source, 2);
    EXPECT_EQ(frame(), INPUT_B) << "the clear happens once";
}

// A drifting stick must not trap the player: Esc, the close box and a break end the run in
// the frame they come, while every other message still waits for the joystick's release.
struct stop_case {
    const char* name;
    void (*send)(int frame);
};

const stop_case stop_cases[] = {
    {"esc", [](int f) { headless_script_key(f, RAWKEY_ESC, 0); }},
    {"close_box", [](int f) { headless_script_msg(f, HOST_IDCMP_CLOSEWINDOW, 0); }},
    {"break", [](int) {
         // The handler has to be in place before the signal, since SIGINT would otherwise end the
         // test process. The signal is raised at once, so the frame number is not needed.
         host_break_install();
         std::raise(SIGINT);
     }},
};

class StopWhileJoystickHeld : public InputTest, public ::testing::WithParamInterface<stop_case> {};

TEST_P(StopWhileJoystickHeld, EndsTheRunAtOnceAndThePadKeysStillWait)
{
    open_window(1);
    headless_script_joy(0, HOST_JPF_RIGHT);
    EXPECT_EQ(frame(), RIGHT);
    // The stop request is sent between Z's press and release, with X behind them and C a frame
    // later. Once the joystick is released, replaying that order leaves Z up and X and C down,
    // hence B and C.
    headless_script_key(1, RAWKEY_Z, 0);
    GetParam().send(1);
    headless_script_key(1, RAWKEY_Z, 1);
    headless_script_key(1, RAWKEY_X, 0);
    headless_script_key(2, RAWKEY_C, 0);
    EXPECT_EQ(frame(), RIGHT) << "the pad keys are masked";
    EXPECT_EQ(done, 1);
    // Reset so that a stop request left in the queue would show up again, either in the next frame
    // or at the release.
    done = 0;
    EXPECT_EQ(frame(), RIGHT);
    EXPECT_EQ(done, 0);
    headless_script_joy(3, 0);
    EXPECT_EQ(frame(), INPUT_B | INPUT_C) << "the keys follow the release in their order";
    EXPECT_EQ(done, 0) << "the stop request was handled once, when it came";
}

INSTANTIATE_TEST_SUITE_P(Table, StopWhileJoystickHeld, ::testing::ValuesIn(stop_cases),
                         [](const ::testing::TestParamInfo<stop_case>& i) { return std::string(i.param.name); });

TEST_F(InputTest, ClearInputDropsTheMessagesHeldBackByTheJoystick)
{
    open_window(0);
    headless_script_joy(0, HOST_JPF_UP);
    headless_script_key(0, RAWKEY_Z, 0);
    frame();
    ClearInput();
    // Had Z's press survived ClearInput, this release would let it through and the pad would read
    // INPUT_A.
    headless_script_joy(1, 0);
    EXPECT_EQ(frame(), 0u);
}

TEST_F(InputTest, EscAndCloseGadgetEndTheRun)
{
    open_window(1);
    headless_script_key(0, RAWKEY_ESC, 1);
    frame();
    EXPECT_EQ(done, 0) << "Esc acts on its press";
    headless_script_key(1, RAWKEY_ESC, 0);
    frame();
    EXPECT_EQ(done, 1);
    // Cleared so that the close box has to set it again by itself.
    done = 0;
    headless_script_msg(2, HOST_IDCMP_CLOSEWINDOW, 0);
    frame();
    EXPECT_EQ(done, 1);
    done = 0;
}

struct size_case {
    const char* name;
    int start_w, start_h;
    uint32_t code;
    int w, h;
};

// Minus takes 32 x 24 off and plus adds the same, keeping 4:3. When either side reaches its
// minimum, the whole window goes to 160 x 120: from 192 x 400 the width becomes 160, and the
// height drops to 120 rather than 376. Growth is cut per side: 2550 + 32 and 1910 + 24 end at 2560
// x 1920. f1 starts from 800 x 600 because at 320 x 240 it would change nothing.
const size_case size_cases[] = {
    {"f1", 800, 600, RAWKEY_F1, 320, 240},
    {"f2", 320, 240, RAWKEY_F2, 480, 360},
    {"f3", 320, 240, RAWKEY_F3, 640, 480},
    {"f4", 320, 240, RAWKEY_F4, 800, 600},
    {"minus", 320, 240, RAWKEY_MINUS, 288, 216},
    {"keypad_minus", 480, 360, RAWKEY_KP_MINUS, 448, 336},
    {"minus_at_the_limit_width", 192, 400, RAWKEY_MINUS, 160, 120},
    {"minus_at_the_limit_height", 400, 144, RAWKEY_MINUS, 160, 120},
    {"equals", 320, 240, RAWKEY_EQUALS, 352, 264},
    {"keypad_plus", 320, 240, RAWKEY_KP_PLUS, 352, 264},
    {"growth_bounded_by_the_window_maximum", 2550, 1910, RAWKEY_EQUALS, 2560, 1920},
};

class SizeKeys : public InputTest, public ::testing::WithParamInterface<size_case> {};

TEST_P(SizeKeys, ResizeTheWindowOnlyInWindowPlay)
{
    const size_case& c = GetParam();
    for (int winplay = 0; winplay < 2; winplay++) {
        SetUp();
        open_window(winplay);
        host_window_change_box(window, 10, 20, c.start_w, c.start_h);
        // Drops messages still queued from placing the window, so that only the scripted key can
        // act in the frames below.
        ClearInput();
        headless_log_clear();
        headless_script_key(0, c.code, 0);   // presses do nothing
        headless_script_key(1, c.code, 1);
        // Two frames, one for the press and one for the release that does the resizing.
        frame();
        frame();
        int l, t, w, h;
        host_window_box(window, &l, &t, &w, &h);
        EXPECT_EQ(l, 10);
        EXPECT_EQ(t, 20);
        EXPECT_EQ(w, winplay ? c.w : c.start_w) << "winplay " << winplay;
        EXPECT_EQ(h, winplay ? c.h : c.start_h) << "winplay " << winplay;
        if (!winplay) {
            EXPECT_TRUE(headless_log().empty());
        }
        // The size message the key caused was taken without restarting the sound.
        EXPECT_EQ(project1.ignore_resize, 0);
        // The next pass opens its own window and overwrites this pointer.
        host_window_close(window);
        window = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SizeKeys, ::testing::ValuesIn(size_cases),
                         [](const ::testing::TestParamInfo<size_case>& i) { return std::string(i.param.name); });

TEST_F(InputTest, SizeKeyThatChangesNothingLeavesTheNextUserResizeSilent)
{
    open_window(1);
    sndstart = 1;
    // The key sets ignore_resize expecting a size message to use it up. With no change of size
    // none comes, so the flag stays at 1 for the next resize, whoever causes it.
    headless_script_key(0, RAWKEY_F1, 1);   // already 320 x 240: no size message
    frame();
    EXPECT_EQ(project1.ignore_resize, 1);
    headless_script_user_resize(1, 400, 300);
    frame();
    EXPECT_EQ(project1.ignore_resize, 0);
    EXPECT_EQ(sndstart, 1) << "that resize was taken as the key's";
    // The flag is spent by now, so this resize counts as the user's and clears sndstart.
    headless_script_user_resize(2, 500, 300);
    frame();
    EXPECT_EQ(sndstart, 0);
}

TEST_F(InputTest, HelpRestartsTheSound)
{
    open_window(0);
    sndstart = 1;
    headless_script_key(0, RAWKEY_HELP, 0);
    frame();
    EXPECT_EQ(sndstart, 1) << "Help acts on its release";
    headless_script_key(1, RAWKEY_HELP, 1);
    frame();
    EXPECT_EQ(sndstart, 0);
}

TEST_F(InputTest, ClearInputEmptiesThePadAndTheQueue)
{
    open_window(0);
    headless_script_key(0, RAWKEY_Z, 0);
    frame();
    headless_script_key(1, RAWKEY_X, 0);
    // Esc is queued beside X so that the check on done shows a waiting stop request is dropped
    // too.
    headless_script_key(1, RAWKEY_ESC, 0);
    host_read_joyport(1);   // frame 1's messages arrive
    ClearInput();
    // Called without ControllerState, so the pad is built from what ClearInput left and no new
    // input is read first.
    Build_PCE_Input(&ginput);
    EXPECT_EQ(input.pad, 0u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(done, 0);
}

}  // namespace
