// The program for real: tralvin under Xvfb with SDL's X11 video driver and disk audio
// driver, in each display mode. The window must show the cartridge's picture (read back
// with xwd), the audio file must hold sound, key events sent through XTest must move the
// player sprite, F12 must write the screenshot, and Esc (or Ctrl-C) must end the program
// with status 0. Without a cartridge the GTK window comes up and is driven with pointer clicks
// and keys.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/frontend/jpeg_read.h"
#include "frontend/host/ilbm.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The colours to look for, as the renderer's RGB565 values, and every colour of the
// cartridge's palettes in the VDP's bus form 0000BBB0GGG0RRR0 (black included for the rows
// below a 224-line picture).
struct cart_colours {
    uint16_t player;    // the sprite the pad moves
    uint16_t scenery;   // a colour of the still picture
    std::vector<uint16_t> palette;
};

#if TRALVIN_REAL_CART_IS_DEMO
// The demo: its ship (bus colour 0x02E6) and the title's yellow (0x00EE).
const cart_colours colours = {0x6704, 0xE700,
                              {0x0000, 0x0200, 0x00EE, 0x008E, 0x0EEE, 0x0400, 0x0804, 0x0C44, 0x02E6, 0x0EE0,
                               0x0AAA, 0x0008}};
#else
// The front-end test cartridge: the red block on the blue backdrop.
const cart_colours colours = {0xE000, 0x001C, {0x0000, 0x0E00, 0x000E}};
#endif

// The renderer's normal-intensity RGB565 value of a bus-form colour.
uint16_t rgb565_of_bus(uint16_t c)
{
    unsigned r = c >> 1 & 7, g = c >> 5 & 7, b = c >> 9 & 7;
    return static_cast<uint16_t>(r << 13 | g << 8 | b << 2);
}

// ---- a child process with its own environment ----

struct child {
    pid_t pid = -1;
    int status = -1;

    // Waits up to limit for the child to end; false when it is still running.
    bool wait_for(std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int st;
            pid_t r = waitpid(pid, &st, WNOHANG);
            if (r == pid) {
                status = st;
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void kill_now()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        wait_for(5000ms);
    }

    bool running() { return pid > 0 && !wait_for(0ms); }
};

// Starts argv with the environment less variables named in drop, plus add; stdout and
// stderr go to the files given; cwd (when given) is its current directory.
child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
            const std::vector<std::string>& add, const std::string& out_file, const std::string& err_file,
            const std::string& cwd = "")
{
    // Names that add sets are dropped from the inherited environment too.
    std::vector<std::string> names = drop;
    for (const std::string& a : add) names.push_back(a.substr(0, a.find('=')));
    std::vector<std::string> env(add.begin(), add.end());
    for (char** e = environ; *e; e++) {
        std::string s = *e;
        bool dropped = false;
        for (const std::string& d : names) dropped |= s.compare(0, d.size() + 1, d + "=") == 0;
        if (!dropped) env.push_back(s);
    }
    std::vector<char*> cargv, cenv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const std::string& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);
    child c;
    c.pid = fork();
    if (c.pid == 0) {
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    return c;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool executable(const char* path)
{
    return path && *path && access(path, X_OK) == 0;
}

// ---- xwd pictures ----

struct picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;   // 0xRRGGBB

    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

uint32_t be32(const std::string& d, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8 | static_cast<uint8_t>(d[at + 3]);
}

int mask_shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

// An X window dump: a header of 32-bit big-endian fields, the window name, the colour map,
// then rows of ZPixmap pixels in the dump's byte order.
bool parse_xwd(const std::string& d, picture* p)
{
    if (d.size() < 100) return false;
    uint32_t header_size = be32(d, 0), format = be32(d, 8), width = be32(d, 16), height = be32(d, 20);
    uint32_t byte_order = be32(d, 28), bpp = be32(d, 44), bpl = be32(d, 48);
    uint32_t masks[3] = {be32(d, 56), be32(d, 60), be32(d, 64)};
    uint32_t ncolors = be32(d, 76);
    if (format != 2 || (bpp != 32 && bpp != 24)) return false;
    size_t off = header_size + static_cast<size_t>(ncolors) * 12;
    if (d.size() < off + static_cast<size_t>(bpl) * height) return false;
    p->width = static_cast<int>(width);
    p->height = static_cast<int>(height);
    p->rgb.resize(static_cast<size_t>(width) * height);
    int bytes = static_cast<int>(bpp / 8);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* px = reinterpret_cast<const uint8_t*>(d.data() + off + y * bpl + x * bytes);
            uint32_t v = 0;
            for (int b = 0; b < bytes; b++)
                v |= static_cast<uint32_t>(px[b]) << (byte_order == 0 ? 8 * b : 8 * (bytes - 1 - b));
            uint32_t c = 0;
            for (int k = 0; k < 3; k++) {
                uint32_t ch = (v & masks[k]) >> mask_shift(masks[k]);
                c = c << 8 | (ch & 0xFF);
            }
            p->rgb[static_cast<size_t>(y) * width + x] = c;
        }
    return true;
}

