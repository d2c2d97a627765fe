// The emulation run and the time-value routines that pace it. Each host frame: pad, one
// console frame, its sound, the picture, and a wait for the rest of 16,100 microseconds.
#include "frontend/run.h"

#include <cstdio>

#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "frontend/audio.h"
#include "frontend/gui.h"
#include "frontend/input.h"
#include "frontend/start.h"
#include "frontend/video.h"
#include "sound/sound.h"
#include "video/render.h"

host_timeval temp2_tv;
uint32_t defmovemicro = 0;
int pceinit = 0;
volatile int done = 0;
int timer_open = 0;
host_screen* rtgscreen = nullptr;
host_window* window = nullptr;
int swidth = 320, sheight = 240, sdepth = 16;
uint8_t* base_address = nullptr;

// Forgets the screen and window pointers without closing anything, so the display must already be
// closed.
void run_reset_state(void)
{
    temp2_tv = host_timeval{};
    defmovemicro = 0;
    pceinit = 0;
    done = 0;
    timer_open = 0;
    rtgscreen = nullptr;
    window = nullptr;
    swidth = 320;
    sheight = 240;
    sdepth = 16;
    base_address = nullptr;
}

// ---- time values ----

void InitTimer(void) { timer_open = 1; }
void CloseTimer(void) { timer_open = 0; }

void SubTimeVal(host_timeval* a, const host_timeval* b)
{
    uint32_t secs = b->secs - a->secs;
    uint32_t micro;
    if (b->micro < a->micro) {
        secs -= 1;
        // From 1 s 900,000 to 2 s 100,000: the seconds differ by 1, less the borrowed one is 0,
        // and 100,000 + 1,000,000 - 900,000 leaves 200,000 microseconds.
        micro = b->micro + 1000000 - a->micro;
    } else {
        micro = b->micro - a->micro;
    }
    a->secs = secs;
    a->micro = micro;
}

void AddTimeVal(host_timeval* a, const host_timeval* b)
{
    a->micro += b->micro;
    // One carry is enough while both parts are below a million: 990,000 + 16,100 becomes one
    // second and 6,100.
    if (a->micro > 999999) {
        a->micro -= 1000000;
        a->secs += 1;
    }
}

// The total is held in 32 bits of microseconds, so the wait must stay under about 4,294 seconds.
void TimerWait(uint32_t secs, uint32_t micro) { host_time_wait(secs * 1000000u + micro); }

void TimerReset(host_timeval* tv) { host_time_get(tv); }

// Turns tv from a start time into the time elapsed since. A further measurement needs TimerReset
// first, because the start is gone.
void TimerCheck(host_timeval* tv)
{
    host_timeval now;
    host_time_get(&now);
    SubTimeVal(tv, &now);
}

int TimerCompare(host_timeval* tv, uint32_t micro)
{
    TimerCheck(tv);
    return tv->micro >= micro ? 1 : 0;
}

uint32_t TimerSeed(void)
{
    host_timeval now;
    host_time_get(&now);
    return now.micro;
}

// Gives 1 when b is at or after a; the microseconds count only when the seconds are equal.
int EvalCompare(const host_timeval* a, const host_timeval* b)
{
    if (b->secs != a->secs) return b->secs > a->secs;
    return b->micro >= a->micro;
}

// ---- display ----

// The program's own 320 x 240 screen and its backdrop window.
static int open_screen_display(void)
{
    if (!RTG_ScreenOpen(&rtgscreen, swidth, sheight, sdepth)) return 0;
    if (RTG_WindowOpen(&window, swidth, sheight, 0, 0, rtgscreen)) return 1;
    // Without its window the screen is of no use; closing it and clearing the pointer leaves
    // nothing half open for the caller.
    host_screen_close(rtgscreen);
    rtgscreen = nullptr;
    return 0;
}

static void close_display(void)
{
    // The window goes first because it stands on the screen. In window play the program opened no
    // screen of its own.
    host_window_close(window);
    window = nullptr;
    if (!project1.winplay) host_screen_close(rtgscreen);
    rtgscreen = nullptr;
}

static void overlay_made(void)
{
    // The clip limits are the last visible column and row, so a width of 320 gives 319.
    bottomclip = bitmap.viewport.h - 1;
    rightclip = bitmap.viewport.w - 1;
}

