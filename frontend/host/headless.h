// The headless back end's controls for tests: a virtual clock that also plays the mixer,
// per-frame scripts of joystick states and window messages, failure switches, and what the
// front end showed, played and asked of the host.
#ifndef TRALVIN_HOST_HEADLESS_H
#define TRALVIN_HOST_HEADLESS_H

#include <cstdint>
#include <string>
#include <vector>

// Back to program start: clock at 0, no scripts, no captures, nothing open.
void headless_reset(void);

// The clock. Advancing it plays that much sound through the mixer.
void headless_clock_set(uint32_t secs, uint32_t micro);
void headless_clock_advance(uint32_t micro);
uint64_t headless_clock_us(void);

// A frame is counted at every joystick port read (the front end reads it once per frame,
// first thing), starting at frame 0.
int headless_frames_started(void);
// From the given frame on the joystick reads jpf.
void headless_script_joy(int frame, uint32_t jpf);
// A window message queued at the start of the given frame.
void headless_script_msg(int frame, uint32_t msg_class, uint32_t code);
// A key pressed (or released, release = 1) at the start of the given frame.
void headless_script_key(int frame, uint32_t raw_code, int release);
// The user resizes the play window at the given frame (a size message follows).
void headless_script_user_resize(int frame, int width, int height);

// Failure switches.
void headless_fail_display(int fail);      // host_open finds no display
void headless_fail_vlayer(int count);      // the next count overlay creations fail
void headless_set_sink_samples(uint32_t samples);

// What happened: one line per host call of interest, in order ("screen_open 320x240",
// "window_open 320x240+0+0 pub", "vlayer_create 256x224", "time_wait 1234", "wait_signal",
// "set_sound 0 1", "play 0 0 1", "window_box 10 20 480 360", ...).
const std::vector<std::string>& headless_log(void);
void headless_log_clear(void);
// Lines of the log that start with prefix.
std::vector<std::string> headless_log_matching(const std::string& prefix);

// The last picture shown (screen or overlay) and how many were shown.
struct headless_picture {
    std::string kind;               // "screen" or "vlayer"
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;   // RGB565 values, row by row
};
const headless_picture& headless_last_picture(void);
int headless_pictures_shown(void);

// Every sample the mixer produced.
const std::vector<int16_t>& headless_audio(void);

// The window open now (outer box), 0 when none.
int headless_window_box(int* left, int* top, int* width, int* height);

#endif
