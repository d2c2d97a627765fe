// Input. The joystick wins whenever any of its directions or buttons is held: window
// messages then wait, all but the requests to stop the run. Keys change the pad only by
// their press and release codes.
#include "frontend/input.h"

#include <cstddef>
#include <vector>

#include "core/io.h"
#include "frontend/audio.h"
#include "frontend/run.h"
#include "frontend/screenshot.h"
#include "frontend/start.h"

input_host_state ginput;
input_message iinfo;
uint32_t portstate = 0;

// Messages taken while the joystick was held, in the order they came, for the first frame
// after its release.
static std::vector<host_msg> held_back;

void input_reset_state(void)
{
    ginput = input_host_state{};
    iinfo = input_message{};
    portstate = 0;
    held_back.clear();
}

static void clear_pad_fields(input_host_state* gi)
{
    gi->left = gi->right = gi->up = gi->down = 0;
    gi->button_c = gi->button_b = gi->button_a = gi->start = 0;
    gi->shift_key = 0;
}

// Keys that hold a pad field: press sets it, release (code + 0x80) clears it.
struct held_key {
    uint32_t code;
    int32_t input_host_state::*field;
};

static const held_key held_keys[] = {
    {RAWKEY_RETURN, &input_host_state::start}, {RAWKEY_RSHIFT, &input_host_state::shift_key},
    {RAWKEY_Z, &input_host_state::button_a},   {RAWKEY_X, &input_host_state::button_b},
    {RAWKEY_C, &input_host_state::button_c},   {RAWKEY_UP, &input_host_state::up},
    {RAWKEY_DOWN, &input_host_state::down},    {RAWKEY_RIGHT, &input_host_state::right},
    {RAWKEY_LEFT, &input_host_state::left},
};

// The F keys give the play window a fixed outer size at its place.
static void window_to(int width, int height)
{
    int left, top, w, h;
    host_window_box(window, &left, &top, &w, &h);
    host_window_change_box(window, left, top, width, height);
}

static void window_shrink(void)
{
    int left, top, w, h;
    host_window_box(window, &left, &top, &w, &h);
    if (w - 32 <= 160 || h - 24 <= 120) host_window_change_box(window, left, top, 160, 120);
    else host_window_size_by(window, -32, -24);
}

static void window_grow(void) { host_window_size_by(window, 32, 24); }

// A size key acts only in window play; the size message it causes must not restart sound.
static void size_key(int which)
{
    if (!project1.winplay || !window) return;
    static const int sizes[4][2] = {{320, 240}, {480, 360}, {640, 480}, {800, 600}};
    if (which < 4) window_to(sizes[which][0], sizes[which][1]);
    else if (which == 4) window_shrink();
    else window_grow();
    project1.ignore_resize = 1;
}

static void raw_key(input_host_state* gi, uint32_t code)
{
    for (const held_key& k : held_keys) {
        if (code == k.code) {
            gi->*k.field = 1;
            return;
        }
        if (code == (k.code | HOST_KEY_RELEASE)) {
            gi->*k.field = 0;
            return;
        }
    }
    switch (code) {
    case RAWKEY_F1 | HOST_KEY_RELEASE: size_key(0); break;
    case RAWKEY_F2 | HOST_KEY_RELEASE: size_key(1); break;
    case RAWKEY_F3 | HOST_KEY_RELEASE: size_key(2); break;
    case RAWKEY_F4 | HOST_KEY_RELEASE: size_key(3); break;
    case RAWKEY_MINUS | HOST_KEY_RELEASE:
    case RAWKEY_KP_MINUS | HOST_KEY_RELEASE: size_key(4); break;
    case RAWKEY_EQUALS | HOST_KEY_RELEASE:
    case RAWKEY_KP_PLUS | HOST_KEY_RELEASE: size_key(5); break;
    case RAWKEY_HELP | HOST_KEY_RELEASE:
        // The sound stops while the file is written and starts afresh at the next frame.
        audio_restart();
        SaveScreenshot(project1.rom_path.c_str());
        break;
    case RAWKEY_ESC: run_stop(); break;
    default: break;
    }
}