// An 8-bit-per-channel pixel shows an RGB565 colour when its top bits are the colour's.
bool shows(uint32_t rgb, uint16_t c565)
{
    return (rgb >> 19 & 0x1F) == (c565 >> 11 & 0x1Fu) && (rgb >> 10 & 0x3F) == (c565 >> 5 & 0x3Fu) &&
           (rgb >> 3 & 0x1F) == (c565 & 0x1Fu);
}

struct colour_spot {
    long count = 0;
    double mean_x = 0;
};

// The share of the picture's pixels that show one of the cartridge's colours: a garbled or
// wrongly converted picture shows others.
double palette_share(const picture& p)
{
    std::vector<uint16_t> known;
    for (uint16_t c : colours.palette) known.push_back(rgb565_of_bus(c));
    long hits = 0;
    for (uint32_t px : p.rgb)
        for (uint16_t k : known)
            if (shows(px, k)) {
                hits++;
                break;
            }
    return p.rgb.empty() ? 0.0 : static_cast<double>(hits) / static_cast<double>(p.rgb.size());
}

colour_spot find_colour(const picture& p, uint16_t c565)
{
    colour_spot s;
    double sum = 0;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (shows(p.at(x, y), c565)) {
                s.count++;
                sum += x;
            }
    if (s.count) s.mean_x = sum / static_cast<double>(s.count);
    return s;
}

// ---- the X server ----

class RealRun : public ::testing::Test {
protected:
    static child xvfb;
    static std::string display_name;
    static Display* dpy;
    std::string dir;

    // Why the X server is not there, for SetUp to fail every test with; "" once it runs.
    static std::string no_server;

    // The X server of the suite's own: Xvfb picks a free display number itself and writes it
    // once it accepts connections. A start that fails (another server taking the same
    // number at the same moment) is tried again.
    static void SetUpTestSuite()
    {
        no_server = std::string(TRALVIN_XVFB) + " or " + TRALVIN_XWD + " is not executable";
        if (!executable(TRALVIN_XVFB) || !executable(TRALVIN_XWD)) return;
        for (int attempt = 0; attempt < 3 && !dpy; attempt++) {
            if (attempt > 0) std::this_thread::sleep_for(500ms * attempt);
            start_server();
        }
        if (dpy) no_server.clear();
    }

