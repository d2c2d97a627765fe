// The SDL2 back end: screens are full-screen windows, the desktop is the public screen,
// overlays are RGB565 pictures scaled into their window (by SDL's renderer on a graphics
// processor, else by our own copy into the window's surface), keys arrive as raw key codes,
// the first game controller is joystick port 1, and the sound device (or a silent sink
// keeping the same time) pulls the mixer.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>
#include <vector>

#include "frontend/host/host.h"
#include "frontend/host/mixer.h"
#include "frontend/host/scale.h"
#include "frontend/host/vlayer.h"

// How one SDL window shows pictures. A graphics processor scales a streaming texture through
// SDL's renderer at almost no cost to the program. Without one (SDL's software renderer, or a
// GL renderer that is only a software rasteriser, as under Xvfb, whose threads cost more than
// the emulation) the program scales the picture into the window's surface itself.
struct sdl_display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: the window's surface
    int shape_w = 0, shape_h = 0;      // a shape the picture keeps (the own screen), or 0: fill
    int min_w = 0, min_h = 0;          // the window's size limits, or 0: none of the program's
    int max_w = 0, max_h = 0;          //   (the own screen is the whole display)
    Uint32 lut_format = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<uint32_t> lut;      // RGB565 to the surface's pixel value
    std::vector<uint16_t> columns;  // the scaler's scratch
};

struct host_screen {
    bool pub = false;
    int width = 0, height = 0;
    sdl_display display;
    SDL_Texture* texture = nullptr;
    std::vector<uint16_t> memory;
};

struct host_window {
    host_window_spec spec{};
    host_screen* screen = nullptr;  // the program's own screen, or null on the desktop
    SDL_Window* sdl_window = nullptr;
    sdl_display* display = nullptr;  // the screen's, or own
    sdl_display own;
    std::deque<host_msg> queue;
};

struct host_vlayer : host_vlayer_base {
    SDL_Texture* texture = nullptr;  // on a renderer only
};

namespace {

host_screen desktop;
std::vector<host_window*> windows;
SDL_GameController* controller = nullptr;
SDL_AudioDeviceID audio_device = 0;
std::thread silent_sink;
std::atomic<bool> silent_sink_run{false};

uint64_t monotonic_us(void)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// SDL scancodes to raw key codes; Help is also F12 and Print Screen.
struct key_map {
    SDL_Scancode scancode;
    uint32_t raw;
};

// clang-format off
const key_map key_table[] = {
    {SDL_SCANCODE_RETURN, 0x44},   {SDL_SCANCODE_KP_ENTER, 0x43},  {SDL_SCANCODE_RSHIFT, 0x61},
    {SDL_SCANCODE_LSHIFT, 0x60},   {SDL_SCANCODE_Z, 0x31},         {SDL_SCANCODE_X, 0x32},
    {SDL_SCANCODE_C, 0x33},        {SDL_SCANCODE_UP, 0x4C},        {SDL_SCANCODE_DOWN, 0x4D},
    {SDL_SCANCODE_RIGHT, 0x4E},    {SDL_SCANCODE_LEFT, 0x4F},      {SDL_SCANCODE_F1, 0x50},
    {SDL_SCANCODE_F2, 0x51},       {SDL_SCANCODE_F3, 0x52},        {SDL_SCANCODE_F4, 0x53},
    {SDL_SCANCODE_F5, 0x54},       {SDL_SCANCODE_MINUS, 0x0B},     {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_EQUALS, 0x0C},   {SDL_SCANCODE_KP_PLUS, 0x5E},   {SDL_SCANCODE_HELP, 0x5F},
    {SDL_SCANCODE_F12, 0x5F},      {SDL_SCANCODE_PRINTSCREEN, 0x5F}, {SDL_SCANCODE_ESCAPE, 0x45},
    {SDL_SCANCODE_SPACE, 0x40},    {SDL_SCANCODE_TAB, 0x42},       {SDL_SCANCODE_BACKSPACE, 0x41},
    {SDL_SCANCODE_A, 0x20},        {SDL_SCANCODE_S, 0x21},         {SDL_SCANCODE_D, 0x22},
};
// clang-format on

int raw_key_of(SDL_Scancode sc)
{
    for (const key_map& k : key_table)
        if (k.scancode == sc) return static_cast<int>(k.raw);
    return -1;
}

host_window* window_of(Uint32 id)
{
    for (host_window* w : windows)
        if (SDL_GetWindowID(w->sdl_window) == id) return w;
    return windows.empty() ? nullptr : windows.back();
}

void post(host_window* w, uint32_t msg_class, uint32_t code)
{
    if (w && (w->spec.idcmp & msg_class)) w->queue.push_back(host_msg{msg_class, code});
}

void controller_added(int index)
{
    if (!controller && SDL_IsGameController(index)) controller = SDL_GameControllerOpen(index);
}

void controller_removed(SDL_JoystickID id)
{
    if (controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
        for (int i = 0; i < SDL_NumJoysticks() && !controller; i++) controller_added(i);
    }
}

void window_event(const SDL_WindowEvent& e)
{
    host_window* w = window_of(e.windowID);
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) post(w, HOST_IDCMP_NEWSIZE, 0);
    else if (e.event == SDL_WINDOWEVENT_CLOSE) post(w, HOST_IDCMP_CLOSEWINDOW, 0);
}

