// The headless back end: no window or device. Screens, windows and overlays are plain
// memory; time is a virtual clock that plays the mixer as it advances; joystick states and
// window messages come from per-frame scripts; pictures, sound and host calls are recorded.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "frontend/host/headless.h"
#include "frontend/host/headless_int.h"
#include "frontend/host/host.h"
#include "frontend/host/mixer.h"
#include "frontend/host/vlayer.h"

// Runs the host interface entirely in memory, so that a run depends on its scripts and the virtual
// clock rather than on real time. All shared state sits in one object, hs, which headless_reset
// rebuilds and which should be set up before scripts are added. Advancing the clock pulls the
// mixer and records the samples. Reading the joystick port starts the next frame and feeds that
// frame's scripted input to the current window's queue, from which host_window_get_msg takes it.
// Unlocking a screen or overlay records its pixels as the last picture.
struct host_screen {
    int width = 0, height = 0;
    bool pub = false;
    std::vector<uint16_t> memory;
};

struct host_window {
    host_window_spec spec{};
    int left = 0, top = 0, width = 0, height = 0;
    std::deque<host_msg> queue;
};

struct host_vlayer : host_vlayer_base {};

namespace {

struct scripted_msg {
    host_msg msg;
    int width = 0, height = 0;  // a user resize when non-zero
};

struct headless_state {
    uint64_t clock_us = 0;
    uint64_t samples_played = 0;
    int frames = 0;
    // Holds between script entries: a state scripted for frame 3 is returned for every later frame
    // until another entry replaces it.
    uint32_t joy = 0;
    std::map<int, uint32_t> joy_script;
    // A multimap keeps entries of equal key in insertion order, so several messages for one frame
    // arrive in the order they were scripted.
    std::multimap<int, scripted_msg> msg_script;
    bool fail_display = false;
    // Counts the creations still to fail: 2 makes the next two calls return null and the third
    // succeed. fail_screen works the same way, while fail_display lasts until it is cleared.
    int fail_vlayer = 0;
    int fail_screen = 0;
    std::vector<std::string> log;
    headless_picture picture;
    int pictures = 0;
    std::vector<int16_t> audio;
    // The window opened last, which receives the scripted input. It is not owned here;
    // host_window_close deletes it and clears this pointer.
    host_window* window = nullptr;
    host_screen pubscreen;
};

headless_state hs;

// Declared apart from its body because GCC does not accept an attribute after the declarator of a
// function definition. The attribute makes the compiler check the arguments against the format.
void log_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* fmt, ...)
{
    char line[160];
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 159 characters and the closing null.
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    hs.log.emplace_back(line);
}

// Plays the mixer up to the clock: mix_freq samples per virtual second.
void play_to_clock(void)
{
    uint32_t freq = host_audio_mix_freq();
    if (freq == 0) return;
    // The total is worked out from the absolute clock, so fractions are not lost from step to
    // step. At 44,100 Hz, one step of 100 microseconds gives 4 samples (4.41), but five steps give
    // 22 (22.05), not 20.
    uint64_t due = hs.clock_us * freq / 1000000;
    if (due <= hs.samples_played) return;
    std::vector<int16_t> chunk(static_cast<size_t>(due - hs.samples_played));
    host_mixer_pull(chunk.data(), static_cast<int>(chunk.size()));
    hs.samples_played = due;
    hs.audio.insert(hs.audio.end(), chunk.begin(), chunk.end());
}

void show(const char* kind, int width, int height, const std::vector<uint16_t>& memory)
{
    hs.picture.kind = kind;
    hs.picture.width = width;
    hs.picture.height = height;
    // The pixels are copied, so drawing after the unlock does not change the recorded picture.
    hs.picture.pixels = memory;
    hs.pictures++;
}

// A size change of the window queues a size message, as the window system does.
void set_window_size(host_window* w, int width, int height)
{
    const host_window_spec& s = w->spec;
    // std::clamp needs each minimum to be no greater than its maximum. With limits of 320 and
    // 1280, a request for 200 becomes 320.
    width = std::clamp(width, s.min_width, s.max_width);
    height = std::clamp(height, s.min_height, s.max_height);
    // Compared after clamping, so a request that pushes against a limit already reached queues no
    // message.
    if (width == w->width && height == w->height) return;
    w->width = width;
    w->height = height;
    if (s.idcmp & HOST_IDCMP_NEWSIZE) w->queue.push_back(host_msg{HOST_IDCMP_NEWSIZE, 0});
}

}  // namespace

void headless_log_add(const std::string& line) { hs.log.push_back(line); }

// ---- controls for tests ----

void headless_reset(void)
{
    // Rebuilding the object in place returns every field to its initial value and keeps its
    // address. A window still open is not deleted, only forgotten as the target of scripts.
    hs.~headless_state();
    new (&hs) headless_state();
    hs.pubscreen.width = 1920;
    hs.pubscreen.height = 1080;
    hs.pubscreen.pub = true;
    host_signal_reset();
    host_mixer_set_sink_samples(1024);
    headless_gui_reset();
}