static void window_message(input_host_state* gi, const host_msg& m)
{
    iinfo.taken = 1;
    iinfo.msg_class = m.msg_class;
    iinfo.msg_code = m.code;
    switch (m.msg_class) {
    case HOST_IDCMP_NEWSIZE:
        if (project1.ignore_resize == 1) {
            project1.ignore_resize = 0;
        } else {
            audio_restart();
        }
        break;
    case HOST_IDCMP_CLOSEWINDOW: run_stop(); break;
    case HOST_IDCMP_RAWKEY: raw_key(gi, m.code); break;
    default: break;  // mouse buttons and the rest
    }
}

// Joystick bits, in the order of the pad fields they set.
static bool read_joystick(input_host_state* gi)
{
    portstate = host_read_joyport(1);
    uint32_t p = portstate;
    int32_t up = (p & HOST_JPF_UP) != 0;
    int32_t down = !up && (p & HOST_JPF_DOWN);
    int32_t left = (p & HOST_JPF_LEFT) != 0;
    int32_t right = !left && (p & HOST_JPF_RIGHT);
    int32_t c = (p & HOST_JPF_BLUE) != 0, b = (p & HOST_JPF_RED) != 0;
    int32_t a = (p & HOST_JPF_GREEN) != 0, start = (p & HOST_JPF_YELLOW) != 0;
    if (!(up | down | left | right | a | b | c | start)) return false;
    if (gi->repeat_mode && gi->now) {
        const host_timeval& t = *gi->now;
        bool due = t.secs > gi->next_sample.secs ||
                   (t.secs == gi->next_sample.secs && t.micro >= gi->next_sample.micro);
        if (due) {
            gi->next_sample = t;
            AddTimeVal(&gi->next_sample, &gi->sample_interval);
        } else {
            return true;
        }
    }
    gi->left = left;
    gi->right = right;
    gi->up = up;
    gi->down = down;
    gi->button_c = c;
    gi->button_b = b;
    gi->button_a = a;
    gi->start = start;
    gi->shift_key = 0;
    gi->source = 1;
    return true;
}

// Esc (a break arrives as one), and the close box: these end the run whatever the joystick does.
static bool stop_request(const host_msg& m)
{
    return m.msg_class == HOST_IDCMP_CLOSEWINDOW ||
           (m.msg_class == HOST_IDCMP_RAWKEY && m.code == RAWKEY_ESC);
}

// A stick that drifts past its dead zone reads as held for as long as it drifts, so the
// stop requests cannot wait for its release; everything else does, pad keys included.
static void hold_back_messages(input_host_state* gi)
{
    host_msg m;
    while (host_window_get_msg(window, &m)) {
        if (stop_request(m)) window_message(gi, m);
        else held_back.push_back(m);
    }
}

void ControllerState(input_host_state* gi)
{
    if (read_joystick(gi)) {
        if (window) hold_back_messages(gi);
        return;
    }
    if (gi->source == 1) {
        clear_pad_fields(gi);
        gi->source = 2;
    }
    if (!window) return;
    for (const host_msg& m : held_back) window_message(gi, m);
    held_back.clear();
    host_msg m;
    while (host_window_get_msg(window, &m)) window_message(gi, m);
}

void Build_PCE_Input(const input_host_state* gi)
{
    uint32_t pad = 0;
    if (gi->up) pad |= INPUT_UP;
    else if (gi->down) pad |= INPUT_DOWN;
    if (gi->left) pad |= INPUT_LEFT;
    else if (gi->right) pad |= INPUT_RIGHT;
    if (gi->button_c) pad |= INPUT_C;
    if (gi->button_b) pad |= INPUT_B;
    if (gi->button_a) pad |= INPUT_A;
    if (gi->start) pad |= INPUT_START;
    input.pad = pad;
}

void ClearInput(void)
{
    clear_pad_fields(&ginput);
    held_back.clear();
    // A break already pressed still ends the run at its first frame.
    if (window) host_window_drop_msgs(window);
}
