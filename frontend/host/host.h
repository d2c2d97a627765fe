// The host services the front end calls: time, task signals, screens, windows and their
// messages, video overlays, the joystick port, a multi-channel sound mixer, and the GUI with
// its file requester. Two back ends implement them: SDL2 and GTK 3 (the GUI) for the
// program, and a headless one (host/headless.h) for tests.
//
// The front end keeps the names of the desktop system the emulator was first written for,
// so that each routine can be traced to its original. What the name families stand for here:
//   AHI, OpenAHI, Sound_Func, dynamic sounds, channels   the sound mixer (host_audio_*) and the
//                                                        audio device that plays its output
//   RTG_, rtg_pixmap, PixBlit                           the front end's own blitter and its
//                                                        pixel rectangles (frontend/video.*)
//   screen, pubscreen, window, vlayer (overlay)          the program's own full screen, the
//                                                        desktop, a window, a scaled picture
//   IDCMP_, RAWKEY_                                      window message classes and raw key
//                                                        codes (host_msg)
//   JPF_, joyport                                        joystick port 1: the first game
//                                                        controller
//   StartPCE_Func                                        one emulation run (frontend/run.*)
//   MUI objects, app, notify                             the GUI toolkit (host_gui_*)
//   asl_request, ASL                                     the file requester
//   -velmora, Velmora:                                   the companion launcher and its folder
//   timeval, TimerWait                                   the system clock and waits
#ifndef TRALVIN_HOST_H
#define TRALVIN_HOST_H

#include <cstdint>
#include <string>

// ---- Library set-up ----

// Opens the display and input services. 0 with a one-line reason in *why when there is no
// display to open.
int host_open(const char** why);
void host_close(void);

// ---- Time ----

struct host_timeval {
    uint32_t secs;
    uint32_t micro;  // 0..999,999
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
// 1 once after each break: the window message path takes it as Esc; the idle GUI as a quit.
int host_break_take(void);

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
    int left, top, width, height;  // the window's box
    const char* title;             // null: none
    int min_width, min_height, max_width, max_height;
    int size_gadget, drag_bar, borderless, backdrop, close_gadget, depth_gadget;
    uint32_t idcmp;       // message classes delivered
    host_screen* screen;  // the program's own screen, or the public screen
};

struct host_msg {
    uint32_t msg_class;
    uint32_t code;  // raw key code for HOST_IDCMP_RAWKEY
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
// Drops every message queued for the window. A break stays pending: it is the user's stop
// request, not a message of the window.
void host_window_drop_msgs(host_window* window);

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

// ---- GUI ----

// One object of the GUI: the application, a window, a group, or a leaf (spacer, picture,
// checkbox, label, image button, text). Objects belong to their application; disposing of
// it disposes of them all. Every call takes a null object and then does nothing.
struct host_gui;

struct host_gui_app_spec {
    const char* title;
    const char* version;
    const char* author;
    const char* copyright;
    const char* description;
    const char* base;  // the application's short name
};

// A group lays its children out in a row (horizontal), a column, or a grid filled row by
// row (columns > 0). A fixed group has exactly width x height pixels; a backdrop picture is
// tiled behind the children; a framed group has a frame and the toolkit's group background.
struct host_gui_group_spec {
    int horizontal;
    int columns;
    int framed;
    const char* backdrop;  // picture file or null
    int width, height;     // 0: as the children need
};

// The application, or null when the GUI cannot be had (no display for the toolkit).
host_gui* host_gui_app_create(const host_gui_app_spec* spec);
void host_gui_app_dispose(host_gui* app);
// A window of the application; its content is the one group made in it. id names the window
// for the toolkit (four characters).
host_gui* host_gui_window(host_gui* app, const char* title, const char* id);
void host_gui_window_open(host_gui* window, int open);

// Children are added in order to a group (or, for a window, as its content).
host_gui* host_gui_group(host_gui* parent, const host_gui_group_spec* spec);
// Empty space; the space a group has beyond its children's needs goes to its spacers in
// proportion to their weights.
host_gui* host_gui_spacer(host_gui* parent, int weight);
// A picture file (IFF ILBM) shown in a box of exactly width x height pixels, centred and
// cut to the box; a picture that cannot be read leaves the box empty, with one line on
// stderr naming the file and why (so also a backdrop's and an image button's).
host_gui* host_gui_picture(host_gui* parent, const char* path, int width, int height);
// name: what the object is called towards the toolkit (and in test traces).
host_gui* host_gui_checkbox(host_gui* parent, const char* name, int selected);
host_gui* host_gui_label(host_gui* parent, const char* text);
// A framed button showing a picture in a box of width x height.
host_gui* host_gui_image_button(host_gui* parent, const char* name, const char* path, int width, int height);
// A framed line of text.
host_gui* host_gui_text(host_gui* parent, const char* contents);
void host_gui_set_text(host_gui* text, const char* contents);

int host_gui_selected(host_gui* checkbox);
// Runs the notifications of the checkbox when its state changes, as a click does.
void host_gui_set_selected(host_gui* checkbox, int selected);

// What a notification watches, and the values it carries: a window's close request (1); an
// image button's pressed state (1 when pressed, 0 when released over the button, which
// completes a click); a checkbox's state (1 selected, 0 not).
enum { HOST_GUI_CLOSE_REQUEST = 1, HOST_GUI_PRESSED = 2, HOST_GUI_SELECTED = 3 };
// A trigger value that matches every value.
enum { HOST_GUI_EVERYTIME = -2 };
// The application's return ID after a quit request.
enum { HOST_GUI_RETURN_QUIT = -1 };

typedef void (*host_gui_hook)(host_gui* object, int value, void* user_data);
// Calls hook when attr of object takes the trigger value (or any value: HOST_GUI_EVERYTIME).
// Hooks run inside host_gui_input, in the main task.
void host_gui_notify(host_gui* object, int attr, int trigger, host_gui_hook hook, void* user_data);
// Makes the application's next host_gui_input return id.
void host_gui_return_id(host_gui* app, int id);
// A sleeping application takes no input (its windows still redraw).
void host_gui_sleep(host_gui* app, int sleep);
// One step of the event loop: handles what is waiting (wait 1: first waits until something
// comes, or at most a fifth of a second) and gives the return ID that a hook set during it,
// else 0.
int host_gui_input(host_gui* app, int wait);

// ---- File requester ----

struct host_file_requester;

// A requester over window, starting in drawer (relative to the current directory; the
// current directory itself when drawer is missing); reject_icons hides "*.info" files.
host_file_requester* host_file_requester_alloc(host_gui* window, const char* title, const char* drawer,
                                               int reject_icons);
void host_file_requester_free(host_file_requester* requester);
// Shows the requester, modal over its window, until the user chooses or cancels. 1 with the
// chosen file's path, 0 when cancelled.
int host_file_request(host_file_requester* requester, std::string* path);

#endif