    static void start_server()
    {
        no_server = std::string(TRALVIN_XVFB) + " did not start";
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfb.pid = fork();
        if (xvfb.pid == 0) {
            close(fds[0]);
            int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            std::string fd = std::to_string(fds[1]);
            execl(TRALVIN_XVFB, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char ch;
        while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (!number.empty()) {
            display_name = ":" + number;
            dpy = XOpenDisplay(display_name.c_str());
        }
        if (dpy) {
            XSetErrorHandler(ignore_x_error);
        } else if (xvfb.pid > 0) {
            ::kill(xvfb.pid, SIGTERM);
            if (!xvfb.wait_for(5000ms)) xvfb.kill_now();
        }
    }

    // Windows come and go while the program starts (SDL makes and drops helper windows): a
    // request about one that has just gone fails that request only, not the whole test run.
    static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

    static void TearDownTestSuite()
    {
        if (dpy) XCloseDisplay(dpy);
        dpy = nullptr;
        if (xvfb.pid > 0) {
            ::kill(xvfb.pid, SIGTERM);
            if (!xvfb.wait_for(5000ms)) xvfb.kill_now();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(executable(TRALVIN_PROGRAM)) << TRALVIN_PROGRAM << " is not built";
        ASSERT_NE(dpy, nullptr) << "no X server to run under: " << no_server;
        char tmpl[] = "/tmp/tralvin_real_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    void TearDown() override
    {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    child start(const std::vector<std::string>& switches, const std::vector<std::string>& extra_env = {},
                const std::string& cwd = "")
    {
        std::vector<std::string> args = {TRALVIN_REAL_CART};
        args.insert(args.end(), switches.begin(), switches.end());
        return start_program(args, extra_env, cwd);
    }

    // The program with the given arguments, in cwd when one is given.
    child start_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                        const std::string& cwd = "")
    {
        std::vector<std::string> argv = {TRALVIN_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        // The first of two settings of a name is the one a program reads: the test's own first.
        std::vector<std::string> env = extra_env;
        // The system's X, D-Bus and GL libraries keep allocations past the end of the program;
        // the front end's own memory is leak-checked by the headless tests.
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
        for (const char* e : {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=disk"})
            env.emplace_back(e);
        env.push_back("DISPLAY=" + display_name);
        env.push_back("SDL_DISKAUDIOFILE=" + dir + "/audio.raw");
        return spawn(argv, {"DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_RENDER_DRIVER"},
                     env, dir + "/out.txt", dir + "/err.txt", cwd);
    }

    static bool viewable(Window w, XWindowAttributes* a)
    {
        return XGetWindowAttributes(dpy, w, a) && a->map_state == IsViewable && a->c_class == InputOutput;
    }

    // The topmost mapped window on the root (the program's), or the topmost of that name.
    static Window top_window(const char* name = nullptr)
    {
        Window root = DefaultRootWindow(dpy), parent, *kids = nullptr, found = 0;
        unsigned n = 0;
        if (!XQueryTree(dpy, root, &root, &parent, &kids, &n)) return 0;
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a;
            if (!viewable(kids[i], &a)) continue;
            char* wm_name = nullptr;
            if (!name || (XFetchName(dpy, kids[i], &wm_name) && wm_name && std::strcmp(wm_name, name) == 0))
                found = kids[i];
            if (wm_name) XFree(wm_name);
        }
        if (kids) XFree(kids);
        return found;
    }

    // The sizes a window asks the window manager to keep it between (its WM_NORMAL_HINTS);
    // 0 where it asks for no limit.
    struct size_limits {
        int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    };

    static size_limits limits_of(Window w)
    {
        size_limits l;
        XSizeHints* h = XAllocSizeHints();
        long supplied = 0;
        if (h && XGetWMNormalHints(dpy, w, h, &supplied)) {
            if (h->flags & PMinSize) {
                l.min_width = h->min_width;
                l.min_height = h->min_height;
            }
            if (h->flags & PMaxSize) {
                l.max_width = h->max_width;
                l.max_height = h->max_height;
            }
        }
        if (h) XFree(h);
        return l;
    }

    bool screenshot(Window w, picture* p)
    {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(w));
        std::string file = dir + "/shot.xwd";
        child c = spawn({TRALVIN_XWD, "-silent", "-id", id, "-out", file}, {"DISPLAY"}, {"DISPLAY=" + display_name},
                        "/dev/null", "/dev/null");
        if (!c.wait_for(10000ms)) {
            c.kill_now();
            return false;
        }
        return WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0 && parse_xwd(read_file(file), p);
    }

    static void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, CurrentTime);
        XFlush(dpy);
    }

    static void tap(KeySym sym)
    {
        key(sym, true);
        // A press lasts a few frames, as a person's does: the machine reads the pad once a
        // frame, and a press and release between two reads would never reach it. Nothing shows
        // when a read has seen the key.
        std::this_thread::sleep_for(100ms);
        key(sym, false);
    }

    // Keys go to the program's window: the pointer over it and the input focus on it.
    static void focus(Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, w, &a);
        XWarpPointer(dpy, None, w, 0, 0, 0, 0, a.width / 2, a.height / 2);
        XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
    }

    // Waits for the program's window and for the cartridge's picture in it.
    bool wait_for_picture(child& c, Window* w, picture* p)
    {
        auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until && c.running()) {
            *w = top_window();
            if (*w && screenshot(*w, p) && find_colour(*p, colours.player).count > 20 &&
                find_colour(*p, colours.scenery).count > 20)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Dumps the window until its picture passes the check, for at most 20 s while the
    // program runs: false when it never did. *p is the last dump either way.
    template <typename check>
    bool wait_for_shot(child& c, Window w, picture* p, check passes)
    {
        auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until && c.running()) {
            if (screenshot(w, p) && passes(*p)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // A check for wait_for_shot: the window has the size and its picture stands still (the
    // dump is the one before it again), so the program has drawn it at that size. For a
    // cartridge whose picture does not move.
    static auto settled_at(int width, int height)
    {
        return [width, height, last = picture()](const picture& p) mutable {
            bool same = p.width == width && p.height == height && last.width == width && last.height == height &&
                        last.rgb == p.rgb;
            last = p;
            return same;
        };
    }

    // The same for a test that needs the picture: false (the caller fails) when it never
    // came, the program ended then.
    bool picture_up(child& c, Window* w, picture* p)
    {
        if (wait_for_picture(c, w, p)) return true;
        c.kill_now();
        return false;
    }

    // Holds the right key until the player shows 20 pixels or more right of x0 in the window
    // (at most 20 s); *after is the last dump.
    void hold_right(child& c, Window w, double x0, picture* after)
    {
        key(XK_Right, true);
        wait_for_shot(c, w, after, [x0](const picture& p) {
            colour_spot s = find_colour(p, colours.player);
            return s.count > 20 && s.mean_x > x0 + 20;
        });
        key(XK_Right, false);
    }

    // The program ends within 15 s of being told how (Esc, Ctrl-C, closing its window), with
    // status 0.
    void ends_with_status_zero(child& c, const char* how)
    {
        ASSERT_TRUE(c.wait_for(15000ms)) << how << " did not end the program";
        ASSERT_TRUE(WIFEXITED(c.status));
        EXPECT_EQ(WEXITSTATUS(c.status), 0) << read_file(dir + "/err.txt");
    }

    // The run of one display mode: picture, sound, keys, Esc.
    void play(const std::vector<std::string>& switches, int picture_width, int picture_height)
    {
        child c = start(switches);
        Window w = 0;
        picture before;
        if (!wait_for_picture(c, &w, &before)) {
            bool alive = c.running();
            c.kill_now();
            ASSERT_TRUE(alive) << "the program ended early: " << read_file(dir + "/err.txt");
            ASSERT_NE(w, 0u) << "no window appeared";
            FAIL() << "the window opened but does not show the cartridge's picture"
                   << " (last window dump " << before.width << "x" << before.height << ": "
                   << find_colour(before, colours.player).count << " player and "
                   << find_colour(before, colours.scenery).count << " scenery pixels)";
        }
        EXPECT_EQ(before.width, picture_width);
        EXPECT_EQ(before.height, picture_height);
        EXPECT_GT(palette_share(before), 0.95) << "the window shows colours the cartridge does not have";

        focus(w);
        double x0 = find_colour(before, colours.player).mean_x;
        picture after;
        hold_right(c, w, x0, &after);
        colour_spot moved = find_colour(after, colours.player);
        EXPECT_GT(moved.count, 20);
        EXPECT_GT(moved.mean_x, x0 + 20) << "the player did not move right";

        tap(XK_Escape);
        ASSERT_NO_FATAL_FAILURE(ends_with_status_zero(c, "Esc"));
        expect_sound();
    }

    void expect_sound()
    {
        std::string raw = read_file(dir + "/audio.raw");
        ASSERT_GT(raw.size(), 44100u) << "less than half a second of sound was written";
        size_t n = raw.size() / 2, loud = 0;
        int16_t lo = 0, hi = 0;
        for (size_t i = 0; i < n; i++) {
            int16_t v;
            std::memcpy(&v, raw.data() + 2 * i, 2);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            if (v > 64 || v < -64) loud++;
        }
        // The stream starts with an empty buffer, and a slow (sanitizer) build drops some.
        EXPECT_GT(loud, n / 100) << "the audio file is (nearly) silent";
        EXPECT_GT(hi - lo, 256);
    }
};

child RealRun::xvfb;
std::string RealRun::display_name;
Display* RealRun::dpy = nullptr;
std::string RealRun::no_server;

// The own screen: the whole 1024 x 768 display.
TEST_F(RealRun, OwnScreen) { play({}, 1024, 768); }

TEST_F(RealRun, FullScreenOverlay) { play({"-overlay"}, 1024, 768); }

// Window play opens at 320 x 240.
TEST_F(RealRun, WindowPlay) { play({"-winplay"}, 320, 240); }

#if !TRALVIN_REAL_CART_IS_DEMO
// The play window keeps its size limits of 160 x 120 and 2,560 x 1,920 for the window manager
// however it shows the picture: SDL makes a new X window when it gives the window a GL renderer
// (the program's choice tries one first, opengl keeps it), the program's own copy keeps the
// first. The limits do not depend on the cartridge: one of the two runs checks them.
TEST_F(RealRun, WindowPlayKeepsItsSizeLimits)
{
    for (const char* driver : {"", "software", "opengl"}) {
        SCOPED_TRACE(*driver ? driver : "the program's choice");
        child c = start({"-winplay"}, {std::string("SDL_RENDER_DRIVER=") + driver});
        Window w = 0;
        picture p;
        ASSERT_TRUE(picture_up(c, &w, &p)) << "the cartridge's picture did not appear; stderr: " << read_file(dir + "/err.txt");
        size_limits l = limits_of(w);
        EXPECT_EQ(l.min_width, 160);
        EXPECT_EQ(l.min_height, 120);
        EXPECT_EQ(l.max_width, 2560);
        EXPECT_EQ(l.max_height, 1920);
        tap(XK_Escape);
        ASSERT_NO_FATAL_FAILURE(ends_with_status_zero(c, "Esc"));
    }
}
#endif

TEST_F(RealRun, WindowPlaySizeKeys)
{
    child c = start({"-winplay"});
    Window w = 0;
    picture p;
    ASSERT_TRUE(picture_up(c, &w, &p)) << "the cartridge's picture did not appear; stderr: " << read_file(dir + "/err.txt");
    focus(w);
    tap(XK_F3);
    wait_for_shot(c, w, &p, [](const picture& s) {
        return s.width == 640 && s.height == 480 && find_colour(s, colours.player).count > 4 * 20;
    });
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_GT(find_colour(p, colours.player).count, 4 * 20) << "the picture is scaled to the new size";
    tap(XK_minus);
    wait_for_shot(c, w, &p, [](const picture& s) { return s.width == 608 && s.height == 456; });
    EXPECT_EQ(p.width, 608);
    EXPECT_EQ(p.height, 456);
    tap(XK_Escape);
    ends_with_status_zero(c, "Esc");
}

#if !TRALVIN_REAL_CART_IS_DEMO
// The two ways a window shows the picture: SDL's GL renderer (SDL_RENDER_DRIVER=opengl, a
// graphics processor's way) and the program's own scaled copy into the window's surface
// (SDL_RENDER_DRIVER=software, and the program's own choice under Xvfb, whose GL is a software
// rasteriser) must show the same picture, pixel for pixel, in every display mode and at
// window play's other sizes. The front-end cartridge's picture stands still.
TEST_F(RealRun, OwnCopyShowsWhatTheGLRendererShows)
{
    struct key_step {
        KeySym key;
        int width, height;   // the window's size after it
    };
    struct mode_case {
        const char* name;
        std::vector<std::string> switches;
        std::vector<key_step> keys;   // pressed once the picture shows, before the dump
    };
    const mode_case modes[] = {
        {"own screen", {}, {}},
        {"full-screen overlay", {"-overlay"}, {}},
        {"window play at 640 x 480, then a step smaller", {"-winplay"}, {{XK_F3, 640, 480}, {XK_minus, 608, 456}}},
    };
    auto shown = [this](const mode_case& m, const std::string& driver, picture* p) {
        child c = start(m.switches, {"SDL_RENDER_DRIVER=" + driver});
        Window w = 0;
        bool ok = wait_for_picture(c, &w, p);
        if (ok) focus(w);
        for (const key_step& k : m.keys) {
            tap(k.key);
            // A window that never gets there shows in the comparison of the sizes.
            if (ok) wait_for_shot(c, w, p, settled_at(k.width, k.height));
        }
        tap(XK_Escape);
        if (!c.wait_for(15000ms)) c.kill_now();
        return ok;
    };
    for (const mode_case& m : modes) {
        SCOPED_TRACE(m.name);
        picture gl;
        if (!shown(m, "opengl", &gl)) GTEST_SKIP() << "no picture through SDL's GL renderer";
        for (const char* driver : {"software", ""}) {
            SCOPED_TRACE(*driver ? driver : "the program's choice");
            picture own;
            ASSERT_TRUE(shown(m, driver, &own)) << read_file(dir + "/err.txt");
            ASSERT_EQ(own.width, gl.width);
            ASSERT_EQ(own.height, gl.height);
            long differ = 0;
            for (size_t i = 0; i < own.rgb.size(); i++) differ += own.rgb[i] != gl.rgb[i];
            EXPECT_EQ(differ, 0) << "of " << own.rgb.size() << " pixels";
        }
    }
}
#endif

TEST_F(RealRun, CtrlCEndsTheRunAsEscDoes)
{
    child c = start({"-winplay"});
    // The run is under way once its picture shows (or the wait has given up on it).
    Window w = 0;
    picture p;
    wait_for_picture(c, &w, &p);
    ASSERT_TRUE(c.running()) << read_file(dir + "/err.txt");
    ::kill(c.pid, SIGINT);
    ends_with_status_zero(c, "Ctrl-C");
}

// An RGB pixel within JPEG error of an RGB565 colour.
bool near(const uint8_t* rgb, uint16_t c565)
{
    int want[3] = {c565 >> 8 & 0xF8, c565 >> 3 & 0xFC, c565 << 3 & 0xF8};
    for (int k = 0; k < 3; k++)
        if (std::abs(rgb[k] - want[k]) > 12) return false;
    return true;
}

long count_near(const decoded_jpeg& j, uint16_t c565)
{
    long n = 0;
    for (int y = 0; y < j.height; y++)
        for (int x = 0; x < j.width; x++) n += near(j.at(x, y), c565);
    return n;
}

// F12 (Help) in the program's own current directory with a screenshots folder: the file
// named after the cartridge appears, and it is the cartridge's picture at its own size.
TEST_F(RealRun, F12WritesTheScreenshot)
{
    ASSERT_EQ(mkdir((dir + "/screenshots").c_str(), 0755), 0);
    child c = start({"-winplay"}, {}, dir);
    Window w = 0;
    picture p;
    ASSERT_TRUE(picture_up(c, &w, &p)) << "the cartridge's picture did not appear; stderr: " << read_file(dir + "/err.txt");
    focus(w);
    tap(XK_F12);
    std::string cart = TRALVIN_REAL_CART;
    std::string shot = dir + "/screenshots/" + cart.substr(cart.rfind('/') + 1) + ".jpg";
    decoded_jpeg j;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!read_jpeg(shot, &j) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100ms);
    ASSERT_GT(j.width, 0) << "no screenshot at " << shot << "; stderr: " << read_file(dir + "/err.txt");
    EXPECT_TRUE(j.width == 256 || j.width == 320) << j.width;
    EXPECT_TRUE(j.height == 224 || j.height == 240) << j.height;
    EXPECT_GT(count_near(j, colours.player), 20);
    EXPECT_GT(count_near(j, colours.scenery), 20);
    ASSERT_TRUE(c.running()) << "the run goes on after the shot";
    tap(XK_Escape);
    ends_with_status_zero(c, "Esc");
    EXPECT_EQ(read_file(dir + "/err.txt").find("can't"), std::string::npos);
}

// No sound device: one warning, and the run goes on (the sprite still moves with time).
TEST_F(RealRun, WithoutSoundDeviceTheRunGoesOnSilent)
{
    child c = start({"-winplay"}, {"SDL_AUDIODRIVER=no_such_driver"});
    Window w = 0;
    picture p;
    ASSERT_TRUE(picture_up(c, &w, &p)) << "the cartridge's picture did not appear; stderr: " << read_file(dir + "/err.txt");
    focus(w);
    double x0 = find_colour(p, colours.player).mean_x;
    hold_right(c, w, x0, &p);
    EXPECT_GT(find_colour(p, colours.player).mean_x, x0 + 20);
    tap(XK_Escape);
    ends_with_status_zero(c, "Esc");
    std::string err = read_file(dir + "/err.txt");
    EXPECT_NE(err.find("tralvin: no sound device"), std::string::npos) << err;
}

// Without a display the program says so in one line and ends with status 1, whether the
// X11 driver was asked for or SDL would fall back to one that shows nothing.
TEST(RealRunNoDisplay, OneLineAndStatusOne)
{
    ASSERT_TRUE(executable(TRALVIN_PROGRAM)) << TRALVIN_PROGRAM << " is not built";
    for (const char* driver : {"SDL_VIDEODRIVER=x11", ""}) {
        SCOPED_TRACE(driver);
        char tmpl[] = "/tmp/tralvin_nodisplay_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        std::string dir = tmpl;
        std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0"};
        if (*driver) env.emplace_back(driver);
        child c = spawn({TRALVIN_PROGRAM, TRALVIN_REAL_CART}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, env,
                        dir + "/out.txt", dir + "/err.txt");
        if (!c.wait_for(15000ms)) c.kill_now();
        ASSERT_TRUE(WIFEXITED(c.status)) << "the program ran on without a display";
        EXPECT_EQ(WEXITSTATUS(c.status), 1);
        std::string out = read_file(dir + "/out.txt");
        EXPECT_EQ(out.rfind("tralvin: cannot open the display: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}

#if TRALVIN_REAL_CART_IS_DEMO
// ---- the GUI: the program without a cartridge, driven with the pointer and keys ----

struct gui_box {
    int x = 0, y = 0, width = 0, height = 0;
};

const char gui_title[] = "Tralvin - MorphOS";
const char chooser_title[] = "Choose a rom image to load";

// The GUI's pictures where the build puts them, beside the program.
std::string picture_path(const char* file)
{
    std::string program = TRALVIN_PROGRAM;
    return program.substr(0, program.rfind('/')) + "/gfxdata/" + file;
}

class RealGui : public RealRun {
protected:
    std::string cwd;   // the program's current directory
    Window gui = 0;

    void SetUp() override
    {
        RealRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cwd = dir + "/cwd";
        for (const char* d : {"/cwd", "/home", "/run"}) ASSERT_EQ(mkdir((dir + d).c_str(), 0700), 0);
    }

    // GTK on the test's X server, with a home, settings and no desktop services of its own;
    // the program traces its status texts and its objects' places on stderr.
    child start_gui(const std::vector<std::string>& extra_env = {})
    {
        std::vector<std::string> env = extra_env;
        const std::string home = dir + "/home";
        for (const std::string& e :
             {std::string("GDK_BACKEND=x11"), std::string("NO_AT_BRIDGE=1"), std::string("GIO_USE_VFS=local"),
              std::string("GIO_USE_VOLUME_MONITOR=unix"), std::string("GSETTINGS_BACKEND=memory"),
              std::string("TRALVIN_GUI_TRACE=1"), "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/no_bus",
              "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
              "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + dir + "/run"})
            env.push_back(e);
        return start_program({}, env, cwd);
    }

    std::vector<std::string> trace() const
    {
        std::vector<std::string> out;
        std::string all = read_file(dir + "/err.txt");
        size_t at = 0, nl;
        while ((nl = all.find('\n', at)) != std::string::npos) {
            if (all.compare(at, 5, "gui: ") == 0) out.push_back(all.substr(at, nl - at));
            at = nl + 1;
        }
        return out;
    }

    int count_trace(const std::string& line) const
    {
        std::vector<std::string> t = trace();
        return static_cast<int>(std::count(t.begin(), t.end(), line));
    }

    // Waits until the program has traced line count times; false when it ended first or
    // the time ran out.
    bool wait_trace(child& c, const std::string& line, int count = 1)
    {
        auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            if (count_trace(line) >= count) return true;
            if (!c.running()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    bool status_shown(child& c, const std::string& text, int count = 1)
    {
        return wait_trace(c, "gui: text " + text, count);
    }

    // The last place the program traced for the named object.
    bool box_of(const std::string& name, gui_box* b) const
    {
        bool found = false;
        for (const std::string& l : trace()) {
            char n[64];
            gui_box g;
            if (std::sscanf(l.c_str(), "gui: box %63s %d %d %d %d", n, &g.x, &g.y, &g.width, &g.height) == 5 &&
                name == n) {
                *b = g;
                found = true;
            }
        }
        return found;
    }

    static bool wait_window(child& c, const char* name, Window* w)
    {
        auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until && c.running()) {
            if ((*w = top_window(name)) != 0) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The program's window is up with all its objects placed.
    bool gui_up(child& c)
    {
        if (!wait_trace(c, "gui: text Welcome to Tralvin - MorphOS v1.0")) return false;
        gui_box b;
        auto until = std::chrono::steady_clock::now() + 30s;
        while (!(box_of("Overlay", &b) && box_of("Window", &b) && box_of("Load", &b) && box_of("Start", &b))) {
            if (std::chrono::steady_clock::now() > until || !c.running()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return wait_window(c, gui_title, &gui);
    }

    void click(const std::string& name)
    {
        gui_box b;
        ASSERT_TRUE(box_of(name, &b)) << "no place traced for " << name;
        int x, y;
        Window kid;
        XTranslateCoordinates(dpy, gui, DefaultRootWindow(dpy), b.x + b.width / 2, b.y + b.height / 2, &x, &y, &kid);
        XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
        XFlush(dpy);
        // A click as a person's: the pointer rests on the button before the press and the
        // press lasts a moment. What GTK has made of the pointer shows nowhere outside it; the
        // click's effect is waited for by the caller.
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
    }

    static void type(const std::string& text)
    {
        for (char ch : text) {
            KeySym sym = ch == '.' ? XK_period : ch == '/' ? XK_slash : ch == '-' ? XK_minus
                                                                                 : XStringToKeysym(std::string(1, ch).c_str());
            tap(sym);
            // Keys a person's pace apart: whether the chooser's field has taken one shows
            // nowhere outside the chooser.
            std::this_thread::sleep_for(30ms);
        }
    }

    // Load through the file chooser, typing a name into its location field (Esc when the
    // name is empty). Keys that a slow chooser loses are sent again while it stays open.
    void load(child& c, const std::string& typed, const char* status)
    {
        const std::string line = std::string("gui: text ") + status;
        int before = count_trace(line);
        click("Load");
        Window chooser = 0;
        ASSERT_TRUE(wait_window(c, chooser_title, &chooser)) << "no file chooser came up";
        for (int attempt = 0; attempt < 5 && count_trace(line) == before && top_window(chooser_title); attempt++) {
            focus(chooser);
            if (typed.empty()) {
                tap(XK_Escape);
            } else {
                chord(XK_l);
                // The chooser opens its location field inside its own window, which shows
                // nowhere else when it is ready.
                std::this_thread::sleep_for(200ms);
                chord(XK_a);   // what an earlier attempt typed is replaced
                type(typed);
                // The chooser checks the typed name before Return may take it.
                std::this_thread::sleep_for(400ms * (attempt + 1));
                tap(XK_Return);
            }
            auto until = std::chrono::steady_clock::now() + 6s;
            while (count_trace(line) == before && top_window(chooser_title) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(status_shown(c, status, before + 1)) << "no \"" << status << "\": " << read_file(dir + "/err.txt");
    }

    // A key with Control held.
    static void chord(KeySym sym)
    {
        key(XK_Control_L, true);
        tap(sym);
        key(XK_Control_L, false);
    }

    // Start, the run's picture in a window of the given size, Esc, and back to the GUI.
    void play_once(child& c, int width, int height)
    {
        int runs = count_trace("gui: text Emulation started");
        click("Start");
        ASSERT_TRUE(status_shown(c, "Emulation started", runs + 1));
        Window w = 0;
        picture p;
        ASSERT_TRUE(wait_for_picture(c, &w, &p)) << "the run shows no picture of the demo";
        EXPECT_NE(w, gui);
        EXPECT_EQ(p.width, width);
        EXPECT_EQ(p.height, height);
        focus(w);
        tap(XK_Escape);
        ASSERT_TRUE(status_shown(c, "Emulation stopped", runs + 1)) << "Esc did not end the run";
        EXPECT_EQ(count_trace("gui: text Emulation started"), runs + 1) << "one click, one run";
    }

    void close_gui()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = gui;
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, gui, False, NoEventMask, &e);
        XFlush(dpy);
    }

    void copy_demo(const std::string& to)
    {
        ASSERT_EQ(std::system(("cp '" TRALVIN_REAL_CART "' '" + to + "'").c_str()), 0);
    }

    void write_prefs(const std::string& bytes)
    {
        std::ofstream(cwd + "/tralv.prefs", std::ios::binary) << bytes;
    }

    static std::string prefs(int overlay, int winplay)
    {
        return std::string("O (\0\0\0", 6) + static_cast<char>(overlay) + ")\nW (" + std::string(3, '\0') +
               static_cast<char>(winplay) + ")\nQ ()\n";
    }
};

// A pixel of the screenshot shows the picture's pixel exactly (a 24-bit X server).
bool same_colour(uint32_t shot, const ilbm_picture& p, int x, int y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
    const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
    return shot == (static_cast<uint32_t>(px[0]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[2]);
}

TEST_F(RealGui, WindowShowsItsObjectsAndPictures)
{
    child c = start_gui();
    ASSERT_TRUE(gui_up(c)) << read_file(dir + "/err.txt");
    picture shot;
    ASSERT_TRUE(screenshot(gui, &shot));
    EXPECT_EQ(shot.width, 340);
    EXPECT_EQ(shot.height, 360);
    // The buttons at their fixed picture size inside their frames, side by side.
    gui_box load, start;
    ASSERT_TRUE(box_of("Load", &load) && box_of("Start", &start));
    EXPECT_GE(load.width, 61);
    EXPECT_GE(load.height, 40);
    EXPECT_EQ(start.y, load.y);
    EXPECT_GE(start.x, load.x + load.width);

    // The pictures' colours.
    ilbm_picture backdrop, button;
    ASSERT_TRUE(ilbm_load(picture_path("genchecks.iff"), &backdrop)) << picture_path("genchecks.iff");
    ASSERT_TRUE(ilbm_load(picture_path("genload2.iff"), &button)) << picture_path("genload2.iff");
    {
        // The backdrop tiles from the corner: the margins and the spacers show it.
        for (int y : {1, 120, 240, 358})
            EXPECT_TRUE(same_colour(shot.at(1, y), backdrop, 1 % backdrop.width, y % backdrop.height)) << y;
        for (int x : {60, 170, 338})
            EXPECT_TRUE(same_colour(shot.at(x, 1), backdrop, x % backdrop.width, 1 % backdrop.height)) << x;
        // The Load button's picture stands centred in its frame.
        int same = 0, tried = 0;
        for (int dy = -12; dy <= 12; dy += 4)
            for (int dx = -20; dx <= 20; dx += 4) {
                tried++;
                same += same_colour(shot.at(load.x + load.width / 2 + dx, load.y + load.height / 2 + dy), button,
                                    button.width / 2 + dx, button.height / 2 + dy);
            }
        EXPECT_GT(same, tried * 9 / 10) << "the Load button does not show its picture";
    }
    close_gui();
    ends_with_status_zero(c, "closing the window");
}

// The chooser starts in roms/ of the current directory, or in the current directory itself
// when there is none; Esc cancels.
struct chooser_case {
    const char* name;
    bool roms_folder;
    const char* typed;
    const char* status;
};

class RealChooser : public RealGui, public ::testing::WithParamInterface<chooser_case> {};

TEST_P(RealChooser, StartsInTheRomsFolder)
{
    const chooser_case& k = GetParam();
    if (k.roms_folder) {
        ASSERT_EQ(mkdir((cwd + "/roms").c_str(), 0755), 0);
        copy_demo(cwd + "/roms/demo.bin");
    } else {
        copy_demo(cwd + "/demo.bin");
    }
    child c = start_gui();
    ASSERT_TRUE(gui_up(c)) << read_file(dir + "/err.txt");
    load(c, k.typed, k.status);
    close_gui();
    ends_with_status_zero(c, "closing the window");
}

const chooser_case chooser_cases[] = {
    {"roms_folder", true, "demo.bin", "Rom file loaded successfully"},
    {"no_roms_folder", false, "demo.bin", "Rom file loaded successfully"},
    {"cancelled", true, "", "Load rom operation cancelled"},
};

INSTANTIATE_TEST_SUITE_P(Table, RealChooser, ::testing::ValuesIn(chooser_cases),
                         [](const ::testing::TestParamInfo<chooser_case>& i) { return std::string(i.param.name); });

// Load, Start, Esc back to the window, and again: each click on Start is one run.
TEST_F(RealGui, LoadThenStartPlaysTheDemoAndEscReturnsToTheWindow)
{
    ASSERT_EQ(mkdir((cwd + "/roms").c_str(), 0755), 0);
    copy_demo(cwd + "/roms/demo.bin");
    child c = start_gui();
    ASSERT_TRUE(gui_up(c)) << read_file(dir + "/err.txt");
    click("Start");
    ASSERT_TRUE(status_shown(c, "Please load a game first!"));
    load(c, "demo.bin", "Rom file loaded successfully");
    play_once(c, 1024, 768);
    play_once(c, 1024, 768);
    close_gui();
    ends_with_status_zero(c, "closing the window");
    EXPECT_EQ(read_file(cwd + "/tralv.prefs"), prefs(0, 0));
}

// The preferences set the checkboxes (window play brings the overlay), the checkboxes
// choose the next run's display, and the clicked states are written at the end.
TEST_F(RealGui, CheckboxesChooseTheDisplayAndAreKept)
{
    copy_demo(cwd + "/demo.bin");
    write_prefs(prefs(0, 1));
    child c = start_gui();
    ASSERT_TRUE(gui_up(c)) << read_file(dir + "/err.txt");
    load(c, "demo.bin", "Rom file loaded successfully");
    play_once(c, 320, 240);   // window play
    click("Window");
    play_once(c, 1024, 768);  // the overlay alone: full screen
    click("Overlay");
    click("Window");
    close_gui();
    ends_with_status_zero(c, "closing the window");
    EXPECT_EQ(read_file(cwd + "/tralv.prefs"), prefs(1, 1));
}

// A GUI that cannot be had is a failed start.
TEST_F(RealGui, ApplicationThatCannotBeMadeEndsWithStatusOne)
{
    child c = start_gui({"GDK_BACKEND=no_such_backend"});
    ASSERT_TRUE(c.wait_for(15000ms));
    ASSERT_TRUE(WIFEXITED(c.status));
    EXPECT_EQ(WEXITSTATUS(c.status), 1);
    EXPECT_EQ(read_file(dir + "/out.txt"), "Failed to create Application.\n");
}
#endif

}  // namespace