void headless_clock_set(uint32_t secs, uint32_t micro)
{
    hs.clock_us = static_cast<uint64_t>(secs) * 1000000 + micro;
    uint32_t freq = host_audio_mix_freq();
    // Counts the samples before the new time as played, so a jump makes no sound. After a set to
    // 10 seconds at 44,100 Hz this is 441,000, and an advance of 1,000 microseconds then plays 44
    // samples.
    hs.samples_played = freq ? hs.clock_us * freq / 1000000 : 0;
}

void headless_clock_advance(uint32_t micro)
{
    hs.clock_us += micro;
    play_to_clock();
}

uint64_t headless_clock_us(void) { return hs.clock_us; }
int headless_frames_started(void) { return hs.frames; }
void headless_script_joy(int frame, uint32_t jpf) { hs.joy_script[frame] = jpf; }

void headless_script_msg(int frame, uint32_t msg_class, uint32_t code)
{
    hs.msg_script.emplace(frame, scripted_msg{host_msg{msg_class, code}});
}

void headless_script_key(int frame, uint32_t raw_code, int release)
{
    headless_script_msg(frame, HOST_IDCMP_RAWKEY, raw_code | (release ? HOST_KEY_RELEASE : 0));
}

void headless_script_user_resize(int frame, int width, int height)
{
    // The non-zero width marks this as a resize. The message stored with it is not delivered
    // itself; set_window_size queues one if the size really changes.
    hs.msg_script.emplace(frame, scripted_msg{host_msg{HOST_IDCMP_NEWSIZE, 0}, width, height});
}

void headless_fail_display(int fail) { hs.fail_display = fail != 0; }
void headless_fail_vlayer(int count) { hs.fail_vlayer = count; }
void headless_fail_screen(int count) { hs.fail_screen = count; }
void headless_set_sink_samples(uint32_t samples) { host_mixer_set_sink_samples(samples); }
const std::vector<std::string>& headless_log(void) { return hs.log; }
void headless_log_clear(void) { hs.log.clear(); }

std::vector<std::string> headless_log_matching(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : hs.log)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

const headless_picture& headless_last_picture(void) { return hs.picture; }
int headless_pictures_shown(void) { return hs.pictures; }
const std::vector<int16_t>& headless_audio(void) { return hs.audio; }

int headless_window_box(int* left, int* top, int* width, int* height)
{
    // With no window the four results are left untouched.
    if (!hs.window) return 0;
    host_window_box(hs.window, left, top, width, height);
    return 1;
}

// ---- library set-up ----

int host_open(const char** why)
{
    if (hs.fail_display) {
        *why = "no display";
        return 0;
    }
    log_line("open");
    return 1;
}

void host_close(void) { log_line("close"); }

// ---- time ----

void host_time_get(host_timeval* tv)
{
    tv->secs = static_cast<uint32_t>(hs.clock_us / 1000000);
    tv->micro = static_cast<uint32_t>(hs.clock_us % 1000000);
}

void host_time_wait(uint32_t micro)
{
    log_line("time_wait %u", micro);
    headless_clock_advance(micro);
}

// Waiting lets virtual time pass, and with it the sound, until the signal comes; a wait
// that nothing could ever end gives up after a virtual minute and says so in the log.
uint32_t host_wait(uint32_t mask)
{
    log_line("wait_signal");
    // 600,000 steps of 100 microseconds make the 60 seconds. The signal is tested before time
    // moves, so one already pending costs no virtual time.
    for (int step = 0; step < 600000; step++) {
        uint32_t got = host_signal_take(mask);
        if (got) return got;
        headless_clock_advance(100);
    }
    log_line("wait_hang");
    return 0;
}

// ---- screens, windows, overlays ----

host_screen* host_screen_open(int width, int height, int depth)
{
    if (hs.fail_screen > 0) {
        hs.fail_screen--;
        log_line("screen_open %dx%dx%d failed", width, height, depth);
        return nullptr;
    }
    log_line("screen_open %dx%dx%d", width, height, depth);
    host_screen* s = new host_screen;
    s->width = width;
    s->height = height;
    // Starts white in RGB565, so pixels never drawn can be told from black ones. The cast comes
    // first so that the product is computed as size_t, not int.
    s->memory.assign(static_cast<size_t>(width) * height, 0xFFFF);
    return s;
}

void host_screen_close(host_screen* screen)
{
    if (!screen) return;
    log_line("screen_close");
    delete screen;
}

int host_screen_pixfmt(host_screen*) { return HOST_PIXFMT_RGB16PC; }

void host_screen_fill(host_screen* screen, int x, int y, int width, int height, uint16_t colour)
{
    log_line("screen_fill %dx%d", width, height);
    // Clips to the screen: x = -4 with width 10 fills columns 0 to 5. The log line above keeps the
    // size asked for.
    for (int r = std::max(y, 0); r < std::min(y + height, screen->height); r++)
        for (int c = std::max(x, 0); c < std::min(x + width, screen->width); c++)
            screen->memory[static_cast<size_t>(r) * screen->width + c] = colour;
}

