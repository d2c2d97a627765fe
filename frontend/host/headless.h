// The headless back end's controls for tests: a virtual clock that also plays the mixer,
// per-frame scripts of joystick states and window messages, scripted clicks on the GUI and
// answers of the file requester, failure switches, and what the front end showed, played
// and asked of the host.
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
void headless_fail_display(int fail);  // host_open finds no display
void headless_fail_vlayer(int count);  // the next count overlay creations fail
void headless_fail_screen(int count);  // the next count screen opens fail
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
    std::string kind;  // "screen" or "vlayer"
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;  // RGB565 values, row by row
};
const headless_picture& headless_last_picture(void);
int headless_pictures_shown(void);

// Every sample the mixer produced.
const std::vector<int16_t>& headless_audio(void);

// The window open now (outer box), 0 when none.
int headless_window_box(int* left, int* top, int* width, int* height);

// ---- the GUI ----

// The GUI cannot be had: host_gui_app_create gives null.
void headless_fail_gui(int fail);
// The application's object tree, one line per object, indented one space per level
// ("group row 340x360 backdrop gfxdata/genchecks.iff (missing)", "checkbox Overlay off", ...).
std::vector<std::string> headless_gui_tree(void);
// Every contents the text objects showed, in order, the first contents included.
const std::vector<std::string>& headless_gui_texts(void);
// The named checkbox's state, -1 when there is none.
int headless_gui_selected(const std::string& name);
// 1 while the application sleeps.
int headless_gui_asleep(void);

// The user's actions on the GUI, queued and handled in order by the event-loop steps. A
// click is one action of a press and then a release (on a checkbox the release toggles
// it). A frame number ties an action to a run: it (and all after it) waits until that
// frame has started.
void headless_gui_press(const std::string& name, int frame = -1);
void headless_gui_release(const std::string& name, int frame = -1);
void headless_gui_click(const std::string& name, int frame = -1);
// The window's close button.
void headless_gui_close(int frame = -1);
// What a step of a sleeping application does with input. HOLDS: nothing is handled until
// it wakes (the default). DELIVERS, as some toolkits do: the rest of the action that put it
// to sleep (the release of that click) and the actions tied to a run's frames are handled
// as if it were awake; the user's next actions still wait for it to wake.
enum { HEADLESS_ASLEEP_HOLDS = 0, HEADLESS_ASLEEP_DELIVERS = 1 };
void headless_gui_asleep_input(int mode);

// The file requester's answers, one per request in order; a request without one is
// cancelled. A request first lets the GUI take a step, as the sleeping GUI redraws while a
// requester is open.
void headless_file_choose(const std::string& path);
void headless_file_cancel(void);

#endif