static int open_fullscreen_overlay(void)
{
    const frame_viewport& vp = bitmap.viewport;
    if (RTG_ScreenOpen(&rtgscreen, 640, 480, sdepth)) {
        if (RTG_WindowOpen(&window, 640, 480, 0, 0, rtgscreen)) {
            if (InitOverlay(&project1.vlayer_handle, vp.w, vp.h, rtgscreen, window)) return 1;
            host_window_close(window);
            window = nullptr;
        }
        host_screen_close(rtgscreen);
        rtgscreen = nullptr;
    }
    // show_picture, clear_screen and end_display all choose their path by this flag, so it must be
    // off before open_display falls back to the program's own screen.
    project1.overlay = 0;
    return 0;
}

static int open_window_play(void)
{
    const frame_viewport& vp = bitmap.viewport;
    if (RTG_WindowOpen(&window, project1.win_width, project1.win_height, project1.win_left, project1.win_top,
                       nullptr)) {
        // The public screen is locked only while the overlay is made; both outcomes unlock it.
        host_screen* pub = host_pubscreen_lock();
        if (InitOverlay(&project1.vlayer_handle, vp.w, vp.h, pub, window)) {
            host_pubscreen_unlock(pub);
            return 1;
        }
        host_pubscreen_unlock(pub);
        host_window_close(window);
        window = nullptr;
    }
    project1.winplay = 0;
    project1.overlay = 0;
    return 0;
}

static int open_display(void)
{
    int made = 0;
    if (project1.overlay && !project1.winplay) made = open_fullscreen_overlay();
    else if (project1.overlay && project1.winplay) made = open_window_play();
    if (made) {
        overlay_made();
        return 1;
    }
    return open_screen_display();
}

static void clear_screen(void)
{
    if (!project1.overlay && rtgscreen) host_screen_fill(rtgscreen, 0, 0, 320, 240, 0);
}

// The picture changed size: clear the screen, or make the overlay again at the new size.
static void viewport_changed(void)
{
    frame_viewport& vp = bitmap.viewport;
    clear_screen();
    // Recorded before anything can fail, so that run_frame does not see the same change again at
    // the next frame.
    vp.old_w = vp.w;
    vp.old_h = vp.h;
    rightclip = 319;
    bottomclip = 239;
    if (!project1.overlay) return;
    // The old overlay is removed before the new one is made on the same window, and its handle is
    // cleared so that a failure leaves no stale one.
    RemoveOverlay(project1.vlayer_handle);
    project1.vlayer_handle = nullptr;
    host_screen* on = project1.winplay ? host_pubscreen_lock() : rtgscreen;
    if (InitOverlay(&project1.vlayer_handle, vp.w, vp.h, on, window)) {
        overlay_made();
        if (project1.winplay) host_pubscreen_unlock(on);
        return;
    }
    // No overlay at the new size: the program's own screen for the rest of the run.
    project1.overlay = 0;
    // Both flags and pointers are brought back to the plain screen state here, as
    // open_screen_display sets rtgscreen and window anew.
    host_window_close(window);
    window = nullptr;
    if (project1.winplay) {
        host_pubscreen_unlock(on);
        project1.winplay = 0;
    } else {
        host_screen_close(rtgscreen);
        rtgscreen = nullptr;
    }
    if (open_screen_display()) clear_screen();
}

static void show_picture(void)
{
    const frame_viewport& vp = bitmap.viewport;
    const rtg_pixmap* fb = rtgbitmap[1];
    if (project1.overlay) {
        // A failed lock costs only this picture; the run goes on and the next frame tries again.
        uint8_t* base = host_vlayer_lock(project1.vlayer_handle);
        if (!base) {
            std::printf("What! no olay lock!\n");
            return;
        }
        project1.overlay_base = base;
        RTG_PixBlit(fb, base, vp.w, vp.h, vp.w, vp.h, vp.x + 1, 1, 1, 1, nullptr);
        host_vlayer_unlock(project1.vlayer_handle);
    } else if (rtgscreen) {
        base_address = host_screen_lock(rtgscreen);
        RTG_PixBlit(fb, base_address, swidth, sheight, vp.w, vp.h, vp.x + 1, 1, 1, 1, nullptr);
        host_screen_unlock(rtgscreen);
    }
}