uint8_t* host_screen_lock(host_screen* screen) { return reinterpret_cast<uint8_t*>(screen->memory.data()); }

void host_screen_unlock(host_screen* screen)
{
    show("screen", screen->width, screen->height, screen->memory);
}

host_screen* host_pubscreen_lock(void)
{
    log_line("pubscreen_lock");
    // This screen is part of hs and not from new, so it must not be passed to host_screen_close.
    return &hs.pubscreen;
}

void host_pubscreen_unlock(host_screen*) { log_line("pubscreen_unlock"); }

host_window* host_window_open(const host_window_spec* spec)
{
    // A null screen is logged as "own", like a screen without the pub flag.
    log_line("window_open %dx%d+%d+%d %s", spec->width, spec->height, spec->left, spec->top,
             spec->screen && spec->screen->pub ? "pub" : "own");
    host_window* w = new host_window;
    w->spec = *spec;
    w->left = spec->left;
    w->top = spec->top;
    // The opening size is taken as given, without clamping or a size message.
    w->width = spec->width;
    w->height = spec->height;
    hs.window = w;
    return w;
}

void host_window_close(host_window* window)
{
    if (!window) return;
    log_line("window_close");
    // Closing an older window leaves the current one in place. Closing the current one does not
    // bring an older one back as the target of scripts.
    if (hs.window == window) hs.window = nullptr;
    delete window;
}

void host_window_box(host_window* window, int* left, int* top, int* width, int* height)
{
    *left = window->left;
    *top = window->top;
    *width = window->width;
    *height = window->height;
}

void host_window_change_box(host_window* window, int left, int top, int width, int height)
{
    log_line("window_change_box %d %d %d %d", left, top, width, height);
    // The position is taken unchecked and queues nothing; only the size goes through the limits.
    window->left = left;
    window->top = top;
    set_window_size(window, width, height);
}

void host_window_size_by(host_window* window, int dx, int dy)
{
    log_line("window_size_by %d %d", dx, dy);
    set_window_size(window, window->width + dx, window->height + dy);
}

void host_window_blank_pointer(host_window*) { log_line("blank_pointer"); }

int host_window_get_msg(host_window* window, host_msg* msg)
{
    // A pending break becomes raw key 0x45, which the SDL back end's table gives to Escape. It
    // goes ahead of waiting messages and does not depend on the window's idcmp mask.
    if (host_break_take()) window->queue.push_front(host_msg{HOST_IDCMP_RAWKEY, 0x45});
    if (window->queue.empty()) return 0;
    *msg = window->queue.front();
    window->queue.pop_front();
    return 1;
}

void host_window_drop_msgs(host_window* window) { window->queue.clear(); }

host_vlayer* host_vlayer_create(host_screen* screen, int src_width, int src_height)
{
    if (hs.fail_vlayer > 0) {
        hs.fail_vlayer--;
        log_line("vlayer_create %dx%d failed", src_width, src_height);
        return nullptr;
    }
    log_line("vlayer_create %dx%d", src_width, src_height);
    return host_vlayer_new<host_vlayer>(screen, src_width, src_height);
}

int host_vlayer_attach(host_vlayer* layer, host_window* window)
{
    layer->window = window;
    return 0;
}

void host_vlayer_detach(host_vlayer* layer) { layer->window = nullptr; }

void host_vlayer_delete(host_vlayer* layer)
{
    if (!layer) return;
    log_line("vlayer_delete");
    delete layer;
}

uint8_t* host_vlayer_lock(host_vlayer* layer) { return reinterpret_cast<uint8_t*>(layer->memory.data()); }

// Records the picture at its source size, unscaled, whether or not a window is attached.
void host_vlayer_unlock(host_vlayer* layer) { show("vlayer", layer->width, layer->height, layer->memory); }

// ---- joystick: each read starts a frame of the scripts ----

uint32_t host_read_joyport(int)
{
    // The first read is frame 0, and the counter then holds the number of the next frame. An entry
    // added for a frame already read has no effect.
    int f = hs.frames++;
    auto j = hs.joy_script.find(f);
    if (j != hs.joy_script.end()) hs.joy = j->second;
    auto range = hs.msg_script.equal_range(f);
    for (auto it = range.first; it != range.second; ++it) {
        // Messages due while no window is open are dropped, not kept for a later window.
        if (!hs.window) continue;
        const scripted_msg& m = it->second;
        if (m.width) {
            // A resize takes the same path as the program's own size changes, so the limits and
            // the idcmp mask apply to it too.
            set_window_size(hs.window, m.width, m.height);
        } else if (hs.window->spec.idcmp & m.msg.msg_class) {
            hs.window->queue.push_back(m.msg);
        }
    }
    return hs.joy;
}

// ---- sound device: the virtual clock is the sink ----

int host_audio_device_open(void)
{
    // Starts no thread or callback: samples are pulled only when the virtual clock advances and
    // the mixing frequency is not zero.
    log_line("audio_device_open");
    return 0;
}

void host_audio_device_close(void) { log_line("audio_device_close"); }
