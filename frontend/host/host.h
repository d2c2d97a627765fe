// The host services the front end calls: time, task signals, screens, windows and their
// messages, video overlays, the joystick port and a multi-channel sound mixer. Two back ends
// implement them: SDL2 for the program and a headless one (host/headless.h) for tests.
#ifndef TRALVIN_HOST_H
#define TRALVIN_HOST_H

#include <cstdint>

// ---- Library set-up ----

// Opens the display and input services. 0 with a one-line reason in *why when there is no
// display to open.
int host_open(const char** why);
void host_close(void);

// ---- Time ----

struct host_timeval {
    uint32_t secs;
    uint32_t micro;   // 0..999,999
};

// The monotonic system time.
void host_time_get(host_timeval* tv);
// Blocks for the given number of microseconds.
void host_time_wait(uint32_t micro);

// ---- Task signals ----

// A signal bit of the main task, or -1 when all are taken.
int host_signal_alloc(void);
void host_signal_free(int bit);
// Raises signals of the main task; callable from the sound mixer's thread.
void host_signal(uint32_t mask);
// Blocks until one of the signals in mask is raised; clears and returns those raised. A
// signal raised before the wait stays pending, so the wait then returns at once.
uint32_t host_wait(uint32_t mask);

// A break (Ctrl-C) arrives as an Esc key press in the open window's messages; removing
// gives SIGINT back its earlier handling.
void host_break_install(void);
void host_break_remove(void);

// ---- Screens, windows, overlays ----

struct host_screen;
struct host_window;
struct host_vlayer;

// Pixel format numbers of a display's memory.
enum { HOST_PIXFMT_RGB16 = 5, HOST_PIXFMT_RGB16PC = 7 };

// A screen of the program's own (full display), with width x height pixels of 16 bits.
host_screen* host_screen_open(int width, int height, int depth);
void host_screen_close(host_screen* screen);
int host_screen_pixfmt(host_screen* screen);
// Fills a rectangle of the screen's memory with one 16-bit colour.
void host_screen_fill(host_screen* screen, int x, int y, int width, int height, uint16_t colour);
// Locks the screen's memory for writing; rows are width x 2 bytes apart. Unlocking shows it.
uint8_t* host_screen_lock(host_screen* screen);
void host_screen_unlock(host_screen* screen);

// The desktop, shared with other programs.
host_screen* host_pubscreen_lock(void);
void host_pubscreen_unlock(host_screen* screen);

// Window message classes and the raw key code's release bit.
enum {
    HOST_IDCMP_NEWSIZE = 0x002,
    HOST_IDCMP_MOUSEBUTTONS = 0x008,
    HOST_IDCMP_CLOSEWINDOW = 0x200,
    HOST_IDCMP_RAWKEY = 0x400,
    HOST_KEY_RELEASE = 0x80
};

struct host_window_spec {
    int left, top, width, height;        // the window's box
    const char* title;                   // null: none
    int min_width, min_height, max_width, max_height;
    int size_gadget, drag_bar, borderless, backdrop, close_gadget, depth_gadget;
    uint32_t idcmp;                       // message classes delivered
    host_screen* screen;                  // the program's own screen, or the public screen
};

struct host_msg {
    uint32_t msg_class;
    uint32_t code;                        // raw key code for HOST_IDCMP_RAWKEY
};

host_window* host_window_open(const host_window_spec* spec);
void host_window_close(host_window* window);
// The window's box (on the desktop the window manager's decorations lie outside it).
void host_window_box(host_window* window, int* left, int* top, int* width, int* height);
void host_window_change_box(host_window* window, int left, int top, int width, int height);
void host_window_size_by(host_window* window, int dx, int dy);
void host_window_blank_pointer(host_window* window);
// Takes the next queued message (it needs no reply); 0 when none is waiting.
int host_window_get_msg(host_window* window, host_msg* msg);

// An overlay of src_width x src_height RGB565 pixels stored little-endian, scaled by the
// display into the inner area of the window it is attached to.
host_vlayer* host_vlayer_create(host_screen* screen, int src_width, int src_height);
// 0 when attached.
int host_vlayer_attach(host_vlayer* layer, host_window* window);
void host_vlayer_detach(host_vlayer* layer);
void host_vlayer_delete(host_vlayer* layer);
// The overlay's memory (rows of src_width x 2 bytes), or null when it cannot be locked.
// Unlocking shows it.
uint8_t* host_vlayer_lock(host_vlayer* layer);
void host_vlayer_unlock(host_vlayer* layer);

// ---- Joystick ----

enum : uint32_t {
    HOST_JPF_RIGHT = 1u << 0,
    HOST_JPF_LEFT = 1u << 1,
    HOST_JPF_DOWN = 1u << 2,
    HOST_JPF_UP = 1u << 3,
    HOST_JPF_GREEN = 1u << 20,
    HOST_JPF_YELLOW = 1u << 21,
    HOST_JPF_RED = 1u << 22,
    HOST_JPF_BLUE = 1u << 23
};

// The state of joystick port 1 (the first game controller) as JPF bits.
uint32_t host_read_joyport(int port);

// ---- Sound mixer ----

enum { HOST_NOSOUND = 0xFFFF };

// Called in the mixer's context each time a channel moves on to its next sound.
typedef void (*host_sound_func)(void* user_data);

// Opens the output device. 0 when it is open; without a device a silent sink keeps the
// mixer's time instead (one warning line) and the result is still 0.
int host_audio_device_open(void);
void host_audio_device_close(void);
// Sets up a mixer of channels x sounds at mix_freq; 1 when ready.
int host_audio_alloc(int channels, int sounds, uint32_t mix_freq, host_sound_func func, void* user_data);
void host_audio_free(void);
void host_audio_control_play(int on);
// The shortest sound that streams without gaps, in mixer samples, and the mixing rate.
uint32_t host_audio_max_play_samples(void);
uint32_t host_audio_mix_freq(void);
// Makes buffer the sound number's data (16-bit mono, read while it plays).
int host_audio_load_sound(int sound, const int16_t* data, uint32_t length);
void host_audio_unload_sound(int sound);
// Starts sound on channel at once; when it ends loop_sound follows and repeats. Volume is
// 16.16 fixed point, pan 0x8000 centre.
void host_audio_play(int channel, uint32_t freq, int32_t volume, int32_t pan, int sound, int loop_sound);
// Sets the sound that follows the playing one on channel (HOST_NOSOUND: silence after it).
void host_audio_set_sound(int channel, int sound, uint32_t offset, uint32_t length);
// 1 while the channel is playing a sound.
int host_audio_channel_busy(int channel);

#endif