// Turns SDL's events into the open window's messages and follows controller hot-plug.
void pump_events(void)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            int raw = raw_key_of(e.key.keysym.scancode);
            if (raw < 0) break;
            uint32_t code = static_cast<uint32_t>(raw) | (e.type == SDL_KEYUP ? HOST_KEY_RELEASE : 0);
            post(window_of(e.key.windowID), HOST_IDCMP_RAWKEY, code);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: post(window_of(e.button.windowID), HOST_IDCMP_MOUSEBUTTONS, 0); break;
        case SDL_WINDOWEVENT: window_event(e.window); break;
        case SDL_QUIT:
            if (!windows.empty()) post(windows.back(), HOST_IDCMP_CLOSEWINDOW, 0);
            break;
        case SDL_CONTROLLERDEVICEADDED: controller_added(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: controller_removed(e.cdevice.which); break;
        default: break;
        }
    }
}

// ---- presentation ----

// GL_RENDERER strings of the rasterisers that run on the processor.
const char* const software_gl[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};

using gl_get_string_fn = const unsigned char* (*)(unsigned int);

// True when the renderer draws with the processor: SDL's software renderer, or a GL renderer
// whose driver is a software rasteriser (its context is current right after its creation).
bool renders_in_software(SDL_Renderer* r)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    auto get_string = reinterpret_cast<gl_get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    for (const char* soft : software_gl)
        if (SDL_strstr(reinterpret_cast<const char*>(name), soft)) return true;
    return false;
}

// SDL_RENDER_DRIVER names a renderer to take as it is; "software" asks for the processor's
// way, which is the window's surface.
bool asked_for_software(void)
{
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked && SDL_strcasecmp(asked, "software") == 0;
}

bool asked_for_renderer(void)
{
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked && *asked && !asked_for_software();
}

// The window's surface can take our copy: pixels of 2 or 4 bytes.
bool surface_usable(SDL_Window* w)
{
    SDL_Surface* s = SDL_GetWindowSurface(w);
    return s && (s->format->BytesPerPixel == 2 || s->format->BytesPerPixel == 4);
}

// SDL's default renderer (or the one asked for by name) on a graphics processor; else the
// window's surface; SDL's own renderers when the surface cannot be had.
void display_choose(sdl_display* d)
{
    if (!asked_for_software()) {
        d->renderer = SDL_CreateRenderer(d->window, -1, 0);
        if (d->renderer && (asked_for_renderer() || !renders_in_software(d->renderer))) return;
        if (d->renderer) SDL_DestroyRenderer(d->renderer);
        d->renderer = nullptr;
    }
    if (surface_usable(d->window)) return;
    d->renderer = SDL_CreateRenderer(d->window, -1, 0);
    if (!d->renderer) d->renderer = SDL_CreateRenderer(d->window, -1, SDL_RENDERER_SOFTWARE);
}

// The window manager keeps the window within its size limits. Giving a window a GL renderer
// makes SDL build a new X window for it, which carries none of the limits set on the first:
// they are set once the display's way of showing pictures is settled.
void display_keep_limits(sdl_display* d)
{
    if (d->min_w <= 0 || d->max_w <= 0) return;
    SDL_SetWindowMinimumSize(d->window, d->min_w, d->min_h);
    SDL_SetWindowMaximumSize(d->window, d->max_w, d->max_h);
}