static void pace_frame(void)
{
    host_timeval now;
    host_time_get(&now);
    // temp2_tv held the frame's start and now holds its duration. A frame that took 10,000
    // microseconds waits another 6,100; one of 16,100 or more does not wait.
    SubTimeVal(&temp2_tv, &now);
    if (temp2_tv.micro < frame_micro) {
        defmovemicro = frame_micro - temp2_tv.micro;
        host_time_wait(defmovemicro);
    }
}

static void run_frame(void)
{
    // Taken first, so that the measured time covers input, emulation, sound and picture together.
    host_time_get(&temp2_tv);
    ControllerState(&ginput);
    // The pad bits are packed before system_frame, so the console frame runs with this frame's
    // input.
    Build_PCE_Input(&ginput);
    if (system_frame(0) == 0) system_reset();
    update_audio();
    const frame_viewport& vp = bitmap.viewport;
    // Tested after the console frame, which can change the picture size, and before show_picture,
    // so that the overlay already fits what is copied into it.
    if (vp.old_w != vp.w || vp.old_h != vp.h) viewport_changed();
    show_picture();
    gui_refresh();
    pace_frame();
}

static void end_display(void)
{
    // The overlay is attached to the window, so it is removed before close_display closes that
    // window.
    if (project1.overlay) {
        RemoveOverlay(project1.vlayer_handle);
        project1.vlayer_handle = nullptr;
    }
    // Keeps the place and size the user left, for open_window_play to use in the next run; this
    // must come before close_display clears window.
    if (project1.winplay && window)
        host_window_box(window, &project1.win_left, &project1.win_top, &project1.win_width,
                        &project1.win_height);
    close_display();
}

// Brings the machine up for the cartridge. 0 when a re-load failed: the cartridge memory is
// then no image that system_init could take, so the run must not start.
static int machine_setup(void)
{
    if (!pceinit) {
        system_init();
        audio_init(AUDIO_RATE);
        pceinit = 1;
    } else {
        // The machine survives from run to run, but the display may have changed, so the pixel
        // table is built again for the pixfmt just set.
        Init_PixelLUT();
    }
    // reinit asks for the cartridge to be loaded again from rom_path. It is cleared only after
    // success, so a failed load leaves the request standing, while rom_loaded = 0 stops a GUI
    // start until a game is loaded.
    if (project1.reinit != 1) return 1;
    system_shutdown();
    if (!load_rom(project1.rom_path.c_str())) {
        std::printf("The file selected seems to be corrupted!\n");
        gui_status("The file selected seems to be corrupted!");
        project1.rom_loaded = 0;
        return 0;
    }
    system_init();
    audio_init(AUDIO_RATE);
    system_reset();
    project1.reinit = 0;
    return 1;
}

// The run ends: the GUI (when there is one) wakes up again.
static void run_ends(void)
{
    project1.emu_running = 0;
    gui_run_ends();
}

void run_stop(void) { done = 1; }

// Opens the display, sets up the machine, loops until done is set, then closes in reverse. Gives 1
// after a completed run and 0 when none took place; each failure after emu_running is set passes
// through run_ends, so the GUI wakes again.
int StartPCE_Func(void)
{
    // One run at a time: a click that reaches the GUI during a run starts nothing.
    if (project1.emu_running) return 0;
    sndstart = 0;
    if (project1.gui_mode && !project1.rom_loaded) {
        gui_status("Please load a game first!");
        return 0;
    }
    project1.emu_running = 1;
    gui_run_begins();
    // Full-screen limits are set before open_display, because overlay_made narrows them when an
    // overlay is used.
    rightclip = 319;
    bottomclip = 239;
    if (!open_display()) {
        std::printf("The display could not be opened!\n");
        gui_status("The display could not be opened!");
        run_ends();
        return 0;
    }
    if (!project1.winplay) host_window_blank_pointer(window);
    // Read after open_display, which may have cleared the flags in falling back, and before
    // machine_setup, whose pixel table follows the display.
    pixfmt = project1.overlay || project1.winplay ? HOST_PIXFMT_RGB16PC : host_screen_pixfmt(rtgscreen);
    if (!machine_setup()) {
        end_display();
        run_ends();
        return 0;
    }
    gui_status("Emulation started");
    input.pad = 0;
    clear_screen();
    // Keys and messages from before the run must not act on its first frame.
    ClearInput();
    while (!done) run_frame();
    end_display();
    Clear_Audio();
    run_ends();
    gui_status("Emulation stopped");
    done = 0;
    return 1;
}