// 0 when the window cannot show pictures.
int display_open(sdl_display* d, SDL_Window* w, int shape_w, int shape_h)
{
    d->window = w;
    d->shape_w = shape_w;
    d->shape_h = shape_h;
    display_choose(d);
    display_keep_limits(d);
    if (d->renderer && shape_w > 0) SDL_RenderSetLogicalSize(d->renderer, shape_w, shape_h);
    return d->renderer || SDL_GetWindowSurface(w) ? 1 : 0;
}

void display_close(sdl_display* d)
{
    if (d->renderer) SDL_DestroyRenderer(d->renderer);
    d->renderer = nullptr;
}

// A texture for pictures of w x h on a renderer; null on the surface, which needs none.
SDL_Texture* display_texture(sdl_display* d, int w, int h)
{
    if (!d->renderer) return nullptr;
    return SDL_CreateTexture(d->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
}

// The surface's value of every RGB565 value, converted by SDL as its renderers would.
bool lut_for(sdl_display* d, const SDL_PixelFormat* f)
{
    if (d->lut_format == f->format) return true;
    std::vector<uint16_t> all(65536);
    for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<uint16_t>(i);
    std::vector<uint8_t> out(all.size() * f->BytesPerPixel);
    if (SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, all.data(), 512, f->format, out.data(),
                          256 * f->BytesPerPixel) != 0)
        return false;
    d->lut.resize(all.size());
    for (size_t i = 0; i < all.size(); i++) {
        uint32_t v = 0;
        if (f->BytesPerPixel == 4) std::memcpy(&v, &out[4 * i], 4);
        else {
            uint16_t v16;
            std::memcpy(&v16, &out[2 * i], 2);
            v = v16;
        }
        d->lut[i] = v;
    }
    d->lut_format = f->format;
    return true;
}

void show_on_surface(sdl_display* d, const uint16_t* pixels, int w, int h)
{
    SDL_Surface* s = SDL_GetWindowSurface(d->window);
    if (!s || !lut_for(d, s->format)) return;
    scale_box box = scale_box{0, 0, s->w, s->h};
    if (d->shape_w > 0) box = scale_fit(s->w, s->h, d->shape_w, d->shape_h);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    scale_target t{static_cast<uint8_t*>(s->pixels), s->pitch, s->format->BytesPerPixel};
    scale_fill_outside(t, s->w, s->h, box, d->lut[0]);
    scale_picture(pixels, w, h, static_cast<size_t>(w), t, box, d->lut.data(), &d->columns);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(d->window);
}

void show_on_renderer(sdl_display* d, SDL_Texture* texture, const uint16_t* pixels, int w)
{
    SDL_UpdateTexture(texture, nullptr, pixels, w * 2);
    SDL_SetRenderDrawColor(d->renderer, 0, 0, 0, 255);
    SDL_RenderClear(d->renderer);
    SDL_RenderCopy(d->renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(d->renderer);
}

// The picture fills the window (or the largest box of the display's shape in it).
void display_show(sdl_display* d, SDL_Texture* texture, const uint16_t* pixels, int w, int h)
{
    if (d->renderer) show_on_renderer(d, texture, pixels, w);
    else show_on_surface(d, pixels, w, h);
}

void audio_callback(void*, Uint8* stream, int len)
{
    host_mixer_pull(reinterpret_cast<int16_t*>(stream), len / 2);
}

// Without a device the mixer still runs at 44,100 samples a second of wall-clock time.
void silent_sink_loop(uint32_t rate)
{
    std::vector<int16_t> chunk(441);
    uint64_t start = monotonic_us(), done = 0;
    while (silent_sink_run) {
        uint64_t due = (monotonic_us() - start) * rate / 1000000;
        while (done + chunk.size() <= due) {
            host_mixer_pull(chunk.data(), static_cast<int>(chunk.size()));
            done += chunk.size();
        }
        SDL_Delay(5);
    }
}

}  // namespace

// ---- library set-up ----

int host_open(const char** why)
{
    // Ctrl-C is the program's own (it stops the run); SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window's surface in the window system's own memory (X11: shared memory), not a texture
    // of a GL renderer, which is what the surface path is there to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        *why = SDL_GetError();
        return 0;
    }
    // Without a display SDL falls back to drivers that show nothing; only one asked for by
    // name (SDL_VIDEODRIVER) is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (SDL_GetNumVideoDisplays() < 1 || (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0))) {
        *why = "no display found (DISPLAY or WAYLAND_DISPLAY not set?)";
        SDL_Quit();
        return 0;
    }
    desktop.pub = true;
    for (int i = 0; i < SDL_NumJoysticks() && !controller; i++) controller_added(i);
    return 1;
}

void host_close(void)
{
    if (controller) SDL_GameControllerClose(controller);
    controller = nullptr;
    SDL_Quit();
}

// ---- time ----

void host_time_get(host_timeval* tv)
{
    uint64_t us = monotonic_us();
    tv->secs = static_cast<uint32_t>(us / 1000000);
    tv->micro = static_cast<uint32_t>(us % 1000000);
}

void host_time_wait(uint32_t micro)
{
    timespec ts{static_cast<time_t>(micro / 1000000), static_cast<long>(micro % 1000000) * 1000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

uint32_t host_wait(uint32_t mask) { return host_signal_wait_real(mask); }

// ---- screens ----

host_screen* host_screen_open(int width, int height, int depth)
{
    (void)depth;  // always 16-bit RGB565
    host_screen* s = new host_screen;
    s->width = width;
    s->height = height;
    s->memory.assign(static_cast<size_t>(width) * height, 0);
    // The whole display, also where no window manager carries out a full-screen request.
    SDL_DisplayMode desk{};
    int dw = width, dh = height;
    if (SDL_GetDesktopDisplayMode(0, &desk) == 0) {
        dw = desk.w;
        dh = desk.h;
    }
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    SDL_Window* sw = SDL_CreateWindow("Tralvin", 0, 0, dw, dh, flags);
    bool shows = sw && display_open(&s->display, sw, width, height);
    if (shows) s->texture = display_texture(&s->display, width, height);
    if (!shows || (s->display.renderer && !s->texture)) {
        std::fprintf(stderr, "tralvin: cannot open a %dx%d screen: %s\n", width, height, SDL_GetError());
        host_screen_close(s);
        return nullptr;
    }
    return s;
}

void host_screen_close(host_screen* s)
{
    if (!s || s->pub) return;
    if (s->texture) SDL_DestroyTexture(s->texture);
    display_close(&s->display);
    if (s->display.window) SDL_DestroyWindow(s->display.window);
    delete s;
}

// RGB565 stored little-endian, the host's own order.
int host_screen_pixfmt(host_screen*) { return HOST_PIXFMT_RGB16PC; }

void host_screen_fill(host_screen* s, int x, int y, int width, int height, uint16_t colour)
{
    if (!s || s->pub) return;
    for (int r = std::max(y, 0); r < std::min(y + height, s->height); r++)
        std::fill_n(s->memory.begin() + static_cast<long>(r) * s->width + std::max(x, 0),
                    std::max(0, std::min(x + width, s->width) - std::max(x, 0)), colour);
}

uint8_t* host_screen_lock(host_screen* s) { return reinterpret_cast<uint8_t*>(s->memory.data()); }

void host_screen_unlock(host_screen* s)
{
    display_show(&s->display, s->texture, s->memory.data(), s->width, s->height);
}

host_screen* host_pubscreen_lock(void) { return &desktop; }
void host_pubscreen_unlock(host_screen*) {}

// ---- windows ----

host_window* host_window_open(const host_window_spec* spec)
{
    host_window* w = new host_window;
    w->spec = *spec;
    if (spec->screen && !spec->screen->pub) {
        // A backdrop window on the program's own screen is that screen's display.
        w->screen = spec->screen;
        w->sdl_window = spec->screen->display.window;
        w->display = &spec->screen->display;
    } else {
        Uint32 flags = spec->size_gadget ? SDL_WINDOW_RESIZABLE : 0;
        w->sdl_window = SDL_CreateWindow(spec->title ? spec->title : "Tralvin", spec->left, spec->top,
                                         spec->width, spec->height, flags);
        w->own.min_w = spec->min_width;
        w->own.min_h = spec->min_height;
        w->own.max_w = spec->max_width;
        w->own.max_h = spec->max_height;
        if (w->sdl_window && display_open(&w->own, w->sdl_window, 0, 0)) w->display = &w->own;
        if (!w->display) {
            std::fprintf(stderr, "tralvin: cannot open a window: %s\n", SDL_GetError());
            display_close(&w->own);
            if (w->sdl_window) SDL_DestroyWindow(w->sdl_window);
            delete w;
            return nullptr;
        }
        SDL_RaiseWindow(w->sdl_window);
    }
    windows.push_back(w);
    // Size messages of the window's own opening are not the user's.
    pump_events();
    w->queue.clear();
    return w;
}

void host_window_close(host_window* w)
{
    if (!w) return;
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
    if (!w->screen) {
        display_close(&w->own);
        SDL_DestroyWindow(w->sdl_window);
    }
    SDL_ShowCursor(SDL_ENABLE);
    delete w;
}

void host_window_box(host_window* w, int* left, int* top, int* width, int* height)
{
    SDL_GetWindowPosition(w->sdl_window, left, top);
    SDL_GetWindowSize(w->sdl_window, width, height);
}

void host_window_change_box(host_window* w, int left, int top, int width, int height)
{
    if (w->screen) return;
    SDL_SetWindowPosition(w->sdl_window, left, top);
    SDL_SetWindowSize(w->sdl_window, width, height);
}

void host_window_size_by(host_window* w, int dx, int dy)
{
    if (w->screen) return;
    int width, height;
    SDL_GetWindowSize(w->sdl_window, &width, &height);
    SDL_SetWindowSize(w->sdl_window, width + dx, height + dy);
}

void host_window_blank_pointer(host_window*) { SDL_ShowCursor(SDL_DISABLE); }

int host_window_get_msg(host_window* w, host_msg* msg)
{
    pump_events();
    if (host_break_take()) w->queue.push_back(host_msg{HOST_IDCMP_RAWKEY, 0x45});
    if (w->queue.empty()) return 0;
    *msg = w->queue.front();
    w->queue.pop_front();
    return 1;
}

void host_window_drop_msgs(host_window* w)
{
    pump_events();
    w->queue.clear();
}

// ---- overlays ----

host_vlayer* host_vlayer_create(host_screen* screen, int src_width, int src_height)
{
    return host_vlayer_new<host_vlayer>(screen, src_width, src_height);
}

int host_vlayer_attach(host_vlayer* v, host_window* w)
{
    if (!w || !w->display) return -1;
    v->texture = display_texture(w->display, v->width, v->height);
    if (w->display->renderer && !v->texture) return -1;
    v->window = w;
    return 0;
}

void host_vlayer_detach(host_vlayer* v)
{
    if (v->texture) SDL_DestroyTexture(v->texture);
    v->texture = nullptr;
    v->window = nullptr;
}

void host_vlayer_delete(host_vlayer* v)
{
    if (!v) return;
    if (v->window) host_vlayer_detach(v);
    delete v;
}

uint8_t* host_vlayer_lock(host_vlayer* v)
{
    return v && v->window ? reinterpret_cast<uint8_t*>(v->memory.data()) : nullptr;
}

// The picture fills the window's inner area (on the own screen: its 4:3 area).
void host_vlayer_unlock(host_vlayer* v)
{
    display_show(v->window->display, v->texture, v->memory.data(), v->width, v->height);
}

// ---- joystick ----

uint32_t host_read_joyport(int)
{
    pump_events();
    if (!controller) return 0;
    const int dead = 16000;
    auto button = [](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller, b) != 0; };
    int ax = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    int ay = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    uint32_t p = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -dead) p |= HOST_JPF_UP;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > dead) p |= HOST_JPF_DOWN;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -dead) p |= HOST_JPF_LEFT;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > dead) p |= HOST_JPF_RIGHT;
    if (button(SDL_CONTROLLER_BUTTON_A)) p |= HOST_JPF_GREEN;
    if (button(SDL_CONTROLLER_BUTTON_B)) p |= HOST_JPF_RED;
    if (button(SDL_CONTROLLER_BUTTON_X) || button(SDL_CONTROLLER_BUTTON_Y)) p |= HOST_JPF_BLUE;
    if (button(SDL_CONTROLLER_BUTTON_START)) p |= HOST_JPF_YELLOW;
    return p;
}

// ---- sound device ----

int host_audio_device_open(void)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = audio_callback;
        audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_device) {
            host_mixer_set_sink_samples(have.samples);
            SDL_PauseAudioDevice(audio_device, 0);
            return 0;
        }
    }
    std::fprintf(stderr, "tralvin: no sound device (%s); running without sound\n", SDL_GetError());
    host_mixer_set_sink_samples(441);
    silent_sink_run = true;
    silent_sink = std::thread(silent_sink_loop, 44100u);
    return 0;
}

void host_audio_device_close(void)
{
    if (audio_device) {
        SDL_CloseAudioDevice(audio_device);
        audio_device = 0;
    }
    if (silent_sink_run) {
        silent_sink_run = false;
        silent_sink.join();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
